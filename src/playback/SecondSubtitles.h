#pragma once

#include "playback/SecondLanguagePane.h"
#include "subtitles/SubtitleFormat.h"
#include "subtitles/SubtitleTrack.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <thread>

struct Settings;

// The second subtitle language of the film: a second SubtitleTrack, filled from a sidecar of
// another language tag when a film is opened (findSecondSidecar) or from a file the user
// chooses, and removed on request. The file is read on a loading thread of its own, through
// the same loading code as the first track (loadSubtitleTrack), so that a big file never
// freezes the window; a newer load or a removal makes an older load's result void.
// It owns what the pane shows of the second language (SecondLanguagePane), which reads
// Settings for whether it shows and in which colour.
//
// The player's two-language wiring owns one for the whole run. GUI thread only; the loading
// threads touch nothing of it but what they are given, and the destructor waits for them.
class SecondSubtitles : public QObject
{
    Q_OBJECT

public:
    explicit SecondSubtitles(const Settings &settings, QObject *parent = nullptr);
    ~SecondSubtitles() override;

    const SubtitleTrack &track() const { return m_track; }
    SecondLanguagePane &pane() { return m_pane; }
    // The file whose rows the track holds; empty when none.
    QString path() const { return m_path; }
    bool isLoading() const { return m_loading; }
    // The film the second track belongs to; empty before the first film.
    QString filmPath() const { return m_filmPath; }

    // The legacy code page for lines that are not UTF-8 (the current language's).
    void setFallbackCodePage(int codePage) { m_fallbackCodePage = codePage; }

    // A film was opened, whose first subtitle file is firstPath (empty when it has none): for a
    // film other than the one the second track belongs to, the second track is emptied and the
    // sidecar of another language tag, if any, is read. The same film again keeps what the user
    // chose or removed.
    void filmOpened(const QString &filmPath, const QString &firstPath, const QString &language);
    // Reads a file the user chose, for the current film, in place of the second track.
    void loadFile(const QString &path);
    // Empties the second track; the film keeps no second language until another film opens or
    // the user chooses a file.
    void remove();

signals:
    // The second track holds the rows of path (possibly none: a file without subtitles).
    void loaded(const QString &path);
    // path could not be read, or is no subtitle file; the second track keeps what it held. The
    // reason is one of the program's texts (to be translated) when programText, else the
    // system's.
    void failed(const QString &path, const QString &reason, bool programText);
    // The second track was emptied by remove() or by another film.
    void removed();

private:
    struct Job;
    void start(const QString &path, SubtitleFormat format);
    void finish(const std::shared_ptr<Job> &job);
    void cancel();

    const Settings &m_settings;
    SubtitleTrack m_track;
    SecondLanguagePane m_pane;
    QString m_filmPath;
    QString m_path;
    int m_fallbackCodePage = 1252;
    quint64 m_generation = 0;
    bool m_loading = false;
    std::map<quint64, std::thread> m_workers;
};
