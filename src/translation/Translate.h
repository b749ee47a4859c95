#pragma once

#include "translation/MessageTable.h"

#include <QString>

// The program-wide part of the translation: where the language files lie, the one message table,
// and Translate, which every window and the update report call for their fixed texts. The main
// window sets the folders once while it is created, before the first language is applied.
// GUI thread only.

// The folder of the running executable, ending with "/".
QString ProgramFolder();
// ProgramFolder + "TevoroPlayer.lng/": the language files, their flags and Missing.log.
QString LanguageFolder();

// Sets ProgramFolder (a missing trailing "/" is added) and LanguageFolder beside it.
void setProgramFolder(const QString &folder);
// Points LanguageFolder somewhere else; for tests. A missing trailing "/" is added.
void setLanguageFolder(const QString &folder);

// The message table that language files fill and Translate reads.
MessageTable &programMessageTable();

// The current language's translation of one of the fixed texts (MessageTable). Any other text, or
// one whose translation is empty, is returned unchanged and appended with CR LF to LanguageFolder +
// "Missing.log", at every such call; a log that cannot be written is passed over in silence.
QString Translate(const QString &text);
