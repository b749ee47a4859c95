/*
 * Turns the second track's rows due at a film position into HTML lines for the pane. Change
 * signals from the track only mark the time index stale; the next linesAt() on an active pane
 * rebuilds it, so a burst of changes costs one rebuild. Each call then goes from index places to
 * row numbers to coloured lines, using two member vectors as scratch space.
 */
#include "playback/SecondLanguagePane.h"

#include "core/Settings.h"
#include "playback/SubtitleSynchronizer.h"
#include "subtitles/SubtitleTrack.h"

#include <QAbstractItemModel>

#include <algorithm>

SecondLanguagePane::SecondLanguagePane(const SubtitleTrack &track, const Settings &settings)
    : m_track(track)
    , m_settings(settings)
{
    const auto stale = [this] { m_indexStale = true; };
    m_connections << QObject::connect(&m_track, &QAbstractItemModel::modelReset, stale)
                  << QObject::connect(&m_track, &QAbstractItemModel::rowsInserted, stale)
                  << QObject::connect(&m_track, &QAbstractItemModel::rowsRemoved, stale)
                  << QObject::connect(&m_track, &QAbstractItemModel::layoutChanged, stale)
                  << QObject::connect(&m_track, &QAbstractItemModel::dataChanged, stale);
}

SecondLanguagePane::~SecondLanguagePane()
{
    // The lambdas capture this and have no context object but the track, which may live longer
    // than the pane; left connected, a later change would write to a destroyed flag.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
}

bool SecondLanguagePane::active() const
{
    return m_settings.SecondLanguageShown && m_track.count() > 0;
}

QString SecondLanguagePane::htmlColor(std::uint32_t windowsColor)
{
    // Swaps the lowest and third bytes and drops the top one: 0x00123456 becomes 0x563412, written
    // "#563412".
    const std::uint32_t rgb
        = ((windowsColor & 0xFF) << 16) | (windowsColor & 0xFF00) | ((windowsColor >> 16) & 0xFF);
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

SecondLanguagePane::Lines SecondLanguagePane::linesAt(double startLimit, double endLimit)
{
    Lines lines;
    if (!active())
        return lines;
    if (m_indexStale) {
        m_index.build(m_track);
        m_indexStale = false;
    }
    m_index.covering(startLimit, endLimit, m_due);
    m_rows.clear();
    for (const std::int32_t place : m_due)
        m_rows.push_back(m_index.entries()[std::size_t(place)].row);
    // Places follow the index, so overlapping rows need sorting by row number to appear in file
    // order.
    std::sort(m_rows.begin(), m_rows.end());

    const QString open = QStringLiteral("<FONT color=\"")
        + htmlColor(m_settings.SecondLanguageColor) + QStringLiteral("\">");
    const QString close = QStringLiteral("</FONT>");
    QStringList shown;
    const auto add = [&](const QString &line) {
        if (!line.trimmed().isEmpty())
            shown << open + line + close;
    };
    for (const std::int32_t row : m_rows) {
        const auto text = [&](int column) {
            return SubtitleSynchronizer::paneLineHtml(
                m_track.cell(row, column).value_or(QString()));
        };
        add(text(SubtitleTrack::Line1));
        const QString line2 = text(SubtitleTrack::Line2);
        const QString line3 = text(SubtitleTrack::Line3);
        // The second and third lines share one pane line, with a space only when both have text; a
        // row therefore adds two lines at most, and add() drops a blank result.
        add(line3.trimmed().isEmpty()       ? line2
                : line2.trimmed().isEmpty() ? line3
                                            : line2 + u' ' + line3);
    }
    lines.html = shown.join(QLatin1String("<br>"));
    lines.count = std::max<int>(1, int(shown.size()));
    return lines;
}
