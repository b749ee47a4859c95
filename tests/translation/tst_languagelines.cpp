/*
 * Pins down how a single line of a language file is read: its kind, its message entry, its
 * character set, and its split into names and value. The split is tested in two forms, tokens,
 * which keeps every space, and formLine, which trims all parts but the window name. The functions
 * under test get a text and return a value, so the tests share no state. Where the result is
 * optional, a test compares has_value first and looks inside only if there is a value.
 */
#include "translation/LanguageLine.h"

#include <QTest>

using LanguageLine::Kind;
// Makes Kind known to the meta-type system, through which QTest stores the column values and
// QFETCH checks their type.
Q_DECLARE_METATYPE(LanguageLine::Kind)

class TestLanguageLines : public QObject
{
    Q_OBJECT

private slots:
    // Comments and message entries are recognised behind leading blanks and take precedence over
    // property lines, so a property line behind // or ; is a Comment. In these rows the Property
    // lines hold an = and the Other lines have none.
    void kinds_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("empty") << "" << Kind::Empty;
        // Space, tab and the control character 01 count as blank; the no-break space of the last
        // row does not.
        QTest::newRow("blanks and controls") << " \t\x01 " << Kind::Empty;
        QTest::newRow("slash comment") << "// MainForm.B_Open.hint=x" << Kind::Comment;
        QTest::newRow("indented comment") << "   // note" << Kind::Comment;
        QTest::newRow("semicolon comment") << "; MainForm.B_Open.hint=x" << Kind::Comment;
        QTest::newRow("single slash is no comment") << "/ MainForm.B_Open.hint=x" << Kind::Property;
        QTest::newRow("message entry") << "msg[005]=x" << Kind::MessageEntry;
        QTest::newRow("indented message entry") << "\t msg[005]=x" << Kind::MessageEntry;
        // The prefix alone decides the kind. Whether the entry can be used is for messageEntry to
        // say, and it rejects this same line.
        QTest::newRow("message entry without =") << "msg[005]" << Kind::MessageEntry;
        QTest::newRow("MSG in other case") << "MSG[005]=x" << Kind::Property;
        QTest::newRow("property line") << "MainForm.B_Open.hint=Open" << Kind::Property;
        QTest::newRow("section head") << "[MainForm]" << Kind::Other;
        QTest::newRow("words") << "English language file" << Kind::Other;
        QTest::newRow("no-break space is text") << "\u00A0" << Kind::Other;
    }
    void kinds()
    {
        QFETCH(QString, line);
        QFETCH(Kind, kind);
        QCOMPARE(LanguageLine::kind(line), kind);
    }

    // The rows fit a number read from exactly three characters after "msg[": 005 gives 5, while
    // msg[1]=One offers "1]=" and is rejected. The number and text given for a rejected line are
    // fillers that the test does not compare.
    void messageEntries_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("three digits") << "msg[005]=No subtitles" << true << 5 << "No subtitles";
        QTest::newRow("last entry") << "msg[024]=Language" << true << 24 << "Language";
        QTest::newRow("one digit") << "msg[1]=One" << false << 0 << "";
        QTest::newRow("leading zeros") << "msg[001]=One" << true << 1 << "One";
        QTest::newRow("letters") << "msg[abc]=x" << false << 0 << "";
        // The size of the message table plays no part at this stage; the table itself ignores a
        // number it has no slot for.
        QTest::newRow("out of range stays a number") << "msg[999]=x" << true << 999 << "x";
        // The character after the three digits is not checked, so the x in place of the bracket
        // does no harm; the text still begins after the =.
        QTest::newRow("no closing bracket needed") << "msg[007x=y" << true << 7 << "y";
        QTest::newRow("no =") << "msg[005]" << false << 0 << "";
        QTest::newRow("indented") << "  msg[006]=Loading" << true << 6 << "Loading";
        QTest::newRow("text untrimmed") << "msg[005]= a b " << true << 5 << " a b ";
        QTest::newRow("first = splits") << "msg[023]=Version=%s" << true << 23 << "Version=%s";
        QTest::newRow("double quotes") << "msg[005]=\"quoted\"" << true << 5 << "quoted";
        QTest::newRow("single quotes") << "msg[005]='quoted'" << true << 5 << "quoted";
        // A quote of either sort at both ends makes a pair; the two need not match.
        QTest::newRow("mixed quotes") << "msg[005]=\"mixed'" << true << 5 << "mixed";
        QTest::newRow("inner spaces kept") << "msg[005]=\" x \"" << true << 5 << " x ";
        QTest::newRow("two quotes give empty") << "msg[005]=\"\"" << true << 5 << "";
        // One character is both the first and the last, so a check of the two ends without a check
        // of the length would strip it and leave nothing.
        QTest::newRow("one quote alone") << "msg[005]=\"" << true << 5 << "\"";
        // The text begins with a space and not with a quote, so there is no pair and both quotes
        // stay.
        QTest::newRow("space before quoted word")
            << "msg[005]= \"word\"" << true << 5 << " \"word\"";
        QTest::newRow("quote only at start") << "msg[005]=\"word" << true << 5 << "\"word";
    }
    void messageEntries()
    {
        QFETCH(QString, line);
        QFETCH(bool, valid);
        QFETCH(int, number);
        QFETCH(QString, text);
        const auto entry = LanguageLine::messageEntry(line);
        QCOMPARE(entry.has_value(), valid);
        if (entry) {
            QCOMPARE(entry->number, number);
            QCOMPARE(entry->text, text);
        }
    }

    // The window font takes at most three characters after the "=", trimmed; CharPage takes
    // the caption of ChrSet, which is all of the rest, read as a whole.
    void charsetLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("windowCharset");
        QTest::addColumn<int>("charPage");
        QTest::newRow("Cyrillic") << "MainForm.ChrSet.caption=204" << 204 << 204;
        QTest::newRow("ANSI") << "MainForm.ChrSet.caption=0" << 0 << 0;
        // The three characters are " 20", which gives 20. The whole caption " 204" is a decimal
        // with a leading space, which readDecimal allows, so CharPage is 204.
        QTest::newRow("space before") << "MainForm.ChrSet.caption= 204" << 20 << 204;
        // The font sees 204 and not the space behind it. As a whole, "204 " is no decimal because
        // of that space, and CharPage falls back to 1.
        QTest::newRow("space after") << "MainForm.ChrSet.caption=204 " << 204 << 1;
        QTest::newRow("not a number") << "MainForm.ChrSet.caption=abc" << 1 << 1;
        QTest::newRow("nothing") << "MainForm.ChrSet.caption=" << 1 << 1;
        // The font reads only 204. The caption gives 2040, cut to its low byte: 2040 - 7 * 256 =
        // 248.
        QTest::newRow("four digits") << "MainForm.ChrSet.caption=2040" << 204 << (2040 & 0xFF);
        // Both readings keep the low byte of -1, which is 255.
        QTest::newRow("negative") << "MainForm.ChrSet.caption=-1" << 255 << 255;
    }
    void charsetLine()
    {
        QFETCH(QString, line);
        QFETCH(int, windowCharset);
        QFETCH(int, charPage);
        QVERIFY(LanguageLine::isCharsetLine(line));
        QCOMPARE(LanguageLine::windowCharsetFromLine(line), windowCharset);
        // Reached only when isCharsetLine has accepted the line, so there is an = and the caption
        // is what follows the first one.
        QCOMPARE(LanguageLine::charPageFromCaption(line.mid(line.indexOf(u'=') + 1)), charPage);
    }

    // Each row departs from a valid character-set line in one respect: the column, the case or the
    // property name.
    void charsetLineNeedsFirstColumnAndCase_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("indented") << " MainForm.ChrSet.caption=204";
        QTest::newRow("lower case") << "mainform.chrset.caption=204";
        QTest::newRow("hint") << "MainForm.ChrSet.hint=204";
    }
    void charsetLineNeedsFirstColumnAndCase()
    {
        QFETCH(QString, line);
        QVERIFY(!LanguageLine::isCharsetLine(line));
    }

    // ChrSet is the caption that the component has before a language file changes it, so this is
    // the value without a character-set line.
    void designedChrSetCaptionGivesOne()
    {
        QCOMPARE(LanguageLine::charPageFromCaption(u"ChrSet"), 1);
    }

    // Spaces may come before the number but a tab may not, nothing may follow it, and one sign is
    // allowed if digits come after it.
    void decimals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "12" << true << 12;
        QTest::newRow("leading spaces") << "  12" << true << 12;
        QTest::newRow("trailing space") << "12 " << false << 0;
        QTest::newRow("leading tab") << "\t12" << false << 0;
        QTest::newRow("plus") << "+7" << true << 7;
        QTest::newRow("minus") << "-3" << true << -3;
        QTest::newRow("sign alone") << "-" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("digits then letter") << "1a" << false << 0;
        QTest::newRow("largest int") << "2147483647" << true << 2147483647;
        // One more than the largest 32-bit int is refused, where a plain conversion could wrap to
        // a negative number.
        QTest::newRow("beyond int") << "2147483648" << false << 0;
        // Written as a subtraction because 2147483648 is no int literal; with a minus in front the
        // expression would have a wider type.
        QTest::newRow("smallest int") << "-2147483648" << true << int(-2147483647 - 1);
        // Twenty nines exceed even an unsigned 64-bit integer, so a check made only after summing
        // up in a wider type would come too late.
        QTest::newRow("many digits") << "99999999999999999999" << false << 0;
        // U+0661 is a decimal digit in Unicode and QChar::isDigit accepts it, but only 0 to 9
        // count here.
        QTest::newRow("Arabic-Indic digit") << "\u0661" << false << 0;
    }
    void decimals()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const std::optional<int> read = LanguageLine::readDecimal(text);
        QCOMPARE(read.has_value(), valid);
        if (read)
            QCOMPARE(*read, value);
    }

    // Tokens written as kind:text, so a table row shows the whole split at a glance.
    void tokens_data()
    {
        // Kind 0 is a part of the path, 1 the name just before the first = and 2 the value after
        // it. Without an = the parts all stay 0, and with no dot the single name is already kind
        // 1.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow("component hint")
            << "MainForm.B_Open.hint=Open"
            << QStringList { "0:MainForm", "0:B_Open", "1:hint", "2:Open" };
        QTest::newRow("window caption")
            << "MainForm.caption=Player" << QStringList { "0:MainForm", "1:caption", "2:Player" };
        QTest::newRow("value keeps dots, = and spaces")
            << "MainForm.B_Info.hint= Info. a=b "
            << QStringList { "0:MainForm", "0:B_Info", "1:hint", "2: Info. a=b " };
        // Spaces stay with the part they touch, so "hint " is another name than "hint". This is
        // why a main window line with a space before the = has no effect in TestTranslator.
        QTest::newRow("nothing trimmed")
            << "MainForm . B_Open . hint = x"
            << QStringList { "0:MainForm ", "0: B_Open ", "1: hint ", "2: x" };
        QTest::newRow("no =") << "MainForm.B_Open" << QStringList { "0:MainForm", "0:B_Open" };
        QTest::newRow("no path") << "MainForm=x" << QStringList { "1:MainForm", "2:x" };
        // The value token is there even when empty, which sets this line apart from one without an
        // =.
        QTest::newRow("empty value")
            << "MainForm.B_Open.hint=" << QStringList { "0:MainForm", "0:B_Open", "1:hint", "2:" };
    }
    void tokens()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, tokens);
        QStringList written;
        for (const TToken &token : LanguageLine::tokens(line))
            written << QString::number(token.kind) + u':' + token.text;
        QCOMPARE(written, tokens);
    }

    // The rows fit a split at the first dot, the second dot and the first = after that. Component
    // and property come back in lower case; the window name and the value keep their case.
    void formLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("parts"); // window, component, property, value
        QTest::newRow("plain") << "SubsForm.CB_Glue.caption=Glue window" << true
                               << QStringList { "SubsForm", "cb_glue", "caption", "Glue window" };
        // The window name keeps the space before its dot, so whoever compares it has to allow for
        // that.
        QTest::newRow("spaces trimmed")
            << "SubsForm . CB_Glue\t. Caption =  Glue window \t" << true
            << QStringList { "SubsForm ", "cb_glue", "caption", "Glue window" };
        QTest::newRow("value keeps later = and dots")
            << "SubsForm.B_Close.hint=a.b=c" << true
            << QStringList { "SubsForm", "b_close", "hint", "a.b=c" };
        // Ä stays a capital while B and X are lowered, so a name to compare with must be lowered
        // in the same ASCII-only way.
        QTest::newRow("only ASCII letters lowered")
            << "SubsForm.ÄB_X.HINT=v" << true << QStringList { "SubsForm", "Äb_x", "hint", "v" };
        QTest::newRow("window caption has no component")
            << "SubsForm.caption=X" << false << QStringList();
        QTest::newRow("no =") << "SubsForm.CB_Glue.caption" << false << QStringList();
        QTest::newRow("= before second dot only")
            << "SubsForm.CB_Glue=x.caption" << false << QStringList();
    }
    void formLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, valid);
        QFETCH(QStringList, parts);
        const auto split = LanguageLine::formLine(line);
        QCOMPARE(split.has_value(), valid);
        // The list stands in parentheses because the preprocessor would otherwise split it at its
        // commas into extra arguments of QCOMPARE.
        if (split)
            QCOMPARE(
                (QStringList { split->window, split->component, split->property, split->value }),
                parts);
    }
};

QTEST_GUILESS_MAIN(TestLanguageLines)
#include "tst_languagelines.moc"
