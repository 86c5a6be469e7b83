#pragma once

#include "reports/engine/ReportDataset.h"
#include "reports/engine/ReportVariables.h"

#include <functional>
#include <memory>
#include <vector>

namespace report {
class ReportTemplate;
}

// The data a template is tried on in the template editor's preview.
struct TemplateSampleData
{
    std::vector<std::unique_ptr<report::ReportDataset>> datasets;
    report::VariableChain variables;

    report::ReportDatasets list() const;
};

// Gives the editor data for a template: a report window passes its real data, otherwise the
// editor makes some up (MakeSampleData).
using TemplateSampleProvider = std::function<TemplateSampleData(const report::ReportTemplate &)>;

// Sample rows for every dataset the template's data bands walk, with a column for each
// "[Dataset.FIELD]" it names: dates, amounts and numbers where the field's format or name says
// so, texts otherwise; detail rows repeat under each master row. Any other [name] is answered
// with the name itself in angle quotes, so every template prepares.
TemplateSampleData makeSampleData(const report::ReportTemplate &tpl);
