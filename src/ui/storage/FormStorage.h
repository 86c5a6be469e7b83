#pragma once

#include "CollectionStream.h"
#include "ComponentStorer.h"
#include "FormStorageXml.h"

#include <QHash>
#include <QMap>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IFormStorageManager;

// A named value in its stored form: the text and the type name ("int", "string", "bool" ...).
struct VariableText
{
    QString Text;
    QString Type;
};

// The stored form of a named value; nothing for a kind of value the file cannot hold.
std::optional<VariableText> variableToText(const QVariant &value);
// The value of a stored text; nothing for an unknown type or a text that does not fit it.
std::optional<QVariant> variableFromText(const QString &text, const QString &type);

// One window's stored state: its controls' storers (the window's own first) and its named values.
class IFormStorage
{
public:
    virtual ~IFormStorage() = default;

    virtual void Save(IFormStorageSaver &saver, ICollectionStream &stream) = 0;
    virtual void Load(IFormStorageLoader &loader, const ICollectionStream &stream) = 0;
    virtual QString GetFormID() const = 0;
    virtual void SetFormID(const QString &formId) = 0;
    // Adds a control (an empty identifier means the control's object name) and returns its
    // storer; a control added before gives back its existing storer.
    virtual IComponentStorer *RegisterComponentInstance(QObject *component,
                                                        const QString &instanceId = {}) = 0;
    virtual IFormStorageManager &StorageManager() const = 0;
    virtual QVariant ReadVariable(const QString &name, const QVariant &fallback = {}) const = 0;
    virtual void WriteVariable(const QString &name, const QVariant &value) = 0;
    virtual IComponentStorer *Storer() const = 0;
};

using ComponentStorerFactory =
    std::function<std::unique_ptr<IComponentStorer>(QObject *component, const QString &instanceId)>;

// Knows which storer serves which control class (by the exact class name).
class IFormStorageManager
{
public:
    virtual ~IFormStorageManager() = default;
    virtual void RegisterComponentClass(const QString &componentClass, ComponentStorerFactory factory) = 0;
    // The storer for the control's exact class; an empty function when there is none.
    virtual ComponentStorerFactory GetComponentStorerClass(const QObject *component) const = 0;
    virtual std::unique_ptr<IFormStorage> GetFormStorage(const QString &formId, QObject *window) = 0;
};

class TFormStorageManager : public IFormStorageManager
{
public:
    TFormStorageManager();

    void RegisterComponentClass(const QString &componentClass, ComponentStorerFactory factory) override;
    template<class Component, class Storer>
    void RegisterComponentClass()
    {
        RegisterComponentClass(QString::fromLatin1(Component::staticMetaObject.className()),
                               [](QObject *c, const QString &id) { return std::make_unique<Storer>(c, id); });
    }
    ComponentStorerFactory GetComponentStorerClass(const QObject *component) const override;
    std::unique_ptr<IFormStorage> GetFormStorage(const QString &formId, QObject *window) override;

    // The storer of the window itself (position and size).
    void setFormStorerFactory(ComponentStorerFactory factory) { m_formStorer = std::move(factory); }

private:
    QHash<QString, ComponentStorerFactory> m_classes;
    ComponentStorerFactory m_formStorer;
};

class TFormStorage : public IFormStorage
{
public:
    TFormStorage(IFormStorageManager &manager, const QString &formId, QObject *window,
                 std::unique_ptr<IComponentStorer> windowStorer);

    void Save(IFormStorageSaver &saver, ICollectionStream &stream) override;
    void Load(IFormStorageLoader &loader, const ICollectionStream &stream) override;
    QString GetFormID() const override { return m_formId; }
    void SetFormID(const QString &formId) override { m_formId = formId; }
    IComponentStorer *RegisterComponentInstance(QObject *component, const QString &instanceId = {}) override;
    IFormStorageManager &StorageManager() const override { return m_manager; }
    QVariant ReadVariable(const QString &name, const QVariant &fallback = {}) const override;
    void WriteVariable(const QString &name, const QVariant &value) override;
    IComponentStorer *Storer() const override
    {
        return m_storers.empty() ? nullptr : m_storers.front().get();
    }

    QObject *window() const { return m_window; }
    const QMap<QString, QVariant> &variables() const { return m_variables; }

private:
    IFormStorageManager &m_manager;
    QString m_formId;
    QObject *m_window;
    std::vector<std::unique_ptr<IComponentStorer>> m_storers;
    QMap<QString, QVariant> m_variables; // upper-case name -> value
};
