/*
 * Checks how the bytes of a language file become a list of lines, first in memory through
 * LanguageFile::decode, then from disk through LanguageFile::read and LoadUnicodeText. The rows of
 * decoding_data run through decoding; those of loadUnicodeText_data are written to a temporary
 * file before they are loaded. The Western rows encode one shared text in different ways, so they
 * share one expected list. The last two tests take paths that cannot be read, where the calls must
 * report failure.
 */
#include "translation/LanguageFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Encodes by hand, byte order mark first and then two bytes for each UTF-16 unit: Ö (U+00D6)
// becomes D6 00 in little endian and 00 D6 in big endian.
QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF);
        const char high = char(c.unicode() >> 8);
        bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
    }
    return bytes;
}

// Ö and the en dash tell the encodings apart. Byte 96 is a dash in Windows-1252 but a control
// character in Latin-1, so a plain Latin-1 conversion would fail the 8-bit rows.
const QStringList westernLines
    = { "MainForm.B_Open.hint=Öffnen – Datei", "msg[005]=Keine Untertitel gefunden:" };
// The last line ends in a break as well, so these rows also check that a final break adds no empty
// line.
const QString westernText = westernLines.join("\r\n") + "\r\n";
// The same text in Windows-1252: Ö is D6, the en dash 96.
const QByteArray westernCp1252 = QByteArray("MainForm.B_Open.hint=\xD6") + "ffnen \x96 Datei\r\n"
    + "msg[005]=Keine Untertitel gefunden:\r\n";

// Язык in Windows-1251, with the character-set line after the text it governs.
const QByteArray russianWord = "\xDF\xE7\xFB\xEA";
const QStringList cyrillicLines = { "msg[024]=Язык", "MainForm.ChrSet.caption=204" };

} // namespace

class TestLanguageFile : public QObject
{
    Q_OBJECT

private slots:
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("charPage");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("UTF-16 LE") << utf16(westernText, true) << 1 << westernLines;
        QTest::newRow("UTF-16 BE") << utf16(westernText, false) << 1 << westernLines;
        QTest::newRow("UTF-8") << westernText.toUtf8() << 1 << westernLines;
        QTest::newRow("UTF-8 with BOM")
            << "\xEF\xBB\xBF" + westernText.toUtf8() << 1 << westernLines;
        QTest::newRow("Windows-1252, CharPage 1") << westernCp1252 << 1 << westernLines;
        QTest::newRow("Windows-1252, CharPage 0") << westernCp1252 << 0 << westernLines;

        QTest::newRow("Cyrillic UTF-16 LE")
            << utf16(cyrillicLines.join("\n"), true) << 1 << cyrillicLines;
        // The current page is 1, yet Cyrillic is expected: the 204 further down has to be found
        // before the line above it is converted.
        QTest::newRow("Windows-1251 by its own line, current CharPage Western")
            << "msg[024]=" + russianWord + "\nMainForm.ChrSet.caption=204" << 1 << cyrillicLines;
        QTest::newRow("Windows-1251 by the current CharPage")
            << "msg[024]=" + russianWord << 204 << QStringList { "msg[024]=Язык" };
        QTest::newRow("Windows-1251 bytes read as Western")
            << "msg[024]=" + russianWord << 1 << QStringList { "msg[024]=ßçûê" };

        // CR LF, LF and a lone CR each end one line. The doubled CR LF after d leaves an empty
        // line, which must stay.
        QTest::newRow("line endings") << QByteArray("a\r\nb\nc\rd\r\n\r\ne") << 1
                                      << QStringList { "a", "b", "c", "d", "", "e" };
        QTest::newRow("UTF-16 line endings")
            << utf16("a\r\nb\nc\rd", true) << 1 << QStringList { "a", "b", "c", "d" };
        // The length 7 is given because the constructor would otherwise stop at the embedded NUL
        // itself, and the row would test nothing.
        QTest::newRow("NUL ends 8-bit text")
            << QByteArray("a\nb\0c\nd", 7) << 1 << QStringList { "a", "b" };
        QTest::newRow("NUL ends UTF-16 text")
            << utf16(QString("a\nb") + QChar(0) + "c", true) << 1 << QStringList { "a", "b" };
        // E9 alone is not valid UTF-8, but it stands after the NUL. The text has to be cut before
        // the UTF-8 check, or it would fall back to page 204 and C3 A9 would become two
        // characters.
        QTest::newRow("NUL before bad UTF-8 keeps UTF-8")
            << QByteArray("\xC3\xA9\n\0\xE9", 5) << 204 << QStringList { "é" };
        // The last byte 42 has no partner and is read as 42 00, which is B.
        QTest::newRow("odd UTF-16 byte completed")
            << QByteArray("\xFF\xFE\x41\x00\x42", 5) << 1 << QStringList { "AB" };
        QTest::newRow("four-byte UTF-8")
            << QByteArray("msg[013]=\xF0\x9F\x98\x80") << 1 << QStringList { "msg[013]=😀" };
        // The lone E9 rules out UTF-8, so EF BB BF is read as three Windows-1252 characters. The
        // literal is in two pieces because c and a are hex digits and would extend the escape
        // \xBF.
        QTest::newRow("UTF-8 BOM kept when the file is 8-bit") << QByteArray("\xEF\xBB\xBF"
                                                                             "caf\xE9")
                                                               << 1 << QStringList { "ï»¿café" };
        QTest::newRow("empty") << QByteArray() << 1 << QStringList();
    }
    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, charPage);
        QFETCH(QStringList, lines);
        QCOMPARE(LanguageFile::decode(bytes, charPage), lines);
    }

    void loadUnicodeText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("UTF-16 LE") << utf16(westernText, true) << true << westernLines;
        QTest::newRow("UTF-16 BE") << utf16(westernText, false) << true << westernLines;
        QTest::newRow("8-bit left untouched") << westernCp1252 << false << QStringList { "before" };
        QTest::newRow("UTF-8 left untouched")
            << westernText.toUtf8() << false << QStringList { "before" };
    }
    void loadUnicodeText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, unicode);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        QFile file(dir.filePath("Test.lng"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        // The entry placed here shows both outcomes: a refused file must leave it alone, and a
        // loaded one must replace it.
        QStringList read { "before" };
        QCOMPARE(LoadUnicodeText(file.fileName(), read), unicode);
        QCOMPARE(read, lines);
    }

    void unreadableFiles()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("Folder.lng"));
        QStringList lines { "before" };
        QString error;

        // A folder named like a language file cannot be read, even by root.
        QVERIFY(!LanguageFile::read(dir.filePath("Folder.lng"), 1, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!LoadUnicodeText(dir.filePath("Folder.lng"), lines));

        QVERIFY(!LanguageFile::read(dir.filePath("Missing.lng"), 1));
        QVERIFY(!LoadUnicodeText(dir.filePath("Missing.lng"), lines));
        QCOMPARE(lines, QStringList { "before" });
    }

    // Needs a user whom file permissions bind. The probe finds out first, since for root the read
    // would succeed and the checks would fail without a fault in the reader.
    void noReadPermission()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("Locked.lng"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(utf16("a", true));
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        QFile probe(file.fileName());
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("This user reads files without read permission (root)");
        QVERIFY(!LanguageFile::read(file.fileName(), 1));
        QStringList lines;
        QVERIFY(!LoadUnicodeText(file.fileName(), lines));
    }
};

QTEST_GUILESS_MAIN(TestLanguageFile)
#include "tst_languagefile.moc"
