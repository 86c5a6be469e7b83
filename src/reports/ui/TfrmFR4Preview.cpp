/*
 * Shows a prepared report in a dialog with toolbars, a find bar, page thumbnails and a status
 * line, and runs the preparation that produces the pages. Pages, offered commands and the template
 * name live in the manager; the window keeps only view state, such as the last match and the
 * number of thumbnails drawn. initializePreview() fills the window, showPages() renews it for new
 * pages and refreshCommands() brings the commands in line. Preparation runs on the window's own
 * thread and pumps events, so m_preparing holds back handlers entered meanwhile and m_cancel
 * carries the wish to stop.
 */
#include "TfrmFR4Preview.h"

#include "PreviewPageView.h"
#include "TemplateChooser.h"
#include "Tfr4PreviewManager.h"
#include "reports/engine/PageRenderer.h"
#include "ui/messages/MessageBoxService.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// An A4 page at 18 dpi is about 149 by 210 pixels, slightly more than the 120 by 170 it is fitted
// into, so thumbnails are shrunk and not blown up.
constexpr int ThumbnailDpi = 18;
const QSize ThumbnailSize(120, 170);
constexpr int ThumbnailsPerStep = 8;

} // namespace

TfrmFR4Preview::TfrmFR4Preview(Tfr4PreviewManager &manager, QWidget *owner)
    : TfrmBaseForm(owner), m_manager(manager)
{
    setObjectName(QStringLiteral("frmFR4Preview"));
    setWindowTitle(QStringLiteral("Podgląd"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // The dialog's own grip is off because the status bar below brings one.
    setSizeGripEnabled(false);

    // The bars come first: the layout and the event filters further down need them to exist.
    buildToolbars();

    pnlZnajdz = new QWidget(this);
    pnlZnajdz->setObjectName(QStringLiteral("pnlZnajdz"));
    edZnajdz = new QLineEdit(pnlZnajdz);
    edZnajdz->setObjectName(QStringLiteral("edZnajdz"));
    edZnajdz->setClearButtonEnabled(true);
    edZnajdz->setPlaceholderText(QStringLiteral("Szukany tekst (Enter – następne wystąpienie)"));
    edZnajdz->installEventFilter(this);
    auto *btnNastepny = new QToolButton(pnlZnajdz);
    btnNastepny->setObjectName(QStringLiteral("btnZnajdzNastepny"));
    btnNastepny->setText(QStringLiteral("Znajdź następny"));
    btnNastepny->setIcon(
        QIcon::fromTheme(QStringLiteral("go-down-search"), QIcon::fromTheme(QStringLiteral("go-down"))));
    btnNastepny->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnNastepny->setAutoRaise(true);
    auto *btnZamknijSzukanie = new QToolButton(pnlZnajdz);
    btnZamknijSzukanie->setObjectName(QStringLiteral("btnZamknijZnajdz"));
    btnZamknijSzukanie->setIcon(QIcon::fromTheme(QStringLiteral("window-close")));
    btnZamknijSzukanie->setToolTip(QStringLiteral("Zamknij wyszukiwanie (Esc)"));
    btnZamknijSzukanie->setAutoRaise(true);
    auto *find = new QHBoxLayout(pnlZnajdz);
    find->setContentsMargins(8, 2, 8, 2);
    find->addWidget(new QLabel(QStringLiteral("Znajdź:"), pnlZnajdz));
    find->addWidget(edZnajdz, 1);
    find->addWidget(btnNastepny);
    find->addWidget(btnZamknijSzukanie);
    pnlZnajdz->setMaximumWidth(560);
    pnlZnajdz->hide();

    lvMiniatury = new QListWidget(this);
    lvMiniatury->setObjectName(QStringLiteral("lvMiniatury"));
    lvMiniatury->setViewMode(QListView::IconMode);
    lvMiniatury->setFlow(QListView::TopToBottom);
    lvMiniatury->setWrapping(false);
    lvMiniatury->setMovement(QListView::Static);
    lvMiniatury->setResizeMode(QListView::Adjust);
    lvMiniatury->setIconSize(ThumbnailSize);
    lvMiniatury->setSpacing(8);
    lvMiniatury->setUniformItemSizes(true);
    lvMiniatury->setFrameShape(QFrame::NoFrame);
    // Room for the icon, 8 pixels on either side, the vertical scroll bar and 8 to spare: 120 + 16
    // + 8 = 144 pixels plus the scroll bar. The horizontal bar is switched off, so anything wider
    // would be cut.
    lvMiniatury->setFixedWidth(ThumbnailSize.width() + 2 * 8
                               + lvMiniatury->verticalScrollBar()->sizeHint().width() + 8);
    lvMiniatury->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lvMiniatury->setStyleSheet(QStringLiteral("QListWidget { background: #6b6b6b; color: white; }"
                                              "QListWidget::item:selected { background: #3d6fa8; }"));
    lvMiniatury->hide();

    pvPreview = new PreviewPageView(this);
    pvPreview->setObjectName(QStringLiteral("pvPreview"));

    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setSizeGripEnabled(true);
    lblStatus = new QLabel(sbStatus);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setMinimumWidth(160);
    sbStatus->addWidget(lblStatus, 1);

    auto *bars = new QHBoxLayout;
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(0);
    bars->addWidget(tbSterowanie);
    bars->addWidget(tbEksporty);
    bars->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bars);
    layout->addWidget(pnlZnajdz);
    auto *pages = new QHBoxLayout;
    pages->setContentsMargins(0, 0, 0, 0);
    pages->setSpacing(0);
    pages->addWidget(lvMiniatury);
    pages->addWidget(pvPreview, 1);
    layout->addLayout(pages, 1);
    layout->addWidget(sbStatus);

    connect(pvPreview, &PreviewPageView::currentPageChanged, this, &TfrmFR4Preview::pageChanged);
    connect(pvPreview, &PreviewPageView::zoomChanged, this, &TfrmFR4Preview::zoomChanged);
    connect(pvPreview, &PreviewPageView::doubleClicked, this, [this] {
        if (m_fullScreen)
            setFullScreen(false);
    });
    // Listens to clicks and not to changes of the current row, because pageChanged() moves the row
    // itself and would otherwise feed back into the page view.
    connect(lvMiniatury, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { setCurrentPage(lvMiniatury->row(item)); });
    connect(edZnajdz, &QLineEdit::returnPressed, this, [this] { findNext(edZnajdz->text()); });
    connect(btnNastepny, &QToolButton::clicked, this, [this] { findNext(edZnajdz->text()); });
    connect(btnZamknijSzukanie, &QToolButton::clicked, this, &TfrmFR4Preview::hideFindBar);

    for (QWidget *bar : {static_cast<QWidget *>(tbSterowanie), static_cast<QWidget *>(tbEksporty),
                         static_cast<QWidget *>(sbStatus)})
        bar->installEventFilter(this);
    // Focus given to the window lands on the pages, so the keys scroll at once.
    setFocusProxy(pvPreview);
    resize(1100, 760);
}

TfrmFR4Preview::~TfrmFR4Preview()
{
    // m_manager is a reference, so the manager has to outlive the window. This call covers the
    // case where the owner destroys the window before the manager releases it.
    m_manager.previewDestroyed(this);
}

QAction *TfrmFR4Preview::command(const QString &name, const QString &caption, const QString &icon,
                                 const QString &hint)
{
    auto *a = new QAction(QIcon::fromTheme(icon), caption, this);
    a->setObjectName(name);
    // With an empty hint, as for actTemplates, Qt derives the tooltip from the caption.
    if (!hint.isEmpty())
        a->setToolTip(hint);
    // Also on the window itself, so the shortcuts work while the bars are hidden (full screen).
    addAction(a);
    return a;
}

// Creates the actions and the two combo boxes, places them on the bars and connects them last.
// Visibility and enabling are left to refreshCommands().
void TfrmFR4Preview::buildToolbars()
{
    tbSterowanie = new QToolBar(QStringLiteral("Sterowanie"), this);
    tbSterowanie->setObjectName(QStringLiteral("tbSterowanie"));
    tbEksporty = new QToolBar(QStringLiteral("Eksporty"), this);
    tbEksporty->setObjectName(QStringLiteral("tbEksporty"));
    for (QToolBar *bar : {tbSterowanie, tbEksporty}) {
        bar->setIconSize(QSize(24, 24));
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->setMovable(false);
        bar->setFloatable(false);
    }

    actPrint = command(QStringLiteral("actPrint"), QStringLiteral("Drukuj"), QStringLiteral("document-print"),
                       QStringLiteral("Drukuj raport (Ctrl+P)"));
    actPrint->setShortcut(QKeySequence::Print);
    actSendMail = command(QStringLiteral("actSendMail"), QStringLiteral("Wyślij"),
                          QStringLiteral("mail-send"),
                          QStringLiteral("Wyślij raport pocztą e-mail jako dokument PDF"));
    actFind = command(QStringLiteral("actFind"), QStringLiteral("Znajdź"), QStringLiteral("edit-find"),
                      QStringLiteral("Znajdź tekst w raporcie (Ctrl+F)"));
    actFind->setShortcut(QKeySequence::Find);
    actZoomOut = command(QStringLiteral("actZoomOut"), QStringLiteral("Pomniejsz"),
                         QStringLiteral("zoom-out"), QStringLiteral("Pomniejsz (Ctrl+-)"));
    actZoomOut->setShortcut(QKeySequence::ZoomOut);
    actZoomIn = command(QStringLiteral("actZoomIn"), QStringLiteral("Powiększ"), QStringLiteral("zoom-in"),
                        QStringLiteral("Powiększ (Ctrl++)"));
    actZoomIn->setShortcut(QKeySequence::ZoomIn);
    actFullScreen = command(QStringLiteral("actFullScreen"), QStringLiteral("Pełny ekran"),
                            QStringLiteral("view-fullscreen"), QStringLiteral("Pełny ekran (F11)"));
    actFullScreen->setShortcut(Qt::Key_F11);
    actThumbnails = command(QStringLiteral("actThumbnails"), QStringLiteral("Miniatury"),
                            QStringLiteral("view-preview"),
                            QStringLiteral("Pokaż lub ukryj miniatury stron"));
    actThumbnails->setCheckable(true);
    actReturn = command(QStringLiteral("actReturn"), QStringLiteral("Powróć"), QStringLiteral("go-previous"),
                        QStringLiteral("Powróć do okna raportu"));
    actClose = command(QStringLiteral("actClose"), QStringLiteral("Zamknij"), QStringLiteral("window-close"),
                       QStringLiteral("Zamknij podgląd (Esc)"));
    actExport = command(QStringLiteral("actExport"), QStringLiteral("Eksportuj"),
                        QStringLiteral("document-export"), QStringLiteral("Eksportuj raport do pliku"));
    actExportToPDF = command(QStringLiteral("actExportToPDF"), QStringLiteral("PDF"),
                             QStringLiteral("application-pdf"),
                             QStringLiteral("Eksportuj raport do pliku PDF"));
    actOpen = command(QStringLiteral("actOpen"), QStringLiteral("Otwórz"), QStringLiteral("document-open"),
                      QStringLiteral("Otwórz zapisany raport (*.fmp)"));
    actSave = command(QStringLiteral("actSave"), QStringLiteral("Zapisz"), QStringLiteral("document-save"),
                      QStringLiteral("Zapisz przygotowany raport do pliku (*.fmp)"));
    actTemplates = command(QStringLiteral("actTemplates"), QStringLiteral("Wybierz szablon wydruku"),
                           QString());

    mnuExport = new QMenu(this);
    mnuExport->setObjectName(QStringLiteral("mnuExport"));
    actExport->setMenu(mnuExport);

    cbxZoom = new QComboBox(this);
    cbxZoom->setObjectName(QStringLiteral("cbxZoom"));
    cbxZoom->setEditable(true);
    // Typed entries are not added to the list, so the fixed positions ZoomItemPageWidth and
    // ZoomItemWholePage keep meaning the same items.
    cbxZoom->setInsertPolicy(QComboBox::NoInsert);
    cbxZoom->addItems(preview::zoomItems());
    cbxZoom->setMinimumContentsLength(7);
    // The closed box is only about 7 characters wide, so its drop-down list gets a width of its
    // own in which the page-width caption fits.
    cbxZoom->view()->setMinimumWidth(
        cbxZoom->fontMetrics().horizontalAdvance(QStringLiteral("Szerokość strony")) + 40);
    cbxZoom->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbxZoom->setToolTip(QStringLiteral("Powiększenie"));

    cbxSzablonWydruku = new QComboBox(this);
    cbxSzablonWydruku->setObjectName(QStringLiteral("cbxSzablonWydruku"));
    cbxSzablonWydruku->setMinimumContentsLength(24);
    cbxSzablonWydruku->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    tbSterowanie->addAction(actPrint);
    tbSterowanie->addAction(actSendMail);
    tbSterowanie->addAction(actFind);
    tbSterowanie->addSeparator();
    tbSterowanie->addAction(actZoomOut);
    // A widget placed on a toolbar is shown and hidden through the action returned here, not
    // through the widget, so refreshCommands() needs it. The same goes for actTemplatesBox.
    actZoomBox = tbSterowanie->addWidget(cbxZoom);
    tbSterowanie->addAction(actZoomIn);
    tbSterowanie->addSeparator();
    tbSterowanie->addAction(actFullScreen);
    tbSterowanie->addAction(actThumbnails);
    tbSterowanie->addSeparator();
    tbSterowanie->addAction(actReturn);
    tbSterowanie->addAction(actClose);
    // The zoom buttons carry icons only.
    for (QAction *a : {actZoomOut, actZoomIn}) {
        if (auto *b = qobject_cast<QToolButton *>(tbSterowanie->widgetForAction(a)))
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }

    tbEksporty->addAction(actExport);
    // A click opens the list of formats straight away.
    if (auto *b = qobject_cast<QToolButton *>(tbEksporty->widgetForAction(actExport)))
        b->setPopupMode(QToolButton::InstantPopup);
    tbEksporty->addAction(actExportToPDF);
    tbEksporty->addSeparator();
    tbEksporty->addAction(actOpen);
    tbEksporty->addAction(actSave);
    tbEksporty->addSeparator();
    tbEksporty->addAction(actTemplates);
    if (auto *b = qobject_cast<QToolButton *>(tbEksporty->widgetForAction(actTemplates)))
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actTemplatesBox = tbEksporty->addWidget(cbxSzablonWydruku);

    connect(actPrint, &QAction::triggered, this, &TfrmFR4Preview::actPrintExecute);
    connect(actSendMail, &QAction::triggered, this, &TfrmFR4Preview::actSendMailExecute);
    connect(actFind, &QAction::triggered, this, &TfrmFR4Preview::actFindExecute);
    connect(actZoomOut, &QAction::triggered, this, &TfrmFR4Preview::actZoomOutExecute);
    connect(actZoomIn, &QAction::triggered, this, &TfrmFR4Preview::actZoomInExecute);
    connect(actFullScreen, &QAction::triggered, this, &TfrmFR4Preview::actFullScreenExecute);
    // Connected to toggled and not to triggered, so that LoadControlsState() also shows the list
    // when it checks the action from the stored setting.
    connect(actThumbnails, &QAction::toggled, this, &TfrmFR4Preview::actThumbnailsExecute);
    connect(actReturn, &QAction::triggered, this, &TfrmFR4Preview::actReturnExecute);
    connect(actClose, &QAction::triggered, this, &TfrmFR4Preview::actCloseExecute);
    connect(actExport, &QAction::triggered, this, &TfrmFR4Preview::actExportExecute);
    connect(actExportToPDF, &QAction::triggered, this, &TfrmFR4Preview::actExportToPDFExecute);
    connect(actOpen, &QAction::triggered, this, &TfrmFR4Preview::actOpenExecute);
    connect(actSave, &QAction::triggered, this, &TfrmFR4Preview::actSaveExecute);
    // The action serves as the caption of the box beside it, and clicking it opens the list of
    // templates.
    connect(actTemplates, &QAction::triggered, cbxSzablonWydruku, &QComboBox::showPopup);
    // textActivated comes only from a choice by the user. Filling the list or setting its index in
    // code therefore starts no preparation.
    connect(cbxSzablonWydruku, &QComboBox::textActivated, this, &TfrmFR4Preview::templateChosen);
    // Two positions stand for fitting modes; the text of the others is read like a typed entry.
    connect(cbxZoom, &QComboBox::activated, this, [this](int index) {
        if (index == preview::ZoomItemPageWidth)
            pvPreview->setZoomMode(PreviewPageView::ZoomMode::PageWidth);
        else if (index == preview::ZoomItemWholePage)
            pvPreview->setZoomMode(PreviewPageView::ZoomMode::WholePage);
        else
            applyZoomEntry(cbxZoom->itemText(index));
        // Delayed so that the box first finishes writing the chosen item; the caption of a fitting
        // mode then gives way to the zoom it led to.
        QTimer::singleShot(0, this, &TfrmFR4Preview::zoomChanged);
    });
    connect(cbxZoom->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { applyZoomEntry(cbxZoom->currentText()); });
}

void TfrmFR4Preview::initializePreview()
{
    const report::PreparedReport &report = m_manager.Report();
    setWindowTitle(report.title.isEmpty() ? QStringLiteral("Podgląd wydruku") : report.title);

    // The export menu: every format the manager lists, in its order.
    mnuExport->clear();
    // Clearing the menu has deleted the actions it owned, so the pointers kept here must go as
    // well or refreshCommands() would use dead ones.
    exportActions.clear();
    for (const report::ExportFormatInfo &f : m_manager.ExportFilters()) {
        QAction *a = mnuExport->addAction(f.caption);
        a->setObjectName(QStringLiteral("actExportTo") + f.id.toUpper());
        // The lambda needs a copy of its own, as it runs long after the loop variable is gone.
        const report::ExportFormat format = f.format;
        connect(a, &QAction::triggered, this, [this, format] { exportTo(format); });
        exportActions.insert(format, a);
    }
    fillTemplateChooser();
    showPages();
}

void TfrmFR4Preview::showPages()
{
    // The last match points into the old pages. Forgetting it makes the next search start afresh
    // even for the same text.
    m_match = {};
    m_matchText.clear();
    // The manager's report keeps its address when its contents are replaced, so the view has to be
    // told again each time.
    pvPreview->setReport(&m_manager.Report());
    // The counter and the list are reset together. With the list empty, fillThumbnails() makes new
    // items even when the new report has as many pages as the old one.
    m_thumbnailsDone = 0;
    lvMiniatury->clear();
    // isHidden() tells whether the list itself was hidden. isVisible() would also be false before
    // the window is shown, and the thumbnails would be skipped then.
    if (!lvMiniatury->isHidden())
        fillThumbnails();
    // Called directly, so the status line is renewed even when the page number is the same as
    // before.
    pageChanged(pvPreview->currentPage());
    zoomChanged();
    refreshCommands();
}

void TfrmFR4Preview::fillTemplateChooser()
{
    cbxSzablonWydruku->clear();
    if (!m_manager.reportCategory().isEmpty()) {
        if (const report::TemplateStore *store = m_manager.templateStore())
            FillTemplateList(*store, m_manager.reportCategory(), cbxSzablonWydruku);
        else
            FillTemplateList(m_manager.reportCategory(), cbxSzablonWydruku);
    }
    // A template name that is not in the list leaves the box as the filling left it.
    const int i = cbxSzablonWydruku->findText(m_manager.ReportName());
    if (i >= 0)
        cbxSzablonWydruku->setCurrentIndex(i);
}

// Prepares the report again from the chosen template. The name is set first because the manager
// prepares from ReportName(). If the user picks B while A is shown and then presses Esc, both the
// name and the box go back to A. A choice made during a running preparation is ignored.
void TfrmFR4Preview::templateChosen(const QString &name)
{
    if (name.isEmpty() || m_preparing)
        return;
    const QString previous = m_manager.ReportName();
    m_manager.setReportName(name);
    if (!PrepareReport()) {
        // The report shown is still the one of the previous template.
        m_manager.setReportName(previous);
        const int i = cbxSzablonWydruku->findText(previous);
        if (i >= 0)
            cbxSzablonWydruku->setCurrentIndex(i);
    }
}

// Gathers the manager's flags, formats and send hook together with this window's own state, lets
// preview::commandStates() decide, and applies the answer to the actions. Call it after a change
// to any of these inputs; nothing here watches them.
void TfrmFR4Preview::refreshCommands()
{
    preview::CommandInput in;
    in.buttons = m_manager.PreviewButtons();
    in.buttonsExt = m_manager.PreviewButtonsExt();
    for (const report::ExportFormatInfo &f : m_manager.ExportFilters())
        in.formats << f.format;
    in.sendAvailable = bool(m_manager.sendHook);
    in.preparing = m_preparing;
    in.hasPages = !m_manager.Report().pages.isEmpty();
    const preview::CommandStates s = preview::commandStates(in);

    const auto apply = [&s](QAction *a, preview::Command c) {
        a->setVisible(preview::state(s, c).visible);
        a->setEnabled(preview::state(s, c).enabled);
    };
    apply(actPrint, preview::Command::Print);
    apply(actSendMail, preview::Command::Send);
    apply(actFind, preview::Command::Find);
    apply(actZoomOut, preview::Command::ZoomOut);
    apply(actZoomBox, preview::Command::ZoomBox);
    apply(actZoomIn, preview::Command::ZoomIn);
    apply(actFullScreen, preview::Command::FullScreen);
    apply(actThumbnails, preview::Command::Thumbnails);
    apply(actReturn, preview::Command::Return);
    apply(actClose, preview::Command::Close);
    apply(actExport, preview::Command::Export);
    apply(actExportToPDF, preview::Command::ExportPdf);
    apply(actOpen, preview::Command::Open);
    apply(actSave, preview::Command::Save);
    apply(actTemplates, preview::Command::Templates);
    apply(actTemplatesBox, preview::Command::Templates);
    // The boxes themselves follow the toolbar actions that carry them, and the entries of the
    // export menu follow the export command.
    cbxZoom->setEnabled(actZoomBox->isEnabled());
    cbxSzablonWydruku->setEnabled(actTemplatesBox->isEnabled());
    for (QAction *a : std::as_const(exportActions))
        a->setEnabled(actExport->isEnabled());
    // An open find bar would otherwise stay usable after searching has been switched off.
    if (!actFind->isEnabled())
        pnlZnajdz->hide();
    // Separators around commands that are all hidden would stand alone.
    tbEksporty->setVisible(!m_fullScreen
                           && (actExport->isVisible() || actExportToPDF->isVisible() || actOpen->isVisible()
                               || actSave->isVisible() || actTemplates->isVisible()));
}

QString TfrmFR4Preview::statusText() const
{
    return lblStatus->text();
}

int TfrmFR4Preview::currentPage() const
{
    return pvPreview->currentPage();
}

void TfrmFR4Preview::setCurrentPage(int page)
{
    pvPreview->setCurrentPage(page);
}

void TfrmFR4Preview::pageChanged(int page)
{
    // During a preparation the status line shows the percentage, which a page number must not
    // overwrite.
    if (m_preparing)
        return;
    const int count = pvPreview->pageCount();
    // Pages count from 0 inside and from 1 on screen: page 0 of 5 reads "Strona 1 z 5". Without
    // pages the line is empty.
    lblStatus->setText(page >= 0 && count > 0 ? QStringLiteral("Strona %1 z %2").arg(page + 1).arg(count)
                                              : QString());
    // The list may hold fewer items than the report has pages, for instance just after it was
    // cleared, so the row is checked against the list itself.
    if (!lvMiniatury->isHidden() && page >= 0 && page < lvMiniatury->count()) {
        lvMiniatury->setCurrentRow(page);
        lvMiniatury->scrollToItem(lvMiniatury->item(page));
    }
}

// Writes the view's zoom into the box. m_zoomEntry holds this off when setZoom() signals from
// inside applyZoomEntry(); a focused line with unsaved typing is left alone too.
void TfrmFR4Preview::zoomChanged()
{
    // Not while the user is typing an entry of their own.
    if (m_zoomEntry)
        return;
    if (!cbxZoom->lineEdit()->hasFocus() || !cbxZoom->lineEdit()->isModified())
        cbxZoom->setEditText(preview::zoomText(pvPreview->zoom()));
}

void TfrmFR4Preview::applyZoomEntry(const QString &text)
{
    // The entry stays in the box until the box is done with the key (it hands Return to its
    // line again, which must read the same entry).
    m_zoomEntry = true;
    // Text that cannot be read as a zoom changes nothing, and the delayed zoomChanged() puts the
    // current value back in the box.
    if (const std::optional<qreal> zoom = preview::parseZoomEntry(text))
        pvPreview->setZoom(*zoom);
    m_zoomEntry = false;
    // Without this the line would still count as being typed in, and the delayed zoomChanged()
    // would skip it while it has the focus.
    cbxZoom->lineEdit()->setModified(false);
    // Shown once the box is done with its own handling of the entry.
    QTimer::singleShot(0, this, &TfrmFR4Preview::zoomChanged);
}

void TfrmFR4Preview::actZoomInExecute()
{
    pvPreview->setZoom(pvPreview->zoom() + preview::ZoomStep);
    zoomChanged();
}

void TfrmFR4Preview::actZoomOutExecute()
{
    // The zoom stops at one step: from exactly one step the difference is 0, and qMax returns the
    // step instead.
    pvPreview->setZoom(qMax(preview::ZoomStep, pvPreview->zoom() - preview::ZoomStep));
    zoomChanged();
}

// Runs the manager's preparer to its end before returning, and gives true only when new pages are
// on show. A cancelled run ends without a message and a failed one shows its error; in both cases
// the view stays on what it displayed before.
bool TfrmFR4Preview::PrepareReport()
{
    // Events handled during a run can lead back here, and a second run must not start inside the
    // first.
    if (m_preparing || !m_manager.hasPreparer())
        return false;
    // Set before refreshCommands(), which passes the flag on to the command states.
    m_preparing = true;
    m_cancel = false;
    lblStatus->setText(QStringLiteral("0 %"));
    refreshCommands();

    report::PrepareOptions options;
    QElapsedTimer sincePump;
    sincePump.start();
    // No real percentage or page count is -1, so the first progress call gets through even at 0 %
    // and 0 pages.
    int lastPercent = -1;
    int lastPages = -1;
    options.progress = [&](const report::PrepareProgress &p) {
        // The engine may report very often, and handling events each time would slow it down.
        // Within one page at an unchanged percentage, events are handled only once more than 50 ms
        // have passed since the last time.
        if (p.percent != lastPercent || p.pages != lastPages || sincePump.elapsed() > 50) {
            lastPercent = p.percent;
            lastPages = p.pages;
            lblStatus->setText(QString::number(p.percent) + QStringLiteral(" %"));
            // Esc, "Zamknij" and painting get their turn between rows.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            sincePump.restart();
        }
        // Esc or "Zamknij" sets m_cancel while the events above are handled; returning false asks
        // the preparation to stop.
        return !m_cancel;
    };
    report::PrepareResult result;
    // An exception becomes an ordinary failed result, so the code below still clears m_preparing.
    // If it stayed set, done() and closeEvent() would refuse to let the window go.
    try {
        result = m_manager.PrepareReport(options);
    } catch (const std::exception &e) {
        result.ok = false;
        result.error = QString::fromUtf8(e.what());
    }
    // Cleared before anything is shown, because pageChanged() does nothing while it is set and the
    // commands would stay in their preparing state.
    m_preparing = false;
    lblStatus->clear();

    if (result.ok && !result.cancelled) {
        setWindowTitle(m_manager.Report().title.isEmpty() ? QStringLiteral("Podgląd wydruku")
                                                          : m_manager.Report().title);
        showPages();
        return true;
    }
    if (!result.cancelled)
        ShowInformation(result.error.isEmpty() ? QStringLiteral("Nie udało się przygotować raportu.")
                                               : result.error);
    // The progress text has replaced the page number, so it is written again for the pages still
    // on show.
    pageChanged(pvPreview->currentPage());
    refreshCommands();
    return false;
}

void TfrmFR4Preview::OnWindowShown()
{
    TfrmBaseForm::OnWindowShown();
    pvPreview->setFocus();
    if (m_prepareOnShow) {
        // Cleared before the run, so showing the window again does not prepare the report a second
        // time unless ShowReport() asks for it.
        m_prepareOnShow = false;
        // Started from the event loop, so the window finishes opening before the long run begins.
        QTimer::singleShot(0, this, &TfrmFR4Preview::PrepareReport);
    }
}

void TfrmFR4Preview::LoadControlsState()
{
    TfrmBaseForm::LoadControlsState();
    // 0 is a fixed zoom, 2 the whole page and any other number the page width, which is also the
    // default. SaveControlsState() writes the number of the ZoomMode value, so reordering that
    // enum would change what stored settings mean.
    const int mode = ReadVariable(QStringLiteral("TrybPowiekszenia"), 1).toInt();
    const qreal zoom = ReadVariable(QStringLiteral("Powiekszenie"), 1.0).toDouble();
    // A stored zoom outside the limits is not used: mode 0 with a zoom of 0 opens at page width,
    // provided MinZoom is above 0.
    if (mode == 0 && zoom >= preview::MinZoom && zoom <= preview::MaxZoom)
        pvPreview->setZoom(zoom);
    else
        pvPreview->setZoomMode(mode == 2 ? PreviewPageView::ZoomMode::WholePage
                                         : PreviewPageView::ZoomMode::PageWidth);
    // When this changes the check mark, it also shows or hides the list through the toggled
    // signal.
    actThumbnails->setChecked(ReadVariable(QStringLiteral("Miniatury"), false).toBool());
    m_lastFolder = ReadVariable(QStringLiteral("FolderEksportu"), QString()).toString();
    zoomChanged();
}

void TfrmFR4Preview::SaveControlsState()
{
    TfrmBaseForm::SaveControlsState();
    WriteVariable(QStringLiteral("TrybPowiekszenia"), int(pvPreview->zoomMode()));
    WriteVariable(QStringLiteral("Powiekszenie"), pvPreview->zoom());
    WriteVariable(QStringLiteral("Miniatury"), actThumbnails->isChecked());
    WriteVariable(QStringLiteral("FolderEksportu"), m_lastFolder);
}

// --- closing, Esc, full screen ---

void TfrmFR4Preview::actCloseExecute()
{
    // While a report is being prepared this only asks the run to stop. The window stays open, and
    // a second use closes it.
    if (m_preparing) {
        m_cancel = true;
        return;
    }
    done(mrCancel);
}

void TfrmFR4Preview::actReturnExecute()
{
    if (!m_preparing)
        done(mrRetry);
}

// Esc undoes one layer at a time: a running preparation, then full screen, then the find bar if
// the focus is inside it, and at last the window. Pressed during a preparation in full screen, it
// takes three presses to close: stop, leave full screen, close.
void TfrmFR4Preview::reject()
{
    if (m_preparing) {
        m_cancel = true;
    } else if (m_fullScreen) {
        setFullScreen(false);
    } else if (pnlZnajdz->isVisible() && pnlZnajdz->isAncestorOf(QApplication::focusWidget())) {
        hideFindBar();
    } else {
        actCloseExecute();
    }
}

void TfrmFR4Preview::done(int result)
{
    // PrepareReport() is still on the call stack during a run and goes on using the window
    // afterwards, so the dialog must not end yet.
    if (m_preparing)
        return;
    // Bars and window state are restored before the base class ends the dialog, so the window can
    // be shown again in its normal form.
    if (m_fullScreen)
        setFullScreen(false);
    TfrmBaseForm::done(result);
}

void TfrmFR4Preview::closeEvent(QCloseEvent *event)
{
    if (m_preparing) {
        event->ignore();
        return;
    }
    // done() hides the window, so a close event that arrives afterwards finds it invisible and
    // does not end the dialog twice. Closing this way does not go through the layers of reject().
    if (isVisible())
        done(mrCancel);
    event->accept();
}

bool TfrmFR4Preview::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel over the bars scrolls (or with Ctrl zooms) the pages.
    if (event->type() == QEvent::Wheel
        && (watched == tbSterowanie || watched == tbEksporty || watched == sbStatus)) {
        // A scroll area takes the wheel at its viewport, so the event is sent there. Returning
        // true keeps the bar from handling it as well.
        QCoreApplication::sendEvent(pvPreview->viewport(), event);
        return true;
    }
    // Esc in the search line is used up here and does not reach the dialog, where it would count
    // as reject().
    if (watched == edZnajdz && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        hideFindBar();
        return true;
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

void TfrmFR4Preview::actFullScreenExecute()
{
    setFullScreen(!m_fullScreen);
}

void TfrmFR4Preview::setFullScreen(bool on)
{
    // Entering twice would store the full screen state as the one to go back to.
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    if (on) {
        // Taken before the change, so a maximized window comes back maximized.
        m_stateBeforeFullScreen = windowState();
        tbSterowanie->hide();
        tbEksporty->hide();
        sbStatus->hide();
        pnlZnajdz->hide();
        setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
    } else {
        setWindowState(m_stateBeforeFullScreen);
        tbSterowanie->show();
        sbStatus->show();
        // Brings tbEksporty back if it has any visible command. This relies on m_fullScreen
        // already being false, as the bar stays hidden otherwise.
        refreshCommands();
    }
    pvPreview->setFocus();
}

// --- thumbnails ---

void TfrmFR4Preview::actThumbnailsExecute(bool shown)
{
    lvMiniatury->setVisible(shown);
    if (shown) {
        // Pages are drawn only once the list is shown, so a hidden list costs nothing.
        // pageChanged() then marks the current page, which it skips while the list is hidden.
        fillThumbnails();
        pageChanged(pvPreview->currentPage());
    }
}

void TfrmFR4Preview::fillThumbnails()
{
    const int count = pvPreview->pageCount();
    // With the right number of items the finished pictures are kept and drawing goes on from
    // m_thumbnailsDone, so hiding and showing the list does not start over.
    if (lvMiniatury->count() != count) {
        lvMiniatury->clear();
        m_thumbnailsDone = 0;
        // A blank sheet in A4 proportions, 120 * 297 / 210 = 169 pixels high, holds each place, so
        // the list can be scrolled and clicked before the pictures are ready.
        QPixmap blank(QSize(ThumbnailSize.width(), ThumbnailSize.width() * 297 / 210));
        blank.fill(Qt::white);
        for (int i = 0; i < count; ++i) {
            auto *item = new QListWidgetItem(QIcon(blank), QString::number(i + 1), lvMiniatury);
            item->setTextAlignment(Qt::AlignHCenter);
        }
    }
    renderSomeThumbnails();
}

// Draws up to 8 pages and queues itself for the rest: 20 pages take three turns of 8, 8 and 4.
// Overlapping chains do no harm, since they share m_thumbnailsDone and no page is drawn twice.
void TfrmFR4Preview::renderSomeThumbnails()
{
    // A few pages at a time, so a long report's thumbnails do not hold the window up.
    const report::PreparedReport &report = m_manager.Report();
    // A queued turn can arrive after the list was cleared. The smaller count is then 0, and the
    // loop does not touch items that are gone.
    const int count = qMin(int(report.pages.size()), lvMiniatury->count());
    const int until = qMin(count, m_thumbnailsDone + ThumbnailsPerStep);
    for (; m_thumbnailsDone < until; ++m_thumbnailsDone) {
        QImage image = report::renderPageImage(report.pages[m_thumbnailsDone], ThumbnailDpi);
        // The proportions are kept, so a landscape A4 page becomes about 120 by 85 pixels.
        image = image.scaled(ThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        {
            // The inner block ends the painter before the image is turned into a pixmap.
            QPainter frame(&image);
            frame.setPen(QColor(0x40, 0x40, 0x40));
            // A one-pixel outline reaches one pixel past the rectangle's width and height; without
            // the -1 the right and bottom edges would fall outside the image.
            frame.drawRect(image.rect().adjusted(0, 0, -1, -1));
        }
        // The same picture when chosen, so the page is not tinted over.
        const QPixmap pixmap = QPixmap::fromImage(image);
        QIcon icon(pixmap);
        icon.addPixmap(pixmap, QIcon::Selected);
        lvMiniatury->item(m_thumbnailsDone)->setIcon(icon);
    }
    if (m_thumbnailsDone < count)
        QTimer::singleShot(0, this, &TfrmFR4Preview::renderSomeThumbnails);
}

// --- find ---

void TfrmFR4Preview::actFindExecute()
{
    // Full screen hides the find bar, so it has to end before the bar is shown.
    if (m_fullScreen)
        setFullScreen(false);
    pnlZnajdz->show();
    edZnajdz->setFocus();
    // Typing replaces the old text, while Enter alone searches for it again.
    edZnajdz->selectAll();
}

void TfrmFR4Preview::hideFindBar()
{
    pnlZnajdz->hide();
    // Page -1 takes the highlight away. m_match is kept, so searching for the same text later goes
    // on from where it stopped.
    pvPreview->setHighlight(-1, {});
    pvPreview->setFocus();
}

bool TfrmFR4Preview::findNext(const QString &text)
{
    // Spaces at the ends do not count, nor does case when deciding whether the text is new: "Suma"
    // followed by " suma " continues the same search.
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return false;
    const report::PreparedReport &report = m_manager.Report();
    // A new text starts on the page being read; the same text goes on after the last match.
    const preview::Match after = wanted.compare(m_matchText, Qt::CaseInsensitive) == 0 ? m_match
                                                                                       : preview::Match{};
    // The current page may be negative when there is none, and the search needs a page to start
    // from.
    const std::optional<preview::Match> found = preview::findNext(report, wanted, after,
                                                                  qMax(0, pvPreview->currentPage()));
    m_matchText = wanted;
    if (!found) {
        // Forgetting the match lets a repeated search for the same text begin again at the page
        // being read.
        m_match = {};
        pvPreview->setHighlight(-1, {});
        ShowInformation(QStringLiteral("Nie znaleziono „%1”.").arg(wanted));
        return false;
    }
    m_match = *found;
    pvPreview->setHighlight(found->page, preview::matchRect(report, *found));
    return true;
}
