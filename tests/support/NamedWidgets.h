#pragma once

#include <QString>
#include <QWidget>

// Builds stand-in widget trees for the translator's tests: a widget of the given kind under
// parent, named as the player's component of that name.
template<class Widget> Widget *add(QWidget *parent, const char *name)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
