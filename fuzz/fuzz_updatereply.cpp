// The update server's reply and redirect addresses as they come. The first line of the input is
// taken as a redirect target, the rest as the version file's text.
#include "update/RedirectRule.h"
#include "update/UpdateReport.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = text.indexOf(u'\n');
    const QString location = cut < 0 ? text : text.left(cut);
    const QString body = cut < 0 ? QString() : text.mid(cut + 1);

    const QString url = QStringLiteral("http://www.example.test/version/TevoroPlayer.txt");
    const QString root = RedirectRoot(url);
    const QString dir = RedirectDir(url, root);
    const QString next = ResolveRedirect(location, root, dir);
    (void)ResolveRedirect(location, RedirectRoot(next), RedirectDir(next, RedirectRoot(next)));

    const QStringList lines = SplitResultLines(body);
    for (bool silent : { false, true }) {
        const UpdateReport report = MakeUpdateReport(
            lines, silent, QStringLiteral("http://www.example.test"), QStringLiteral("1.1.0.4"));
        // The server's text may only ever show as text.
        if (report.html.contains(QStringLiteral("<script"), Qt::CaseInsensitive))
            __builtin_trap();
    }
    return 0;
}
