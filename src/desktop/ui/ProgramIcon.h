#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// The program's icon: a dark tile with a screen, a play sign and two subtitle bars. One drawing,
// kept as a table of shapes on a 256 × 256 grid, gives every form of it: the window icon drawn
// at whatever size and device pixel ratio the desktop asks for, and the files the build
// installs into the hicolor theme (the SVG text and PNGs, written by the make-icons tool).
// GUI thread only for icon() and image() (they paint).
namespace ProgramIcon {

// The icon as an SVG document.
QString svg();
// The icon painted on a transparent square of sizePx × sizePx pixels.
QImage image(int sizePx);
// The window icon: painted afresh at each size asked for, so it stays crisp when scaled.
QIcon icon();

} // namespace ProgramIcon
