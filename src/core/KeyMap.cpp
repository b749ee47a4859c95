/*
 * Turns a key code into one player action through a single switch, and works out the next volume
 * for a step up or down. Nothing is kept between calls: the result depends on the arguments alone.
 */
#include "core/KeyMap.h"

#include <Qt>

#include <algorithm>

namespace KeyMap {

Action actionForKey(int qtKey)
{
    // The modifier flags share the integer with the key, so Shift+Up would match no case if they
    // were not cleared first. The keypad flag goes with them.
    switch (qtKey & ~int(Qt::KeyboardModifierMask)) {
    case Qt::Key_Return:
    case Qt::Key_Enter: // the keypad's Enter is the same key for the player
        return Action::Play;
    case Qt::Key_Escape:
        return Action::FullScreenToggle;
    case Qt::Key_Space:
        return Action::ClickPicture;
    case Qt::Key_Left:
        return Action::PreviousSubtitle;
    case Qt::Key_Up:
        return Action::VolumeUp;
    case Qt::Key_Right:
        return Action::NextSubtitle;
    case Qt::Key_Down:
        return Action::VolumeDown;
    case Qt::Key_F1:
        return Action::About;
    case Qt::Key_P:
        return Action::PauseAtEndToggle;
    case Qt::Key_R:
        return Action::ReplaySubtitle;
    case Qt::Key_L:
        return Action::LoopToggle;
    case Qt::Key_B:
        return Action::RepeatSelection;
    case Qt::Key_Z:
        return Action::DelayEarlier;
    case Qt::Key_X:
        return Action::DelayLater;
    case Qt::Key_M:
        return Action::MarkSyncPoint;
    case Qt::Key_Backspace:
        return Action::ResetTiming;
    case Qt::Key_Home:
        return Action::StartFromBeginning;
    case Qt::Key_T:
        return Action::SecondLanguage;
    default:
        return Action::None;
    }
}

int volumeUp(int volume, int maximum)
{
    // Only the upper end is checked: 95 with a maximum of 100 gives 105, cut to 100.
    return std::min(volume + VolumeStep, maximum);
}

int volumeDown(int volume, int minimum)
{
    return std::max(volume - VolumeStep, minimum);
}

} // namespace KeyMap
