#pragma once

#include <QColor>
#include <QWidget>

// The bar between the main window's video area and its subtitle pane (Splitter1). It only
// reports the drag: while the mouse moves it tells MainForm where the bar would go, and on
// release where it should end up; MainForm keeps both neighbours at their minimum height, shows
// the drag line and applies the new pane height on release, so the pane is not redrawn at every
// mouse move. Created by MainForm; GUI thread only.
class MainFormSplitter : public QWidget
{
    Q_OBJECT

public:
    explicit MainFormSplitter(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    bool isDragging() const { return m_dragging; }

signals:
    // The top edge the bar would have, in the parent's coordinates, not yet limited.
    void dragMoved(int proposedTopY);
    void dragFinished(int proposedTopY);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int proposedTop(const QMouseEvent *event) const;

    QColor m_color;
    bool m_dragging = false;
    int m_grabOffsetY = 0;
};
