#pragma once

#include <QObject>

#include <optional>

class QWidget;

// The main window's outer size (frame included) as the settings keep it. Qt knows the frame
// only once a window manager has drawn one, after the window is shown; an outer size set
// before that is kept as asked for, answered as it is, and applied to the client area as soon
// as the frame is known, so that a stored size comes back exactly at every start. Without a
// window manager there is no frame and the client area is the outer size.
//
// Created by Player over the main window; GUI thread only. A resize that the program did not
// ask for (the user, full-screen mode) ends what was asked.
class WindowOuterSize : public QObject
{
    Q_OBJECT

public:
    explicit WindowOuterSize(QWidget &window, QObject *parent = nullptr);

    int height() const;
    int width() const;
    void setHeight(int outerPx);
    void setWidth(int outerPx);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool frameKnown() const;
    void applyWhenFrameKnown();
    void resizeClient(int widthPx, int heightPx);

    QWidget &m_window;
    std::optional<int> m_askedHeight;
    std::optional<int> m_askedWidth;
    bool m_resizing = false;
};
