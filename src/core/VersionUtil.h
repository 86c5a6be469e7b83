#pragma once

#include <QString>

// Compares two dotted versions ("11.2", "3.0.11.33703") number by number: at most four
// numbers (major, minor, release, build) are read, a missing or non-numeric part counts as 0.
// Returns -1 when a < b, 0 when equal, +1 when a > b.
int compareDottedVersions(const QString &a, const QString &b);

struct ServerVersionNumbers
{
    int majorVersion = 0;
    int minorVersion = 0;
};

// The major and minor number of a server version string such as
// "LI-V3.0.11.33703 Firebird 3.0": the dotted number between "-V" and the next space.
// Both are 0 when the string has no "-V"; a part that is not a number is 0.
ServerVersionNumbers parseServerVersion(const QString &serverVersion);
