#pragma once

#include "finance/fees/FeeTypeRepository.h"
#include "ui/records/RecordListWindow.h"

class QAction;

// "Typy opłat": the facility's price list, with adding (after the kind choice), editing and
// deleting the types no child's fee uses, and giving the current type to a child, a group or
// chosen children at once; also the fee type picker (pickFeeType). Whether the find panel was
// open is kept for the next time.
class T_frmSlownikTypowOplat : public RecordList<FeeTypeRecord>
{
    Q_OBJECT

public:
    explicit T_frmSlownikTypowOplat(FacilitySession &session, QWidget *owner = nullptr);

    // "&Dodaj": the kind first, then the editor of a new type of that kind.
    void actDodajExecute() override;
    void actDodajOplateDzieckuLubGrupieExecute();

protected:
    void afterUpdateActions() override;

private:
    QAction *m_actDodajOplate;
    bool m_wyborRodzaju = false;
};
