#pragma once

#include <QString>

#include <optional>

// One key of typed values in which the player keeps its settings: text values and 32-bit
// numbers. A value stored with the other type (or with a type that is neither) reads as
// missing through readText() and readNumber(); contains() still tells that it is there, which
// lets the settings loader keep a default for a text value of the wrong type while a text
// value that is truly missing becomes empty text.
//
// The key is opened for reading (never created) or for writing (created when missing), read
// or written value by value, and closed; "the key cannot be opened" is a state of its own, in
// which every read finds nothing and every write fails. Each write stands on its own: a failed
// write leaves the next one unaffected.
//
// Used by SettingsPersistence on the GUI thread; implementations need not be thread-safe.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // Opens the key. For reading a missing key is a failure; for writing it is created.
    virtual bool open(bool forWriting) = 0;
    // Ends the access. After writing, this is where a store that writes the key as a whole
    // puts it in place; the result tells whether the written values were kept.
    virtual bool close() = 0;

    virtual bool contains(const QString &name) const = 0;
    virtual std::optional<QString> readText(const QString &name) const = 0;
    virtual std::optional<quint32> readNumber(const QString &name) const = 0;

    virtual bool writeText(const QString &name, const QString &value) = 0;
    virtual bool writeNumber(const QString &name, quint32 value) = 0;
};
