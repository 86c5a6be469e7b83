#pragma once

#include "records/groups/GroupRepository.h"
#include "ui/records/RecordListWindow.h"

class QLineEdit;

// "Grupy dzieci": the groups not archived with their teachers, room and hours, by name; adding,
// editing and archiving them; also the group picker (pickGroup). The search box moves to the
// first group whose text in the search column (chosen by a click on a column's header) begins
// with what is typed, in any letter case.
class T_frmKartotekaGrupPrzedszkolnych : public RecordList<GroupRecord>
{
    Q_OBJECT

public:
    explicit T_frmKartotekaGrupPrzedszkolnych(FacilitySession &session, QWidget *owner = nullptr);

    // The list read again, keeping the current group.
    void ChangeSQL() { reload(); }
    // The column the search box searches; -1 for none ("Od", "Do").
    int searchColumn() const { return m_searchColumn; }

private:
    void search(const QString &text);
    void headerClicked(int column);

    QLineEdit *m_edSzukaj;
    int m_searchColumn;
};
