// The template editor over a reports folder of the test's own: a template that does not read
// names its element and line (a click goes there), names that would leave the kind's folder are
// refused, a template saved under a new name shows in the report window's chooser, unsaved
// changes are asked about, and editing needs its right.
#include "EngineFixture.h"
#include "core/users/TUzytkownik.h"
#include "reports/engine/ReportTemplate.h"
#include "reports/store/TemplateStore.h"
#include "reports/ui/PreviewPageView.h"
#include "reports/ui/T_frmEdytorSzablonu.h"
#include "reports/ui/TemplateChooser.h"
#include "support/TestDb.h"
#include "support/TestMain.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

namespace {

// Doubles as the name of the folder that holds this kind's templates, by way of kindFolder().
const QString Kind = QStringLiteral("Zestawienie testowe");

// A title and a data band over "Pozycje" with a name and an amount.
QString validTemplate()
{
    // The template is built as an object and written out with toXml(), so the text has the form
    // the program itself produces. Tests compare it whole with files and with the editor's
    // contents, and also search it for the caption "Zestawienie pozycji" and for the item name
    // "Nazwa", so changing either here means changing them there.
    report::ReportTemplate t;
    t.name = QStringLiteral("Zestawienie");
    report::TemplateBand title;
    title.name = QStringLiteral("Tytul");
    title.kind = report::BandKind::ReportTitle;
    title.heightMm = 10;
    report::TemplateItem caption;
    caption.name = QStringLiteral("Naglowek");
    caption.rect = QRectF(0, 0, 150, 8);
    caption.text = QStringLiteral("Zestawienie pozycji");
    title.items << caption;
    t.reportTitle << title;

    report::TemplateBand data;
    data.name = QStringLiteral("Dane");
    data.kind = report::BandKind::MasterData;
    data.dataset = QStringLiteral("Pozycje");
    data.heightMm = 6;
    report::TemplateItem name;
    name.name = QStringLiteral("Nazwa");
    name.rect = QRectF(0, 0, 100, 5);
    name.text = QStringLiteral("[Pozycje.NAZWA]");
    report::TemplateItem amount;
    amount.name = QStringLiteral("Kwota");
    amount.rect = QRectF(110, 0, 40, 5);
    amount.text = QStringLiteral("[Pozycje.KWOTA]");
    // opensWithSamplePreview() looks for "zł" in the preview, which shows that the format was
    // applied to the made-up amount.
    amount.format.kind = report::ValueFormat::Money;
    data.items << name << amount;
    t.masters << data;
    return QString::fromUtf8(t.toXml());
}

// As the user would: the whole text replaced by typing over it (so the document is changed).
void typeOver(T_frmEdytorSzablonu &editor, const QString &text)
{
    // Inserting over a selection replaces it as an edit of the document, which sets the modified
    // flag that the editor's questions depend on.
    QTextCursor c(editor.edTresc->document());
    c.select(QTextCursor::Document);
    c.insertText(text);
}

// Returns the number, counted from 1, of the first line that contains the text anywhere in it, not
// just at its beginning. 0 means not found, so callers check for that before using the result.
int lineOf(const QString &text, const QString &start)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(start))
            return i + 1;
    return 0;
}

} // namespace

// One store serves all the tests, while init() rebuilds the folder under it with the templates
// "Pierwszy" and "Drugi". Some tests make an editor on the stack and call it directly. Others go
// through editChosenTemplate() or the edit button, which block while the editor is open, so their
// steps are handed to onEditor() beforehand.
class TestEditor : public QObject
{
    Q_OBJECT

    QString folder;
    // Made once in initTestCase() and kept while init() deletes and refills the folder it points
    // to.
    std::unique_ptr<report::TemplateStore> store;

    // The folder is made on each call because init() removes the whole tree. A QVERIFY that fails
    // in here leaves this helper and not the calling test, which goes on with the failure already
    // recorded.
    void writeTemplate(const QString &name, const QString &xml)
    {
        QDir().mkpath(store->kindFolder(Kind));
        QFile f(store->kindFolder(Kind) + name + QStringLiteral(".fmr"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml.toUtf8());
    }

    // A missing file gives a null string, so comparing the result with a template's text fails as
    // it should.
    QString fileText(const QString &name)
    {
        QFile f(store->kindFolder(Kind) + name + QStringLiteral(".fmr"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Runs `what` on the modal editor as soon as it shows; an editor still open afterwards is closed,
    // so a failing step never leaves the test waiting.
    void onEditor(std::function<void(T_frmEdytorSzablonu &)> what, bool *seen)
    {
        *seen = false;
        // The timer fires in the next event loop to run, which is that of the modal editor.
        // onEditor() must therefore be called before the call that opens the window, and seen must
        // stay alive until the timer has fired. If no modal editor is active at that moment, seen
        // stays false.
        QTimer::singleShot(0, this, [what, seen] {
            auto *editor = qobject_cast<T_frmEdytorSzablonu *>(QApplication::activeModalWidget());
            if (!editor)
                return;
            *seen = true;
            // A QVERIFY or QCOMPARE that fails inside this callback returns from the callback
            // alone, so control still reaches the closing code below.
            what(*editor);
            if (editor->isVisible()) {
                // Clearing the flag first lets the editor close without asking about unsaved
                // changes, a question nobody would be there to answer.
                editor->edTresc->document()->setModified(false);
                editor->actZamknijExecute();
            }
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        folder = QDir(TestDb::workDir()).filePath(QStringLiteral("Raporty"));
        store = std::make_unique<report::TemplateStore>(folder);
    }

    // Qt Test runs this before each test and before each row of a data-driven one. Templates that
    // a test saved, overwrote or put under another kind are gone before the next, which the file
    // counts and the empty chooser rely on.
    void init()
    {
        QDir(folder).removeRecursively();
        writeTemplate(QStringLiteral("Pierwszy"), validTemplate());
        writeTemplate(QStringLiteral("Drugi"), validTemplate());
    }

    void opensWithSamplePreview()
    {
        T_frmEdytorSzablonu editor(*store, Kind, QStringLiteral("Pierwszy"));
        // Tests that make their own editor call this straight after the constructor, before they
        // look at its text, preview or error.
        editor.initializeWindow();
        QCOMPARE(editor.templateName(), QStringLiteral("Pierwszy"));
        QCOMPARE(editor.text(), validTemplate());
        QVERIFY(!editor.isModified());
        QCOMPARE(editor.errorText(), QString());
        // Rows made up from the fields the template names.
        const QString shown = EngineFixture::pageTexts(editor.previewReport()).join(QLatin1Char('|'));
        QVERIFY2(shown.contains(QStringLiteral("Zestawienie pozycji")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("Przykładowa nazwa 1")));
        QVERIFY(shown.contains(QStringLiteral("zł")));
        QCOMPARE(editor.pvPodglad->pageCount(), editor.previewReport().pages.size());
    }

    // The test replaces the first occurrence of "from" with "to" in a valid template. "element" is
    // the tag name expected in angle brackets in the message.
    void brokenTemplate_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("lineOf"); // the text starting the line the message names
        QTest::newRow("unknown attribute") << "<text name=\"Nazwa\""
                                           << "<text bogus=\"1\" name=\"Nazwa\""
                                           << "text"
                                           << "<text bogus";
        // Only the opening tag is renamed, so the closing one no longer matches it either. The
        // message still has to name the wrong root and its line, and not the mismatch at the end.
        QTest::newRow("not a template") << "<report"
                                        << "<raport"
                                        << "raport"
                                        << "<raport";
        // With the closing tag gone, the trouble shows only at the end of the text, yet the
        // message has to point to the line where the element was opened.
        QTest::newRow("unclosed") << "</report>"
                                  << ""
                                  << "report"
                                  << "<report";
    }

    void brokenTemplate()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, element);
        QFETCH(QString, lineOf);
        T_frmEdytorSzablonu editor(*store, Kind, QStringLiteral("Pierwszy"));
        editor.initializeWindow();
        // Remembered to show further down that a broken template does not clear the preview.
        const int pages = editor.previewReport().pages.size();
        QVERIFY(pages > 0);

        QString broken = validTemplate();
        QVERIFY(broken.contains(from));
        // Replacing at the found position changes the first occurrence alone; a replace by text
        // would change all of them.
        broken.replace(broken.indexOf(from), from.size(), to);
        // The fetched column is a local variable of the same name and hides the helper, hence the
        // leading "::".
        const int line = ::lineOf(broken, lineOf);
        QVERIFY(line > 0);
        editor.edTresc->setPlainText(broken);
        // Called directly, so the checks below don't have to wait for the event loop.
        editor.refreshPreview();

        QVERIFY2(editor.errorText().contains(QLatin1Char('<') + element + QLatin1Char('>')),
                 qPrintable(editor.errorText()));
        QCOMPARE(editor.errorLine(), line);
        QCOMPARE(editor.lblBlad->text(), editor.errorText());
        // The report that prepared last stays in view.
        QCOMPARE(editor.previewReport().pages.size(), pages);

        // Moving the cursor to the top first makes sure that its later position comes from the
        // click.
        editor.edTresc->moveCursor(QTextCursor::Start);
        QTest::mouseClick(editor.lblBlad, Qt::LeftButton);
        QCOMPARE(editor.edTresc->textCursor().blockNumber(), line - 1);

        // Mended: the message says so.
        editor.edTresc->setPlainText(validTemplate());
        editor.refreshPreview();
        QCOMPARE(editor.errorText(), QString());
        QCOMPARE(editor.lblBlad->text(), QStringLiteral("Szablon jest poprawny."));
    }

    // "told" says whether the user gets a message. An unusable name brings one, while a cancelled
    // question ends quietly; in both cases nothing is saved.
    void saveAsRefusesNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("told");
        QTest::newRow("parent folder") << "../x" << true;
        QTest::newRow("sub folder") << "a/b" << true;
        QTest::newRow("backslash") << "..\\x" << true;
        QTest::newRow("dots") << ".." << true;
        QTest::newRow("cancelled") << "" << false;
    }

    void saveAsRefusesNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, told);
        ScriptedMessageBoxes boxes;
        T_frmEdytorSzablonu editor(*store, Kind, QStringLiteral("Pierwszy"));
        editor.initializeWindow();
        // Stands in for the dialog that would ask for a name and wait for input.
        editor.setNameAsker([name](QWidget *, const QString &) { return name; });
        // Gives the editor an unsaved change, so the later check that it is still modified shows
        // that a refused save did not clear the flag.
        editor.edTresc->appendPlainText(QStringLiteral("<!-- zmiana -->"));
        QVERIFY(!editor.actZapiszJakoExecute());
        QCOMPARE(boxes.shown().size(), told ? 1 : 0);
        QCOMPARE(editor.templateName(), QStringLiteral("Pierwszy"));
        QVERIFY(editor.isModified());
        // From the kind's folder, "../x" leads one level up, so this is where the file would have
        // appeared.
        QVERIFY(!QFile::exists(folder + QStringLiteral("/x.fmr")));
        // The two templates written by init(), with nothing added.
        QCOMPARE(QDir(store->kindFolder(Kind)).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2);
        QCOMPARE(fileText(QStringLiteral("Pierwszy")), validTemplate());
    }

    // Saves under a new name from within the modal editor, then checks that the chooser was
    // refilled: 2 entries become 3 while the selection stays where it was.
    void saveAsShowsInChooser()
    {
        ScriptedMessageBoxes boxes;
        QComboBox chooser;
        FillTemplateList(*store, Kind, &chooser);
        chooser.setCurrentIndex(chooser.findText(QStringLiteral("Pierwszy")));
        QCOMPARE(chooser.count(), 2);

        bool seen = false;
        const QString changed = validTemplate().replace(QStringLiteral("Zestawienie pozycji"),
                                                        QStringLiteral("Nowe"));
        onEditor(
            [&](T_frmEdytorSzablonu &e) {
                e.setNameAsker([](QWidget *, const QString &) { return QStringLiteral("Nowy szablon"); });
                typeOver(e, changed);
                // The editor is closed here only after a successful save. After a failed one
                // onEditor() closes it, and the checks on the chooser and the files report the
                // failure.
                if (e.actZapiszJakoExecute())
                    e.actZamknijExecute();
            },
            &seen);
        // Blocks until the editor closes; the steps set up above run inside this call.
        QVERIFY(editChosenTemplate({nullptr, store.get(), Kind, &chooser, QString(), {}}));
        QVERIFY(seen);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join('\n')));
        QCOMPARE(chooser.count(), 3);
        QVERIFY(chooser.findText(QStringLiteral("Nowy szablon")) >= 0);
        QCOMPARE(chooser.currentText(), QStringLiteral("Pierwszy")); // the previous choice stays
        QCOMPARE(fileText(QStringLiteral("Nowy szablon")), changed);
        QCOMPARE(fileText(QStringLiteral("Pierwszy")), validTemplate());
    }

    void saveAsOverExistingAsks()
    {
        ScriptedMessageBoxes boxes;
        T_frmEdytorSzablonu editor(*store, Kind, QStringLiteral("Pierwszy"));
        editor.initializeWindow();
        editor.setNameAsker([](QWidget *, const QString &) { return QStringLiteral("Drugi"); });
        const QString changed = validTemplate().replace(QStringLiteral("Zestawienie pozycji"),
                                                        QStringLiteral("Zmienione"));
        typeOver(editor, changed);
        // The answer has to be in place before the action that asks, because the question is put
        // and answered within that call.
        boxes.answer(mrNo);
        QVERIFY(!editor.actZapiszJakoExecute());
        QCOMPARE(fileText(QStringLiteral("Drugi")), validTemplate());
        boxes.answer(mrYes);
        QVERIFY(editor.actZapiszJakoExecute());
        QCOMPARE(fileText(QStringLiteral("Drugi")), changed);
        // After a successful save under another name the editor goes on working on that template,
        // and its changes count as saved.
        QCOMPARE(editor.templateName(), QStringLiteral("Drugi"));
        QVERIFY(!editor.isModified());
        // One question for each of the two attempts, and no further message after the successful
        // save.
        QCOMPARE(boxes.shown().size(), 2);
    }

    // "Tak" saves and closes, "Nie" closes and leaves the file as it was, and "Anuluj" does
    // neither.
    void closeAsksAboutChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Tak") << int(mrYes) << true << true;
        QTest::newRow("Nie") << int(mrNo) << true << false;
        QTest::newRow("Anuluj") << int(mrCancel) << false << false;
    }

    void closeAsksAboutChanges()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        ScriptedMessageBoxes boxes;
        T_frmEdytorSzablonu editor(*store, Kind, QStringLiteral("Pierwszy"));
        editor.initializeWindow();
        // Closing is judged by isVisible(), which would be false from the start for a window that
        // was never shown.
        editor.show();
        const QString changed = validTemplate().replace(QStringLiteral("Zestawienie pozycji"),
                                                        QStringLiteral("Inaczej"));
        typeOver(editor, changed);
        QVERIFY(editor.isModified());
        QVERIFY(editor.windowTitle().endsWith(QStringLiteral(" *")));
        boxes.answer(answer);
        editor.btnZamknij->click();
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.last().Text.startsWith(QStringLiteral("Szablon „Pierwszy” został zmieniony.")));
        QCOMPARE(!editor.isVisible(), closed);
        // The change reaches the file only with "Tak"; the other two answers leave the text
        // written by init().
        QCOMPARE(fileText(QStringLiteral("Pierwszy")), saved ? changed : validTemplate());

        // Unchanged: closes without a question.
        if (!closed) {
            // Only the "Anuluj" row gets here, with its editor still open. The original text is
            // put back and the flag cleared, so Escape has nothing to ask about and the count of
            // questions stays at 1.
            editor.edTresc->setPlainText(validTemplate());
            editor.edTresc->document()->setModified(false);
            QTest::keyClick(&editor, Qt::Key_Escape);
            QVERIFY(!editor.isVisible());
            QCOMPARE(boxes.shown().size(), 1);
        }
    }

    // A kind without templates has nothing to choose, so the edit call opens a new template
    // without a name. Saving it asks for the name and creates the kind's first file.
    void newTemplateWhenChooserEmpty()
    {
        ScriptedMessageBoxes boxes;
        const QString empty = QStringLiteral("Pusty rodzaj");
        QComboBox chooser;
        FillTemplateList(*store, empty, &chooser);
        QCOMPARE(chooser.count(), 0);
        bool seen = false;
        onEditor(
            [&](T_frmEdytorSzablonu &e) {
                QCOMPARE(e.templateName(), QString());
                QCOMPARE(e.errorText(), QString()); // a new template prepares as it is
                QVERIFY(e.previewReport().pages.size() > 0);
                e.setNameAsker([](QWidget *, const QString &) { return QStringLiteral("Mój szablon"); });
                if (e.actZapiszExecute()) // no name yet: asks for one
                    e.actZamknijExecute();
            },
            &seen);
        QVERIFY(editChosenTemplate({nullptr, store.get(), empty, &chooser, QString(), {}}));
        QVERIFY(seen);
        QCOMPARE(chooser.count(), 1);
        // There was no earlier choice to keep, so the new template becomes the selected one,
        // unlike in saveAsShowsInChooser().
        QCOMPARE(chooser.currentText(), QStringLiteral("Mój szablon"));
        QVERIFY(QFile::exists(store->kindFolder(empty) + QStringLiteral("Mój szablon.fmr")));
    }

    void editingNeedsItsRight()
    {
        ScriptedMessageBoxes boxes;
        QComboBox chooser;
        FillTemplateList(*store, Kind, &chooser);
        QPushButton btnEdytujSzablon;
        setUpTemplateEditButton(&btnEdytujSzablon, {nullptr, store.get(), Kind, &chooser, QString(), {}});
        QCOMPARE(btnEdytujSzablon.toolTip(), QStringLiteral("Edycja wybranego szablonu dokumentu"));

        bool seen = false;
        // The callback does nothing; it is set up only so that seen tells whether an editor was
        // opened.
        onEditor([](T_frmEdytorSzablonu &) {}, &seen);
        currentUser().RemoveRight(TRights::ur_PozostaleUstawienia);
        btnEdytujSzablon.click();
        // Given back before any check, since a failed check leaves the test at once and the tests
        // after it would run without the right.
        currentUser().SetRight(TRights::ur_PozostaleUstawienia);
        // No modal loop ran, so the timer from onEditor() is still waiting. It is let through here
        // to find no editor; left pending, it would fire in the second half and close the editor
        // opened there.
        QApplication::processEvents();
        QVERIFY(!seen);
        QCOMPARE(boxes.texts(), QStringList{TUzytkownik::noRightMessage(TRights::ur_PozostaleUstawienia)});

        // With the right the button opens the editor on the chosen template.
        QString opened;
        // The callback just notes the name and leaves the closing to onEditor(), which lets the
        // click below return.
        onEditor([&opened](T_frmEdytorSzablonu &e) { opened = e.templateName(); }, &seen);
        // The choice changes after the button was set up, so the check on "Drugi" shows that the
        // chooser is read at the click and not at set-up.
        chooser.setCurrentIndex(chooser.findText(QStringLiteral("Drugi")));
        btnEdytujSzablon.click();
        QVERIFY(seen);
        QCOMPARE(opened, QStringLiteral("Drugi"));
    }
};

FEDMIR_TEST_MAIN(TestEditor)
#include "test_editor.moc"
