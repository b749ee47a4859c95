#pragma once

#include <QToolButton>

#include <cstdint>

// A colour picker button with a fixed palette: a full-width "Automatic" entry (black) and the
// 40 colours of the palette, each with its RGB value as a hint. The button shows the chosen
// colour. Colours travel as Windows colour values 0x00BBGGRR. GUI thread only.
class ColorPalettePicker : public QToolButton
{
    Q_OBJECT

public:
    explicit ColorPalettePicker(QWidget *parent = nullptr);

    // The 40 palette colours, as #RRGGBB, in their order.
    static const QStringList &paletteNames();

    std::uint32_t selectedColor() const { return m_color; }
    void setSelectedColor(std::uint32_t windowsColor);

    // Picks the palette entry at index (0-39) or, with -1, "Automatic", as the user would;
    // emits colorSelected.
    void selectPaletteEntry(int index);

    static QColor toQColor(std::uint32_t windowsColor);
    static std::uint32_t toWindowsColor(const QColor &color);

signals:
    void colorSelected(std::uint32_t windowsColor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::uint32_t m_color = 0;
};
