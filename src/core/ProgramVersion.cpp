/*
 * Builds the version texts from four numbers fixed at build time; VersionCaption() is put together
 * from two of ProgramVersion()'s forms.
 */
#include "core/ProgramVersion.h"

QString ProgramVersion(int form)
{
    const QString a = QString::number(TEVORO_VERSION_MAJOR);
    const QString b = QString::number(TEVORO_VERSION_MINOR);
    const QString c = QString::number(TEVORO_VERSION_PATCH);
    const QString d = QString::number(TEVORO_VERSION_TWEAK);
    switch (form) {
    case 0:
        return a + u'.' + b + u'.' + c + u'.' + d;
    case 1:
        return a + u'.' + b + u'.' + c;
    case 2:
        return b;
    case 3:
        return c;
    case 4:
        return a;
    case 5:
        return d;
    case 6:
        // No dot stands before the third part, so 1, 1 and 0 give "1.10".
        return a + u'.' + b + c;
    default:
        return QString();
    }
}

QString VersionCaption()
{
    return ProgramVersion(1) + QStringLiteral(" build ") + ProgramVersion(5);
}
