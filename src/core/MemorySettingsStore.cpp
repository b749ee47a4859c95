/*
 * Keeps typed settings in a map and mimics a key that must be opened before use. open() sets the
 * flags that the reads and writes test, and both typed writers go through write(). The values
 * outlive close(), so a later open() finds them again.
 */
#include "core/MemorySettingsStore.h"

bool MemorySettingsStore::open(bool forWriting)
{
    // Cleared before the checks, so a failed open also ends an access that was still open.
    m_open = false;
    if (m_unopenable || (!forWriting && !m_keyExists))
        return false;
    m_keyExists = true;
    m_open = true;
    m_forWriting = forWriting;
    return true;
}

bool MemorySettingsStore::close()
{
    const bool wasOpen = m_open;
    m_open = false;
    return wasOpen;
}

bool MemorySettingsStore::contains(const QString &name) const
{
    return m_open && m_values.contains(name);
}

std::optional<QString> MemorySettingsStore::readText(const QString &name) const
{
    const auto it = m_values.constFind(name);
    // The end test must come before *it is looked at.
    if (!m_open || it == m_values.cend() || !std::holds_alternative<QString>(*it))
        return std::nullopt;
    return std::get<QString>(*it);
}

std::optional<quint32> MemorySettingsStore::readNumber(const QString &name) const
{
    const auto it = m_values.constFind(name);
    if (!m_open || it == m_values.cend() || !std::holds_alternative<quint32>(*it))
        return std::nullopt;
    return std::get<quint32>(*it);
}

bool MemorySettingsStore::writeText(const QString &name, const QString &value)
{
    return write(name, value);
}

bool MemorySettingsStore::writeNumber(const QString &name, quint32 value)
{
    return write(name, value);
}

void MemorySettingsStore::setValue(const QString &name, const Value &value)
{
    m_keyExists = true;
    m_values.insert(name, value);
}

bool MemorySettingsStore::write(const QString &name, const Value &value)
{
    // Logged ahead of the checks, so refused writes are listed too.
    m_writeLog.append(name);
    if (!m_open || !m_forWriting || m_failingWrites.contains(name))
        return false;
    m_values.insert(name, value);
    return true;
}
