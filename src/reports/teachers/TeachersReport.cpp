/*
 * Prepares the teachers' report in one pass: loads the template, makes the two datasets, gathers
 * the facility variables and hands it all to the engine.
 */
#include "TeachersReport.h"

#include "reports/RaportyUtil.h"
#include "reports/engine/ReportTemplate.h"

namespace report {

std::unique_ptr<SqlDataset> TeachersReport::teachers(fdb::Transaction &tr)
{
    return std::make_unique<SqlDataset>(TeachersDataset, tr, TeachersSql);
}

std::unique_ptr<SqlDataset> TeachersReport::activities(fdb::Transaction &tr)
{
    return std::make_unique<SqlDataset>(ActivitiesDataset, tr, ActivitiesSql);
}

PrepareResult TeachersReport::prepare(fdb::Transaction &tr, const TemplateStore &store,
                                      const QString &templateName, const PrepareOptions &prepareOptions)
{
    PrepareResult result;
    const std::shared_ptr<const ReportTemplate> tpl = store.load(kinds::KartotekaWychowawcow, templateName,
                                                                 &result.error);
    // Without a template the result returns early, before a dataset is made, with whatever load()
    // put in its error.
    if (!tpl)
        return result;
    const std::unique_ptr<SqlDataset> wychowawcy = teachers(tr);
    const std::unique_ptr<SqlDataset> zajecia = activities(tr);
    VariableChain variables;
    RaportyUtil::addFacilityVariables(variables, tr);
    // The engine receives plain pointers; the two local unique_ptrs own the datasets until this
    // call has returned.
    return prepareReport(*tpl, {wychowawcy.get(), zajecia.get()}, variables, prepareOptions);
}

} // namespace report
