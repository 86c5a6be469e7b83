/*
 * Holds what a report window gives its preview: prepared pages or a callback that makes them, the
 * commands and export formats offered, and the preview window, built on first demand. The window
 * reads all this back from here, so changes to buttons or formats are stored first and then
 * announced to it. ReleasePreview() ends the cycle, and the destructor takes the same path.
 */
#include "Tfr4PreviewManager.h"

#include "TfrmFR4Preview.h"
#include "ui/messages/MessageBoxRules.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

PreviewDialogs PreviewDialogs::standard()
{
    PreviewDialogs d;
    d.saveFileName = [](QWidget *parent, const QString &caption, const QString &filter,
                        const QString &suggested) {
        // QFileDialog takes the starting path before the filter, the other way round from this
        // hook.
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    };
    d.openFileName = [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
    d.print = [](QPrinter &printer, QWidget *parent) {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        return dialog.exec() == QDialog::Accepted;
    };
    return d;
}

Tfr4PreviewManager::Tfr4PreviewManager(bool createOwnExportFilters) : dialogs(PreviewDialogs::standard())
{
    if (createOwnExportFilters)
        m_filters = report::exportFormats();
}

Tfr4PreviewManager::~Tfr4PreviewManager()
{
    ReleasePreview();
}

void Tfr4PreviewManager::SetReport(const report::PreparedReport &report)
{
    m_report = report;
    m_hasReport = true;
    m_buttons = report.previewButtons;
    if (m_form)
        m_form->initializePreview();
}

// Unlike SetReport(), this leaves an open window untouched; its page view has to be given the new
// pages separately.
void Tfr4PreviewManager::replaceReport(const report::PreparedReport &report)
{
    m_report = report;
    m_hasReport = true;
    m_buttons = report.previewButtons;
}

void Tfr4PreviewManager::setPreparer(Preparer preparer)
{
    m_preparer = std::move(preparer);
}

// Lasts until the next report is stored, since SetReport(), replaceReport() and a successful
// PrepareReport() overwrite the flags with the report's own.
void Tfr4PreviewManager::setPreviewButtons(quint32 flags)
{
    m_buttons = flags;
    refresh();
}

void Tfr4PreviewManager::setPreviewButtonsExt(quint8 flags)
{
    m_buttonsExt = flags;
    refresh();
}

void Tfr4PreviewManager::AddExportFilter(const report::ExportFormatInfo &format)
{
    if (!FindExportFilter(format.format))
        m_filters.append(format);
    refresh();
}

// The pointer leads into m_filters, so it holds only until that list is changed.
const report::ExportFormatInfo *Tfr4PreviewManager::FindExportFilter(report::ExportFormat format) const
{
    for (const report::ExportFormatInfo &f : m_filters) {
        if (f.format == format)
            return &f;
    }
    return nullptr;
}

void Tfr4PreviewManager::SetReportCategory(const QString &kind, const QString &templateName,
                                           const report::TemplateStore *store)
{
    m_kind = kind;
    m_templateName = templateName;
    m_store = store;
}

void Tfr4PreviewManager::setReportName(const QString &templateName)
{
    m_templateName = templateName;
}

// Without a preparer the stored report is handed back, with ok telling whether one was set. With
// one, a result that is not ok leaves the earlier pages and buttons in place.
report::PrepareResult Tfr4PreviewManager::PrepareReport(const report::PrepareOptions &options)
{
    if (!m_preparer) {
        report::PrepareResult r;
        r.ok = m_hasReport;
        r.report = m_report;
        return r;
    }
    report::PrepareResult result = m_preparer(m_templateName, options);
    if (result.ok) {
        m_report = result.report;
        m_hasReport = true;
        m_buttons = result.report.previewButtons;
    }
    return result;
}

// The owner counts only when the window is created; later calls return the existing window
// whatever they pass.
TfrmFR4Preview *Tfr4PreviewManager::PreviewForm(QWidget *owner)
{
    if (!m_form)
        m_form = new TfrmFR4Preview(*this, owner);
    return m_form;
}

int Tfr4PreviewManager::ShowReport(QWidget *owner)
{
    // A preparer alone is enough here: the window then opens first and prepares once shown.
    if (!hasReport())
        return 0;
    TfrmFR4Preview *form = PreviewForm(owner);
    // The stored placement first, so that the preview opens maximized whatever it was last.
    form->initializeWindow();
    form->initializePreview();
    form->setPrepareOnShow(bool(m_preparer));
    form->setWindowState(form->windowState() | Qt::WindowMaximized);
    return form->ShowModal();
}

void Tfr4PreviewManager::ReleasePreview()
{
    // The window goes before the report, because its page view was given a pointer to m_report.
    delete m_form.data();
    m_form.clear();
    m_report = {};
    m_hasReport = false;
    m_preparer = nullptr;
}

void Tfr4PreviewManager::previewDestroyed(const TfrmFR4Preview *form)
{
    if (m_form.data() == form)
        m_form.clear();
}

void Tfr4PreviewManager::refresh()
{
    if (m_form)
        m_form->refreshCommands();
}
