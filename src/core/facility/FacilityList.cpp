/*
 * Keeps the facility list in an XML file that also holds local settings. FacilityList works on the
 * baza elements under bazy, LocalSettings on the children of Konfiguracja, and both go through
 * openDocument and saveDocument. A change reads the whole file, alters the document in memory and
 * writes it all back, so elements and attributes unknown to this code survive. Nothing is cached
 * between calls, so each call sees the file as it is at that moment.
 */
#include "FacilityList.h"

#include "core/settings/ContextAppPaths.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>
#include <QXmlStreamWriter>
#include <algorithm>

namespace {

// Names as they stand in stored files: after changing one, existing entries would no longer be
// found under it.
const QString kRoot = QStringLiteral("XML");
const QString kBazy = QStringLiteral("bazy");
const QString kBaza = QStringLiteral("baza");
const QString kKonfiguracja = QStringLiteral("Konfiguracja");
const QString kNazwa = QStringLiteral("Nazwa");
const QString kPlik = QStringLiteral("Plik");
const QString kIP = QStringLiteral("IP");
const QString kZdalna = QStringLiteral("Zdalna");
const QString kPort = QStringLiteral("Port");
const QString kUUID = QStringLiteral("UUID");

QString shownPath(const QString &file)
{
    return QDir::toNativeSeparators(file);
}

// The list file as a document; `exists` is false for a missing file.
struct ListDocument
{
    QDomDocument doc;
    bool exists = false;
};

// The root element has to exist from the start, because childElement hangs new sections under
// documentElement().
QDomDocument newDocument()
{
    QDomDocument doc;
    doc.appendChild(doc.createElement(kRoot));
    return doc;
}

// A file with no content at all holds nothing to lose and comes back as a fresh document;
// anything else that is not well-formed XML throws, so no change is ever saved over it.
ListDocument openDocument(const QString &file)
{
    ListDocument result;
    QFile f(file);
    // A missing file is no error here; the callers decide. load and read return nothing, remove
    // and write leave it missing, and addOrUpdate starts a new document.
    if (!f.exists())
        return result;
    result.exists = true;
    if (!f.open(QIODevice::ReadOnly)) {
        throw FacilityListError(QStringLiteral("Nie można odczytać listy placówek z pliku \"%1\": %2")
                                    .arg(shownPath(file), f.errorString()));
    }
    const QByteArray data = f.readAll();
    if (data.trimmed().isEmpty()) {
        result.doc = newDocument();
        return result;
    }
    QString error;
    int line = 0;
    int column = 0;
    if (!result.doc.setContent(data, &error, &line, &column) || result.doc.documentElement().isNull()) {
        throw FacilityListError(
            QStringLiteral("Plik listy placówek \"%1\" jest uszkodzony (wiersz %2, kolumna %3: %4). "
                           "Popraw lub usuń ten plik; do tego czasu program nie zapisze w nim zmian, "
                           "aby nie utracić zapisanych placówek.")
                .arg(shownPath(file), QString::number(line), QString::number(column), error));
    }
    return result;
}

// Attributes in a fixed order (the facility's own first, in their usual order, then any
// others by name), so the file reads the same after every save.
QStringList orderedAttributes(const QDomElement &e)
{
    static const QStringList known = {kNazwa, kPlik, kIP, kZdalna, kPort, kUUID};
    const QDomNamedNodeMap attributes = e.attributes();
    QStringList names;
    for (int i = 0; i < attributes.count(); ++i)
        names << attributes.item(i).nodeName();
    // The attribute map has no dependable order of its own, hence the explicit sort.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const qsizetype ia = known.indexOf(a);
        const qsizetype ib = known.indexOf(b);
        // An unknown name ranks as known.size(), here 6, behind UUID at 5. Two unknown names both
        // have index -1, so they skip this test and are compared by name.
        if (ia != ib)
            return (ia < 0 ? known.size() : ia) < (ib < 0 ? known.size() : ib);
        return a < b;
    });
    return names;
}

void writeNode(QXmlStreamWriter &w, const QDomNode &node)
{
    switch (node.nodeType()) {
    case QDomNode::ElementNode: {
        const QDomElement e = node.toElement();
        w.writeStartElement(e.tagName());
        for (const QString &name : orderedAttributes(e))
            w.writeAttribute(name, e.attribute(name));
        for (QDomNode child = e.firstChild(); !child.isNull(); child = child.nextSibling())
            writeNode(w, child);
        w.writeEndElement();
        break;
    }
    case QDomNode::TextNode:
        w.writeCharacters(node.nodeValue());
        break;
    case QDomNode::CDATASectionNode:
        w.writeCDATA(node.nodeValue());
        break;
    case QDomNode::CommentNode:
        w.writeComment(node.nodeValue());
        break;
    case QDomNode::ProcessingInstructionNode: {
        const QDomProcessingInstruction pi = node.toProcessingInstruction();
        // writeStartDocument has already written the XML declaration; a second one from the parsed
        // document would make the file malformed.
        if (pi.target() != QLatin1String("xml"))
            w.writeProcessingInstruction(pi.target(), pi.data());
        break;
    }
    // Other node kinds, such as a document type, are not carried over into the saved file.
    default:
        break;
    }
}

void saveDocument(const QString &file, const QDomDocument &doc)
{
    QByteArray data;
    {
        QXmlStreamWriter w(&data);
        w.setAutoFormatting(true);
        w.setAutoFormattingIndent(2);
        w.writeStartDocument();
        for (QDomNode child = doc.firstChild(); !child.isNull(); child = child.nextSibling())
            writeNode(w, child);
        w.writeEndDocument();
    }
    // Written beside the list and renamed over it, so a crash never leaves half a list.
    QSaveFile out(file);
    // commit() does the rename, so when opening or writing fails it is not reached and the old
    // list stays in place.
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
        throw FacilityListError(
            QStringLiteral("Zapisanie listy placówek do pliku \"%1\" nie powiodło się: %2")
                .arg(shownPath(file), out.errorString()));
    }
}

// Returns the first child of that name, adding it when there is none. QDomElement is a handle to a
// shared node, so appending to the by-value parent changes the document itself.
QDomElement childElement(QDomDocument &doc, QDomElement parent, const QString &name)
{
    QDomElement child = parent.firstChildElement(name);
    if (child.isNull())
        child = parent.appendChild(doc.createElement(name)).toElement();
    return child;
}

// The comparison is exact, including case and braces. The first match wins, and a null element
// means not found, also when bazy itself is null.
QDomElement findBaza(const QDomElement &bazy, const QString &aUUID)
{
    for (QDomElement e = bazy.firstChildElement(kBaza); !e.isNull(); e = e.nextSiblingElement(kBaza)) {
        if (e.attribute(kUUID) == aUUID)
            return e;
    }
    return {};
}

// The key becomes an element name, so one with a space or a leading digit would make the saved
// file unreadable. It is refused before the file is opened.
void checkKeyName(const QString &aKey)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9._-]*$"));
    if (!name.match(aKey).hasMatch())
        throw std::invalid_argument("not a usable element name: " + aKey.toStdString());
}

} // namespace

namespace FacilityList {

QString defaultFilePath()
{
    return appPaths().UserAppDataPath() + FileName;
}

// Any other text, including that of a missing attribute, reads as false, which makes the entry a
// local one.
bool readBoolAttribute(const QString &text)
{
    const QString t = text.trimmed();
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")
        || t == QLatin1String("-1");
}

QVector<TBazaDanych> load(const QString &file)
{
    QVector<TBazaDanych> list;
    const ListDocument d = openDocument(file);
    if (!d.exists)
        return list;
    // Without a bazy section this is a null element, the loop does not run and the list comes back
    // empty.
    const QDomElement bazy = d.doc.documentElement().firstChildElement(kBazy);
    for (QDomElement e = bazy.firstChildElement(kBaza); !e.isNull(); e = e.nextSiblingElement(kBaza)) {
        TBazaDanych b;
        b.NazwaBazyDanych = e.attribute(kNazwa);
        b.PelnaNazwaPlikuBazyDanych = e.attribute(kPlik);
        b.IPBazyDanych = e.attribute(kIP);
        b.BazaZdalna = readBoolAttribute(e.attribute(kZdalna));
        bool ok = false;
        const int port = e.attribute(kPort).toInt(&ok);
        // A missing or non-numeric port falls back to the default instead of rejecting the entry.
        b.PortSerwera = ok ? port : DefaultPort;
        b.UUID = e.attribute(kUUID);
        list.append(b);
    }
    return list;
}

QString addOrUpdate(const QString &file, const QString &aName, const QString &aPath, const QString &aUUID,
                    int aPort, bool aRemote, const QString &aHost)
{
    ListDocument d = openDocument(file);
    if (!d.exists)
        d.doc = newDocument();

    // An empty aUUID means a new facility and gets a fresh id. A given id that is not in the list
    // adds an entry under that id.
    const QString id = aUUID.isEmpty() ? QUuid::createUuid().toString(QUuid::WithBraces).toUpper() : aUUID;
    QDomElement bazy = childElement(d.doc, d.doc.documentElement(), kBazy);
    QDomElement baza = findBaza(bazy, id);
    if (baza.isNull())
        baza = bazy.appendChild(d.doc.createElement(kBaza)).toElement();
    // All six attributes are overwritten, so the caller must pass the complete entry: an empty
    // aHost clears the stored host. Other attributes of the element stay.
    baza.setAttribute(kNazwa, aName);
    baza.setAttribute(kPlik, aPath);
    baza.setAttribute(kIP, aHost);
    baza.setAttribute(kZdalna, aRemote ? QStringLiteral("true") : QStringLiteral("false"));
    baza.setAttribute(kPort, QString::number(aPort));
    baza.setAttribute(kUUID, id);
    saveDocument(file, d.doc);
    return id;
}

void remove(const QString &file, const QString &aUUID)
{
    ListDocument d = openDocument(file);
    if (!d.exists)
        return;
    QDomElement bazy = d.doc.documentElement().firstChildElement(kBazy);
    QDomElement baza = findBaza(bazy, aUUID);
    // An unknown id leaves the file unwritten. The last-used setting is not adjusted after a
    // removal; find then returns -1 for it and facilityToOpen takes the first entry.
    if (baza.isNull())
        return;
    bazy.removeChild(baza);
    saveDocument(file, d.doc);
}

int find(const QVector<TBazaDanych> &list, const QString &aUUID, TBazaDanych *found)
{
    // Entries stored without a UUID load with an empty one, so an empty search, as when no
    // last-used facility is recorded, would match them by accident.
    if (aUUID.isEmpty())
        return -1;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).UUID == aUUID) {
            if (found)
                *found = list.at(i);
            return i;
        }
    }
    return -1;
}

QString lastUsed(const QString &file)
{
    return LocalSettings::read(file, LocalSettings::LastUsedKey);
}

void setLastUsed(const QString &file, const QString &aUUID)
{
    LocalSettings::write(file, LocalSettings::LastUsedKey, aUUID);
}

} // namespace FacilityList

namespace LocalSettings {

// aDefault comes back just when Konfiguracja exists but lacks the key. A missing or damaged file
// or a missing section gives an empty string, and a key stored empty stays empty.
QString read(const QString &file, const QString &aKey, const QString &aDefault)
{
    ListDocument d;
    try {
        d = openDocument(file);
    } catch (const FacilityListError &) {
        return {}; // loading the list tells the user about the damage
    }
    if (!d.exists)
        return {};
    const QDomElement konfiguracja = d.doc.documentElement().firstChildElement(kKonfiguracja);
    if (konfiguracja.isNull())
        return {};
    const QDomElement key = konfiguracja.firstChildElement(aKey);
    return key.isNull() ? aDefault : key.text();
}

void write(const QString &file, const QString &aKey, const QString &aValue)
{
    checkKeyName(aKey);
    ListDocument d = openDocument(file);
    // Settings do not create the list file: ensureDefaultFacility takes an existing file as a sign
    // that the default facility is not needed.
    if (!d.exists)
        return;
    QDomElement konfiguracja = childElement(d.doc, d.doc.documentElement(), kKonfiguracja);
    QDomElement key = childElement(d.doc, konfiguracja, aKey);
    // The old content has to go first, or the new text would be appended to it: "A" followed by
    // "B" would read back as "AB".
    while (!key.firstChild().isNull())
        key.removeChild(key.firstChild());
    key.appendChild(d.doc.createTextNode(aValue));
    saveDocument(file, d.doc);
}

} // namespace LocalSettings
