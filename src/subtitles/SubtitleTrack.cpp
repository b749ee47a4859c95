/*
 * Stores the rows of a film's subtitles and serves them both to consumers by index and to views as
 * a table model. Rows arrive as a SubtitleRowBatch, whose row records and text buffers are taken
 * over together, since each record names its buffer by index. Text is put together only when a
 * cell is read, from the cell's kind and its place in the buffer. Changes to the rows are
 * bracketed by the model's begin and end calls, so attached views stay in step.
 */
#include "subtitles/SubtitleTrack.h"

#include "subtitles/SubtitleTime.h"
#include "text/SubtitleMarkup.h"

#include <algorithm>

SubtitleTrack::SubtitleTrack(QObject *parent)
    : QAbstractTableModel(parent)
    , m_captions { QStringLiteral("Sub #"), QStringLiteral("From"), QStringLiteral("To"),
        QStringLiteral("Line 1"), QStringLiteral("Line 2"), QStringLiteral("Line 3") }
{
}

SubtitleRow SubtitleTrack::row(int index) const
{
    SubtitleRow row;
    const int cells = cellCount(index);
    row.cells.reserve(cells);
    // cellCount() is 0 for an index outside the track, so the loop does not run; inside it the
    // column exists and cell() has a value.
    for (int column = 0; column < cells; ++column)
        row.cells.append(*cell(index, column));
    return row;
}

int SubtitleTrack::cellCount(int rowIndex) const
{
    if (rowIndex < 0 || rowIndex >= count())
        return 0;
    return m_rows[size_t(rowIndex)].cellCount;
}

std::optional<QString> SubtitleTrack::cell(int rowIndex, int column) const
{
    if (rowIndex < 0 || rowIndex >= count() || column < 0)
        return std::nullopt;
    const PackedSubtitleRow &row = m_rows[size_t(rowIndex)];
    if (column >= row.cellCount)
        return std::nullopt;
    const SubtitleCellKind kind = row.kind(column);
    // Computed from the position, so nothing has to be renumbered when rows are joined: the first
    // row of a batch appended after 40 others reads "41".
    if (kind == SubtitleCellKind::RowNumber)
        return QString::number(rowIndex + 1);
    const PackedSubtitleRow::Cell place = row.cells[column];
    // Must come before the length test: a time cell has length 0 and keeps its number in begin.
    if (kind == SubtitleCellKind::Milliseconds)
        return subtitleTimeFromMilliseconds(place.begin);
    // The cell exists but is empty, which differs from std::nullopt. Returning here also avoids
    // the buffer lookup, as a row without text may name a buffer that is not there.
    if (place.length == 0)
        return QString();
    const QStringView text(m_buffers.at(row.buffer).start + place.begin, place.length);
    if (kind == SubtitleCellKind::CentisecondTime)
        return rewriteCentisecondTime(text);
    return text.toString();
}

// Gives std::nullopt for times and row numbers too, because their text is not in the buffer. The
// view does not keep the buffer alive, so use it before the rows are cleared.
std::optional<QStringView> SubtitleTrack::textCell(int rowIndex, int column) const
{
    if (rowIndex < 0 || rowIndex >= count() || column < 0)
        return std::nullopt;
    const PackedSubtitleRow &row = m_rows[size_t(rowIndex)];
    if (column >= row.cellCount || row.kind(column) != SubtitleCellKind::Text)
        return std::nullopt;
    const PackedSubtitleRow::Cell place = row.cells[column];
    if (place.length == 0)
        return QStringView();
    return QStringView(m_buffers.at(row.buffer).start + place.begin, place.length);
}

void SubtitleTrack::appendRow(SubtitleRow row)
{
    appendRows(QList<SubtitleRow> { std::move(row) });
}

void SubtitleTrack::appendRows(QList<SubtitleRow> rows)
{
    SubtitleRowBatch batch(rows.size());
    for (const SubtitleRow &row : std::as_const(rows)) {
        batch.addRow();
        // Cells beyond the six columns have nowhere to go.
        const qsizetype cells = std::min<qsizetype>(row.cells.size(), ColumnCount);
        for (qsizetype i = 0; i < cells; ++i)
            batch.appendCell(row.cells.at(i));
    }
    appendRows(std::move(batch));
}

void SubtitleTrack::appendRows(SubtitleRowBatch &&rows)
{
    // The batch's last row is still pending, and without this it would be lost.
    rows.finishRow();
    // beginInsertRows() needs a last row that is not before the first, so an empty batch must not
    // reach it.
    if (rows.m_rows.empty())
        return;
    const int at = count();
    // The last index is inclusive: three rows added to 40 are 40 to 42.
    beginInsertRows(QModelIndex(), at, at + int(rows.m_rows.size()) - 1);
    // An empty track takes both containers whole, and the buffer indexes are already right.
    if (m_rows.empty() && m_buffers.isEmpty()) {
        m_rows = std::move(rows.m_rows);
        m_buffers = std::move(rows.m_buffers);
    } else {
        // Must be taken before the buffers are appended. If the track has 5 buffers, a row that
        // named the batch's buffer 1 names buffer 6 from now on.
        const quint32 firstBuffer = quint32(m_buffers.size());
        for (PackedSubtitleRow &row : rows.m_rows)
            row.buffer += firstBuffer;
        m_rows.insert(m_rows.end(), rows.m_rows.begin(), rows.m_rows.end());
        m_buffers.append(rows.m_buffers);
    }
    endInsertRows();
}

void SubtitleTrack::takeRowsFrom(SubtitleTrack &other)
{
    // Taking rows from itself would empty the track and add the rows again, with needless
    // notifications.
    if (&other == this)
        return;
    // The source is taken over even when there are no rows, and sourceChanged() goes out before
    // the rows arrive.
    setSource(other.m_source);
    if (other.m_rows.empty())
        return;
    // Filled with finished rows and no open one, so appendRows() takes them as they are and moves
    // the indexes if this track already has rows.
    SubtitleRowBatch batch;
    other.beginResetModel();
    batch.m_rows = std::move(other.m_rows);
    batch.m_buffers = std::move(other.m_buffers);
    // A moved-from container is put back to a known empty state, so count() is 0 when the reset
    // ends and views ask again.
    other.m_rows = PackedSubtitleRows();
    other.m_buffers.clear();
    other.endResetModel();
    appendRows(std::move(batch));
}

void SubtitleTrack::setSource(const SubtitleSource &source)
{
    m_source = source;
    emit sourceChanged();
}

void SubtitleTrack::clear()
{
    // setSource() emits on every call, so a track that has neither path nor encoding stays silent
    // here.
    if (!m_source.path.isEmpty() || !m_source.encoding.isEmpty())
        setSource(SubtitleSource());
    if (m_rows.empty())
        return;
    beginResetModel();
    // Give the memory back: the next film's rows are a new block.
    m_rows = PackedSubtitleRows();
    m_buffers.clear();
    endResetModel();
}

void SubtitleTrack::setColumnCaptions(const QStringList &captions)
{
    // A shorter list leaves the remaining captions as they were, and extra entries are ignored.
    for (int i = 0; i < ColumnCount && i < captions.size(); ++i)
        m_captions[i] = captions.at(i);
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

int SubtitleTrack::rowCount(const QModelIndex &parent) const
{
    // In a table only the invisible root has rows; a valid parent is a cell and has no children.
    return parent.isValid() ? 0 : count();
}

int SubtitleTrack::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SubtitleTrack::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // The list shows the words; styles and positions are for the pane. Read in place, so
        // that a line of megabytes is not copied at every paint.
        if (const std::optional<QStringView> text = textCell(index.row(), index.column());
            text && index.column() >= Line1)
            return SubtitleMarkup::toPlainText(*text);
        // Reached by the number and time columns, and by a row cut short, whose missing cells show
        // as empty text.
        return cell(index.row(), index.column()).value_or(QString());
    case Qt::TextAlignmentRole:
        return index.column() == Number ? int(Qt::AlignRight | Qt::AlignVCenter)
                                        : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant SubtitleTrack::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return m_captions.at(section);
    if (role == Qt::TextAlignmentRole)
        return section == Number ? int(Qt::AlignRight | Qt::AlignVCenter)
                                 : int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags SubtitleTrack::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
