/*
 * Makes two signal connections: one from the list window's tool bar to the opener, the other from
 * a main-window shortcut to the list's search field.
 */
#include "app/ui/PlayerListWiring.h"

#include "listwindow/ui/ListToolBar.h"
#include "listwindow/ui/SubsForm.h"
#include "playback/MediaOpener.h"

#include <QShortcut>

void wirePlayerList(SubsForm &list, QWidget &mainWindow, MediaOpener &opener)
{
    QObject::connect(list.listToolBar(), &ListToolBar::rereadRequested, &opener,
        [&opener](const QByteArray &encoding) { opener.rereadSubtitles(encoding); });

    auto *find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), &mainWindow);
    find->setObjectName(QStringLiteral("K_FindInList"));
    find->setContext(Qt::WindowShortcut);
    QObject::connect(find, &QShortcut::activated, &list, [&list, &mainWindow] {
        // B_SubsClick is called for a hidden list only; a visible one just comes to the front.
        if (!list.isVisible())
            B_SubsClick(list, mainWindow);
        list.raise();
        list.activateWindow();
        list.listToolBar()->focusFind();
    });
}
