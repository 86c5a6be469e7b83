// The message boxes: the Windows-style flags, the button captions and result codes, the settings
// that last for one box only, scripted answers, and the real box window.
#include "core/Messages.h"
#include "support/TestMain.h"
#include "ui/messages/MessageBoxRules.h"
#include "ui/messages/MessageBoxService.h"
#include "ui/messages/ScriptedMessageBoxes.h"
#include "ui/messages/TfrmMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace MessageBoxFlags;

// Checks message boxes at three levels: the plain rules (flag decoding, the button table, layout
// arithmetic), the service that turns a call into a request, and the real window built from such a
// request. Most service tests hand the service a scripted presenter, which records each request
// and returns a prepared code, so nothing has to be clicked. Tests of the real window either build
// it straight from a request or let a presenter open it and act on it from a callback. Qt Test
// runs a slot once for each row of its _data partner, and the metatype declarations let the two
// dialog types be columns there. Handlers set on the shared messageBoxes() outlive a test, so the
// tests that set them also clear them.
Q_DECLARE_METATYPE(MsgDlgType)
Q_DECLARE_METATYPE(MsgDlgButtons)

namespace {

// Keeps the order of the list it is given and leaves the "&" shortcut marks in, so a comparison
// checks order, wording and keyboard shortcuts together.
QStringList captions(const QList<QPushButton *> &buttons)
{
    QStringList list;
    for (QPushButton *b : buttons)
        list << b->text();
    return list;
}

// Builds a request without the service, so nothing fills in or resets its fields. Those not set
// here (link, details, default position, check box) keep the defaults of MessageBoxRequest, and
// tests change single fields afterwards.
MessageBoxRequest request(MsgDlgButtons buttons, MsgDlgType kind = MsgDlgType::mtConfirmation,
                          const QString &text = QStringLiteral("Na pewno?"))
{
    MessageBoxRequest r;
    r.Caption = QStringLiteral("Potwierdź");
    r.Text = text;
    r.Kind = kind;
    r.Buttons = buttons;
    return r;
}

// Message boxes of their own for one test, answered from a script.
struct ScriptedBoxes
{
    // A service of its own keeps one-shot settings and the text width limit of one test away from
    // the next.
    MessageBoxService boxes;
    // Shared ownership: the service is given the presenter, while the test keeps its own handle to
    // add answers and read what was shown.
    std::shared_ptr<ScriptedMessageBoxPresenter> script = std::make_shared<ScriptedMessageBoxPresenter>();
    ScriptedBoxes() { boxes.setPresenter(script); }
};

} // namespace

// Qt Test finds the tests by their private slots, and a slot named like another plus _data
// supplies that test's rows. The pairing goes by name, so renaming one of a pair means renaming
// both.
class TestMessageBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodeFlags_data();
    void decodeFlags();
    void buttonTable_data();
    void buttonTable();
    void showMessageBox_data();
    void showMessageBox();
    void windowsStyleBoxEndToEnd_data();
    void windowsStyleBoxEndToEnd();
    void dialogButtonsAndResults_data();
    void dialogButtonsAndResults();
    void closingTheBoxGivesCancel_data();
    void closingTheBoxGivesCancel();
    void oneShotSettingsAreReset();
    void rememberCheckBox();
    void informationBox();
    void coreMessagesReachTheBox();
    void textIsPlain();
    void link_data();
    void link();
    void copyText();
    void layout_data();
    void layout();
    void widthLimitGrowsForLaterBoxes();
    void scriptedProblems();
};

// The low bits choose the buttons, the next group the icon, and further bits the default button
// and Help. For example 36 is 0x24: 4 gives Yes and No, 0x20 gives the confirmation icon. Likewise
// 52 is 0x34, where 0x30 gives the warning icon. Without icon bits the kind is mtCustom.
void TestMessageBoxes::decodeFlags_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<MsgDlgType>("kind");
    QTest::addColumn<MsgDlgButtons>("buttons");
    QTest::addColumn<int>("defaultPosition");

    using T = MsgDlgType;
    QTest::newRow("0: OK, no icon") << quint32(MB_OK) << T::mtCustom << MsgDlgButtons{mbOK} << 1;
    QTest::newRow("1: OK Cancel") << quint32(MB_OKCANCEL) << T::mtCustom << MsgDlgButtons{mbOK, mbCancel}
                                  << 1;
    QTest::newRow("2: Abort Retry Ignore")
        << quint32(MB_ABORTRETRYIGNORE) << T::mtCustom << MsgDlgButtons{mbAbort, mbRetry, mbIgnore} << 1;
    QTest::newRow("3: Yes No Cancel")
        << quint32(MB_YESNOCANCEL) << T::mtCustom << MsgDlgButtons{mbYes, mbNo, mbCancel} << 1;
    QTest::newRow("4: Yes No without icon") << quint32(4) << T::mtCustom << MsgDlgButtons{mbYes, mbNo} << 1;
    QTest::newRow("5: Retry Cancel") << quint32(MB_RETRYCANCEL) << T::mtCustom
                                     << MsgDlgButtons{mbRetry, mbCancel} << 1;
    // Button values past the last defined one, 5, still give a usable set: 6 (4 + 2) reads like 4
    // and 7 (4 + 2 + 1) like 5, as if the 2 did not count once the 4 is set.
    QTest::newRow("6 reads as Yes No") << quint32(6) << T::mtCustom << MsgDlgButtons{mbYes, mbNo} << 1;
    QTest::newRow("7 reads as Retry Cancel")
        << quint32(7) << T::mtCustom << MsgDlgButtons{mbRetry, mbCancel} << 1;
    QTest::newRow("36: confirmation Yes No")
        << quint32(36) << T::mtConfirmation << MsgDlgButtons{mbYes, mbNo} << 1;
    QTest::newRow("52: warning Yes No") << quint32(52) << T::mtWarning << MsgDlgButtons{mbYes, mbNo} << 1;
    QTest::newRow("0x10: error") << quint32(MB_ICONERROR) << T::mtError << MsgDlgButtons{mbOK} << 1;
    QTest::newRow("0x40: information")
        << quint32(MB_ICONINFORMATION) << T::mtInformation << MsgDlgButtons{mbOK} << 1;
    // 0x70 has the bits of both 0x30 and 0x40. One kind has to win, and it is information rather
    // than warning.
    QTest::newRow("0x40 wins over 0x30") << quint32(0x70) << T::mtInformation << MsgDlgButtons{mbOK} << 1;
    QTest::newRow("help button added")
        << quint32(MB_YESNO | MB_HELP) << T::mtCustom << MsgDlgButtons{mbYes, mbNo, mbHelp} << 1;
    QTest::newRow("second default") << quint32(MB_YESNOCANCEL | MB_DEFBUTTON2) << T::mtCustom
                                    << MsgDlgButtons{mbYes, mbNo, mbCancel} << 2;
    QTest::newRow("third default") << quint32(MB_YESNOCANCEL | MB_DEFBUTTON3) << T::mtCustom
                                   << MsgDlgButtons{mbYes, mbNo, mbCancel} << 3;
    // Help takes part in the numbering: Yes, No and Cancel are 1 to 3, so the fourth default can
    // be reached here because Help was added.
    QTest::newRow("fourth default") << quint32(MB_YESNOCANCEL | MB_DEFBUTTON4 | MB_HELP) << T::mtCustom
                                    << MsgDlgButtons{mbYes, mbNo, mbCancel, mbHelp} << 4;
}

// The button set is compared through its bits, so the order in which a row lists the buttons does
// not matter. Order on screen is checked in dialogButtonsAndResults.
void TestMessageBoxes::decodeFlags()
{
    QFETCH(quint32, flags);
    QFETCH(MsgDlgType, kind);
    QFETCH(MsgDlgButtons, buttons);
    QFETCH(int, defaultPosition);
    const DecodedMessageBoxFlags d = decodeMessageBoxFlags(flags);
    QCOMPARE(int(d.Kind), int(kind));
    QCOMPARE(d.Buttons.bits(), buttons.bits());
    QCOMPARE(d.DefaultPosition, defaultPosition);
}

// The name is also the object name of the button in the real window, which other tests use to find
// it, and the result is the code callers compare with. Changing either in the table affects more
// than the caption.
void TestMessageBoxes::buttonTable_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("result");
    QTest::newRow("Yes") << int(mbYes) << "bYes"
                         << "&Tak" << 6;
    QTest::newRow("No") << int(mbNo) << "bNo"
                        << "&Nie" << 7;
    QTest::newRow("OK") << int(mbOK) << "bOk"
                        << "&Ok" << 1;
    QTest::newRow("Cancel") << int(mbCancel) << "bCancel"
                            << "&Anuluj" << 2;
    QTest::newRow("Abort") << int(mbAbort) << "bAbort"
                           << "&Przerwij" << 3;
    QTest::newRow("Retry") << int(mbRetry) << "bRetry"
                           << "Po&wtórz" << 4;
    QTest::newRow("Ignore") << int(mbIgnore) << "bIgnore"
                            << "&Ignoruj" << 5;
    QTest::newRow("All") << int(mbAll) << "bAll"
                         << "W&szystko" << 8;
    QTest::newRow("No to all") << int(mbNoToAll) << "bNoToAll"
                               << "Ni&e na wszystko" << 9;
    QTest::newRow("Yes to all") << int(mbYesToAll) << "bYesToAll"
                                << "Ta&k na Wszystko" << 10;
    // Help has result 0 because pressing it does not end the box, so there is no answer to report.
    QTest::newRow("Help") << int(mbHelp) << "bHelp"
                          << "Po&moc" << 0;
}

void TestMessageBoxes::buttonTable()
{
    QFETCH(int, button);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, result);
    // The button travels through the table as a plain int and is cast back here, which spares a
    // metatype declaration for MsgDlgBtn.
    const MessageButtonInfo &info = buttonInfo(MsgDlgBtn(button));
    QCOMPARE(QString::fromLatin1(info.Name), name);
    QCOMPARE(info.Caption, caption);
    QCOMPARE(info.Result, result);
}

void TestMessageBoxes::showMessageBox_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("shownCaption");
    QTest::addColumn<int>("kind");
    QTest::newRow("36 answered Yes") << quint32(36) << "Usuwanie opłaty" << 6 << "Usuwanie opłaty"
                                     << int(MsgDlgType::mtConfirmation);
    QTest::newRow("36 answered No") << quint32(36) << "Usuwanie opłaty" << 7 << "Usuwanie opłaty"
                                    << int(MsgDlgType::mtConfirmation);
    // Code 2 is accepted although a Yes/No box has no Cancel button: it stands for closing the
    // box. Any other code has to belong to an offered button, as scriptedProblems shows.
    QTest::newRow("36 closed") << quint32(36) << "Usuwanie opłaty" << 2 << "Usuwanie opłaty"
                               << int(MsgDlgType::mtConfirmation);
    // With an empty caption the title follows from the kind of box, here the warning title for 52.
    QTest::newRow("52 without caption")
        << quint32(52) << "" << 6 << "Ostrzeżenie" << int(MsgDlgType::mtWarning);
    // A box without an icon has no kind to name it after, so it gets a fixed title instead.
    QTest::newRow("4 without caption") << quint32(4) << "" << 7 << "Fedmir" << int(MsgDlgType::mtCustom);
    QTest::newRow("error without caption") << quint32(0x10) << "" << 1 << "Błąd" << int(MsgDlgType::mtError);
    QTest::newRow("Yes No Cancel: Cancel")
        << quint32(3 | 0x20) << "" << 2 << "Potwierdź" << int(MsgDlgType::mtConfirmation);
}

void TestMessageBoxes::showMessageBox()
{
    QFETCH(quint32, flags);
    QFETCH(QString, caption);
    QFETCH(int, answer);
    QFETCH(QString, shownCaption);
    QFETCH(int, kind);

    ScriptedBoxes s;
    // The answer has to be queued before the call, because the scripted presenter replies during
    // ShowMessageBox.
    s.script->answer(answer);
    QCOMPARE(s.boxes.ShowMessageBox(QStringLiteral("Na pewno usunąć?"), caption, flags), answer);
    QCOMPARE(s.script->problems(), QStringList());
    const MessageBoxRequest &shown = s.script->shown().last();
    QCOMPARE(shown.Caption, shownCaption);
    QCOMPARE(int(shown.Kind), kind);
    QCOMPARE(shown.Text, QStringLiteral("Na pewno usunąć?"));
    // A plain Windows-style call brings neither a check box nor a link, since no one-shot setting
    // was made before it.
    QVERIFY(!shown.RememberVisible);
    QVERIFY(shown.Link.isEmpty());
}

void TestMessageBoxes::windowsStyleBoxEndToEnd_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("result");
    QTest::newRow("Tak") << "bYes" << 6;
    QTest::newRow("Nie") << "bNo" << 7;
    // An empty name means no button is pressed and the window itself is closed. The expected
    // result is 2, even though the box offers just Yes and No.
    QTest::newRow("window button") << "" << 2;
}

void TestMessageBoxes::windowsStyleBoxEndToEnd()
{
    QFETCH(QString, press);
    QFETCH(int, result);

    // The real box, answered by pressing its button once it is open.
    MessageBoxService boxes;
    auto presenter = std::make_shared<DialogMessageBoxPresenter>();
    QStringList seen;
    QString iconShown;
    // Runs while ShowMessageBox is still waiting for the box, so it has to end the box itself. The
    // captured lists are filled by the time the call returns, which is why they are compared after
    // it.
    presenter->autoAnswer = [&](TfrmMessageBox &box) {
        seen = captions(box.shownButtons());
        iconShown = box.shownIcon()->objectName();
        QVERIFY(box.isVisible());
        if (press.isEmpty())
            box.close();
        else
            box.findChild<QPushButton *>(press)->click();
    };
    boxes.setPresenter(presenter);
    QCOMPARE(boxes.ShowMessageBox(QStringLiteral("Na pewno usunąć kartę?"), QStringLiteral("Usuwanie"), 36),
             result);
    QCOMPARE(seen, (QStringList{"&Tak", "&Nie"}));
    QCOMPARE(iconShown, QStringLiteral("imgConfirmation"));
}

void TestMessageBoxes::dialogButtonsAndResults_data()
{
    QTest::addColumn<MsgDlgButtons>("buttons");
    QTest::addColumn<int>("defaultPosition");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("defaultButton");

    QTest::newRow("Yes No") << MsgDlgButtons{mbYes, mbNo} << 1 << QStringList{"&Tak", "&Nie"} << "bYes";
    // The set is written in reverse on purpose: the window shows its buttons in its own fixed
    // order, and the default position counts along that order from 1. Position 2 of Yes, No,
    // Cancel is therefore No, not the second button listed in the set.
    QTest::newRow("Yes No Cancel, second default")
        << MsgDlgButtons{mbCancel, mbNo, mbYes} << 2 << QStringList{"&Tak", "&Nie", "&Anuluj"} << "bNo";
    QTest::newRow("default beyond the buttons: the first")
        << MsgDlgButtons{mbOK, mbCancel} << 5 << QStringList{"&Ok", "&Anuluj"} << "bOk";
    // Spells out the whole fixed order from left to right, which the smaller rows show in part.
    QTest::newRow("every button")
        << MsgDlgButtons{mbYes,    mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                         mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp}
        << 1 << QStringList{"&Tak",     "&Nie",     "&Ok",       "&Anuluj",          "&Przerwij",
                            "Po&wtórz", "&Ignoruj", "W&szystko", "Ni&e na wszystko", "Ta&k na Wszystko",
                            "Po&moc"}
        << "bYes";
}

void TestMessageBoxes::dialogButtonsAndResults()
{
    QFETCH(MsgDlgButtons, buttons);
    QFETCH(int, defaultPosition);
    QFETCH(QStringList, shown);
    QFETCH(QString, defaultButton);

    MessageBoxRequest r = request(buttons);
    r.DefaultPosition = defaultPosition;
    TfrmMessageBox box(r);
    QCOMPARE(captions(box.shownButtons()), shown);
    QCOMPARE(box.defaultButton()->objectName(), defaultButton);
    // The object returned as default must also be marked as such in Qt, because that is what makes
    // Enter press it.
    QVERIFY(box.defaultButton()->isDefault());
    int hidden = 0;
    // Asks isHidden() and not isVisible(): the box has not been shown, so isVisible() would be
    // false for every button, while isHidden() is true just for those hidden explicitly. The
    // window creates all eleven buttons and hides the unused ones, so a Yes/No box has 11 - 2 = 9
    // hidden.
    for (QPushButton *b : box.findChildren<QPushButton *>())
        hidden += b->isHidden() ? 1 : 0;
    QCOMPARE(hidden, 11 - int(shown.size()));

    // Every shown button closes the box with its own code; Help leaves it open.
    bool helped = false;
    // The window's Help button reaches its handler through the shared service, so it is set there
    // and not on the box.
    messageBoxes().setHelpHandler([&] { helped = true; });
    for (MsgDlgBtn b : buttons.inOrder()) {
        // A new box for each button, because a click on any button but Help ends the one it
        // belongs to.
        TfrmMessageBox open(r);
        // open() returns at once, unlike exec(), so the test itself can go on to click.
        open.open();
        open.button(b)->click();
        if (b == mbHelp) {
            QVERIFY(open.isVisible());
            QVERIFY(helped);
        } else {
            QVERIFY(!open.isVisible());
            QCOMPARE(open.result(), buttonInfo(b).Result);
        }
    }
    // The handler refers to the local variable helped, so it must not stay in the shared service
    // after this test.
    messageBoxes().setHelpHandler({});
}

void TestMessageBoxes::closingTheBoxGivesCancel_data()
{
    QTest::addColumn<MsgDlgButtons>("buttons");
    QTest::addColumn<bool>("escape");
    QTest::newRow("Yes No Cancel, window button") << MsgDlgButtons{mbYes, mbNo, mbCancel} << false;
    // Closing works without a Cancel button too and still reports 2. Callers that offer Yes and No
    // must therefore be ready for a third answer.
    QTest::newRow("Yes No, window button") << MsgDlgButtons{mbYes, mbNo} << false;
    // Even with OK as the sole button, Esc counts as closing and gives 2, not the 1 of OK.
    QTest::newRow("OK, Esc") << MsgDlgButtons{mbOK} << true;
}

void TestMessageBoxes::closingTheBoxGivesCancel()
{
    QFETCH(MsgDlgButtons, buttons);
    QFETCH(bool, escape);
    TfrmMessageBox box(request(buttons));
    box.open();
    if (escape)
        QTest::keyClick(&box, Qt::Key_Escape);
    else
        QVERIFY(box.close());
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), 2);
}

void TestMessageBoxes::oneShotSettingsAreReset()
{
    ScriptedBoxes s;
    // These settings wait in the service and go into the next box, whichever call shows it.
    // Position 2 of Yes and No makes No the default.
    s.boxes.setCaptionOverride(QStringLiteral("Własny tytuł"));
    s.boxes.setLink(QStringLiteral("https://example.org/|strona"));
    s.boxes.setDetails(QStringLiteral("Kod SQL: -204"));
    s.boxes.setDefaultButtonPosition(2);
    s.boxes.setRememberCheckBox(true, QStringLiteral("Nie pytaj więcej"), true);
    // The second argument is the state the check box is left in. The box opens ticked and closes
    // unticked, which lets the checks below tell the two states apart.
    s.script->answer(mrNo, false);
    QCOMPARE(s.boxes.ShowMessageDialog(QStringLiteral("Pierwsze"), MsgDlgType::mtConfirmation, {mbYes, mbNo}),
             7);

    // A copy, since the second box adds to the same list and a reference into it might not survive
    // that.
    const MessageBoxRequest first = s.script->shown().at(0);
    QCOMPARE(first.Caption, QStringLiteral("Własny tytuł"));
    QCOMPARE(first.Link, QStringLiteral("https://example.org/|strona"));
    QCOMPARE(first.Details, QStringLiteral("Kod SQL: -204"));
    QCOMPARE(first.defaultButton(), mbNo);
    QVERIFY(first.RememberVisible);
    QCOMPARE(first.RememberCaption, QStringLiteral("Nie pytaj więcej"));
    // The request keeps the state the box opened with, true, and not the unticked state it closed
    // with.
    QVERIFY(first.RememberChecked);

    s.script->answer(mrYes);
    QCOMPARE(s.boxes.ShowMessageDialog(QStringLiteral("Drugie"), MsgDlgType::mtConfirmation, {mbYes, mbNo}),
             6);
    const MessageBoxRequest second = s.script->shown().at(1);
    // With the override used up, the title comes from the kind of box again.
    QCOMPARE(second.Caption, QStringLiteral("Potwierdź"));
    QVERIFY(second.Link.isEmpty());
    QVERIFY(second.Details.isEmpty());
    QCOMPARE(second.defaultButton(), mbYes);
    QVERIFY(!second.RememberVisible);
    QCOMPARE(second.RememberCaption, MessageBoxService::defaultRememberCaption());
    // This field is not simply put back to a default: it carries over the closing state, which the
    // script set to false.
    QVERIFY(!second.RememberChecked); // as the first box closed
    QCOMPARE(s.script->problems(), QStringList());
}

void TestMessageBoxes::rememberCheckBox()
{
    ScriptedBoxes s;
    // Passed in and out: its value on entry ticks the check box, and the call overwrites it with
    // the state at closing. Here it goes in as true and comes back as false, whatever button was
    // pressed.
    bool backup = true;
    s.script->answer(mrYes, false);
    QCOMPARE(s.boxes.ShowMessageDialogWithChoice(QStringLiteral("Na pewno zakończyć pracę programu?"),
                                                 MsgDlgType::mtConfirmation, {mbYes, mbNo}, backup,
                                                 QStringLiteral("Wykonaj kopię zapasową")),
             6);
    const MessageBoxRequest &shown = s.script->shown().last();
    QVERIFY(shown.RememberVisible);
    QCOMPARE(shown.RememberCaption, QStringLiteral("Wykonaj kopię zapasową"));
    QVERIFY(shown.RememberChecked);
    QVERIFY(!backup); // the state the box closed with

    // The real box shows the check box as asked and reports its state.
    TfrmMessageBox box(shown);
    QVERIFY(!box.cbZapamietaj->isHidden());
    QCOMPARE(box.cbZapamietaj->text(), QStringLiteral("Wykonaj kopię zapasową"));
    QVERIFY(box.rememberChecked());
    box.cbZapamietaj->setChecked(false);
    QVERIFY(!box.rememberChecked());
    // The check box takes extra room in the window, so its bottom and right edges are checked to
    // be inside the box and not cut off.
    QVERIFY(box.cbZapamietaj->geometry().bottom() < box.height());
    QVERIFY(box.cbZapamietaj->geometry().right() < box.width());
}

void TestMessageBoxes::informationBox()
{
    ScriptedBoxes s;
    // No answer is queued: with a single button there is nothing to choose, so the script does not
    // count this as a problem.
    s.boxes.ShowInformation(QStringLiteral("Podane hasło jest nieprawidłowe"));
    s.boxes.ShowInformation(QStringLiteral("Nowa wersja"),
                            QStringLiteral("https://example.org/pobierz|Pobierz"));
    QCOMPARE(s.script->shown().size(), 2);
    const MessageBoxRequest &info = s.script->shown().first();
    QCOMPARE(info.Caption, QStringLiteral("Fedmir - komunikat"));
    QCOMPARE(int(info.Kind), int(MsgDlgType::mtInformation));
    QCOMPARE(info.Buttons.bits(), MsgDlgButtons{mbOK}.bits());
    QVERIFY(!info.RememberVisible);
    // The link text travels unsplit in the request; the window takes it apart when it is built.
    QCOMPARE(s.script->shown().last().Link, QStringLiteral("https://example.org/pobierz|Pobierz"));
    QCOMPARE(s.script->problems(), QStringList()); // single-button boxes need no scripted answer

    TfrmMessageBox box(info);
    QCOMPARE(box.windowTitle(), QStringLiteral("Fedmir - komunikat"));
    // A short text under the caption: the box is wide enough for the whole caption in a title bar.
    MessageBoxRequest shortInfo = info;
    shortInfo.Text = QStringLiteral("Zapisano.");
    TfrmMessageBox shortBox(shortInfo);
    // Measured in bold, the wider case, with 60 pixels more for whatever else the title bar holds.
    // The text is far shorter than the caption, so the width has to come from the title.
    QFont bold = shortBox.font();
    bold.setBold(true);
    QVERIFY2(shortBox.width() > QFontMetrics(bold).horizontalAdvance(shortBox.windowTitle()) + 60,
             qPrintable(QString::number(shortBox.width())));
    QCOMPARE(box.shownIcon()->objectName(), QStringLiteral("imgInformation"));
    QCOMPARE(captions(box.shownButtons()), QStringList{"&Ok"});
    QVERIFY(box.lblLink->isHidden());
    QVERIFY(box.cbZapamietaj->isHidden());
}

void TestMessageBoxes::coreMessagesReachTheBox()
{
    // Unlike ScriptedBoxes, this one is not handed to anybody: the free functions below reach it
    // by themselves, so it covers code that knows no service object.
    ScriptedMessageBoxes boxes;
    // Queued before both boxes, yet meant for the second. The information box has one button and
    // uses up no answer, so mrYes is still there for the question and gives 6.
    boxes.answer(mrYes);
    Messages::info(QStringLiteral("Utworzenie folderu \"/x\" nie powiodło się"));
    QCOMPARE(ShowMessageBox(QStringLiteral("Kontynuować?"), QString(), 36), 6);
    QCOMPARE(boxes.texts(), (QStringList{"Utworzenie folderu \"/x\" nie powiodło się", "Kontynuować?"}));
    QCOMPARE(boxes.shown().first().Caption, QStringLiteral("Fedmir - komunikat"));
    QCOMPARE(boxes.problems(), QStringList());
}

void TestMessageBoxes::textIsPlain()
{
    // Holds tags, an entity and a Windows line break. The markup must appear letter for letter,
    // since a message may quote data that happens to look like HTML, while "\r\n" becomes "\n" for
    // the label.
    const QString text = QStringLiteral("<b>Kowalski</b> &amp; <a href=\"x\">syn</a>\r\nDruga linia");
    TfrmMessageBox box(request({mbOK}, MsgDlgType::mtError, text));
    QCOMPARE(box.lblMessageText->textFormat(), Qt::PlainText);
    QCOMPARE(box.lblMessageText->text(),
             QStringLiteral("<b>Kowalski</b> &amp; <a href=\"x\">syn</a>\nDruga linia"));
    QCOMPARE(box.lblLink->textFormat(), Qt::PlainText);
}

void TestMessageBoxes::link_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("opened"); // empty: nothing is opened

    QTest::newRow("web address") << "https://example.org/pomoc|Zobacz pomoc"
                                 << "Zobacz pomoc"
                                 << "https://example.org/pomoc";
    // An address followed by a caption that itself holds a bar: everything after the first bar is
    // caption, so the address cannot contain one.
    QTest::newRow("only the first bar splits") << "http://example.org/?a=1|b|c"
                                               << "b|c"
                                               << "http://example.org/?a=1";
    QTest::newRow("mail address") << "mailto:biuro@example.org|Napisz"
                                  << "Napisz"
                                  << "mailto:biuro@example.org";
    // The label still appears with its caption, but a click on it passes nothing to the opener.
    // Web and mail addresses in the other rows do get through.
    QTest::newRow("a local file is not opened") << "file:///etc/passwd|Plik"
                                                << "Plik"
                                                << "";
    QTest::newRow("a program is not run") << "/usr/bin/xterm|Uruchom"
                                          << "Uruchom"
                                          << "";
    // Without a bar the same text serves as both address and caption.
    QTest::newRow("no bar: the whole text") << "https://example.org"
                                            << "https://example.org"
                                            << "https://example.org";
}

void TestMessageBoxes::link()
{
    QFETCH(QString, link);
    QFETCH(QString, shown);
    QFETCH(QString, opened);

    QList<QUrl> urls;
    // Collects the addresses in place of opening them, so the test starts no browser or mail
    // program.
    messageBoxes().setLinkOpener([&](const QUrl &u) { urls << u; });
    MessageBoxRequest r = request({mbOK}, MsgDlgType::mtInformation);
    r.Link = link;
    TfrmMessageBox box(r);
    QVERIFY(!box.lblLink->isHidden());
    QCOMPARE(box.lblLink->text(), shown);
    // Shown before the click, because a mouse click is meant for a visible label; QTest aims at
    // its centre when no position is given.
    box.show();
    QTest::mouseClick(box.lblLink, Qt::LeftButton);
    // Cleared before the checks, not after: a failing check leaves the function at once, and the
    // opener refers to the local list.
    messageBoxes().setLinkOpener({});
    if (opened.isEmpty()) {
        QVERIFY(urls.isEmpty());
    } else {
        QCOMPARE(urls.size(), 1);
        QCOMPARE(urls.first().toString(), opened);
    }
}

void TestMessageBoxes::copyText()
{
    const QString text = QStringLiteral("Podane hasło jest nieprawidłowe\r\nSpróbuj ponownie");
    TfrmMessageBox box(request({mbOK}, MsgDlgType::mtError, text));
    const QList<QAction *> menu = box.lblMessageText->actions();
    QCOMPARE(menu.size(), 1);
    QCOMPARE(menu.first()->text(), QStringLiteral("Kopiuj tekst komunikatu do schowka"));
    QCOMPARE(menu.first()->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    menu.first()->trigger();
    // The clipboard gets the text as the caller passed it, "\r\n" included, while the label shows
    // it with "\n".
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QVERIFY(!box.btnSzczegoly && !box.memSzczegoly); // no details, no button for them

    // With details the copy takes them too: what the user sends when asking for help.
    MessageBoxRequest failure = request({mbOK}, MsgDlgType::mtError, text);
    failure.Details = QStringLiteral("Komunikat bazy danych: lock conflict\nKod SQL: -901");
    TfrmMessageBox withDetails(failure);
    // Called directly this time; the first half has already gone through the menu action.
    withDetails.copyMessageText();
    // A blank line parts the message from the details.
    QCOMPARE(QGuiApplication::clipboard()->text(), text + QStringLiteral("\n\n") + failure.Details);
}

// Client width is the text area plus 50 (44 on the left, 6 on the right), unless the button row or
// the title needs more. Client height is the taller of icon and area, plus 22 + 4 + 25 + 6 = 57.
// One line of 15 beside the 32 pixel icon gives 32 + 57 = 89.
void TestMessageBoxes::layout_data()
{
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<int>("wrappedHeight"); // the text's height when wrapped at W
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("limitBefore");
    QTest::addColumn<int>("limitAfter");
    QTest::addColumn<bool>("wrapped");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("titleWidth");

    // Icon 32, buttons 75 x 25. Area left = 6 + 32 + 6.
    QTest::newRow("short text, one button: area at least 100")
        << 60 << 15 << 15 << 1 << 400 << 400 << false << false << QRect(44, 6, 100, 15)
        << QSize(150, 22 + 32 + 4 + 25 + 6) << 0;
    QTest::newRow("one line within the limit") << 300 << 15 << 15 << 2 << 400 << 400 << false << false
                                               << QRect(44, 6, 300, 15) << QSize(350, 89) << 0;
    // Text of 900 exceeds the limit of 400, so it wraps. The area then takes its full height of
    // 156 although the wrapped text needs 45, giving a client height of 156 + 57 = 213.
    QTest::newRow("longer than the limit: wraps into 156")
        << 900 << 15 << 45 << 2 << 400 << 400 << true << false << QRect(44, 6, 400, 156)
        << QSize(450, 156 + 22 + 4 + 25 + 6) << 0;
    // Now the wrapped text needs 400, more than 156, so it scrolls. The box stays exactly as large
    // as in the row before.
    QTest::newRow("longer still: scrolls") << 5000 << 15 << 400 << 2 << 400 << 400 << true << true
                                           << QRect(44, 6, 400, 156) << QSize(450, 213) << 0;
    // Eleven buttons need 83 * 11 + 8 = 921 pixels. Less the 50 around the text area that leaves a
    // limit of 871, so a text of 600 that would wrap at 400 stays on one line.
    QTest::newRow("eleven buttons widen the limit") << 600 << 15 << 15 << 11 << 400 << 871 << false << false
                                                    << QRect(44, 6, 600, 15) << QSize(921, 89) << 0;
    // The limit comes in already raised and one button does not lower it again, so 600 fits
    // unwrapped and the client is 600 + 50 = 650.
    QTest::newRow("a wider limit from before") << 600 << 15 << 15 << 1 << 871 << 871 << false << false
                                               << QRect(44, 6, 600, 15) << QSize(650, 89) << 0;
    // The title widens the client to 320 but not the text area, which stays at 100. The button row
    // is centred in the new width, its button at (320 - 91) / 2 + 8 = 122.
    QTest::newRow("a short text under a long title: the box is as wide as the title")
        << 60 << 15 << 15 << 1 << 400 << 400 << false << false << QRect(44, 6, 100, 15) << QSize(320, 89)
        << 320;
    QTest::newRow("a title narrower than the text changes nothing")
        << 300 << 15 << 15 << 2 << 400 << 400 << false << false << QRect(44, 6, 300, 15) << QSize(350, 89)
        << 200;
}

void TestMessageBoxes::layout()
{
    QFETCH(int, textWidth);
    QFETCH(int, textHeight);
    QFETCH(int, wrappedHeight);
    QFETCH(int, buttons);
    QFETCH(int, limitBefore);
    QFETCH(int, limitAfter);
    QFETCH(bool, wrapped);
    QFETCH(bool, scrolls);
    QFETCH(QRect, area);
    QFETCH(QSize, client);
    QFETCH(int, titleWidth);

    MessageBoxLayoutInput in;
    in.ButtonCount = buttons;
    in.TitleWidth = titleWidth;
    in.TextSize = QSize(textWidth, textHeight);
    // Stands in for measuring with a font and ignores the width it is asked about, so the expected
    // numbers do not depend on the fonts of the machine.
    in.WrappedTextHeight = [wrappedHeight](int) { return wrappedHeight; };
    in.TextWidthLimit = limitBefore;
    const MessageBoxLayout out = computeMessageBoxLayout(in);
    QCOMPARE(out.TextWidthLimit, limitAfter);
    QCOMPARE(out.Wrapped, wrapped);
    QCOMPARE(out.Scrolls, scrolls);
    QCOMPARE(out.TextArea, area);
    QCOMPARE(out.Client, client);
    QCOMPARE(out.Icon, QRect(6, 6, 32, 32));

    // One centred row of buttons under the text (or the icon), 8 pixels apart.
    QCOMPARE(out.Buttons.size(), buttons);
    // Each button takes 75 + 8 pixels, and one more gap closes the row. Two buttons make 174, so
    // in a client of 350 they start at 88 + 8 = 96 and at 179.
    const int row = 83 * buttons + 8;
    for (int i = 0; i < buttons; ++i) {
        QCOMPARE(out.Buttons[i].left(), (client.width() - row) / 2 + 83 * i + 8);
        // The row sits 22 below the taller of text area and icon: at 54 beside a single line, at
        // 178 under a full area of 156.
        QCOMPARE(out.Buttons[i].top(), std::max(area.height() + 22, 32 + 22));
    }
}

void TestMessageBoxes::widthLimitGrowsForLaterBoxes()
{
    // Needs a fresh service, because the limit belongs to the service and the first check expects
    // the starting value of 400.
    MessageBoxService boxes;
    auto presenter = std::make_shared<DialogMessageBoxPresenter>();
    QList<int> areaWidths;
    presenter->autoAnswer = [&](TfrmMessageBox &box) {
        areaWidths << box.scbxMessageArea->width();
        box.close();
    };
    boxes.setPresenter(presenter);
    const QString longText = QStringLiteral("Bardzo długi tekst komunikatu ").repeated(40);

    boxes.ShowMessageDialog(longText, MsgDlgType::mtWarning, {mbOK});
    QCOMPARE(boxes.textWidthLimit(), 400);
    // Ten buttons raise the limit although this text is short. With buttons of 75 pixels the
    // layout rule would give 83 * 10 + 8 - 50 = 788, but the test asks just for more than 400.
    boxes.ShowMessageDialog(
        QStringLiteral("Wybierz"), MsgDlgType::mtConfirmation,
        {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll});
    const int widened = boxes.textWidthLimit();
    QVERIFY(widened > 400);
    boxes.ShowMessageDialog(longText, MsgDlgType::mtWarning, {mbOK});
    QCOMPARE(boxes.textWidthLimit(), widened);
    // Three boxes were shown, and the first and last had the same long text and one button. Their
    // different widths therefore come from the limit that the box between them raised.
    QCOMPARE(areaWidths.first(), 400);
    QCOMPARE(areaWidths.last(), widened);

    // A long text scrolls inside a 156 pixel area.
    MessageBoxRequest r = request({mbOK}, MsgDlgType::mtWarning, longText.repeated(5));
    // Measured without being shown, so the window has to finish its layout in the constructor.
    TfrmMessageBox box(r);
    QCOMPARE(box.scbxMessageArea->height(), 156);
    QVERIFY(box.lblMessageText->height() > 156);
    QVERIFY(box.lblMessageText->wordWrap());
}

void TestMessageBoxes::scriptedProblems()
{
    ScriptedBoxes s;
    // An unanswered question is treated as closed, giving 2, and noted. A test that forgets an
    // answer thus goes on instead of hanging, and learns of it from problems().
    QCOMPARE(s.boxes.ShowMessageBox(QStringLiteral("Bez odpowiedzi"), QString(), 36), 2);
    // mrOk is 1, which a Yes/No box does not offer. The caller gets 2 in its place, not the
    // impossible code.
    s.script->answer(mrOk);
    QCOMPARE(s.boxes.ShowMessageBox(QStringLiteral("Zła odpowiedź"), QString(), 36), 2);
    // Problems are kept in the order of the boxes and quote the text of each, so a test showing
    // several can tell which one went wrong.
    QCOMPARE(s.script->problems(),
             (QStringList{"no answer scripted for the box \"Bez odpowiedzi\"",
                          "answer 1 is not offered by the box \"Zła odpowiedź\""}));
}

FEDMIR_TEST_MAIN(TestMessageBoxes)
#include "test_message_boxes.moc"
