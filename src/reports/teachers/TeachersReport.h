#pragma once

#include "reports/data/SqlDataset.h"
#include "reports/engine/ReportEngine.h"
#include "reports/store/TemplateStore.h"

#include <QString>
#include <memory>

namespace fdb {
class Transaction;
}

namespace report {

// "Kartoteka wychowawców": every teacher with their contact data and comment, and under each
// the groups they lead and the additional activities they teach (one row per weekly term).
// Dataset "Wychowawcy": the teachers list's rows (WYCHOWAWCY by name). Dataset "Zajęcia
// dodatkowe": P_ZAJECIA_WYCHOWAWCY of the teacher the report stands on (RODZAJ 1 = group,
// 2 = activity), reopened for every teacher.
class TeachersReport
{
public:
    static inline const QString TemplateName = kinds::fixed::Wychowawcy;
    static inline const QString TeachersDataset = QStringLiteral("Wychowawcy");
    static inline const QString ActivitiesDataset = QStringLiteral("Zajęcia dodatkowe");
    static inline const QString TeachersSql = QStringLiteral("SELECT * FROM WYCHOWAWCY ORDER BY NAZWISKO");
    static inline const QString ActivitiesSql = QStringLiteral(
        "SELECT * FROM P_ZAJECIA_WYCHOWAWCY(:IDWYCHOWAWCY)");

    static std::unique_ptr<SqlDataset> teachers(fdb::Transaction &tr);
    // Its :IDWYCHOWAWCY comes from the teacher row the report stands on.
    static std::unique_ptr<SqlDataset> activities(fdb::Transaction &tr);

    // Prepares the report over tr with the fixed template (or another listed name of the kind
    // folder); the facility variables are answered.
    static PrepareResult prepare(fdb::Transaction &tr, const TemplateStore &store,
                                 const QString &templateName = TemplateName,
                                 const PrepareOptions &prepareOptions = {});
};

} // namespace report
