// The preview's decisions without its window: a typed zoom, which commands the flags offer and
// allow, and the order in which the search walks the pages.
#include "reports/ui/PreviewCommands.h"
#include "reports/ui/SampleReport.h"
#include "support/TestMain.h"

#include <QTest>

using preview::Command;

namespace {

// Every flag except the two that work in reverse: pbNoClose and pbNoEmail hide a command when they
// are set, so leaving them in would hide Close and Send in every row built on All. A row clears
// one flag with All & ~flag and adds a reversed one with All | flag.
constexpr quint32 All = 0xFFFFFFFF & ~(report::pbNoClose | report::pbNoEmail);

// Built from exportFormats(), so the tests follow that table and keep no copy of it.
QList<report::ExportFormat> allFormats()
{
    QList<report::ExportFormat> f;
    for (const report::ExportFormatInfo &i : report::exportFormats())
        f << i.format;
    return f;
}

// "Pozycja 4" on page 1, "Pozycja 40" … "Pozycja 49" on page 2 (30 rows to a page).
QString textOf(const report::PreparedReport &r, const preview::Match &m)
{
    // The indexes are used unchecked, so m must come from a findNext() that succeeded on this same
    // report.
    return r.pages[m.page].bands[m.band].items[m.item].text;
}

} // namespace

class TestPreviewCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Entries are per cent and results are factors, so "150" gives 1.5. A negative number can
    // stand for "refused" because no accepted entry gives one.
    void zoomEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<double>("zoom"); // -1: the zoom stays as it was
        QTest::newRow("number") << "150" << 1.5;
        QTest::newRow("per cent") << "150%" << 1.5;
        QTest::newRow("spaces everywhere") << " 1 5 0 % " << 1.5;
        QTest::newRow("decimal comma") << "150,5" << 1.505;
        QTest::newRow("decimal dot") << "75.5%" << 0.755;
        QTest::newRow("only the first % is a space") << "150%%" << -1.0;
        QTest::newRow("empty") << "" << -1.0;
        QTest::newRow("blank") << "   " << -1.0;
        QTest::newRow("letters") << "abc" << -1.0;
        QTest::newRow("mode text") << "Szerokość strony" << -1.0;
        QTest::newRow("zero") << "0" << -1.0;
        QTest::newRow("negative") << "-50" << -1.0;
        // A positive number outside the range is still taken and moved to the nearer bound: 1
        // means 0.01 and becomes MinZoom, 100000 means 1000.0 and becomes MaxZoom. Zero and
        // negative numbers are refused instead.
        QTest::newRow("too small kept to the bound") << "1" << preview::MinZoom;
        QTest::newRow("too large kept to the bound") << "100000" << preview::MaxZoom;
    }

    void zoomEntry()
    {
        QFETCH(QString, entry);
        QFETCH(double, zoom);
        const std::optional<qreal> parsed = preview::parseZoomEntry(entry);
        // A refused entry is an empty optional, not the old zoom; keeping the old zoom is left to
        // the caller. value_or(0) only gives the failure message a number to print.
        if (zoom < 0) {
            QVERIFY2(!parsed, qPrintable(QString::number(parsed.value_or(0))));
        } else {
            // QVERIFY leaves the slot when it fails, so the optional is not dereferenced while
            // empty.
            QVERIFY(parsed);
            QCOMPARE(*parsed, zoom);
        }
    }

    void zoomText()
    {
        QCOMPARE(preview::zoomText(1.5), QStringLiteral("150%"));
        // The text is a whole per cent, so it can't always give the zoom back: 1.505 shows as
        // 151%, which would be read as 1.51.
        QCOMPARE(preview::zoomText(1.505), QStringLiteral("151%"));
        QCOMPARE(preview::zoomText(0.874), QStringLiteral("87%"));
        // The two mode entries are reached by index, so the order of the list matters as much as
        // its length.
        QCOMPARE(preview::zoomItems().size(), 8);
        QCOMPARE(preview::zoomItems()[preview::ZoomItemPageWidth], QStringLiteral("Szerokość strony"));
        QCOMPARE(preview::zoomItems()[preview::ZoomItemWholePage], QStringLiteral("Cała strona"));
    }

    // Each row looks at one command under one set of inputs. Most rows change a single input from
    // a setting that shows the command, so a failing row points at one rule.
    void visibility_data()
    {
        QTest::addColumn<quint32>("buttons");
        QTest::addColumn<int>("ext");
        QTest::addColumn<bool>("formats"); // every format listed, else none
        QTest::addColumn<bool>("pdfListed"); // with no formats: only PDF listed
        QTest::addColumn<bool>("send");
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("visible");

        // Keeps the values in the order of the columns above. The command is stored as an int and
        // cast back in visibility().
        const auto row = [](const char *name, quint32 b, int ext, bool formats, bool pdf, bool send,
                            Command c, bool v) {
            QTest::newRow(name) << b << ext << formats << pdf << send << int(c) << v;
        };
        // The two export flags are independent: without pbExport the Export command goes but
        // ExportPdf stays, because that one follows pbQuickExport. Each also needs its format to
        // be listed.
        row("export flag off, formats listed: export hidden", All & ~report::pbExport, 3, true, false, false,
            Command::Export, false);
        row("export flag off: PDF follows quick export", All & ~report::pbExport, 3, true, false, false,
            Command::ExportPdf, true);
        row("quick export off: PDF hidden", All & ~report::pbQuickExport, 3, true, false, false,
            Command::ExportPdf, false);
        row("no format listed: export hidden", All, 3, false, false, false, Command::Export, false);
        row("PDF not listed: PDF hidden", All, 3, false, false, false, Command::ExportPdf, false);
        row("only PDF listed: export and PDF shown", All, 3, false, true, false, Command::ExportPdf, true);
        row("print flag", All & ~report::pbPrint, 3, true, false, false, Command::Print, false);
        row("load flag", All & ~report::pbLoad, 3, true, false, false, Command::Open, false);
        row("save flag", All & ~report::pbSave, 3, true, false, false, Command::Save, false);
        row("find flag", All & ~report::pbFind, 3, true, false, false, Command::Find, false);
        row("zoom flag: zoom in", All & ~report::pbZoom, 3, true, false, false, Command::ZoomIn, false);
        row("zoom flag: zoom box", All & ~report::pbZoom, 3, true, false, false, Command::ZoomBox, false);
        // A reversed flag: setting it hides the command.
        row("no close", All | report::pbNoClose, 3, true, false, false, Command::Close, false);
        row("close", All, 3, true, false, false, Command::Close, true);
        // Bit 0 of ext offers Return and bit 1 offers Templates. The values 0, 1 and 2 show that
        // neither bit brings in the other's command; 3 has both set.
        row("ext 0: no Powróć", All, 0, true, false, false, Command::Return, false);
        row("ext 0: no chooser", All, 0, true, false, false, Command::Templates, false);
        row("ext bit 0: Powróć", All, 1, true, false, false, Command::Return, true);
        row("ext bit 0: no chooser", All, 1, true, false, false, Command::Templates, false);
        row("ext bit 1: chooser", All, 2, true, false, false, Command::Templates, true);
        row("ext bit 1: no Powróć", All, 2, true, false, false, Command::Return, false);
        // Send needs two things at once, a taker and pbNoEmail not set. These three rows take away
        // one and then the other.
        row("send without a taker: hidden", All, 3, true, false, false, Command::Send, false);
        row("send with a taker", All, 3, true, false, true, Command::Send, true);
        row("send with no e-mail flag", All | report::pbNoEmail, 3, true, false, true, Command::Send, false);
        // All inputs are at their lowest here, so no flag can be what shows these two commands.
        row("full screen always", 0, 0, false, false, false, Command::FullScreen, true);
        row("thumbnails always", 0, 0, false, false, false, Command::Thumbnails, true);
    }

    void visibility()
    {
        QFETCH(quint32, buttons);
        QFETCH(int, ext);
        QFETCH(bool, formats);
        QFETCH(bool, pdfListed);
        QFETCH(bool, send);
        QFETCH(int, command);
        QFETCH(bool, visible);
        preview::CommandInput in;
        in.buttons = buttons;
        in.buttonsExt = quint8(ext);
        in.formats = formats ? allFormats() : QList<report::ExportFormat>();
        // Comes after the line that sets the formats, because it replaces the empty list with PDF
        // alone.
        if (pdfListed)
            in.formats = {report::ExportFormat::Pdf};
        in.sendAvailable = send;
        in.hasPages = true;
        const preview::CommandStates s = preview::commandStates(in);
        QCOMPARE(preview::state(s, Command(command)).visible, visible);
        // With pages and nothing being prepared, what is shown can be used.
        QCOMPARE(preview::state(s, Command(command)).enabled, visible);
    }

    void enabling_data()
    {
        QTest::addColumn<bool>("pages");
        QTest::addColumn<bool>("preparing");
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("enabled");
        // These commands work on the pages, so they need pages and no running preparation.
        const QList<Command> onPages{Command::Print,  Command::Export,  Command::ExportPdf,
                                     Command::Send,   Command::Save,    Command::Find,
                                     Command::ZoomIn, Command::ZoomOut, Command::Thumbnails};
        // These need only that nothing is being prepared; Open, for one, must work on an empty
        // window because it brings pages in. Close belongs to neither list and has its own row.
        const QList<Command> idle{Command::Open, Command::Templates, Command::Return, Command::FullScreen};
        for (Command c : onPages) {
            // The command's number makes the row name unique and tells which command failed.
            const QByteArray n = QByteArray::number(int(c));
            QTest::newRow(QByteArray("no pages: disabled " + n).constData())
                << false << false << int(c) << false;
            // Pages are present here, so the preparation alone has to disable the command.
            QTest::newRow(QByteArray("preparing: disabled " + n).constData())
                << true << true << int(c) << false;
            QTest::newRow(QByteArray("pages: enabled " + n).constData()) << true << false << int(c) << true;
        }
        for (Command c : idle) {
            const QByteArray n = QByteArray::number(int(c));
            QTest::newRow(QByteArray("no pages: still enabled " + n).constData())
                << false << false << int(c) << true;
            QTest::newRow(QByteArray("preparing: disabled " + n).constData())
                << false << true << int(c) << false;
        }
        // "Zamknij" cancels a preparation, so it is there all the time.
        QTest::newRow("close while preparing") << false << true << int(Command::Close) << true;
    }

    void enabling()
    {
        QFETCH(bool, pages);
        QFETCH(bool, preparing);
        QFETCH(int, command);
        QFETCH(bool, enabled);
        // buttonsExt keeps its default value. Return and Templates are among the commands checked,
        // so that default has to offer both or the visibility check below fails.
        preview::CommandInput in;
        in.formats = allFormats();
        in.sendAvailable = true;
        in.hasPages = pages;
        in.preparing = preparing;
        in.buttons = All;
        const preview::CommandStates s = preview::commandStates(in);
        // Checked first, so that a hidden command can't pass as a disabled one.
        QVERIFY(preview::state(s, Command(command)).visible);
        QCOMPARE(preview::state(s, Command(command)).enabled, enabled);
    }

    void findWalksPagesAndComesRound()
    {
        // 95 rows at 30 to a page fill three pages and leave 5 rows for the fourth.
        const report::PreparedReport r = sampleReport(95);
        QCOMPARE(r.pages.size(), 4);
        QStringList found;
        preview::Match m;
        // Eleven items contain the text, number 4 and numbers 40 to 49, so the twelfth search has
        // to come round to the first. Each match is passed back in as the place to go on from. The
        // lower-case text also shows that case is ignored.
        for (int i = 0; i < 12; ++i) {
            const std::optional<preview::Match> next = preview::findNext(r, QStringLiteral("pozycja 4"), m);
            QVERIFY(next);
            m = *next;
            found << QStringLiteral("%1:%2").arg(m.page).arg(textOf(r, m));
        }
        QStringList expected{QStringLiteral("0:Pozycja 4")};
        for (int i = 40; i <= 49; ++i)
            expected << QStringLiteral("1:Pozycja %1").arg(i);
        expected << QStringLiteral("0:Pozycja 4"); // round again
        QCOMPARE(found, expected);
    }

    void findStartsOnTheGivenPage()
    {
        const report::PreparedReport r = sampleReport(95);
        // The last argument is the page to begin on, counted from 0, so 2 means the third page.
        const std::optional<preview::Match> m = preview::findNext(r, QStringLiteral("Pozycja 4"), {}, 2);
        QVERIFY(m);
        QCOMPARE(m->page, 0); // nothing on pages 3 and 4: round to the first
        // The search begins on the last page and the text is in the footer of the one before it,
        // so it has to go round through pages 1 and 2 first.
        const std::optional<preview::Match> strona = preview::findNext(r, QStringLiteral("strona 3 z 4"), {},
                                                                       3);
        QVERIFY(strona);
        QCOMPARE(strona->page, 2);
        // The footer is the first item of the page's last band, and the rectangle is that of the
        // whole item, not of the matching letters.
        QCOMPARE(preview::matchRect(r, *strona), r.pages[2].bands.last().items.first().rect);
    }

    void findSingleMatchFoundAgain()
    {
        const report::PreparedReport r = sampleReport(95);
        const std::optional<preview::Match> first = preview::findNext(r, QStringLiteral("Pozycja 95"), {});
        QVERIFY(first);
        QCOMPARE(first->page, 3);
        // Searching on from the only match goes through all the pages and ends at the same item,
        // instead of reporting that nothing more was found.
        const std::optional<preview::Match> again = preview::findNext(r, QStringLiteral("Pozycja 95"),
                                                                      *first);
        QVERIFY(again);
        QCOMPARE(*again, *first);
    }

    void findNothing()
    {
        const report::PreparedReport r = sampleReport(95);
        // Three ways to find nothing: a number past the last row, an empty text, which must not
        // match every item, and a report without pages.
        QVERIFY(!preview::findNext(r, QStringLiteral("Pozycja 96"), {}));
        QVERIFY(!preview::findNext(r, QString(), {}));
        QVERIFY(!preview::findNext(report::PreparedReport(), QStringLiteral("x"), {}));
        // A match off the pages has no place.
        QVERIFY(!preview::matchRect(r, {7, 0, 0}).isValid());
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestPreviewCommands)
#include "test_preview_commands.moc"
