#include "core/ProgramVersion.h"

#include <QTest>

class TestProgramVersion : public QObject
{
    Q_OBJECT

private slots:
    void forms_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0 full") << 0 << "1.1.0.4";
        QTest::newRow("1 three") << 1 << "1.1.0";
        QTest::newRow("2 minor") << 2 << "1";
        QTest::newRow("3 patch") << 3 << "0";
        QTest::newRow("4 major") << 4 << "1";
        QTest::newRow("5 build") << 5 << "4";
        // Minor and patch are joined without a dot: "1." + "1" + "0".
        QTest::newRow("6 joined") << 6 << "1.10";
        // A form outside 0 to 6 gives an empty text.
        QTest::newRow("7 none") << 7 << "";
        QTest::newRow("-1 none") << -1 << "";
    }
    void forms()
    {
        QFETCH(int, form);
        QFETCH(QString, expected);
        QCOMPARE(ProgramVersion(form), expected);
    }
    void caption() { QCOMPARE(VersionCaption(), QStringLiteral("1.1.0 build 4")); }
};

QTEST_GUILESS_MAIN(TestProgramVersion)
#include "tst_programversion.moc"
