/*
 * Shows a colour on a tool button and lets the user change it from a popup grid that is built
 * once, in the constructor. A click in the popup runs selectPaletteEntry, which stores the colour
 * through setSelectedColor and then emits colorSelected; a program calling setSelectedColor
 * directly causes no signal. The index of a colour in paletteNames is also its index in m_swatches
 * and its place in the grid, so the three must stay in step.
 */
#include "widgets/ui/ColorPalettePicker.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QWidgetAction>

namespace {

constexpr int paletteColumns = 8;
constexpr int swatchSizePx = 18;

// One colour of the popup's grid: a filled square, framed when it is the chosen colour and
// highlighted under the mouse or with the keyboard focus.
class SwatchButton : public QAbstractButton
{
public:
    SwatchButton(const QColor &color, QWidget *parent)
        : QAbstractButton(parent)
        , m_color(color)
    {
        // The checked state carries "this is the chosen colour" from markSelectedSwatch to
        // paintEvent. The swatches are in no exclusive group, so markSelectedSwatch sets the state
        // on each of them.
        setCheckable(true);
        // Makes Qt repaint the button when the mouse enters or leaves, which the underMouse() test
        // in paintEvent relies on.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
        setToolTip(color.name().toUpper());
        setAccessibleName(color.name().toUpper());
    }

    QSize sizeHint() const override { return { swatchSizePx, swatchSizePx }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The highlight takes precedence over the frame of the chosen colour. Either one fills the
        // whole button, and the square painted over it leaves two pixels visible on each side: 14
        // by 14 pixels inside 18 by 18.
        if (underMouse() || hasFocus())
            painter.fillRect(rect(), palette().color(QPalette::Highlight));
        else if (isChecked())
            painter.fillRect(rect(), palette().color(QPalette::Text));
        const QRect square = rect().adjusted(2, 2, -2, -2);
        painter.fillRect(square, m_color);
        painter.setPen(palette().color(QPalette::Mid));
        // A one-pixel outline is drawn one pixel wider and higher than its rectangle, so the
        // rectangle is reduced to keep the line on the edge of the square.
        painter.drawRect(square.adjusted(0, 0, -1, -1));
    }

private:
    QColor m_color;
};

} // namespace

ColorPalettePicker::ColorPalettePicker(QWidget *parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Has to come before markSelectedSwatch, which walks the swatches created here. It also
    // creates the button that automaticText and setAutomaticText use without a null check.
    buildPopup();
    markSelectedSwatch();
}

// The order is part of the interface, because selectPaletteEntry takes an index into this list.
// Inserting or moving a name changes which colour an index means.
const QStringList &ColorPalettePicker::paletteNames()
{
    // #333335 is the palette's own value (a near-black grey), kept as the users know it.
    static const QStringList names = {
        QStringLiteral("#000000"),
        QStringLiteral("#993300"),
        QStringLiteral("#333300"),
        QStringLiteral("#003300"),
        QStringLiteral("#003366"),
        QStringLiteral("#000080"),
        QStringLiteral("#333335"),
        QStringLiteral("#333333"),
        QStringLiteral("#800000"),
        QStringLiteral("#FF6600"),
        QStringLiteral("#808000"),
        QStringLiteral("#008000"),
        QStringLiteral("#008080"),
        QStringLiteral("#0000FF"),
        QStringLiteral("#666699"),
        QStringLiteral("#808080"),
        QStringLiteral("#FF0000"),
        QStringLiteral("#FF9900"),
        QStringLiteral("#99CC00"),
        QStringLiteral("#339966"),
        QStringLiteral("#33CCCC"),
        QStringLiteral("#3366FF"),
        QStringLiteral("#800080"),
        QStringLiteral("#999999"),
        QStringLiteral("#FF00FF"),
        QStringLiteral("#FFCC00"),
        QStringLiteral("#FFFF00"),
        QStringLiteral("#00FF00"),
        QStringLiteral("#00FFFF"),
        QStringLiteral("#00CCFF"),
        QStringLiteral("#993366"),
        QStringLiteral("#C0C0C0"),
        QStringLiteral("#FF99CC"),
        QStringLiteral("#FFCC99"),
        QStringLiteral("#FFFF99"),
        QStringLiteral("#CCFFCC"),
        QStringLiteral("#CCFFFF"),
        QStringLiteral("#99CCFF"),
        QStringLiteral("#CC99FF"),
        QStringLiteral("#FFFFFF"),
    };
    return names;
}

void ColorPalettePicker::buildPopup()
{
    // The picker is made the parent because setMenu does not take ownership of the menu.
    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PalettePopup"));
    auto *grid = new QWidget(popup);
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(1);

    m_automaticButton = new QToolButton(grid);
    m_automaticButton->setObjectName(QStringLiteral("Automatic"));
    m_automaticButton->setText(QStringLiteral("Automatic"));
    m_automaticButton->setAutoRaise(true);
    m_automaticButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_automaticButton, 0, 0, 1, paletteColumns);
    connect(m_automaticButton, &QToolButton::clicked, this, [this, popup] {
        // Closed before the selection is made, so that slots connected to colorSelected run with
        // the popup already gone.
        popup->close();
        selectPaletteEntry(-1);
    });

    const QStringList &names = paletteNames();
    for (int i = 0; i < names.size(); ++i) {
        auto *swatch = new SwatchButton(QColor::fromString(names[i]), grid);
        swatch->setObjectName(QStringLiteral("Swatch%1").arg(i));
        // Row 0 belongs to the "Automatic" entry, so swatches start at row 1: index 10 goes to row
        // 2, column 2.
        layout->addWidget(swatch, 1 + i / paletteColumns, i % paletteColumns);
        connect(swatch, &QAbstractButton::clicked, this, [this, popup, i] {
            popup->close();
            selectPaletteEntry(i);
        });
        m_swatches.append(swatch);
    }

    // A menu holds actions, not widgets, so the grid is wrapped in one. The action takes ownership
    // of the grid.
    auto *action = new QWidgetAction(popup);
    action->setDefaultWidget(grid);
    popup->addAction(action);
    setMenu(popup);
}

void ColorPalettePicker::setSelectedColor(std::uint32_t windowsColor)
{
    if (windowsColor == m_color)
        return;
    m_color = windowsColor;
    markSelectedSwatch();
    update();
}

void ColorPalettePicker::selectPaletteEntry(int index)
{
    // "Automatic" is plain black, the same value as palette entry 0, so receivers of colorSelected
    // cannot tell the two apart.
    std::uint32_t color = 0;
    if (index >= 0 && index < paletteNames().size())
        color = toWindowsColor(QColor::fromString(paletteNames()[index]));
    else if (index != -1)
        return;
    // Stored before the signal, so a slot that reads selectedColor() sees the new value. The
    // signal is sent even if the colour is the one already selected.
    setSelectedColor(color);
    emit colorSelected(color);
}

QString ColorPalettePicker::automaticText() const
{
    return m_automaticButton->text();
}

void ColorPalettePicker::setAutomaticText(const QString &text)
{
    m_automaticButton->setText(text);
}

QColor ColorPalettePicker::toQColor(std::uint32_t windowsColor)
{
    // Red is in the lowest byte, the reverse of #RRGGBB: 0x000066FF gives red 255, green 102 and
    // blue 0, which is #FF6600.
    return QColor(int(windowsColor & 0xFF), int((windowsColor >> 8) & 0xFF),
        int((windowsColor >> 16) & 0xFF));
}

std::uint32_t ColorPalettePicker::toWindowsColor(const QColor &color)
{
    if (!color.isValid())
        return 0;
    // Colours held in another model, such as HSV, are converted first; alpha is dropped.
    const QColor rgb = color.toRgb();
    return std::uint32_t(rgb.red()) | (std::uint32_t(rgb.green()) << 8)
        | (std::uint32_t(rgb.blue()) << 16);
}

QSize ColorPalettePicker::sizeHint() const
{
    // Fixed, since the button shows neither text nor an icon that could give it a size.
    return { 64, 24 };
}

void ColorPalettePicker::markSelectedSwatch()
{
    const QStringList &names = paletteNames();
    // The high byte is masked off because toWindowsColor leaves it zero, and a value with it set
    // would match no swatch. A colour outside the palette leaves all swatches unchecked.
    const std::uint32_t shown = m_color & 0xFFFFFF;
    for (int i = 0; i < m_swatches.size(); ++i)
        m_swatches[i]->setChecked(toWindowsColor(QColor::fromString(names[i])) == shown);
}

void ColorPalettePicker::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // With text and icon removed, the style draws only the button itself and its arrow, and
    // nothing shows around the colour.
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    // The swatch fills the button, leaving the popup arrow its corner on the right.
    const int arrowWidth = style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    const QRect swatch
        = style()
              ->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this)
              .adjusted(4, 4, -4 - arrowWidth, -4);
    // On a button too small for the margins and the arrow no area is left, and only the plain
    // control is drawn.
    if (!swatch.isValid())
        return;
    painter.fillRect(swatch, toQColor(m_color));
    // A disabled button gets a different outline, but its colour stays as it is.
    painter.setPen(palette().color(isEnabled() ? QPalette::Dark : QPalette::Mid));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}
