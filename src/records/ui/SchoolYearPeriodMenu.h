#pragma once

#include "records/participation/RokSzkolny.h"

#include <QMenu>

class FacilitySession;

// The school-year period menu: the current, previous and next school year of the settlement
// month, a separator, then the fixed ranges (OkresyRokuSzkolnego). Each item carries its tag
// (a school year's starting year, or 1-5) and its object name "actOkres<tag>"; choosing one
// sends the range.
class SchoolYearPeriodMenu : public QMenu
{
    Q_OBJECT

public:
    SchoolYearPeriodMenu(const RokSzkolny &rokSzkolny, int miesiac, int rok, QWidget *parent = nullptr);
    // For the session's school-year settings and settlement month.
    explicit SchoolYearPeriodMenu(FacilitySession &session, QWidget *parent = nullptr);

Q_SIGNALS:
    void rangeChosen(const TWybranyZakresDat &range);

private:
    void fill(const QList<PeriodMenuItem> &pozycje);
};
