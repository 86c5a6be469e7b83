// Every window of the gallery shows its captions whole: no button, label, tab or column header
// whose text is wider than the room it has, on the demo facility and with the program's default
// skin, as `fedmir --screenshots` pictures them. (The login and operator windows connect through
// the facility list: test_login checks them on a facility of its list.) The check itself finds a text made to be cut and
// leaves alone what is never cut (hidden, word-wrapped, icon-only, elided by design).

#include "attendance/ui/AttendanceCommands.h"
#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "core/settings/TKonfiguracja.h"
#include "finance/demo/DemoData.h"
#include "finance/ui/FinanceCommands.h"
#include "records/ui/RecordsCommands.h"
#include "reports/ui/ReportCommands.h"
#include "shell/TInfo.h"
#include "shell/T_frmMain.h"
#include "shell/T_frmSplash.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/grid/GridGallery.h"
#include "ui/messages/ScriptedMessageBoxes.h"
#include "ui/windows/CutTexts.h"
#include "ui/windows/WindowScreenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the program's windows once on a demo facility, then runs one data row per window and
// fails the row if a text in it is cut. The windows, the database and the application-wide skin
// are shared by the rows, so they are set up in initTestCase and taken down in cleanupTestCase.
// Each row carries an index into the shared window list rather than a pointer. A second test
// builds a small window of its own, squeezes one widget per row and compares what findCutTexts
// reports with the expected names, so that a check which finds nothing cannot pass unnoticed.
class TestGalleryTexts : public QObject
{
    Q_OBJECT

    TestFacility fac;
    std::unique_ptr<ScriptedMessageBoxes> boxes;
    std::unique_ptr<T_frmSplash> splash;
    std::unique_ptr<TInfo> info;
    std::unique_ptr<T_frmMain> mainWindow;
    // Owns the windows made by the gallery functions. The splash, info and main windows have their
    // own pointers above and must not be added here, or they would be deleted twice.
    std::vector<std::unique_ptr<QWidget>> owned;
    // Plain pointers to the windows under test, in row order, whoever owns them.
    QList<QWidget *> gallery;

    // Gives the row its label: the galleryName property if it is set, otherwise the class name, so
    // a failure names the window.
    static QString nameOf(const QWidget *w)
    {
        const QString name = w->property("galleryName").toString();
        return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name;
    }

    // Takes over raw pointers, so a window may be passed once and must have no other owner.
    void own(const QList<QWidget *> &windows)
    {
        for (QWidget *w : windows) {
            owned.emplace_back(w);
            gallery << w;
        }
    }

private Q_SLOTS:
    // Qt Test runs this before the _data functions, which is why the rows can be made from the
    // filled gallery.
    void initTestCase()
    {
        boxes = std::make_unique<ScriptedMessageBoxes>();
        QCOMPARE(fac.open(QStringLiteral("gallery-texts")), QString());
        Configuration().setBiezacyMiesiac(2);
        Configuration().setBiezacyRok(2026);
        // The facility's own transaction is ended here and started again after the block, so it
        // begins when the demo rows are already committed.
        fac.dm().Tr().commit();
        {
            fdb::Transaction tr(fac.dm().DB());
            DemoOptions opcje;
            // A fixed day, not the current date, and one in the month after the February 2026 set
            // above.
            opcje.dzien = QDate(2026, 3, 15);
            opcje.tydzien = fac.session().workingWeek();
            wypelnijDanymiDemo(tr, opcje);
            tr.commit();
        }
        fac.dm().Tr().start();

        // The program's default skin, as the gallery pictures the windows.
        QFile skin(QStringLiteral(FEDMIR_SOURCE_DIR "/skins/Office2007Blue.qss"));
        QVERIFY(skin.open(QIODevice::ReadOnly));
        // Set before the windows are built, because a style sheet can change fonts and padding and
        // with them the width a text needs.
        qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));

        // The windows as the program has them: every subsystem's openers and child window tabs.
        registerAttendanceWindows();
        registerFinanceWindows();
        registerRecordsWindows();
        registerReportWindows();

        splash = std::make_unique<T_frmSplash>(QStringLiteral(FEDMIR_SOURCE_DIR));
        info = std::make_unique<TInfo>();
        mainWindow = std::make_unique<T_frmMain>();
        mainWindow->setAskOnClose(false);
        mainWindow->afterLogin();
        gallery << splash.get() << info.get() << mainWindow.get();
        own({gridGalleryWindow()});
        own(recordsGalleryWindows(fac.session()));
        own(attendanceGalleryWindows(fac.session()));
        own(financeGalleryWindows(fac.session()));
        own(reportGalleryWindows(fac.session()));
        // The pointer is copied into the gallery before the move, since w is null afterwards.
        for (auto &w : commonGalleryWindows()) {
            gallery << w.get();
            owned.push_back(std::move(w));
        }
    }

    void cleanupTestCase()
    {
        // Goes first, so that no pointer is left to a deleted window. The windows then go before
        // the facility is closed.
        gallery.clear();
        owned.clear();
        mainWindow.reset();
        info.reset();
        splash.reset();
        qApp->setStyleSheet(QString());
        mainWindowHooks() = MainWindowHookTable();
        fac.close();
        boxes.reset();
    }

    void everyGalleryWindowShowsItsTextsWhole_data()
    {
        QTest::addColumn<int>("index");
        // Guards against a gallery that came out short: 20 windows fail, 21 pass, and the message
        // gives the actual count.
        QVERIFY2(gallery.size() > 20, qPrintable(QString::number(gallery.size())));
        for (int i = 0; i < gallery.size(); ++i)
            QTest::addRow("%s", qPrintable(nameOf(gallery.at(i)))) << i;
    }

    void everyGalleryWindowShowsItsTextsWhole()
    {
        QFETCH(int, index);
        QWidget *window = gallery.at(index);
        // A named object, so it lives until the function ends and thus through the check below.
        ShownForLayout shown(window);
        const QList<CutText> cut = findCutTexts(window);
        QVERIFY2(cut.isEmpty(), qPrintable(describeCutTexts(cut)));
    }

    // One window with one text of each kind; each row squeezes one of them (or makes it one the
    // check leaves alone) and says what the check must report.
    void checkFindsWhatIsCut_data()
    {
        QTest::addColumn<QString>("squeezed");
        QTest::addColumn<QStringList>("reported");
        QTest::newRow("nothing squeezed") << QString() << QStringList();
        QTest::newRow("button of a fixed small width")
            << QStringLiteral("btnZakres") << QStringList{"btnZakres"};
        QTest::newRow("check box") << QStringLiteral("cbTylko") << QStringList{"cbTylko"};
        QTest::newRow("label") << QStringLiteral("lblOpis") << QStringList{"lblOpis"};
        // Sections are counted from 0, so header[1] is the second column, "Data urodzenia".
        QTest::newRow("column header") << QStringLiteral("header") << QStringList{"header[1]"};
        // From here on the rows expect an empty list: the widget is narrow, but its text is of a
        // kind the check must leave alone.
        QTest::newRow("word-wrapped label") << QStringLiteral("wrapped") << QStringList();
        QTest::newRow("hidden button") << QStringLiteral("hidden") << QStringList();
        QTest::newRow("icon-only tool button") << QStringLiteral("iconOnly") << QStringList();
        QTest::newRow("elided by design") << QStringLiteral("mayCutText") << QStringList();
    }

    void checkFindsWhatIsCut()
    {
        QFETCH(QString, squeezed);
        QFETCH(QStringList, reported);
        // Declared before shown, so it is destroyed after it. The widgets below are its children
        // and are deleted with it.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *button = new QPushButton(QStringLiteral("Wybierz zakres dat."), &window);
        button->setObjectName(QStringLiteral("btnZakres"));
        auto *check = new QCheckBox(QStringLiteral("Pokaż tylko opłaty obowiązujące w miesiącu"), &window);
        check->setObjectName(QStringLiteral("cbTylko"));
        auto *label = new QLabel(QStringLiteral("Uczestnictwo w grupie na dzień"), &window);
        label->setObjectName(QStringLiteral("lblOpis"));
        auto *tool = new QToolButton(&window);
        tool->setText(QStringLiteral("Przelicz miesiąc"));
        tool->setIcon(window.style()->standardIcon(QStyle::SP_FileIcon));
        tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
        auto *model = new QStandardItemModel(0, 2, &window);
        model->setHorizontalHeaderLabels(
            {QStringLiteral("Nazwisko i imię"), QStringLiteral("Data urodzenia")});
        auto *table = new QTableView(&window);
        table->setModel(model);
        table->horizontalHeader()->setObjectName(QStringLiteral("header"));
        for (QWidget *w : std::initializer_list<QWidget *>{button, check, label, tool, table})
            layout->addWidget(w);
        // Both columns start wide, so that a header is reported solely in the row that narrows it
        // to 30.
        table->horizontalHeader()->resizeSection(0, 200);
        table->horizontalHeader()->resizeSection(1, 200);

        if (squeezed == QLatin1String("header"))
            table->horizontalHeader()->resizeSection(1, 30);
        else if (squeezed == QLatin1String("wrapped")) {
            // Wrapping lets the text continue on further lines, so a width of 60 does not count as
            // cutting it.
            label->setWordWrap(true);
            label->setFixedWidth(60);
        } else if (squeezed == QLatin1String("hidden")) {
            // The same width of 40 as in the btnZakres row, which is reported; being hidden is the
            // one difference.
            button->setFixedWidth(40);
            button->hide();
        } else if (squeezed == QLatin1String("iconOnly"))
            tool->setFixedWidth(20);
        else if (squeezed == QLatin1String("mayCutText")) {
            // As in the lblOpis row, 40 wide, but the property marks the cut as intended.
            label->setFixedWidth(40);
            label->setProperty("mayCutText", true);
        } else if (!squeezed.isEmpty())
            window.findChild<QWidget *>(squeezed)->setFixedWidth(40);
        // Must leave room for the widgets that are not squeezed; the "nothing squeezed" row fails
        // if it does not.
        window.resize(460, 360);

        ShownForLayout shown(&window);
        // Collects the names in the order of the report. The whole lists are compared, so an extra
        // find fails the row just as a missing one does.
        QStringList found;
        for (const CutText &c : findCutTexts(&window))
            found << c.widget;
        QCOMPARE(found, reported);
    }
};

FEDMIR_TEST_MAIN(TestGalleryTexts)
#include "test_gallery_texts.moc"
