#pragma once

#include "RecordEditorWindow.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/users/TRights.h"
#include "ui/grid/Grid.h"
#include "ui/grid/RecordTableModel.h"
#include "ui/windows/TfrmBaseForm.h"

#include <QKeySequence>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabBar;
class QVBoxLayout;

// Makes the editor of a record (`key` 0: a new one); it is loaded and shown by the list.
using RecordEditorFactory =
    std::function<std::unique_ptr<RecordEditorWindow>(FacilitySession &session, int key, QWidget *owner)>;

// The factory of an editor made as Editor(session, key, owner).
template<typename Editor>
RecordEditorFactory editorOf()
{
    return [](FacilitySession &session, int key, QWidget *owner) -> std::unique_ptr<RecordEditorWindow> {
        return std::make_unique<Editor>(session, key, owner);
    };
}

// The rights a list's commands check first; none: the command needs no right of its own.
struct RecordListRights
{
    std::optional<TRights> view{}; // opening the list (not as a picker)
    std::optional<TRights> add{};
    std::optional<TRights> edit{};
    std::optional<TRights> remove{};
};

// What a list of records declares: everything that differs from one list to another. The list
// (RecordList) does the rest: the window, the grid and its stored layout, loading the rows,
// reading one row again, the key, "&Dodaj", "&Edytuj" and "U&suń" with their rights, question
// and refusal display, and the picker mode.
template<typename Record>
struct RecordListDeclaration
{
    // The window and its grid.
    QString objectName{}; // "frmSlownikSal"
    QString title{}; // "Sale"
    QSize size{};
    QString gridName{}; // "grdSale"
    QString emptyText{}; // "<Nie zdefiniowano sal>"
    // The columns, the key and the columns the rows are kept in order by.
    QList<RecordColumn<Record>> columns{};
    RecordKey<Record> key{};
    QStringList order{};
    // The column a typed letter searches in the grid.
    QString searchColumn{};
    // The operator's stored value of whether the find panel was open; empty: not kept.
    QString findPanelVariable{};
    // Under the grid: "Pozycji: %1" as lblPozycji; empty: no count.
    QString countLabelName{};
    QString countText{};

    // The whole list, and one record again (nothing: it is no longer listed), in `tr`.
    std::function<QList<Record>(fdb::Transaction &tr)> list{};
    std::function<std::optional<Record>(fdb::Transaction &tr, int key)> load{};

    // "&Dodaj" (Insert) and "&Edytuj" (Shift+Insert, a double click) open this editor; none:
    // the list has neither.
    RecordEditorFactory editor{};
    RecordListRights rights{};
    // "U&suń": asked under `deleteCaption` with `deleteQuestion`, then `remove` in a short
    // transaction; no `remove`: the list has no such command.
    QString deleteCaption{};
    std::function<QString(const Record &)> deleteQuestion{};
    std::function<void(fdb::Transaction &tr, int key)> remove{};
    QKeySequence deleteKey = QKeySequence(Qt::CTRL | Qt::Key_Delete);
};

// The list window every record list of the program is: filters above, the grid, the commands in
// a column on the right with "&Wybierz" (a picker only) and "&Zamknij" at the bottom. It is made
// by RecordList<Record> from a declaration; a list window adds only its own extras (filters,
// menus, other commands).
//
// The rows are read when the window is initialised, after its stored state is back (filters,
// layout). An editor's OK, a delete or an archive reads that one row again and puts it at its
// place in the list's order (RecordSaved). As a picker (RunPicker) the list closes with OK
// through "&Wybierz", Ctrl+Enter or a double click, and chosenKey() is the key of the row chosen.
class RecordListWindow : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit RecordListWindow(FacilitySession &session, QWidget *owner = nullptr);

    // Checks the view right (a list opened as a picker needs none) before showing.
    int ShowModal() override;

    void setPickerMode(bool picker);
    bool pickerMode() const { return m_picker; }
    // Makes the row of `key` current; false when it is not listed.
    bool locateKey(int key);
    // The key of the current row, 0 without one.
    int currentKey() const;
    // The keys listed, in the order shown.
    QList<int> keysInOrder() const;
    // After the picker closed with OK: the chosen key.
    std::optional<int> chosenKey() const { return m_chosen; }
    // Shows the list modally as a picker positioned on `current`; the key chosen, nothing when
    // it was closed without a choice. The body of every pickX().
    std::optional<int> runPicker(std::optional<int> current);

    // The whole list read again; the current record stays current while it is listed.
    void reload();
    // A record an editor saved (or deleted): its row only is read again, put at its place, and
    // made current.
    void recordSaved(int key);

    // Which rows a command needs to be enabled.
    enum class Needs {
        Nothing,
        CurrentRow,
    };

Q_SIGNALS:
    // After a record was saved or deleted through this list.
    void recordChanged(int key);

public Q_SLOTS:
    void updateActions();
    void actWybierzExecute();

protected:
    virtual void loadRows() = 0;
    virtual void loadRow(int key) = 0;
    virtual int keyOfRow(int sourceRow) const = 0;
    // A double click or Enter on a row of a list that is not a picker (usually "&Edytuj").
    virtual void activateRow(int /*key*/) { }
    // Whether a double click in a picker chooses the row (else it runs ActivateRow, as in the
    // teachers list, where choosing goes through "&Wybierz").
    virtual bool doubleClickChooses() const { return true; }
    // After the enabled state of the commands was set (for conditions of a subclass).
    virtual void afterUpdateActions() { }

    void DeclareStoredComponents() override;
    void LoadControlsState() override;
    void SaveControlsState() override;

    FacilitySession &session() const { return m_session; }
    Grid *grid() const { return m_grid; }
    // The grid under the filters, its model, the view right, the stored find panel and the count.
    void setGrid(Grid *grid, std::optional<TRights> viewRight, const QString &findPanelVariable,
                 const QString &countLabelName, const QString &countText);
    // A command button in the right-hand column (in the order added), with a shortcut that works
    // anywhere in the window.
    QPushButton *addCommand(const QString &objectName, const QString &caption, const QKeySequence &shortcut,
                            std::function<void()> run, Needs needs = Needs::Nothing);
    void addCommandSpacing(int pixels = 12);
    // A list with an archive: the tabs `activeCaption` and "Archiwum" at the bottom of the filters
    // (switching reloads), the command "Przenieś do archiwum" (Delete) that reads "Przywróć" on the
    // archive and runs `restore` there, and "Usuń bezpowrotnie", shown on the archive only. A picker
    // chooses on the first tab only.
    void addArchive(const QString &tabsName, const QString &activeCaption, std::function<void()> archive,
                    std::function<void()> restore, std::function<void()> removePermanently);
    // The archive tab is shown.
    bool inArchive() const;
    // Above the grid: search box, filters.
    QVBoxLayout *filterArea() const { return m_filterArea; }
    // Under the grid, on the left of "&Zamknij" (a row count, a warning).
    QHBoxLayout *statusArea() const { return m_statusArea; }
    // Runs a read of the list (LoadRows, LoadRow) and reports a failed one with its message; the
    // list keeps what it showed.
    bool guarded(const std::function<void()> &load);
    // A Yes/No question with a question icon under `caption`; true for Yes.
    bool confirm(const QString &caption, const QString &text);
    // A write of one record (delete, archive, restore) in a short transaction of its own: a
    // refusal or a database error is shown and nothing is written; otherwise the record's row is
    // read again. False when it failed.
    bool writeRecord(int key, const std::function<void(fdb::Transaction &tr)> &write);
    // Opens the editor of the record `key` (0: a new one), loading it first: a load that fails
    // is shown and the editor does not open (the row of `key` is read again: it may be gone).
    // After OK the saved record's row is read again.
    void openEditor(RecordEditorWindow &editor, int key);
    // The right of a command, when it has one; the no-right message when the operator lacks it.
    bool mayRun(const std::optional<TRights> &right) const;

private:
    struct Command
    {
        QPushButton *button;
        Needs needs;
    };

    FacilitySession &m_session;
    Grid *m_grid = nullptr;
    QVBoxLayout *m_filterArea;
    QVBoxLayout *m_listArea;
    QVBoxLayout *m_commands;
    QHBoxLayout *m_statusArea;
    QPushButton *m_btnWybierz;
    QPushButton *m_btnZamknij;
    QLabel *m_count = nullptr;
    QString m_countText;
    QString m_findPanelVariable;
    std::optional<TRights> m_viewRight;
    QList<Command> m_commandList;
    QTabBar *m_archiveTabs = nullptr;
    QPushButton *m_btnArchiwum = nullptr;
    QPushButton *m_btnUsunBezpowrotnie = nullptr;
    std::optional<int> m_chosen;
    bool m_picker = false;
};

// A list of records of one kind made from its declaration. A list window derives from it,
// passes its declaration and adds its extras:
//
//     T_frmSlownikSal::T_frmSlownikSal(FacilitySession &session, QWidget *owner)
//         : RecordList<RoomRecord>(session, owner, roomsList())
//     {
//         addCommandSpacing();
//         addCommand(QStringLiteral("btnWydruki"), ...);
//     }
template<typename Record>
class RecordList : public RecordListWindow
{
public:
    RecordList(FacilitySession &session, QWidget *owner, RecordListDeclaration<Record> declaration)
        : RecordListWindow(session, owner), m_declaration(std::move(declaration)),
          m_model(new RecordTableModel<Record>(m_declaration.columns, m_declaration.key, this))
    {
        const RecordListDeclaration<Record> &d = m_declaration;
        setObjectName(d.objectName);
        setWindowTitle(d.title);
        m_model->setOrder(d.order);
        auto *grid = new Grid(this);
        grid->setObjectName(d.gridName);
        grid->setModel(m_model);
        grid->setEmptyText(d.emptyText);
        if (!d.searchColumn.isEmpty())
            grid->setIncrementalSearchColumn(column(d.searchColumn));
        setGrid(grid, d.rights.view, d.findPanelVariable, d.countLabelName, d.countText);
        if (d.editor) {
            addCommand(QStringLiteral("btnDodaj"), QStringLiteral("&Dodaj"), QKeySequence(Qt::Key_Insert),
                       [this] { actDodajExecute(); });
            addCommand(
                QStringLiteral("btnEdytuj"), QStringLiteral("&Edytuj"),
                QKeySequence(Qt::SHIFT | Qt::Key_Insert), [this] { actEdytujExecute(); }, Needs::CurrentRow);
        }
        if (d.remove)
            addCommand(
                QStringLiteral("btnUsun"), QStringLiteral("U&suń"), d.deleteKey, [this] { actUsunExecute(); },
                Needs::CurrentRow);
        if (d.size.isValid())
            resize(d.size);
    }

    // "&Dodaj": a new record in the declared editor.
    virtual void actDodajExecute()
    {
        if (m_declaration.editor && mayRun(m_declaration.rights.add))
            editRecord(0);
    }
    // "&Edytuj": the current record in the declared editor.
    virtual void actEdytujExecute()
    {
        const int key = currentKey();
        if (key > 0 && m_declaration.editor && mayRun(m_declaration.rights.edit))
            editRecord(key);
    }
    // "U&suń": the question, then the declared delete; a refusal is shown and nothing changes.
    virtual void actUsunExecute()
    {
        const int key = currentKey();
        if (key <= 0 || !m_declaration.remove || !mayRun(m_declaration.rights.remove))
            return;
        const std::optional<Record> r = m_model->recordOfKey(key);
        if (r && confirm(m_declaration.deleteCaption, m_declaration.deleteQuestion(*r)))
            writeRecord(key, [this, key](fdb::Transaction &tr) { m_declaration.remove(tr, key); });
    }

    // The record of the current row; nothing without one.
    std::optional<Record> currentRecord() const { return m_model->recordOfKey(currentKey()); }
    // The column of that declared name.
    int column(const QString &name) const { return m_model->columnIndex(name); }

protected:
    void loadRows() override
    {
        m_model->setRecords(fdb::inOwnTransaction(session().database(), m_declaration.list));
    }
    void loadRow(int key) override
    {
        m_model->putOrRemove(key,
                             fdb::inOwnTransaction(session().database(), [this, key](fdb::Transaction &tr) {
                                 return m_declaration.load(tr, key);
                             }));
    }
    int keyOfRow(int sourceRow) const override { return m_model->keyOfRow(sourceRow); }
    void activateRow(int) override
    {
        if (m_declaration.editor)
            actEdytujExecute();
    }

    // Opens the declared editor on `key` (0: a new record).
    void editRecord(int key)
    {
        const std::unique_ptr<RecordEditorWindow> editor = m_declaration.editor(session(), key, this);
        openEditor(*editor, key);
    }

    RecordTableModel<Record> *model() const { return m_model; }
    const RecordListDeclaration<Record> &declaration() const { return m_declaration; }

private:
    RecordListDeclaration<Record> m_declaration;
    RecordTableModel<Record> *m_model;
};

// The picker of a list: the list opened modally as a picker positioned on `current`; the key
// chosen, nothing when it was closed without a choice.
template<typename List>
std::optional<int> pickFrom(QWidget *parent, FacilitySession &session, std::optional<int> current)
{
    List list(session, parent);
    return list.runPicker(current);
}
