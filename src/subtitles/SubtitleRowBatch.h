#pragma once

#include "subtitles/HugePages.h"
#include "subtitles/SharedText.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <vector>

// A buffer of text that stored rows point into, kept alive by a string that shares it.
struct SubtitleTextBuffer
{
    QString holder;
    const QChar *start = nullptr; // the buffer's first character
};

// How a stored cell becomes its text when it is read.
enum class SubtitleCellKind : quint8 {
    Text, // the characters as they stand
    CentisecondTime, // an SSA/ASS or SubViewer time, rewritten into SubtitleTime form
    RowNumber, // the row's 1-based position in the track, as decimal text
    Milliseconds, // a time that the cell holds as a number, written as hh:mm:ss,mmm
};

// One row as the track stores it: where each cell lies in one text buffer, and how it is read.
// No allocation of its own, so that 100,000 rows are one block.
struct PackedSubtitleRow
{
    static constexpr int MaxCells = 6;

    struct Cell
    {
        quint32 begin;
        quint32 length;
    };

    std::array<Cell, MaxCells> cells;
    quint32 buffer; // index of the text buffer
    quint16 kinds; // SubtitleCellKind of each cell, two bits a cell
    quint8 cellCount; // a SubRip row can have fewer than six

    SubtitleCellKind kind(int column) const
    {
        return SubtitleCellKind((kinds >> (2 * column)) & 3);
    }
};

// The rows of a track, one block: with 100,000 rows it is large enough for huge pages.
using PackedSubtitleRows = std::vector<PackedSubtitleRow, HugePageAllocator<PackedSubtitleRow>>;

// The rows one reader makes, handed to the track at once (SubtitleTrack::appendRows).
//
// A reader gives each cell as a piece of a line it read, and the cell costs no copy: when the
// pieces of a row lie in one shared buffer of the line loader (SharedText), the row only points
// there. Otherwise (lines that are separate strings, as tests write them, or a line decoded in
// a legacy code page) the batch copies the row's pieces into a buffer of its own. The strings a
// row's pieces come from must live until the next addRow() or the hand-over to the track.
//
// Used by the readers, and by SubtitleTrack for rows given as text, on the loading thread.
class SubtitleRowBatch
{
public:
    explicit SubtitleRowBatch(qsizetype expectedRows = 0);

    // Starts a row with cellCount empty cells; the row before it is complete.
    void addRow(int cellCount = 0);
    // Appends a cell to the last row; text is a piece of source, or empty.
    void appendCell(
        QStringView text, const QString &source, SubtitleCellKind kind = SubtitleCellKind::Text);
    void appendCell(const QString &text) { appendCell(text, text); }
    // Puts a cell that the last row already has.
    void setCell(int column, QStringView text, const QString &source,
        SubtitleCellKind kind = SubtitleCellKind::Text);
    void setRowNumberCell(int column);
    // A time cell of formats whose times are not written as hh:mm:ss,mmm: the number costs no
    // text, so that the row's other cells can still point into the loaded lines.
    void setTimeCell(int column, qint64 milliseconds);

    qsizetype rowCount() const { return qsizetype(m_rows.size()) + (m_rowOpen ? 1 : 0); }

private:
    friend class SubtitleTrack;

    static constexpr qsizetype NoBuffer = -1;
    static constexpr qsizetype Scratch = -2;

    struct PendingCell
    {
        qsizetype buffer = NoBuffer; // a buffer index, Scratch, or NoBuffer for an empty cell
        qsizetype begin = 0;
        qsizetype length = 0;
        SubtitleCellKind kind = SubtitleCellKind::Text;
    };

    void putCell(PendingCell &cell, QStringView text, const QString &source, SubtitleCellKind kind);
    qsizetype bufferOf(const QString &source);
    const QChar *pendingText(const PendingCell &cell) const;
    void finishRow();

    PackedSubtitleRows m_rows;
    QList<SubtitleTextBuffer> m_buffers;

    std::array<PendingCell, PackedSubtitleRow::MaxCells> m_cells;
    int m_cellCount = 0;
    bool m_rowOpen = false;
    // Pieces of the open row that lie in no shared buffer, until the row is complete.
    QVarLengthArray<QChar, 512> m_scratch;
    // Rows whose pieces do not lie in one shared buffer are copied here.
    SharedTextArena m_copies;

    const void *m_lastStorage = nullptr;
    qsizetype m_lastBuffer = NoBuffer;
};
