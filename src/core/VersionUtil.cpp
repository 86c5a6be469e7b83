/*
 * Reads dotted version texts into four integers and compares them, or picks the major and minor
 * number out of a server's version string. Both uses go through versionParts, so they treat short
 * and malformed versions alike.
 */
#include "VersionUtil.h"

#include <QStringList>
#include <array>

namespace {

constexpr int MaxVersionParts = 4;

std::array<int, MaxVersionParts> versionParts(const QString &text)
{
    std::array<int, MaxVersionParts> parts{};
    const QStringList pieces = text.split(QLatin1Char('.'));
    for (int i = 0; i < MaxVersionParts && i < pieces.size(); ++i) {
        bool ok = false;
        const int value = pieces.at(i).trimmed().toInt(&ok);
        parts[size_t(i)] = ok ? value : 0;
    }
    return parts;
}

} // namespace

int compareDottedVersions(const QString &a, const QString &b)
{
    const auto left = versionParts(a);
    const auto right = versionParts(b);
    // The first differing part decides. Because parts are numbers, "2.10" ranks above "2.9", which
    // a text comparison would reverse.
    for (size_t i = 0; i < left.size(); ++i) {
        if (left[i] < right[i])
            return -1;
        if (left[i] > right[i])
            return 1;
    }
    return 0;
}

ServerVersionNumbers parseServerVersion(const QString &serverVersion)
{
    ServerVersionNumbers result;
    const qsizetype marker = serverVersion.indexOf(QLatin1String("-V"));
    if (marker < 0)
        return result;
    const qsizetype start = marker + 2;
    qsizetype end = serverVersion.indexOf(QLatin1Char(' '), start);
    // Without a space after the marker, the version runs to the end of the string.
    if (end < 0)
        end = serverVersion.size();
    const auto parts = versionParts(serverVersion.mid(start, end - start));
    result.majorVersion = parts[0];
    result.minorVersion = parts[1];
    return result;
}
