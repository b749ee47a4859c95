/*
 * Checks how the address of the donation page is put together from a name, an e-mail address, a
 * currency position and a country code. The parts come first: the encoding of typed text, the way
 * from a language name to a country code and on to a default currency, and the currency codes by
 * list position. The whole address is then tested in two ways, against a written-out list of
 * pieces and by decoding it again with a small parser of the test's own, so that an error in the
 * encoder is not repeated in the check.
 */
#include "dialogs/DonationLink.h"
#include "update/MakerServer.h"

#include <QTest>
#include <QUrl>

using namespace DonationLink;

namespace {

// One field of the query. The key is kept as it stands in the address, the value is decoded.
struct QueryItem
{
    QString key;
    QString value;
};

// Reads the query of an address the way the payment page does: items split at "&", key and
// value at the first "=", "+" a space, then percent-decoding of the UTF-8 bytes.
QList<QueryItem> formDecodedQuery(const QString &address)
{
    QList<QueryItem> items;
    const qsizetype question = address.indexOf(u'?');
    // No question mark means no query and an empty list, which the comparison of the keys then
    // reports.
    if (question < 0)
        return items;
    const QStringList parts = address.mid(question + 1).split(u'&');
    for (const QString &part : parts) {
        // Just the first "=" separates, later ones belong to the value. A part without any becomes
        // a key with an empty value.
        const qsizetype equals = part.indexOf(u'=');
        QString value = equals < 0 ? QString() : part.mid(equals + 1);
        // Has to come before the percent-decoding. "a%2Bb" must give "a+b"; in the other order the
        // decoded plus would turn into a space.
        value.replace(u'+', u' ');
        items.append({ part.left(equals < 0 ? part.size() : equals),
            QUrl::fromPercentEncoding(value.toUtf8()) });
    }
    return items;
}

// Returns the first match. The marker for an absent key differs from an empty value, which matters
// for the row "nothing typed", where name and e-mail are present but empty.
QString queryValue(const QList<QueryItem> &items, const QString &key)
{
    for (const QueryItem &item : items) {
        if (item.key == key)
            return item.value;
    }
    return QStringLiteral("<missing>");
}

// The maker's server as it appears inside a query value: "http%3A%2F%2F" and the host name,
// whose letters, digits, dots and hyphens pass unencoded.
QString encodedMakerServer()
{
    // Just the host is taken from the constant, the scheme is written out. The expected pieces
    // therefore fit as long as the constant is an http address without port or path.
    const QUrl maker { QLatin1String(MakerServer) };
    return QStringLiteral("http%3A%2F%2F") + maker.host();
}

} // namespace

class TestDonationLink : public QObject
{
    Q_OBJECT

private slots:
    // Letters, digits and a few marks pass unchanged, a space becomes "+", and the rest is written
    // as the percent-encoded bytes of its UTF-8 form, with capital hex digits.
    void encodeUrlText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("space becomes plus") << "John Smith"
                                            << "John+Smith";
        QTest::newRow("ampersand") << "A&B"
                                   << "A%26B";
        // A bare plus would be read as a space on the other side, so it is escaped, while the "@"
        // passes as it is.
        QTest::newRow("plus in an address") << "a+b@x.org"
                                            << "a%2Bb@x.org";
        QTest::newRow("accented letter as UTF-8") << QStringLiteral("é") << "%C3%A9";
        // A QString holds this character as two UTF-16 units. They must be encoded together as one
        // four-byte sequence, not each on its own.
        QTest::newRow("four-byte character") << QStringLiteral("😀") << "%F0%9F%98%80";
        QTest::newRow("hash") << "#"
                              << "%23";
        QTest::newRow("equals") << "="
                                << "%3D";
        QTest::newRow("question mark and percent") << "?%"
                                                   << "%3F%25";
        QTest::newRow("slash and colon") << "/:"
                                         << "%2F%3A";
        QTest::newRow("unreserved marks") << "~-_."
                                          << "~-_.";
        QTest::newRow("case kept") << "AbZz09"
                                   << "AbZz09";
        QTest::newRow("quotes and brackets") << "\"'()<>"
                                             << "%22%27%28%29%3C%3E";
        // Codes below 16 keep their leading zero: a tab is %09, not %9.
        QTest::newRow("control characters") << QStringLiteral("a\tb\r\n") << "a%09b%0D%0A";
        QTest::newRow("empty") << ""
                               << "";
    }
    void encodeUrlText()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(EncodeURLText(text), encoded);
    }

    // Each row gives the country code and the default currency that follows from it. A name that
    // matches nothing gives "US" and the dollar.
    void languageCode_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("currency");
        // The name is cut at the space and bracket, so "Italiano" is what gets looked up.
        QTest::newRow("cut before the bracket") << "Italiano (Triestin)"
                                                << "IT" << EuroPosition;
        QTest::newRow("Triestin alone") << "Triestin"
                                        << "IT" << EuroPosition;
        QTest::newRow("English") << "English"
                                 << "US" << DollarPosition;
        QTest::newRow("Japanese") << "Japanese"
                                  << "JP" << YenPosition;
        // A language can have a country code of its own and still get the dollar, as here and for
        // Chinese.
        QTest::newRow("Russian") << "Russian"
                                 << "RU" << DollarPosition;
        QTest::newRow("Français") << QStringLiteral("Français") << "FR" << EuroPosition;
        QTest::newRow("Español") << QStringLiteral("Español") << "ES" << EuroPosition;
        // Several languages may share a code: Galego gives the same one as Español.
        QTest::newRow("Galego") << "Galego"
                                << "ES" << EuroPosition;
        QTest::newRow("Deutsch") << "Deutsch"
                                 << "DE" << EuroPosition;
        QTest::newRow("Nederlands") << "Nederlands"
                                    << "NL" << EuroPosition;
        QTest::newRow("upper case") << "GERMAN"
                                    << "DE" << EuroPosition;
        QTest::newRow("Chinese with a script") << "Simplified Chinese (PRC)"
                                               << "CN" << DollarPosition;
        QTest::newRow("Traditional Chinese") << "Traditional Chinese"
                                             << "CN" << DollarPosition;
        // Only ASCII letters change case, so a capital Ñ does not match the table's ñ.
        QTest::newRow("non-ASCII capital kept")
            << QStringLiteral("ESPAÑOL") << "US" << DollarPosition;
        // The cut needs the space before the bracket. Without it the whole text is looked up,
        // matches nothing and falls back to the default.
        QTest::newRow("no space before the bracket") << "Italiano(Triestin)"
                                                     << "US" << DollarPosition;
        // The name is not trimmed before the lookup, so one extra space is enough to miss the
        // entry.
        QTest::newRow("trailing space is not cut") << "Italiano "
                                                   << "US" << DollarPosition;
        QTest::newRow("empty") << ""
                               << "US" << DollarPosition;
    }
    void languageCode()
    {
        QFETCH(QString, language);
        QFETCH(QString, code);
        QFETCH(int, currency);
        QCOMPARE(LanguageCode(language), code);
        // The currency is derived from the code and not from the language name, so the two calls
        // are chained here.
        QCOMPARE(defaultCurrencyPosition(LanguageCode(language)), currency);
    }

    // The list has five entries, 0 to 4. A position outside it, including -1 for no selection,
    // gives the euro.
    void currencyCode_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("code");
        QTest::newRow("no selection") << -1 << "EUR";
        QTest::newRow("Euro") << 0 << "EUR";
        QTest::newRow("U.S. Dollar") << 1 << "USD";
        QTest::newRow("Japanese Yen") << 2 << "JPY";
        QTest::newRow("Pound Sterling") << 3 << "GBP";
        QTest::newRow("Canadian Dollar") << 4 << "CAD";
        QTest::newRow("past the list") << 5 << "EUR";
        QTest::newRow("far past the list") << 7 << "EUR";
    }
    void currencyCode()
    {
        QFETCH(int, position);
        QFETCH(QString, code);
        // The namespace has to be written out: inside this class the plain name would find the
        // test method and not the function under test.
        QCOMPARE(DonationLink::currencyCode(position), code);
    }

    void addressPieces()
    {
        const QString maker = encodedMakerServer();
        // The order of the pieces is part of the expectation. Each piece after the account carries
        // its own "&". The %2d of the charset is fixed text, since the encoder leaves a hyphen
        // alone.
        const QStringList expected = {
            QStringLiteral(TEVORO_PAYMENT_SERVER "/cgi-bin/webscr?cmd=_xclick&business="),
            QStringLiteral(TEVORO_DONATION_ACCOUNT),
            "&no_shipping=1",
            "&no_note=1",
            "&return=" + maker + "%2Fpaypal_si.html",
            "&cancel_return=" + maker + "%2Fpaypal_no.html",
            "&tax=0",
            "&item_name=Donation+to+support+the+freeware+development",
            "&customer=John+Smith",
            "&invoice=a%2Bb@x.org",
            "&currency_code=USD",
            "&charset=UTF%2d8",
            "&lc=US",
        };
        // The outer spaces and the tab must be gone before encoding, otherwise they would show up
        // as "+" and %09.
        const QStringList pieces = donationUrlPieces(QStringLiteral("  John Smith  "),
            QStringLiteral(" a+b@x.org\t"), DollarPosition, QStringLiteral("US"));
        QCOMPARE(pieces, expected);
        // The address is the pieces joined with nothing between them.
        QCOMPARE(DonationURL(QStringLiteral("  John Smith  "), QStringLiteral(" a+b@x.org\t"),
                     DollarPosition, QStringLiteral("US")),
            expected.join(QString()));
    }

    // Whatever is typed, the page receives the same thirteen fields, and the name and the
    // e-mail address decode to what was typed, trimmed.
    void addressReadsBackAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("currency");
        QTest::addColumn<QString>("languageCode");
        QTest::newRow("ampersand and plus") << "Tom & Jerry"
                                            << "a+b@x.org" << 0 << "IT";
        QTest::newRow("spaces and controls trimmed") << "  John Smith \r\n"
                                                     << "\t john@x.org " << 1 << "US";
        // The typed text holds "&", "=", "?" and "#", which would add fields or end the query if
        // they were not encoded. It must come back as plain values, with the real fields saying
        // JPY and JP.
        QTest::newRow("would-be field") << "x&lc=IT&currency_code=JPY"
                                        << "a=b?c#d" << 2 << "JP";
        QTest::newRow("accents and signs")
            << QStringLiteral("Zoë 50% ~ /:") << QStringLiteral("é.ü@x.example") << 3 << "FR";
        QTest::newRow("other scripts")
            << QStringLiteral("日本語 テスト") << QStringLiteral("имя@пример.example") << 4 << "RU";
        // Empty fields are still sent, so the page gets the same keys, and position -1 gives EUR.
        QTest::newRow("nothing typed") << ""
                                       << "" << -1 << "US";
    }
    void addressReadsBackAsTyped()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(int, currency);
        QFETCH(QString, languageCode);
        const QString address = DonationURL(name, email, currency, languageCode);
        QVERIFY(address.startsWith(u"https://payments.example/cgi-bin/webscr?"));
        // Strict mode rejects characters that may not stand in an address, such as a space that
        // was left unencoded.
        QVERIFY(QUrl(address, QUrl::StrictMode).isValid());

        const QList<QueryItem> items = formDecodedQuery(address);
        QStringList keys;
        for (const QueryItem &item : items)
            keys.append(item.key);
        // Compared as an ordered list, so an added, missing or moved field fails. The lookups
        // below stop at the first match and rely on this check that no key occurs twice.
        QCOMPARE(keys,
            QStringList({ "cmd", "business", "no_shipping", "no_note", "return", "cancel_return",
                "tax", "item_name", "customer", "invoice", "currency_code", "charset", "lc" }));
        QCOMPARE(queryValue(items, "customer"), name.trimmed());
        QCOMPARE(queryValue(items, "invoice"), email.trimmed());
        QCOMPARE(queryValue(items, "business"), QStringLiteral("donate@veltrane.example"));
        QCOMPARE(queryValue(items, "return"), QLatin1String(MakerServer) + "/paypal_si.html");
        QCOMPARE(
            queryValue(items, "cancel_return"), QLatin1String(MakerServer) + "/paypal_no.html");
        QCOMPARE(queryValue(items, "item_name"),
            QStringLiteral("Donation to support the freeware development"));
        // The expected value comes from the same function the address uses; the codes themselves
        // are pinned down in currencyCode_data().
        QCOMPARE(queryValue(items, "currency_code"), DonationLink::currencyCode(currency));
        // The address holds "UTF%2d8", which decodes to this.
        QCOMPARE(queryValue(items, "charset"), QStringLiteral("UTF-8"));
        QCOMPARE(queryValue(items, "lc"), languageCode);
    }
};

QTEST_GUILESS_MAIN(TestDonationLink)
#include "tst_donationlink.moc"
