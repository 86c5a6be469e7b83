/*
 * Keeps byte blocks in a hash keyed by itemHash and converts the whole hash to and from one byte
 * sequence. The file and device methods are thin layers over loadFromBytes and toBytes, which hold
 * the format. Loading merges into what is in memory: the Read mark of an item records whether the
 * current load met its key, and a final sweep removes the unmarked ones. Changes stay in memory
 * until one of the save methods is called.
 */
#include "CollectionStream.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>

QByteArray TCollectionStream::itemHash(const QString &identifier)
{
    return QCryptographicHash::hash(identifier.toUpper().toUtf8(), QCryptographicHash::Md5).toHex().toUpper();
}

void TCollectionStream::SaveCollectionItem(const QString &identifier, quint8 kind, const QByteArray &data)
{
    const QByteArray key = itemHash(identifier);
    TCollectionStreamItem &item = m_items[key];
    item.Key = key;
    item.Kind = kind;
    item.Data = data;
    item.Read = true;
}

quint8 TCollectionStream::LoadCollectionItem(const QString &identifier, QByteArray *data) const
{
    const auto it = m_items.constFind(itemHash(identifier));
    if (it == m_items.cend()) {
        if (data)
            data->clear();
        return ckAbsent;
    }
    if (data)
        *data = it->Data;
    return it->Kind;
}

void TCollectionStream::RemoveCollectionItem(const QString &identifier)
{
    m_items.remove(itemHash(identifier));
}

// Unlike the kind from LoadCollectionItem, the optional separates a missing item from a stored
// block that is empty.
std::optional<QByteArray> TCollectionStream::GetStream(const QString &identifier) const
{
    const auto it = m_items.constFind(itemHash(identifier));
    if (it == m_items.cend())
        return std::nullopt;
    return it->Data;
}

bool TCollectionStream::loadFromBytes(const QByteArray &bytes)
{
    for (TCollectionStreamItem &item : m_items)
        item.Read = false;

    bool clean = true;
    qsizetype pos = 0;
    const qsizetype size = bytes.size();
    // Fewer than 42 remaining bytes cannot hold a header, so the loop ends and the check after it
    // reports the leftover.
    while (size - pos >= HeaderSize) {
        const auto *header = reinterpret_cast<const uchar *>(bytes.constData() + pos);
        const int keyLength = header[0];
        const QByteArray key = bytes.mid(pos + 1, std::min(keyLength, KeyLength));
        const quint8 kind = header[1 + KeyLength];
        const qint64 dataSize = qFromLittleEndian<qint64>(header + 2 + KeyLength);
        pos += HeaderSize;

        if (keyLength > KeyLength) { // not a header of ours: the rest cannot be trusted
            clean = false;
            break;
        }
        const auto known = m_items.find(key);
        const bool inMemory = !key.isEmpty() && known != m_items.end();
        // Comparing with the bytes left avoids adding a huge announced size to pos, which could
        // overflow. With 100 bytes of input and one header read, 58 are left, so a size of 60 is
        // refused.
        if (dataSize < 0 || dataSize > size - pos) {
            // The last item announces more than the file holds: keep what came before it.
            if (inMemory)
                known->Read = true;
            clean = false;
            pos = size;
            break;
        }
        // An item without a key is stepped over. If a key occurs twice in the input, the first
        // insertion makes it known, so the second copy is skipped.
        if (key.isEmpty() || inMemory) {
            // The copy in memory is the newer one.
            if (inMemory)
                known->Read = true;
        } else {
            TCollectionStreamItem item;
            item.Key = key;
            item.Kind = kind;
            item.Data = bytes.mid(pos, qsizetype(dataSize));
            item.Read = true;
            m_items.insert(key, item);
        }
        pos += qsizetype(dataSize);
    }
    if (pos < size)
        clean = false;

    // Items inserted above carry the mark already, so the sweep removes just older items whose key
    // was not met.
    m_items.removeIf([](const auto &entry) { return !entry.value().Read; });
    return clean;
}

QByteArray TCollectionStream::toBytes() const
{
    // Sorted by key so that the same content always gives the same file.
    QList<QByteArray> keys = m_items.keys();
    std::sort(keys.begin(), keys.end());

    QByteArray out;
    for (const QByteArray &key : keys) {
        const TCollectionStreamItem &item = m_items[key];
        // An empty block is not written, so after a save and a load the identifier counts as
        // absent.
        if (item.Data.isEmpty())
            continue;
        QByteArray header(HeaderSize, '\0');
        const QByteArray keyBytes = item.Key.left(KeyLength);
        header[0] = char(keyBytes.size());
        std::copy(keyBytes.cbegin(), keyBytes.cend(), header.begin() + 1);
        header[1 + KeyLength] = char(item.Kind);
        qToLittleEndian<qint64>(item.Data.size(), reinterpret_cast<uchar *>(header.data()) + 2 + KeyLength);
        out += header;
        out += item.Data;
    }
    return out;
}

bool TCollectionStream::LoadFromStream(QIODevice &device)
{
    return loadFromBytes(device.readAll());
}

// A file that cannot be opened leaves the memory untouched, whereas an empty file loads
// successfully and removes all items.
bool TCollectionStream::LoadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadFromStream(file);
}

bool TCollectionStream::SaveToStream(QIODevice &device) const
{
    const QByteArray bytes = toBytes();
    return device.write(bytes) == bytes.size();
}

bool TCollectionStream::SaveToFile(const QString &path) const
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the previous file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!SaveToStream(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
