/*
 * Builds the donation address from the form's values. LanguageCode() turns a language name into a
 * code, defaultCurrencyPosition() turns that code into a place in the currency list, and
 * donationUrlPieces() puts both together with the donor's texts, which are trimmed and then
 * encoded. Nothing is kept between calls; the tables are constant.
 */
#include "dialogs/DonationLink.h"

#include "update/MakerServer.h"

#include <QByteArray>

#include <array>

namespace DonationLink {

namespace {

// Written as ranges so that the result does not depend on the locale; the bytes of a non-ASCII
// character in UTF-8 fall outside them whether char is signed or not.
bool isAsciiLetterOrDigit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Characters that mean nothing special inside a query value. "@" is kept because e-mail
// addresses read better with it and no part of a query gives it a meaning.
bool passesUnencoded(char c)
{
    return isAsciiLetterOrDigit(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '@';
}

bool isSpaceOrControl(QChar c)
{
    // The comparison covers the space and the controls below it; the category adds U+007F to
    // U+009F. A no-break space (U+00A0) is neither and stays.
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control;
}

QString trimSpacesAndControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Both loops stop where the ends meet, so a text of nothing but spaces gives an empty string.
    while (begin < end && isSpaceOrControl(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrControl(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Only ASCII letters change case: the accented letters of the table are compared as they are.
QString lowerAsciiLetters(const QString &text)
{
    QString lower = text;
    for (QChar &c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(static_cast<char16_t>(c.unicode() + (u'a' - u'A')));
    }
    return lower;
}

struct LanguageEntry
{
    const char16_t *name;
    const char *code;
};

// Names must be in lower case and without " (", since they are compared with a name already
// lowered and cut. The comparison is for the whole name, and a new entry also needs the array's
// size raised.
constexpr std::array<LanguageEntry, 17> languageCodes = { {
    { u"español", "ES" },
    { u"spanish", "ES" },
    { u"galego", "ES" },
    { u"galician", "ES" },
    { u"italiano", "IT" },
    { u"italian", "IT" },
    { u"triestin", "IT" },
    { u"simplified chinese", "CN" },
    { u"traditional chinese", "CN" },
    { u"french", "FR" },
    { u"français", "FR" },
    { u"deutsch", "DE" },
    { u"german", "DE" },
    { u"japanese", "JP" },
    { u"russian", "RU" },
    { u"dutch", "NL" },
    { u"nederlands", "NL" },
} };

} // namespace

// "a b&é" becomes "a+b%26%C3%A9": the é is two bytes in UTF-8 and is written as two escapes.
QString EncodeURLText(const QString &text)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (passesUnencoded(c)) {
            encoded += QLatin1Char(c);
        } else if (c == ' ') {
            encoded += u'+';
        } else {
            // Where char is signed, a byte such as 0xC3 is negative and would give a negative
            // index; as unsigned it gives 12 and 3, thus "C3".
            const auto byte = static_cast<unsigned char>(c);
            encoded += u'%';
            encoded += QLatin1Char(hexDigits[byte >> 4]);
            encoded += QLatin1Char(hexDigits[byte & 0x0F]);
        }
    }
    return encoded;
}

QString LanguageCode(const QString &language)
{
    QString name = lowerAsciiLetters(language);
    // The bracket counts only with a space before it. A name without one is compared whole, and an
    // empty name ends at "US".
    const qsizetype cut = name.indexOf(QStringLiteral(" ("));
    if (cut >= 0)
        name.truncate(cut);
    for (const LanguageEntry &entry : languageCodes) {
        if (name == QStringView(entry.name))
            return QLatin1String(entry.code);
    }
    return QStringLiteral("US");
}

int defaultCurrencyPosition(const QString &languageCode)
{
    static const QStringList euroCountries = { QStringLiteral("IT"), QStringLiteral("FR"),
        QStringLiteral("DE"), QStringLiteral("ES"), QStringLiteral("NL") };
    if (euroCountries.contains(languageCode))
        return EuroPosition;
    if (languageCode == u"JP")
        return YenPosition;
    return DollarPosition;
}

QString currencyCode(int currencyPosition)
{
    switch (currencyPosition) {
    case DollarPosition:
        return QStringLiteral("USD");
    case YenPosition:
        return QStringLiteral("JPY");
    case PoundPosition:
        return QStringLiteral("GBP");
    case CanadianDollarPosition:
        return QStringLiteral("CAD");
    // Also serves EuroPosition, which has no case of its own.
    default:
        return QStringLiteral("EUR");
    }
}

QStringList donationUrlPieces(
    const QString &name, const QString &email, int currencyPosition, const QString &languageCode)
{
    // The texts are trimmed before they are encoded, because a space at the end would by then be a
    // "+". The currency and language codes go in as they are, so languageCode must hold nothing
    // that needs encoding, as is true of LanguageCode()'s results. The charset piece reads "UTF-8"
    // once decoded and matches the bytes that EncodeURLText() writes.
    const QString maker = QLatin1String(MakerServer);
    return {
        QLatin1String(PaymentServer) + QStringLiteral("/cgi-bin/webscr?cmd=_xclick&business="),
        EncodeURLText(QLatin1String(DonationAccount)),
        QStringLiteral("&no_shipping=1"),
        QStringLiteral("&no_note=1"),
        QStringLiteral("&return=") + EncodeURLText(maker + QStringLiteral("/paypal_si.html")),
        QStringLiteral("&cancel_return=")
            + EncodeURLText(maker + QStringLiteral("/paypal_no.html")),
        QStringLiteral("&tax=0"),
        QStringLiteral("&item_name=") + EncodeURLText(QLatin1String(DonationItemName)),
        QStringLiteral("&customer=") + EncodeURLText(trimSpacesAndControls(name)),
        QStringLiteral("&invoice=") + EncodeURLText(trimSpacesAndControls(email)),
        QStringLiteral("&currency_code=") + currencyCode(currencyPosition),
        QStringLiteral("&charset=UTF%2d8"),
        QStringLiteral("&lc=") + languageCode,
    };
}

QString DonationURL(
    const QString &name, const QString &email, int currencyPosition, const QString &languageCode)
{
    // Joined without a separator, since the pieces bring their own "&" and the second one
    // continues the first one's "business=".
    return donationUrlPieces(name, email, currencyPosition, languageCode).join(QString());
}

} // namespace DonationLink
