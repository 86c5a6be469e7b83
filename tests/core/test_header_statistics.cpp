/*
 * Checks how the text report of Firebird's statistics service is turned into a DatabaseInfoRecord.
 * Two sample reports, one in the Firebird 3 layout and one in the 2.5 layout, are kept as
 * constants and passed through fdb::parseHeaderStatistics. The first is compared field by field;
 * the second, together with short made-up lines for the edge cases, feeds a table in which each
 * row names one field, looked up by fieldOf. A number that is absent or unreadable is expected as
 * -1, an absent text as an empty string.
 */
#include "core/db/services/HeaderStatistics.h"
#include "support/TestMain.h"

#include <QTest>

namespace {

// What the statistics service of Firebird 3.0.11 wrote for a new database whose sweep interval
// was set to 12345 (isc_info_svc_to_eof, byte for byte).
const char *const Firebird3Output = "\n"
                                    "Database \"/tmp/x.fdb\"\n"
                                    "Gstat execution time Tue Dec 15 02:19:13 2026\n"
                                    "\n"
                                    "Database header page information:\n"
                                    "\tFlags\t\t\t0\n"
                                    "\tGeneration\t\t6\n"
                                    "\tSystem Change Number\t0\n"
                                    "\tPage size\t\t8192\n"
                                    "\tODS version\t\t12.0\n"
                                    "\tOldest transaction\t1\n"
                                    "\tOldest active\t\t2\n"
                                    "\tOldest snapshot\t\t2\n"
                                    "\tNext transaction\t3\n"
                                    "\tSequence number\t\t0\n"
                                    "\tNext attachment ID\t3\n"
                                    "\tImplementation\t\tHW=AMD/Intel/x64 little-endian OS=Linux CC=gcc\n"
                                    "\tShadow count\t\t0\n"
                                    "\tPage buffers\t\t0\n"
                                    "\tNext header page\t0\n"
                                    "\tDatabase dialect\t3\n"
                                    "\tCreation date\t\tDec 15, 2026 2:19:08\n"
                                    "\tAttributes\t\tforce write\n"
                                    "\n"
                                    "    Variable header data:\n"
                                    "\tSweep interval:\t\t12345\n"
                                    "\t*END*\n"
                                    "Gstat completion time Tue Dec 15 02:19:13 2026\n"
                                    "\n";

// The same report from a Firebird 2.5 server on Windows: a checksum, a bumped transaction
// and an implementation ID, a Windows path with spaces, CR LF line ends.
const char *const Firebird25Output = "\r\n"
                                     "Database \"C:\\Program Files\\Fedmir\\Bazy\\Placówka nr 1.fdb\"\r\n"
                                     "Database header page information:\r\n"
                                     "\tFlags\t\t\t0\r\n"
                                     "\tChecksum\t\t12345\r\n"
                                     "\tGeneration\t\t2301\r\n"
                                     "\tPage size\t\t4096\r\n"
                                     "\tODS version\t\t11.2\r\n"
                                     "\tOldest transaction\t2290\r\n"
                                     "\tOldest active\t\t2291\r\n"
                                     "\tOldest snapshot\t\t2291\r\n"
                                     "\tNext transaction\t2295\r\n"
                                     "\tBumped transaction\t1\r\n"
                                     "\tSequence number\t\t0\r\n"
                                     "\tNext attachment ID\t1022\r\n"
                                     "\tImplementation ID\t16\r\n"
                                     "\tShadow count\t\t0\r\n"
                                     "\tPage buffers\t\t0\r\n"
                                     "\tNext header page\t0\r\n"
                                     "\tDatabase dialect\t3\r\n"
                                     "\tCreation date\t\tSep 1, 2014 10:15:22\r\n"
                                     "\tAttributes\t\t\r\n"
                                     "\r\n"
                                     "    Variable header data:\r\n"
                                     "\tSweep interval:\t\t20000\r\n"
                                     "\t*END*\r\n";

// Lets a data row name the field it checks, since a row can hold a text but not a choice of
// member. The names are those of the members, and a member added to the record needs a line here
// before a row can use it. Numbers arrive as int variants and texts as QString variants, so the
// expected value of a row has to be built in the same way.
QVariant fieldOf(const DatabaseInfoRecord &r, const QString &name)
{
    const QHash<QString, QVariant> fields = {
        {"Database", r.Database},
        {"Flags", r.Flags},
        {"Checksum", r.Checksum},
        {"Generation", r.Generation},
        {"PageSize", r.PageSize},
        {"ODSVersion", r.ODSVersion},
        {"OldestTransaction", r.OldestTransaction},
        {"OldestActive", r.OldestActive},
        {"OldestSnapshot", r.OldestSnapshot},
        {"NextTransaction", r.NextTransaction},
        {"BumpedTransaction", r.BumpedTransaction},
        {"SequenceNumber", r.SequenceNumber},
        {"NextAttachmentID", r.NextAttachmentID},
        {"ImplementationID", r.ImplementationID},
        {"ShadowCount", r.ShadowCount},
        {"PageBuffers", r.PageBuffers},
        {"NextHeaderPage", r.NextHeaderPage},
        {"DatabaseDialect", r.DatabaseDialect},
        {"CreationDate", r.CreationDate},
        {"Attributes", r.Attributes},
        {"SweepInterval", r.SweepInterval},
    };
    // Stops on a misspelt field name in a debug build. Where assertions are compiled out, such a
    // name gives an invalid QVariant from the next line.
    Q_ASSERT(fields.contains(name));
    return fields.value(name);
}

} // namespace

// firebird3Output checks one complete report at once, including the fields it must leave unset.
// field runs once per row of field_data and looks at a single field, so a failure names the line
// form that broke.
class TestHeaderStatistics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firebird3Output();
    void field_data();
    void field();
    void emptyOutputLeavesDefaults();
};

// Every field of the real Firebird 3 report.
void TestHeaderStatistics::firebird3Output()
{
    const DatabaseInfoRecord r = fdb::parseHeaderStatistics(QString::fromUtf8(Firebird3Output));
    QCOMPARE(r.Database, QStringLiteral("/tmp/x.fdb"));
    QCOMPARE(r.Flags, QStringLiteral("0"));
    // This report has no checksum line, so the text stays empty.
    QCOMPARE(r.Checksum, QString());
    // Generation, like Flags and Checksum, is kept as text although it holds digits.
    QCOMPARE(r.Generation, QStringLiteral("6"));
    QCOMPARE(r.PageSize, 8192);
    QCOMPARE(r.ODSVersion, QStringLiteral("12.0"));
    QCOMPARE(r.OldestTransaction, 1);
    QCOMPARE(r.OldestActive, 2);
    QCOMPARE(r.OldestSnapshot, 2);
    QCOMPARE(r.NextTransaction, 3);
    QCOMPARE(r.BumpedTransaction, -1); // not reported by Firebird 3
    // Zero is a reported value here and must not be mixed up with -1, which stands for a number
    // that was not reported.
    QCOMPARE(r.SequenceNumber, 0);
    QCOMPARE(r.NextAttachmentID, 3);
    QCOMPARE(r.ImplementationID, -1); // Firebird 3 writes "Implementation" with a text
    QCOMPARE(r.ShadowCount, 0);
    QCOMPARE(r.PageBuffers, 0);
    QCOMPARE(r.NextHeaderPage, 0);
    QCOMPARE(r.DatabaseDialect, 3);
    // The value has spaces, a comma and colons of its own; all that follows the label belongs to
    // it.
    QCOMPARE(r.CreationDate, QStringLiteral("Dec 15, 2026 2:19:08"));
    QCOMPARE(r.Attributes, QStringLiteral("force write"));
    // This line stands in the second section of the report, after a blank line and another
    // heading, and its label ends with a colon.
    QCOMPARE(r.SweepInterval, 12345);
}

void TestHeaderStatistics::field_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    // The lines of this report end in CR LF, so each of these rows also shows that no carriage
    // return is left at the end of a value.
    const QString fb25 = QString::fromUtf8(Firebird25Output);
    QTest::newRow("2.5 path with spaces and Polish letters")
        << fb25 << "Database"
        << QVariant(QStringLiteral("C:\\Program Files\\Fedmir\\Bazy\\Placówka nr 1.fdb"));
    QTest::newRow("2.5 checksum") << fb25 << "Checksum" << QVariant(QStringLiteral("12345"));
    QTest::newRow("2.5 ODS") << fb25 << "ODSVersion" << QVariant(QStringLiteral("11.2"));
    QTest::newRow("2.5 page size") << fb25 << "PageSize" << QVariant(4096);
    QTest::newRow("2.5 bumped") << fb25 << "BumpedTransaction" << QVariant(1);
    // Here the line is "Implementation ID" with a number, while the Firebird 3 report has
    // "Implementation" with a text and leaves the field at -1.
    QTest::newRow("2.5 implementation ID") << fb25 << "ImplementationID" << QVariant(16);
    QTest::newRow("2.5 next attachment") << fb25 << "NextAttachmentID" << QVariant(1022);
    QTest::newRow("2.5 dialect") << fb25 << "DatabaseDialect" << QVariant(3);
    QTest::newRow("2.5 creation date")
        << fb25 << "CreationDate" << QVariant(QStringLiteral("Sep 1, 2014 10:15:22"));
    // Only tabs follow the label. The line is known, but its value is empty.
    QTest::newRow("2.5 empty attributes") << fb25 << "Attributes" << QVariant(QString());
    QTest::newRow("2.5 sweep interval") << fb25 << "SweepInterval" << QVariant(20000);

    // Without quotes the rest of the line is the path.
    QTest::newRow("path without quotes")
        << "Database /var/lib/fedmir/FEDMIR.FDB\n"
        << "Database" << QVariant(QStringLiteral("/var/lib/fedmir/FEDMIR.FDB"));
    // Only the outer spaces go: " /srv/a b.fdb " becomes "/srv/a b.fdb", with the space inside the
    // name kept.
    QTest::newRow("spaces inside the quotes are trimmed")
        << "Database \" /srv/a b.fdb \"\n"
        << "Database" << QVariant(QStringLiteral("/srv/a b.fdb"));
    QTest::newRow("tab after Database") << "Database\t\"/srv/x.fdb\"\n"
                                        << "Database" << QVariant(QStringLiteral("/srv/x.fdb"));
    // This heading starts with the same word as the path line, and "header page information:" must
    // not end up as the path.
    QTest::newRow("header line is not the path") << "Database header page information:\n"
                                                 << "Database" << QVariant(QString());
    // The GUID line comes before the end marker, so it is read, and it starts with "Database" too.
    // The path found first must stay.
    QTest::newRow("later Database lines keep the path")
        << "Database \"/srv/x.fdb\"\n\tDatabase GUID:\t{0A1B2C3D-0000-4000-8000-000000000001}\n\t*END*\n"
        << "Database" << QVariant(QStringLiteral("/srv/x.fdb"));

    // Labels are compared without regard to case, so this line still sets the page size.
    QTest::newRow("labels in any case") << "\tPAGE SIZE\t\t16384\n"
                                        << "PageSize" << QVariant(16384);
    QTest::newRow("lower-case text label") << "\tods VERSION\t\t11.1\n"
                                           << "ODSVersion" << QVariant(QStringLiteral("11.1"));
    // The label contains a space itself, so it cannot simply end at the first one: the label is
    // "Page size" and the value 8192.
    QTest::newRow("spaces instead of tabs") << "    Page size       8192\n"
                                            << "PageSize" << QVariant(8192);
    // An unreadable number gives -1, the same as a missing line, and raises no error.
    QTest::newRow("number that is not a number") << "\tPage size\t\tabc\n"
                                                 << "PageSize" << QVariant(-1);
    QTest::newRow("missing number") << "\tOldest active\t\t\n"
                                    << "OldestActive" << QVariant(-1);
    // The samples write this label with a colon; the value must be found without it as well.
    QTest::newRow("sweep interval without colon") << "\tSweep interval\t20000\n"
                                                  << "SweepInterval" << QVariant(20000);
    QTest::newRow("sweep interval not a number") << "\tSweep interval:\t\tnone\n"
                                                 << "SweepInterval" << QVariant(-1);
    // This row and the next one use the same line: it must set the dialect to 1 and must not be
    // taken for the path line, although it starts with "Database".
    QTest::newRow("dialect is a number, not the path") << "\tDatabase dialect\t1\n"
                                                       << "DatabaseDialect" << QVariant(1);
    QTest::newRow("dialect line leaves the path alone") << "\tDatabase dialect\t1\n"
                                                        << "Database" << QVariant(QString());
    // The second page size would replace the first if reading went on past the marker, so 4096
    // shows that it stopped.
    QTest::newRow("text after the end marker is ignored")
        << "\tPage size\t\t4096\n\t*END*\n\tPage size\t\t8192\n"
        << "PageSize" << QVariant(4096);
    // The marker need not stand on a line of its own: the text is cut where it begins, which
    // leaves "Page size" with 4096.
    QTest::newRow("end marker inside a line cuts there") << "\tPage size\t\t4096 *END* 8192\n"
                                                         << "PageSize" << QVariant(4096);
    // The label ends in the same word as "Sequence number", but a label has to match as a whole,
    // so the 7 is not taken over.
    QTest::newRow("unknown lines ignored") << "\tSystem Change Number\t7\n"
                                           << "SequenceNumber" << QVariant(-1);
}

// Only the named field is compared; what a row's text does to the other fields is not looked at.
void TestHeaderStatistics::field()
{
    QFETCH(QString, output);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    const DatabaseInfoRecord r = fdb::parseHeaderStatistics(output);
    QCOMPARE(fieldOf(r, field), expected);
}

// A null string is valid input and gives a record with its defaults. The numbers start at -1, not
// 0, because 0 is a value that a real report contains.
void TestHeaderStatistics::emptyOutputLeavesDefaults()
{
    const DatabaseInfoRecord r = fdb::parseHeaderStatistics(QString());
    QVERIFY(r.Database.isEmpty());
    QVERIFY(r.ODSVersion.isEmpty());
    QCOMPARE(r.PageSize, -1);
    QCOMPARE(r.DatabaseDialect, -1);
    QCOMPARE(r.SweepInterval, -1);
}

FEDMIR_TEST_GUILESS_MAIN(TestHeaderStatistics)
#include "test_header_statistics.moc"
