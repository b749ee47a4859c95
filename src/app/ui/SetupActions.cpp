/*
 * Carries the stored settings to the windows that are already open. B_SetupClick blocks in the
 * modal dialog and then hands over to ApplySettings, which pushes colours and hint switches out
 * and finishes with the signal that restarts the subtitle pane.
 */
#include "app/ui/SetupActions.h"

#include "app/ui/HintSwitch.h"
#include "app/ui/MainForm.h"
#include "app/ui/SetupForm.h"
#include "core/Settings.h"
#include "widgets/ui/ColorPalettePicker.h"
#include "widgets/ui/HtmlLabel.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLabel>

void ApplySettings(const Settings &settings, const ApplySettingsTargets &targets)
{
    if (MainForm *mainForm = targets.mainForm) {
        HtmlLabel *pane = mainForm->ui().L_Subs;
        pane->setBackgroundColor(ColorPalettePicker::toQColor(settings.BackColor));
        pane->setFontColor(ColorPalettePicker::toQColor(settings.FontColor));

        HintSwitch::setShowHint(mainForm, settings.ShowHints);
        const QList<QWidget *> components = mainForm->findChildren<QWidget *>();
        for (QWidget *component : components) {
            // findChildren also descends into dialogs parented to the main window; those are
            // windows of their own and get hints only through hintWindows.
            if (component->window() != mainForm)
                continue;
            if (qobject_cast<QLabel *>(component) || qobject_cast<QAbstractButton *>(component)
                || qobject_cast<QAbstractSlider *>(component))
                HintSwitch::setShowHint(component, settings.ShowHints);
        }
    }
    for (QWidget *window : targets.hintWindows)
        HintSwitch::setShowHint(window, settings.ShowHints);
    // Last, because the reset this emits should find the new colours already on the pane.
    if (targets.setupForm)
        targets.setupForm->settingsApplied();
}

void B_SetupClick(
    SetupForm &setupForm, const Settings &settings, const ApplySettingsTargets &targets)
{
    // Leaves ApplySettings out too: the call that opened the dialog runs it once exec returns.
    if (setupForm.isVisible())
        return;
    setupForm.exec();
    ApplySettings(settings, targets);
}
