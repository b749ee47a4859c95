/*
 * Maps proxy rows to the source rows whose folded text contains the folded query. Text flows from
 * the source into one buffer with an offset per row, a search over that buffer yields an ascending
 * list of matching rows, and the mapping methods look rows up in that list; with an empty query
 * the list is bypassed and row numbers pass straight through. Source signals keep the buffer
 * current: appended rows extend it, while text changes and other row changes run through
 * beginSourceReset() and endSourceReset(), which discards it.
 */
#include "listwindow/SubtitleFilterModel.h"

#include "text/SearchFolding.h"

#include <algorithm>

SubtitleFilterModel::SubtitleFilterModel(QObject *parent)
    : QAbstractProxyModel(parent)
{
}

void SubtitleFilterModel::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    if (QAbstractItemModel *old = sourceModel())
        disconnect(old, nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
            &SubtitleFilterModel::beginSourceReset);
        connect(
            source, &QAbstractItemModel::modelReset, this, &SubtitleFilterModel::endSourceReset);
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) {
                onRowsAboutToBeInserted(first, last);
            });
        connect(source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int) { onRowsInserted(first); });
        // Rows never leave the track one by one, nor move; whatever else changes the rows or
        // the columns starts the filter's rows afresh.
        const auto reset = [this] { beginSourceReset(); };
        const auto resetDone = [this] { endSourceReset(); };
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, reset);
        connect(source, &QAbstractItemModel::rowsRemoved, this, resetDone);
        connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, reset);
        connect(source, &QAbstractItemModel::rowsMoved, this, resetDone);
        connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this, reset);
        connect(source, &QAbstractItemModel::columnsInserted, this, resetDone);
        connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this, reset);
        connect(source, &QAbstractItemModel::columnsRemoved, this, resetDone);
        connect(source, &QAbstractItemModel::columnsAboutToBeMoved, this, reset);
        connect(source, &QAbstractItemModel::columnsMoved, this, resetDone);
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, reset);
        connect(source, &QAbstractItemModel::layoutChanged, this, resetDone);
        connect(
            source, &QAbstractItemModel::dataChanged, this, &SubtitleFilterModel::onDataChanged);
        connect(source, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                if (orientation == Qt::Horizontal)
                    emit headerDataChanged(orientation, first, last);
            });
    }
    // The reset was opened at the top without beginSourceReset(), so the flag is set by hand;
    // otherwise endSourceReset() would return early and leave the reset open.
    m_resetting = true;
    endSourceReset();
}

void SubtitleFilterModel::setFirstTextColumn(int column)
{
    if (column == m_firstTextColumn)
        return;
    beginSourceReset();
    m_firstTextColumn = std::max(0, column);
    endSourceReset();
}

void SubtitleFilterModel::setQuery(const QString &query)
{
    m_query = query;
    QString folded = SearchFolding::folded(query);
    // Row texts join their columns with line breaks, which no query may span.
    folded.remove(u'\n');
    // Queries that fold alike, such as ones differing only in case, keep the rows and emit
    // nothing, though query() already returns the new text.
    if (folded == m_foldedQuery)
        return;
    beginResetModel();
    // A row containing "word" also contains "wor", so only the earlier matches need testing. This
    // is worked out before m_foldedQuery changes, and isFiltering() rules out an empty old query,
    // for which m_matches holds no rows.
    const bool narrowing = isFiltering() && folded.contains(m_foldedQuery);
    m_foldedQuery = folded;
    if (isFiltering()) {
        foldNewRows();
        if (narrowing) {
            narrowMatches();
        } else {
            m_matches.clear();
            searchFrom(0, m_matches);
        }
    } else {
        m_matches = {};
    }
    endResetModel();
    emit filtered();
}

void SubtitleFilterModel::prepareSearch()
{
    foldNewRows();
}

int SubtitleFilterModel::sourceRowCount() const
{
    const QAbstractItemModel *source = sourceModel();
    return source ? source->rowCount() : 0;
}

void SubtitleFilterModel::foldNewRows()
{
    const QAbstractItemModel *source = sourceModel();
    if (!source)
        return;
    const int rows = source->rowCount();
    const int columns = source->columnCount();
    // m_starts has one entry more than there are folded rows, so its size less one is the first
    // row still to fold.
    int row = int(m_starts.size()) - 1;
    if (row >= rows)
        return;
    m_starts.reserve(size_t(rows) + 1);
    for (; row < rows; ++row) {
        for (int column = m_firstTextColumn; column < columns; ++column) {
            // Columns "ab", "" and "c" give "ab\n\nc". Rows get no separator between them, so a
            // search must check the row bounds itself.
            if (column > m_firstTextColumn)
                m_folded.append(u'\n');
            SearchFolding::appendFolded(source->index(row, column).data().toString(), m_folded);
        }
        m_starts.push_back(m_folded.size());
    }
}

QStringView SubtitleFilterModel::foldedRow(int row) const
{
    const qsizetype start = m_starts[size_t(row)];
    return QStringView(m_folded).sliced(start, m_starts[size_t(row) + 1] - start);
}

void SubtitleFilterModel::searchFrom(int from, std::vector<int> &matches) const
{
    // One search through the whole buffer rather than one per row: most rows hold no match,
    // and the search skips them without stopping at every row.
    const QStringView text(m_folded);
    const QStringView query(m_foldedQuery);
    const int rows = int(m_starts.size()) - 1;
    if (from >= rows)
        return;
    qsizetype at = m_starts[size_t(from)];
    while (true) {
        const qsizetype found = text.indexOf(query, at);
        if (found < 0)
            return;
        // The first start above found ends the row that holds it, even past empty rows. With rows
        // "abc", "" and "cab" the buffer is "abccab" and the starts are 0, 3, 3, 6: "ca" is found
        // at 3, the first start above is entry 3, so the row is 2. "cc" is found at 2 in row 0,
        // ends at 4, beyond that row's end of 3, and is passed over.
        const auto next = std::upper_bound(m_starts.begin() + from, m_starts.end(), found);
        const int row = int(next - m_starts.begin()) - 1;
        if (row >= rows)
            return;
        const qsizetype rowEnd = m_starts[size_t(row) + 1];
        if (found + query.size() <= rowEnd) {
            matches.push_back(row);
            // Going on at the row's end lists a row once however often it matches, and keeps the
            // list ascending, as the binary searches need.
            at = rowEnd;
        } else {
            // The match runs on into the next row: it counts for neither.
            at = found + 1;
        }
        from = row;
    }
}

void SubtitleFilterModel::narrowMatches()
{
    const QStringView query(m_foldedQuery);
    const auto kept = std::remove_if(m_matches.begin(), m_matches.end(),
        [&](int row) { return !foldedRow(row).contains(query); });
    m_matches.erase(kept, m_matches.end());
}

void SubtitleFilterModel::forgetFolding()
{
    m_folded.clear();
    m_starts.assign(1, 0);
}

void SubtitleFilterModel::beginSourceReset()
{
    // A begin while a reset is open does nothing, so that one beginResetModel() is met by one
    // endResetModel().
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void SubtitleFilterModel::endSourceReset()
{
    if (!m_resetting)
        return;
    forgetFolding();
    m_matches.clear();
    // Without a query the folding waits for prepareSearch() or the next search.
    if (isFiltering()) {
        foldNewRows();
        searchFrom(0, m_matches);
    }
    m_resetting = false;
    endResetModel();
}

void SubtitleFilterModel::onRowsAboutToBeInserted(int first, int last)
{
    // The signal comes before the rows exist: with 10 rows, first is 10 for an append, while 4
    // would shift the later rows and their offsets.
    if (first != sourceRowCount()) {
        beginSourceReset();
        return;
    }
    // Rows added at the end keep everything before them as it is.
    m_appending = true;
    // While filtering, how many of the new rows match is known only once their text can be read,
    // so onRowsInserted() announces them.
    if (!isFiltering())
        beginInsertRows(QModelIndex(), first, last);
}

void SubtitleFilterModel::onRowsInserted(int first)
{
    if (!m_appending) {
        endSourceReset();
        return;
    }
    m_appending = false;
    if (!isFiltering()) {
        endInsertRows();
        return;
    }
    foldNewRows();
    std::vector<int> added;
    searchFrom(first, added);
    if (added.empty())
        return;
    // The new rows lie after the old ones, so adding at the end keeps the order: with 4 matches
    // and 2 new ones, proxy rows 4 to 5 are inserted.
    const int at = int(m_matches.size());
    beginInsertRows(QModelIndex(), at, at + int(added.size()) - 1);
    m_matches.insert(m_matches.end(), added.begin(), added.end());
    endInsertRows();
}

void SubtitleFilterModel::onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    if (bottomRight.column() >= m_firstTextColumn) {
        // The text searched changed: fold again from scratch.
        beginSourceReset();
        endSourceReset();
        return;
    }
    int firstRow = topLeft.row();
    int lastRow = bottomRight.row();
    if (isFiltering()) {
        // With matches 2, 5, 9 and changed rows 3 to 9, the bounds are 1 and 3 - 1 = 2, so proxy
        // rows 1 to 2 changed. Rows 3 to 4 give 1 and 0, an empty range, and nothing is emitted.
        firstRow = int(std::lower_bound(m_matches.begin(), m_matches.end(), topLeft.row())
            - m_matches.begin());
        lastRow = int(std::upper_bound(m_matches.begin(), m_matches.end(), bottomRight.row())
                      - m_matches.begin())
            - 1;
    }
    if (firstRow <= lastRow)
        emit dataChanged(index(firstRow, topLeft.column()), index(lastRow, bottomRight.column()));
}

int SubtitleFilterModel::sourceRow(int proxyRow) const
{
    if (proxyRow < 0 || proxyRow >= rowCount())
        return -1;
    return isFiltering() ? m_matches[size_t(proxyRow)] : proxyRow;
}

int SubtitleFilterModel::proxyRow(int sourceRow) const
{
    if (sourceRow < 0 || sourceRow >= sourceRowCount())
        return -1;
    if (!isFiltering())
        return sourceRow;
    // lower_bound may stop at a later match: for row 4 among 2, 5, 9 it stops at 5, so the
    // equality test gives -1.
    const auto found = std::lower_bound(m_matches.begin(), m_matches.end(), sourceRow);
    return found != m_matches.end() && *found == sourceRow ? int(found - m_matches.begin()) : -1;
}

QModelIndex SubtitleFilterModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex SubtitleFilterModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

QModelIndex SubtitleFilterModel::sibling(int row, int column, const QModelIndex &) const
{
    return index(row, column);
}

int SubtitleFilterModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return isFiltering() ? int(m_matches.size()) : sourceRowCount();
}

int SubtitleFilterModel::columnCount(const QModelIndex &parent) const
{
    const QAbstractItemModel *source = sourceModel();
    return source && !parent.isValid() ? source->columnCount() : 0;
}

bool SubtitleFilterModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

QModelIndex SubtitleFilterModel::mapToSource(const QModelIndex &proxyIndex) const
{
    const QAbstractItemModel *source = sourceModel();
    if (!source || !proxyIndex.isValid() || proxyIndex.model() != this)
        return QModelIndex();
    return source->index(sourceRow(proxyIndex.row()), proxyIndex.column());
}

QModelIndex SubtitleFilterModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel())
        return QModelIndex();
    // A filtered-out row becomes -1, which index() turns into an invalid index.
    return index(proxyRow(sourceIndex.row()), sourceIndex.column());
}
