/*
 * Checks how SettingsPersistence moves values between three parties: the Settings fields, a
 * settings store and the main window's placement. Most tests use a store in memory, which can hold
 * wrong types or refuse writes, and a fake window that logs the calls made on it; fileRoundTrip
 * uses the JSON store on a real file. Results are turned into maps of text and compared by name.
 * The order matters throughout: SetDefaultSettings comes before LoadSettings, because a value that
 * cannot be read keeps what the field already holds, and startUp does the whole sequence of a
 * program start.
 */
#include "FakeMainWindowPlacement.h"

#include "core/JsonSettingsStore.h"
#include "core/MemorySettingsStore.h"
#include "core/Settings.h"
#include "core/SettingsPersistence.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Value = MemorySettingsStore::Value;
using Other = MemorySettingsStore::OtherValue;
using ValueMap = QMap<QString, Value>;
using TextMap = QMap<QString, QString>;

// Serves as the default of LastDir, which is expected to end with a separator.
const QString programFolder = QStringLiteral("/opt/tevoro/");

// Entries of over replace those of base with the same name: { Volume 33 } merged with { Volume 70
// } gives 70. base is a copy, so the caller's map stays as it was. Map is deduced from the first
// argument alone when the second is a braced list, which is why the calls below can write their
// changes in place.
template<typename Map> Map merged(Map base, const Map &over)
{
    base.insert(over);
    return base;
}

// Works on a copy too. Removing a name that is absent changes nothing.
ValueMap without(ValueMap map, const QString &name)
{
    map.remove(name);
    return map;
}

// A stored value as "t:text", "n:number" or "other", so that a table states its type too.
QString describe(const Value &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return QStringLiteral("t:") + *text;
    // get_if gives null when the value holds another type, so each type is tried in turn and what
    // remains is "other".
    if (const auto *number = std::get_if<quint32>(&value))
        return QStringLiteral("n:") + QString::number(*number);
    return QStringLiteral("other");
}

// The map form of the same description, used to compare a whole store at once.
TextMap describe(const ValueMap &values)
{
    TextMap result;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        result.insert(it.key(), describe(it.value()));
    return result;
}

// A settings file's values described as above, numbers in the signed form the file holds.
TextMap describeFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an entry that no expected map has, so the comparison fails instead
    // of passing on an empty map.
    if (!file.open(QIODevice::ReadOnly))
        return { { QStringLiteral("file"), QStringLiteral("unreadable") } };
    // Content that does not parse gives an empty object, and the comparison then reports the first
    // expected name as absent.
    const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object();
    TextMap result;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QJsonValue value = it.value();
        // The type is kept in the prefix, so the text "7" and the number 7 differ. A top of -20
        // reads "n:-20" here, while describe() on the memory store shows the same value as the
        // unsigned 4294967276.
        result.insert(it.key(),
            value.isString()       ? QStringLiteral("t:") + value.toString()
                : value.isDouble() ? QStringLiteral("n:") + QString::number(value.toInteger())
                                   : QStringLiteral("other"));
    }
    return result;
}

// What loading produced, field by field; the placement is the normal (not full-screen) one.
TextMap outcome(const Settings &s, const FakeMainWindowPlacement &w)
{
    const auto yes = [](bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); };
    // The names are those of the fields and not those in the store: "LoopMode" here is "Loop Mode"
    // there, "CheckAtStartup" is "cbCheckUpd", "SecondLanguageShown" is "Second Language" and
    // "FullScreen" comes from "Maximized". Tables of changes to an outcome must use these names,
    // tables of stored values the others.
    return {
        { QStringLiteral("Language"), s.Language },
        { QStringLiteral("CharPage"), QString::number(s.CharPage) },
        { QStringLiteral("Height"), QString::number(w.normalHeight) },
        { QStringLiteral("Width"), QString::number(w.normalWidth) },
        { QStringLiteral("Top"), QString::number(w.normalTop) },
        { QStringLiteral("Left"), QString::number(w.normalLeft) },
        { QStringLiteral("FullScreen"), yes(w.fullScreen) },
        { QStringLiteral("LoopMode"), yes(s.LoopMode) },
        { QStringLiteral("ShowHints"), yes(s.ShowHints) },
        { QStringLiteral("CheckAtStartup"), yes(s.CheckAtStartup) },
        { QStringLiteral("SubsWindowHeight"), QString::number(s.SubsWindowHeight) },
        { QStringLiteral("SubsFont"), s.SubsFont },
        { QStringLiteral("FontColor"), QString::number(s.FontColor) },
        { QStringLiteral("BackColor"), QString::number(s.BackColor) },
        { QStringLiteral("Volume"), QString::number(s.Volume) },
        { QStringLiteral("LastDir"), s.LastDir },
        { QStringLiteral("VolumeBar"), QString::number(w.volumeBar) },
        { QStringLiteral("PauseAtSubtitleEnd"), yes(s.PauseAtSubtitleEnd) },
        { QStringLiteral("SecondLanguageShown"), yes(s.SecondLanguageShown) },
        { QStringLiteral("SecondLanguageColor"), QString::number(s.SecondLanguageColor) },
    };
}

// Compares entry by entry, so that a failure names the value.
bool sameMaps(const TextMap &actual, const TextMap &expected)
{
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QString want = it.key() + QLatin1Char('=') + it.value();
        const QString got = actual.contains(it.key())
            ? it.key() + QLatin1Char('=') + actual.value(it.key())
            : it.key() + QStringLiteral(" absent");
        // qCompare records the failure and returns false. QCOMPARE would not do here, since it
        // leaves the function with a plain return and this one has a result.
        if (!QTest::qCompare(got, want, "actual", "expected", __FILE__, __LINE__))
            return false;
    }
    // The loop sees just the expected names. Comparing the key lists as well catches a name too
    // many; both lists come sorted out of their maps, so the order of insertion does not matter.
    return QTest::qCompare(
        actual.keys(), expected.keys(), "names", "expected names", __FILE__, __LINE__);
}

ValueMap fullStore()
{
    // Each value differs from its default, except "Maximized", which is 0 in both. A value that
    // loading passes over therefore shows up in the comparison. Keep that when changing a number
    // here; wrongTypeKeepsTheDefault checks it for the fields it covers.
    return {
        { QStringLiteral("Language"), QStringLiteral("Italiano") },
        { QStringLiteral("CharPage"), quint32(238) },
        { QStringLiteral("Height"), quint32(700) },
        { QStringLiteral("Width"), quint32(800) },
        { QStringLiteral("Top"), quint32(100) },
        { QStringLiteral("Left"), quint32(50) },
        { QStringLiteral("Maximized"), quint32(0) },
        { QStringLiteral("Loop Mode"), quint32(1) },
        { QStringLiteral("Show Hints"), quint32(0) },
        { QStringLiteral("cbCheckUpd"), quint32(0) },
        { QStringLiteral("SubsWindowHeight"), quint32(90) },
        { QStringLiteral("SubsFont"), QStringLiteral("DejaVu Sans") },
        { QStringLiteral("FontColor"), quint32(0x0000FFFF) },
        { QStringLiteral("BackColor"), quint32(0x00800000) },
        { QStringLiteral("Volume"), quint32(70) },
        { QStringLiteral("LastDir"), QStringLiteral("/home/ann/Films/") },
        { QStringLiteral("PauseAtSubtitleEnd"), quint32(1) },
        { QStringLiteral("Second Language"), quint32(0) },
        { QStringLiteral("SecondLanguageColor"), quint32(0x000000FF) },
    };
}

// The defaults as a first run stores them, on a 1280 x 1024 screen, with a 50-pixel pane.
TextMap storedDefaults()
{
    // The placement is centred: top (1024 - 600) / 2 = 212 and left (1280 - 650) / 2 = 315.
    // Language is "English" although SetDefaultSettings leaves it empty, because startUp fills it
    // in before saving.
    return { { "Language", "t:English" }, { "CharPage", "n:1" }, { "Height", "n:600" },
        { "Width", "n:650" }, { "Top", "n:212" }, { "Left", "n:315" }, { "Maximized", "n:0" },
        { "Loop Mode", "n:0" }, { "Show Hints", "n:1" }, { "cbCheckUpd", "n:1" },
        { "SubsWindowHeight", "n:50" }, { "SubsFont", "t:Comic Sans MS" },
        { "FontColor", "n:16777215" }, { "BackColor", "n:0" }, { "Volume", "n:33" },
        { "LastDir", "t:/opt/tevoro/" }, { "PauseAtSubtitleEnd", "n:0" },
        { "Second Language", "n:1" }, { "SecondLanguageColor", "n:9234175" } };
}

// The nineteen values in the order in which they are written.
const QStringList writeOrder = {
    QStringLiteral("Language"),
    QStringLiteral("CharPage"),
    QStringLiteral("Height"),
    QStringLiteral("Width"),
    QStringLiteral("Top"),
    QStringLiteral("Left"),
    QStringLiteral("SubsWindowHeight"),
    QStringLiteral("Maximized"),
    QStringLiteral("Loop Mode"),
    QStringLiteral("Show Hints"),
    QStringLiteral("cbCheckUpd"),
    QStringLiteral("SubsFont"),
    QStringLiteral("FontColor"),
    QStringLiteral("BackColor"),
    QStringLiteral("Volume"),
    QStringLiteral("LastDir"),
    QStringLiteral("PauseAtSubtitleEnd"),
    QStringLiteral("Second Language"),
    QStringLiteral("SecondLanguageColor"),
};

// Fills a store before the code under test runs. The tests count on these values staying out of
// the write log they check later, which is to hold what the persistence wrote.
void store(MemorySettingsStore &target, const ValueMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        target.setValue(it.key(), it.value());
}

} // namespace

// These let the types be columns of a test table. The macro must stand outside the unnamed
// namespace, and the map types need their short names because the comma in QMap<QString, Value>
// would split the macro's argument.
Q_DECLARE_METATYPE(Value)
Q_DECLARE_METATYPE(ValueMap)
Q_DECLARE_METATYPE(TextMap)

class TestSettingsPersistence : public QObject
{
    Q_OBJECT

private slots:
    void defaults_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("left");
        // Top is (screen height - 600) / 2 and left is (screen width - 650) / 2; for 1366x768 that
        // makes 84 and 358.
        QTest::newRow("1280x1024") << QSize(1280, 1024) << "/opt/tevoro/" << 212 << 315;
        QTest::newRow("1366x768") << QSize(1366, 768) << "/opt/tevoro/" << 84 << 358;
        // Smaller than the window: negative, fractions dropped towards zero (not -6, not -1).
        QTest::newRow("639x599") << QSize(639, 599) << "/opt/tevoro/" << 0 << -5;
        // LastDir is still expected as "/opt/tevoro/", so the missing separator has to be added.
        QTest::newRow("folder without separator")
            << QSize(1280, 1024) << "/opt/tevoro" << 212 << 315;
    }
    void defaults()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, folder);
        QFETCH(int, top);
        QFETCH(int, left);
        Settings settings;
        // Values unlike the defaults, so that a field which SetDefaultSettings forgets to reset is
        // noticed. Language has to end up empty, not "English".
        settings.Language = QStringLiteral("Old");
        settings.CharPage = 204;
        settings.LoopMode = true;
        settings.Volume = 99;
        settings.SubsFont = QStringLiteral("Old");
        MemorySettingsStore store;
        FakeMainWindowPlacement window;
        window.screenWidthPixels = screen.width();
        window.screenHeightPixels = screen.height();
        SettingsPersistence persistence(settings, store, window, folder);

        persistence.SetDefaultSettings();

        // The exact list also shows what must not happen: neither the volume bar nor full screen
        // is touched. That is why the bar still has the fake's -1 in the outcome below.
        QCOMPARE(window.calls,
            QStringList({ QStringLiteral("height 600"), QStringLiteral("width 650"),
                QStringLiteral("top %1").arg(top), QStringLiteral("left %1").arg(left) }));
        QVERIFY(sameMaps(outcome(settings, window),
            { { "Language", "" }, { "CharPage", "1" }, { "Height", "600" }, { "Width", "650" },
                { "Top", QString::number(top) }, { "Left", QString::number(left) },
                { "FullScreen", "no" }, { "LoopMode", "no" }, { "ShowHints", "yes" },
                { "CheckAtStartup", "yes" }, { "SubsWindowHeight", "50" },
                { "SubsFont", "Comic Sans MS" }, { "FontColor", "16777215" }, { "BackColor", "0" },
                { "Volume", "33" }, { "LastDir", "/opt/tevoro/" }, { "VolumeBar", "-1" },
                { "PauseAtSubtitleEnd", "no" }, { "SecondLanguageShown", "yes" },
                { "SecondLanguageColor", "9234175" } }));
    }

    void load_data()
    {
        QTest::addColumn<bool>("keyExists");
        QTest::addColumn<ValueMap>("stored");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<TextMap>("changes"); // the fields that end up unlike their defaults

        const QSize screen(1280, 1024);
        // Reading stops without a language, so each row that tests another value has to store one
        // as well.
        const ValueMap language { { QStringLiteral("Language"), QStringLiteral("English") } };
        const auto withLanguage = [&](const ValueMap &values) { return merged(language, values); };
        // With nothing but a language stored, the missing texts become empty.
        const TextMap languageOnly { { "Language", "English" }, { "SubsFont", "" },
            { "LastDir", "" }, { "VolumeBar", "33" } };
        // Starts from what a store with just a language gives, so a row names no more than its own
        // differences.
        const auto changed = [&](const TextMap &fields) { return merged(languageOnly, fields); };
        // Positions are stored as unsigned numbers; a negative one is passed as quint32(-50) and
        // wraps.
        const auto placed = [&](quint32 top, quint32 left) {
            return withLanguage(
                { { QStringLiteral("Top"), top }, { QStringLiteral("Left"), left } });
        };

        // Empty changes mean that loading left the defaults alone, the volume bar included.
        QTest::newRow("no key") << false << ValueMap() << screen << TextMap();
        // The other values are present and valid, yet none is taken over: the language is read
        // first and decides about the rest. The next two rows reach the same end with a missing
        // name and with a number.
        QTest::newRow("empty Language stops reading")
            << true << merged(fullStore(), { { QStringLiteral("Language"), QString() } }) << screen
            << TextMap();
        QTest::newRow("missing Language stops reading")
            << true << without(fullStore(), QStringLiteral("Language")) << screen << TextMap();
        QTest::newRow("Language not text stops reading")
            << true << merged(fullStore(), { { QStringLiteral("Language"), quint32(1) } }) << screen
            << TextMap();
        // The colours appear in decimal: 0x0000FFFF is 65535 and 0x00800000 is 8388608. FullScreen
        // is not listed because "Maximized" is 0.
        QTest::newRow("everything")
            << true << fullStore() << screen
            << TextMap { { "Language", "Italiano" }, { "CharPage", "238" }, { "Height", "700" },
                   { "Width", "800" }, { "Top", "100" }, { "Left", "50" }, { "LoopMode", "yes" },
                   { "ShowHints", "no" }, { "CheckAtStartup", "no" }, { "SubsWindowHeight", "90" },
                   { "SubsFont", "DejaVu Sans" }, { "FontColor", "65535" },
                   { "BackColor", "8388608" }, { "Volume", "70" },
                   { "LastDir", "/home/ann/Films/" }, { "VolumeBar", "70" },
                   { "PauseAtSubtitleEnd", "yes" }, { "SecondLanguageShown", "no" },
                   { "SecondLanguageColor", "255" } };
        QTest::newRow("only Language") << true << language << screen << languageOnly;
        // The texts look like numbers but are not converted. A number of the wrong type ends like
        // a missing one, with the default.
        QTest::newRow("numbers of another type keep their defaults")
            << true
            << withLanguage({ { QStringLiteral("Volume"), QStringLiteral("80") },
                   { QStringLiteral("Loop Mode"), QStringLiteral("1") },
                   { QStringLiteral("Height"), Other() },
                   { QStringLiteral("FontColor"), QStringLiteral("255") } })
            << screen << languageOnly;
        // For texts the two cases differ: a missing SubsFont becomes empty, as in the row with
        // just a language, but one stored as a number keeps "Comic Sans MS".
        QTest::newRow("texts of another type keep their defaults")
            << true
            << withLanguage({ { QStringLiteral("SubsFont"), quint32(3) },
                   { QStringLiteral("LastDir"), Other() } })
            << screen << TextMap { { "Language", "English" }, { "VolumeBar", "33" } };
        // 0x1CC is 460; its low byte 0xCC is 204.
        QTest::newRow("CharPage keeps the low 8 bits")
            << true << withLanguage({ { QStringLiteral("CharPage"), quint32(0x1CC) } }) << screen
            << changed({ { "CharPage", "204" } });
        QTest::newRow("any number but 0 is yes")
            << true
            << withLanguage({ { QStringLiteral("Loop Mode"), quint32(0xFFFFFFFF) },
                   { QStringLiteral("Show Hints"), quint32(0) },
                   { QStringLiteral("Maximized"), quint32(2) } })
            << screen
            << changed({ { "LoopMode", "yes" }, { "ShowHints", "no" }, { "FullScreen", "yes" } });
        // The sizes are raised to 500 and 640. The position was not stored, so it stays at the
        // default 212 and 315 and is not centred anew for the new size.
        QTest::newRow("minimum size")
            << true
            << withLanguage({ { QStringLiteral("Height"), quint32(100) },
                   { QStringLiteral("Width"), quint32(300) } })
            << screen << changed({ { "Height", "500" }, { "Width", "640" } });
        // One coordinate out of range moves both: the left edge of 100 would have been fine, but
        // it goes back to 315 together with the top.
        QTest::newRow("top 5000 is centred") << true << placed(5000, 100) << screen << languageOnly;
        // The height is first raised from 300 to 500 and then used for centring: (1024 - 500) / 2
        // = 262. A window wider than the screen gets a negative left edge, (1280 - 2000) / 2 =
        // -360.
        QTest::newRow("centred with the window's own size")
            << true
            << withLanguage({ { QStringLiteral("Top"), quint32(5000) },
                   { QStringLiteral("Height"), quint32(300) },
                   { QStringLiteral("Width"), quint32(2000) } })
            << screen
            << changed({ { "Height", "500" }, { "Width", "2000" }, { "Top", "262" },
                   { "Left", "-360" } });
        // The unsigned numbers are read back as signed. Positions off the left and top edges are
        // left alone, unlike those too far right or down.
        QTest::newRow("beyond the left and top edges stays")
            << true << placed(quint32(-50), quint32(-300)) << screen
            << changed({ { "Top", "-50" }, { "Left", "-300" } });
        // The border is 32 pixels before the screen's edge: 1024 - 32 = 992 still stays and 993
        // does not. The rows for the left edge do the same with 1280 - 32 = 1248.
        QTest::newRow("top 992 stays")
            << true << placed(992, 10) << screen << changed({ { "Top", "992" }, { "Left", "10" } });
        QTest::newRow("top 993 is centred") << true << placed(993, 10) << screen << languageOnly;
        QTest::newRow("left 1248 stays") << true << placed(10, 1248) << screen
                                         << changed({ { "Top", "10" }, { "Left", "1248" } });
        QTest::newRow("left 1249 is centred") << true << placed(10, 1249) << screen << languageOnly;
        // The border follows the screen: 600 - 32 = 568, so 569 is too far down. Centring gives
        // (600 - 500) / 2 = 50; the left edge becomes (800 - 650) / 2 = 75, which is this screen's
        // default and so not listed.
        QTest::newRow("top 569 on 800x600 is centred")
            << true
            << withLanguage({ { QStringLiteral("Top"), quint32(569) },
                   { QStringLiteral("Height"), quint32(500) } })
            << QSize(800, 600) << changed({ { "Height", "500" }, { "Top", "50" } });
        // Damaged or hand-edited numbers come in within bounds: the pane leaves room for the
        // picture and the command row of the window it is in.
        QTest::newRow("pane of 20000 pixels")
            << true << withLanguage({ { QStringLiteral("SubsWindowHeight"), quint32(20000) } })
            << screen << changed({ { "SubsWindowHeight", "490" } });
        // The height loaded from the store counts and not the default one: 900 - 110 = 790.
        QTest::newRow("pane of a billion pixels in a taller window")
            << true
            << withLanguage({ { QStringLiteral("SubsWindowHeight"), quint32(1000000000) },
                   { QStringLiteral("Height"), quint32(900) } })
            << screen << changed({ { "SubsWindowHeight", "790" }, { "Height", "900" } });
        // quint32(-5) is 4294967291. Read as signed it is -5 and becomes 0; taken as unsigned it
        // would end at the upper bound.
        QTest::newRow("negative pane")
            << true << withLanguage({ { QStringLiteral("SubsWindowHeight"), quint32(-5) } })
            << screen << changed({ { "SubsWindowHeight", "0" } });
        // The bar has to receive the bounded volume and not the stored one.
        QTest::newRow("volume above 100")
            << true << withLanguage({ { QStringLiteral("Volume"), quint32(1000) } }) << screen
            << changed({ { "Volume", "100" }, { "VolumeBar", "100" } });
        QTest::newRow("negative volume")
            << true << withLanguage({ { QStringLiteral("Volume"), quint32(-1) } }) << screen
            << changed({ { "Volume", "0" }, { "VolumeBar", "0" } });
        // The top byte is dropped: 0xFF00FFFF becomes 0x00FFFF = 65535, and 0x80000005 becomes 5.
        QTest::newRow("colours keep 24 bits")
            << true
            << withLanguage({ { QStringLiteral("FontColor"), quint32(0xFF00FFFF) },
                   { QStringLiteral("BackColor"), quint32(0x80000005) } })
            << screen << changed({ { "FontColor", "65535" }, { "BackColor", "5" } });
        QTest::newRow("the second language's colour keeps 24 bits")
            << true
            << withLanguage({ { QStringLiteral("SecondLanguageColor"), quint32(0x7F00FF00) } })
            << screen << changed({ { "SecondLanguageColor", "65280" } });
        // Sizes are cut to 16384 and the left edge to -16384. A far negative edge is bounded but
        // not centred, so the top keeps its default of 212.
        QTest::newRow("window of a billion pixels")
            << true
            << withLanguage({ { QStringLiteral("Height"), quint32(1000000000) },
                   { QStringLiteral("Width"), quint32(2000000000) },
                   { QStringLiteral("Left"), quint32(-2000000000) } })
            << screen
            << changed({ { "Height", "16384" }, { "Width", "16384" }, { "Left", "-16384" } });
    }
    void load()
    {
        QFETCH(bool, keyExists);
        QFETCH(ValueMap, stored);
        QFETCH(QSize, screen);
        QFETCH(TextMap, changes);
        Settings settings;
        // Not called store, because a local of that name would hide the helper function used in
        // the next line.
        MemorySettingsStore memory;
        store(memory, stored);
        memory.setKeyExists(keyExists);
        FakeMainWindowPlacement window;
        window.screenWidthPixels = screen.width();
        window.screenHeightPixels = screen.height();
        SettingsPersistence persistence(settings, memory, window, programFolder);
        persistence.SetDefaultSettings();
        // Taken between the two calls, so that a row lists just what loading changed. The centred
        // position depends on the row's screen and comes in this way too.
        const TextMap defaults = outcome(settings, window);

        persistence.LoadSettings();

        QVERIFY(sameMaps(outcome(settings, window), merged(defaults, changes)));
        // The store has to be closed again on each path, including those that stop at the
        // language, and loading must not write.
        QVERIFY(!memory.isOpen());
        QVERIFY(memory.writeLog().isEmpty());
    }

    // The four bounds are applied one by one, the full-screen toggle runs where "Maximized"
    // is read, and the volume bar moves last.
    void loadAppliesInOrder()
    {
        Settings settings;
        MemorySettingsStore memory;
        // A width below the minimum and a window that was full screen, so that both show in the
        // log of calls.
        store(memory,
            merged(fullStore(),
                { { QStringLiteral("Width"), quint32(300) },
                    { QStringLiteral("Maximized"), quint32(1) } }));
        FakeMainWindowPlacement window;
        SettingsPersistence persistence(settings, memory, window, programFolder);
        persistence.SetDefaultSettings();
        // Drops the four calls that setting the defaults made.
        window.calls.clear();

        persistence.LoadSettings();

        // The width is handed over as stored, 300. There is no second width call, so it is the
        // window that raises it to 640, as the last check shows.
        QCOMPARE(window.calls,
            QStringList({ "height 700", "width 300", "top 100", "left 50", "toggleFullScreen",
                "volumeBar 70" }));
        QCOMPARE(window.normalWidth, 640);
    }

    void save_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<TextMap>("placement");
        QTest::addColumn<QStringList>("written");

        // The placement that fullStore() put there, which must survive when the window is not in
        // its normal state.
        const TextMap stale { { "Height", "n:700" }, { "Width", "n:800" }, { "Top", "n:100" },
            { "Left", "n:50" }, { "Maximized", "n:0" } };
        // The same order without the four bounds; the height of the pane is still written.
        QStringList withoutBounds = writeOrder;
        for (const char *name : { "Height", "Width", "Top", "Left" })
            withoutBounds.removeOne(QLatin1String(name));

        // Negative positions are stored in unsigned form: 4294967296 - 20 = 4294967276.
        QTest::newRow("normal window")
            << false << false
            << TextMap { { "Height", "n:620" }, { "Width", "n:900" }, { "Top", "n:4294967276" },
                   { "Left", "n:1000" }, { "Maximized", "n:0" } }
            << writeOrder;
        // The window's bounds are skipped while "Maximized" is still written, so the next start
        // can go to full screen and come back to the old placement.
        QTest::newRow("full screen keeps the placement")
            << true << false << merged(stale, { { "Maximized", "n:1" } }) << withoutBounds;
        // Being minimised is not stored as such: "Maximized" becomes 0 and the old bounds stay.
        QTest::newRow("minimised keeps the placement") << false << true << stale << withoutBounds;
    }
    void save()
    {
        QFETCH(bool, fullScreen);
        QFETCH(bool, minimised);
        QFETCH(TextMap, placement);
        QFETCH(QStringList, written);
        MemorySettingsStore memory;
        // Old values lie underneath, so a value that is not written shows up as the old one.
        store(memory, fullStore());
        Settings settings;
        settings.Language = QStringLiteral("Deutsch");
        settings.CharPage = 0;
        settings.LoopMode = true;
        settings.ShowHints = false;
        settings.CheckAtStartup = false;
        // Unlike the pane's 120 below, to tell which of the two is saved.
        settings.SubsWindowHeight = 50;
        settings.SubsFont = QString();
        settings.FontColor = 255;
        settings.BackColor = 0x00FF0000;
        settings.Volume = 0;
        settings.LastDir = QStringLiteral("/media/films/");
        settings.PauseAtSubtitleEnd = true;
        settings.SecondLanguageShown = false;
        settings.SecondLanguageColor = 0x00FFC000;
        FakeMainWindowPlacement window;
        window.normalHeight = 620;
        window.normalWidth = 900;
        // Above the screen's top edge, to see the sign go through the unsigned store.
        window.normalTop = -20;
        window.normalLeft = 1000;
        window.paneHeightPixels = 120;
        window.fullScreen = fullScreen;
        window.minimised = minimised;
        SettingsPersistence persistence(settings, memory, window, programFolder);

        persistence.SaveSettings();

        QVERIFY(sameMaps(describe(memory.values()),
            merged(TextMap { { "Language", "t:Deutsch" }, { "CharPage", "n:0" },
                       { "SubsWindowHeight", "n:120" }, // the pane, not the field
                       { "Loop Mode", "n:1" }, { "Show Hints", "n:0" }, { "cbCheckUpd", "n:0" },
                       { "SubsFont", "t:" }, { "FontColor", "n:255" },
                       { "BackColor", "n:16711680" }, { "Volume", "n:0" },
                       { "LastDir", "t:/media/films/" }, { "PauseAtSubtitleEnd", "n:1" },
                       { "Second Language", "n:0" }, { "SecondLanguageColor", "n:16760832" } },
                placement)));
        // Checks the order and that each name is written once, which the map of values cannot
        // show.
        QCOMPARE(memory.writeLog(), written);
        QVERIFY(!memory.isOpen());
    }

    void saveFailures_data()
    {
        QTest::addColumn<bool>("unopenable");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("attempted");

        // The log lists attempts, so the failing names appear in it as well.
        QTest::newRow("failed writes do not stop the others")
            << false << QStringList { "Language", "Top", "Volume" } << writeOrder;
        QTest::newRow("every write fails") << false << writeOrder << writeOrder;
        // Nothing is attempted when the store does not open, so the log stays empty.
        QTest::newRow("key cannot be opened") << true << QStringList() << QStringList();
    }
    void saveFailures()
    {
        QFETCH(bool, unopenable);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, attempted);
        MemorySettingsStore memory;
        memory.setUnopenable(unopenable);
        memory.setFailingWrites(QSet<QString>(failing.cbegin(), failing.cend()));
        Settings settings;
        FakeMainWindowPlacement window;
        SettingsPersistence persistence(settings, memory, window, programFolder);
        persistence.SetDefaultSettings();
        // The defaults leave the language empty; this gives the save a real one.
        settings.Language = QStringLiteral("English");

        persistence.SaveSettings();

        QCOMPARE(memory.writeLog(), attempted);
        // The store was empty at the start, so it must hold exactly the names whose write
        // succeeded. They are sorted because the map returns its keys in sorted order.
        QStringList kept = attempted;
        for (const QString &name : failing)
            kept.removeOne(name);
        kept.sort();
        QCOMPARE(memory.values().keys(), kept);
    }

    // Every stored value of the wrong type falls back on its own: the field keeps its default
    // while the others are read.
    void wrongTypeKeepsTheDefault_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Value>("wrong");
        QTest::addColumn<QStringList>("fields"); // the outcome entries that keep their defaults

        // A text that could be read as a number, so a silent conversion would be noticed.
        const Value text = QStringLiteral("7");
        const Value number = quint32(7);
        // The name serves both as the row's title and as the name in the store, while fields uses
        // the names of outcome(). Language has no row here, because a wrong type there stops the
        // reading altogether; load covers that.
        const auto row = [](const char *name, const Value &wrong, const QStringList &fields) {
            QTest::newRow(name) << QString::fromLatin1(name) << wrong << fields;
        };
        row("CharPage", text, { "CharPage" });
        row("Height", text, { "Height" });
        row("Width", Other(), { "Width" });
        row("Top", text, { "Top" });
        row("Left", text, { "Left" });
        row("Maximized", text, { "FullScreen" });
        row("Loop Mode", text, { "LoopMode" });
        row("Show Hints", Other(), { "ShowHints" });
        row("cbCheckUpd", text, { "CheckAtStartup" });
        row("SubsWindowHeight", text, { "SubsWindowHeight" });
        row("SubsFont", number, { "SubsFont" });
        row("FontColor", text, { "FontColor" });
        row("BackColor", text, { "BackColor" });
        row("Volume", text, { "Volume" });
        row("LastDir", number, { "LastDir" });
        row("PauseAtSubtitleEnd", text, { "PauseAtSubtitleEnd" });
        row("Second Language", text, { "SecondLanguageShown" });
        row("SecondLanguageColor", Other(), { "SecondLanguageColor" });
    }
    void wrongTypeKeepsTheDefault()
    {
        QFETCH(QString, name);
        QFETCH(Value, wrong);
        QFETCH(QStringList, fields);
        // Full screen, so that "Maximized" has a stored value unlike its default too.
        const ValueMap stored
            = merged(fullStore(), { { QStringLiteral("Maximized"), quint32(1) } });
        // Builds everything anew on each call, so the first load leaves nothing behind for the
        // second. The defaults are copied out before loading, for a caller that asks for them; the
        // second call passes null.
        const auto load = [](const ValueMap &values, TextMap *defaults) {
            Settings settings;
            MemorySettingsStore memory;
            store(memory, values);
            FakeMainWindowPlacement window;
            SettingsPersistence persistence(settings, memory, window, programFolder);
            persistence.SetDefaultSettings();
            if (defaults)
                *defaults = outcome(settings, window);
            persistence.LoadSettings();
            return outcome(settings, window);
        };
        TextMap defaults;
        TextMap expected = load(stored, &defaults);
        for (const QString &field : fields) {
            // If the stored value were equal to the default, the row would pass whether or not the
            // wrong type was handled.
            QVERIFY2(expected.value(field) != defaults.value(field), qPrintable(field));
            expected.insert(field, defaults.value(field));
        }
        // The bar shows the volume in use, whichever it is.
        expected.insert(QStringLiteral("VolumeBar"), expected.value(QStringLiteral("Volume")));

        // The same store with one value replaced. The other fields must come out as in the load
        // with nothing wrong.
        QVERIFY(sameMaps(load(merged(stored, { { name, wrong } }), nullptr), expected));
    }

    // What one run saves is the file that the next start reads: every value comes back as it
    // was, and the file holds each under its name with its type.
    void fileRoundTrip_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<TextMap>("file");

        // startUp alone writes this file; no further save is made in this row.
        QTest::newRow("first run") << false << storedDefaults();
        // The position is expected as -20, since the file holds signed numbers. The values lie
        // within the bounds of loading, so the next start changes none of them: the pane's 120 is
        // below 620 - 110 = 510, and the left edge of 1000 is below 1248.
        QTest::newRow("every value changed")
            << true
            << TextMap { { "Language", "t:Deutsch" }, { "CharPage", "n:204" },
                   { "Height", "n:620" }, { "Width", "n:900" }, { "Top", "n:-20" },
                   { "Left", "n:1000" }, { "Maximized", "n:0" }, { "Loop Mode", "n:1" },
                   { "Show Hints", "n:0" }, { "cbCheckUpd", "n:0" },
                   { "SubsWindowHeight", "n:120" }, { "SubsFont", "t:DejaVu Sans" },
                   { "FontColor", "n:255" }, { "BackColor", "n:16711680" }, { "Volume", "n:0" },
                   { "LastDir", "t:/media/films/" }, { "PauseAtSubtitleEnd", "n:1" },
                   { "Second Language", "n:0" }, { "SecondLanguageColor", "n:255" } };
    }
    void fileRoundTrip()
    {
        QFETCH(bool, changed);
        QFETCH(TextMap, file);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("TevoroPlayer.json"));

        TextMap saved;
        {
            // The first run has its own scope, so its store is gone before the file is examined
            // and a new one opens it.
            JsonSettingsStore store(path);
            Settings settings;
            FakeMainWindowPlacement window;
            SettingsPersistence persistence(settings, store, window, programFolder);
            // No file exists yet, so this is a first run and the defaults get saved.
            QVERIFY(persistence.startUp());
            if (changed) {
                settings.Language = QStringLiteral("Deutsch");
                settings.CharPage = 204;
                settings.LoopMode = true;
                settings.ShowHints = false;
                settings.CheckAtStartup = false;
                settings.SubsFont = QStringLiteral("DejaVu Sans");
                settings.FontColor = 255;
                settings.BackColor = 0x00FF0000;
                settings.Volume = 0;
                settings.LastDir = QStringLiteral("/media/films/");
                settings.PauseAtSubtitleEnd = true;
                settings.SecondLanguageShown = false;
                settings.SecondLanguageColor = 0x000000FF;
                window.normalHeight = 620;
                window.normalWidth = 900;
                window.normalTop = -20;
                window.normalLeft = 1000;
                // Set on the window, since saving takes the pane's height from there and not from
                // the field.
                window.paneHeightPixels = 120;
                persistence.SaveSettings();
            }
            // The pane's height is what is stored; the next start shows it on the volume bar.
            settings.SubsWindowHeight = window.paneHeightPixels;
            window.volumeBar = settings.Volume;
            saved = outcome(settings, window);
        }
        // Checked before the second start, so that it sees what the first run wrote.
        QVERIFY(sameMaps(describeFile(path), file));

        JsonSettingsStore store(path);
        Settings settings;
        FakeMainWindowPlacement window;
        SettingsPersistence persistence(settings, store, window, programFolder);
        // A stored language was found, so this is no first run.
        QVERIFY(!persistence.startUp());
        QVERIFY(sameMaps(outcome(settings, window), saved));
    }

    void firstRun_data()
    {
        QTest::addColumn<bool>("keyExists");
        QTest::addColumn<bool>("unopenable");
        QTest::addColumn<ValueMap>("stored");
        QTest::addColumn<bool>("firstRun");
        QTest::addColumn<TextMap>("storedAfter");
        QTest::addColumn<QString>("language");

        QTest::newRow("clean system")
            << false << false << ValueMap() << true << storedDefaults() << "English";
        // The whole store is expected to return to the defaults, not just the language: values
        // left without one are not trusted and get overwritten.
        QTest::newRow("Language deleted resets the rest")
            << true << false << without(fullStore(), QStringLiteral("Language")) << true
            << storedDefaults() << "English";
        QTest::newRow("empty Language resets the rest")
            << true << false << merged(fullStore(), { { QStringLiteral("Language"), QString() } })
            << true << storedDefaults() << "English";
        // Nothing is rewritten on an ordinary start; the store must be the same afterwards.
        QTest::newRow("stored language")
            << true << false << fullStore() << false << describe(fullStore()) << "Italiano";
        // Nothing can be read or written, yet the program still has to come up with the defaults
        // and a language. The store stays empty.
        QTest::newRow("key cannot be opened")
            << true << true << ValueMap() << true << TextMap() << "English";
    }
    void firstRun()
    {
        QFETCH(bool, keyExists);
        QFETCH(bool, unopenable);
        QFETCH(ValueMap, stored);
        QFETCH(bool, firstRun);
        QFETCH(TextMap, storedAfter);
        QFETCH(QString, language);
        MemorySettingsStore memory;
        store(memory, stored);
        memory.setKeyExists(keyExists);
        memory.setUnopenable(unopenable);
        Settings settings;
        // No screen size is set, so the expected 212 and 315 rest on the size that the fake starts
        // with.
        FakeMainWindowPlacement window;
        SettingsPersistence persistence(settings, memory, window, programFolder);

        QCOMPARE(persistence.startUp(), firstRun);

        QVERIFY(sameMaps(describe(memory.values()), storedAfter));
        QCOMPARE(settings.Language, language);
        // Holds in each row, also where the store cannot be opened, so the bar does not depend on
        // a successful load.
        QCOMPARE(window.volumeBar, settings.Volume);
        if (firstRun) {
            // The defaults were read back (or kept): nothing of the old values survives.
            QCOMPARE(settings.Volume, 33);
            QCOMPARE(settings.SubsFont, QStringLiteral("Comic Sans MS"));
            // An empty LastDir or SubsFont here would mean that the store was read back without
            // the defaults having been written.
            QCOMPARE(settings.LastDir, programFolder);
        }
    }
};

// The window is a fake and the stores need no display, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestSettingsPersistence)
#include "tst_settingspersistence.moc"
