// A settings file as it may be found on disk, read the way the player reads it at start: every
// value it takes must be within its sane range.
#include "FakeMainWindowPlacement.h"
#include "core/JsonSettingsStore.h"
#include "core/Settings.h"
#include "core/SettingsPersistence.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("TevoroPlayer.json"));
    // A file moved aside by the last run must not pile up.
    for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
        QFile::remove(folder.filePath(name));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    Settings settings;
    JsonSettingsStore store(path);
    FakeMainWindowPlacement window;
    SettingsPersistence persistence(settings, store, window, folder.path() + u'/');
    persistence.SetDefaultSettings();
    persistence.LoadSettings();
    (void)store.takeProblem();

    if (settings.Volume < 0 || settings.Volume > 100 || settings.SubsWindowHeight < 0
        || settings.SubsWindowHeight > window.height())
        __builtin_trap();
    return 0;
}
