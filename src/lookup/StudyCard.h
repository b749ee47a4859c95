#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// One study card as the player makes it from a subtitle line: the sentence with the clicked word,
// the second language's lines that overlap it, the sound and the picture of the moment, and
// where it comes from. Text is plain (markup removed); CardFile and AnkiConnectClient write it
// as HTML. A plain value; any thread.
struct StudyCard
{
    QString sentence;
    // The clicked word within sentence (QString positions); wordStart -1 when none was clicked.
    qsizetype wordStart = -1;
    qsizetype wordLength = 0;
    // The second language's lines that overlap the line in time.
    QStringList secondLines;
    // The dictionary entry chosen in the panel, if any.
    QString meaning;
    // The audio clip and the still, as files beside the card file (AudioClipMaker, libmpv's
    // screenshot); empty when there is none.
    QString audioPath;
    QString stillPath;
    QString filmPath;
    // The line's time in the film, in seconds.
    double startSeconds = 0.0;
    double endSeconds = 0.0;

    QString word() const
    {
        return wordStart >= 0 ? sentence.mid(wordStart, wordLength) : QString();
    }
};

Q_DECLARE_METATYPE(StudyCard)
