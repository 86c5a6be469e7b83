#pragma once

#include "ui/windows/TfrmBaseForm.h"

#include "core/db/RecordErrors.h"

#include <functional>
#include <memory>
#include <optional>

class FacilitySession;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace fdb {
class Transaction;
class TransactionGuard;
} // namespace fdb

// The editor window of every record, in one life:
//
//  1. Construction builds the widgets and touches no database.
//  2. Load() is the load step: the window's work begins in its transaction (its own, started here,
//     or the owner's it was given, under a savepoint of the window) and loadRecord() reads what the
//     window shows. A failure is shown (Polish text with the database's message), nothing stays
//     begun, and the window must not open: Load() is false and ShowModal() returns Rejected
//     without showing it. ShowModal() loads first when the opener did not.
//  3. "&OK" (Ctrl+Enter) asks Validate(); when it returns texts they are shown together and the
//     window stays open, with the field of the first missing thing (MissingField) in front: its
//     tab shown and the focus in it. Otherwise Save() writes the record under a savepoint; a refusal or a
//     database error is shown, the savepoint undone and the window stays open with what the user
//     typed. Then the window's own transaction is committed; a borrowed one is left to its owner
//     to commit with whatever else it holds.
//  4. "&Anuluj" (Esc, the window button) undoes everything the window wrote: its own transaction
//     is rolled back, on a borrowed one the window's savepoint.
//
// Everything the window writes while it is open (a group's teacher links, a teacher's cards) goes
// into its transaction, so "&Anuluj" takes it back. After OK, savedKey() is the key of the record
// (a new record's generated key), for the list to show that row.
class RecordEditorWindow : public TfrmBaseForm
{
    Q_OBJECT

public:
    // Works in a transaction of its own on the session's database.
    explicit RecordEditorWindow(FacilitySession &session, QWidget *owner = nullptr);
    // Works in `borrowed`, whose owner commits it (the child window's, for its tabs' dialogs).
    RecordEditorWindow(FacilitySession &session, fdb::Transaction &borrowed, QWidget *owner = nullptr);
    ~RecordEditorWindow() override;

    // The load step; false (the message shown) when the window must not open.
    bool Load();
    bool isLoaded() const { return m_state == State::Loaded; }
    int ShowModal() override;
    // Loads first as ShowModal() does; a window that could not be loaded is not shown.
    void Show() override;

    fdb::Transaction &Transaction() const { return *m_tr; }
    FacilitySession &session() const { return m_session; }
    bool ownsTransaction() const { return m_ownTr != nullptr; }
    int savedKey() const { return m_savedKey; }

public Q_SLOTS:
    void accept() override;
    void reject() override;

protected:
    // Reads what the window shows, in `tr`. Throws fdb::DbError, RecordError (a record that is no
    // longer there: see existing()).
    virtual void loadRecord(fdb::Transaction & /*tr*/) { }
    // What is missing, each text ending with two line breaks; empty when the record may be saved.
    // Names the field to fill in first with missingField().
    virtual QString Validate() { return {}; }
    // Called by Validate() for the field of the first thing missing: after the refusal the window
    // shows the tab that holds it and focuses it (showAndFocus), whichever tab the user was on.
    // The first call of a Validate() wins.
    void missingField(QWidget *field)
    {
        if (!m_missingField)
            m_missingField = field;
    }
    // Writes the record in `tr` and returns its key. Throws fdb::DbError, RecordError.
    virtual int Save(fdb::Transaction &tr) = 0;

    // The record a load asked for, or the refusal `missing` ("Sali nie ma już w słowniku.") when
    // it has gone meanwhile (deleted at another workstation).
    template<typename Record>
    static Record existing(const std::optional<Record> &record, const QString &missing)
    {
        if (!record)
            throw RecordRefusedError(missing);
        return *record;
    }

    // The window's fields go here; the OK/Anuluj row is under it.
    QVBoxLayout *contentLayout() const { return m_content; }
    // The OK/Anuluj row: a window's own controls of that row go in front (insertWidget(0, ...)).
    QHBoxLayout *buttonRow() const { return m_buttons; }
    QPushButton *okButton() const { return m_btnOK; }

private:
    RecordEditorWindow(FacilitySession &session, fdb::Transaction *borrowed, QWidget *owner);

    enum class State {
        NotLoaded,
        Loaded,
        Failed,
    };
    void undo() noexcept;

    FacilitySession &m_session;
    std::unique_ptr<fdb::Transaction> m_ownTr;
    fdb::Transaction *m_tr;
    // On a borrowed transaction: the savepoint of what the window writes.
    std::unique_ptr<fdb::TransactionGuard> m_borrowedWork;
    QVBoxLayout *m_content;
    QHBoxLayout *m_buttons;
    QPushButton *m_btnOK;
    State m_state = State::NotLoaded;
    int m_savedKey = 0;
    QWidget *m_missingField = nullptr; // named by the Validate() in progress
};

// Opens an editor modally (its load step first) and gives the saved key after OK; nothing when it
// could not be loaded or was closed otherwise. The body of every opener of an editor.
std::optional<int> runEditor(RecordEditorWindow &editor);
