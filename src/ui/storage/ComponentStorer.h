#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// One stored value: the property path ("Checked", "Columns[].Width", "States[]"), the entry's
// key for an indexed property (-1 for a simple one) and the value.
struct RPropertyData
{
    QString Name;
    QVariant Index;
    QVariant Value;
};
using PropertyGroup = QList<RPropertyData>; // one stored property path
using PropertiesData = QList<PropertyGroup>; // all paths of one control

// Component type numbers (only the window and the grid views are fixed by the file's readers).
enum ComponentKind {
    ctForm = 0,
    ctCheckBox = 1,
    ctMenuItem = 2,
    ctRadio = 3,
    ctChoice = 4,
    ctNumber = 5,
    ctText = 6,
    ctDate = 7,
    ctGridView = 8,
    ctPages = 9,
    ctCheckList = 10,
};

// Reads and writes the stored properties of one control.
class IComponentStorer
{
public:
    virtual ~IComponentStorer() = default;

    virtual QObject *component() const = 0;
    virtual QString ComponentInstanceID() const = 0;
    virtual int ComponentType() const = 0;
    virtual QString GetName() const = 0;

    virtual PropertiesData GetPropertiesData() const = 0;
    virtual void SetPropertiesData(const PropertiesData &data) = 0;

    virtual void SetStoreableProperties(const QString &path, bool stored) = 0;
    virtual bool GetStoreableProperties(const QString &path) const = 0;
    virtual QStringList storeableProperties() const = 0;
};

// A property path split into its parts: "Name", "List[].Sub" or "List[]".
struct PropertyPath
{
    QString Name; // the whole path
    QString List; // indexed paths: the list's name
    QString Sub; // indexed paths: the entry's property (empty for "List[]")
    bool Indexed = false;

    static PropertyPath parse(const QString &path);
};

// The common part of every storer. Simple properties default to the control's Qt property of
// that name (compared without regard to case); storers of lists provide the indexed operations.
class TComponentStorerBase : public IComponentStorer
{
public:
    TComponentStorerBase(QObject *component, const QString &instanceId, int componentType);

    QObject *component() const override { return m_component; }
    QString ComponentInstanceID() const override { return m_instanceId; }
    int ComponentType() const override { return m_componentType; }
    QString GetName() const override;

    PropertiesData GetPropertiesData() const override;
    void SetPropertiesData(const PropertiesData &data) override;

    void SetStoreableProperties(const QString &path, bool stored) override;
    bool GetStoreableProperties(const QString &path) const override;
    QStringList storeableProperties() const override { return m_paths; }

    // "True"/"False" and the other accepted boolean texts (TRUE/YES/Y, FALSE/NO/N, -1/1/0).
    static std::optional<bool> textToBool(const QString &text);
    static std::optional<qint64> textToInt(const QString &text);

protected:
    virtual QVariant getPropertyValue(const QString &name) const;
    // `value` is not null; a storer ignores a value it cannot apply.
    virtual void setPropertyValue(const QString &name, const QVariant &value);

    virtual int GetIndexedPropertyCount(const QString &list) const;
    virtual QString GetIndexedPropertyKey(const QString &list, int position) const;
    virtual QVariant GetIndexedPropertyValue(const QString &list, const QString &key,
                                             const QString &sub) const;
    virtual void setIndexedPropertyValue(const QString &list, const QString &key, const QString &sub,
                                         const QVariant &value);
    // Puts the entry of `key` at `position` before its value is applied (grid columns).
    virtual void FixIndexedPropertyOrder(const QString &list, int position, const QString &key);

private:
    QPointer<QObject> m_component;
    QString m_instanceId;
    int m_componentType;
    QStringList m_paths;
};
