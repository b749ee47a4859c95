#pragma once

// The maker's web server: "http://" and its host name, no trailing slash. The version file,
// the download pages and the donation return pages are paths on it. Fixed when the program is
// built (the CMake cache variable TEVORO_MAKER_SERVER) on purpose: no setting or environment
// variable can send the player elsewhere.
#ifndef TEVORO_MAKER_SERVER
#define TEVORO_MAKER_SERVER "http://www.veltrane.example"
#endif
inline constexpr char MakerServer[] = TEVORO_MAKER_SERVER;

// The application name in the address of the version file.
inline constexpr char UpdateApplicationName[] = "TevoroPlayer";
