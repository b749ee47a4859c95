#pragma once

#include "app/SettingsStore.h"

#include <QJsonObject>
#include <QString>

// The settings key as one JSON object in a file, by default
// $XDG_CONFIG_HOME/Veltrane/TevoroPlayer.json. A JSON string is a text value, a whole JSON
// number in 32-bit range a number; anything else is a value of another type.
//
// Reads come from the file as it was when the key was opened. Writes collect in memory over
// the values already stored and replace the file as a whole when the key is closed, through
// QSaveFile, so a process killed during the save leaves the old or the new file, never a
// broken one. A file that is not a JSON object counts as a missing key; it is first moved aside
// to TevoroPlayer.json.corrupt (or .corrupt.2, .corrupt.3, ... when that name is taken) so
// that nothing the user had is overwritten unread. When it cannot be moved aside, or the file
// cannot be read, the key cannot be opened for writing either. A folder that cannot be written
// saves nothing and reports nothing.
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
    bool moveAside() const;
    bool commit();

    QString m_filePath;
    QJsonObject m_values;
    bool m_open = false;
    bool m_forWriting = false;
};
