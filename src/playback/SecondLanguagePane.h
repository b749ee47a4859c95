#pragma once

#include "playback/SubtitleTimeIndex.h"

#include <QList>
#include <QMetaObject>
#include <QString>

#include <vector>

class SubtitleTrack;
struct Settings;

// The second language in the subtitle pane: the lines of the second subtitle track that
// are due at the film's position (every row whose From <= position <= To, in file order), each
// line in the colour SecondLanguageColor, for the pane to show under the first track's lines.
// Nothing while SecondLanguageShown is off or the second track is empty.
//
// The player's two-language wiring owns it together with the second track; the synchroniser
// asks it for the lines whenever it composes the pane. It indexes the second track by time
// (SubtitleTimeIndex), rebuilt when that track's contents change, so that a tick costs the same
// at any size. GUI thread only.
class SecondLanguagePane
{
public:
    struct Lines
    {
        // Pane HTML: the lines joined by "<br>", each in its own coloured FONT; empty when
        // nothing of the second language is due.
        QString html;
        // Lines the pane keeps for the second language: 0 while it is off or has no rows, else
        // the due lines but at least one, so that the pane's font does not change size each
        // time a second-language line comes and goes.
        int count = 0;
    };

    // Both must outlive the pane.
    SecondLanguagePane(const SubtitleTrack &track, const Settings &settings);
    ~SecondLanguagePane();
    SecondLanguagePane(const SecondLanguagePane &) = delete;
    SecondLanguagePane &operator=(const SecondLanguagePane &) = delete;

    // Shown and with rows.
    bool active() const;
    // The rows due with start <= startLimit and end >= endLimit (the synchroniser's rounded and
    // read position, as for the first track).
    Lines linesAt(double startLimit, double endLimit);

    // "#rrggbb" for a stored colour 0x00BBGGRR.
    static QString htmlColor(std::uint32_t windowsColor);

private:
    const SubtitleTrack &m_track;
    const Settings &m_settings;
    SubtitleTimeIndex m_index;
    bool m_indexStale = true;
    std::vector<std::int32_t> m_due;
    std::vector<std::int32_t> m_rows;
    QList<QMetaObject::Connection> m_connections;
};
