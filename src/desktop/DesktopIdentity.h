#pragma once

// The names under which the player shows itself to the Linux desktop. The application id is the
// maker's domain reversed plus the program's name: the desktop file, the icon, the AppStream
// component and the MPRIS desktop entry all carry it, so that the desktop can tie a running
// window, its media-key controls and its menu entry together.
namespace DesktopIdentity {

inline constexpr char ApplicationId[] = "example.veltrane.TevoroPlayer";
inline constexpr char ProgramName[] = "TevoroPlayer";

} // namespace DesktopIdentity
