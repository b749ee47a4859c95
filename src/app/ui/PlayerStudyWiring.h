#pragma once

#include "core/FilmMemory.h"
#include "core/KeyMap.h"
#include "playback/SubtitleTiming.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

class Player;
class StudyBar;
class StudyMenu;
class StudyModes;
class StudyNotice;

// The study features of the running player, put together: the study modes (pause at the end
// of each subtitle, replay, loop, A–B over the list selection), the film's subtitle timing
// (delay keys, the two-point fit, its reset), the memory of each film (position and timing,
// applied when it opens again) and the start from the beginning. It hangs them on the main
// window's study keys, its study button and the list window's study row, and tells what
// happened in a short notice in the subtitle pane.
//
// Made once by Player::start() after the windows exist (attach()), as a child of the player;
// it reaches the player's parts as a friend. GUI thread only. A command the media control
// refuses is reported by the control itself (errorOccurred); the mode then stays as it was.
class PlayerStudyWiring : public QObject
{
    Q_OBJECT

public:
    static PlayerStudyWiring *attach(Player &player);
    ~PlayerStudyWiring() override;

    // Runs a study key (also what the study menu chooses).
    void runAction(KeyMap::Action action);

    StudyModes &modes() const { return *m_modes; }
    const SubtitleTiming &timing() const { return m_timing; }
    FilmMemory &memory() { return m_memory; }
    StudyNotice &notice() const { return *m_notice; }

private:
    explicit PlayerStudyWiring(Player &player);

    struct OpenFilm
    {
        QString path;
        qint64 size = 0;
        double position = 0.0;
    };

    void tick();
    void filmOpenStateChanged(int state);
    void filmOpened();
    void keepFilm(bool write);
    void saveMemory();
    void listSelectionChanged();
    void showStates();
    void say(const QString &text);
    QString translate(const char *text) const;

    void togglePauseAtEnd();
    void replay();
    void toggleLoop();
    void toggleRepeatSelection();
    void delayBy(double seconds);
    void markSyncPoint();
    void addMark(std::int32_t row, double filmSeconds);
    void resetTiming();
    void startFromBeginning();
    void timingChanged();
    QString delayText() const;

    Player &m_player;
    SubtitleTiming m_timing;
    std::unique_ptr<StudyModes> m_modes;
    FilmMemory m_memory;
    StudyNotice *m_notice = nullptr;
    StudyMenu *m_menu = nullptr;
    StudyBar *m_bar = nullptr;
    std::optional<OpenFilm> m_film;
    // The rows the user selected last in the list window (first and last), for A–B and marks.
    std::optional<std::pair<std::int32_t, std::int32_t>> m_userSelection;
    std::optional<SubtitleTiming::Mark> m_firstMark;
    // The film moment of a mark whose line the user is picking in the list window.
    std::optional<double> m_pendingMark;
    QTimer m_pendingExpiry;
    QTimer m_periodicSave;
    bool m_memoryDirty = false;
    QElapsedTimer m_lastSave;
    // The player is being taken apart: nothing here reaches its parts any more.
    bool m_detached = false;
};
