#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// Reading a language file into lines of text. The Translator reads the whole file again for every
// window it translates, on the GUI thread; the functions keep no state.
//
// Decoding: a file that begins with a UTF-16 byte-order mark (FF FE or FE FF) is UTF-16 up to the
// first NUL unit; any other file is UTF-8 when all of it, up to the first NUL byte, is well-formed
// UTF-8 (a byte-order mark is dropped), and otherwise 8-bit text in the legacy code page of its own
// character-set line, or of the current CharPage when it has none. Lines end at CR LF, LF or CR.

// Fills lines with the text of a UTF-16 file that begins with its byte-order mark and returns
// true; leaves lines untouched and returns false for any other file or one that cannot be read.
bool LoadUnicodeText(const QString &fileName, QStringList &lines);

namespace LanguageFile {

// LoadUnicodeText on bytes already read.
bool decodeUnicodeText(QByteArrayView bytes, QStringList &lines);

// The lines of a language file's bytes; charPage is the current CharPage, used for 8-bit text
// without a character-set line.
QStringList decode(QByteArrayView bytes, int charPage);

// Splits text at CR LF, LF and CR; a final line ending does not start another line.
QStringList splitLines(QStringView text);

// Reads and decodes a file. No value when it cannot be opened or read (a folder, no access, a
// read error); errorText then says why.
std::optional<QStringList> read(
    const QString &fileName, int charPage, QString *errorText = nullptr);

} // namespace LanguageFile
