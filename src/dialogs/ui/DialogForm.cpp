/*
 * Builds one fixed panel of 369 by 177 pixels and refills it for each message. The constructor
 * draws the pictures and the button glyph in code and stacks the pictures in one place; a message
 * then sets the label's HTML, shows the matching picture and measures the text. The measured
 * height sets the window's height, and the resize event passes it on to the panel and the button.
 * Showing comes last, since the centring uses the final size.
 */
#include "dialogs/ui/DialogForm.h"

#include "widgets/ui/HtmlLabel.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextDocument>
#include <QToolButton>
#include <QtMath>

namespace {

constexpr QSize panelSize(369, 177);
constexpr QRect labelPlace(64, 16, 297, 109);
// The label keeps its text this far from its left and right edges.
constexpr int labelPaddingPx = 2;
constexpr QSize pictureSize(48, 48);
constexpr QPoint picturePlace(10, 37);
// B_Ok keeps this distance to the bottom edge when the dialog changes height.
constexpr int okBottomMarginPx = 13;

const QColor panelColor(201, 214, 233);

QString trimSpacesAndControls(const QString &text)
{
    // Code units up to 32 cover the space and the low controls; the category test adds 127 to 159.
    // A no-break space (160) is kept.
    const auto trimmed
        = [](QChar c) { return c.unicode() <= 32 || c.category() == QChar::Other_Control; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trimmed(text[begin]))
        ++begin;
    while (end > begin && trimmed(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QPixmap blankPixmap(QSize size)
{
    // Sharp on high-density screens as well.
    const qreal ratio = qMax<qreal>(1, qApp->devicePixelRatio());
    // At a ratio of 2, a 48 by 48 picture gets 96 by 96 device pixels, while the painting code
    // goes on using coordinates from 0 to 48.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void paintDisc(QPainter &painter, const QColor &color)
{
    painter.setPen(QPen(color.darker(140), 2));
    painter.setBrush(color);
    // The circle runs from 3 to 45 and the 2 pixel pen adds 1 on each side, so the outline ends at
    // 2 and 46, inside the 48 pixel picture.
    painter.drawEllipse(QRectF(3, 3, 42, 42));
}

// The four message pictures, drawn rather than loaded so that they scale and need no files.
QPixmap messagePicture(int kind)
{
    QPixmap pixmap = blankPixmap(pictureSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case DialogForm::AlertKind: {
        QPainterPath triangle;
        triangle.moveTo(24, 4);
        triangle.lineTo(45, 42);
        triangle.lineTo(3, 42);
        triangle.closeSubpath();
        painter.setPen(QPen(QColor(150, 105, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(QColor(255, 200, 40));
        painter.drawPath(triangle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 40, 40));
        painter.drawRoundedRect(QRectF(21.5, 16, 5, 15), 2.5, 2.5);
        painter.drawEllipse(QPointF(24, 36), 3, 3);
        break;
    }
    case DialogForm::ErrorKind:
        paintDisc(painter, QColor(205, 45, 40));
        painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(16.5, 16.5), QPointF(31.5, 31.5));
        painter.drawLine(QPointF(31.5, 16.5), QPointF(16.5, 31.5));
        break;
    case DialogForm::InformationKind:
        paintDisc(painter, QColor(40, 105, 200));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(24, 14.5), 3.2, 3.2);
        painter.drawRoundedRect(QRectF(21.5, 20, 5, 17), 2, 2);
        break;
    case DialogForm::QuestionKind: {
        paintDisc(painter, QColor(40, 140, 90));
        // A question mark: a hook, a short stem and a dot.
        QPainterPath hook;
        hook.moveTo(17.5, 19);
        // Angle 180 is the left end of the circle, (17.5, 17.5); the negative sweep goes clockwise
        // over the top and the right to its lowest point, (24, 24), where the stem begins.
        hook.arcTo(QRectF(17.5, 11, 13, 13), 180, -270);
        hook.quadTo(QPointF(24, 24), QPointF(24, 29));
        painter.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(hook);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(24, 35.5), 2.8, 2.8);
        break;
    }
    default:
        break;
    }
    return pixmap;
}

// The picture of B_Ok: a check mark.
QIcon okIcon()
{
    QPixmap pixmap = blankPixmap(QSize(24, 24));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 130, 50), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(4, 13);
    tick.lineTo(10, 19);
    tick.lineTo(20, 5);
    painter.drawPath(tick);
    return QIcon(pixmap);
}

} // namespace

DialogForm::DialogForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("DialogForm"));
    QFont windowFont = font();
    windowFont.setStyleHint(QFont::SansSerif);
    windowFont.setPixelSize(11);
    setFont(windowFont);

    P_Rename = new QFrame(this);
    P_Rename->setObjectName(QStringLiteral("P_Rename"));
    P_Rename->setFrameStyle(QFrame::Panel | QFrame::Raised);
    P_Rename->setGeometry(QRect(QPoint(0, 0), panelSize));
    QPalette panelPalette = P_Rename->palette();
    panelPalette.setColor(QPalette::Window, panelColor);
    P_Rename->setPalette(panelPalette);
    P_Rename->setAutoFillBackground(true);

    HTMLabel1 = new HtmlLabel(P_Rename);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setGeometry(labelPlace);
    QFont labelFont = windowFont;
    labelFont.setPixelSize(13);
    HTMLabel1->setFont(labelFont);
    HTMLabel1->setVerticallyCentered(true);
    HTMLabel1->setOpenLinks(true);
    QPalette labelPalette = HTMLabel1->palette();
    labelPalette.setColor(QPalette::Link, Qt::blue);
    HTMLabel1->setPalette(labelPalette);

    I_Quest = makePicture("I_Quest", QuestionKind);
    I_Info = makePicture("I_Info", InformationKind);
    I_Error = makePicture("I_Error", ErrorKind);
    I_Alert = makePicture("I_Alert", AlertKind);

    B_Ok = new QToolButton(P_Rename);
    B_Ok->setObjectName(QStringLiteral("B_Ok"));
    B_Ok->setAutoRaise(true);
    B_Ok->setToolButtonStyle(Qt::ToolButtonIconOnly);
    B_Ok->setIcon(okIcon());
    B_Ok->setIconSize(QSize(24, 24));
    B_Ok->setGeometry(8, 126, 353, 38);
    connect(B_Ok, &QToolButton::clicked, this, &DialogForm::B_OkClick);

    // The borderless window is exactly the panel.
    resize(panelSize);
}

QLabel *DialogForm::makePicture(const char *name, int kind)
{
    auto *picture = new QLabel(P_Rename);
    picture->setObjectName(QLatin1String(name));
    picture->setGeometry(QRect(picturePlace, pictureSize));
    picture->setPixmap(messagePicture(kind));
    picture->hide();
    return picture;
}

void DialogForm::ShowDialogMessage(const QString &text, int kind)
{
    // The HTML is set before fitToText(), which measures what the label returns from
    // renderedHtml().
    HTMLabel1->setHtml(QStringLiteral("<P align=\"center\">") + trimSpacesAndControls(text)
        + QStringLiteral("</P>"));
    I_Alert->setVisible(kind == AlertKind);
    I_Quest->setVisible(kind == QuestionKind);
    I_Info->setVisible(kind == InformationKind);
    I_Error->setVisible(kind == ErrorKind);
    fitToText();
}

void DialogForm::fitToText()
{
    // The label's face is wider than the one the layout was drawn for, so a long report can
    // need more lines than the label holds. Rather than cut them off, the label and the window
    // grow downwards (B_Ok keeps to the bottom edge); a text that fits gets the drawn size.
    QTextDocument measure;
    // The default document margin would add to the measured height.
    measure.setDocumentMargin(0);
    measure.setDefaultFont(HTMLabel1->font());
    measure.setHtml(HTMLabel1->renderedHtml());
    // 297 less 2 on either side gives 293 pixels, so that lines wrap in the measurement as they do
    // between the label's paddings.
    measure.setTextWidth(labelPlace.width() - 2 * labelPaddingPx);
    // Text 150 pixels high gives 150 - 109 = 41 extra, so the label becomes 150 and the window 218
    // high; text of up to 109 gives 0, which also brings a dialog grown by an earlier message back
    // to 177.
    const int extraHeightPx = qMax(0, qCeil(measure.size().height()) - labelPlace.height());
    HTMLabel1->resize(labelPlace.width(), labelPlace.height() + extraHeightPx);
    resize(panelSize.width(), panelSize.height() + extraHeightPx);
}

void DialogForm::showMessageModal(const QString &text, int kind)
{
    ShowDialogMessage(text, kind);
    // exec() blocks until the dialog closes. If it is already open, only its contents and height
    // change and the call returns at once, rather than starting a second nested loop.
    if (!isVisible())
        exec();
}

void DialogForm::B_OkClick()
{
    accept();
}

void DialogForm::showEvent(QShowEvent *event)
{
    // Centred over the main window each time, kept on its screen.
    if (QWidget *owner = parentWidget()) {
        QRect target(QPoint(0, 0), size());
        target.moveCenter(owner->window()->frameGeometry().center());
        if (const QScreen *screen = owner->screen()) {
            const QRect available = screen->availableGeometry();
            // right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919 the left
            // edge goes no further than 1920 - 369 = 1551. The outer qMax wins when the dialog is
            // larger than the screen, keeping its top left corner in view.
            target.moveLeft(qMax(
                available.left(), qMin(target.left(), available.right() + 1 - target.width())));
            target.moveTop(qMax(
                available.top(), qMin(target.top(), available.bottom() + 1 - target.height())));
        }
        move(target.topLeft());
    }
    // The move comes before QDialog's handler, which positions only a dialog that has not been
    // moved yet.
    QDialog::showEvent(event);
}

void DialogForm::resizeEvent(QResizeEvent *event)
{
    P_Rename->resize(size());
    // At the drawn height this gives 177 - 13 - 38 = 126, the place set in the constructor; at 218
    // it gives 167.
    B_Ok->move(B_Ok->x(), height() - okBottomMarginPx - B_Ok->height());
    QDialog::resizeEvent(event);
}
