#include "ReportEngine.h"

#include "ReportLayout.h"

#include <QGuiApplication>

namespace report {

PrepareResult prepareReport(const ReportTemplate &tpl, const ReportDatasets &datasets,
                            const VariableChain &variables, const PrepareOptions &options)
{
    // Text is measured with the fonts of the graphics subsystem, which a bare core
    // application does not start.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        PrepareResult r;
        r.error = QStringLiteral(
            "Raport można przygotować tylko w programie z obsługą grafiki (QGuiApplication).");
        return r;
    }
    ReportLayout layout(tpl, datasets, variables, options);
    return layout.run();
}

} // namespace report
