/*
 * Names the element IDs that the reader compares with the ID of a parsed element, grouped roughly
 * by the part of the film they belong to: header, seek head, info, tracks, cues and clusters.
 */
#pragma once

#include <QtGlobal>

// The Matroska element IDs the reader looks at, as written in the file (length marker kept).
namespace MatroskaIds {

// The leading bits of the first byte give an ID's length: 0xAE begins with 1 and takes one byte,
// 0x4282 with 01 and takes two, 0x2AD7B1 with 001 and takes three, 0x1A45DFA3 with 0001 and takes
// four.
constexpr quint32 EbmlHeader = 0x1A45DFA3;
constexpr quint32 DocType = 0x4282;
constexpr quint32 Segment = 0x18538067;

constexpr quint32 SeekHead = 0x114D9B74;
constexpr quint32 Seek = 0x4DBB;
constexpr quint32 SeekId = 0x53AB;
constexpr quint32 SeekPosition = 0x53AC;

constexpr quint32 Info = 0x1549A966;
constexpr quint32 TimestampScale = 0x2AD7B1;

constexpr quint32 Tracks = 0x1654AE6B;
constexpr quint32 TrackEntry = 0xAE;
constexpr quint32 TrackNumber = 0xD7;
constexpr quint32 TrackType = 0x83;
constexpr quint32 FlagDefault = 0x88;
constexpr quint32 FlagForced = 0x55AA;
constexpr quint32 Name = 0x536E;
constexpr quint32 Language = 0x22B59C;
constexpr quint32 LanguageBcp47 = 0x22B59D;
constexpr quint32 CodecId = 0x86;
constexpr quint32 CodecPrivate = 0x63A2;
constexpr quint32 DefaultDuration = 0x23E383;
constexpr quint32 ContentEncodings = 0x6D80;
// A value of the TrackType field, not an element ID, hence the wider type.
constexpr quint64 SubtitleTrackType = 0x11;

constexpr quint32 Cues = 0x1C53BB6B;
constexpr quint32 CuePoint = 0xBB;
constexpr quint32 CueTime = 0xB3;
constexpr quint32 CueTrackPositions = 0xB7;
constexpr quint32 CueTrack = 0xF7;
constexpr quint32 CueClusterPosition = 0xF1;
constexpr quint32 CueRelativePosition = 0xF0;
constexpr quint32 CueDuration = 0xB2;

constexpr quint32 Cluster = 0x1F43B675;
constexpr quint32 ClusterTimestamp = 0xE7;
constexpr quint32 SimpleBlock = 0xA3;
constexpr quint32 BlockGroup = 0xA0;
constexpr quint32 Block = 0xA1;
constexpr quint32 BlockDuration = 0x9B;
constexpr quint32 BlockAdditions = 0x75A1;
constexpr quint32 BlockMore = 0xA6;
constexpr quint32 BlockAddId = 0xEE;
constexpr quint32 BlockAdditional = 0xA5;

} // namespace MatroskaIds
