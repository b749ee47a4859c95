#pragma once

#include "core/SettingsStore.h"

#include <QJsonObject>
#include <QString>

// What went wrong with the settings file during a run, for the one message the user gets.
struct SettingsProblem
{
    enum class Kind {
        None,
        // Not a JSON object: moved aside to keptAs, the player starts afresh.
        KeptAside,
        // Larger than JsonSettingsStore::MaxFileBytes: moved aside to keptAs likewise.
        TooLarge,
        // A folder, or a file that cannot be read, or one that cannot be moved aside: left as
        // it is and never overwritten; reason says why.
        Unreadable,
        // Read, but neither it nor its folder can be written: nothing of this run is kept.
        ReadOnly,
        // A save failed (disk full, rights): the old file stays as it was.
        NotSaved,
    };
    Kind kind = Kind::None;
    QString filePath;
    QString keptAs;
    // The system's words for the failure, where there is one.
    QString reason;
};

// The settings key as one JSON object in a file, by default
// $XDG_CONFIG_HOME/Veltrane/TevoroPlayer.json. A JSON string is a text value, a whole JSON
// number in 32-bit range a number; anything else is a value of another type.
//
// Reads come from the file as it was when the key was opened. Writes collect in memory over
// the values already stored and replace the file as a whole when the key is closed: the new
// content goes to a temporary file beside it, is flushed to the disk and checked, and only
// then renamed over the old file, so a full disk, a process killed during the save or any
// failed write leaves the old file whole. A file that is not a JSON object, or is larger than
// MaxFileBytes, counts as a missing key; it is first moved aside to TevoroPlayer.json.corrupt
// (or .corrupt.2, .corrupt.3, ... when that name is taken) so that nothing the user had is
// overwritten unread. When it cannot be moved aside, or the file cannot be read, the key
// cannot be opened for writing either.
//
// Every such event is recorded as a SettingsProblem for the caller to tell the user; that the
// settings are not kept (unreadable, read-only, a failed save) is recorded once per run.
//
// Owned by the main window, used on the GUI thread.
class JsonSettingsStore : public SettingsStore
{
public:
    explicit JsonSettingsStore(QString filePath = defaultPath());
    ~JsonSettingsStore() override = default;

    // $XDG_CONFIG_HOME/Veltrane, or ~/.config/Veltrane when the variable is unset, empty or
    // not an absolute path.
    static QString defaultFolder();
    static QString defaultPath();

    QString filePath() const { return m_filePath; }

    // Settings are a few hundred bytes; a file beyond this is not settings.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;

    // The first problem recorded since the last call, which clears it.
    SettingsProblem takeProblem();

    bool open(bool forWriting) override;
    bool close() override;

    bool contains(const QString &name) const override;
    std::optional<QString> readText(const QString &name) const override;
    std::optional<quint32> readNumber(const QString &name) const override;

    bool writeText(const QString &name, const QString &value) override;
    bool writeNumber(const QString &name, quint32 value) override;

protected:
    // Runs when the new content is complete in the temporary file and has not yet replaced
    // the settings file: the one moment at which an ended process must leave the old file.
    virtual void beforeCommit() { }

private:
    enum class FileState { Missing, Loaded, Unreadable, Corrupt };

    FileState loadFile();
    bool moveAside(QString *keptAs, QString *reason) const;
    bool commit();
    void probeWritable();
    void record(SettingsProblem::Kind kind, const QString &keptAs, const QString &reason);

    QString m_filePath;
    QJsonObject m_values;
    bool m_open = false;
    bool m_forWriting = false;
    bool m_tooLarge = false;
    QString m_readFailure;
    SettingsProblem m_problem;
    // A problem that already told the user that the settings are not kept.
    bool m_toldNotKept = false;
};
