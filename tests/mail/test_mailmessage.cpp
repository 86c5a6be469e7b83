// The mail message, its two byte forms and the shared part store. Messages are read back by
// Python's email package, a parser independent of ours.

#include "SmtpTestSupport.h"
#include "mail/MimeCoding.h"
#include "mail/MimePartStore.h"
#include "mail/TvdDependedMessage.h"
#include "mail/TvdMailMessage.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One file of a test row. The name becomes both the name on disk and the filename expected back
// from the parser, so names within a row must differ.
struct FileSpec
{
    QString name;
    QByteArray data;
};

// Lets texts be compared without regard to the style of line ends or the number of final line
// breaks: "a\r\nb\r\n" and "a\nb" both give "a\nb". Spaces at line ends are kept. Tests that need
// an exact match, such as bodyTextDecodesExactly(), must not use it.
QString normalized(QString aText)
{
    aText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Only lone CRs are left at this point. Done before the CRLF step, this would turn each CRLF
    // into two line feeds.
    aText.replace(u'\r', u'\n');
    while (aText.endsWith(u'\n'))
        aText.chop(1);
    return aText;
}

// The same size and seed give the same bytes on every run, so a failure can be repeated. Tests use
// different seeds where contents must differ, because equal contents would share one entry in the
// part store.
QByteArray randomBytes(int aSize, quint32 aSeed)
{
    QRandomGenerator gen(aSeed);
    QByteArray data(aSize, Qt::Uninitialized);
    // The upper bound is exclusive, so all values from 0 to 255 can occur. The loop writes every
    // byte of the uninitialised array; with size 0 it does nothing.
    for (char &c : data)
        c = char(gen.bounded(256));
    return data;
}

// Lower-case hex, compared as text with the digest the parser reports for each file.
QString sha256(const QByteArray &aData)
{
    return QString::fromLatin1(QCryptographicHash::hash(aData, QCryptographicHash::Sha256).toHex());
}

} // namespace

// Makes the list usable as a test data column with QFETCH. The macro specialises a Qt template, so
// it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(QList<FileSpec>)

class TestMailMessage : public QObject
{
    Q_OBJECT

public:
    TestMailMessage() = default;

private:
    // Holds every file the tests write; the folder is removed together with the test object.
    QTemporaryDir m_dir;
    // The part store's time in milliseconds. It moves only when a test adds to it and is not reset
    // between tests, so tests may rely on differences but not on the value itself.
    qint64 m_now = 1000000;

    // Writes the data under a randomly numbered folder, so several tests can use the same file
    // name and the name itself stays unchanged, as the attachment checks need. The QFile is closed
    // and flushed when the function returns, before a message can read the path.
    QString writeFile(const QString &aName, const QByteArray &aData)
    {
        const QString folder = m_dir.filePath(
            QStringLiteral("files-%1").arg(QRandomGenerator::global()->generate()));
        QDir().mkpath(folder);
        const QString path = folder + u'/' + aName;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(aData);
        return path;
    }

    // Passes the bytes to the Python parser and returns its findings as JSON. A failed parse does
    // not stop the test here: the error is logged and the caller gets an empty object, on which
    // its own comparisons then fail.
    QJsonObject parse(const QByteArray &aBytes)
    {
        QString error;
        const QJsonObject parsed = SmtpTest::parseBytes(aBytes, m_dir.path(), &error);
        if (parsed.isEmpty())
            qWarning() << "parser:" << error;
        return parsed;
    }

    // Builds the fullest message of these tests: HTML body, inline image, attachment, To, CC and
    // BCC recipients, read receipt and priority. With an attachment of some size it yields three
    // referenced parts, a number that nestedPartsAreReferencedAndContainersStay() and
    // storeSavesAndLoads() count on.
    TvdMailMessage richMessage(const QByteArray &aAttachment)
    {
        TvdMailMessage m;
        m.setSubject(QStringLiteral("Rozliczenie za październik – żłobek „Słoneczko”"));
        m.setHtmlBody(QStringLiteral(
            "<p>Szanowni Państwo,<br />w załączniku rozliczenie.</p><img src=\"cid:logo.png\">"));
        // The file name must stay equal to the name after "cid:" in the body, because an image's
        // Content-ID is made from its file name.
        m.AddImageToHTMLMessage(writeFile(QStringLiteral("logo.png"), randomBytes(3000, 7)));
        m.AddAttachment(writeFile(QStringLiteral("Rozliczenie październik.pdf"), aAttachment));
        m.AddRecipient(QStringLiteral("jan.kowalski@example.test"), QStringLiteral("Jan Kowalski-Żółć"));
        m.AddCCRecipient(QStringLiteral("kopia@example.test"));
        m.AddBCCRecipient(QStringLiteral("ukryta@example.test"));
        m.setDispositionNotification(true);
        m.setPriority(TMessagePriority::High);
        return m;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The lambda reads m_now at each call, so a test moves the store's time just by changing
        // the member.
        MimePartStore::instance().setClock([this] { return m_now; });
    }

    // The store is a shared instance, so a clock that captures this object must not be left in it
    // after the tests.
    void cleanupTestCase() { MimePartStore::instance().setClock({}); }

    // Runs before each test and each data row. Part counts and usage counts are checked as
    // absolute numbers, so nothing may remain from the row before.
    void init() { MimePartStore::instance().Clear(); }

    // Rows with images carry an HTML body and no text, the others text and no HTML. The test picks
    // the body to set and the checks to make from whether the html column is empty.
    void rawMessageReadsBackIndependently_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QList<FileSpec>>("attachments");
        QTest::addColumn<QList<FileSpec>>("images");

        const QString polish = QStringLiteral("Zażółć gęślą jaźń – ĄĘŁŃÓŚŹŻ ąęłńóśźż");
        QTest::newRow("tekst") << polish
                               << QStringLiteral("Dzień dobry,\nopłata za wrzesień wynosi 450,00 zł.\n")
                               << QString() << QList<FileSpec>() << QList<FileSpec>();
        // The file sizes cover 70000 bytes, which need many encoded lines, a single byte, which
        // needs base64 padding, and an empty file, which must still arrive as a part. One name has
        // spaces and Polish letters, so its filename parameter needs encoding.
        QTest::newRow("tekst z załącznikami")
            << QStringLiteral("Karta rodzica za miesiąc wrzesień 2024 – Kowalski Jan, Kowalska Zofia i inni")
            << QStringLiteral("Treść\r\nw dwóch liniach") << QString()
            << QList<FileSpec>{{QStringLiteral("karta.pdf"), randomBytes(70000, 1)},
                               {QStringLiteral("zestawienie wpłat – październik.xlsx"), randomBytes(1, 2)},
                               {QStringLiteral("pusty.txt"), QByteArray()}}
            << QList<FileSpec>();
        QTest::newRow("html z obrazem i załącznikiem")
            << QStringLiteral("Ogłoszenie") << QString()
            << QStringLiteral("<html><body><p>Zebranie rodziców w środę o 17:00.</p><img "
                              "src=\"cid:plan.png\"></body></html>")
            << QList<FileSpec>{{QStringLiteral("regulamin.pdf"), randomBytes(5000, 3)}}
            << QList<FileSpec>{{QStringLiteral("plan.png"), randomBytes(2000, 4)}};
    }

    // Exports a message built from the row, checks its bytes against the limits of mail transport,
    // then compares subject, date, body, recipient and every file with what the independent parser
    // found.
    void rawMessageReadsBackIndependently()
    {
        QFETCH(QString, subject);
        QFETCH(QString, text);
        QFETCH(QString, html);
        QFETCH(QList<FileSpec>, attachments);
        QFETCH(QList<FileSpec>, images);

        TvdMailMessage m;
        m.setSubject(subject);
        // Only one body is set, because setting the text discards an HTML body set earlier; see
        // textSetAfterHtmlSendsTextOnly().
        if (!html.isEmpty())
            m.setHtmlBody(html);
        else
            m.setTextBody(text);
        for (const FileSpec &f : attachments)
            m.AddAttachment(writeFile(f.name, f.data));
        for (const FileSpec &f : images)
            m.AddImageToHTMLMessage(writeFile(f.name, f.data));
        m.AddRecipient(QStringLiteral("rodzic@example.test"), QStringLiteral("Małgorzata Wiśniewska"));

        const QByteArray raw = m.ExportRawMessage();
        // Splitting at LF leaves the CR on each piece, so 999 stands for the 998 characters a mail
        // line may have plus its CR.
        for (const QByteArray &line : raw.split('\n'))
            QVERIFY2(line.size() <= 999, line.left(80).constData());
        // The cast matters where char is signed: a byte such as 0xC5 would otherwise be negative
        // and pass the comparison.
        for (const char c : raw)
            QVERIFY2(uchar(c) < 0x80, "every byte of the message is 7-bit");

        const QJsonObject p = parse(raw);
        // The parser lists breaches of the message format as defects, so an empty list shows that
        // the structure is well formed and not merely readable.
        QCOMPARE(p.value("defects").toArray(), QJsonArray());
        QCOMPARE(p.value("subject").toString(), subject);
        const QDateTime date = QDateTime::fromString(p.value("date").toString(), Qt::ISODate);
        // The date is taken during the export, so only its rough agreement with the present can be
        // tested. secsTo() compares points in time, so the zone offset written in the header does
        // not matter.
        QVERIFY2(date.isValid() && qAbs(date.secsTo(QDateTime::currentDateTime())) < 3600,
                 qPrintable(p.value("date").toString()));
        if (html.isEmpty()) {
            QCOMPARE(normalized(p.value("text").toString()), normalized(text));
            // Null means that the message has no such body, which differs from an empty one. For a
            // missing key isNull() is false, so the parser has to name the key explicitly.
            QVERIFY(p.value("html").isNull());
        } else {
            QCOMPARE(normalized(p.value("html").toString()), normalized(html));
            QVERIFY(p.value("text").isNull());
        }
        const QJsonArray to = p.value("to").toArray();
        QCOMPARE(to.size(), 1);
        QCOMPARE(to.at(0).toArray().at(0).toString(), QStringLiteral("Małgorzata Wiśniewska"));
        QCOMPARE(to.at(0).toArray().at(1).toString(), QStringLiteral("rodzic@example.test"));

        const QJsonArray files = p.value("files").toArray();
        // Inline images are reported in the same list as attachments, and equal sizes show that
        // nothing else was taken for a file.
        QCOMPARE(files.size(), attachments.size() + images.size());
        int i = 0;
        // Both lists go through the same search; the address of the current list tells which
        // disposition to expect.
        for (const QList<FileSpec> *list : {&images, &attachments}) {
            for (const FileSpec &f : *list) {
                QJsonObject found;
                // Files are looked up by name, so the test does not depend on the order of the
                // parts in the message.
                for (const QJsonValue &v : files) {
                    if (v.toObject().value("filename").toString() == f.name)
                        found = v.toObject();
                }
                QVERIFY2(!found.isEmpty(), qPrintable(f.name));
                QCOMPARE(found.value("sha256").toString(), sha256(f.data));
                QCOMPARE(found.value("disposition").toString(),
                         list == &images ? QStringLiteral("inline") : QStringLiteral("attachment"));
                // The angle brackets belong to the Content-ID header only. The body refers to the
                // image without them, as in "cid:plan.png" for the header value "<plan.png>".
                if (list == &images)
                    QCOMPARE(found.value("content_id").toString(), u'<' + f.name + u'>');
                ++i;
            }
        }
        QCOMPARE(i, int(files.size()));
    }

    // Each row holds text that a transfer encoding or a mail server could alter: long lines,
    // trailing blanks, escape characters, dots, mixed line ends and control characters.
    void bodyTextDecodesExactly_data()
    {
        QTest::addColumn<QString>("text");
        // 18 characters repeated 30 times give 540 characters, or 810 bytes in UTF-8, without a
        // line break. The encoder has to wrap them and the reader must not see the wrapping, even
        // where a wrap falls inside a two-byte letter.
        QTest::newRow("długa linia") << QString(QStringLiteral("Zażółć gęślą jaźń ")).repeated(30);
        // Blanks at the end of a line are easily dropped on the way, so they must be encoded. The
        // last line has two of them and no line break after it.
        QTest::newRow("spacje na końcu linii")
            << QStringLiteral("linia ze spacją \nlinia z tabulatorem\t\nkoniec  ");
        // "=" is the escape character of quoted-printable, and a line with a single dot ends the
        // message in SMTP. The last line looks like an encoded header word, which has no meaning
        // in a body and must stay as typed.
        QTest::newRow("znaki równości i kropki")
            << QStringLiteral("a=b==c\n.\n..\n.kropka na początku\n=?UTF-8?B?nie-słowo?=");
        // The first line has the exact shape of a part reference, with 32 hex digits. Left bare in
        // the message, it would be looked up in the part store on import.
        QTest::newRow("wiersz jak odwołanie do części")
            << QStringLiteral("[part:0123456789abcdef0123456789abcdef]\ndalszy tekst");
        QTest::newRow("różne końce linii") << QStringLiteral("jeden\rdwa\r\ntrzy\n\ncztery");
        // The NUL is followed by one more character, so text cut off at the NUL would be noticed.
        QTest::newRow("znaki sterujące")
            << QStringLiteral("dzwonek\a i tabulacja\t i NUL") + QChar(0) + QStringLiteral("x");
    }

    // Compares the body character by character, without normalized(), so lost blanks or added
    // final line breaks count as errors. The attachment puts the text in a part of its own, where
    // the line break before the boundary must not be counted as text.
    void bodyTextDecodesExactly()
    {
        QFETCH(QString, text);
        TvdMailMessage m;
        m.setSubject(QStringLiteral("Treść"));
        m.setTextBody(text);
        m.AddAttachment(writeFile(QStringLiteral("a.bin"), randomBytes(10, 9)));
        m.AddRecipient(QStringLiteral("rodzic@example.test"), QString());
        const QByteArray raw = m.ExportRawMessage();
        const QJsonObject p = parse(raw);
        // Python's parser gives the lines with CRLF as they travel.
        QString expected = text;
        // All line ends become LF first and CRLF afterwards. Turning LF into CRLF directly would
        // double the CR of pairs already there: "dwa\r\ntrzy" would become "dwa\r\r\ntrzy".
        expected.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        expected.replace(QLatin1String("\n"), QLatin1String("\r\n"));
        QCOMPARE(p.value("text").toString(), expected);
        // No body line can ever be taken for a part reference.
        QVERIFY(!DependedMessage::containsPartReference(raw));
    }

    // Subjects and display names share the rules for encoded header words, so most rows put a
    // difficult value in both.
    void subjectAndNamesDecodeExactly_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("name");
        QTest::newRow("ascii") << QStringLiteral("Plain subject") << QStringLiteral("Jan Kowalski");
        // 32 characters repeated six times give 192, too long for one encoded word. The header has
        // to be split into several words and folded, and the blanks at the seams must survive.
        QTest::newRow("długi polski temat")
            << QString(QStringLiteral("Ważna informacja dla rodziców – ")).repeated(6)
            << QStringLiteral("Grzegorz Brzęczyszczykiewicz");
        // A comma separates addresses and parentheses mark comments in an address header, so an
        // unquoted name would be read as something else.
        QTest::newRow("znaki specjalne w nazwie") << QStringLiteral("Test \"cudzysłów\" i <nawiasy>")
                                                  << QStringLiteral("Kowalski, Jan \"Junior\" (tata)");
        // Text that already looks like an encoded word has to be encoded again; sent as it is, the
        // reader would decode it and show something else.
        QTest::newRow("słowo kodowane w tekście")
            << QStringLiteral("=?UTF-8?B?YWJj?= to nie słowo") << QStringLiteral("=?UTF-8?B?YWJj?=");
        // Blanks at the edges of a header value are taken for folding space and dropped unless
        // they are encoded.
        QTest::newRow("spacje na brzegach") << QStringLiteral("  z odstępami  ") << QStringLiteral("Anna");
    }

    // The second, plain recipient shows that the difficult name does not disturb the list. An
    // unquoted comma in the first name would change the count of two.
    void subjectAndNamesDecodeExactly()
    {
        QFETCH(QString, subject);
        QFETCH(QString, name);
        TvdMailMessage m;
        m.setSubject(subject);
        m.setTextBody(QStringLiteral("x"));
        m.AddRecipient(QStringLiteral("a@example.test"), name);
        m.AddRecipient(QStringLiteral("b@example.test"), QStringLiteral("Druga Osoba"));
        const QJsonObject p = parse(m.ExportRawMessage());
        QCOMPARE(p.value("defects").toArray(), QJsonArray());
        QCOMPARE(p.value("subject").toString(), subject);
        const QJsonArray to = p.value("to").toArray();
        QCOMPARE(to.size(), 2);
        QCOMPARE(to.at(0).toArray().at(0).toString(), name);
        QCOMPARE(to.at(0).toArray().at(1).toString(), QStringLiteral("a@example.test"));
    }

    // The rows put CRLF, a lone LF, a lone CR and a blank line into the subject or the name. The
    // breaks must not start a new header, nor may the blank line end the headers and turn the rest
    // into body text.
    void headerInjectionNeutralised_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("name");
        QTest::newRow("CRLF w temacie")
            << QStringLiteral("Temat\r\nBcc: intruz@example.test\r\nX-Wstrzykniety: 1")
            << QStringLiteral("Jan");
        QTest::newRow("LF w temacie polskim")
            << QStringLiteral("Zażółć\nBcc: intruz@example.test") << QStringLiteral("Jan");
        QTest::newRow("CR w nazwie") << QStringLiteral("Temat")
                                     << QStringLiteral("Jan\rBcc: intruz@example.test");
        QTest::newRow("pusta linia w nazwie")
            << QStringLiteral("Temat") << QStringLiteral("Jan\r\n\r\nTreść podstawiona");
        // U+2028 and U+0085 are not line ends in mail, but Python's splitlines() breaks at both,
        // so a reader may still see two lines.
        QTest::newRow("separator wierszy Unicode")
            << QStringLiteral("Temat") + QChar(0x2028) + QStringLiteral("Bcc: intruz@example.test")
            << QStringLiteral("Jan") + QChar(0x85) + QStringLiteral("X");
    }

    // Compares the complete set of header names, so an extra header of whatever name makes the
    // test fail. The exact body and the single recipient show that nothing moved from the headers
    // into them.
    void headerInjectionNeutralised()
    {
        QFETCH(QString, subject);
        QFETCH(QString, name);
        TvdMailMessage m;
        m.setSubject(subject);
        m.setTextBody(QStringLiteral("Właściwa treść"));
        m.AddRecipient(QStringLiteral("rodzic@example.test"), name);
        const QByteArray raw = m.ExportRawMessage();
        const QJsonObject p = parse(raw);
        QStringList names = SmtpTest::headerNames(p);
        // The comparison depends on order, while the order of headers in the message is of no
        // concern here.
        names.sort();
        QCOMPARE(names,
                 (QStringList{QStringLiteral("Content-Transfer-Encoding"), QStringLiteral("Content-Type"),
                              QStringLiteral("Date"), QStringLiteral("MIME-Version"),
                              QStringLiteral("Subject"), QStringLiteral("To")}));
        QCOMPARE(normalized(p.value("text").toString()), QStringLiteral("Właściwa treść"));
        QVERIFY(!p.value("subject").toString().contains(u'\n'));
        QVERIFY(!p.value("subject").toString().contains(u'\r'));
        const QJsonArray to = p.value("to").toArray();
        QCOMPARE(to.size(), 1);
        QCOMPARE(to.at(0).toArray().at(1).toString(), QStringLiteral("rodzic@example.test"));
    }

    // Subjects and names are still sent when they hold such characters, but an address is not
    // repaired: a line break, a list separator or an angle bracket in it makes the export throw.
    void addressThatCannotBeUsedFailsTheMessage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("CRLF i Bcc") << QStringLiteral("rodzic@example.test\r\nBcc: intruz@example.test");
        QTest::newRow("dwa adresy") << QStringLiteral("a@example.test, b@example.test");
        QTest::newRow("nawias ostry") << QStringLiteral("a@example.test>");
    }

    // Adding the address must succeed, because only the export is expected to throw; an exception
    // from AddRecipient() would escape the test. The second message has a valid To address, so
    // only its BCC entry can cause the error.
    void addressThatCannotBeUsedFailsTheMessage()
    {
        QFETCH(QString, address);
        TvdMailMessage m;
        m.setTextBody(QStringLiteral("x"));
        m.AddRecipient(address, QString());
        QVERIFY_THROWS_EXCEPTION(EvdMailMessageError, m.ExportRawMessage());
        TvdMailMessage bcc;
        bcc.setTextBody(QStringLiteral("x"));
        bcc.AddRecipient(QStringLiteral("ok@example.test"), QString());
        bcc.AddBCCRecipient(address);
        QVERIFY_THROWS_EXCEPTION(EvdMailMessageError, bcc.ExportRawMessage());
    }

    // The body set last wins. Setting the text clears the HTML and the prepared state, and the
    // next export works without another call of PrepareMessage(); a message kept from the first
    // preparation would still be HTML.
    void textSetAfterHtmlSendsTextOnly()
    {
        TvdMailMessage m;
        m.setHtmlBody(QStringLiteral("<p>HTML</p>"));
        m.PrepareMessage();
        QVERIFY(m.Prepared());
        m.setTextBody(QStringLiteral("Tylko tekst"));
        QVERIFY(!m.Prepared());
        QVERIFY(m.HTMLBody().isEmpty());
        m.AddRecipient(QStringLiteral("a@example.test"), QString());
        const QJsonObject p = parse(m.ExportRawMessage());
        QCOMPARE(p.value("content_type").toString(), QStringLiteral("text/plain"));
        QCOMPARE(normalized(p.value("text").toString()), QStringLiteral("Tylko tekst"));
        QVERIFY(p.value("html").isNull());
        QVERIFY(m.HasBody());
        QVERIFY(m.HasRecipients());
        QVERIFY(!m.HasSubject());
        QVERIFY(!m.HasSender());
    }

    // Addresses and paths are compared without regard to case, and the first entry is kept with
    // its name, so "Inny" does not replace "Jan".
    void listsKeepNoDuplicates()
    {
        TvdMailMessage m;
        m.AddRecipient(QStringLiteral("Jan@Example.test"), QStringLiteral("Jan"));
        m.AddRecipient(QStringLiteral("jan@example.TEST"), QStringLiteral("Inny"));
        m.AddCCRecipient(QStringLiteral("c@example.test"));
        m.AddCCRecipient(QStringLiteral("C@example.test"));
        m.AddBCCRecipient(QStringLiteral("b@example.test"));
        m.AddBCCRecipient(QStringLiteral("B@EXAMPLE.test"));
        const QString path = writeFile(QStringLiteral("Plik.pdf"), "x");
        m.AddAttachment(path);
        // The upper-case path is only compared, not opened: nothing is exported here, so the test
        // also works where file names are case-sensitive.
        m.AddAttachment(path.toUpper());
        QCOMPARE(m.Recipients().size(), 1);
        QCOMPARE(m.Recipients().first().Name, QStringLiteral("Jan"));
        QCOMPARE(m.CCRecipients().size(), 1);
        QCOMPARE(m.BCCRecipients().size(), 1);
        QCOMPARE(m.Attachments().size(), 1);
        // One call empties the To, CC and BCC lists together.
        m.ClearRecipients();
        QVERIFY(m.Recipients().isEmpty() && m.CCRecipients().isEmpty() && m.BCCRecipients().isEmpty());
    }

    // The message is exported with the setting on and again with it off. The second export follows
    // a finished one, so switching off has to remove a header already written and not merely leave
    // it out of new messages.
    void readReceiptTravelsAsPrivateHeader()
    {
        TvdMailMessage m;
        m.setTextBody(QStringLiteral("x"));
        m.AddRecipient(QStringLiteral("a@example.test"), QString());
        m.setDispositionNotification(true);
        QVERIFY(SmtpTest::headerNames(parse(m.ExportRawMessage()))
                    .contains(QStringLiteral("DispositionNotificationHeader")));
        m.setDispositionNotification(false);
        QVERIFY(!SmtpTest::headerNames(parse(m.ExportRawMessage()))
                     .contains(QStringLiteral("DispositionNotificationHeader")));
        QVERIFY(!m.GetMessage().hasHeader(TvdMailMessage::DispositionNotificationHeader));
    }

    // Normal priority is expressed by having no X-Priority header, so going back from Highest must
    // remove the header.
    void priority()
    {
        TvdMailMessage m;
        m.setTextBody(QStringLiteral("x"));
        m.AddRecipient(QStringLiteral("a@example.test"), QString());
        m.setPriority(TMessagePriority::Highest);
        QCOMPARE(SmtpTest::headerValue(parse(m.ExportRawMessage()), QStringLiteral("X-Priority")),
                 QStringLiteral("1 (Highest)"));
        m.setPriority(TMessagePriority::Normal);
        QVERIFY(SmtpTest::headerValue(parse(m.ExportRawMessage()), QStringLiteral("X-Priority")).isEmpty());
        // 7 is not a valid priority. The setter throws before it changes anything, as the
        // unchanged value on the next line shows.
        QVERIFY_THROWS_EXCEPTION(EvdMailMessageError, m.setPriority(TMessagePriority(7)));
        QCOMPARE(m.Priority(), TMessagePriority::Normal);
    }

    void missingFileFailsTheMessage_data()
    {
        QTest::addColumn<bool>("image");
        QTest::newRow("załącznik") << false;
        QTest::newRow("obraz") << true;
    }

    // A path is not checked when it is added; the missing file shows up at export. The error text
    // must contain the path, so that the user can tell which file is meant.
    void missingFileFailsTheMessage()
    {
        QFETCH(bool, image);
        TvdMailMessage m;
        // writeFile() puts its files into subfolders, so this name directly under m_dir does not
        // exist.
        const QString missing = m_dir.filePath(QStringLiteral("nie-ma-takiego.pdf"));
        if (image) {
            m.setHtmlBody(QStringLiteral("<p>x</p>"));
            m.AddImageToHTMLMessage(missing);
        } else {
            m.setTextBody(QStringLiteral("x"));
            m.AddAttachment(missing);
        }
        m.AddRecipient(QStringLiteral("a@example.test"), QString());
        try {
            m.ExportDependedMessage();
            QFAIL("the export must fail");
        } catch (const EvdMailMessageError &e) {
            QVERIFY(e.message().contains(missing));
        }
        // A failed export leaves no parts in the store, where nothing would refer to them.
        QCOMPARE(MimePartStore::instance().count(), 0);
    }

    void dependedFormImportsBackToTheSameRawBytes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("sam tekst") << 0;
        QTest::newRow("tekst i załącznik") << 1;
        QTest::newRow("html, obraz, załącznik, kopie, potwierdzenie") << 2;
    }

    // Writes one message in both forms, imports the depended form into a new object and expects
    // the same raw bytes, along with the properties that the import has to restore from the
    // headers.
    void dependedFormImportsBackToTheSameRawBytes()
    {
        QFETCH(int, kind);
        TvdMailMessage m;
        if (kind == 2) {
            m = richMessage(randomBytes(40000, 11));
        } else {
            m.setSubject(QStringLiteral("Zażółć gęślą jaźń"));
            // The text has 54 characters for kind 0 and 360 for kind 1. The latter is well over
            // the 128 characters up to which inlineLimit() expects a part to stay in place.
            m.setTextBody(QString(QStringLiteral("Treść wiadomości. ")).repeated(kind == 0 ? 3 : 20));
            m.AddRecipient(QStringLiteral("a@example.test"), QStringLiteral("Łukasz Ćwik"));
            if (kind == 1)
                m.AddAttachment(writeFile(QStringLiteral("załącznik.bin"), randomBytes(20000, 12)));
        }
        // Both forms have to come from the same prepared message. A date or boundary written anew
        // between the two exports would make the final comparison fail.
        const TvdRawMessageString raw = m.ExportRawMessage();
        const TvdDependedMessageString depended = m.ExportDependedMessage();
        QCOMPARE(depended.bytes().contains("[part:"), kind != 0);
        // The depended form is shorter only when something was moved to the store, so plain text
        // is exempt.
        QVERIFY(depended.bytes().size() < raw.size() || kind == 0);

        TvdMailMessage imported;
        imported.ImportDependedMessage(depended);
        QVERIFY(imported.Prepared());
        QCOMPARE(imported.Subject(), m.Subject());
        QCOMPARE(imported.DispositionNotification(), m.DispositionNotification());
        QCOMPARE(imported.Priority(), m.Priority());
        // The depended form also has to carry the BCC list, or these recipients would be lost
        // between queueing and sending.
        QCOMPARE(imported.BCCRecipients(), m.BCCRecipients());
        QCOMPARE(imported.ExportRawMessage(), raw);
    }

    // Follows one stored part through its life: each export that refers to it adds a use, each
    // import takes one away, and an unused part is removed only once more than PurgeAfterMs has
    // passed since its last use.
    void sharedAttachmentIsHeldOnceAndPurgedAMinuteAfterLastUse()
    {
        const QByteArray attachment = randomBytes(50 * 1024, 21);
        const QString path = writeFile(QStringLiteral("wspólny.pdf"), attachment);
        QList<TvdDependedMessageString> messages;
        for (const QString &to : {QStringLiteral("a@example.test"), QStringLiteral("b@example.test")}) {
            TvdMailMessage m;
            m.setSubject(QStringLiteral("Wspólny załącznik"));
            // The text is short enough to stay inline, so the attachment is the only part in the
            // store.
            m.setTextBody(QStringLiteral("Krótko."));
            m.AddRecipient(to, QString());
            m.AddAttachment(path);
            messages << m.ExportDependedMessage();
        }
        MimePartStore &store = MimePartStore::instance();
        QCOMPARE(store.count(), 1);
        QVERIFY(messages[0].bytes().size() < attachment.size() / 10);
        // "[part:" has 6 characters, and the 32 after it are the key under which the store holds
        // the part.
        const QString key = QString::fromLatin1(
            messages[0].bytes().mid(messages[0].bytes().indexOf("[part:") + 6, 32));
        QCOMPARE(store.UsageCount(key), 2);

        for (const TvdDependedMessageString &d : messages) {
            TvdMailMessage imported;
            imported.ImportDependedMessage(d);
        }
        QCOMPARE(store.UsageCount(key), 0);
        // Still there: the last use was just now.
        DependedMessage::encode("Subject: x\r\n\r\ny\r\n");
        QCOMPARE(store.count(), 1);
        // Exactly at the limit the part is still kept. The encoded message has no parts of its own
        // and serves only to start a purge.
        m_now += MimePartStore::PurgeAfterMs;
        DependedMessage::encode("Subject: x\r\n\r\ny\r\n");
        QCOMPARE(store.count(), 1);
        // One millisecond over the limit is enough. This time decode() is called, which shows that
        // both directions purge.
        m_now += 1;
        DependedMessage::decode(TvdDependedMessageString("Subject: x\r\n\r\ny\r\n"));
        QCOMPARE(store.count(), 0);
    }

    // The limit is 128 characters for the whole part, so the rows lie directly on either side of
    // it.
    void inlineLimit_data()
    {
        QTest::addColumn<int>("partSize");
        QTest::addColumn<bool>("referenced");
        QTest::newRow("128 znaków") << 128 << false;
        QTest::newRow("129 znaków") << 129 << true;
    }

    // Builds a multipart message by hand, so that the size of its only part is known exactly.
    // Whether the part was replaced or left in place, decoding must give back the same bytes.
    void inlineLimit()
    {
        QFETCH(int, partSize);
        QFETCH(bool, referenced);
        const QByteArray header = "Content-Type: text/plain\r\n\r\n";
        // The header with its blank line takes 28 characters and the final CRLF 2, so a part of
        // 128 has 98 times "x" and a part of 129 has 99.
        const QByteArray body = QByteArray(partSize - header.size() - 2, 'x') + "\r\n";
        const QByteArray part = header + body;
        QCOMPARE(part.size(), partSize);
        const QByteArray raw =
            "Subject: granica\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"B\"\r\n"
            "\r\n--B\r\n"
            + part + "--B--\r\n";
        const TvdDependedMessageString depended = DependedMessage::encode(raw);
        QCOMPARE(depended.bytes().contains("[part:"), referenced);
        QCOMPARE(DependedMessage::decode(depended), raw);
    }

    // Only the innermost parts go to the store. The multipart containers stay in the text with
    // their boundaries, and the references stand inside them.
    void nestedPartsAreReferencedAndContainersStay()
    {
        TvdMailMessage m = richMessage(randomBytes(30000, 31));
        const QByteArray depended = m.ExportDependedMessage().bytes();
        QVERIFY(depended.contains("multipart/mixed"));
        QVERIFY(depended.contains("multipart/related"));
        // The HTML part, the image and the attachment.
        QCOMPARE(depended.count("[part:"), 3);
        QCOMPARE(MimePartStore::instance().count(), 3);
    }

    // Emptying the store leaves the message with a reference that nothing can resolve. Decoding
    // has to throw instead of passing the reference on as content.
    void unresolvedReferenceFails()
    {
        TvdMailMessage m;
        m.setSubject(QStringLiteral("Brak części"));
        m.setTextBody(QStringLiteral("x"));
        m.AddRecipient(QStringLiteral("a@example.test"), QString());
        m.AddAttachment(writeFile(QStringLiteral("duży.bin"), randomBytes(5000, 41)));
        const TvdDependedMessageString depended = m.ExportDependedMessage();
        MimePartStore::instance().Clear();

        QVERIFY_THROWS_EXCEPTION(EvdMailMessageError, DependedMessage::decode(depended));
        TvdMailMessage imported;
        imported.setSubject(QStringLiteral("poprzedni"));
        QVERIFY_THROWS_EXCEPTION(EvdMailMessageError, imported.ImportDependedMessage(depended));
        // A failed import leaves the object as it was, because its fields are replaced only after
        // decoding has succeeded.
        QCOMPARE(imported.Subject(), QStringLiteral("poprzedni"));
    }

    // Takes the store through JSON and through the cache file, and shows at the end that a message
    // exported earlier can still be imported from parts read back from disk.
    void storeSavesAndLoads()
    {
        TvdMailMessage m = richMessage(randomBytes(10000, 51));
        const TvdDependedMessageString depended = m.ExportDependedMessage();
        MimePartStore &store = MimePartStore::instance();
        const QByteArray json = store.SavePartStore();
        const QJsonArray array = QJsonDocument::fromJson(json).array();
        QCOMPARE(array.size(), 3);
        for (const QJsonValue &v : array) {
            const QJsonObject o = v.toObject();
            // The key is computed from the content, which lets the loader recognise an altered
            // entry. Part contents are 7-bit, so the conversion to Latin-1 loses nothing.
            QCOMPARE(o.value("key").toString(),
                     MimePartStore::keyOf(o.value("content").toString().toLatin1()));
            QCOMPARE(o.value("usageCount").toInt(), 1);
            QVERIFY(o.contains("lastUsedTimestamp"));
        }

        store.Clear();
        QCOMPARE(store.LoadPartStore(json), 3);
        QCOMPARE(store.LoadPartStore(json), 0); // keys already present are kept
        // Without this the undamaged entries would count as already present and the next load
        // would not return 2.
        store.Clear();
        // A damaged entry (content not matching its key) is skipped, the rest is loaded.
        QJsonArray damaged = array;
        QJsonObject bad = damaged.at(0).toObject();
        bad.insert(QStringLiteral("content"),
                   QString(bad.value("content").toString() + QStringLiteral("zmiana")));
        damaged.replace(0, bad);
        QCOMPARE(store.LoadPartStore(QJsonDocument(damaged).toJson()), 2);
        store.Clear();
        // Unreadable or empty input counts as no entries and raises no error.
        QCOMPARE(store.LoadPartStore(QByteArray("to nie JSON")), 0);
        QCOMPARE(store.LoadPartStore(QByteArray()), 0);
        QCOMPARE(store.count(), 0);

        // The cache file between runs.
        const QString cache = m_dir.filePath(QStringLiteral("SMTP_CACHE/placowka.cache"));
        // Saving an empty store succeeds but leaves no file behind.
        QVERIFY(store.saveCacheFile(cache));
        QVERIFY(!QFile::exists(cache));
        QCOMPARE(store.LoadPartStore(json), 3);
        // The test does not create the SMTP_CACHE folder, so saveCacheFile() has to do it.
        QVERIFY(store.saveCacheFile(cache));
        QVERIFY(QFile::exists(cache));
        store.Clear();
        QCOMPARE(store.loadCacheFile(cache), 3);
        // The store now holds only what came from the file, so this import works only if keys and
        // contents survived unchanged.
        TvdMailMessage imported;
        imported.ImportDependedMessage(depended);
        QCOMPARE(imported.ExportRawMessage(), m.ExportRawMessage());
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the generated moc code must be included
// after it.
FEDMIR_TEST_GUILESS_MAIN(TestMailMessage)
#include "test_mailmessage.moc"
