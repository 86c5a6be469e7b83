#pragma once

#include "ComponentStorer.h"
#include "FormStorage.h"

#include <functional>

class QHeaderView;

// A storer of simple properties, each read and written through a pair of functions.
class AccessorStorer : public TComponentStorerBase
{
public:
    using Getter = std::function<QVariant()>;
    using Setter = std::function<void(const QString &text)>;

    AccessorStorer(QObject *component, const QString &instanceId, int componentType);

protected:
    void addProperty(const QString &name, Getter get, Setter set);
    QVariant getPropertyValue(const QString &name) const override;
    void setPropertyValue(const QString &name, const QVariant &value) override;

private:
    struct Accessor
    {
        QString name;
        Getter get;
        Setter set;
    };
    QList<Accessor> m_accessors;
};

// The window itself: "Left", "Top", "Width", "Height" (the normal geometry when maximised).
class TFormStorer : public AccessorStorer
{
public:
    TFormStorer(QObject *component, const QString &instanceId);
};

// A tri-state check box: "State" as "cbsUnchecked", "cbsChecked", "cbsGrayed".
class TCheckBoxStorer : public AccessorStorer
{
public:
    TCheckBoxStorer(QObject *component, const QString &instanceId);
};

// A two-state check box: "Checked" as "True"/"False".
class TcxCheckBoxStorer : public AccessorStorer
{
public:
    TcxCheckBoxStorer(QObject *component, const QString &instanceId);
};

// A checkable menu or toolbar command (QAction): "Checked".
class TMenuItemStorer : public AccessorStorer
{
public:
    TMenuItemStorer(QObject *component, const QString &instanceId);
};

class TcxRadioBtnStorer : public AccessorStorer // QRadioButton: "Checked"
{
public:
    TcxRadioBtnStorer(QObject *component, const QString &instanceId);
};

class TcxRadioGrpStorer : public AccessorStorer // QButtonGroup: "ItemIndex" (position of the checked button)
{
public:
    TcxRadioGrpStorer(QObject *component, const QString &instanceId);
};

class TcxComboBoxStorer : public AccessorStorer // QComboBox: "ItemIndex"
{
public:
    TcxComboBoxStorer(QObject *component, const QString &instanceId);
};

class TcxSpinEditStorer : public AccessorStorer // QSpinBox: "Value"
{
public:
    TcxSpinEditStorer(QObject *component, const QString &instanceId);
};

class TcxCalcEditStorer : public AccessorStorer // QDoubleSpinBox: "Value"
{
public:
    TcxCalcEditStorer(QObject *component, const QString &instanceId);
};

class TcxEditStorer : public AccessorStorer // QLineEdit: "Text"
{
public:
    TcxEditStorer(QObject *component, const QString &instanceId);
};

class TcxDateEditStorer : public AccessorStorer // QDateEdit: "Date" (yyyy-MM-dd)
{
public:
    TcxDateEditStorer(QObject *component, const QString &instanceId);
};

class TcxPageControlStorer : public AccessorStorer // QTabWidget: "ActivePageIndex"
{
public:
    TcxPageControlStorer(QObject *component, const QString &instanceId);
};

// A list of check boxes (QListWidget with checkable items): "States[]", one entry per item
// keyed by its position.
class TcxCheckGrpStorer : public TComponentStorerBase
{
public:
    TcxCheckGrpStorer(QObject *component, const QString &instanceId);

protected:
    int GetIndexedPropertyCount(const QString &list) const override;
    QString GetIndexedPropertyKey(const QString &list, int position) const override;
    QVariant GetIndexedPropertyValue(const QString &list, const QString &key,
                                     const QString &sub) const override;
    void setIndexedPropertyValue(const QString &list, const QString &key, const QString &sub,
                                 const QVariant &value) override;
};

// A table or tree view: "Columns[].Width" and "Columns[].Visible", one entry per column in the
// shown order, keyed by the column's caption (compared without regard to case). Loading puts the
// known columns back in their stored order; a column the stored layout does not know (renamed or
// new) keeps its design-time place, and stored columns the grid no longer has are passed over.
class TcxGridTblViewStorer : public TComponentStorerBase
{
public:
    TcxGridTblViewStorer(QObject *component, const QString &instanceId);

    void SetPropertiesData(const PropertiesData &data) override;

protected:
    int GetIndexedPropertyCount(const QString &list) const override;
    QString GetIndexedPropertyKey(const QString &list, int position) const override;
    QVariant GetIndexedPropertyValue(const QString &list, const QString &key,
                                     const QString &sub) const override;
    void setIndexedPropertyValue(const QString &list, const QString &key, const QString &sub,
                                 const QVariant &value) override;

private:
    void applyColumnOrder(const QStringList &storedCaptions);
    QHeaderView *header() const;
    QString caption(int logical) const;
    int columnByCaption(const QString &caption) const;
};

// Check-state identifiers as the file holds them.
QString checkStateText(Qt::CheckState state);
std::optional<Qt::CheckState> checkStateFromText(const QString &text);

// Enters the storers of the standard controls and the window storer.
void registerStandardStorers(TFormStorageManager &manager);

// The program's storage manager with the standard storers, created on first use.
TFormStorageManager &formStorageManager();
