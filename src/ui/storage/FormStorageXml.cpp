/*
 * Turns a window's control values and named variables into an XML element tree and back. The saver
 * gathers them under one root element, with a child per control and one more for the variables,
 * and then serialises the tree. The loader parses the bytes into the same shape, finds a control's
 * element by the storer's instance identifier and hands the regrouped values to that storer. Both
 * sides depend on the count, rawdata and index attributes, because the loader rebuilds the groups
 * of a list from them.
 */
#include "FormStorageXml.h"

#include "core/Money.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace {
const QString kCount = QStringLiteral("count");
const QString kIndex = QStringLiteral("index");
const QString kRawData = QStringLiteral("rawdata");
const QString kType = QStringLiteral("type");
const QString kValue = QStringLiteral("value");
} // namespace

TXMLFormStorageSaver::TXMLFormStorageSaver()
{
    Clear();
}

// Replaces the whole tree including the root's name, so a form identifier has to be set after this
// call, not before it.
void TXMLFormStorageSaver::Clear()
{
    m_root = XmlElement(QStringLiteral("Form"));
}

void TXMLFormStorageSaver::SetFormID(const QString &formId)
{
    m_root.Name = formId;
}

QString TXMLFormStorageSaver::valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    // Spelled out here because QVariant::toString() would give "true" and "false" in lower case.
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        // The C locale keeps the decimal point whatever the user's locale is, and the shortest
        // form still reads back as the same double.
        return QLocale::c().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    default:
        break;
    }
    // Money gets its type id at run time, so it cannot be a case label in the switch above.
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toPlainString();
    return value.toString();
}

// Writing a control a second time replaces its earlier values, because an element that is found
// gets emptied first. Empty groups are skipped, but the control's element stays in the tree even
// when it ends up without children.
void TXMLFormStorageSaver::WriteComponentData(const IComponentStorer &storer)
{
    XmlElement *component = m_root.findChild(storer.ComponentInstanceID());
    if (!component)
        component = &m_root.appendChild(storer.ComponentInstanceID());
    component->Children.clear();
    component->Text.clear();

    const PropertiesData data = storer.GetPropertiesData();
    for (const PropertyGroup &group : data) {
        if (group.isEmpty())
            continue;
        // The first entry's name sets the path for the whole group, so a group must not mix
        // properties.
        const PropertyPath path = PropertyPath::parse(group.first().Name);
        if (!path.Indexed) {
            component->appendChild(path.Name).Text = valueText(group.first().Value);
            continue;
        }
        // Groups of the same list share one element, and count is the size of the first group. Two
        // columns with Width and Visible give count 2 and four children. Later groups need that
        // same size, or the loader would split the runs in the wrong places.
        XmlElement *list = component->findChild(path.List);
        if (!list) {
            list = &component->appendChild(path.List);
            list->setAttribute(kCount, QString::number(group.size()));
            if (path.Sub.isEmpty())
                list->setAttribute(kRawData, QStringLiteral("yes"));
        }
        for (const RPropertyData &entry : group) {
            XmlElement &item = list->appendChild(path.Sub.isEmpty() ? kValue : path.Sub);
            item.setAttribute(kIndex, entry.Index.toString());
            item.Text = valueText(entry.Value);
        }
    }
}

void TXMLFormStorageSaver::WriteVariable(const QString &name, const QString &text, const QString &typeName)
{
    const QString elementName = QString::fromLatin1(FormVariablesElement);
    XmlElement *variables = m_root.findChild(elementName);
    if (!variables)
        variables = &m_root.appendChild(elementName);
    // Upper-casing makes names differing only in letter case share one element, so the last write
    // wins.
    const QString upper = name.toUpper();
    XmlElement *variable = variables->findChild(upper);
    if (!variable)
        variable = &variables->appendChild(upper);
    variable->Attributes.clear();
    variable->setAttribute(kType, typeName);
    variable->Text = text;
}

QByteArray TXMLFormStorageSaver::SaveToStream() const
{
    return XmlTree::write(m_root);
}

bool TXMLFormStorageLoader::LoadFromStream(const QByteArray &xml)
{
    m_root = XmlTree::parse(xml);
    return m_root.has_value();
}

// Undoes WriteComponentData: a child without a count becomes a group of one entry with index -1,
// and a list is cut into runs of count entries, one group per run.
PropertiesData TXMLFormStorageLoader::readPropertyGroups(const XmlElement &componentElement)
{
    PropertiesData groups;
    for (const XmlElement &property : componentElement.Children) {
        if (!property.hasAttribute(kCount)) {
            groups.append({{property.Name, -1, property.hasValue() ? QVariant(property.Text) : QVariant()}});
            continue;
        }
        bool ok = false;
        const int count = property.attribute(kCount).toInt(&ok);
        if (!ok || count <= 0)
            continue; // an empty list (or a damaged count) holds nothing to apply
        const bool raw = property.attribute(kRawData).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
        // Four children with count 2 give two groups. Integer division drops an incomplete run at
        // the end, so the index below stays within the children.
        const qsizetype groupCount = property.Children.size() / count;
        for (qsizetype g = 0; g < groupCount; ++g) {
            PropertyGroup group;
            for (int i = 0; i < count; ++i) {
                const XmlElement &item = property.Children[g * count + i];
                const QString name = raw ? QString(property.Name + QStringLiteral("[]"))
                                         : QString(property.Name + QStringLiteral("[].") + item.Name);
                // An entry without an index attribute falls back to its position within its own
                // run.
                group.append({name, item.attribute(kIndex, QString::number(i)),
                              item.hasValue() ? QVariant(item.Text) : QVariant()});
            }
            groups.append(group);
        }
    }
    return groups;
}

// Without a document, or without an element for this control, the storer is not called and the
// control keeps its present state.
void TXMLFormStorageLoader::ReadComponentData(IComponentStorer &storer) const
{
    if (!m_root)
        return;
    const XmlElement *component = m_root->findChild(storer.ComponentInstanceID());
    if (!component)
        return;
    storer.SetPropertiesData(readPropertyGroups(*component));
}

QMap<QString, QPair<QString, QString>> TXMLFormStorageLoader::ReadVariables() const
{
    QMap<QString, QPair<QString, QString>> result;
    if (!m_root)
        return result;
    const XmlElement *variables = m_root->findChild(QString::fromLatin1(FormVariablesElement));
    if (!variables)
        return result;
    // If two names become equal in upper case, the later element replaces the earlier one.
    for (const XmlElement &v : variables->Children)
        result.insert(v.Name.toUpper(), {v.hasValue() ? v.Text : QString(), v.attribute(kType)});
    return result;
}
