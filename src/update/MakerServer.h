#pragma once

// The maker's web server: "http://" and its host name, no trailing slash. The version file,
// the download pages and the donation return pages are paths on it. Kept in the code on
// purpose: no setting or environment variable can send the player elsewhere.
inline constexpr char MakerServer[] = "http://www.veltrane.example";

// The application name in the address of the version file.
inline constexpr char UpdateApplicationName[] = "TevoroPlayer";
