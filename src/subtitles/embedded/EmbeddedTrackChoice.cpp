/*
 * Picks one readable track by building a sortable tuple for each text track and keeping the
 * smallest; false sorts before true, so an unforced track beats a forced one of equal language
 * rank.
 */
#include "subtitles/embedded/EmbeddedTrackChoice.h"

#include "subtitles/SidecarFinder.h"

#include <tuple>

std::optional<EmbeddedTrack> chooseEmbeddedTrack(
    const QList<EmbeddedTrack> &tracks, const QString &language)
{
    std::optional<EmbeddedTrack> best;
    auto key = [&language](const EmbeddedTrack &track) {
        return std::make_tuple(languageRank(track.language, language), track.isForced,
            !track.isDefault, track.language.toLower(), track.number);
    };
    for (const EmbeddedTrack &track : tracks) {
        if (track.isText() && (!best || key(track) < key(*best)))
            best = track;
    }
    return best;
}
