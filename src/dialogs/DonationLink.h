#pragma once

#include <QString>
#include <QStringList>

// The address that the about window's donation form opens in the web browser, and the small
// tables it is made from: the language code and the default currency that the payment page is
// told, and the currency code of each entry of the currency list. AboutForm calls these when it
// is shown and when the donate picture is clicked; tests call them with plain values. Pure
// functions, callable from any thread.
namespace DonationLink {

// The payment service's secure web address and the maker's account there, set when the
// program is built (TEVORO_PAYMENT_SERVER, TEVORO_DONATION_ACCOUNT).
#ifndef TEVORO_PAYMENT_SERVER
#define TEVORO_PAYMENT_SERVER "https://payments.example"
#endif
#ifndef TEVORO_DONATION_ACCOUNT
#define TEVORO_DONATION_ACCOUNT "donate@veltrane.example"
#endif
inline constexpr char PaymentServer[] = TEVORO_PAYMENT_SERVER;
inline constexpr char DonationAccount[] = TEVORO_DONATION_ACCOUNT;

// What the donation is for, as the payment page shows it.
inline constexpr char DonationItemName[] = "Donation to support the freeware development";

// Positions of the currency list: "Euro", "U.S. Dollar", "Japanese Yen", "Pound Sterling",
// "Canadian Dollar".
inline constexpr int EuroPosition = 0;
inline constexpr int DollarPosition = 1;
inline constexpr int YenPosition = 2;
inline constexpr int PoundPosition = 3;
inline constexpr int CanadianDollarPosition = 4;

// A text made fit for a value in the address's query, in the form encoding the payment page
// reads: the UTF-8 bytes of the text, ASCII letters, digits and - _ . ~ @ as they are, a space
// as "+", every other byte as "%XX" with upper-case hex digits. So "&", "+", "#", "=" and
// the like reach the page as typed instead of cutting or changing the address.
QString EncodeURLText(const QString &text);

// The two-letter code of the language named `language` ("Italiano (Triestin)" gives "IT"):
// the name with its ASCII letters in lower case, cut before its first " (", looked up in the
// table of the languages the payment page speaks; any other language gives "US".
QString LanguageCode(const QString &language);

// The currency list position that a language code starts with: Euro for IT, FR, DE, ES and NL,
// Japanese Yen for JP, U.S. Dollar for every other code.
int defaultCurrencyPosition(const QString &languageCode);

// "EUR", "USD", "JPY", "GBP" or "CAD" for the list positions 0 to 4; "EUR" for any other
// position, -1 (no selection) included.
QString currencyCode(int currencyPosition);

// The thirteen pieces of the donation address, in order. The name and the e-mail address are
// taken as typed and trimmed of spaces and control characters at both ends.
QStringList donationUrlPieces(
    const QString &name, const QString &email, int currencyPosition, const QString &languageCode);

// The donation address: the thirteen pieces joined.
QString DonationURL(
    const QString &name, const QString &email, int currencyPosition, const QString &languageCode);

} // namespace DonationLink
