/*
 * Checks how the location given by a redirect becomes the next address, as a matter of text alone
 * and with no server involved. RedirectRoot cuts the current address down to scheme, host and
 * port, RedirectDir needs that root to find the folder, and ResolveRedirect joins the location to
 * one of the two or takes it as it is. The root must therefore be worked out first. The tables fix
 * the exact text, slashes included.
 */
#include "update/RedirectRule.h"

#include <QTest>

class TestRedirectRule : public QObject
{
    Q_OBJECT

private slots:
    void rootAndDir_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("dir");
        QTest::newRow("file in folders") << "http://h.example/a/b/c.txt"
                                         << "http://h.example/"
                                         << "http://h.example/a/b/";
        QTest::newRow("host only") << "http://h.example"
                                   << "http://h.example/"
                                   << "http://h.example/";
        QTest::newRow("host and slash") << "http://h.example/"
                                        << "http://h.example/"
                                        << "http://h.example/";
        QTest::newRow("port") << "http://127.0.0.1:8080/v/x.txt"
                              << "http://127.0.0.1:8080/"
                              << "http://127.0.0.1:8080/v/";
        QTest::newRow("short host") << "http://h/x"
                                    << "http://h/"
                                    << "http://h/";
        QTest::newRow("secure") << "https://h.example/a/x.txt"
                                << "https://h.example/"
                                << "https://h.example/a/";
        QTest::newRow("secure host only") << "https://h.example"
                                          << "https://h.example/"
                                          << "https://h.example/";
    }
    void rootAndDir()
    {
        QFETCH(QString, url);
        QFETCH(QString, root);
        QFETCH(QString, dir);
        QCOMPARE(RedirectRoot(url), root);
        // A failed comparison leaves the test, so the folder is checked only with a root that has
        // already proved right.
        QCOMPARE(RedirectDir(url, RedirectRoot(url)), dir);
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("next");
        const QString from = QStringLiteral("http://h.example/a/b/c.txt");
        QTest::newRow("from root") << from << "/other/file.txt"
                                   << "http://h.example/other/file.txt";
        QTest::newRow("dot slash") << from << "./x.txt"
                                   << "http://h.example/a/b/x.txt";
        QTest::newRow("bare name") << from << "x.txt"
                                   << "http://h.example/a/b/x.txt";
        QTest::newRow("parent stays literal") << from << "../x.txt"
                                              << "http://h.example/a/b/../x.txt";
        // The leading slash selects the root, and what follows it is kept, so this "./" survives
        // while the one in the "dot slash" row is dropped.
        QTest::newRow("slash then dot slash") << from << "/./x.txt"
                                              << "http://h.example/./x.txt";
        QTest::newRow("full address") << from << "http://o.example/z.txt"
                                      << "http://o.example/z.txt";
        QTest::newRow("secure address") << from << "https://o.example/z.txt"
                                        << "https://o.example/z.txt";
        // An address without a path has its root as its folder.
        QTest::newRow("bare name from host only") << "http://h.example"
                                                  << "x.txt"
                                                  << "http://h.example/x.txt";
        // The scheme comes from the current address, so a location without one stays on https.
        QTest::newRow("from root of secure") << "https://h.example/a/b.txt"
                                             << "/x.txt"
                                             << "https://h.example/x.txt";
    }
    void resolve()
    {
        QFETCH(QString, url);
        QFETCH(QString, location);
        QFETCH(QString, next);
        const QString root = RedirectRoot(url);
        QCOMPARE(ResolveRedirect(location, root, RedirectDir(url, root)), next);
    }
};

QTEST_GUILESS_MAIN(TestRedirectRule)
#include "tst_redirectrule.moc"
