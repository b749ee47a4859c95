/*
 * Checks which format detectSubtitleFormat reports for a text split into lines, given the format
 * that the file extension suggests. QTest calls detect_data() first and then runs detect() once
 * for each row, fetching the columns by name. Several rows share the sample texts, so the same
 * text is tried under different extensions.
 */
#include "subtitles/SubtitleFormatDetection.h"

#include "ReaderTestRows.h"

#include <QTest>

// QTest keeps column values in Qt's meta-type system, so the enum and its optional are declared
// before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(SubtitleFormat)
Q_DECLARE_METATYPE(std::optional<SubtitleFormat>)

namespace {

const QString SubRip = QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nHello\n");
const QString Ass = QStringLiteral("[Script Info]\nScriptType: v4.00+\n\n[Events]\n"
                                   "Format: Layer, Start, End, Style, Text\n"
                                   "Dialogue: 0,0:00:01.50,0:00:04.00,D,{1}{2}x\n");
const QString SubViewer = QStringLiteral("[INFORMATION]\n[TITLE]x\n[END INFORMATION]\n[SUBTITLE]\n"
                                         "00:00:01.00,00:00:04.00\nHi\n");
const QString MicroDvd = QStringLiteral("{1}{1}23.976\n{25}{50}Hello|world\n");
const QString Mpl2 = QStringLiteral("[10][25]Hello|world\n");
const QString WebVtt = QStringLiteral("WEBVTT\n\n00:01.000 --> 00:02.000\nHi\n");

} // namespace

class TestSubtitleFormatDetection : public QObject
{
    Q_OBJECT

private slots:
    void detect_data()
    {
        using F = SubtitleFormat;
        QTest::addColumn<QString>("text");
        QTest::addColumn<SubtitleFormat>("byExtension");
        QTest::addColumn<std::optional<SubtitleFormat>>("expected");

        // Typed parameters turn a plain format into an optional, so the stored value has the
        // column's exact type, which QTest checks.
        const auto row
            = [](const char *name, const QString &text, F extension, std::optional<F> expected) {
                  QTest::newRow(name) << text << extension << expected;
              };
        row("SubRip as .srt", SubRip, F::SubRip, F::SubRip);
        row("SubRip as .sub", SubRip, F::SubViewer, F::SubRip);
        row("SubRip with an odd arrow as .srt", "1\n00:00:01,000abcde00:00:02,000\nHi\n", F::SubRip,
            F::SubRip);
        row("SubRip after a title line", "Film\n\n" + SubRip, F::SubViewer, F::SubRip);
        // The same text counts as SubRip under .sub but as WebVTT here: for this time line the
        // extension decides.
        row("SubRip time line read as WebVTT when named .vtt", SubRip, F::WebVtt, F::WebVtt);
        row("ASS as .ass", Ass, F::SsaAss, F::SsaAss);
        row("ASS as .srt", Ass, F::SubRip, F::SsaAss);
        row("events section alone as .ssa", "[events]\nFormat: Start, End, Text\n", F::SubRip,
            F::SsaAss);
        row("SubViewer as .sub", SubViewer, F::SubViewer, F::SubViewer);
        row("SubViewer time lines without header as .srt", "00:00:01.00,00:00:04.00\nHi\n",
            F::SubRip, F::SubViewer);
        row("MicroDVD as .sub", MicroDvd, F::SubViewer, F::MicroDvd);
        row("MicroDVD as .srt", MicroDvd, F::SubRip, F::MicroDvd);
        row("MPL2 as .srt", Mpl2, F::SubRip, F::Mpl2);
        row("WebVTT as .srt", WebVtt, F::SubRip, F::WebVtt);
        row("WebVTT with hours as .srt", "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nHi\n", F::SubRip,
            F::WebVtt);
        // Signs of two formats in one text: the header line must outweigh the time line below it.
        row("SubViewer header wins over a SubRip time line as .srt",
            "[INFORMATION]\n00:00:01,000 --> 00:00:02,000\n", F::SubRip, F::SubViewer);
        row("WebVTT without hours and header as .vtt", "00:01.000 --> 00:02.000\nHi\n", F::WebVtt,
            F::WebVtt);
        // The page contains "Film.srt" and "12:00 1 2", which must not pass for a subtitle sign.
        // No format is expected, not even that of the extension.
        row("HTML page as .srt",
            "<!DOCTYPE html>\n<html><head><title>Film.srt</title></head>\n<body>12:00 1 2</body>\n",
            F::SubRip, std::nullopt);
        row("binary as .sub", QString::fromLatin1("\x01\x02\x7f\xff\xfe PK\x03\x04\n\x05"),
            F::SubViewer, std::nullopt);
        // A text with nothing in it contradicts nothing, so the extension's format stands, unlike
        // the two rows above.
        row("empty as .srt", "", F::SubRip, F::SubRip);
        row("blank lines as .ass", "\n \n\t\n", F::SsaAss, F::SsaAss);
    }
    void detect()
    {
        QFETCH(QString, text);
        QFETCH(SubtitleFormat, byExtension);
        QFETCH(std::optional<SubtitleFormat>, expected);
        QCOMPARE(detectSubtitleFormat(linesOf(text), byExtension), expected);
    }
};

QTEST_GUILESS_MAIN(TestSubtitleFormatDetection)
#include "tst_subtitleformatdetection.moc"
