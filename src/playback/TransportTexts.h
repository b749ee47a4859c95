#pragma once

#include <QString>

// The texts and numbers that the transport strip and the position bar show, from what the
// media control reports. Pure functions; called by the main window's position timer and its
// open-state handler on the GUI thread.
namespace TransportTexts {

// The position text for L_Time: "mm:ss" gets "00:" in front, "ss" gets "00:00:", an empty text
// becomes "00:00:00", and points become colons.
QString positionLabel(const QString &controlText);

// The tenths label L_TimeDec: "." and the tenths digit of the position (".4" for 83.47 s).
QString tenthsLabel(double positionSeconds);

// The duration label L_Duration: "mm:ss" gets "00." in front, "ss" gets "00.00."; the
// separators of the control's own text stay as they are.
QString durationLabel(const QString &controlText);

// The position bar counts tenths of a second: seconds × 10 rounded to the nearest integer
// (halves to even).
int tenthsOfSecond(double seconds);

} // namespace TransportTexts
