#pragma once

#include "finance/fees/FeeTypeRepository.h"
#include "ui/records/RecordListWindow.h"

// "Kategorie opłat": the categories the category report sums by, with adding, editing and
// deleting those nothing uses; also the category picker (pickFeeCategory).
class T_frmSlownikKategoriiOplat : public RecordList<FeeCategoryRecord>
{
    Q_OBJECT

public:
    explicit T_frmSlownikKategoriiOplat(FacilitySession &session, QWidget *owner = nullptr);
};
