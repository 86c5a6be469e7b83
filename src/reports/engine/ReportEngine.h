#pragma once

#include "PreparedReport.h"
#include "ReportDataset.h"
#include "ReportVariables.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace report {

class ReportTemplate; // the parsed template (ReportTemplate.h)

// Parses a template's XML. Nothing on error, with *error a Polish message naming the element
// (and line) at fault.
std::shared_ptr<const ReportTemplate> parseTemplate(const QByteArray &xml, QString *error);
std::shared_ptr<const ReportTemplate> loadTemplateFile(const QString &path, QString *error);

struct PrepareProgress
{
    int percent = 0; // of the master dataset's rows, when known
    int pages = 0; // pages laid out so far
};

struct PrepareResult
{
    bool ok = false;
    bool cancelled = false;
    QString error; // Polish, names the element or dataset at fault
    PreparedReport report;
};

struct PrepareOptions
{
    // Called while laying out (on the caller's thread); returning false cancels the run.
    std::function<bool(const PrepareProgress &)> progress;
};

// Lays a template out over the caller's datasets and variables into pages, then fills in
// [Pages]. Never throws for a bad template or dataset: the result carries the message.
PrepareResult prepareReport(const ReportTemplate &tpl, const ReportDatasets &datasets,
                            const VariableChain &variables, const PrepareOptions &options = {});

} // namespace report
