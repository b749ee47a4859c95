#include "playback/ui/TransportStrip.h"

#include "core/ui/Pictures.h"
#include "playback/TransportTexts.h"
#include "playback/ui/SliderClickJump.h"

#include <QEvent>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

namespace {

const QColor DarkBlue(0x18, 0x49, 0x92);
// Windows colours 255 and 128 while paused (red, dark red); 12942928 otherwise (#507EC5).
const QColor NormalKeys(0x50, 0x7E, 0xC5);
const QColor PausedKeys(255, 0, 0);
const QColor PausedKeysTo(128, 0, 0);

// The window's small texts are Tahoma; where it is missing a narrow sans face of similar
// width stands in, so that "00:00:00" still fits its designed box.
QFont tahoma(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({ QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
        QStringLiteral("DejaVu Sans") });
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QFont &font,
    const QColor &color, Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAlignment(alignment);
    return label;
}

QSlider *makeBar(QWidget *parent, const char *name, int maximum, const QString &hint)
{
    auto *bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, maximum);
    bar->setToolTip(hint);
    // The window's key map drives the bars (Up and Down the volume); a focused bar would also
    // take the arrows for itself and move twice.
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

} // namespace

TransportStrip::TransportStrip(QWidget *commandPanel)
    : GradientPanel(commandPanel)
{
    setObjectName(QStringLiteral("P_Keys"));
    setPaused(false);
    Components &c = m_components;

    // The outer controls, in the command panel's order: the bar and the duration above the
    // strip, the volume to its right.
    c.VR_ProgressBar = makeBar(commandPanel, "VR_ProgressBar", 1000, QStringLiteral("Position"));
    c.VR_ProgressBar->setEnabled(false);
    c.L_Duration = makeLabel(commandPanel, "L_Duration", QStringLiteral("00.00.00"),
        tahoma(11, true), DarkBlue, Qt::AlignRight | Qt::AlignVCenter);
    c.L_Duration->setToolTip(QStringLiteral("Play Time"));
    c.VR_Volume
        = makeBar(commandPanel, "VR_Volume", 100, QStringLiteral("Volume (up & down arrows)"));
    c.I_Volume = new QLabel(commandPanel);
    c.I_Volume->setObjectName(QStringLiteral("I_Volume"));
    c.I_Volume->setPixmap(Pictures::volume());

    using G = Pictures::Glyph;
    const struct
    {
        QToolButton **button;
        const char *name;
        G glyph;
        const char *hint;
        int left;
    } buttons[] = {
        { &c.B_Play, "B_Play", G::Play, "Play (Enter)", 5 },
        { &c.B_Pause, "B_Pause", G::Pause, "Pause (Space)", 41 },
        { &c.B_Stop, "B_Stop", G::Stop, "Stop", 77 },
        { &c.B_PreviousF, "B_PreviousF", G::Rewind, "REW", 116 },
        { &c.B_NextF, "B_NextF", G::FastForward, "FF", 152 },
        { &c.B_Previous, "B_Previous", G::PreviousSubtitle, "Previous Subtitle (left arrow)", 191 },
        { &c.B_Next, "B_Next", G::NextSubtitle, "Next Subtitle (right arrow)", 227 },
    };
    for (const auto &b : buttons)
        *b.button = Pictures::pictureButton(
            this, b.name, b.glyph, QString::fromLatin1(b.hint), QRect(b.left, 1, 35, 16), 14);

    c.L_Time = makeLabel(this, "L_Time", QStringLiteral("00:00:00"), tahoma(13, true), Qt::white,
        Qt::AlignRight | Qt::AlignVCenter);
    c.L_Time->setGeometry(269, 1, 58, 16);
    c.L_TimeDec = makeLabel(this, "L_TimeDec", QStringLiteral(".0"), tahoma(11, false), Qt::white,
        Qt::AlignLeft | Qt::AlignVCenter);
    c.L_TimeDec->setGeometry(327, 1, 14, 16);

    connect(c.B_Play, &QToolButton::clicked, this, &TransportStrip::playRequested);
    connect(c.B_Pause, &QToolButton::clicked, this, &TransportStrip::pauseRequested);
    connect(c.B_Stop, &QToolButton::clicked, this, &TransportStrip::stopRequested);
    connect(c.B_Previous, &QToolButton::clicked, this, &TransportStrip::previousSubtitleRequested);
    connect(c.B_Next, &QToolButton::clicked, this, &TransportStrip::nextSubtitleRequested);
    // A button's pressed() and released() follow the left button only; REW and FF answer to
    // any button.
    c.B_PreviousF->installEventFilter(this);
    c.B_NextF->installEventFilter(this);

    connect(c.VR_ProgressBar, &QSlider::sliderPressed, this, &TransportStrip::seekStarted);
    connect(c.VR_ProgressBar, &QSlider::valueChanged, this, [this](int tenths) {
        if (!m_movingBar)
            emit seekRequested(tenths / 10.0);
    });
    connect(c.VR_ProgressBar, &QSlider::sliderReleased, this, &TransportStrip::seekFinished);
    new SliderClickJump(*c.VR_ProgressBar);
    connect(c.VR_Volume, &QSlider::valueChanged, this, &TransportStrip::volumeChanged);
}

void TransportStrip::setPaused(bool paused)
{
    m_paused = paused;
    if (paused)
        setColors(PausedKeys, PausedKeysTo);
    else
        setColors(NormalKeys, NormalKeys);
}

void TransportStrip::setDuration(double seconds)
{
    // The bar counts from 0; setting the range keeps it so even for a nonsense negative
    // duration, which leaves it empty.
    m_movingBar = true;
    m_components.VR_ProgressBar->setRange(0, TransportTexts::tenthsOfSecond(seconds));
    m_movingBar = false;
}

void TransportStrip::setPosition(double seconds)
{
    m_movingBar = true;
    m_components.VR_ProgressBar->setValue(TransportTexts::tenthsOfSecond(seconds));
    m_movingBar = false;
}

void TransportStrip::setPositionEnabled(bool enabled)
{
    m_components.VR_ProgressBar->setEnabled(enabled);
}

bool TransportStrip::positionFollowsFilm() const
{
    const QSlider *bar = m_components.VR_ProgressBar;
    return bar->isEnabledTo(bar->parentWidget());
}

int TransportStrip::positionTenths() const
{
    return m_components.VR_ProgressBar->value();
}

int TransportStrip::durationTenths() const
{
    return m_components.VR_ProgressBar->maximum();
}

void TransportStrip::setTimeText(const QString &text)
{
    if (m_components.L_Time->text() != text)
        m_components.L_Time->setText(text);
}

void TransportStrip::setTenthsText(const QString &text)
{
    m_components.L_TimeDec->setText(text);
}

void TransportStrip::setDurationText(const QString &text)
{
    m_components.L_Duration->setText(text);
}

void TransportStrip::setVolume(int volume)
{
    m_components.VR_Volume->setValue(volume);
}

int TransportStrip::volume() const
{
    return m_components.VR_Volume->value();
}

void TransportStrip::setSubtitleStepsEnabled(bool enabled)
{
    m_components.B_Previous->setEnabled(enabled);
    m_components.B_Next->setEnabled(enabled);
}

bool TransportStrip::eventFilter(QObject *watched, QEvent *event)
{
    const bool isRewind = watched == m_components.B_PreviousF;
    if (!isRewind && watched != m_components.B_NextF)
        return GradientPanel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a double click
        isRewind ? emit rewindPressed() : emit fastForwardPressed();
        break;
    case QEvent::MouseButtonRelease:
        isRewind ? emit rewindReleased() : emit fastForwardReleased();
        break;
    default:
        break;
    }
    // The button still takes the press, to show itself held down.
    return false;
}
