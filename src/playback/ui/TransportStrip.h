#pragma once

#include "widgets/ui/GradientPanel.h"

class QLabel;
class QSlider;
class QToolButton;

// The transport controls of the main window: the strip P_Keys in the middle of the command
// panel with play, pause, stop, REW, FF, the previous and next subtitle buttons and the time
// labels, and around it on the command panel the position bar, the duration label, the volume
// bar and its picture. The strip is the panel P_Keys itself; the four controls outside it are
// created by it on the command panel (their parent widget), so that every control keeps its
// designed place and its name under MainForm, where the language files find it.
//
// The strip turns the user's gestures into intents (the signals) and shows the state it is
// given (the setters). Its own moves of the position bar (setPosition, setDuration) are never
// taken for seeks; its volume bar reports every change, the program's too, as volumeChanged.
//
// Created by the main window's layout code, which places the strip and the four outer controls
// and owns them through the command panel. GUI thread only.
class TransportStrip : public GradientPanel
{
    Q_OBJECT

public:
    // The controls by the names the language files use (each objectName is the same name).
    struct Components
    {
        QSlider *VR_ProgressBar = nullptr;
        QLabel *L_Duration = nullptr;
        QSlider *VR_Volume = nullptr;
        QLabel *I_Volume = nullptr;
        QToolButton *B_Play = nullptr;
        QToolButton *B_Pause = nullptr;
        QToolButton *B_Stop = nullptr;
        QToolButton *B_PreviousF = nullptr;
        QToolButton *B_NextF = nullptr;
        QToolButton *B_Previous = nullptr;
        QToolButton *B_Next = nullptr;
        QLabel *L_Time = nullptr;
        QLabel *L_TimeDec = nullptr;
    };

    // The strip and its outer controls on commandPanel, at their designed places.
    explicit TransportStrip(QWidget *commandPanel);

    const Components &components() const { return m_components; }

    // Red while the film is paused, blue otherwise.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }

    // The position bar counts tenths of a second from 0 to the duration; a negative duration
    // leaves it at 0 to 0. Neither setter asks for a seek.
    void setDuration(double seconds);
    void setPosition(double seconds);
    void setPositionEnabled(bool enabled);
    // Whether the bar itself is enabled, whatever its window: the bar keeps following the film
    // while a dialog disables the window.
    bool positionFollowsFilm() const;
    int positionTenths() const;
    int durationTenths() const;

    // L_Time (changed only when the text differs), L_TimeDec and L_Duration.
    void setTimeText(const QString &text);
    void setTenthsText(const QString &text);
    void setDurationText(const QString &text);

    // Moves the volume bar (0-100); a move emits volumeChanged.
    void setVolume(int volume);
    int volume() const;

    // B_Previous and B_Next, which need a subtitle file.
    void setSubtitleStepsEnabled(bool enabled);

signals:
    void playRequested();
    void pauseRequested();
    void stopRequested();
    void previousSubtitleRequested();
    void nextSubtitleRequested();
    // REW and FF held down and let go, with any mouse button.
    void rewindPressed();
    void rewindReleased();
    void fastForwardPressed();
    void fastForwardReleased();
    // The user presses the position bar, moves it to a place (seconds), lets it go.
    void seekStarted();
    void seekRequested(double seconds);
    void seekFinished();
    void volumeChanged(int volume);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Components m_components;
    bool m_paused = false;
    // Raised while the strip moves the position bar itself.
    bool m_movingBar = false;
};
