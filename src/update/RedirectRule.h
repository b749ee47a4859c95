#pragma once

#include <QString>

// The update check follows redirects with its own rule instead of the HTTP client's: a
// location is taken relative to the address that answered with it. Pure functions, called by
// TInternetThread on its worker thread; any thread.

// Scheme and host of an address with a trailing "/": everything up to and including the first
// "/" after the "//" of the scheme, or the whole address followed by "/" when it has none.
QString RedirectRoot(const QString &url);

// The address up to and including its last "/"; the root when that is shorter (an address
// without a path).
QString RedirectDir(const QString &url, const QString &root);

// The next address for a redirect to location, answered by an address with the given root and
// folder: "/x" is taken from the root, "./x" and a bare "x" from the folder, and a location
// that begins with "http://" or "https://" is used as it stands.
QString ResolveRedirect(const QString &location, const QString &root, const QString &dir);
