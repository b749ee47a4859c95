#pragma once

#include <QColor>
#include <QFrame>

// A panel painted with a vertical colour gradient from color() at the top to colorTo() at the
// bottom (the same colour twice gives a plain panel), with an optional border line of
// borderWidth() pixels in borderColor() and optional rounded rectangles painted behind
// children. Mouse presses on the bare panel are reported by pressed(), so that a window can
// be dragged by it. The border sits inside the panel's rectangle and is kept clear of a layout's
// children through the contents margins, so that a child filling the panel fills it inside its
// border and follows a change of the border width (full-screen mode sets it to 0). Used by the
// main window, the subtitle list window, the setup dialog and the about window. GUI thread only.
class GradientPanel : public QFrame
{
    Q_OBJECT

public:
    explicit GradientPanel(QWidget *parent = nullptr);

    void setColors(const QColor &color, const QColor &colorTo);
    void setColor(const QColor &color);
    void setColorTo(const QColor &colorTo);
    QColor color() const { return m_color; }
    QColor colorTo() const { return m_colorTo; }

    // Border line inside the panel's rectangle; width 0 draws none.
    void setBorder(int width, const QColor &color);
    int borderWidth() const { return m_borderWidth; }
    QColor borderColor() const { return m_borderColor; }

    // A filled and outlined rectangle with radiused corners drawn on the panel, behind its
    // children (the rounded backgrounds behind button groups).
    void addRoundedRect(const QRect &rect, const QColor &color, int radius = 4);
    void clearRoundedRects();

signals:
    void pressed(Qt::MouseButton button);
    // A double-click on the bare panel (the video panel opens a file with it).
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool isOnBarePanel(const QMouseEvent *event) const;

    struct RoundedRect
    {
        QRect rect;
        QColor color;
        int radius;
    };
    QColor m_color { Qt::white };
    QColor m_colorTo { Qt::white };
    QColor m_borderColor;
    int m_borderWidth = 0;
    QList<RoundedRect> m_roundedRects;
};
