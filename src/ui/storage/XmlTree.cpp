/*
 * Turns XML text into a tree of XmlElement values and back, using Qt's streaming reader and
 * writer. The parser keeps a stack of the open elements and hangs each new one under the
 * innermost, while the writer walks the tree recursively. Text survives only on elements without
 * children, in both directions, so the indentation added on writing does not come back as data.
 * Attribute names are matched exactly, child names without regard to case.
 */
#include "XmlTree.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

bool XmlElement::hasAttribute(const QString &name) const
{
    for (const auto &a : Attributes)
        if (a.first == name)
            return true;
    return false;
}

QString XmlElement::attribute(const QString &name, const QString &fallback) const
{
    for (const auto &a : Attributes)
        if (a.first == name)
            return a.second;
    return fallback;
}

// An existing name keeps its position among the attributes and only its value changes; a new name
// goes to the end.
void XmlElement::setAttribute(const QString &name, const QString &value)
{
    for (auto &a : Attributes) {
        if (a.first == name) {
            a.second = value;
            return;
        }
    }
    Attributes.append({name, value});
}

XmlElement *XmlElement::findChild(const QString &name)
{
    for (XmlElement &child : Children)
        if (child.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &child;
    return nullptr;
}

const XmlElement *XmlElement::findChild(const QString &name) const
{
    return const_cast<XmlElement *>(this)->findChild(name);
}

// The reference points into Children, so a further append to the same element can move the storage
// and leave it dangling; finish with one child before adding the next.
XmlElement &XmlElement::appendChild(const QString &name)
{
    Children.append(XmlElement(name));
    return Children.last();
}

namespace XmlTree {

std::optional<XmlElement> parse(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    XmlElement root;
    QList<XmlElement *> path; // the open elements; pointers stay valid while only the last grows
    bool haveRoot = false;

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlElement *element = nullptr;
            if (path.isEmpty()) {
                if (haveRoot)
                    return std::nullopt;
                haveRoot = true;
                root.Name = reader.name().toString();
                element = &root;
            } else {
                // name() yields the local part only, so an element written with a declared prefix
                // as "x:Item" is stored as "Item".
                element = &path.last()->appendChild(reader.name().toString());
            }
            for (const QXmlStreamAttribute &a : reader.attributes())
                element->Attributes.append({a.name().toString(), a.value().toString()});
            path.append(element);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!path.isEmpty()) {
                if (!path.last()->Children.isEmpty())
                    path.last()->Text.clear(); // indentation between child elements
                path.removeLast();
            }
            break;
        case QXmlStreamReader::Characters:
            // The reader may deliver one run of text in several pieces, hence the append.
            if (!path.isEmpty())
                path.last()->Text += reader.text();
            break;
        default:
            break;
        }
    }
    // An error late in the document discards the whole tree built so far; empty input ends here
    // too.
    if (reader.hasError() || !haveRoot)
        return std::nullopt;
    return root;
}

namespace {
void writeElement(QXmlStreamWriter &w, const XmlElement &e)
{
    w.writeStartElement(e.Name);
    for (const auto &a : e.Attributes)
        w.writeAttribute(a.first, a.second);
    if (e.Children.isEmpty()) {
        if (!e.Text.isEmpty())
            w.writeCharacters(e.Text);
    } else {
        for (const XmlElement &child : e.Children)
            writeElement(w, child);
    }
    w.writeEndElement();
}
} // namespace

QByteArray write(const XmlElement &root)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    writeElement(w, root);
    w.writeEndDocument();
    return out;
}

// Letters and digits are meant in the Unicode sense. "Grid-3.left" passes, while "3Grid" fails on
// its first character and "Main Form" on the space.
bool isValidName(const QString &name)
{
    if (name.isEmpty())
        return false;
    const QChar first = name.front();
    if (!(first.isLetter() || first == QLatin1Char('_')))
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')
              || c == QLatin1Char('.')))
            return false;
    }
    return true;
}

} // namespace XmlTree
