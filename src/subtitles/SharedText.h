#pragma once

#include <QString>

// Large text buffers that many QStrings share.
//
// A subtitle file of 100,000 entries has some 400,000 lines. With one heap block per line, and
// more per cell of the track, loading it touched tens of MiB of fresh memory, and the kernel's
// first-touch page faults cost more than reading the file. Here the loader writes the lines
// back to back into a few big buffers and hands each line out as a QString that shares its
// buffer through Qt's implicit sharing: no allocation per line, and a buffer lives as long as
// any string made from it. The track keeps its cells as places in the same buffers.
//
// Every text in a buffer is followed by a '\0', as the characters of every QString are. A shared
// string that is changed is first copied, like any shared QString; Qt keeps the string's place
// in the copy, so the copy can be as big as its buffer up to that place. Nothing changes loaded
// lines in place (the SSA/ASS reader replaces a line it cleans), so that costs nothing here.
//
// Used by the subtitle line loader and the readers on the thread that loads the subtitles. One
// SharedTextArena belongs to one thread; the strings it hands out are ordinary QStrings.
namespace SharedText {

// The storage that text's characters lie in: an identity, its first character and its size in
// characters. A null or raw-data string has no storage (nullptr, nullptr, 0).
const void *storageOf(const QString &text);
const QChar *storageStart(const QString &text);
qsizetype storageCapacity(const QString &text);

} // namespace SharedText

// Hands out texts written back to back into big buffers, each as a QString that shares its
// buffer. A text is written in two steps, so that a decoder can write straight into the buffer:
// reserve() gives room for the longest the text can be, commit() ends it at its real length.
// A text that is not committed leaves its room to the next one.
class SharedTextArena
{
public:
    // The first buffer holds firstBufferChars characters (terminators included); each later one
    // twice as many as the one before, up to a limit, and always enough for the text at hand.
    explicit SharedTextArena(qsizetype firstBufferChars = 16 * 1024);

    QChar *reserve(qsizetype maxLength);
    QString commit(qsizetype length);

private:
    void startBuffer(qsizetype chars);

    QString m_buffer; // the buffer being filled; the texts handed out share it
    QChar *m_start = nullptr; // its characters, written through this pointer while shared
    qsizetype m_capacity = 0;
    qsizetype m_used = 0;
    qsizetype m_nextBufferChars;
};
