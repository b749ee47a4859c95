#pragma once

#include <QColor>
#include <QWidget>

// A label that renders the small HTML subset the player writes: P align, FONT with size (in
// points), face and color (#RRGGBB or the name clRed), b, i, u, br and A href. It tolerates
// unbalanced and stray closing tags (the subtitle pane closes bold with a literal "<b>" and
// fonts with a literal "<FONT>").
//
// Links open in the web browser only where the label is meant to (setOpenLinks(true): the
// message and about windows); the subtitle pane never opens them.
//
// The text colour and background colour are the label's own (the pane's colours), set apart
// from the HTML: the text is drawn in fontColor() wherever the HTML sets no colour, and the
// label is transparent until a background colour is set. The HTML is translated and laid out
// once per setHtml, not per paint. Used by the main window's subtitle pane, the setup dialog's
// preview, the about window and the message dialog. GUI thread only.
class HtmlLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString html READ html WRITE setHtml)

public:
    explicit HtmlLabel(QWidget *parent = nullptr);
    ~HtmlLabel() override;

    // The HTML text as given; setHtml with the same text does not repaint.
    QString html() const;
    void setHtml(const QString &html);

    void setOpenLinks(bool open);
    bool openLinks() const;

    void setFontColor(const QColor &color);
    QColor fontColor() const;
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const;

    // Vertically centre the text block inside the label (the default), or put it at the top.
    void setVerticallyCentered(bool centered);
    bool verticallyCentered() const;

    // Draw a text taller than the label smaller, so that all of it shows (off by default). The
    // subtitle pane uses it: its font follows the pane's height, and lines that wrap would
    // otherwise be cut off.
    void setShrinkToFit(bool shrink);
    // How much smaller the text is drawn now: 1 when it fits as it is.
    qreal textScale() const;

    // The Qt rich text that the player's HTML becomes; for tests and for the plain text.
    QString renderedHtml() const;
    QString plainText() const;

    // The Qt rich text for a text of the player's HTML (see PlayerHtml).
    static QString toQtRichText(const QString &playerHtml);

    QSize sizeHint() const override;

signals:
    void linkActivated(const QString &address);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPointF documentOrigin() const;
    QString anchorAt(const QPointF &position) const;
    void fitText();
    void showLinkCursor();
    void restoreCursorAfterLink();

    struct Private;
    Private *d;
};
