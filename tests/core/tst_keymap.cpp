/*
 * Checks the mapping from key codes to player actions and the arithmetic of the volume steps. The
 * key table is crossed with a table of modifiers, and each pair expects the action of the bare
 * key, so modifiers must not change the result. Both functions under test are called with plain
 * values and no window, which lets the program run without a GUI application.
 */
#include "core/KeyMap.h"

#include <QTest>

using KeyMap::Action;

// Lets the enum travel through the test table as a column. The macro has to stand at global scope,
// hence the full name.
Q_DECLARE_METATYPE(KeyMap::Action)

class TestKeyMap : public QObject
{
    Q_OBJECT

private slots:
    void actionForKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Action>("expected");
        // The key is an int and not a Qt::Key because the last two rows hold numbers that are no
        // enumerators. Rows with Action::None fix which keys must stay without effect; a new
        // shortcut on one of them has to change its row.
        const struct
        {
            const char *name;
            int key;
            Action action;
        } keys[] = {
            { "Return", Qt::Key_Return, Action::Play },
            { "keypad Enter", Qt::Key_Enter, Action::Play },
            { "Esc", Qt::Key_Escape, Action::FullScreenToggle },
            { "Space", Qt::Key_Space, Action::ClickPicture },
            { "Left", Qt::Key_Left, Action::PreviousSubtitle },
            { "Up", Qt::Key_Up, Action::VolumeUp },
            { "Right", Qt::Key_Right, Action::NextSubtitle },
            { "Down", Qt::Key_Down, Action::VolumeDown },
            { "F1", Qt::Key_F1, Action::About },
            { "P", Qt::Key_P, Action::PauseAtEndToggle },
            { "R", Qt::Key_R, Action::ReplaySubtitle },
            { "L", Qt::Key_L, Action::LoopToggle },
            { "B", Qt::Key_B, Action::RepeatSelection },
            { "Z", Qt::Key_Z, Action::DelayEarlier },
            { "X", Qt::Key_X, Action::DelayLater },
            { "M", Qt::Key_M, Action::MarkSyncPoint },
            { "Backspace", Qt::Key_Backspace, Action::ResetTiming },
            { "Home", Qt::Key_Home, Action::StartFromBeginning },
            { "End", Qt::Key_End, Action::None },
            { "Delete", Qt::Key_Delete, Action::None },
            { "T", Qt::Key_T, Action::SecondLanguage },
            { "F2", Qt::Key_F2, Action::None },
            { "A", Qt::Key_A, Action::None },
            { "Tab", Qt::Key_Tab, Action::None },
            { "PageUp", Qt::Key_PageUp, Action::None },
            { "Shift alone", Qt::Key_Shift, Action::None },
            // The Windows key codes of the same keys are not Qt key codes.
            { "code 13", 13, Action::None },
            { "code 27", 27, Action::None },
        };
        const struct
        {
            const char *name;
            Qt::KeyboardModifiers modifiers;
        } modifierSets[] = {
            { "", Qt::NoModifier },
            { "Shift+", Qt::ShiftModifier },
            { "Ctrl+", Qt::ControlModifier },
            { "Alt+", Qt::AltModifier },
            { "Ctrl+Alt+Shift+", Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier },
            { "keypad ", Qt::KeypadModifier },
        };
        for (const auto &m : modifierSets) {
            for (const auto &k : keys) {
                // The combined code holds the modifiers as high bits above the key: Ctrl+P is
                // 0x04000000 | 0x50 = 0x04000050. actionForKey has to drop those bits before it
                // compares.
                const int combined = QKeyCombination(m.modifiers, Qt::Key(k.key)).toCombined();
                // 28 keys times 6 modifier sets give 168 rows. The prefix keeps their names apart.
                QTest::addRow("%s%s", m.name, k.name) << combined << k.action;
            }
        }
    }
    void actionForKey()
    {
        QFETCH(int, key);
        QFETCH(Action, expected);
        QCOMPARE(KeyMap::actionForKey(key), expected);
    }

    void volumeSteps_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("volume");
        // The maximum when going up, the minimum when going down.
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("expected");
        QTest::newRow("up 33") << true << 33 << 100 << 43;
        QTest::newRow("up 90 reaches the maximum") << true << 90 << 100 << 100;
        // A step is 10, so 95 would give 105 and is cut to the limit.
        QTest::newRow("up 95 is capped") << true << 95 << 100 << 100;
        QTest::newRow("up at the maximum stays") << true << 100 << 100 << 100;
        // The limit is the caller's, not a fixed 100: 45 + 10 = 55 is cut to 50.
        QTest::newRow("up above a smaller maximum") << true << 45 << 50 << 50;
        QTest::newRow("down 33") << false << 33 << 0 << 23;
        QTest::newRow("down 10 reaches the minimum") << false << 10 << 0 << 0;
        QTest::newRow("down 5 is floored") << false << 5 << 0 << 0;
        QTest::newRow("down at the minimum stays") << false << 0 << 0 << 0;
        // 25 - 10 = 15 lies below the minimum of 20 and is raised to it.
        QTest::newRow("down below a larger minimum") << false << 25 << 20 << 20;
    }
    void volumeSteps()
    {
        QFETCH(bool, up);
        QFETCH(int, volume);
        QFETCH(int, limit);
        QFETCH(int, expected);
        QCOMPARE(
            up ? KeyMap::volumeUp(volume, limit) : KeyMap::volumeDown(volume, limit), expected);
    }
};

QTEST_GUILESS_MAIN(TestKeyMap)
#include "tst_keymap.moc"
