// The preview's commands that write, read or hand over files: print, export, send, open, save.
#include "TfrmFR4Preview.h"

#include "ReportPrinting.h"
#include "Tfr4PreviewManager.h"
#include "core/settings/ContextAppPaths.h"
#include "ui/messages/MessageBoxService.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>

namespace {

const QString PreparedSuffix = QStringLiteral("fmp");
const QString PreparedFilter = QStringLiteral("Przygotowany raport (*.fmp)");

// Compares only what follows the last dot, in any letter case: "raport.PDF" with "pdf" stays as it
// is, while "raport.2024" with "pdf" becomes "raport.2024.pdf", so a dot inside a typed name
// doesn't cost the file its suffix.
QString withSuffix(const QString &path, const QString &suffix)
{
    return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0
        ? path
        : path + QLatin1Char('.') + suffix;
}

} // namespace

// Proposes the folder of the last successful export or save. That folder is empty at first and may
// have been removed since, and both cases fall back to Documents.
QString TfrmFR4Preview::suggestedPath(const QString &suffix) const
{
    QString folder = m_lastFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder).filePath(preview::reportFileBaseName(m_manager.Report()) + QLatin1Char('.') + suffix);
}

void TfrmFR4Preview::actPrintExecute()
{
    const report::PreparedReport &report = m_manager.Report();
    if (report.pages.isEmpty() || !m_manager.dialogs.print)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // The dialog gets the printer already set up from the report, so it starts from those settings
    // and the user's changes come last.
    preview::setUpPrinter(printer, report);
    if (!m_manager.dialogs.print(printer, this))
        return;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = preview::printReport(printer, report, &error);
    QApplication::restoreOverrideCursor();
    if (!ok)
        ShowInformation(error);
}

bool TfrmFR4Preview::exportToFile(report::ExportFormat format, const QString &path)
{
    QString error;
    // Override cursors form a stack, so each set needs exactly one restore. It is restored before
    // the result is checked, so that a message doesn't appear under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = report::exportReport(m_manager.Report(), format, path, &error);
    QApplication::restoreOverrideCursor();
    // A failed export leaves m_lastFolder alone and shows a general message with the path when the
    // exporter gave no text of its own.
    if (!ok) {
        ShowInformation(
            error.isEmpty()
                ? QStringLiteral("Nie udało się zapisać pliku „%1”.").arg(QDir::toNativeSeparators(path))
                : error);
        return false;
    }
    m_lastFolder = QFileInfo(path).absolutePath();
    return true;
}

// Ends quietly when the manager doesn't offer the format, the report has no pages or no file
// dialog is set.
void TfrmFR4Preview::exportTo(report::ExportFormat format)
{
    const report::ExportFormatInfo *f = m_manager.FindExportFilter(format);
    if (!f || m_manager.Report().pages.isEmpty() || !m_manager.dialogs.saveFileName)
        return;
    const QString chosen = m_manager.dialogs.saveFileName(
        this, QStringLiteral("Eksport raportu – %1").arg(f->caption), f->fileFilter,
        suggestedPath(f->suffix));
    if (chosen.isEmpty())
        return;
    // The suffix is added here because exportToFile writes to the path exactly as given: "raport"
    // becomes "raport.pdf" for a PDF. The result can be ignored, as exportToFile has shown any
    // error.
    exportToFile(format, withSuffix(chosen, f->suffix));
}

void TfrmFR4Preview::actExportExecute()
{
    // The toolbar button drops the menu down itself; the shortcut or a menu entry land here.
    if (auto *b = qobject_cast<QToolButton *>(tbEksporty->widgetForAction(actExport)); b && b->isVisible())
        b->showMenu();
}

void TfrmFR4Preview::actExportToPDFExecute()
{
    exportTo(report::ExportFormat::Pdf);
}

void TfrmFR4Preview::actSendMailExecute()
{
    if (!m_manager.sendHook || m_manager.Report().pages.isEmpty())
        return;
    QString folder = appPaths().TempPath();
    // mkpath also succeeds when the folder already exists, so the system's temporary folder is
    // used only when no path is set or it can't be created.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::tempPath();
    const QString path = QDir(folder).filePath(preview::reportFileBaseName(m_manager.Report())
                                               + QStringLiteral(".pdf"));
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = report::exportReport(m_manager.Report(), report::ExportFormat::Pdf, path, &error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        ShowInformation(error);
        return;
    }
    // The hook runs only once the PDF is written. The file is not removed here, so its path stays
    // usable after this method returns.
    m_manager.sendHook(path, m_manager.Report().title);
}

void TfrmFR4Preview::actOpenExecute()
{
    if (m_preparing || !m_manager.dialogs.openFileName)
        return;
    const QString path = m_manager.dialogs.openFileName(this, QStringLiteral("Otwórz zapisany raport"),
                                                        PreparedFilter);
    if (path.isEmpty())
        return;
    // Reading into a local report keeps the one on show untouched when the file can't be loaded.
    report::PreparedReport loaded;
    QString error;
    if (!report::loadPreparedReport(path, &loaded, &error)) {
        ShowInformation(error);
        return;
    }
    // The manager must hold the new report before showPages, which is passed none. Loading is
    // refused during a preparation because it replaces that same report.
    m_manager.replaceReport(loaded);
    setWindowTitle(loaded.title.isEmpty() ? QStringLiteral("Podgląd wydruku") : loaded.title);
    showPages();
}

void TfrmFR4Preview::actSaveExecute()
{
    if (m_manager.Report().pages.isEmpty() || !m_manager.dialogs.saveFileName)
        return;
    const QString chosen = m_manager.dialogs.saveFileName(this, QStringLiteral("Zapisz przygotowany raport"),
                                                          PreparedFilter, suggestedPath(PreparedSuffix));
    if (chosen.isEmpty())
        return;
    const QString path = withSuffix(chosen, PreparedSuffix);
    QString error;
    if (!report::savePreparedReport(m_manager.Report(), path, &error)) {
        ShowInformation(error);
        return;
    }
    // Set only after a successful save, and shared with the exports, so the next suggestion of
    // either kind starts here.
    m_lastFolder = QFileInfo(path).absolutePath();
}
