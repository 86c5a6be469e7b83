/*
 * Keeps MIME parts in memory once per distinct content, keyed by a hash of that content, and
 * counts references to each. addReference raises a count, takeReference returns the content and
 * lowers it, and purge drops parts left unused at zero for too long. Counts and timestamps are
 * atomic, so they can change while only the read lock is held. The store can be saved as JSON and
 * merged back, each entry being checked against its key.
 */
#include "MimePartStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Milliseconds since the first call, which starts the timer; values compare only within one run of
// the process.
qint64 monotonicMs()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

bool isKey(const QString &aKey)
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{32}$"));
    return re.match(aKey).hasMatch();
}

} // namespace

MimePartStore::MimePartStore() : fClock(monotonicMs)
{ }

MimePartStore &MimePartStore::instance()
{
    static MimePartStore store;
    return store;
}

QString MimePartStore::keyOf(const QByteArray &aContent)
{
    // Latin-1 maps each byte to the code unit of the same value, so byte 0xE9 is hashed as E9 00.
    // Changing this layout would make LoadPartStore reject entries saved earlier.
    const QString text = QString::fromLatin1(aContent);
    QByteArray utf16le;
    utf16le.reserve(text.size() * 2);
    for (const QChar c : text) {
        utf16le += char(c.unicode() & 0xFF);
        utf16le += char(c.unicode() >> 8);
    }
    return QString::fromLatin1(QCryptographicHash::hash(utf16le, QCryptographicHash::Md5).toHex());
}

// The caller must hold fLock in either mode, because setClock replaces fClock under the write
// lock.
qint64 MimePartStore::now() const
{
    return fClock();
}

QString MimePartStore::addReference(const QByteArray &aContent)
{
    const QString key = keyOf(aContent);
    TvdWriteGuard guard(fLock);
    // operator[] inserts a null pointer for a new key, so null below means the content is not
    // stored yet.
    std::shared_ptr<TMIMEPart> &part = fParts[key];
    if (!part) {
        part = std::make_shared<TMIMEPart>();
        part->Content = aContent;
    }
    part->UsageCount.ref();
    part->LastUsedTimestamp = now();
    return key;
}

std::optional<QByteArray> MimePartStore::takeReference(const QString &aKey)
{
    TvdReadGuard guard(fLock);
    const auto it = fParts.constFind(aKey);
    if (it == fParts.constEnd())
        return std::nullopt;
    TMIMEPart &part = **it;
    int count = part.UsageCount.loadRelaxed();
    // Other readers may lower the same count at once. A failed exchange reloads count, so the loop
    // retries with the current value and stops at 0: of two callers that see 1, one stores 0 and
    // the other changes nothing. Both get the content.
    while (count > 0 && !part.UsageCount.testAndSetOrdered(count, count - 1, count)) {
    }
    part.LastUsedTimestamp = now();
    return part.Content;
}

void MimePartStore::purge()
{
    TvdWriteGuard guard(fLock);
    const qint64 t = now();
    for (auto it = fParts.begin(); it != fParts.end();) {
        const TMIMEPart &part = **it;
        // The limit is exclusive: a part idle for exactly 60000 ms stays.
        if (part.UsageCount.loadRelaxed() == 0 && t - part.LastUsedTimestamp > PurgeAfterMs)
            it = fParts.erase(it);
        else
            ++it;
    }
}

QByteArray MimePartStore::SavePartStore() const
{
    QJsonArray array;
    {
        TvdReadGuard guard(fLock);
        for (auto it = fParts.constBegin(); it != fParts.constEnd(); ++it) {
            QJsonObject o;
            o.insert(QStringLiteral("key"), it.key());
            o.insert(QStringLiteral("content"), QString::fromLatin1((*it)->Content));
            o.insert(QStringLiteral("usageCount"), (*it)->UsageCount.loadRelaxed());
            o.insert(QStringLiteral("lastUsedTimestamp"), double((*it)->LastUsedTimestamp.load()));
            array.append(o);
        }
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

bool MimePartStore::SavePartStore(QIODevice &aDevice) const
{
    const QByteArray json = SavePartStore();
    return aDevice.write(json) == json.size();
}

int MimePartStore::LoadPartStore(const QByteArray &aJson)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(aJson, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return 0;
    int added = 0;
    TvdWriteGuard guard(fLock);
    // Tick counts of another run mean nothing here: a loaded part counts as used now.
    const qint64 t = now();
    const QJsonArray array = doc.array();
    for (const QJsonValue &v : array) {
        const QJsonObject o = v.toObject();
        const QString key = o.value(QStringLiteral("key")).toString();
        const QString text = o.value(QStringLiteral("content")).toString();
        if (!isKey(key) || fParts.contains(key))
            continue;
        const QByteArray content = text.toLatin1();
        // Characters above U+00FF do not survive toLatin1, so the round trip rejects them before
        // the key is compared.
        if (QString::fromLatin1(content) != text || keyOf(content) != key)
            continue;
        auto part = std::make_shared<TMIMEPart>();
        part->Content = content;
        // A missing or negative count becomes 0, which leaves the part to purge unless it is used
        // again.
        part->UsageCount.storeRelaxed(qMax(0, o.value(QStringLiteral("usageCount")).toInt()));
        part->LastUsedTimestamp = t;
        fParts.insert(key, part);
        ++added;
    }
    return added;
}

int MimePartStore::LoadPartStore(QIODevice &aDevice)
{
    return LoadPartStore(aDevice.readAll());
}

bool MimePartStore::saveCacheFile(const QString &aFileName) const
{
    const QByteArray json = SavePartStore();
    // An empty store serialises to 2 bytes, [], and a single entry already exceeds 5, so here
    // there is nothing to keep.
    if (json.size() <= 5) {
        if (QFile::exists(aFileName))
            QFile::remove(aFileName);
        return true;
    }
    QDir().mkpath(QFileInfo(aFileName).absolutePath());
    QSaveFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile remembers a failed write, and commit then returns false and leaves the old file in
    // place.
    file.write(json);
    return file.commit();
}

int MimePartStore::loadCacheFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return LoadPartStore(file);
}

int MimePartStore::count() const
{
    TvdReadGuard guard(fLock);
    return int(fParts.size());
}

bool MimePartStore::contains(const QString &aKey) const
{
    TvdReadGuard guard(fLock);
    return fParts.contains(aKey);
}

int MimePartStore::UsageCount(const QString &aKey) const
{
    TvdReadGuard guard(fLock);
    const auto it = fParts.constFind(aKey);
    return it == fParts.constEnd() ? -1 : (*it)->UsageCount.loadRelaxed();
}

void MimePartStore::setClock(std::function<qint64()> aClock)
{
    TvdWriteGuard guard(fLock);
    fClock = aClock ? std::move(aClock) : std::function<qint64()>(monotonicMs);
}

void MimePartStore::Clear()
{
    TvdWriteGuard guard(fLock);
    fParts.clear();
}
