#include "app/JsonSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSaveFile>

#include <cmath>
#include <limits>
#include <utility>

namespace {

// More numbered names than any user will collect; beyond them the file stays where it is.
constexpr int maxCorruptCopies = 1000;

QString corruptName(const QString &filePath, int copy)
{
    const QString name = filePath + QStringLiteral(".corrupt");
    return copy == 1 ? name : name + QLatin1Char('.') + QString::number(copy);
}

} // namespace

JsonSettingsStore::JsonSettingsStore(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString JsonSettingsStore::defaultFolder()
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules ask to ignore a relative path: it would depend on the current folder.
    if (configHome.isEmpty() || QDir::isRelativePath(configHome))
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/Veltrane");
}

QString JsonSettingsStore::defaultPath()
{
    return defaultFolder() + QStringLiteral("/TevoroPlayer.json");
}

bool JsonSettingsStore::open(bool forWriting)
{
    m_open = false;
    m_values = QJsonObject();

    FileState state = loadFile();
    if (state == FileState::Corrupt) {
        if (!moveAside())
            return false;
        state = FileState::Missing;
    }
    if (!forWriting) {
        m_open = state == FileState::Loaded;
        m_forWriting = false;
        return m_open;
    }
    // A file we could not read would be replaced by one that lacks its values.
    if (state == FileState::Unreadable)
        return false;
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    m_open = true;
    m_forWriting = true;
    return true;
}

bool JsonSettingsStore::close()
{
    if (!m_open)
        return false;
    m_open = false;
    const bool kept = !m_forWriting || commit();
    m_values = QJsonObject();
    return kept;
}

bool JsonSettingsStore::contains(const QString &name) const
{
    return m_open && m_values.contains(name);
}

std::optional<QString> JsonSettingsStore::readText(const QString &name) const
{
    if (!m_open)
        return std::nullopt;
    const QJsonValue value = m_values.value(name);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<quint32> JsonSettingsStore::readNumber(const QString &name) const
{
    if (!m_open)
        return std::nullopt;
    const QJsonValue value = m_values.value(name);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Numbers are written signed (a window left of the screen has a negative Left), but a
    // 32-bit value written by hand in its unsigned form is the same value.
    if (!std::isfinite(number) || std::trunc(number) != number
        || number < double(std::numeric_limits<qint32>::min())
        || number > double(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    return quint32(qint64(number));
}

bool JsonSettingsStore::writeText(const QString &name, const QString &value)
{
    if (!m_open || !m_forWriting)
        return false;
    m_values.insert(name, value);
    return true;
}

bool JsonSettingsStore::writeNumber(const QString &name, quint32 value)
{
    if (!m_open || !m_forWriting)
        return false;
    m_values.insert(name, qint64(qint32(value)));
    return true;
}

JsonSettingsStore::FileState JsonSettingsStore::loadFile()
{
    QFile file(m_filePath);
    if (!file.exists())
        return FileState::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return FileState::Unreadable;
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return FileState::Unreadable;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return FileState::Corrupt;
    m_values = document.object();
    return FileState::Loaded;
}

bool JsonSettingsStore::moveAside() const
{
    for (int copy = 1; copy <= maxCorruptCopies; ++copy) {
        const QString target = corruptName(m_filePath, copy);
        // rename() never replaces an existing file, so an older copy survives a race too.
        if (QFile::rename(m_filePath, target))
            return true;
        const QFileInfo taken(target);
        if (!taken.exists() && !taken.isSymLink())
            return false;
    }
    return false;
}

bool JsonSettingsStore::commit()
{
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray content = QJsonDocument(m_values).toJson(QJsonDocument::Indented);
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    beforeCommit();
    return file.commit();
}
