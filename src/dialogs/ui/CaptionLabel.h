#pragma once

#include <QLabel>

// A plain-text label whose caption may hold the carriage returns of the program's captions (a
// CR, or CR LF, where the text is to break). QLabel would draw a lone CR as a space, so this
// label keeps the caption as given in text() (language files and the program read and write
// it there) and draws every CR, CR LF and LF as a line break, word-wrapped and aligned as set.
// The about window's L_Donate3 is one. GUI thread only.
class CaptionLabel : public QLabel
{
    Q_OBJECT

public:
    explicit CaptionLabel(QWidget *parent = nullptr);

    // The caption as drawn: each CR LF or lone CR turned into an LF.
    static QString displayedText(const QString &caption);

    // Sized for the caption as drawn, with its line breaks.
    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int textFlags() const;
    // The size the caption takes when wrapped at textWidth pixels.
    QSize textSize(int textWidth) const;
};
