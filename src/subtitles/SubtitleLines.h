#pragma once

#include <QStringList>

// The raw lines of the subtitle file being read, already decoded to Unicode. The loader fills it
// (SubtitleLineLoader), the readers walk it by index; the SSA/ASS reader writes each accepted
// "Dialogue:" line back without its brace blocks. Owned by the main window, GUI thread only.
// Loaded lines share a few big buffers (SharedText), and the track's cells point into them.
using SubtitleLines = QStringList;
