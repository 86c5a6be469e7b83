#include "WorkstationKey.h"

#include <QStringEncoder>
#include <QSysInfo>
#include <array>

namespace WorkstationKey {

namespace {

constexpr std::array<quint32, 256> makeTable()
{
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr auto kTable = makeTable();
constexpr qsizetype kMaxNameLength = 15;

} // namespace

quint32 crc32(const QByteArray &data)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data)
        c = kTable[(c ^ quint8(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

qint32 workstationKey(const QByteArray &name8bit)
{
    // The digest's bytes come most significant first; taken in reverse order and read as an
    // integer on a little-endian machine they give the CRC value itself, as a signed number.
    return static_cast<qint32>(crc32(name8bit));
}

qint32 workstationKeyFor(const QString &computerName)
{
    QStringEncoder encoder("windows-1250");
    const QByteArray name8bit = encoder.encode(computerName.left(kMaxNameLength));
    return workstationKey(name8bit);
}

QString computerName()
{
    return QSysInfo::machineHostName().left(kMaxNameLength);
}

qint32 current()
{
    static const qint32 key = workstationKeyFor(computerName());
    return key;
}

} // namespace WorkstationKey
