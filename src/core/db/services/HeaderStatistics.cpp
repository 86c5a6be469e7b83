/*
 * Parses header statistics text into a DatabaseInfoRecord, one trimmed line at a time. Text from
 * the "*END*" marker on is dropped first. Each line is then tried as the database path, against
 * the text labels, against the integer labels and last as the sweep interval, and the first match
 * ends the search. The two tables pair a label with a pointer to the record member it fills, so
 * another plain field needs just another row.
 */
#include "HeaderStatistics.h"

#include <QStringList>

namespace fdb {

namespace {

bool hasLabel(const QString &line, QLatin1String label)
{
    return line.startsWith(label, Qt::CaseInsensitive);
}

// The value after a label: tabs removed, the label cut off, the rest trimmed.
QString valueAfter(QString line, QLatin1String label)
{
    // Tabs go first so that the cut falls right behind the label: "Page size\t\t8192" becomes
    // "Page size8192", and mid(9) leaves "8192".
    line.remove(QLatin1Char('\t'));
    return line.mid(label.size()).trimmed();
}

// A number outside the int range counts as unreadable too and gives -1, the value a field has when
// its line never came.
int intValue(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : -1;
}

// "Database "/path/to/file.fdb"": the first word goes, a quoted path is taken from its quotes.
QString databasePath(const QString &line)
{
    qsizetype space = 0;
    while (space < line.size() && !line.at(space).isSpace())
        ++space;
    QString rest = line.mid(space).trimmed();
    if (rest.startsWith(QLatin1Char('"'))) {
        // For "/a.fdb" in quotes the closing quote is at 7, so mid(1, 6) gives the bare path.
        // Without a closing quote the rest of the line is taken.
        const qsizetype close = rest.indexOf(QLatin1Char('"'), 1);
        rest = close < 0 ? rest.mid(1) : rest.mid(1, close - 1);
        rest = rest.trimmed();
    }
    return rest;
}

struct TextItem
{
    QLatin1String label;
    QString DatabaseInfoRecord::*member;
};

struct IntItem
{
    QLatin1String label;
    int DatabaseInfoRecord::*member;
};

const TextItem TextItems[] = {
    {QLatin1String("Flags"), &DatabaseInfoRecord::Flags},
    {QLatin1String("Checksum"), &DatabaseInfoRecord::Checksum},
    {QLatin1String("Generation"), &DatabaseInfoRecord::Generation},
    {QLatin1String("ODS version"), &DatabaseInfoRecord::ODSVersion},
    {QLatin1String("Creation date"), &DatabaseInfoRecord::CreationDate},
    {QLatin1String("Attributes"), &DatabaseInfoRecord::Attributes},
};

const IntItem IntItems[] = {
    {QLatin1String("Page size"), &DatabaseInfoRecord::PageSize},
    {QLatin1String("Oldest transaction"), &DatabaseInfoRecord::OldestTransaction},
    {QLatin1String("Oldest active"), &DatabaseInfoRecord::OldestActive},
    {QLatin1String("Oldest snapshot"), &DatabaseInfoRecord::OldestSnapshot},
    {QLatin1String("Next transaction"), &DatabaseInfoRecord::NextTransaction},
    {QLatin1String("Bumped transaction"), &DatabaseInfoRecord::BumpedTransaction},
    {QLatin1String("Sequence number"), &DatabaseInfoRecord::SequenceNumber},
    {QLatin1String("Next attachment ID"), &DatabaseInfoRecord::NextAttachmentID},
    {QLatin1String("Implementation ID"), &DatabaseInfoRecord::ImplementationID},
    {QLatin1String("Shadow count"), &DatabaseInfoRecord::ShadowCount},
    {QLatin1String("Page buffers"), &DatabaseInfoRecord::PageBuffers},
    {QLatin1String("Next header page"), &DatabaseInfoRecord::NextHeaderPage},
    {QLatin1String("Database dialect"), &DatabaseInfoRecord::DatabaseDialect},
};

const QLatin1String SweepInterval("Sweep interval");

} // namespace

DatabaseInfoRecord parseHeaderStatistics(const QString &output)
{
    DatabaseInfoRecord info;
    QString text = output;
    const qsizetype end = text.indexOf(QLatin1String("*END*"));
    if (end >= 0)
        text.truncate(end);

    bool pathFound = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty())
            continue;

        // "Database header" would otherwise be taken as the path, and "Database dialect" has to
        // get through to the integer table below.
        if (hasLabel(line, QLatin1String("Database")) && !hasLabel(line, QLatin1String("Database header"))
            && !hasLabel(line, QLatin1String("Database dialect"))) {
            // The path line comes first; newer servers add lines such as "Database GUID:" in the
            // variable part of the header, which must not replace the path.
            if (!pathFound) {
                info.Database = databasePath(line);
                pathFound = true;
            }
            continue;
        }

        bool matched = false;
        for (const TextItem &item : TextItems) {
            if (hasLabel(line, item.label)) {
                // A label that comes twice keeps its later value, unlike the path, where the first
                // one stays.
                info.*item.member = valueAfter(line, item.label);
                matched = true;
                break;
            }
        }
        if (matched)
            continue;

        for (const IntItem &item : IntItems) {
            if (hasLabel(line, item.label)) {
                info.*item.member = intValue(valueAfter(line, item.label));
                matched = true;
                break;
            }
        }
        if (matched)
            continue;

        // Kept out of IntItems because of the colon, which toInt would reject: "Sweep
        // interval:\t\t20000" has to lose it before the label is cut off.
        if (hasLabel(line, SweepInterval)) {
            QString cleaned = line;
            cleaned.remove(QLatin1Char(':'));
            info.SweepInterval = intValue(valueAfter(cleaned, SweepInterval));
        }
    }
    return info;
}

} // namespace fdb
