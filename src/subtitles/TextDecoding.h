#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Turning the bytes of subtitle and language files into text. Inside the program all text is
// Unicode; legacy 8-bit files are decoded in a Windows code page through iconv, and uchardet
// names the code page of a subtitle file when its bytes are not UTF-8. Thread-safe (no state).
namespace TextDecoding {

// The Windows code page of a font character-set number (the language's CharPage):
// 0 and 1 give 1252, 204 gives 1251, and so on; unknown numbers give 1252.
int codePageForCharset(int charPage);

// Decodes bytes in a Windows code page ("CP1252", ...) or, for decodeCharset, in any
// encoding that iconv knows. Bytes that the encoding does not define become U+FFFD; an
// encoding that iconv does not know falls back to Windows-1252.
QString decodeCodePage(QByteArrayView bytes, int windowsCodePage);
QString decodeCharset(QByteArrayView bytes, const QByteArray &iconvName);

// True when the bytes are well-formed UTF-8 (sequences of one to four bytes, no overlong forms,
// no surrogates, nothing above U+10FFFF).
bool isWellFormedUtf8(QByteArrayView bytes);

// Decodes bytes into out (room for bytes.size() UTF-16 units, never more is needed) when they
// are well-formed UTF-8, as isWellFormedUtf8 says, and returns the end of what it wrote; returns
// nullptr when they are not, leaving out with garbage in it. One pass for both: the line loader
// decodes most lines straight into a shared buffer (SharedTextArena).
QChar *decodeWellFormedUtf8(QByteArrayView bytes, QChar *out);

// Asks uchardet about the bytes. Returns the iconv name of a legacy code page, or an empty
// array when the answer is empty, ASCII, UTF-8, UTF-16, UTF-32 or unknown to iconv.
// ISO-8859-1 is answered as WINDOWS-1252, its superset.
QByteArray detectLegacyCharset(QByteArrayView bytes);

// Asks uchardet about a sample fed piece by piece (the lines of a subtitle file that are not
// UTF-8), up to sampleBytes: the first 64 KiB name a file's code page as well as all of it, in a
// fraction of the time. uchardet itself stops looking once it is sure. One object, one thread.
class LegacyCharsetSample
{
public:
    static constexpr qsizetype DefaultSampleBytes = 64 * 1024;

    explicit LegacyCharsetSample(qsizetype sampleBytes = DefaultSampleBytes);
    ~LegacyCharsetSample();
    LegacyCharsetSample(const LegacyCharsetSample &) = delete;
    LegacyCharsetSample &operator=(const LegacyCharsetSample &) = delete;

    // Feeds what the sample still has room for; a line break follows each piece, as the lines
    // came from a text.
    void feed(QByteArrayView line);
    bool isFull() const { return m_fed >= m_sampleBytes; }
    qsizetype fedBytes() const { return m_fed; }
    // What detectLegacyCharset would say about the sample. Ends the sample.
    QByteArray result();

private:
    struct Detector;
    Detector *m_detector;
    qsizetype m_sampleBytes;
    qsizetype m_fed = 0;
};

} // namespace TextDecoding
