#pragma once

#include "TvdSynchro.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QHash>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

// One MIME part held once for every queued message that refers to it.
struct TMIMEPart
{
    QByteArray Content;
    QAtomicInt UsageCount;
    std::atomic<qint64> LastUsedTimestamp{0};
};

// The process-wide store of MIME parts behind the "[part:<md5>]" references of depended
// messages. One reader/writer lock guards the dictionary: look-ups and saving read, every
// insertion, purge and load writes. Usage counts change atomically.
class MimePartStore
{
public:
    // A part that was not referenced for this long after its last use is removed.
    static constexpr qint64 PurgeAfterMs = 60000;
    // Parts of at most this many characters stay in the message itself.
    static constexpr qsizetype InlineLimit = 128;

    static MimePartStore &instance();

    // The key of a part: MD5 of its text as UTF-16 little-endian code units, lowercase hex.
    static QString keyOf(const QByteArray &aContent);

    // Finds or inserts the part and counts one more reference to it, all under the write
    // lock; returns its key.
    QString addReference(const QByteArray &aContent);
    // The part's content, with one reference fewer (never below 0); nothing when unknown.
    std::optional<QByteArray> takeReference(const QString &aKey);

    // Removes the parts nobody refers to that were last used more than PurgeAfterMs ago.
    void purge();

    // UTF-8 JSON array of {"key","content","usageCount","lastUsedTimestamp"}.
    QByteArray SavePartStore() const;
    bool SavePartStore(QIODevice &aDevice) const;
    // Adds the parts of a saved store whose keys are not present yet. Entries whose content
    // does not match their key are skipped. Returns the number of parts added; an empty or
    // unreadable input adds nothing.
    int LoadPartStore(const QByteArray &aJson);
    int LoadPartStore(QIODevice &aDevice);
    // The cache file between runs: written (atomically) only when the saved store is longer
    // than 5 bytes; otherwise an existing file is removed. False when writing failed.
    bool saveCacheFile(const QString &aFileName) const;
    int loadCacheFile(const QString &aFileName);

    int count() const;
    bool contains(const QString &aKey) const;
    int UsageCount(const QString &aKey) const; // -1 when absent

    // For tests: the millisecond tick source (monotonic by default) and emptying the store.
    void setClock(std::function<qint64()> aClock);
    void Clear();

private:
    MimePartStore();
    qint64 now() const;

    mutable TvdOptimalMREW fLock;
    QHash<QString, std::shared_ptr<TMIMEPart>> fParts;
    std::function<qint64()> fClock;
};
