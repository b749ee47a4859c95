#pragma once

#include <QPixmap>
#include <QSize>

// The setup dialog's pictures, drawn in code: the 32 × 32 pictures beside SAVE (a disk) and
// CANCEL (a cross). SetupForm asks for them once while it builds its components. GUI thread
// only (they paint on pixmaps).
class SetupPictures
{
public:
    static constexpr QSize ButtonPictureSize { 32, 32 };

    static QPixmap savePicture();
    static QPixmap cancelPicture();
};
