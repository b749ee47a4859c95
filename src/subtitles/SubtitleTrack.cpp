#include "subtitles/SubtitleTrack.h"

SubtitleTrack::SubtitleTrack(QObject *parent)
    : QAbstractTableModel(parent)
    , m_captions{QStringLiteral("Sub #"), QStringLiteral("From"),   QStringLiteral("To"),
                 QStringLiteral("Line 1"), QStringLiteral("Line 2"), QStringLiteral("Line 3")}
{
}

std::optional<QString> SubtitleTrack::cell(int rowIndex, int column) const
{
    if (rowIndex < 0 || rowIndex >= m_rows.size() || column < 0)
        return std::nullopt;
    const QStringList &cells = m_rows.at(rowIndex).cells;
    if (column >= cells.size())
        return std::nullopt;
    return cells.at(column);
}

void SubtitleTrack::appendRow(SubtitleRow row)
{
    const int at = count();
    beginInsertRows(QModelIndex(), at, at);
    m_rows.append(std::move(row));
    endInsertRows();
}

void SubtitleTrack::appendRows(QList<SubtitleRow> rows)
{
    if (rows.isEmpty())
        return;
    const int at = count();
    beginInsertRows(QModelIndex(), at, at + int(rows.size()) - 1);
    if (m_rows.isEmpty())
        m_rows = std::move(rows);
    else
        m_rows.append(std::move(rows));
    endInsertRows();
}

void SubtitleTrack::clear()
{
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void SubtitleTrack::setColumnCaptions(const QStringList &captions)
{
    for (int i = 0; i < ColumnCount && i < captions.size(); ++i)
        m_captions[i] = captions.at(i);
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

int SubtitleTrack::rowCount(const QModelIndex &parent) const
{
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
