#pragma once

#include <QAbstractProxyModel>
#include <QString>

#include <vector>

// The rows of the subtitle list that contain what the user typed in the list window's search
// field. It sits between the list and its model (the track, or a model that wraps it) and
// shows the source rows whose text columns (from firstTextColumn() on: Line 1, Line 2, Line 3
// and any columns a wrapping model adds after them) contain the query, case- and
// accent-insensitively (SearchFolding). An empty query shows every row, as the source has them.
//
// Fast for very long tracks: the folded text of every row is made once per loaded track, at the
// first search or at prepareSearch(), into one buffer; a query that only grows searches the rows of
// the previous matches only. Proxy row i is source row sourceRow(i); the matching source rows keep
// their order.
//
// Rows appended to the source are folded and filtered as they come; any other change of the
// source's rows resets the filter's rows. Owned by the list window; GUI thread only.
class SubtitleFilterModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    // The track's columns Line 1, Line 2 and Line 3 start at 3.
    static constexpr int DefaultFirstTextColumn = 3;

    explicit SubtitleFilterModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;

    int firstTextColumn() const { return m_firstTextColumn; }
    void setFirstTextColumn(int column);

    QString query() const { return m_query; }
    // Filters the rows by the query; an empty query shows them all.
    void setQuery(const QString &query);
    bool isFiltering() const { return !m_foldedQuery.isEmpty(); }
    // Folds the rows' text now rather than at the first search (the search field calls it when
    // it takes the keyboard, so that the first keystroke costs no more than the next).
    void prepareSearch();

    // The source row of a proxy row, -1 for a row outside the proxy.
    int sourceRow(int proxyRow) const;
    // The proxy row of a source row, -1 for a row that is filtered out or outside the source.
    int proxyRow(int sourceRow) const;

    QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

signals:
    // The rows shown changed because the query changed.
    void filtered();

private:
    int sourceRowCount() const;
    // Folds the source rows not folded yet.
    void foldNewRows();
    QStringView foldedRow(int row) const;
    // The matches among all folded rows from row from on, appended to matches.
    void searchFrom(int from, std::vector<int> &matches) const;
    // Keeps the matches that also contain the (longer) query.
    void narrowMatches();
    void forgetFolding();

    void beginSourceReset();
    void endSourceReset();
    void onRowsAboutToBeInserted(int first, int last);
    void onRowsInserted(int first);
    void onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    int m_firstTextColumn = DefaultFirstTextColumn;
    QString m_query;
    QString m_foldedQuery;
    // The folded text of the rows folded so far, each row's text columns joined by line breaks;
    // row r is m_folded[m_starts[r], m_starts[r + 1]).
    QString m_folded;
    std::vector<qsizetype> m_starts { 0 };
    // The matching source rows, ascending; used only while filtering.
    std::vector<int> m_matches;
    bool m_resetting = false;
    bool m_appending = false;
};
