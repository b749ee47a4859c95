#include "update/RedirectRule.h"

namespace {

const QString HttpPrefix = QStringLiteral("http://");
const QString HttpsPrefix = QStringLiteral("https://");

} // namespace

QString RedirectRoot(const QString &url)
{
    // The host starts after "://". An address without a scheme keeps the old reckoning: the
    // search starts at the 8th character, past the "//" of "http://".
    const qsizetype schemeEnd = url.indexOf(QStringLiteral("://"));
    const qsizetype hostStart = schemeEnd >= 0 ? schemeEnd + 3 : 7;
    const qsizetype slash = hostStart < url.size() ? url.indexOf(u'/', hostStart) : -1;
    if (slash < 0)
        return url + u'/';
    return url.left(slash + 1);
}

QString RedirectDir(const QString &url, const QString &root)
{
    const QString dir = url.left(url.lastIndexOf(u'/') + 1);
    return dir.size() < root.size() ? root : dir;
}

QString ResolveRedirect(const QString &location, const QString &root, const QString &dir)
{
    QString target = location;
    if (target.startsWith(u'/'))
        target = root + target.mid(1);
    if (target.startsWith(QStringLiteral("./")))
        target = dir + target.mid(2);
    // A secure address is absolute as well; gluing it onto the folder would make nonsense.
    if (!target.startsWith(HttpPrefix) && !target.startsWith(HttpsPrefix))
        target = dir + target;
    return target;
}
