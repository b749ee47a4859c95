#include "core/JsonSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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
        QString keptAs;
        QString reason;
        if (!moveAside(&keptAs, &reason)) {
            record(SettingsProblem::Kind::Unreadable, {},
                QStringLiteral("it is damaged and could not be moved aside: %1").arg(reason));
            return false;
        }
        record(m_tooLarge ? SettingsProblem::Kind::TooLarge : SettingsProblem::Kind::KeptAside,
            keptAs, {});
        state = FileState::Missing;
    }
    if (state == FileState::Unreadable)
        record(SettingsProblem::Kind::Unreadable, {}, m_readFailure);
    if (!forWriting) {
        if (state == FileState::Loaded)
            probeWritable();
        m_open = state == FileState::Loaded;
        m_forWriting = false;
        return m_open;
    }
    // A file we could not read would be replaced by one that lacks its values.
    if (state == FileState::Unreadable)
        return false;
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath())) {
        record(SettingsProblem::Kind::NotSaved, {},
            QStringLiteral("the folder %1 cannot be made")
                .arg(QFileInfo(m_filePath).absolutePath()));
        return false;
    }
    m_open = true;
    m_forWriting = true;
    return true;
}

SettingsProblem JsonSettingsStore::takeProblem()
{
    return std::exchange(m_problem, SettingsProblem());
}

void JsonSettingsStore::record(
    SettingsProblem::Kind kind, const QString &keptAs, const QString &reason)
{
    // Once told that the settings are not kept, every later failure is the same news.
    const bool notKept = kind == SettingsProblem::Kind::Unreadable
        || kind == SettingsProblem::Kind::ReadOnly || kind == SettingsProblem::Kind::NotSaved;
    if (notKept && m_toldNotKept)
        return;
    m_toldNotKept = m_toldNotKept || notKept;
    if (m_problem.kind != SettingsProblem::Kind::None)
        return;
    m_problem = SettingsProblem { kind, m_filePath, keptAs, reason };
}

void JsonSettingsStore::probeWritable()
{
    // Tried rather than judged from the permission bits, which do not tell what the system
    // will allow this user (an administrator writes anywhere, a read-only mount nowhere).
    const QByteArray file = QFile::encodeName(m_filePath);
    const int existing = ::open(file.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (existing < 0) {
        record(SettingsProblem::Kind::ReadOnly, {}, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    ::close(existing);
    QByteArray probe = QFile::encodeName(QFileInfo(m_filePath).absolutePath())
        + "/.TevoroPlayer.json.probe-XXXXXX";
    const int created = mkstemp(probe.data());
    if (created < 0) {
        record(SettingsProblem::Kind::ReadOnly, {},
            QStringLiteral("the folder %1: %2")
                .arg(QFileInfo(m_filePath).absolutePath(),
                    QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    ::close(created);
    ::unlink(probe.constData());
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
    m_tooLarge = false;
    m_readFailure.clear();
    const QFileInfo info(m_filePath);
    if (!info.exists() && !info.isSymLink())
        return FileState::Missing;
    if (info.isDir()) {
        m_readFailure = QStringLiteral("it is a folder");
        return FileState::Unreadable;
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_readFailure = file.errorString();
        return FileState::Unreadable;
    }
    // Read one byte beyond the cap, so that a file which grows meanwhile is caught too.
    const QByteArray content = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        m_readFailure = file.errorString();
        return FileState::Unreadable;
    }
    if (content.size() > MaxFileBytes) {
        m_tooLarge = true;
        return FileState::Corrupt;
    }

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return FileState::Corrupt;
    m_values = document.object();
    return FileState::Loaded;
}

bool JsonSettingsStore::moveAside(QString *keptAs, QString *reason) const
{
    for (int copy = 1; copy <= maxCorruptCopies; ++copy) {
        const QString target = corruptName(m_filePath, copy);
        // rename() never replaces an existing file, so an older copy survives a race too.
        QFile file(m_filePath);
        if (file.rename(target)) {
            *keptAs = target;
            return true;
        }
        const QFileInfo taken(target);
        if (!taken.exists() && !taken.isSymLink()) {
            *reason = file.errorString();
            return false;
        }
    }
    *reason = QStringLiteral("every name for a kept copy is taken");
    return false;
}

bool JsonSettingsStore::commit()
{
    const QByteArray content = QJsonDocument(m_values).toJson(QJsonDocument::Indented);
    QString target = m_filePath;
    // A link stays a link: the file it points to gets the new content.
    if (const QFileInfo info(target); info.isSymLink())
        target = info.symLinkTarget();

    const QByteArray targetName = QFile::encodeName(target);
    // A rename would replace a file that the user made read-only; that file keeps its content.
    if (const int existing = ::open(targetName.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        existing >= 0) {
        ::close(existing);
    } else if (errno != ENOENT) {
        record(SettingsProblem::Kind::NotSaved, {}, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    QByteArray temporary = targetName + ".new-XXXXXX";
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        record(SettingsProblem::Kind::NotSaved, {}, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The new file keeps the old one's permissions (mkostemp makes it readable by the user
    // only, which is also right for a new one).
    struct stat old
    {
    };
    if (::stat(targetName.constData(), &old) == 0)
        ::fchmod(descriptor, old.st_mode & 07777);

    // Every byte must be on the disk before the rename: a short or failed write must never
    // take the place of a good file.
    int failure = 0;
    for (qsizetype written = 0; written < content.size() && failure == 0;) {
        const ssize_t done
            = ::write(descriptor, content.constData() + written, size_t(content.size() - written));
        if (done > 0)
            written += done;
        else if (done < 0 && errno != EINTR)
            failure = errno;
        else if (done == 0)
            failure = EIO;
    }
    if (failure == 0 && ::fsync(descriptor) != 0)
        failure = errno;
    if (::close(descriptor) != 0 && failure == 0)
        failure = errno;
    if (failure == 0) {
        beforeCommit();
        if (::rename(temporary.constData(), targetName.constData()) != 0)
            failure = errno;
    }
    if (failure != 0) {
        ::unlink(temporary.constData());
        record(SettingsProblem::Kind::NotSaved, {}, QString::fromLocal8Bit(std::strerror(failure)));
        return false;
    }
    return true;
}
