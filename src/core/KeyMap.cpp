#include "core/KeyMap.h"

#include <Qt>

#include <algorithm>

namespace KeyMap {

Action actionForKey(int qtKey)
{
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
    case Qt::Key_T:
        return Action::SecondLanguage;
    default:
        return Action::None;
    }
}

int volumeUp(int volume, int maximum)
{
    return std::min(volume + VolumeStep, maximum);
}

int volumeDown(int volume, int minimum)
{
    return std::max(volume - VolumeStep, minimum);
}

} // namespace KeyMap
