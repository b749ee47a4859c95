#pragma once

class MediaOpener;
class QWidget;
class SubsForm;

// Connects the list window's tools to the rest of the player: "Read as" reads the subtitle file
// again through the open flow, and Ctrl+F in the main window shows the list window with the
// keyboard in its search field. Called once by the player, after both windows and the opener
// exist; they live as long as the player. GUI thread only.
void wirePlayerList(SubsForm &list, QWidget &mainWindow, MediaOpener &opener);
