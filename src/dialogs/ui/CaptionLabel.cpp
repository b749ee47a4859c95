/*
 * Measures and paints the caption through the same converted text and the same flags, so the size
 * reported to a layout matches the lines that are drawn.
 */
#include "dialogs/ui/CaptionLabel.h"

#include <QPainter>
#include <QStyle>

CaptionLabel::CaptionLabel(QWidget *parent)
    : QLabel(parent)
{
    // A caption is never markup, whatever characters a translation brings.
    setTextFormat(Qt::PlainText);
}

QString CaptionLabel::displayedText(const QString &caption)
{
    QString shown = caption;
    // CR LF goes first: were lone CRs replaced before it, "a\r\nb" would become "a\n\nb" and break
    // twice.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

int CaptionLabel::textFlags() const
{
    return static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
}

QSize CaptionLabel::textSize(int textWidth) const
{
    // The height 0xFFFF leaves room for the wrapped lines, and qMax keeps the rectangle one pixel
    // wide when the margins take up the whole width.
    return fontMetrics()
        .boundingRect(QRect(0, 0, qMax(1, textWidth), 0xFFFF), textFlags(), displayedText(text()))
        .size();
}

QSize CaptionLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int textWidth = wordWrap() ? width() - margins.left() - margins.right() : 0xFFFF;
    return textSize(textWidth).grownBy(margins);
}

int CaptionLabel::heightForWidth(int width) const
{
    if (!wordWrap())
        return QLabel::heightForWidth(width);
    const QMargins margins = contentsMargins();
    return textSize(width - margins.left() - margins.right()).height() + margins.top()
        + margins.bottom();
}

void CaptionLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), textFlags(), palette(), isEnabled(),
        displayedText(text()), foregroundRole());
}
