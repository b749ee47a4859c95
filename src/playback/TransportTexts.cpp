/*
 * Pads time texts to hours, minutes and seconds judging by their length alone, and reduces seconds
 * to tenths for display.
 */
#include "playback/TransportTexts.h"

#include <cmath>
#include <limits>

namespace TransportTexts {

// "05.07" becomes "00:05:07" and "07" becomes "00:00:07"; other lengths only have their dots
// replaced.
QString positionLabel(const QString &controlText)
{
    QString text = controlText;
    if (text.size() == 5)
        text.prepend(QStringLiteral("00:"));
    else if (text.size() == 2)
        text.prepend(QStringLiteral("00:00:"));
    if (text.isEmpty())
        return QStringLiteral("00:00:00");
    text.replace(u'.', u':');
    return text;
}

QString tenthsLabel(double positionSeconds)
{
    if (!std::isfinite(positionSeconds))
        return QStringLiteral(".0");
    // Cuts off instead of rounding, so 12.39 gives ".3".
    const double fraction = positionSeconds - std::trunc(positionSeconds);
    return u'.' + QString::number(int(std::trunc(fraction * 10)));
}

// Unlike positionLabel(), keeps the dots and leaves an empty text empty.
QString durationLabel(const QString &controlText)
{
    if (controlText.size() == 5)
        return QStringLiteral("00.") + controlText;
    if (controlText.size() == 2)
        return QStringLiteral("00.00.") + controlText;
    return controlText;
}

int tenthsOfSecond(double seconds)
{
    // NaN and infinities give 0; finite values are clamped first because converting an
    // out-of-range double to int is undefined.
    const double tenths = std::nearbyint(seconds * 10);
    if (!std::isfinite(tenths))
        return 0;
    if (tenths > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (tenths < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(tenths);
}

} // namespace TransportTexts
