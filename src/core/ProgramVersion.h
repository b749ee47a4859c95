#pragma once

#include <QString>

// The program's own file version A.B.C.D (1.1.0.4, from the build) as decimal text in one of
// seven forms: 0 "A.B.C.D", 1 "A.B.C", 2 "B", 3 "C", 4 "A", 5 "D", 6 "A.B" followed directly
// by "C". Any other form gives an empty text.
QString ProgramVersion(int form);

// "1.1.0 build 4": form 1, " build ", form 5.
QString VersionCaption();
