#pragma once

#include "PreviewCommands.h"
#include "reports/engine/ReportEngine.h"
#include "reports/export/ReportExport.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QPrinter;
class QWidget;
class TfrmFR4Preview;

namespace report {
class TemplateStore;
}

// The file dialogs the preview asks (tests give their own, so no dialog ever waits). Each returns
// the chosen path, or an empty text when the user cancelled.
struct PreviewDialogs
{
    // filter: "Dokument PDF (*.pdf)"; suggested: a path to start from.
    std::function<QString(QWidget *parent, const QString &caption, const QString &filter,
                          const QString &suggested)>
        saveFileName;
    std::function<QString(QWidget *parent, const QString &caption, const QString &filter)> openFileName;
    // The print dialog over a printer set up for the report; false when cancelled.
    std::function<bool(QPrinter &printer, QWidget *parent)> print;

    // The program's own: QFileDialog and QPrintDialog.
    static PreviewDialogs standard();
};

// What one report window hands the preview: the report (prepared pages, or a way to prepare
// them that the window runs with its progress shown and Esc cancelling), the commands offered,
// and the export formats. A report window follows the same steps every time:
//
//     Tfr4PreviewManager manager;
//     manager.setPreparer([&](const QString &name, const report::PrepareOptions &o) { ... });
//     manager.setPreviewButtonsExt(0);
//     manager.ShowReport(this);
//     manager.ReleasePreview();
class Tfr4PreviewManager
{
public:
    // Prepares the report from the named template (the manager's ReportName()).
    using Preparer = std::function<report::PrepareResult(const QString &templateName,
                                                         const report::PrepareOptions &options)>;

    // With createOwnExportFilters every format of report::exportFormats() is offered.
    explicit Tfr4PreviewManager(bool createOwnExportFilters = true);
    ~Tfr4PreviewManager();
    Tfr4PreviewManager(const Tfr4PreviewManager &) = delete;
    Tfr4PreviewManager &operator=(const Tfr4PreviewManager &) = delete;

    // A report already prepared; PreviewButtons come from it.
    void SetReport(const report::PreparedReport &report);
    // A report prepared when the preview opens, and again when another template is chosen.
    void setPreparer(Preparer preparer);
    bool hasReport() const { return m_hasReport || bool(m_preparer); }
    bool hasPreparer() const { return bool(m_preparer); }
    const report::PreparedReport &Report() const { return m_report; }
    // Replaces the pages (a prepared report opened from a file), buttons included.
    void replaceReport(const report::PreparedReport &report);

    quint32 PreviewButtons() const { return m_buttons; }
    void setPreviewButtons(quint32 flags);
    quint8 PreviewButtonsExt() const { return m_buttonsExt; }
    void setPreviewButtonsExt(quint8 flags);

    const QList<report::ExportFormatInfo> &ExportFilters() const { return m_filters; }
    // Keeps the format already listed.
    void AddExportFilter(const report::ExportFormatInfo &format);
    void clearExportFilters()
    {
        m_filters.clear();
        refresh();
    }
    const report::ExportFormatInfo *FindExportFilter(report::ExportFormat format) const;

    // The template chooser: the kind whose templates it lists and the template used now.
    void SetReportCategory(const QString &kind, const QString &templateName,
                           const report::TemplateStore *store);
    const QString &reportCategory() const { return m_kind; }
    const report::TemplateStore *templateStore() const { return m_store; }
    const QString &ReportName() const { return m_templateName; }
    void setReportName(const QString &templateName);

    // Runs the preparer for ReportName(); a successful result's pages replace the shown ones.
    report::PrepareResult PrepareReport(const report::PrepareOptions &options = {});

    // The preview window, created on first use (owned by the manager).
    TfrmFR4Preview *PreviewForm(QWidget *owner = nullptr);
    // Shows the preview modally and returns its result (mrCancel when closed, mrRetry for
    // "Powróć"); 0 when no report is set.
    int ShowReport(QWidget *owner = nullptr);
    // Frees the preview window and forgets the report.
    void ReleasePreview();
    // The preview window tells it is going away (destroyed with its owner, say).
    void previewDestroyed(const TfrmFR4Preview *form);

    // "Wyślij": the e-mail window takes the report as a PDF rendered into the temporary folder.
    // Until someone sets it, the command is not shown.
    std::function<void(const QString &pdfPath, const QString &title)> sendHook;
    PreviewDialogs dialogs;

private:
    void refresh();

    report::PreparedReport m_report;
    bool m_hasReport = false;
    Preparer m_preparer;
    quint32 m_buttons = 0xFFFFFFFF;
    quint8 m_buttonsExt = preview::pbeReturn | preview::pbeTemplates;
    QList<report::ExportFormatInfo> m_filters;
    QString m_kind;
    QString m_templateName;
    const report::TemplateStore *m_store = nullptr;
    QPointer<TfrmFR4Preview> m_form;
};
