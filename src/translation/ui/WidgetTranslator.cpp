#include "translation/ui/WidgetTranslator.h"

#include "translation/LanguageLine.h"

#include <QApplication>
#include <QComboBox>
#include <QWidget>

WidgetTranslator::WidgetTranslator(Settings &settings)
    : Translator(settings)
{
}

QList<QObject *> WidgetTranslator::windows() const
{
    if (windowsGiven())
        return Translator::windows();
    QList<QObject *> result;
    for (QWidget *widget : QApplication::topLevelWidgets())
        result.append(widget);
    return result;
}

bool WidgetTranslator::isSeparateWindow(const QObject *object) const
{
    if (object->isWidgetType() && static_cast<const QWidget *>(object)->isWindow())
        return true;
    return Translator::isSeparateWindow(object);
}

Translator::Outcome WidgetTranslator::applyToComboBox(
    QObject *component, const QString &property, const QString &value)
{
    auto *combo = qobject_cast<QComboBox *>(component);
    if (!combo)
        return Outcome::NotHandled;
    if (LanguageLine::equalsIgnoringAsciiCase(property, u"hint")) {
        combo->setToolTip(value);
        return Outcome::Applied;
    }
    if (LanguageLine::equalsIgnoringAsciiCase(property, u"text")) {
        // Only an editable box has an edit text. Choosing a list item by its text would fire the
        // box's selection handlers (the language list, the font list) from a language file.
        if (combo->isEditable())
            combo->setEditText(value);
        return Outcome::Applied;
    }
    const std::optional<int> index = LanguageLine::readDecimal(property);
    if (!index || *index < 0 || *index >= combo->count())
        return Outcome::Unresolved;
    combo->setItemText(*index, value);
    setFontCharset(combo, settings().CharPage);
    return Outcome::Applied;
}
