/*
 * Lists the encodings a subtitle file can be read as and turns iconv names into display names. The
 * list takes its labels from the same function that names a single encoding, so both give one
 * spelling.
 */
#include "subtitles/SubtitleEncodings.h"

namespace SubtitleEncodings {

QList<Choice> readAsChoices()
{
    static const char *const Names[] = {
        "UTF-8",
        "UTF-16",
        "CP1250",
        "CP1251",
        "CP1252",
        "CP1253",
        "CP1254",
        "CP1255",
        "CP1256",
        "CP1257",
        "ISO-8859-1",
        "ISO-8859-2",
        "ISO-8859-5",
        "ISO-8859-7",
        "ISO-8859-9",
        "ISO-8859-15",
        "KOI8-R",
        "SHIFT_JIS",
        "GBK",
        "BIG5",
        "EUC-KR",
    };
    QList<Choice> choices;
    for (const char *name : Names)
        choices.append(Choice { QByteArray(name), displayName(QByteArray(name)) });
    return choices;
}

QString displayName(const QByteArray &iconvName)
{
    // Upper case first, so that the comparisons below match whatever the case of the name.
    const QByteArray upper = iconvName.toUpper();
    for (const char *windows : { "CP", "WINDOWS-" }) {
        if (upper.startsWith(windows)) {
            bool isNumber = false;
            const int page = upper.mid(qstrlen(windows)).toInt(&isNumber);
            // An empty or partly numeric rest fails the conversion, and the name goes on to the
            // comparisons below.
            if (isNumber) {
                // These four pages share their names with other spellings: CP932 and SJIS both
                // give Shift-JIS.
                switch (page) {
                case 932:
                    return QStringLiteral("Shift-JIS");
                case 936:
                    return QStringLiteral("GBK");
                case 949:
                    return QStringLiteral("EUC-KR");
                case 950:
                    return QStringLiteral("Big5");
                default:
                    return QStringLiteral("Windows-%1").arg(page);
                }
            }
        }
    }
    if (upper == "SHIFT_JIS" || upper == "SJIS" || upper == "SHIFT-JIS")
        return QStringLiteral("Shift-JIS");
    if (upper == "BIG5")
        return QStringLiteral("Big5");
    if (upper == "UTF8")
        return QStringLiteral("UTF-8");
    // KOI8-R and GBK end here unchanged; koi8-r comes out in capitals.
    return QString::fromLatin1(upper);
}

} // namespace SubtitleEncodings
