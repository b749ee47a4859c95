#include "app/SettingsPersistence.h"

#include "app/MainWindowPlacement.h"
#include "app/Settings.h"
#include "app/SettingsStore.h"

#include <algorithm>
#include <utility>

namespace {

// The names of the stored values; they are the file format.
const QString languageName = QStringLiteral("Language");
const QString charPageName = QStringLiteral("CharPage");
const QString heightName = QStringLiteral("Height");
const QString widthName = QStringLiteral("Width");
const QString topName = QStringLiteral("Top");
const QString leftName = QStringLiteral("Left");
const QString maximizedName = QStringLiteral("Maximized");
const QString loopModeName = QStringLiteral("Loop Mode");
const QString showHintsName = QStringLiteral("Show Hints");
const QString checkAtStartupName = QStringLiteral("cbCheckUpd");
const QString subsWindowHeightName = QStringLiteral("SubsWindowHeight");
const QString subsFontName = QStringLiteral("SubsFont");
const QString fontColorName = QStringLiteral("FontColor");
const QString backColorName = QStringLiteral("BackColor");
const QString volumeName = QStringLiteral("Volume");
const QString lastDirName = QStringLiteral("LastDir");

constexpr int defaultHeight = 600;
constexpr int defaultWidth = 650;
// A window whose top edge comes this close to the bottom of the screen, or whose left edge
// comes this close to its right side, can hardly be grabbed any more.
constexpr int offScreenMarginPixels = 32;

// Stored numbers are put within these bounds as they are read: a file edited by hand or
// damaged must not give a window or a pane that no screen shows, nor one that the layout
// takes ages to reach. X11 coordinates are 16-bit; no screen is larger than this.
constexpr int maxCoordinatePixels = 16384;
// The command row, the splitter and the least height kept for the picture take this much
// of the window's height; the subtitle pane gets at most the rest.
constexpr int paneReservePixels = 110;
constexpr int maxVolume = 100;
// Windows colour values 0x00BBGGRR: the top byte is not part of a colour.
constexpr quint32 colourMask = 0x00FFFFFF;

// A number or yes/no value that is missing or of another type leaves the field as it is.
template<typename Apply>
void readNumber(const SettingsStore &store, const QString &name, Apply apply)
{
    if (const std::optional<quint32> value = store.readNumber(name))
        apply(*value);
}

// A stored number as the signed value it was written as, within [lowest, highest].
int bounded(quint32 value, int lowest, int highest)
{
    return std::clamp(qint32(value), lowest, std::max(lowest, highest));
}

// A text value of another type leaves the field as it is; a missing one empties it.
void readText(const SettingsStore &store, const QString &name, QString &field)
{
    if (const std::optional<QString> value = store.readText(name))
        field = *value;
    else if (!store.contains(name))
        field.clear();
}

quint32 yesNo(bool value)
{
    return value ? 1 : 0;
}

} // namespace

SettingsPersistence::SettingsPersistence(
    Settings &settings, SettingsStore &store, MainWindowPlacement &window, QString programFolder)
    : m_settings(settings)
    , m_store(store)
    , m_window(window)
    , m_programFolder(std::move(programFolder))
{
    if (!m_programFolder.endsWith(QLatin1Char('/')))
        m_programFolder += QLatin1Char('/');
}

void SettingsPersistence::SetDefaultSettings()
{
    m_settings.Language.clear();
    m_settings.CharPage = 1;

    m_window.setHeight(defaultHeight);
    m_window.setWidth(defaultWidth);
    centreWindow();

    m_settings.LoopMode = false;
    m_settings.ShowHints = true;
    m_settings.CheckAtStartup = true;
    m_settings.SubsWindowHeight = 50;
    m_settings.SubsFont = QStringLiteral("Comic Sans MS");
    m_settings.FontColor = 16777215;
    m_settings.BackColor = 0;
    m_settings.Volume = 33;
    m_settings.LastDir = m_programFolder;
}

void SettingsPersistence::LoadSettings()
{
    if (!m_store.open(false))
        return;

    readText(m_store, languageName, m_settings.Language);
    if (m_settings.Language.isEmpty()) {
        m_store.close();
        return;
    }

    readNumber(
        m_store, charPageName, [&](quint32 v) { m_settings.CharPage = std::uint8_t(v & 0xFF); });
    // Applied one by one, so the window's minimum size acts on each of them.
    readNumber(m_store, heightName,
        [&](quint32 v) { m_window.setHeight(bounded(v, 0, maxCoordinatePixels)); });
    readNumber(m_store, widthName,
        [&](quint32 v) { m_window.setWidth(bounded(v, 0, maxCoordinatePixels)); });
    readNumber(m_store, topName,
        [&](quint32 v) { m_window.setTop(bounded(v, -maxCoordinatePixels, maxCoordinatePixels)); });
    readNumber(m_store, leftName, [&](quint32 v) {
        m_window.setLeft(bounded(v, -maxCoordinatePixels, maxCoordinatePixels));
    });
    readNumber(m_store, maximizedName, [&](quint32 v) {
        // The toggle would take a window that is already full screen out of it.
        if (v != 0 && !m_window.isFullScreen())
            m_window.toggleFullScreen();
    });
    readNumber(m_store, loopModeName, [&](quint32 v) { m_settings.LoopMode = v != 0; });
    readNumber(m_store, showHintsName, [&](quint32 v) { m_settings.ShowHints = v != 0; });
    readNumber(m_store, checkAtStartupName, [&](quint32 v) { m_settings.CheckAtStartup = v != 0; });
    readNumber(m_store, subsWindowHeightName, [&](quint32 v) {
        m_settings.SubsWindowHeight = bounded(v, 0, m_window.height() - paneReservePixels);
    });
    readText(m_store, subsFontName, m_settings.SubsFont);
    readNumber(m_store, fontColorName, [&](quint32 v) { m_settings.FontColor = v & colourMask; });
    readNumber(m_store, backColorName, [&](quint32 v) { m_settings.BackColor = v & colourMask; });
    readNumber(
        m_store, volumeName, [&](quint32 v) { m_settings.Volume = bounded(v, 0, maxVolume); });
    readText(m_store, lastDirName, m_settings.LastDir);

    applyOffScreenGuard();
    m_window.setVolumeBarPosition(m_settings.Volume);
    m_store.close();
}

void SettingsPersistence::SaveSettings()
{
    if (!m_store.open(true))
        return;

    // Every write stands on its own: a failed one does not keep the others from being tried.
    m_store.writeText(languageName, m_settings.Language);
    m_store.writeNumber(charPageName, m_settings.CharPage);

    if (!m_window.isFullScreen() && !m_window.isMinimised()) {
        m_store.writeNumber(heightName, quint32(m_window.height()));
        m_store.writeNumber(widthName, quint32(m_window.width()));
        m_store.writeNumber(topName, quint32(m_window.top()));
        m_store.writeNumber(leftName, quint32(m_window.left()));
    }

    m_store.writeNumber(subsWindowHeightName, quint32(m_window.subtitlePaneHeight()));

    m_store.writeNumber(maximizedName, yesNo(m_window.isFullScreen()));
    m_store.writeNumber(loopModeName, yesNo(m_settings.LoopMode));
    m_store.writeNumber(showHintsName, yesNo(m_settings.ShowHints));
    m_store.writeNumber(checkAtStartupName, yesNo(m_settings.CheckAtStartup));
    m_store.writeText(subsFontName, m_settings.SubsFont);
    m_store.writeNumber(fontColorName, m_settings.FontColor);
    m_store.writeNumber(backColorName, m_settings.BackColor);
    m_store.writeNumber(volumeName, quint32(m_settings.Volume));
    m_store.writeText(lastDirName, m_settings.LastDir);

    m_store.close();
}

bool SettingsPersistence::firstRunStep()
{
    if (!m_settings.Language.isEmpty())
        return false;
    m_settings.Language = QStringLiteral("English");
    SaveSettings();
    LoadSettings();
    // When the defaults could not be stored, LoadSettings() found nothing to read and left the
    // volume bar where the window put it; it must still show the volume in use.
    m_window.setVolumeBarPosition(m_settings.Volume);
    return true;
}

bool SettingsPersistence::startUp()
{
    SetDefaultSettings();
    LoadSettings();
    return firstRunStep();
}

void SettingsPersistence::applyOffScreenGuard()
{
    // A window beyond the left or top edge stays: its other side is still on the screen.
    if (m_window.top() > m_window.screenHeight() - offScreenMarginPixels
        || m_window.left() > m_window.screenWidth() - offScreenMarginPixels)
        centreWindow();
}

void SettingsPersistence::centreWindow()
{
    // Integer division drops the fraction towards zero, also for a screen smaller than the
    // window, whose negative position is used as it is.
    m_window.setTop((m_window.screenHeight() - m_window.height()) / 2);
    m_window.setLeft((m_window.screenWidth() - m_window.width()) / 2);
}
