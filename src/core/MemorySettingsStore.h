#pragma once

#include "core/SettingsStore.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <variant>

// A settings key held in memory, for tests of the code that loads and saves settings. It
// behaves like the real store (typed values, a key that is missing until it is opened for
// writing) and can be told to fail: a key that cannot be opened at all, or single writes
// that fail. It records the names of the writes it was asked for, in order.
//
// Test code only, on one thread.
class MemorySettingsStore : public SettingsStore
{
public:
    // A value that is neither text nor a number, like a binary registry value.
    struct OtherValue
    {
        bool operator==(const OtherValue &) const = default;
    };
    using Value = std::variant<QString, quint32, OtherValue>;

    bool open(bool forWriting) override;
    bool close() override;

    bool contains(const QString &name) const override;
    std::optional<QString> readText(const QString &name) const override;
    std::optional<quint32> readNumber(const QString &name) const override;

    bool writeText(const QString &name, const QString &value) override;
    bool writeNumber(const QString &name, quint32 value) override;

    // Direct access to the stored values, whether or not the key is open.
    bool keyExists() const { return m_keyExists; }
    void setKeyExists(bool exists) { m_keyExists = exists; }
    void setValue(const QString &name, const Value &value);
    void removeValue(const QString &name) { m_values.remove(name); }
    const QMap<QString, Value> &values() const { return m_values; }

    // Failure simulation.
    void setUnopenable(bool unopenable) { m_unopenable = unopenable; }
    void setFailingWrites(const QSet<QString> &names) { m_failingWrites = names; }

    const QStringList &writeLog() const { return m_writeLog; }
    bool isOpen() const { return m_open; }

private:
    bool write(const QString &name, const Value &value);

    QMap<QString, Value> m_values;
    QSet<QString> m_failingWrites;
    QStringList m_writeLog;
    bool m_keyExists = false;
    bool m_unopenable = false;
    bool m_open = false;
    bool m_forWriting = false;
};
