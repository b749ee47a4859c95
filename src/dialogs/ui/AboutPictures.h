#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The about window's pictures, drawn in code so that they need no files and stay sharp at every
// screen scale: the small program logo, the donate badge beside the DONATE button, the large
// donate picture of the donation form, the padlock, the forum, mail and home icons, and the
// glyphs of the DONATE, OK and CANCEL buttons. AboutForm asks for them once while it builds its
// components. GUI thread only (they paint on pixmaps).
class AboutPictures
{
public:
    static constexpr QSize LogoSize { 48, 48 };
    static constexpr QSize DonateBadgeSize { 62, 31 };
    static constexpr QSize DonatePictureSize { 151, 52 };
    static constexpr QSize PadlockSize { 16, 17 };
    static constexpr QSize LinkIconSize { 32, 32 };
    static constexpr QSize ButtonGlyphSize { 20, 20 };

    static QPixmap logo();
    static QPixmap donateBadge();
    static QPixmap donatePicture();
    static QPixmap padlock();
    static QPixmap forum();
    static QPixmap mail();
    static QPixmap home();

    static QIcon heartGlyph();
    static QIcon okGlyph();
    static QIcon cancelGlyph();
};
