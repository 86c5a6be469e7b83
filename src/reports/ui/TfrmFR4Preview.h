#pragma once

#include "PreviewCommands.h"
#include "ui/windows/TfrmBaseForm.h"

#include <QMap>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class PreviewPageView;
class Tfr4PreviewManager;

// "Podgląd wydruku": the pages of a report with the commands to print, send, find, zoom, show
// thumbnails, export, open and save them, and choose another template. Made and owned by a
// Tfr4PreviewManager, which it asks for the report, the commands offered and the dialogs.
class TfrmFR4Preview : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit TfrmFR4Preview(Tfr4PreviewManager &manager, QWidget *owner = nullptr);
    ~TfrmFR4Preview() override;

    // Binds the window to the manager's report: caption, pages, template chooser, commands.
    void initializePreview();
    // Prepare the report as soon as the window shows (ShowReport's first preparation).
    void setPrepareOnShow(bool on) { m_prepareOnShow = on; }

    // Runs the manager's preparer with the progress in the status bar; Esc and "Zamknij" cancel it.
    // False when cancelled or failed (the error is shown); the pages shown before stay then.
    bool PrepareReport();
    bool preparing() const { return m_preparing; }

    // Recomputes which commands are shown and usable.
    void refreshCommands();
    QString statusText() const;
    int currentPage() const; // 0-based, -1 without pages
    void setCurrentPage(int page);

    // A zoom typed into the zoom box (or one of its items).
    void applyZoomEntry(const QString &text);
    // Finds the next occurrence of the text; false (with the message) when there is none.
    bool findNext(const QString &text);
    const preview::Match &lastMatch() const { return m_match; }

    // Writes the report in a format to a path, as the export commands do after their dialog;
    // an error is shown. True when written.
    bool exportToFile(report::ExportFormat format, const QString &path);

    bool isFullScreen() const { return m_fullScreen; }

    QToolBar *tbSterowanie;
    QToolBar *tbEksporty;
    QAction *actPrint;
    QAction *actSendMail;
    QAction *actFind;
    QAction *actZoomOut;
    QAction *actZoomBox;
    QAction *actZoomIn;
    QAction *actFullScreen;
    QAction *actThumbnails;
    QAction *actReturn;
    QAction *actClose;
    QAction *actExport;
    QAction *actExportToPDF;
    QAction *actOpen;
    QAction *actSave;
    QAction *actTemplates;
    QAction *actTemplatesBox;
    QMenu *mnuExport;
    QMap<report::ExportFormat, QAction *> exportActions;
    QComboBox *cbxZoom;
    QComboBox *cbxSzablonWydruku;
    QWidget *pnlZnajdz;
    QLineEdit *edZnajdz;
    QListWidget *lvMiniatury;
    PreviewPageView *pvPreview;
    QStatusBar *sbStatus;
    QLabel *lblStatus;

public Q_SLOTS:
    void actPrintExecute();
    void actSendMailExecute();
    void actFindExecute();
    void actZoomInExecute();
    void actZoomOutExecute();
    void actFullScreenExecute();
    void actThumbnailsExecute(bool shown);
    void actReturnExecute();
    void actCloseExecute();
    void actExportExecute();
    void actExportToPDFExecute();
    void actOpenExecute();
    void actSaveExecute();
    void exportTo(report::ExportFormat format);
    // Esc: cancels a preparation, else leaves full screen or the find bar, else closes.
    void reject() override;
    // Refused while a report is being prepared.
    void done(int result) override;

protected:
    void OnWindowShown() override;
    void LoadControlsState() override;
    void SaveControlsState() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *command(const QString &name, const QString &caption, const QString &icon,
                     const QString &hint = {});
    void buildToolbars();
    void setFullScreen(bool on);
    void showPages();
    void pageChanged(int page);
    void zoomChanged();
    void fillThumbnails();
    void renderSomeThumbnails();
    void fillTemplateChooser();
    void templateChosen(const QString &name);
    void hideFindBar();
    QString suggestedPath(const QString &suffix) const;

    Tfr4PreviewManager &m_manager;
    bool m_prepareOnShow = false;
    bool m_preparing = false;
    bool m_cancel = false;
    bool m_fullScreen = false;
    bool m_zoomEntry = false;
    Qt::WindowStates m_stateBeforeFullScreen;
    preview::Match m_match;
    QString m_matchText;
    QString m_lastFolder;
    int m_thumbnailsDone = 0;
};
