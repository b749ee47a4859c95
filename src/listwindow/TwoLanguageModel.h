#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QMetaObject>
#include <QStringList>

#include <vector>

class SubtitleTrack;

// What the subtitle list window shows when the film has subtitles in two languages: every row
// and column of the first track as the track gives them, followed by two columns of the second
// language: for each row, the lines of the second track's row that overlaps it longest in time
// (matchLongestOverlaps), empty when none does. Row i is row i of the first track, so the list's
// selection and navigation are those of the first track; neither track is changed.
//
// The player's two-language wiring owns it and gives it to the list window; both tracks belong
// to the player and outlive it. It follows both tracks' changes: the first track's row changes
// pass through as its own, a change of the second renews the extra columns. The pairing is
// worked out once after a change, when an extra cell is first asked for. GUI thread only.
class TwoLanguageModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The columns after the first track's own.
    enum ExtraColumn { SecondLine1 = 6, SecondLine2 = 7, ColumnCount = 8 };

    TwoLanguageModel(
        const SubtitleTrack &first, const SubtitleTrack &second, QObject *parent = nullptr);
    ~TwoLanguageModel() override;

    // The second track's row paired with a row of the first, -1 when none.
    int matchOf(int firstRow) const;
    // Captions of the two extra columns (translated by the caller).
    void setExtraCaptions(const QStringList &captions);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void forgetMatches();
    void secondChanged();
    QString secondText(int secondRow, int column) const;

    const SubtitleTrack &m_first;
    const SubtitleTrack &m_second;
    QStringList m_extraCaptions;
    QList<QMetaObject::Connection> m_connections;
    mutable std::vector<int> m_matches;
    mutable bool m_matchesStale = true;
};
