/*
 * Moves values between a control and PropertiesData, guided by the list of registered property
 * paths. A simple path goes through Qt's meta-object system, and a path with "[]" goes through the
 * virtual indexed operations, which a storer of a list must override because the base versions
 * throw. Paths have to be registered with SetStoreableProperties before data is read or applied,
 * since both directions consult that list. Once the control is destroyed, the QPointer is null and
 * both directions do nothing.
 */
#include "ComponentStorer.h"

#include "StorageError.h"

#include <QMetaProperty>

// "Columns[].Width" has its brackets at 7, which gives List "Columns" and, after dropping the dot,
// Sub "Width". "Checked" has no brackets and fills Name alone.
PropertyPath PropertyPath::parse(const QString &path)
{
    PropertyPath p;
    p.Name = path;
    const qsizetype brackets = path.indexOf(QLatin1String("[]"));
    if (brackets < 0)
        return p;
    p.Indexed = true;
    p.List = path.left(brackets);
    const QString rest = path.mid(brackets + 2);
    if (rest.startsWith(QLatin1Char('.')))
        p.Sub = rest.mid(1);
    return p;
}

TComponentStorerBase::TComponentStorerBase(QObject *component, const QString &instanceId, int componentType)
    : m_component(component), m_instanceId(instanceId), m_componentType(componentType)
{ }

QString TComponentStorerBase::GetName() const
{
    return m_component ? m_component->objectName() : QString();
}

// Paths are unique without regard to case, and registering one again keeps the first spelling and
// position. The order of registration is the order of the groups in GetPropertiesData.
void TComponentStorerBase::SetStoreableProperties(const QString &path, bool stored)
{
    for (qsizetype i = 0; i < m_paths.size(); ++i) {
        if (m_paths[i].compare(path, Qt::CaseInsensitive) == 0) {
            if (!stored)
                m_paths.removeAt(i);
            return;
        }
    }
    if (stored)
        m_paths.append(path);
}

bool TComponentStorerBase::GetStoreableProperties(const QString &path) const
{
    return m_paths.contains(path, Qt::CaseInsensitive);
}

// Each path yields one group, even when its list has no entries or the control lacks the property;
// in the latter case the entry holds an invalid value.
PropertiesData TComponentStorerBase::GetPropertiesData() const
{
    PropertiesData data;
    if (!m_component)
        return data;
    for (const QString &pathText : m_paths) {
        const PropertyPath path = PropertyPath::parse(pathText);
        PropertyGroup group;
        if (!path.Indexed) {
            group.append({pathText, -1, getPropertyValue(path.Name)});
        } else {
            const int count = GetIndexedPropertyCount(path.List);
            for (int i = 0; i < count; ++i) {
                // The entry's own key is stored, so its value can be matched later even if the
                // list's order has changed.
                const QString key = GetIndexedPropertyKey(path.List, i);
                group.append({pathText, key, GetIndexedPropertyValue(path.List, key, path.Sub)});
            }
        }
        data.append(group);
    }
    return data;
}

void TComponentStorerBase::SetPropertiesData(const PropertiesData &data)
{
    if (!m_component)
        return;
    for (const PropertyGroup &group : data) {
        for (qsizetype position = 0; position < group.size(); ++position) {
            const RPropertyData &entry = group[position];
            if (!GetStoreableProperties(entry.Name))
                continue; // the window no longer keeps it
            const PropertyPath path = PropertyPath::parse(entry.Name);
            // An empty text counts as no value, so the control keeps what it currently has instead
            // of being cleared.
            const bool hasValue = entry.Value.isValid() && !entry.Value.isNull()
                && !(entry.Value.typeId() == QMetaType::QString && entry.Value.toString().isEmpty());
            if (!path.Indexed) {
                if (hasValue)
                    setPropertyValue(path.Name, entry.Value);
                continue;
            }
            const QString key = entry.Index.toString();
            // The position within the group is the saved order. It is passed on even for an entry
            // without a value, so saved entries "B", "A" ask for B at 0 and then A at 1.
            FixIndexedPropertyOrder(path.List, int(position), key);
            if (hasValue)
                setIndexedPropertyValue(path.List, key, path.Sub, entry.Value);
        }
    }
}

// Words are tried first, then whole numbers, where anything but zero is true: " yes " and "-1"
// give true, "0" gives false. Other text, including an empty one, gives no result rather than
// false.
std::optional<bool> TComponentStorerBase::textToBool(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("TRUE") || t == QLatin1String("YES") || t == QLatin1String("Y"))
        return true;
    if (t == QLatin1String("FALSE") || t == QLatin1String("NO") || t == QLatin1String("N"))
        return false;
    bool ok = false;
    const qlonglong number = t.toLongLong(&ok);
    if (ok)
        return number != 0;
    return std::nullopt;
}

std::optional<qint64> TComponentStorerBase::textToInt(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

namespace {
// Walks the properties, inherited ones included, because Qt's own lookup by name is
// case-sensitive.
std::optional<QMetaProperty> findProperty(const QObject *object, const QString &name)
{
    const QMetaObject *mo = object->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (QString::fromLatin1(p.name()).compare(name, Qt::CaseInsensitive) == 0)
            return p;
    }
    return std::nullopt;
}
} // namespace

QVariant TComponentStorerBase::getPropertyValue(const QString &name) const
{
    const auto property = findProperty(m_component, name);
    if (!property)
        return {};
    const QVariant value = property->read(m_component);
    // Enum values are kept by key name, so the stored text does not depend on the numbers behind
    // the keys. A number without a key gives an invalid value.
    if (property->isEnumType()) {
        const QMetaEnum e = property->enumerator();
        const char *key = e.valueToKey(value.toInt());
        return key ? QVariant(QString::fromLatin1(key)) : QVariant();
    }
    return value;
}

void TComponentStorerBase::setPropertyValue(const QString &name, const QVariant &value)
{
    const auto property = findProperty(m_component, name);
    if (!property || !property->isWritable())
        return;
    const QString text = value.toString();
    if (property->isEnumType()) {
        bool ok = false;
        // An unknown key leaves the property unchanged; unlike the property name, the key must
        // match in case.
        const int v = property->enumerator().keyToValue(text.toLatin1().constData(), &ok);
        if (ok)
            property->write(m_component, v);
        return;
    }
    // QVariant's own conversion would turn a text such as "NO" into true, so booleans go through
    // textToBool.
    if (property->metaType().id() == QMetaType::Bool) {
        if (const auto b = textToBool(text))
            property->write(m_component, *b);
        return;
    }
    // The conversion works on a copy and is written only on success: "120" reaches an int property
    // as 120, while "abc" changes nothing.
    QVariant converted = value;
    if (converted.convert(property->metaType()))
        property->write(m_component, converted);
}

int TComponentStorerBase::GetIndexedPropertyCount(const QString &) const
{
    throw FormStorageError(QStringLiteral("GetIndexedPropertyCount()"));
}

QString TComponentStorerBase::GetIndexedPropertyKey(const QString &, int) const
{
    throw FormStorageError(QStringLiteral("GetIndexedPropertyKey()"));
}

QVariant TComponentStorerBase::GetIndexedPropertyValue(const QString &, const QString &,
                                                       const QString &) const
{
    throw FormStorageError(QStringLiteral("GetIndexedPropertyValue()"));
}

void TComponentStorerBase::setIndexedPropertyValue(const QString &, const QString &, const QString &,
                                                   const QVariant &)
{
    throw FormStorageError(QStringLiteral("SetIndexedPropertyValue()"));
}

void TComponentStorerBase::FixIndexedPropertyOrder(const QString &, int, const QString &)
{
    // Most lists keep their order; grid views override this.
}
