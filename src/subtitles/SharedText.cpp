#include "subtitles/SharedText.h"

#include "subtitles/HugePages.h"

#include <algorithm>
#include <cstdint>

namespace {

// Later buffers double up to this size (8 MiB): big enough that the buffers of a large file are
// few, small enough that the unused end of the last one stays a small part of a small file.
constexpr qsizetype MaxGrownBufferChars = 4 * 1024 * 1024;

} // namespace

namespace SharedText {

const void *storageOf(const QString &text)
{
    return text.data_ptr().d;
}

const QChar *storageStart(const QString &text)
{
    const QString::DataPointer &d = text.data_ptr();
    if (!d.d)
        return nullptr;
    return reinterpret_cast<const QChar *>(d.data() - d.freeSpaceAtBegin());
}

qsizetype storageCapacity(const QString &text)
{
    return text.data_ptr().constAllocatedCapacity();
}

} // namespace SharedText

SharedTextArena::SharedTextArena(qsizetype firstBufferChars)
    : m_nextBufferChars(std::max<qsizetype>(firstBufferChars, 1))
{
}

QChar *SharedTextArena::reserve(qsizetype maxLength)
{
    if (m_capacity - m_used < maxLength + 1)
        startBuffer(std::max(m_nextBufferChars, maxLength + 1));
    return m_start + m_used;
}

QString SharedTextArena::commit(qsizetype length)
{
    Q_ASSERT(m_used + length < m_capacity);
    QChar *text = m_start + m_used;
    text[length] = QChar(u'\0');
    m_used += length + 1;
    // A second reference to the buffer, narrowed to the text: the string shares the buffer.
    QString::DataPointer shared = m_buffer.data_ptr();
    shared.ptr = reinterpret_cast<char16_t *>(text);
    shared.size = length;
    return QString(std::move(shared));
}

void SharedTextArena::startBuffer(qsizetype chars)
{
    // The stretch before a buffer's first 2 MiB boundary shares its pages with what lies before
    // the buffer, so it cannot have huge pages; a big buffer leaves it unused and is made that
    // much bigger instead.
    const bool big = chars * qsizetype(sizeof(QChar)) >= qsizetype(2 * HugePages::Size);
    const qsizetype skippable = big ? qsizetype(HugePages::Size / sizeof(QChar)) : 0;
    // Uninitialized: only the pages that texts are written to are ever touched.
    m_buffer = QString(chars + skippable, Qt::Uninitialized);
    m_start = m_buffer.data();
    m_capacity = chars + skippable;
    m_used = 0;
    HugePages::advise(m_start, m_capacity * qsizetype(sizeof(QChar)));
    if (big) {
        const auto start = reinterpret_cast<std::uintptr_t>(m_start);
        const std::uintptr_t boundary
            = (start + HugePages::Size - 1) & ~std::uintptr_t(HugePages::Size - 1);
        m_used = qsizetype((boundary - start) / sizeof(QChar));
    }
    // The next buffer twice this one, but past the limit only where the first already was.
    m_nextBufferChars = std::max(std::min(2 * chars, MaxGrownBufferChars), m_nextBufferChars);
}
