#pragma once

#include "ui/windows/TfrmBaseForm.h"

#include <QKeySequence>
#include <functional>
#include <optional>

class FacilitySession;
class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class TGrid;

namespace fdb {
class Transaction;
}

// The list window every record list of the program is: filters above, the grid, the commands in
// a column on the right with "&Wybierz" (a picker only) and "&Zamknij" at the bottom.
//
// A subclass makes its model and hands it with the grid to SetGrid(), adds its commands with
// AddCommand(), fills the filter area, and implements LoadRows() (the whole list in one query)
// and LoadRow() (one record again after its editor saved it, or its row removed). Its editors
// work in transactions of their own; after one saved a record, the list calls RecordSaved(key),
// which reloads that row only and makes it current.
//
// As a picker (SetPickerMode(true), shown modally) the list closes with OK through "&Wybierz",
// Ctrl+Enter or a double click, and ChosenKey() is the key of the row chosen.
class RecordListWindow : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit RecordListWindow(FacilitySession &session, QWidget *owner = nullptr);

    void SetPickerMode(bool picker);
    bool PickerMode() const { return m_picker; }
    // Makes the row of `key` current; false when it is not listed.
    bool LocateKey(int key);
    // The key of the current row, 0 without one.
    int CurrentKey() const;
    // After the picker closed with OK: the chosen key.
    std::optional<int> ChosenKey() const { return m_chosen; }
    // Shows the list modally as a picker positioned on `current`; the key chosen, nothing when
    // it was closed without a choice. The body of every pickX().
    std::optional<int> RunPicker(std::optional<int> current);

    // The whole list read again; the current record stays current while it is listed.
    void Reload();
    // A record an editor saved (or deleted): its row only is read again, and made current.
    void RecordSaved(int key);

    // Which rows a command needs to be enabled.
    enum class Needs {
        Nothing,
        CurrentRow,
    };

Q_SIGNALS:
    // After a record was saved or deleted through this list.
    void recordChanged(int key);

protected:
    virtual void LoadRows() = 0;
    virtual void LoadRow(int key) = 0;
    virtual int KeyOfRow(int sourceRow) const = 0;
    // A double click or Enter on a row of a list that is not a picker (usually "&Edytuj").
    virtual void ActivateRow(int /*key*/) { }
    // Whether a double click in a picker chooses the row (else it runs ActivateRow, as in the
    // teachers list, where choosing goes through "&Wybierz").
    virtual bool DoubleClickChooses() const { return true; }
    // After the enabled state of the commands was set (for conditions of a subclass).
    virtual void AfterUpdateActions() { }

    FacilitySession &Session() const { return m_session; }
    TGrid *Grid() const { return m_grid; }
    void SetGrid(TGrid *grid);
    // A command button in the right-hand column (in the order added), with a shortcut that works
    // anywhere in the window.
    QPushButton *AddCommand(const QString &objectName, const QString &caption, const QKeySequence &shortcut,
                            std::function<void()> run, Needs needs = Needs::Nothing);
    void AddCommandSpacing(int pixels = 12);
    // The commands every record list has: "&Dodaj" (Insert), "&Edytuj" (Shift+Insert) and "U&suń"
    // (`deleteKey`), as btnDodaj, btnEdytuj and btnUsun.
    void AddRecordCommands(std::function<void()> dodaj, std::function<void()> edytuj,
                           std::function<void()> usun,
                           const QKeySequence &deleteKey = QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Above the grid: search box, filters.
    QVBoxLayout *FilterArea() const { return m_filterArea; }
    // Under the grid, on the left of "&Zamknij" (a row count, a warning).
    QHBoxLayout *StatusArea() const { return m_statusArea; }
    // Runs a load (LoadRows, LoadRow) and reports a failed one with its message; the list keeps
    // what it showed.
    bool Guarded(const std::function<void()> &load);
    // A Yes/No question with a question icon under `caption`; true for Yes.
    bool Confirm(const QString &caption, const QString &text);
    // A write of one record (delete, archive, restore) in a short transaction of its own: a
    // refusal or a database error is shown and nothing is written; otherwise the record's row is
    // read again. False when it failed.
    bool WriteRecord(int key, const std::function<void(fdb::Transaction &tr)> &write);
    // Opens the editor of the record (`key` 0: a new one) modally and reloads its row after OK.
    // The editor is made as Editor(session, key, this).
    template<typename Editor>
    void EditRecord(int key)
    {
        Editor editor(Session(), key, this);
        if (editor.ShowModal() == QDialog::Accepted)
            RecordSaved(editor.SavedKey());
    }

public Q_SLOTS:
    void UpdateActions();
    void actWybierzExecute();

private:
    struct Command
    {
        QPushButton *button;
        Needs needs;
    };

    FacilitySession &m_session;
    TGrid *m_grid = nullptr;
    QVBoxLayout *m_filterArea;
    QVBoxLayout *m_listArea;
    QVBoxLayout *m_commands;
    QHBoxLayout *m_statusArea;
    QPushButton *m_btnWybierz;
    QPushButton *m_btnZamknij;
    QList<Command> m_commandList;
    std::optional<int> m_chosen;
    bool m_picker = false;
};
