#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// A small element tree for the state documents: elements, attributes and text, nothing else.
// Read with QXmlStreamReader, written with QXmlStreamWriter (declaration, UTF-8, indented).
struct XmlElement
{
    QString Name;
    QList<QPair<QString, QString>> Attributes;
    QString Text; // the character data of an element without child elements
    QList<XmlElement> Children;

    explicit XmlElement(QString name = {}) : Name(std::move(name)) { }

    bool hasAttribute(const QString &name) const;
    QString attribute(const QString &name, const QString &fallback = {}) const;
    void setAttribute(const QString &name, const QString &value);

    // An element holds a value when it has text and no child elements.
    bool hasValue() const { return Children.isEmpty() && !Text.isEmpty(); }

    // The first child of that name, compared without regard to case; null when there is none.
    XmlElement *findChild(const QString &name);
    const XmlElement *findChild(const QString &name) const;
    XmlElement &appendChild(const QString &name);
};

namespace XmlTree {

// The root element; nothing when the text is not well-formed XML.
std::optional<XmlElement> parse(const QByteArray &xml);
QByteArray write(const XmlElement &root);

// True when the text can name an XML element.
bool isValidName(const QString &name);

} // namespace XmlTree
