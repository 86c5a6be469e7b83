#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

class QIODevice;

// Item kinds of the collection file.
enum CollectionItemKind : quint8 {
    ckAbsent = 0, // what LoadCollectionItem answers for an item that is not there
    ckFormState = 1, // one window's state document
};

// One item in memory: its key, kind and data, and whether the last load met it in the file.
struct TCollectionStreamItem
{
    QByteArray Key; // TItemHash: 32 upper-case hexadecimal characters
    quint8 Kind = ckAbsent;
    QByteArray Data;
    bool Read = false;
};

// A keyed collection of byte blocks kept in one file. The file is a plain sequence of items,
// nothing before or between them; each item is
//   1 byte   length of the key (32)
//   32 bytes the key, upper-case hexadecimal MD5 of the upper-cased identifier
//   1 byte   kind
//   8 bytes  data size N, little-endian
//   N bytes  data
class ICollectionStream
{
public:
    virtual ~ICollectionStream() = default;

    // Stores (or replaces) the item of the identifier.
    virtual void SaveCollectionItem(const QString &identifier, quint8 kind, const QByteArray &data) = 0;
    // The item's kind (ckAbsent when there is none) and, through `data`, its bytes.
    virtual quint8 LoadCollectionItem(const QString &identifier, QByteArray *data) const = 0;
    virtual void RemoveCollectionItem(const QString &identifier) = 0;
    virtual std::optional<QByteArray> GetStream(const QString &identifier) const = 0;

    // Loading keeps items already in memory (their file copies are skipped) and drops the items
    // in memory that the input no longer holds. False when the input ended inside an item; the
    // items before it are loaded.
    virtual bool LoadFromStream(QIODevice &device) = 0;
    virtual bool LoadFromFile(const QString &path) = 0;
    virtual bool SaveToStream(QIODevice &device) const = 0;
    virtual bool SaveToFile(const QString &path) const = 0;
};

class TCollectionStream : public ICollectionStream
{
public:
    static constexpr int KeyLength = 32;
    static constexpr int HeaderSize = 1 + KeyLength + 1 + 8; // 42

    // The key of an identifier: MD5 of its upper-case UTF-8 text, in upper-case hexadecimal.
    static QByteArray itemHash(const QString &identifier);

    void SaveCollectionItem(const QString &identifier, quint8 kind, const QByteArray &data) override;
    quint8 LoadCollectionItem(const QString &identifier, QByteArray *data) const override;
    void RemoveCollectionItem(const QString &identifier) override;
    std::optional<QByteArray> GetStream(const QString &identifier) const override;

    bool LoadFromStream(QIODevice &device) override;
    bool LoadFromFile(const QString &path) override;
    bool SaveToStream(QIODevice &device) const override;
    bool SaveToFile(const QString &path) const override;

    bool loadFromBytes(const QByteArray &bytes);
    QByteArray toBytes() const;

    void Clear() { m_items.clear(); }
    int count() const { return int(m_items.size()); }
    // The items in memory by key (tests, diagnostics).
    const QHash<QByteArray, TCollectionStreamItem> &Items() const { return m_items; }

private:
    QHash<QByteArray, TCollectionStreamItem> m_items;
};
