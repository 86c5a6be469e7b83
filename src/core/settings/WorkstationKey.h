#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The key that tells this computer's settings (and its mail-queue rows) from other
// computers' in a shared facility database: the CRC-32 of the computer name in the 8-bit
// Polish code page, its four bytes least significant first, read as a signed 32-bit integer.
namespace WorkstationKey {

// Standard CRC-32 (IEEE 802.3 polynomial, initial all ones, final complement).
quint32 crc32(const QByteArray &data);

// The key of a name already in 8-bit form.
qint32 workstationKey(const QByteArray &name8bit);

// The key of a computer name: encoded in WIN1250 and cut to 15 characters first.
qint32 workstationKeyFor(const QString &computerName);

// The computer name used for the key: the host name, at most 15 characters, as the system
// reports it (no change of case).
QString computerName();

// The key of this computer, computed once.
qint32 current();

} // namespace WorkstationKey
