#pragma once

#include "lookup/StudyCard.h"

#include <QList>
#include <QString>
#include <QStringList>

// The study cards of one film as a file that Anki's text import takes as it is: UTF-8,
// tab-separated, one card a line, after the header lines that tell Anki how to read it
// (#separator:tab, #html:true, #notetype:, #deck:, #columns:, #guid column:, #tags:). The
// columns are Sentence (the clicked word in <b>), Translation, Word, Meaning, Audio
// ([sound:clip.mp3]), Picture (<img src="still.jpg">), Source (film and time) and GUID, which
// is made from the film, the line's time and the word, so that a card saved twice is one card,
// in the file and in Anki. Text is HTML-escaped; tabs and line breaks never reach a field.
//
// The media files lie beside the card file and are named by file name only, as Anki wants
// them in its media folder. Every write replaces the whole file through QSaveFile, so a failed
// write leaves the file as it was; appending reads the old cards first and keeps them. A file
// that is not a card file of this kind (no "#separator:tab" first line) is never written over.
//
// Used by the player's card wiring on the GUI thread (a file of a film's cards is small).
class CardFile
{
public:
    explicit CardFile(QString path, QString deck, QString notetype = QStringLiteral("Basic"));

    // <folder>/<film's name without extension>.txt
    static QString pathFor(const QString &folder, const QString &filmPath);
    // A name for a card's media, unique per film and line: "<film>-<h>-<mm>-<ss>-<mmm>", in
    // letters, digits, "-" and "_" only.
    static QString mediaBaseName(const QString &filmPath, double startSeconds);

    static QStringList columns();
    // The card's fields in column order, as HTML.
    static QStringList fields(const StudyCard &card);
    static QString guid(const StudyCard &card);
    // Text as it may stand in a field: escaped, line breaks as <br>, tabs as spaces.
    static QString escaped(const QString &text);

    QString path() const { return m_path; }

    // Adds the cards, replacing a card of the same GUID; false and a reason when the file could
    // not be read or written (it is then as it was).
    bool append(const QList<StudyCard> &cards, QString *error);

private:
    QString header() const;

    QString m_path;
    QString m_deck;
    QString m_notetype;
};
