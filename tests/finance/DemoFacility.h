#pragma once

#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "finance/demo/DemoData.h"
#include "support/TestFacility.h"

#include <QDate>

// Fills the open test facility with the demo data of `liczbaDzieci` children whose journal ends
// the day before `dzien`, as fedmir-cli demo-data does, committed; the data module's shared
// transaction is left started, as the facility opened it.
inline void wypelnijDanymiDemo(TestFacility &fac, int liczbaDzieci, const QDate &dzien)
{
    fac.dm().Tr().commit();
    fdb::Transaction tr(fac.dm().DB());
    DemoOptions opcje;
    opcje.liczbaDzieci = liczbaDzieci;
    opcje.dzien = dzien;
    opcje.tydzien = fac.session().workingWeek();
    wypelnijDanymiDemo(tr, opcje);
    tr.commit();
    fac.dm().Tr().start();
}
