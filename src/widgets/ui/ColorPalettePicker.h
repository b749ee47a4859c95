#pragma once

#include <QList>
#include <QToolButton>

#include <cstdint>

class QAbstractButton;

// A colour picker button with a fixed palette: a full-width "Automatic" entry (black) and the
// 40 colours of the palette, each with its RGB value (#RRGGBB) as a hint, laid out 8 by 5 in
// the button's popup. The button shows the chosen colour. Colours travel as Windows colour
// values 0x00BBGGRR (red in the lowest byte). The setup dialog holds two of them, for the
// subtitle text and background colours. GUI thread only.
class ColorPalettePicker : public QToolButton
{
    Q_OBJECT
    // The caption of the "Automatic" entry, so that a language file can translate it.
    Q_PROPERTY(QString automaticText READ automaticText WRITE setAutomaticText)

public:
    explicit ColorPalettePicker(QWidget *parent = nullptr);

    // The 40 palette colours, as #RRGGBB, in their order.
    static const QStringList &paletteNames();

    std::uint32_t selectedColor() const { return m_color; }
    // Shows a colour chosen by the program; emits nothing.
    void setSelectedColor(std::uint32_t windowsColor);

    // Picks the palette entry at index (0-39) or, with -1, "Automatic", as the user would;
    // emits colorSelected. Any other index does nothing.
    void selectPaletteEntry(int index);

    QString automaticText() const;
    void setAutomaticText(const QString &text);

    // The high byte of a Windows colour value is not a colour and is ignored; an invalid
    // QColor gives black (0).
    static QColor toQColor(std::uint32_t windowsColor);
    static std::uint32_t toWindowsColor(const QColor &color);

    QSize sizeHint() const override;

signals:
    void colorSelected(std::uint32_t windowsColor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildPopup();
    void markSelectedSwatch();

    std::uint32_t m_color = 0;
    QToolButton *m_automaticButton = nullptr;
    QList<QAbstractButton *> m_swatches;
};
