/*
 * Packs the rows a reader produces into fixed-size records that hold offsets into shared text
 * buffers. The cells of the open row wait in m_cells, their text either in a registered buffer or
 * in m_scratch, and finishRow() turns them into one PackedSubtitleRow. That happens when the next
 * row starts or when the track takes the batch, so the last row is not in m_rows until then.
 * bufferOf() decides whether a piece can be pointed at where it lies or has to be copied.
 */
#include "subtitles/SubtitleRowBatch.h"

#include "subtitles/SubtitleTime.h"

#include <algorithm>
#include <limits>

namespace {

// A string's buffer is pointed into only when it is one of the big shared buffers: pointing into
// the short buffer of a lone line would keep one buffer entry per row.
constexpr qsizetype MinSharedBufferChars = 4096;
// Cells are placed by 32-bit offsets.
constexpr qsizetype MaxSharedBufferChars = std::numeric_limits<quint32>::max();
// How many of the latest buffers are searched for a piece's buffer; the readers' pieces come
// from one or two buffers at a time.
constexpr qsizetype RecentBuffers = 8;

} // namespace

SubtitleRowBatch::SubtitleRowBatch(qsizetype expectedRows)
{
    // The test also keeps a negative count from becoming a huge size_t.
    if (expectedRows > 0)
        m_rows.reserve(size_t(expectedRows));
}

void SubtitleRowBatch::addRow(int cellCount)
{
    Q_ASSERT(cellCount >= 0 && cellCount <= PackedSubtitleRow::MaxCells);
    // The row before must be packed first, because the loop below overwrites the pending cells it
    // still needs.
    finishRow();
    m_rowOpen = true;
    m_cellCount = cellCount;
    for (int i = 0; i < cellCount; ++i)
        m_cells[i] = PendingCell();
}

void SubtitleRowBatch::appendCell(QStringView text, const QString &source, SubtitleCellKind kind)
{
    Q_ASSERT(m_rowOpen && m_cellCount < PackedSubtitleRow::MaxCells);
    putCell(m_cells[m_cellCount++], text, source, kind);
}

void SubtitleRowBatch::setCell(
    int column, QStringView text, const QString &source, SubtitleCellKind kind)
{
    Q_ASSERT(m_rowOpen && column >= 0 && column < m_cellCount);
    putCell(m_cells[column], text, source, kind);
}

void SubtitleRowBatch::setRowNumberCell(int column)
{
    Q_ASSERT(m_rowOpen && column >= 0 && column < m_cellCount);
    m_cells[column] = PendingCell { NoBuffer, 0, 0, SubtitleCellKind::RowNumber };
}

void SubtitleRowBatch::setTimeCell(int column, qint64 milliseconds)
{
    Q_ASSERT(m_rowOpen && column >= 0 && column < m_cellCount);
    const qint64 time = std::clamp<qint64>(milliseconds, 0, MaxSubtitleTimeMilliseconds);
    m_cells[column] = PendingCell { NoBuffer, time, 0, SubtitleCellKind::Milliseconds };
}

void SubtitleRowBatch::putCell(
    PendingCell &cell, QStringView text, const QString &source, SubtitleCellKind kind)
{
    cell.kind = kind;
    cell.length = text.size();
    // An empty cell names no buffer, so it never forces the row to be copied.
    if (text.isEmpty()) {
        cell.buffer = NoBuffer;
        cell.begin = 0;
        return;
    }
    cell.buffer = bufferOf(source);
    if (cell.buffer != NoBuffer) {
        // Needs text to lie inside source: a piece 300 characters into the buffer gets begin 300,
        // whichever line string it came through.
        cell.begin = text.data() - m_buffers.at(cell.buffer).start;
    } else {
        cell.buffer = Scratch;
        // Kept as an offset, not a pointer, since a later append can move the scratch storage.
        cell.begin = m_scratch.size();
        m_scratch.append(text.data(), text.size());
    }
}

// Finds the index of the buffer that source shares, registering the buffer if it is new and its
// size fits. NoBuffer tells putCell() to copy the characters to scratch instead.
qsizetype SubtitleRowBatch::bufferOf(const QString &source)
{
    const void *storage = SharedText::storageOf(source);
    if (!storage)
        return NoBuffer;
    // Comparing addresses is enough: the holder in m_buffers keeps the storage alive, so its
    // address cannot pass to another string.
    if (storage == m_lastStorage)
        return m_lastBuffer;
    // With 20 buffers, indexes 19 down to 12 are searched. An older buffer that turns up again is
    // registered a second time, which costs an entry but leaves the earlier indexes valid.
    const qsizetype stop = std::max<qsizetype>(0, m_buffers.size() - RecentBuffers);
    for (qsizetype i = m_buffers.size() - 1; i >= stop; --i) {
        if (SharedText::storageOf(m_buffers.at(i).holder) == storage) {
            m_lastStorage = storage;
            m_lastBuffer = i;
            return i;
        }
    }
    const qsizetype capacity = SharedText::storageCapacity(source);
    if (capacity < MinSharedBufferChars || capacity > MaxSharedBufferChars)
        return NoBuffer;
    m_buffers.append(SubtitleTextBuffer { source, SharedText::storageStart(source) });
    m_lastStorage = storage;
    m_lastBuffer = m_buffers.size() - 1;
    return m_lastBuffer;
}

// Only for cells that have text; NoBuffer is not an index.
const QChar *SubtitleRowBatch::pendingText(const PendingCell &cell) const
{
    if (cell.buffer == Scratch)
        return m_scratch.constData() + cell.begin;
    return m_buffers.at(cell.buffer).start + cell.begin;
}

void SubtitleRowBatch::finishRow()
{
    if (!m_rowOpen)
        return;
    m_rowOpen = false;

    // Zeroed, because kinds is built up with OR and empty cells keep begin and length 0.
    PackedSubtitleRow row {};
    row.cellCount = quint8(m_cellCount);
    qsizetype buffer = NoBuffer;
    bool oneBuffer = true;
    qsizetype textLength = 0;
    for (int i = 0; i < m_cellCount; ++i) {
        const PendingCell &cell = m_cells[i];
        // A RowNumber (2) in column 0 and Milliseconds (3) in columns 1 and 2 give 2 + 12 + 48 =
        // 62.
        row.kinds |= quint16(quint16(cell.kind) << (2 * i));
        if (cell.buffer == NoBuffer)
            continue;
        textLength += cell.length;
        // Scratch text forces a copy even when it is the only piece, as m_scratch is emptied
        // below.
        if (cell.buffer == Scratch || (buffer != NoBuffer && cell.buffer != buffer))
            oneBuffer = false;
        buffer = cell.buffer;
    }

    if (!oneBuffer) {
        // The pieces lie in different strings: copy them, back to back, into one buffer.
        QChar *to = m_copies.reserve(textLength);
        qsizetype at = 0;
        for (int i = 0; i < m_cellCount; ++i) {
            PendingCell &cell = m_cells[i];
            if (cell.buffer == NoBuffer)
                continue;
            const QChar *from = pendingText(cell);
            std::copy(from, from + cell.length, to + at);
            // Lengths 12, 12 and 20 give begins 0, 12 and 24. The cell's buffer field keeps its
            // old value and from here on only tells text from no text.
            cell.begin = at;
            at += cell.length;
        }
        const QString copy = m_copies.commit(textLength);
        buffer = bufferOf(copy);
        Q_ASSERT(buffer != NoBuffer); // the batch's own buffers are big enough to be shared
        // The copy may start anywhere in its buffer: if it starts at 500, those begins become 500,
        // 512 and 524.
        const qsizetype offset = copy.constData() - m_buffers.at(buffer).start;
        for (int i = 0; i < m_cellCount; ++i) {
            if (m_cells[i].buffer != NoBuffer)
                m_cells[i].begin += offset;
        }
    }

    // A row without text stores index 0, which may name no buffer; readers must check kind and
    // length before they look it up.
    row.buffer = quint32(buffer == NoBuffer ? 0 : buffer);
    for (int i = 0; i < m_cellCount; ++i) {
        const PendingCell &cell = m_cells[i];
        // For a Milliseconds cell begin is the time itself. The clamp in setTimeCell() keeps it at
        // 359,999,999 or less, which fits in 32 bits.
        if (cell.buffer != NoBuffer || cell.kind == SubtitleCellKind::Milliseconds)
            row.cells[i] = { quint32(cell.begin), quint32(cell.length) };
    }
    m_rows.push_back(row);
    m_scratch.clear();
}
