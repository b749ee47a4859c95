#pragma once

// The subtitle file formats the player reads, one reader each (.ass and .ssa share one).
enum class SubtitleFormat { SubRip, SsaAss, SubViewer, WebVtt, MicroDvd, Mpl2 };
