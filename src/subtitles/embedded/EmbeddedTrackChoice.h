#pragma once

#include "subtitles/embedded/EmbeddedTrack.h"

#include <QList>
#include <QString>

#include <optional>

// Which of a film's text tracks the player reads when the user has chosen none: the sidecar
// files' order of languages (languageRank: the program's language, then English, then the
// rest), and within one language a full track before a forced one (which holds only the lines
// of foreign speech), the film's default before the others, then the tags alphabetically and the
// film's order. Bitmap tracks are never chosen: they cannot be listed. language is the
// program's language as its language file is named ("Deutsch"); empty when none is known.
// Pure; any thread.
std::optional<EmbeddedTrack> chooseEmbeddedTrack(
    const QList<EmbeddedTrack> &tracks, const QString &language = QString());
