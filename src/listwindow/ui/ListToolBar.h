#pragma once

#include <QByteArray>
#include <QWidget>

class QLabel;
class QLineEdit;
class QMenu;
class QShortcut;
class QToolButton;
class SubtitleFilterModel;
class SubtitleTrack;

// The tools of the subtitle list window, in one row beside its check boxes:
// - E_Find, the search field: the list shows only the rows whose lines contain what is typed
//   (SubtitleFilterModel), Enter sends the film to the first of them, Esc empties the field;
// - L_Encoding, the encoding the subtitle file was read in;
// - B_ReadAs, a menu of encodings to read the file again in (the player's open flow does the
//   reading: rereadRequested);
// - B_SaveUtf8, which writes the file's text in UTF-8 into the film's folder (Utf8Copy),
//   asking before it replaces a file and telling what went wrong.
// Ctrl+F, Ctrl+E and Ctrl+S reach them from anywhere in the list window.
//
// Made and owned by the list window, which gives it the track and the filter over it; both
// outlive it. GUI thread only.
class ListToolBar : public QWidget
{
    Q_OBJECT

public:
    ListToolBar(SubtitleTrack &track, SubtitleFilterModel &filter, QWidget *parent);

    QLineEdit *findField() const { return m_find; }
    QLabel *encodingLabel() const { return m_encoding; }
    QToolButton *readAsButton() const { return m_readAs; }
    QToolButton *saveUtf8Button() const { return m_saveUtf8; }
    QMenu *readAsMenu() const { return m_readAsMenu; }

    // Puts the keyboard focus in the search field with its text selected.
    void focusFind();
    // Opens the "Read as" menu under its button.
    void showReadAsMenu();
    // Writes the UTF-8 copy; see the class comment. Returns whether a copy was written.
    bool saveUtf8Copy();
    // Applies the current language to the texts that come from the message table.
    void retranslate();

signals:
    // Enter in the search field: the first row shown, as a row of the track.
    void firstMatchChosen(int trackRow);
    // The user chose an encoding to read the subtitle file in; empty: tell it from the bytes.
    void rereadRequested(const QByteArray &encoding);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createComponents();
    void fillReadAsMenu();
    void showEncoding();
    void chooseFirstMatch();
    void updateMask();

    SubtitleTrack &m_track;
    SubtitleFilterModel &m_filter;
    QLineEdit *m_find = nullptr;
    QLabel *m_encoding = nullptr;
    QToolButton *m_readAs = nullptr;
    QToolButton *m_saveUtf8 = nullptr;
    QMenu *m_readAsMenu = nullptr;
};
