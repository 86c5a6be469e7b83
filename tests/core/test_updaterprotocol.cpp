// What the updater reports while it works: the message lines, the status line of a step and
// the overall progress shown on the splash window.

#include "core/update/UpdaterProtocol.h"
#include "support/TestMain.h"

#include <QTest>

using UpdaterProtocol::Message;

// Checks how updater messages become text lines and are read back, how a packed step value turns
// into one overall percentage, and how a step text turns into a status line. A table-driven slot
// has a partner ending in _data: Qt Test runs that first, then calls the slot once per row, where
// QFETCH picks the columns by name. The tests share no state, only the helper that packs a step
// and a step count. The last test joins the parts by encoding, decoding and passing the result on
// to the progress calculation.
class TestUpdaterProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void overallProgress_data();
    void overallProgress();
    void stepStatusLine_data();
    void stepStatusLine();
    void decode_data();
    void decode();
    void encodeDecode();
};

// Packs both numbers into one value: dividing by 65535 gives the step, the remainder is the step
// count. w(2, 4) is 131074. The count has to stay below 65535, because w(1, 65535) is the same
// number as w(2, 0).
static quint32 w(quint32 step, quint32 steps)
{
    return step * 65535u + steps;
}

void TestUpdaterProtocol::overallProgress_data()
{
    // The values streamed into a row must have exactly the column types, or Qt Test aborts; that
    // is why plain wParam numbers carry the u suffix.
    QTest::addColumn<quint32>("wParam");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("overall"); // -1: the message is ignored

    // The three ignored values all leave a remainder of 0, so there is no step count to divide by:
    // 0xFFFFFFFF is exactly 65537 * 65535.
    QTest::newRow("all bits set is ignored") << 0xFFFFFFFFu << 50 << -1;
    QTest::newRow("no steps is ignored") << w(2, 0) << 50 << -1;
    QTest::newRow("zero is ignored") << 0u << 100 << -1;
    // The expected number is ((step - 1) * 100 + percent) / steps, here 150 / 4 = 37.5. Exact
    // halves go to the even neighbour, so this one rises to 38, while 62.5 and 12.5 in the next
    // two rows fall to 62 and 12. Rounding halves up would break those two.
    QTest::newRow("step 2 of 4 at 50: 37.5 goes to 38") << w(2, 4) << 50 << 38;
    QTest::newRow("step 3 of 4 at 50: 62.5 goes to 62") << w(3, 4) << 50 << 62;
    QTest::newRow("step 1 of 4 at 50: 12.5 goes to 12") << w(1, 4) << 50 << 12;
    QTest::newRow("step 1 of 1 at 100") << w(1, 1) << 100 << 100;
    QTest::newRow("step 1 of 1 at 0") << w(1, 1) << 0 << 0;
    QTest::newRow("last step done") << w(4, 4) << 100 << 100;
    // 50 / 3 is 16.67, no exact half, so it simply goes to the nearest whole number.
    QTest::newRow("a third, rounded up") << w(1, 3) << 50 << 17;
    // A step that has only begun still counts the finished ones before it: (1 * 100 + 0) / 2 = 50.
    QTest::newRow("two steps, second begins") << w(2, 2) << 0 << 50;
    // Read with 65535, a value built with 65536 falls apart differently: 2*65536+4 is
    // step 2 of 6 here.
    QTest::newRow("divisor is 65535, not 65536") << (2u * 65536u + 4u) << 50 << 25;
}

void TestUpdaterProtocol::overallProgress()
{
    QFETCH(quint32, wParam);
    QFETCH(int, percent);
    QFETCH(int, overall);
    const std::optional<int> got = UpdaterProtocol::overallProgress(wParam, percent);
    // An ignored message gives an empty optional, which must stay distinct from a real progress of
    // 0, as in "step 1 of 1 at 0".
    if (overall < 0) {
        QVERIFY(!got.has_value());
    } else {
        // QVERIFY leaves the function on failure, so the optional is not dereferenced while empty.
        QVERIFY(got.has_value());
        QCOMPARE(*got, overall);
    }
}

void TestUpdaterProtocol::stepStatusLine_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("shown"); // the text between the brackets

    // Brackets in the payload are kept and the status line puts its own pair around them, so the
    // whole text ends in [[56]].
    QTest::newRow("step name") << "[56]"
                               << "[56]";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("400 characters cut to 299")
        << QString(400, QLatin1Char('a')) << QString(299, QLatin1Char('a'));
    QTest::newRow("exactly 299 kept") << QString(299, QLatin1Char('b')) << QString(299, QLatin1Char('b'));
    QTest::newRow("line breaks removed") << "krok\r\n56\r\n"
                                         << "krok56";
    QTest::newRow("lone line feed and return stay") << "a\nb\rc"
                                                    << "a\nb\rc";
    // The string is joined from parts so that the zero character really gets into it; a plain
    // literal would already end there when converted to QString.
    QTest::newRow("zero character ends the text")
        << QString(QStringLiteral("abc") + QChar(0) + QStringLiteral("def")) << "abc";
    // The cut comes first, so a line break cut in half is no line break any more.
    QTest::newRow("cut before line breaks are removed")
        << QString(QString(298, QLatin1Char('x')) + QStringLiteral("\r\nyyy"))
        << QString(QString(298, QLatin1Char('x')) + QLatin1Char('\r'));
    // The first 299 characters are 200 of line breaks and 99 of z, and removing the breaks leaves
    // the 99. Removing them before the cut would keep all 200.
    QTest::newRow("line breaks count towards the cut")
        << QString(QStringLiteral("\r\n").repeated(100) + QString(200, QLatin1Char('z')))
        << QString(99, QLatin1Char('z'));
}

void TestUpdaterProtocol::stepStatusLine()
{
    QFETCH(QString, payload);
    QFETCH(QString, shown);
    QCOMPARE(UpdaterProtocol::stepStatusLine(payload),
             QStringLiteral("Trwa wykonywanie skryptów [") + shown + QStringLiteral("]"));
}

void TestUpdaterProtocol::decode_data()
{
    // Rows fill all five columns, but decode() compares only the fields that belong to the kind
    // found; the other empty texts and zeros are fillers.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("wParam");
    QTest::addColumn<int>("lParam");

    QTest::newRow("step") << QByteArray("STEP [56]\n") << int(Message::Step) << "[56]" << 0u << 0;
    // The expected text is decoded from the same UTF-8 bytes, so reading the line as Latin-1 would
    // fail on the Polish letters.
    QTest::newRow("step in UTF-8") << QByteArray("STEP Tworzenie bazy zażółć\n") << int(Message::Step)
                                   << QString::fromUtf8("Tworzenie bazy zażółć") << 0u << 0;
    QTest::newRow("step without newline")
        << QByteArray("STEP [create]") << int(Message::Step) << "[create]" << 0u << 0;
    // 131074 is 2 * 65535 + 4, that is step 2 of 4.
    QTest::newRow("progress") << QByteArray("PROGRESS 131074 50\n") << int(Message::Progress) << "" << 131074u
                              << 50;
    // Decoding does not judge the value: this is a valid Progress message, and it is
    // overallProgress() that ignores it later.
    QTest::newRow("progress to be ignored")
        << QByteArray("PROGRESS 4294967295 0\n") << int(Message::Progress) << "" << 0xFFFFFFFFu << 0;
    QTest::newRow("finish") << QByteArray("FINISH 3\n") << int(Message::Finish) << "" << 0u << 3;
    QTest::newRow("finish zero") << QByteArray("FINISH 0\n") << int(Message::Finish) << "" << 0u << 0;

    const int invalid = int(Message::Invalid);
    QTest::newRow("empty") << QByteArray("") << invalid << "" << 0u << 0;
    QTest::newRow("just a newline") << QByteArray("\n") << invalid << "" << 0u << 0;
    QTest::newRow("unknown word") << QByteArray("HELLO 1\n") << invalid << "" << 0u << 0;
    QTest::newRow("lower case") << QByteArray("finish 0\n") << invalid << "" << 0u << 0;
    QTest::newRow("step without space") << QByteArray("STEP\n") << invalid << "" << 0u << 0;
    QTest::newRow("progress with one number") << QByteArray("PROGRESS 131074\n") << invalid << "" << 0u << 0;
    QTest::newRow("progress with three numbers")
        << QByteArray("PROGRESS 1 2 3\n") << invalid << "" << 0u << 0;
    QTest::newRow("progress not a number") << QByteArray("PROGRESS x 50\n") << invalid << "" << 0u << 0;
    QTest::newRow("progress percent not a number")
        << QByteArray("PROGRESS 131074 5x\n") << invalid << "" << 0u << 0;
    // One more than the largest unsigned 32-bit number; wrapped around, it would pass as 0.
    QTest::newRow("progress beyond 32 bits")
        << QByteArray("PROGRESS 4294967296 0\n") << invalid << "" << 0u << 0;
    QTest::newRow("progress negative wParam") << QByteArray("PROGRESS -1 0\n") << invalid << "" << 0u << 0;
    // This line and the next must not be read as code 0, or they would look the same as a real
    // "FINISH 0".
    QTest::newRow("finish without code") << QByteArray("FINISH\n") << invalid << "" << 0u << 0;
    QTest::newRow("finish empty code") << QByteArray("FINISH \n") << invalid << "" << 0u << 0;
    QTest::newRow("finish not a number") << QByteArray("FINISH ok\n") << invalid << "" << 0u << 0;
}

void TestUpdaterProtocol::decode()
{
    QFETCH(QByteArray, line);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(quint32, wParam);
    QFETCH(int, lParam);
    const Message m = UpdaterProtocol::decode(line);
    // A wrong kind ends the row here, before fields that depend on the kind are compared.
    QCOMPARE(int(m.kind), kind);
    if (m.kind == Message::Step)
        QCOMPARE(m.text, text);
    if (m.kind == Message::Progress)
        QCOMPARE(m.wParam, wParam);
    if (m.kind == Message::Progress || m.kind == Message::Finish)
        QCOMPARE(m.lParam, lParam);
}

void TestUpdaterProtocol::encodeDecode()
{
    // What the updater writes is one line each and reads back as sent.
    const QByteArray step = UpdaterProtocol::encodeStep(QStringLiteral("[56]\nkrok"));
    // A newline left inside the text would split the message in two for a reader that goes line by
    // line. One newline in all, and that at the end, rules this out.
    QCOMPARE(step.count('\n'), 1);
    QVERIFY(step.endsWith('\n'));
    // Only the kind is compared; what becomes of the inner newline is left open.
    QCOMPARE(UpdaterProtocol::decode(step).kind, Message::Step);

    const Message progress = UpdaterProtocol::decode(UpdaterProtocol::encodeProgress(2, 4, 50));
    QCOMPARE(progress.kind, Message::Progress);
    QCOMPARE(progress.wParam, w(2, 4));
    QCOMPARE(progress.lParam, 50);
    // The decoded value goes straight into the calculation: step 2 of 4 at 50 is 37.5, which
    // becomes 38 as in the table above.
    QCOMPARE(UpdaterProtocol::overallProgress(progress.wParam, progress.lParam), std::optional<int>(38));

    const Message finish = UpdaterProtocol::decode(UpdaterProtocol::encodeFinish(7));
    QCOMPARE(finish.kind, Message::Finish);
    QCOMPARE(finish.lParam, 7);
}

// The test class has Q_OBJECT in a .cpp file, so the moc output has to be included below for its
// meta-object to be linked.
FEDMIR_TEST_APPLESS_MAIN(TestUpdaterProtocol)
#include "test_updaterprotocol.moc"
