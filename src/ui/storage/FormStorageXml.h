#pragma once

#include "ComponentStorer.h"
#include "XmlTree.h"

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QString>

// Writes one window's state document:
//   <FormID>
//     <FormVariables><NAME type="int">5</NAME></FormVariables>
//     <control><Checked>True</Checked>
//              <Columns count="2"><Width index="Nazwisko">120</Width>...<Visible index=...>...</Columns>
//              <States count="3" rawdata="yes"><value index="0">cbsChecked</value>...</States>
//     </control>
//   </FormID>
class IFormStorageSaver
{
public:
    virtual ~IFormStorageSaver() = default;
    virtual void Clear() = 0;
    virtual void SetFormID(const QString &formId) = 0;
    virtual QString GetFormID() const = 0;
    virtual void WriteComponentData(const IComponentStorer &storer) = 0;
    virtual void WriteVariable(const QString &name, const QString &text, const QString &typeName) = 0;
    virtual QByteArray SaveToStream() const = 0;
};

// Reads one window's state document and hands each control its stored values.
class IFormStorageLoader
{
public:
    virtual ~IFormStorageLoader() = default;
    virtual void SetFormID(const QString &formId) = 0;
    virtual QString GetFormID() const = 0;
    // False when the bytes are not a document; the loader then holds nothing.
    virtual bool LoadFromStream(const QByteArray &xml) = 0;
    virtual void ReadComponentData(IComponentStorer &storer) const = 0;
    // Upper-case name -> (text, type name).
    virtual QMap<QString, QPair<QString, QString>> ReadVariables() const = 0;
};

class TXMLFormStorageSaver : public IFormStorageSaver
{
public:
    TXMLFormStorageSaver();
    void Clear() override;
    void SetFormID(const QString &formId) override;
    QString GetFormID() const override { return m_root.Name; }
    void WriteComponentData(const IComponentStorer &storer) override;
    void WriteVariable(const QString &name, const QString &text, const QString &typeName) override;
    QByteArray SaveToStream() const override;

    // The text a value is stored as: "True"/"False", plain decimal numbers, ISO dates.
    static QString valueText(const QVariant &value);

private:
    XmlElement m_root;
};

class TXMLFormStorageLoader : public IFormStorageLoader
{
public:
    void SetFormID(const QString &formId) override { m_formId = formId; }
    QString GetFormID() const override { return m_formId; }
    bool LoadFromStream(const QByteArray &xml) override;
    void ReadComponentData(IComponentStorer &storer) const override;
    QMap<QString, QPair<QString, QString>> ReadVariables() const override;

    // The stored values of one control's element, grouped as the storer takes them.
    static PropertiesData readPropertyGroups(const XmlElement &componentElement);

private:
    QString m_formId;
    std::optional<XmlElement> m_root;
};

inline constexpr const char *FormVariablesElement = "FormVariables";
