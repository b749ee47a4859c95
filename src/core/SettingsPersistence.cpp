#include "core/SettingsPersistence.h"

#include "core/MainWindowPlacement.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"

#include <QLatin1String>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

namespace {

constexpr int defaultHeight = 600;
constexpr int defaultWidth = 650;
// A window whose top edge comes this close to the bottom of the screen, or whose left edge
// comes this close to its right side, can hardly be grabbed any more.
constexpr int offScreenMarginPixels = 32;

// Stored numbers are put within these bounds as they are read: a file edited by hand or
// damaged must not give a window or a pane that no screen shows, nor one that the layout
// takes ages to reach. X11 coordinates are 16-bit; no screen is larger than this.
constexpr qint32 maxCoordinatePixels = 16384;
// The command row, the splitter and the least height kept for the picture take this much
// of the window's height; the subtitle pane gets at most the rest.
constexpr int paneReservePixels = 110;
constexpr qint32 maxVolume = 100;
constexpr quint32 allBits = 0xFFFFFFFF;
// Windows colour values 0x00BBGGRR: the top byte is not part of a colour.
constexpr quint32 colourBits = 0x00FFFFFF;
// A font character set number is one byte.
constexpr quint32 charPageBits = 0xFF;
constexpr qint32 lowestNumber = std::numeric_limits<qint32>::min();
constexpr qint32 highestNumber = std::numeric_limits<qint32>::max();

// The bounds that the main window keeps itself; they are stored as numbers.
enum class WindowBound { Height, Width, Top, Left };
// The main window's full-screen state, stored as yes/no.
struct FullScreenState
{
};

// Where a stored value lives while the player runs. The type of the place is the type in the
// store: a QString field is text, a bool field and the full-screen state are yes/no (0 or 1
// written, any number but 0 read as yes), the other fields and the bounds are numbers.
using Place = std::variant<QString Settings::*, bool Settings::*, int Settings::*,
    std::uint32_t Settings::*, std::uint8_t Settings::*, WindowBound, FullScreenState>;

// One stored value. A stored number keeps only keptBits and is then taken as the signed
// 32-bit value it was written as, put within [lowest, highest].
struct Option
{
    QLatin1String name;
    Place place;
    quint32 keptBits = allBits;
    qint32 lowest = lowestNumber;
    qint32 highest = highestNumber;
};

// Every stored value, once, in the order of writing and reading; the names and types are the
// file format. The defaults of the record's fields are the member initialisers of Settings.
constexpr std::array options {
    Option { QLatin1String("Language"), &Settings::Language },
    Option { QLatin1String("CharPage"), &Settings::CharPage, charPageBits },
    // Applied one by one, so the window's minimum size acts on each of them.
    Option { QLatin1String("Height"), WindowBound::Height, allBits, 0, maxCoordinatePixels },
    Option { QLatin1String("Width"), WindowBound::Width, allBits, 0, maxCoordinatePixels },
    Option { QLatin1String("Top"), WindowBound::Top, allBits, -maxCoordinatePixels,
        maxCoordinatePixels },
    Option { QLatin1String("Left"), WindowBound::Left, allBits, -maxCoordinatePixels,
        maxCoordinatePixels },
    // Its top bound depends on the window's height: see LoadSettings().
    Option { QLatin1String("SubsWindowHeight"), &Settings::SubsWindowHeight, allBits, 0 },
    Option { QLatin1String("Maximized"), FullScreenState() },
    Option { QLatin1String("Loop Mode"), &Settings::LoopMode },
    Option { QLatin1String("Show Hints"), &Settings::ShowHints },
    Option { QLatin1String("cbCheckUpd"), &Settings::CheckAtStartup },
    Option { QLatin1String("SubsFont"), &Settings::SubsFont },
    Option { QLatin1String("FontColor"), &Settings::FontColor, colourBits },
    Option { QLatin1String("BackColor"), &Settings::BackColor, colourBits },
    Option { QLatin1String("Volume"), &Settings::Volume, allBits, 0, maxVolume },
    Option { QLatin1String("LastDir"), &Settings::LastDir },
    Option { QLatin1String("PauseAtSubtitleEnd"), &Settings::PauseAtSubtitleEnd },
    Option { QLatin1String("Second Language"), &Settings::SecondLanguageShown },
    Option { QLatin1String("SecondLanguageColor"), &Settings::SecondLanguageColor, colourBits },
};

// LoadSettings() reads the language alone first: without one, nothing else is read.
static_assert(std::get<QString Settings::*>(options.front().place) == &Settings::Language);

template<typename... Visitors> struct Overloaded : Visitors...
{
    using Visitors::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang 14 builds the fuzz targets).
template<typename... Visitors> Overloaded(Visitors...) -> Overloaded<Visitors...>;

template<typename Field>
constexpr bool isNumberField = std::is_integral_v<Field> && !std::is_same_v<Field, bool>;

quint32 yesNo(bool value)
{
    return value ? 1 : 0;
}

// A stored number as the signed value it was written as, within the option's bounds.
qint32 bounded(const Option &option, quint32 value)
{
    return std::clamp(qint32(value & option.keptBits), option.lowest, option.highest);
}

void centreTop(MainWindowPlacement &window)
{
    // Integer division drops the fraction towards zero, also for a screen smaller than the
    // window, whose negative position is used as it is.
    window.setTop((window.screenHeight() - window.height()) / 2);
}

void centreLeft(MainWindowPlacement &window)
{
    window.setLeft((window.screenWidth() - window.width()) / 2);
}

void setBound(MainWindowPlacement &window, WindowBound edge, int value)
{
    switch (edge) {
    case WindowBound::Height:
        window.setHeight(value);
        break;
    case WindowBound::Width:
        window.setWidth(value);
        break;
    case WindowBound::Top:
        window.setTop(value);
        break;
    case WindowBound::Left:
        window.setLeft(value);
        break;
    }
}

int bound(const MainWindowPlacement &window, WindowBound edge)
{
    switch (edge) {
    case WindowBound::Height:
        return window.height();
    case WindowBound::Width:
        return window.width();
    case WindowBound::Top:
        return window.top();
    case WindowBound::Left:
        return window.left();
    }
    return 0;
}

void setDefault(
    const Option &option, Settings &settings, const Settings &defaults, MainWindowPlacement &window)
{
    std::visit(
        Overloaded {
            [&]<typename Field>(Field Settings::*field) { settings.*field = defaults.*field; },
            [&](WindowBound edge) {
                // Top and left come after the size in the table, so they centre the
                // window of the default size.
                switch (edge) {
                case WindowBound::Height:
                    window.setHeight(defaultHeight);
                    break;
                case WindowBound::Width:
                    window.setWidth(defaultWidth);
                    break;
                case WindowBound::Top:
                    centreTop(window);
                    break;
                case WindowBound::Left:
                    centreLeft(window);
                    break;
                }
            },
            // The full-screen state is the window's own; the defaults leave it as it is.
            [](FullScreenState) {},
        },
        option.place);
}

void load(const Option &option, Settings &settings, const SettingsStore &store,
    MainWindowPlacement &window)
{
    const QString name(option.name);
    // A number or yes/no value that is missing or of another type leaves its place as it is.
    const auto withNumber = [&](auto apply) {
        if (const std::optional<quint32> value = store.readNumber(name))
            apply(*value);
    };
    std::visit(
        Overloaded {
            [&](QString Settings::*field) {
                // A text of another type keeps the field; a missing one empties it.
                if (const std::optional<QString> value = store.readText(name))
                    settings.*field = *value;
                else if (!store.contains(name))
                    (settings.*field).clear();
            },
            [&](bool Settings::*field) {
                withNumber([&](quint32 value) { settings.*field = value != 0; });
            },
            [&]<typename Field>(Field Settings::*field) {
                static_assert(isNumberField<Field>);
                withNumber([&](quint32 value) { settings.*field = Field(bounded(option, value)); });
            },
            [&](WindowBound edge) {
                withNumber([&](quint32 value) { setBound(window, edge, bounded(option, value)); });
            },
            [&](FullScreenState) {
                // The toggle would take a window that is already full screen out of it.
                withNumber([&](quint32 value) {
                    if (value != 0 && !window.isFullScreen())
                        window.toggleFullScreen();
                });
            },
        },
        option.place);
}

// Each write stands on its own: a failed one does not keep the others from being tried.
void save(const Option &option, const Settings &settings, SettingsStore &store,
    const MainWindowPlacement &window)
{
    const QString name(option.name);
    std::visit(Overloaded {
                   [&](QString Settings::*field) { store.writeText(name, settings.*field); },
                   [&](bool Settings::*field) { store.writeNumber(name, yesNo(settings.*field)); },
                   [&]<typename Field>(Field Settings::*field) {
                       static_assert(isNumberField<Field>);
                       store.writeNumber(name, quint32(settings.*field));
                   },
                   [&](WindowBound edge) {
                       // A full-screen or minimised end keeps the last normal placement.
                       if (!window.isFullScreen() && !window.isMinimised())
                           store.writeNumber(name, quint32(bound(window, edge)));
                   },
                   [&](FullScreenState) { store.writeNumber(name, yesNo(window.isFullScreen())); },
               },
        option.place);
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
    Settings defaults;
    // The one default known only at run time.
    defaults.LastDir = m_programFolder;
    for (const Option &option : options)
        setDefault(option, m_settings, defaults, m_window);
}

void SettingsPersistence::LoadSettings()
{
    if (!m_store.open(false))
        return;

    load(options.front(), m_settings, m_store, m_window);
    if (m_settings.Language.isEmpty()) {
        m_store.close();
        return;
    }
    for (auto option = std::next(options.begin()); option != options.end(); ++option)
        load(*option, m_settings, m_store, m_window);

    // The pane's top bound is the height of the window just read (its full-screen height when
    // "Maximized" took it there), so it is applied once the table has been read.
    m_settings.SubsWindowHeight
        = std::min(m_settings.SubsWindowHeight, std::max(0, m_window.height() - paneReservePixels));

    applyOffScreenGuard();
    m_window.setVolumeBarPosition(m_settings.Volume);
    m_store.close();
}

void SettingsPersistence::SaveSettings()
{
    if (!m_store.open(true))
        return;

    // The pane's own height is stored, not the field: the field follows the pane only while
    // the start-up logo is not running.
    Settings saved = m_settings;
    saved.SubsWindowHeight = m_window.subtitlePaneHeight();
    for (const Option &option : options)
        save(option, saved, m_store, m_window);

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
    centreTop(m_window);
    centreLeft(m_window);
}
