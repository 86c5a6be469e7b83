#pragma once

#include "ui/windows/TfrmBaseForm.h"

#include <memory>

class FacilitySession;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace fdb {
class Transaction;
}

// The editor window every record has: it works in a transaction of its own on the session's
// database, started when the window is made. Everything the window writes while it is open
// (links, assignments) goes into that transaction. "&OK" (Ctrl+Enter) asks Validate(); when it
// returns texts they are shown together and the window stays open. Otherwise Save() writes the
// record under a savepoint and the transaction is committed; a refusal or a database error is
// shown, the savepoint undone and the window stays open with what the user typed. "&Anuluj"
// (Esc, the window button) rolls back everything the window wrote.
//
// After OK, SavedKey() is the key of the record (a new record's generated key), for the list to
// reload that row.
class RecordEditorWindow : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit RecordEditorWindow(FacilitySession &session, QWidget *owner = nullptr);
    ~RecordEditorWindow() override;

    fdb::Transaction &Transaction() const { return *m_tr; }
    FacilitySession &Session() const { return m_session; }
    int SavedKey() const { return m_savedKey; }

public Q_SLOTS:
    void accept() override;
    void reject() override;

protected:
    // What is missing, each text ending with two line breaks; empty when the record may be saved.
    virtual QString Validate() { return {}; }
    // Writes the record in `tr` and returns its key. Throws fdb::DbError, RecordRefusedError.
    virtual int Save(fdb::Transaction &tr) = 0;

    // The window's fields go here; the OK/Anuluj row is under it.
    QVBoxLayout *ContentLayout() const { return m_content; }
    QPushButton *OkButton() const { return m_btnOK; }

private:
    void rollback() noexcept;

    FacilitySession &m_session;
    std::unique_ptr<fdb::Transaction> m_tr;
    QVBoxLayout *m_content;
    QPushButton *m_btnOK;
    int m_savedKey = 0;
};
