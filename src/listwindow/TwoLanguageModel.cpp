/*
 * Joins two subtitle tracks into one read-only table without copying their rows. Reads of the left
 * columns go straight to the first track, while text reads of the two right ones pass through
 * matchOf to a row of the second. The pairing is the only derived state: signals from either track
 * mark it stale, and the next matchOf call that needs it rebuilds it for all rows at once.
 */
#include "listwindow/TwoLanguageModel.h"

#include "subtitles/OverlapMatching.h"
#include "subtitles/SubtitleTrack.h"

TwoLanguageModel::TwoLanguageModel(
    const SubtitleTrack &first, const SubtitleTrack &second, QObject *parent)
    : QAbstractTableModel(parent)
    , m_first(first)
    , m_second(second)
    , m_extraCaptions { QStringLiteral("Language 2"), QStringLiteral("Language 2, line 2") }
{
    // The first track only ever grows at its end or is emptied at once; its changes are this
    // model's, row for row.
    const SubtitleTrack *track = &m_first;
    // Resets, insertions, removals and layout changes arrive as a before and an after signal. Both
    // halves are passed on, because Qt wants the begin call before the rows change and the end
    // call after.
    m_connections << connect(
        track, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); })
                  << connect(track, &QAbstractItemModel::modelReset, this,
                         [this] {
                             // The pairs go stale before the end call, since that call can make
                             // views read cells at once and those reads reach matchOf. The
                             // handlers below keep the same order.
                             forgetMatches();
                             endResetModel();
                         })
                  << connect(track, &QAbstractItemModel::rowsAboutToBeInserted, this,
                         [this](const QModelIndex &, int first, int last) {
                             // The range is inclusive and needs no shift: two rows appended to ten
                             // arrive as 10 and 11 and go out unchanged.
                             beginInsertRows(QModelIndex(), first, last);
                         })
                  << connect(track, &QAbstractItemModel::rowsInserted, this,
                         [this] {
                             forgetMatches();
                             endInsertRows();
                         })
                  << connect(track, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                         [this](const QModelIndex &, int first, int last) {
                             beginRemoveRows(QModelIndex(), first, last);
                         })
                  << connect(track, &QAbstractItemModel::rowsRemoved, this,
                         [this] {
                             forgetMatches();
                             endRemoveRows();
                         })
                  << connect(track, &QAbstractItemModel::dataChanged, this,
                         [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                             forgetMatches();
                             // Widened to the whole row, columns 0 to 7, since a changed time can
                             // also change which second-language row belongs to it.
                             emit dataChanged(index(topLeft.row(), 0),
                                 index(bottomRight.row(), ColumnCount - 1));
                         })
                  << connect(track, &QAbstractItemModel::layoutAboutToBeChanged, this,
                         [this] { emit layoutAboutToBeChanged(); })
                  << connect(track, &QAbstractItemModel::layoutChanged, this,
                         [this] {
                             forgetMatches();
                             emit layoutChanged();
                         })
                  << connect(track, &QAbstractItemModel::headerDataChanged, this,
                         [this](Qt::Orientation orientation, int first, int last) {
                             emit headerDataChanged(orientation, first, last);
                         });
    const SubtitleTrack *other = &m_second;
    m_connections
        << connect(other, &QAbstractItemModel::modelReset, this, [this] { secondChanged(); })
        << connect(other, &QAbstractItemModel::layoutChanged, this, [this] { secondChanged(); })
        << connect(other, &QAbstractItemModel::rowsInserted, this, [this] { secondChanged(); })
        << connect(other, &QAbstractItemModel::rowsRemoved, this, [this] { secondChanged(); })
        << connect(other, &QAbstractItemModel::dataChanged, this, [this] { secondChanged(); });
}

// Cuts the connections while the members still exist; QObject's own destructor would do it only
// after m_matches and m_extraCaptions were gone.
TwoLanguageModel::~TwoLanguageModel()
{
    // The tracks may outlive the model by a moment while the player closes.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
}

void TwoLanguageModel::forgetMatches()
{
    m_matchesStale = true;
}

void TwoLanguageModel::secondChanged()
{
    forgetMatches();
    // With no rows the last index would have row -1 and be invalid, so nothing is sent.
    if (rowCount() > 0)
        emit dataChanged(index(0, SecondLine1), index(rowCount() - 1, SecondLine2));
}

// Const for its callers, yet it may refill the mutable cache. A row outside the first track gives
// -1 before any matching is done.
int TwoLanguageModel::matchOf(int firstRow) const
{
    if (firstRow < 0 || firstRow >= m_first.count())
        return -1;
    if (m_matchesStale) {
        m_matches = matchLongestOverlaps(trackTimeSpans(m_first), trackTimeSpans(m_second));
        m_matchesStale = false;
    }
    return std::size_t(firstRow) < m_matches.size() ? m_matches[std::size_t(firstRow)] : -1;
}

void TwoLanguageModel::setExtraCaptions(const QStringList &captions)
{
    // Stops at the shorter list: a single caption replaces the first and leaves the second as it
    // was, and a third would be ignored.
    for (int i = 0; i < m_extraCaptions.size() && i < captions.size(); ++i)
        m_extraCaptions[i] = captions.at(i);
    emit headerDataChanged(Qt::Horizontal, SecondLine1, SecondLine2);
}

int TwoLanguageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_first.count();
}

int TwoLanguageModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TwoLanguageModel::secondText(int secondRow, int column) const
{
    // The list shows words, as for the first track: the track's own display text of the cell.
    return m_second.data(m_second.index(secondRow, column)).toString();
}

QVariant TwoLanguageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_first.count())
        return {};
    // An index belongs to the model that made it, so the cell is looked up again through the first
    // track. Every role passes through here.
    if (index.column() < SubtitleTrack::ColumnCount)
        return m_first.data(m_first.index(index.row(), index.column()), role);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const int match = matchOf(index.row());
    if (match < 0)
        return QString();
    if (index.column() == SecondLine1)
        return secondText(match, SubtitleTrack::Line1);
    if (index.column() == SecondLine2) {
        const QString line2 = secondText(match, SubtitleTrack::Line2);
        const QString line3 = secondText(match, SubtitleTrack::Line3);
        return line3.isEmpty() ? line2 : line2.isEmpty() ? line3 : line2 + u' ' + line3;
    }
    return {};
}

QVariant TwoLanguageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and the track's own columns are answered by the first track. With its six
    // columns, section 6 then takes caption 0 and section 7 caption 1.
    if (orientation != Qt::Horizontal || section < SubtitleTrack::ColumnCount
        || section >= ColumnCount)
        return m_first.headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_extraCaptions.at(section - SubtitleTrack::ColumnCount);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TwoLanguageModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
