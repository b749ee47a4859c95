#pragma once

#include "subtitles/SubtitleRowBatch.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <optional>

// Where a track's rows came from: the subtitle file, how its text was decoded and the film it
// belongs to. Empty for a track filled by hand.
struct SubtitleSource
{
    QString path;
    // The iconv name of the encoding the text was read in (see decodeSubtitleBytes).
    QByteArray encoding;
    // The encoding the user chose for it ("Read as"), empty when it was told from the bytes.
    QByteArray forcedEncoding;
    // The legacy code page that the load fell back on.
    int fallbackCodePage = 1252;
    QString filmPath;
};

// One subtitle as text: up to six cells (Number, From, To, Line 1, Line 2, Line 3). A SubRip
// or WebVTT cue cut off by the end of the file leaves a row with fewer cells (Number, From, To
// and the lines it has); readers of the other formats always fill all six. Rows given this way are
// copied into the track; the readers hand theirs over as a SubtitleRowBatch, which copies nothing.
struct SubtitleRow
{
    QStringList cells;
};

// The loaded subtitles of the current film, in file order. It is also the model that the
// subtitle list window shows, so row i of the list is always row i of the track; the list shows
// the lines as plain text (SubtitleMarkup), while cell() keeps the file's text.
//
// Rows are only appended (by the readers) and cleared all at once (when a film is opened).
// Consumers read cells by row index; a missing row or cell yields std::nullopt, which they
// treat like a time that does not convert. GUI thread only, but for a track that no view
// shows: the opener fills one on its loading thread and hands the rows over (takeRowsFrom).
//
// A row is stored as the places of its cells in a few big text buffers, mostly the buffers that
// the loaded lines share (SharedText), so that a track of 100,000 rows costs one block of rows
// and no string of its own. A cell becomes a QString of its own when it is read, so that what a
// consumer keeps never holds on to a whole file's buffer.
class SubtitleTrack : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Number = 0, From = 1, To = 2, Line1 = 3, Line2 = 4, Line3 = 5, ColumnCount = 6 };

    explicit SubtitleTrack(QObject *parent = nullptr);

    int count() const { return int(m_rows.size()); }
    // The row's cells as text, as many as it has (none for an index outside the track).
    SubtitleRow row(int index) const;
    int cellCount(int rowIndex) const;
    std::optional<QString> cell(int rowIndex, int column) const;

    // Rows given as text are copied; a row keeps at most six cells.
    void appendRow(SubtitleRow row);
    // Appends many rows with one model notification: a reader of a 100,000-line file must not
    // make the list view relayout 100,000 times.
    void appendRows(QList<SubtitleRow> rows);
    // The readers' way: the rows point into the buffers of the loaded lines.
    void appendRows(SubtitleRowBatch &&rows);
    // Moves every row of other to the end of this track, other left empty; nothing is copied.
    // A track filled on a loading thread is handed over this way on the GUI thread.
    void takeRowsFrom(SubtitleTrack &other);
    void clear();

    // Where the rows came from. clear() forgets it; takeRowsFrom() takes the other track's.
    const SubtitleSource &source() const { return m_source; }
    void setSource(const SubtitleSource &source);

    // Column captions as the list window shows them (translated by the list window).
    void setColumnCaptions(const QStringList &captions);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void sourceChanged();

private:
    // A cell that is stored as its characters, in place in its buffer.
    std::optional<QStringView> textCell(int rowIndex, int column) const;

    PackedSubtitleRows m_rows;
    QList<SubtitleTextBuffer> m_buffers; // the buffers that m_rows point into
    QStringList m_captions;
    SubtitleSource m_source;
};
