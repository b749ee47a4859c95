#include "widgets/ui/HtmlLabel.h"

#include "text/PlayerHtml.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>
#include <QtMath>

#include <memory>
#include <optional>

namespace {

// The document has no margin of its own (the subtitle pane is two lines high and must not lose
// height to it); this keeps the text off the left and right edges.
constexpr int horizontalPaddingPx = 2;

// The natural width of a long text is one endless line; a size hint wraps it at this width.
constexpr int maxHintWidthPx = 480;

} // namespace

struct HtmlLabel::Private
{
    QString html;
    QString rendered;
    QTextDocument document;
    QColor fontColor; // invalid: the palette's text colour
    QColor backgroundColor; // invalid: transparent
    bool openLinks = false;
    bool verticallyCentered = true;
    bool shrinkToFit = false;
    qreal scale = 1;
    QString pressedAnchor;
    bool showsLinkCursor = false;
    std::optional<QCursor> cursorBeforeLink;
    mutable QSize sizeHintCache;
};

HtmlLabel::HtmlLabel(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    d->document.setUndoRedoEnabled(false);
    d->document.setDocumentMargin(0);
    d->document.setDefaultFont(font());
    d->document.setTextWidth(qMax(0, width() - 2 * horizontalPaddingPx));
}

HtmlLabel::~HtmlLabel()
{
    delete d;
}

QString HtmlLabel::html() const
{
    return d->html;
}

void HtmlLabel::setHtml(const QString &html)
{
    // The subtitle pane sets its text ten times a second; an unchanged text costs one compare.
    if (html == d->html)
        return;
    d->html = html;
    d->rendered = PlayerHtml::toQtRichText(html);
    d->document.setHtml(d->rendered);
    fitText();
    d->pressedAnchor.clear();
    restoreCursorAfterLink();
    d->sizeHintCache = QSize();
    updateGeometry();
    update();
}

QString HtmlLabel::toQtRichText(const QString &playerHtml)
{
    return PlayerHtml::toQtRichText(playerHtml);
}

void HtmlLabel::setOpenLinks(bool open)
{
    d->openLinks = open;
    // Without links to open the label has no use for move events; the subtitle pane skips them.
    setMouseTracking(open);
    if (!open) {
        d->pressedAnchor.clear();
        restoreCursorAfterLink();
    }
}

bool HtmlLabel::openLinks() const
{
    return d->openLinks;
}

void HtmlLabel::setFontColor(const QColor &color)
{
    if (color == d->fontColor)
        return;
    d->fontColor = color;
    update();
}

QColor HtmlLabel::fontColor() const
{
    return d->fontColor.isValid() ? d->fontColor : palette().color(QPalette::WindowText);
}

void HtmlLabel::setBackgroundColor(const QColor &color)
{
    if (color == d->backgroundColor)
        return;
    d->backgroundColor = color;
    // An opaque label paints every pixel itself, so its parent need not be drawn beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent, color.isValid() && color.alpha() == 255);
    update();
}

QColor HtmlLabel::backgroundColor() const
{
    return d->backgroundColor;
}

void HtmlLabel::setVerticallyCentered(bool centered)
{
    if (centered == d->verticallyCentered)
        return;
    d->verticallyCentered = centered;
    update();
}

bool HtmlLabel::verticallyCentered() const
{
    return d->verticallyCentered;
}

void HtmlLabel::setShrinkToFit(bool shrink)
{
    if (shrink == d->shrinkToFit)
        return;
    d->shrinkToFit = shrink;
    fitText();
    update();
}

qreal HtmlLabel::textScale() const
{
    return d->scale;
}

void HtmlLabel::fitText()
{
    const qreal widthPx = qMax(0, width() - 2 * horizontalPaddingPx);
    d->scale = 1;
    d->document.setTextWidth(widthPx);
    if (!d->shrinkToFit || height() <= 0 || widthPx <= 0)
        return;
    // Drawn smaller, the text also wraps at a wider width, so its height is measured again
    // until it fits; a few rounds are enough.
    for (int round = 0; round < 12; ++round) {
        const qreal textHeight = d->document.size().height() * d->scale;
        if (textHeight <= height())
            return;
        d->scale = qMin(d->scale * 0.95, d->scale * height() / textHeight);
        d->document.setTextWidth(widthPx / d->scale);
    }
}

QString HtmlLabel::renderedHtml() const
{
    return d->rendered;
}

QString HtmlLabel::plainText() const
{
    QString text = d->document.toPlainText();
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

QSize HtmlLabel::sizeHint() const
{
    if (!d->sizeHintCache.isValid()) {
        // Laid out on a copy: the label's own document keeps the layout for its real width.
        std::unique_ptr<QTextDocument> copy(d->document.clone());
        copy->setTextWidth(-1);
        if (copy->idealWidth() > maxHintWidthPx)
            copy->setTextWidth(maxHintWidthPx);
        const QSizeF size = copy->size();
        d->sizeHintCache
            = QSize(qCeil(size.width()) + 2 * horizontalPaddingPx, qCeil(size.height()));
    }
    return d->sizeHintCache;
}

QPointF HtmlLabel::documentOrigin() const
{
    qreal top = 0;
    if (d->verticallyCentered) {
        // When the text is taller than the label its first line stays in view.
        top = qMax<qreal>(0, (height() - d->document.size().height() * d->scale) / 2);
    }
    return QPointF(horizontalPaddingPx, qRound(top));
}

QString HtmlLabel::anchorAt(const QPointF &position) const
{
    return d->document.documentLayout()->anchorAt((position - documentOrigin()) / d->scale);
}

void HtmlLabel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (d->backgroundColor.isValid())
        painter.fillRect(event->rect(), d->backgroundColor);
    const QPointF origin = documentOrigin();
    painter.translate(origin);
    painter.scale(d->scale, d->scale);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, fontColor());
    context.clip = QRectF(QRectF(event->rect()).translated(-origin).topLeft() / d->scale,
        QRectF(event->rect()).size() / d->scale);
    d->document.documentLayout()->draw(&painter, context);
}

void HtmlLabel::resizeEvent(QResizeEvent *event)
{
    fitText();
    QWidget::resizeEvent(event);
}

void HtmlLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        d->document.setDefaultFont(font());
        fitText();
        d->sizeHintCache = QSize();
        updateGeometry();
        update();
    } else if (event->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}

void HtmlLabel::mousePressEvent(QMouseEvent *event)
{
    if (d->openLinks && event->button() == Qt::LeftButton) {
        d->pressedAnchor = anchorAt(event->position());
        if (!d->pressedAnchor.isEmpty()) {
            event->accept();
            return;
        }
    }
    // Presses beside links belong to the window around the label (dragging, double-clicks).
    event->ignore();
}

void HtmlLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const QString pressed = std::exchange(d->pressedAnchor, QString());
    if (pressed.isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
    // A press that slid off the link before the release is no click on it.
    if (event->button() != Qt::LeftButton || anchorAt(event->position()) != pressed)
        return;
    QDesktopServices::openUrl(QUrl(pressed, QUrl::TolerantMode));
    emit linkActivated(pressed);
}

void HtmlLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click of a double-click has opened the link already; a second browser window
    // for the same address helps nobody.
    if (d->openLinks && !anchorAt(event->position()).isEmpty())
        event->accept();
    else
        event->ignore();
}

void HtmlLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (d->openLinks) {
        if (!anchorAt(event->position()).isEmpty())
            showLinkCursor();
        else
            restoreCursorAfterLink();
    }
    if (d->pressedAnchor.isEmpty())
        event->ignore();
    else
        event->accept();
}

void HtmlLabel::showLinkCursor()
{
    if (d->showsLinkCursor)
        return;
    d->cursorBeforeLink.reset();
    if (testAttribute(Qt::WA_SetCursor))
        d->cursorBeforeLink = cursor();
    setCursor(Qt::PointingHandCursor);
    d->showsLinkCursor = true;
}

void HtmlLabel::restoreCursorAfterLink()
{
    if (!d->showsLinkCursor)
        return;
    if (d->cursorBeforeLink)
        setCursor(*d->cursorBeforeLink);
    else
        unsetCursor();
    d->cursorBeforeLink.reset();
    d->showsLinkCursor = false;
}
