// The preview window over laid-out pages: moving between pages with the status line, finding a
// text, zooming through the box, the commands the manager's flags give, exporting (the quick PDF
// read back with pdftotext), saving and opening a prepared report, sending, and a preparation
// cancelled with Esc while the window stays open. No dialog ever shows: the manager's dialogs
// are the test's own and message boxes are scripted.
#include "EngineFixture.h"
#include "reports/engine/ReportTemplate.h"
#include "reports/store/TemplateStore.h"
#include "reports/ui/PreviewPageView.h"
#include "reports/ui/SampleReport.h"
#include "reports/ui/Tfr4PreviewManager.h"
#include "reports/ui/TfrmFR4Preview.h"
#include "support/TestDb.h"
#include "support/TestMain.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

constexpr int Rows = 95; // four pages: rows 1-30, 31-60, 61-90, 91-95

// A manager over the sample pages whose dialogs answer with the given paths and record what
// they were asked.
struct Preview
{
    Tfr4PreviewManager manager;
    // Fetched from the manager and not deleted here.
    TfrmFR4Preview *form = nullptr;
    // An empty path stands for a cancelled dialog, as exportCancelledAndFailed() uses it.
    QString savePath;
    QString openPath;
    // One entry for each file dialog, written as "caption|filter".
    QStringList asked;

    // The report and the dialogs are in place before the window is initialised, so it starts with
    // its pages and can't reach a real dialog.
    explicit Preview(const report::PreparedReport &report = sampleReport(Rows))
    {
        manager.SetReport(report);
        // The lambdas hold this, so a Preview has to stay where it was built. They read the paths
        // when called, which lets a test set savePath or openPath after construction.
        manager.dialogs.saveFileName = [this](QWidget *, const QString &caption, const QString &filter,
                                              const QString &) {
            asked << caption + QLatin1Char('|') + filter;
            return savePath;
        };
        manager.dialogs.openFileName = [this](QWidget *, const QString &caption, const QString &filter) {
            asked << caption + QLatin1Char('|') + filter;
            return openPath;
        };
        // Answers as a cancelled print dialog, so nothing is printed unless a test puts in its own
        // answer.
        manager.dialogs.print = [](QPrinter &, QWidget *) { return false; };
        form = manager.PreviewForm();
        form->initializeWindow();
        form->initializePreview();
        // A fixed size, because the scroll range and the fitted zooms depend on the size of the
        // view.
        form->resize(1000, 700);
        form->show();
        // Lets the pending show and layout events run, so that visibility and scroll positions are
        // settled before a test reads them.
        QApplication::processEvents();
    }
};

// Only builds the path; the file itself is not created.
QString work(const QString &name)
{
    return QDir(TestDb::workDir()).filePath(name);
}

} // namespace

class TestPreviewWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionAndStatus()
    {
        Preview p;
        QCOMPARE(p.form->windowTitle(), QStringLiteral("Przykładowy raport"));
        QCOMPARE(p.form->statusText(), QStringLiteral("Strona 1 z 4"));

        // Three rows fit on one page, and without a title the window falls back to a general
        // caption.
        report::PreparedReport untitled = sampleReport(3);
        untitled.title.clear();
        Preview q(untitled);
        QCOMPARE(q.form->windowTitle(), QStringLiteral("Podgląd wydruku"));
        QCOMPARE(q.form->statusText(), QStringLiteral("Strona 1 z 1"));
    }

    void pageNavigation_data()
    {
        QTest::addColumn<QString>(
            "steps"); // g<n> go to page n (1-based), n next, p prior, e end, h home, t thumbnail 2
        QTest::addColumn<int>("page");
        QTest::newRow("go to 3") << "g3" << 3;
        QTest::newRow("next twice") << "nn" << 3;
        // Moves stop at both ends: e reaches page 4 and three more steps stay there. In the same
        // way g9 asks for index 8 and gets page 4.
        QTest::newRow("past the end") << "ennn" << 4;
        QTest::newRow("before the start") << "pp" << 1;
        QTest::newRow("end then back") << "ep" << 3;
        QTest::newRow("home") << "g4h" << 1;
        QTest::newRow("thumbnail") << "t" << 2;
        QTest::newRow("go beyond the last") << "g9" << 4;
    }

    void pageNavigation()
    {
        QFETCH(QString, steps);
        QFETCH(int, page);
        Preview p;
        for (int i = 0; i < steps.size(); ++i) {
            // Each letter is one action, but g also takes the digit after it and moves i past it:
            // "g4h" goes to index 3 and then presses Home.
            const QChar s = steps[i];
            if (s == QLatin1Char('g'))
                p.form->setCurrentPage(steps[++i].digitValue() - 1);
            else if (s == QLatin1Char('n'))
                QTest::keyClick(p.form->pvPreview, Qt::Key_PageDown);
            else if (s == QLatin1Char('p'))
                QTest::keyClick(p.form->pvPreview, Qt::Key_PageUp);
            else if (s == QLatin1Char('e'))
                QTest::keyClick(p.form->pvPreview, Qt::Key_End);
            else if (s == QLatin1Char('h'))
                QTest::keyClick(p.form->pvPreview, Qt::Key_Home);
            else if (s == QLatin1Char('t')) {
                // The list has to be shown and filled before an item has a place to click. There
                // is one item to a page, so item 1 is page 2.
                p.form->actThumbnails->trigger();
                QCOMPARE(p.form->lvMiniatury->count(), 4);
                QListWidgetItem *item = p.form->lvMiniatury->item(1);
                QTest::mouseClick(p.form->lvMiniatury->viewport(), Qt::LeftButton, {},
                                  p.form->lvMiniatury->visualItemRect(item).center());
            }
        }
        // The table counts pages from 1, as the status line does, while currentPage() counts from
        // 0.
        QCOMPARE(p.form->currentPage(), page - 1);
        QCOMPARE(p.form->statusText(), QStringLiteral("Strona %1 z 4").arg(page));
        // The view stands at the page's top (or as near as the scroll range lets it).
        const QScrollBar *bar = p.form->pvPreview->verticalScrollBar();
        // The view leaves 16 pixels above the page. Near the end of the report the bar may reach
        // its maximum first, hence the smaller of the two.
        QCOMPARE(bar->value(), qMin(bar->maximum(), p.form->pvPreview->pageRect(page - 1).top() - 16));
    }

    void findMovesToThePage()
    {
        // Declared before the window so that it outlives it and still answers any message shown
        // while the window is taken down.
        ScriptedMessageBoxes boxes;
        Preview p;
        // Row 95 is on the fourth page, and the lower-case text finds it all the same.
        QVERIFY(p.form->findNext(QStringLiteral("pozycja 95")));
        QCOMPARE(p.form->currentPage(), 3);
        QCOMPARE(p.form->statusText(), QStringLiteral("Strona 4 z 4"));
        QCOMPARE(p.form->pvPreview->highlightPage(), 3);

        // Enter in the find bar goes on to the next match, across pages.
        p.form->actFind->trigger();
        QVERIFY(p.form->pnlZnajdz->isVisible());
        // The window stands on page 4, whose rows 91 to 95 don't contain this text, so the first
        // Return has to come round to page 1.
        p.form->edZnajdz->setText(QStringLiteral("Pozycja 3"));
        QTest::keyClick(p.form->edZnajdz, Qt::Key_Return); // "Pozycja 3" on page 1
        QCOMPARE(p.form->currentPage(), 0);
        // Nine more presses go through number 30 and then 31 to 38, so the last match is on the
        // second page.
        for (int i = 0; i < 9; ++i) // "Pozycja 30" page 1, "Pozycja 31" ... page 2
            QTest::keyClick(p.form->edZnajdz, Qt::Key_Return);
        QCOMPARE(p.form->currentPage(), 1);
        QCOMPARE(p.form->lastMatch().page, 1);
        QVERIFY(boxes.shown().isEmpty());

        // Esc in the find bar closes it and the mark goes.
        QTest::keyClick(p.form->edZnajdz, Qt::Key_Escape);
        QVERIFY(!p.form->pnlZnajdz->isVisible());
        // The find bar uses up this Esc. The same key pressed in the window itself would close it,
        // as returnAndClose() shows.
        QVERIFY(p.form->isVisible());
        QCOMPARE(p.form->pvPreview->highlightPage(), -1);
    }

    void findNothing()
    {
        ScriptedMessageBoxes boxes;
        Preview p;
        // Starts on the third page, so that staying there can be told from a jump back to the
        // first.
        p.form->setCurrentPage(2);
        // A failed search returns false, shows one message and leaves both the page and the
        // highlight as they were.
        QVERIFY(!p.form->findNext(QStringLiteral("Pozycja 96")));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Nie znaleziono „Pozycja 96”.")});
        QCOMPARE(p.form->currentPage(), 2);
        QCOMPARE(p.form->pvPreview->highlightPage(), -1);
    }

    // How an entry is read is tested in test_preview_commands.cpp. These rows check that the box
    // passes its text on and then shows the outcome.
    void zoomBox_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<double>("zoom"); // -1: unchanged
        QTest::newRow("150") << "150" << 1.5;
        QTest::newRow("spaces and per cent") << " 1 5 0 % " << 1.5;
        QTest::newRow("comma") << "150,5" << 1.505;
        QTest::newRow("empty") << "" << -1.0;
        QTest::newRow("letters") << "abc" << -1.0;
    }

    void zoomBox()
    {
        QFETCH(QString, entry);
        QFETCH(double, zoom);
        Preview p;
        // A known start that differs from every zoom in the table, so an entry that changed
        // nothing can be told from one that was applied.
        p.form->pvPreview->setZoom(0.5);
        p.form->cbxZoom->setEditText(entry);
        QTest::keyClick(p.form->cbxZoom->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
        const qreal expected = zoom < 0 ? 0.5 : zoom;
        QCOMPARE(p.form->pvPreview->zoom(), expected);
        // The box is rewritten from the zoom in force after every entry: " 1 5 0 % " turns into
        // "150%", and "abc" goes back to "50%".
        QCOMPARE(p.form->cbxZoom->currentText(), QStringLiteral("%1%").arg(qRound(expected * 100)));
    }

    void zoomButtonsAndModes()
    {
        Preview p;
        p.form->pvPreview->setZoom(1.0);
        p.form->actZoomIn->trigger();
        QCOMPARE(p.form->pvPreview->zoom(), 1.25);
        QCOMPARE(p.form->cbxZoom->currentText(), QStringLiteral("125%"));
        // Two steps out from 1.25 go below the starting 1.0 to 0.75.
        p.form->actZoomOut->trigger();
        p.form->actZoomOut->trigger();
        QCOMPARE(p.form->pvPreview->zoom(), 0.75);
        QCOMPARE(p.form->cbxZoom->currentText(), QStringLiteral("75%"));

        // "Szerokość strony": the widest page fills the view's width.
        Q_EMIT p.form->cbxZoom->activated(6);
        QApplication::processEvents();
        QCOMPARE(p.form->pvPreview->zoomMode(), PreviewPageView::ZoomMode::PageWidth);
        const int width = p.form->pvPreview->pageRect(0).width();
        // The page may be up to 60 pixels narrower than the view, which leaves room for margins,
        // but never wider, or it would need scrolling sideways.
        QVERIFY2(
            width > p.form->pvPreview->viewport()->width() - 60
                && width <= p.form->pvPreview->viewport()->width(),
            qPrintable(QStringLiteral("%1 in %2").arg(width).arg(p.form->pvPreview->viewport()->width())));
        // After a mode is chosen the box shows the per cent it came to, not the name of the mode.
        QCOMPARE(p.form->cbxZoom->currentText(), preview::zoomText(p.form->pvPreview->zoom()));
        // "Cała strona": a whole page in view.
        Q_EMIT p.form->cbxZoom->activated(7);
        QApplication::processEvents();
        QVERIFY(p.form->pvPreview->pageRect(0).height() <= p.form->pvPreview->viewport()->height());
    }

    // At the largest zoom a page is far too big to keep as one picture; the part in view is
    // still painted: white paper with the page's dark text, not the grey ground.
    void largestZoomPaintsTheVisiblePart()
    {
        // Kept apart from the window, because the place of a text is looked up in the report's own
        // millimetre coordinates.
        const report::PreparedReport sample = sampleReport(Rows);
        Preview p(sample);
        p.form->pvPreview->setZoom(preview::MaxZoom);
        // Bring the first text of the first page into view.
        QRectF textMm;
        // The loops run to the end, but the isNull() test lets only the first text that isn't
        // empty set the rectangle.
        for (const report::PreparedBand &b : sample.pages.first().bands)
            for (const report::PreparedItem &it : b.items)
                if (textMm.isNull() && it.kind == report::PreparedItem::Text && !it.text.isEmpty())
                    textMm = it.rect;
        QVERIFY(!textMm.isNull());
        // Its start: a wide box would be centred on its empty middle.
        p.form->pvPreview->setHighlight(0, QRectF(textMm.topLeft(), QSizeF(10, textMm.height())));
        QApplication::processEvents();
        const QRect page = p.form->pvPreview->pageRect(0);
        // Guards the premise: with a page of no more than 16777216 pixels the test would say
        // nothing about oversized pages. The product is taken in qreal, since two int sides could
        // overflow.
        QVERIFY(qreal(page.width()) * page.height() > 16.0 * 1024 * 1024);
        const QImage shot = p.form->pvPreview->viewport()->grab().toImage();
        int paper = 0, ink = 0;
        // Every fourth pixel in each direction is read, which is one in sixteen.
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width(); x += 4) {
                const QColor c = shot.pixelColor(x, y);
                paper += c == Qt::white;
                ink += c.lightness() < 100;
            }
        // The bound is half of the pixels read: a view of 800 by 600 gives 30000 samples, and more
        // than 15000 of them must be pure white.
        QVERIFY2(paper > shot.width() * shot.height() / 32, qPrintable(QString::number(paper)));
        QVERIFY2(ink > 0, "no text painted");
    }

    void commands_data()
    {
        QTest::addColumn<int>("ext");
        QTest::addColumn<bool>("send");
        QTest::addColumn<bool>("returnShown");
        QTest::addColumn<bool>("chooserShown");
        // The bits of ext are those of the visibility table in test_preview_commands.cpp: 1 offers
        // Return, 2 the chooser, 3 both. Send depends on the hook alone, so the last row turns it
        // on beside Return.
        QTest::newRow("report windows: 0") << 0 << false << false << false;
        QTest::newRow("new manager: 3") << 3 << false << true << true;
        QTest::newRow("return only") << 1 << true << true << false;
    }

    void commands()
    {
        QFETCH(int, ext);
        QFETCH(bool, send);
        QFETCH(bool, returnShown);
        QFETCH(bool, chooserShown);
        Preview p;
        // Set before setPreviewButtonsExt(), so that the update of the commands which that call
        // brings already sees the hook.
        if (send)
            p.manager.sendHook = [](const QString &, const QString &) {};
        p.manager.setPreviewButtonsExt(quint8(ext));
        QCOMPARE(p.form->actReturn->isVisible(), returnShown);
        QCOMPARE(p.form->actTemplates->isVisible(), chooserShown);
        // The menu action and the box in the toolbar are separate actions and have to follow the
        // same bit.
        QCOMPARE(p.form->actTemplatesBox->isVisible(), chooserShown);
        QCOMPARE(p.form->actSendMail->isVisible(), send);
        // Every export format is in the menu.
        QCOMPARE(p.form->mnuExport->actions().size(), report::exportFormats().size());
        QVERIFY(p.form->actExport->isEnabled());
    }

    void commandsWithoutPages()
    {
        report::PreparedReport empty;
        empty.title = QStringLiteral("Pusty");
        // A report built by hand needs the template's usual flags; the point is that the commands
        // are offered but can't be used.
        empty.previewButtons = report::ReportTemplate::defaultPreviewButtons();
        Preview p(empty);
        QVERIFY(p.form->actPrint->isVisible());
        QVERIFY(!p.form->actPrint->isEnabled());
        QVERIFY(!p.form->actExport->isEnabled());
        QVERIFY(!p.form->actExportToPDF->isEnabled());
        QVERIFY(!p.form->actSave->isEnabled());
        // Open stays usable, since it is a way to get pages into an empty window.
        QVERIFY(p.form->actOpen->isEnabled());
        QCOMPARE(p.form->statusText(), QString());

        // The template's own flags: no export flag hides the export, PDF stays with quick export.
        report::PreparedReport limited = sampleReport(5);
        // The flags for export, find and save are left out, so those three commands must go
        // although the report has pages.
        limited.previewButtons = report::pbPrint | report::pbQuickExport | report::pbZoom;
        // No refresh is called here: setting a report in an open window has to apply that report's
        // flags by itself.
        p.manager.SetReport(limited);
        QVERIFY(!p.form->actExport->isVisible());
        QVERIFY(p.form->actExportToPDF->isVisible());
        QVERIFY(p.form->actExportToPDF->isEnabled());
        QVERIFY(!p.form->actFind->isVisible());
        QVERIFY(!p.form->actSave->isVisible());
    }

    void quickPdf()
    {
        ScriptedMessageBoxes boxes;
        Preview p;
        p.savePath = work(QStringLiteral("szybki")); // the suffix is added
        p.form->actExportToPDF->trigger();
        // Exactly one dialog was asked, with PDF as the only filter.
        QCOMPARE(p.asked, QStringList{QStringLiteral("Eksport raportu – PDF|Dokument PDF (*.pdf)")});
        QVERIFY(boxes.shown().isEmpty());
        const QString path = work(QStringLiteral("szybki.pdf"));
        QVERIFY(QFile::exists(path));
        const QString text = EngineFixture::pdfToText(path);
        QVERIFY2(text.contains(QStringLiteral("Przykładowy raport")), qPrintable(text.left(300)));
        // The last row and the last footer show that the export reached the end of the report and
        // wasn't limited to the page in view.
        QVERIFY(text.contains(QStringLiteral("Pozycja 95")));
        QVERIFY(text.contains(QStringLiteral("Strona 4 z 4")));
        // pdftotext ends every page with a form feed, so their number is the number of pages.
        QCOMPARE(text.count(QLatin1Char('\f')), 4);
    }

    void printPageRange()
    {
        ScriptedMessageBoxes boxes;
        Preview p;
        const QString path = work(QStringLiteral("wydruk.pdf"));
        QString docName;
        // The print dialog's answer: pages 2 to 3, to a PDF file standing for the printer.
        p.manager.dialogs.print = [&](QPrinter &printer, QWidget *) {
            // Read before the printer is changed, which shows that the document's name is set
            // before the dialog is asked.
            docName = printer.docName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setPrintRange(QPrinter::PageRange);
            // QPrinter counts pages from 1, so these are the pages with index 1 and 2.
            printer.setFromTo(2, 3);
            // True stands for an accepted dialog and lets the printing go on with the settings
            // made above.
            return true;
        };
        p.form->actPrint->trigger();
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join('\n')));
        QCOMPARE(docName, QStringLiteral("Przykładowy raport"));
        const QString text = EngineFixture::pdfToText(path);
        QCOMPARE(text.count(QLatin1Char('\f')), 2);
        QVERIFY2(text.contains(QStringLiteral("Strona 2 z 4"))
                     && text.contains(QStringLiteral("Strona 3 z 4")),
                 qPrintable(text.left(300)));
        QVERIFY(!text.contains(QStringLiteral("Strona 1 z 4")));
        // Pages 2 and 3 hold rows 31 to 90, so 90 is the last row printed and 91 already belongs
        // to page 4.
        QVERIFY(text.contains(QStringLiteral("Pozycja 90")));
        QVERIFY(!text.contains(QStringLiteral("Pozycja 91")));

        // A range past the last page prints nothing and says so.
        p.manager.dialogs.print = [&](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(work(QStringLiteral("nic.pdf")));
            printer.setPrintRange(QPrinter::PageRange);
            // The report has four pages, so no page of it falls within 7 to 9.
            printer.setFromTo(7, 9);
            return true;
        };
        p.form->actPrint->trigger();
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("W wybranym zakresie nie ma żadnej strony raportu.")});
    }

    void exportCancelledAndFailed()
    {
        ScriptedMessageBoxes boxes;
        Preview p;
        // Cancelled dialog: nothing written, nothing said.
        p.savePath.clear();
        // The dialog was asked once and gave an empty path, which ends the export without a
        // message.
        p.form->exportActions.value(report::ExportFormat::Csv)->trigger();
        QCOMPARE(p.asked.size(), 1);
        QVERIFY(boxes.shown().isEmpty());
        // A "folder" that is a file: the engine's message.
        QFile blocker(work(QStringLiteral("to-jest-plik")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The path goes through a plain file as if it were a folder, so writing fails whatever
        // rights the user running the test has.
        p.savePath = blocker.fileName() + QStringLiteral("/raport.csv");
        p.form->exportActions.value(report::ExportFormat::Csv)->trigger();
        // One message in all, so the cancelled export before it added none.
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(!boxes.last().Text.isEmpty());
        QVERIFY(!QFile::exists(p.savePath));
        QVERIFY(p.form->isVisible());
    }

    void saveAndOpen()
    {
        ScriptedMessageBoxes boxes;
        Preview p;
        p.savePath = work(QStringLiteral("zapisany.fmp"));
        p.form->actSave->trigger();
        QVERIFY(QFile::exists(p.savePath));

        // A second window with another title and a single page, so what comes from the file can't
        // be mistaken for what was there.
        report::PreparedReport other = sampleReport(2, QStringLiteral("Inny"));
        Preview q(other);
        QCOMPARE(q.form->statusText(), QStringLiteral("Strona 1 z 1"));
        q.openPath = p.savePath;
        q.form->actOpen->trigger();
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join('\n')));
        QCOMPARE(q.form->windowTitle(), QStringLiteral("Przykładowy raport"));
        QCOMPARE(q.manager.Report().pages.size(), 4);
        QCOMPARE(q.form->statusText(), QStringLiteral("Strona 1 z 4"));

        // A file that is no prepared report: a message, the pages stay.
        QFile junk(work(QStringLiteral("smieci.fmp")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("to nie jest raport");
        junk.close();
        q.openPath = junk.fileName();
        // A failed open must leave the present report alone, so the four pages loaded before are
        // still counted below.
        q.form->actOpen->trigger();
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.last().Text.startsWith(QStringLiteral("Nie można otworzyć pliku")));
        QCOMPARE(q.manager.Report().pages.size(), 4);

        // A folder chosen as the file: said in Polish, for saving and for opening.
        const QString folder = work(QStringLiteral("folder.fmp"));
        // A real folder with the name of a report file, so the path looks right and only its kind
        // is wrong.
        QVERIFY(QDir().mkpath(folder));
        q.savePath = folder;
        q.form->actSave->trigger();
        // The count runs on through the whole test: one message for the junk file, the second for
        // saving and the third for opening the folder.
        QCOMPARE(boxes.shown().size(), 2);
        QVERIFY2(boxes.last().Text.endsWith(QStringLiteral("pod tą nazwą jest folder.")),
                 qPrintable(boxes.last().Text));
        q.openPath = folder;
        q.form->actOpen->trigger();
        QCOMPARE(boxes.shown().size(), 3);
        QVERIFY2(boxes.last().Text.endsWith(QStringLiteral("pod tą nazwą jest folder.")),
                 qPrintable(boxes.last().Text));
        QCOMPARE(q.manager.Report().pages.size(), 4);
    }

    void send()
    {
        Preview p;
        QString pdf, title;
        // The hook gets the path of a finished PDF and the report's title; here it only keeps them
        // for the checks.
        p.manager.sendHook = [&](const QString &path, const QString &t) {
            pdf = path;
            title = t;
        };
        // The hook was set after the window had worked out its commands, so they have to be worked
        // out again before Send appears.
        p.form->refreshCommands();
        QVERIFY(p.form->actSendMail->isVisible());
        p.form->actSendMail->trigger();
        QCOMPARE(title, QStringLiteral("Przykładowy raport"));
        QVERIFY(pdf.endsWith(QStringLiteral("Przykładowy raport.pdf")));
        // The file is read after the hook has returned, so it must not be deleted as soon as the
        // hook is done.
        QVERIFY(EngineFixture::pdfToText(pdf).contains(QStringLiteral("Pozycja 1")));
    }

    void returnAndClose()
    {
        Preview p;
        // Bit 0 offers Return.
        p.manager.setPreviewButtonsExt(1);
        p.form->actReturn->trigger();
        // The window's result tells the caller how it was left: mrRetry for Return, mrCancel for
        // Esc.
        QCOMPARE(p.form->result(), int(mrRetry));
        QVERIFY(!p.form->isVisible());

        // A fresh window, because the first one is already closed.
        Preview q;
        QTest::keyClick(q.form, Qt::Key_Escape);
        QCOMPARE(q.form->result(), int(mrCancel));
        QVERIFY(!q.form->isVisible());
    }

    void fullScreenFirstEscLeavesIt()
    {
        Preview p;
        p.form->actFullScreen->trigger();
        QVERIFY(p.form->isFullScreen());
        QVERIFY(!p.form->tbSterowanie->isVisible());
        QVERIFY(!p.form->sbStatus->isVisible());
        // The same key closes an ordinary window. In full screen it is used up by leaving that
        // mode, and the toolbar and the status bar come back with it.
        QTest::keyClick(p.form, Qt::Key_Escape);
        QVERIFY(!p.form->isFullScreen());
        QVERIFY(p.form->isVisible());
        QVERIFY(p.form->tbSterowanie->isVisible());
        QVERIFY(p.form->sbStatus->isVisible());
    }

    void escCancelsPreparation()
    {
        report::PreparedReport none;
        // Gives the empty report the usual flags, so that Print is offered and its disabling
        // during the preparation can be seen.
        none.previewButtons = report::ReportTemplate::defaultPreviewButtons();
        Preview p(none);
        QStringList statuses;
        bool closedWhilePreparing = true;
        bool commandsWhilePreparing = true; // print disabled, close enabled, "preparing" told
        int calls = 0;
        // Stands for the engine. PrepareReport() calls it, it reports each step through
        // o.progress(), and a false answer tells it to stop. It touches the window directly, so it
        // has to run on the GUI thread.
        p.manager.setPreparer([&](const QString &, const report::PrepareOptions &o) {
            report::PrepareResult r;
            for (int i = 0; i <= 100; ++i) {
                ++calls;
                if (i == 10) {
                    // The window's close box is refused while the report is being prepared.
                    p.form->close();
                    // Kept in a variable and checked after the run, because a failing QVERIFY
                    // would leave the lambda without a result.
                    closedWhilePreparing = !p.form->isVisible();
                }
                // Posted and not sent, so the key waits in the queue until progress() lets events
                // through. The queue takes over the event and deletes it.
                if (i == 20)
                    QCoreApplication::postEvent(
                        p.form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                if (!o.progress({i, 1})) {
                    r.cancelled = true;
                    return r;
                }
                // Reached only while the run goes on, so the entries are those of steps 0 to 19
                // and entry 5 belongs to step 5.
                statuses << p.form->statusText();
                commandsWhilePreparing = commandsWhilePreparing && p.form->preparing()
                    && !p.form->actPrint->isEnabled() && p.form->actClose->isEnabled();
            }
            r.ok = true;
            r.report = sampleReport(5);
            return r;
        });
        QVERIFY(!p.form->PrepareReport());
        QVERIFY(!closedWhilePreparing);
        QVERIFY(commandsWhilePreparing);
        // The key is posted at step 20 and the progress call of that same step already answers
        // false; steps 0 to 20 make 21 calls.
        QCOMPARE(calls, 21); // cancelled at the first progress after Esc
        QCOMPARE(statuses.value(5), QStringLiteral("5 %"));
        // The cancelled run leaves an idle, empty window: still open, no status text, no pages,
        // and Open usable again.
        QVERIFY(p.form->isVisible());
        QVERIFY(!p.form->preparing());
        QCOMPARE(p.form->statusText(), QString());
        QVERIFY(p.manager.Report().pages.isEmpty());
        QVERIFY(p.form->actOpen->isEnabled());

        // Prepared in full the next time.
        calls = 0;
        // This run reports its steps without looking at the answer and always succeeds.
        // PrepareReport() returning true shows that the earlier cancel was not carried over.
        p.manager.setPreparer([&](const QString &, const report::PrepareOptions &o) {
            report::PrepareResult r;
            for (int i = 0; i <= 100; i += 25)
                o.progress({i, 1});
            r.ok = true;
            r.report = sampleReport(35, QStringLiteral("Drugie podejście"));
            return r;
        });
        QVERIFY(p.form->PrepareReport());
        QCOMPARE(p.form->windowTitle(), QStringLiteral("Drugie podejście"));
        // 35 rows make one full page of 30 and a second with 5.
        QCOMPARE(p.form->statusText(), QStringLiteral("Strona 1 z 2"));
        QVERIFY(p.form->actPrint->isEnabled());
    }

    void showReportPreparesThenReturns()
    {
        Tfr4PreviewManager empty;
        // With neither a report nor a preparer it returns 0 at once, so the test isn't held up by
        // an open window.
        QCOMPARE(empty.ShowReport(), 0); // no report set

        Tfr4PreviewManager manager;
        manager.setPreviewButtonsExt(1);
        int runs = 0;
        QString statusAfter;
        manager.setPreparer([&](const QString &, const report::PrepareOptions &o) {
            ++runs;
            // Called before the timer is set. Progress lets waiting events through, so a timer set
            // earlier could press Return in the middle of the preparation.
            o.progress({50, 1});
            // Once the preparation is over, "Powróć" as the user would.
            QTimer::singleShot(0, [&manager, &statusAfter] {
                // ShowReport() doesn't return until the window is left, so the press has to come
                // from a queued call. The status is read first, while the window is still showing
                // the report.
                statusAfter = manager.PreviewForm()->statusText();
                manager.PreviewForm()->actReturn->trigger();
            });
            report::PrepareResult r;
            r.ok = true;
            r.report = sampleReport(65);
            return r;
        });
        QCOMPARE(manager.ShowReport(), int(mrRetry));
        QCOMPARE(runs, 1);
        // 65 rows make two full pages and a third with 5 rows.
        QCOMPARE(statusAfter, QStringLiteral("Strona 1 z 3"));
        QCOMPARE(manager.Report().pages.size(), 3);
        // Releasing the preview also drops the report, so the manager is empty again.
        manager.ReleasePreview();
        QVERIFY(!manager.hasReport());
    }

    void templateChooser()
    {
        ScriptedMessageBoxes boxes;
        const QString kind = QStringLiteral("Rodzaj testowy");
        // The window's manager gets a pointer to this store, so it is declared before the Preview
        // and outlives it.
        const report::TemplateStore store(work(QStringLiteral("Raporty")));
        // The folder has to be made first, since opening a file for writing doesn't create the
        // folders above it.
        QDir().mkpath(store.kindFolder(kind));
        for (const QString &name : {QStringLiteral("Pierwszy"), QStringLiteral("Drugi")}) {
            // The name is appended without a separator, so kindFolder() has to end with one. The
            // files stay empty: the chooser needs only their names, and the preparer below never
            // reads them.
            QFile f(store.kindFolder(kind) + name + QStringLiteral(".fmr"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        Preview p;
        QStringList prepared;
        p.manager.SetReportCategory(kind, QStringLiteral("Pierwszy"), &store);
        p.manager.setPreparer([&prepared](const QString &name, const report::PrepareOptions &) {
            prepared << name;
            report::PrepareResult r;
            // Fails for one name only. The error text and a report are filled in either way, so
            // the window has to go by ok and ignore the report of a failed run.
            r.ok = name != QLatin1String("Pierwszy-zly");
            r.error = QStringLiteral("Nie ma takiego szablonu.");
            r.report = sampleReport(name == QLatin1String("Drugi") ? 40 : 5, name);
            return r;
        });
        p.manager.setPreviewButtonsExt(3);
        // Run again because the constructor called it before the category was set; this time the
        // chooser is filled from the store.
        p.form->initializePreview();
        QVERIFY(p.form->actTemplatesBox->isVisible());
        QCOMPARE(p.form->cbxSzablonWydruku->count(), 2);
        QCOMPARE(p.form->cbxSzablonWydruku->currentText(), QStringLiteral("Pierwszy"));

        p.form->cbxSzablonWydruku->setCurrentIndex(
            p.form->cbxSzablonWydruku->findText(QStringLiteral("Drugi")));
        // Emitted by hand, since setCurrentIndex() doesn't send textActivated().
        Q_EMIT p.form->cbxSzablonWydruku->textActivated(QStringLiteral("Drugi"));
        // A single entry: changing the index prepared nothing, and only the signal did.
        QCOMPARE(prepared, QStringList{QStringLiteral("Drugi")});
        QCOMPARE(p.manager.ReportName(), QStringLiteral("Drugi"));
        QCOMPARE(p.form->windowTitle(), QStringLiteral("Drugi"));
        // The preparer gives this template 40 rows, which is two pages; the others get 5 rows and
        // one page.
        QCOMPARE(p.form->statusText(), QStringLiteral("Strona 1 z 2"));

        // A template that fails: the message, and the report and choice of before stay.
        QFile bad(store.kindFolder(kind) + QStringLiteral("Pierwszy-zly.fmr"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.close();
        // Fills the chooser again so that it lists the template just added.
        p.form->initializePreview();
        Q_EMIT p.form->cbxSzablonWydruku->textActivated(QStringLiteral("Pierwszy-zly"));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Nie ma takiego szablonu.")});
        QCOMPARE(p.manager.ReportName(), QStringLiteral("Drugi"));
        // The box must go back to the template whose pages are on show, or it would name one that
        // was never prepared.
        QCOMPARE(p.form->cbxSzablonWydruku->currentText(), QStringLiteral("Drugi"));
        QCOMPARE(p.form->statusText(), QStringLiteral("Strona 1 z 2"));
    }

    void failedPreparationShowsTheError()
    {
        ScriptedMessageBoxes boxes;
        Preview p;
        p.manager.setPreparer([](const QString &, const report::PrepareOptions &) {
            report::PrepareResult r;
            // The text has an angle-bracketed word and quotation marks and must reach the message
            // unchanged. ok is left at its default, which has to mean failure.
            r.error = QStringLiteral("Szablon, wiersz 3: element <band> ma nieznany atrybut „x”.");
            return r;
        });
        QVERIFY(!p.form->PrepareReport());
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("Szablon, wiersz 3: element <band> ma nieznany atrybut „x”.")});
        // The pages shown before stay.
        QCOMPARE(p.form->statusText(), QStringLiteral("Strona 1 z 4"));
    }
};

FEDMIR_TEST_MAIN(TestPreviewWindow)
#include "test_preview_window.moc"
