#pragma once

#include <functional>

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>

// The main window's pictures, drawn in code so that they stay sharp at every screen scale: the
// glyphs of the picture buttons, the start-up logo with the program's name, the volume picture
// and the flag shown until a language brings its own. MainForm asks for them while it builds
// its components; the logo is also meant for the about window. GUI thread only (they paint on
// pixmaps).
class QPainter;
class QToolButton;

class Pictures
{
public:
    enum class Glyph {
        Open,
        SubtitlesList,
        Setup,
        Info,
        Exit,
        FullScreen,
        Play,
        Pause,
        Stop,
        Rewind,
        FastForward,
        PreviousSubtitle,
        NextSubtitle,
    };

    static constexpr QSize LogoSize { 230, 200 };
    static constexpr QSize VolumeSize { 49, 13 };
    static constexpr QSize FlagSize { 16, 12 };

    // A button glyph in the given colour, drawn afresh at whatever size and scale the button
    // asks for; the disabled look is the same glyph faded.
    static QIcon buttonIcon(Glyph glyph, const QColor &color = Qt::white);
    // A flat picture button of the main window: the glyph at glyphPx, the hint as its tooltip,
    // a pointing hand, no focus (Space and Enter reach the key map alone), at place in parent.
    static QToolButton *pictureButton(QWidget *parent, const char *name, Glyph glyph,
        const QString &hint, const QRect &place, int glyphPx);

    static QPixmap logo();
    static QPixmap volume();
    static QPixmap languageFlag();

    // A transparent pixmap of the given logical size at the screen's scale, to paint a picture
    // on (sharp on high-density screens as well). Every window's pictures start from it.
    static QPixmap canvas(const QSize &size);
    // An icon of the given logical size drawn by draw at single and double pixel density, so
    // that it stays crisp on scaled screens; draw gets an antialiased painter and the size.
    static QIcon drawnIcon(
        const QSize &sizePx, const std::function<void(QPainter &, const QSizeF &)> &draw);
};
