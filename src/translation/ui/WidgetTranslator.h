#pragma once

#include "translation/Translator.h"

// The translator of the running player: the Translator's rules on real widgets. The
// application's windows are its top-level widgets (unless a list is given with setWindows), a
// widget that is a window of its own is never a component of another, and combo boxes take
// their hint, their edit text and their list items by position. Created and owned by the main
// window; GUI thread only.
class WidgetTranslator : public Translator
{
public:
    explicit WidgetTranslator(Settings &settings);

protected:
    QList<QObject *> windows() const override;
    bool isSeparateWindow(const QObject *object) const override;
    Outcome applyToComboBox(
        QObject *component, const QString &property, const QString &value) override;
};
