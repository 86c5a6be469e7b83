/*
 * Makes up data so that a template can be shown without a database. Collector first gathers the
 * datasets named by the data bands, then walks the bands for the fields used from those sets,
 * noting a format where the template tells one. makeSampleData turns each set into an in-memory
 * dataset of invented rows and adds a resolver for variables. The result owns its datasets, and
 * list() lends plain pointers to them.
 */
#include "TemplateSampleData.h"

#include "core/Money.h"
#include "reports/engine/ReportExpression.h"
#include "reports/engine/ReportTemplate.h"

#include <QDate>
#include <QDateTime>

// The pointers are borrowed: they stay valid as long as this object keeps its datasets.
report::ReportDatasets TemplateSampleData::list() const
{
    report::ReportDatasets all;
    for (const auto &d : datasets)
        all << d.get();
    return all;
}

namespace {

// Rows for a top-level dataset, and for one nested at any depth below it.
constexpr int MasterRows = 6;
constexpr int DetailRows = 3;

struct SampleField
{
    QString name;
    report::ValueFormat::Kind format = report::ValueFormat::General;
};

struct SampleDataset
{
    QString name;
    int level = 0;
    QList<SampleField> fields;
};

// Every dataset the data bands walk, and the fields the template names of each.
class Collector
{
public:
    // Has to run for all master bands before anyBand, because reference() ignores fields of sets
    // it doesn't know. A dataset named twice keeps the level at which it was first met.
    void dataBand(const report::TemplateBand &band, int level)
    {
        if (!band.dataset.isEmpty() && find(band.dataset) < 0)
            m_sets.append({band.dataset, level, {}});
        for (const report::TemplateBand &d : band.details)
            dataBand(d, level + 1);
    }

    // Goes through everything nested in the band, group headers and footers included, so a field
    // used in just one of them still gets a column.
    void anyBand(const report::TemplateBand &band)
    {
        if (!band.visibleIf.isEmpty())
            condition(band.visibleIf);
        for (const report::TemplateItem &item : band.items)
            this->item(item);
        for (const auto *list : {&band.headers, &band.footers, &band.details, &band.children})
            for (const report::TemplateBand &b : *list)
                anyBand(b);
        for (const report::TemplateGroup &g : band.groups) {
            text(g.by, report::ValueFormat::General);
            for (const report::TemplateBand &b : g.header)
                anyBand(b);
            for (const report::TemplateBand &b : g.footer)
                anyBand(b);
        }
    }

    QList<SampleDataset> sets() const { return m_sets; }

private:
    int find(const QString &name) const
    {
        for (int i = 0; i < m_sets.size(); ++i)
            if (m_sets[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    void item(const report::TemplateItem &item)
    {
        if (!item.visibleIf.isEmpty())
            condition(item.visibleIf);
        if (item.kind == report::TemplateItem::Text)
            text(item.text, item.format.kind);
    }

    // A condition that doesn't parse adds no fields. One that does says nothing about how its
    // values are displayed, so they are recorded as General.
    void condition(const QString &text)
    {
        report::Condition c;
        QString error;
        if (!c.parse(text, &error))
            return;
        for (const report::TextToken &t : c.tokens())
            token(t, report::ValueFormat::General);
    }

    void text(const QString &text, report::ValueFormat::Kind format)
    {
        report::ParsedText parsed;
        QString error;
        if (!report::parseText(text, &parsed, &error))
            return;
        // Only a text showing one value tells that value's kind by its format.
        const bool single = parsed.isSingleExpression();
        for (const report::TextToken &t : parsed.tokens)
            token(t, single ? format : report::ValueFormat::General);
    }

    void token(const report::TextToken &t, report::ValueFormat::Kind format)
    {
        // Count is left out because its argument tells nothing of a numeric field; the argument of
        // another aggregate is taken as a number.
        if (t.kind == report::TextToken::Reference)
            reference(t.text, format);
        else if (t.kind == report::TextToken::Aggregate && t.function != report::TextToken::Count)
            reference(t.argument, report::ValueFormat::Number);
    }

    void reference(const QString &text, report::ValueFormat::Kind format)
    {
        for (SampleDataset &set : m_sets) {
            // The dot belongs to the prefix, so a set called "Wplaty" doesn't catch
            // "WplatyInne.KWOTA". The reference "wplaty.KWOTA" matches whatever its case and gives
            // the field KWOTA.
            const QString prefix = set.name + QLatin1Char('.');
            if (text.size() <= prefix.size() || !text.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            const QString field = text.mid(prefix.size()).trimmed();
            for (SampleField &f : set.fields) {
                if (f.name.compare(field, Qt::CaseInsensitive) == 0) {
                    // The first telling format wins: a field met as General and later as Money
                    // becomes Money, and a Date after that changes nothing.
                    if (f.format == report::ValueFormat::General)
                        f.format = format;
                    return;
                }
            }
            set.fields.append({field, format});
            return;
        }
    }

    QList<SampleDataset> m_sets;
};

// The search is case-sensitive, so the name must already be in upper case, like the parts.
bool nameHas(const QString &upper, std::initializer_list<const char *> parts)
{
    for (const char *p : parts)
        if (upper.contains(QLatin1String(p)))
            return true;
    return false;
}

// A format known from the template decides first; the field's name is a guess used when there is
// none. The row counts from 0 and varies the value, so rows can be told apart.
QVariant sampleValue(const SampleField &field, int row)
{
    static const QStringList people{QStringLiteral("Kowalska Anna"),    QStringLiteral("Nowak Jan"),
                                    QStringLiteral("Wiśniewska Zofia"), QStringLiteral("Wójcik Piotr"),
                                    QStringLiteral("Kamińska Maria"),   QStringLiteral("Lewandowski Adam")};
    const QString upper = field.name.toUpper();
    // Row 0 is six days ago and row 5 is yesterday, so dates rise down the list.
    const QDate day = QDate::currentDate().addDays(-(MasterRows - row));
    switch (field.format) {
    case report::ValueFormat::Date:
        return day;
    case report::ValueFormat::Time:
        return QTime(8, 0).addSecs(row * 1800);
    case report::ValueFormat::DateTime:
        return QDateTime(day, QTime(8, 0).addSecs(row * 1800));
    case report::ValueFormat::Money:
        // Row 0 gives 12500 grosze and row 1 gives 15075.
        return QVariant::fromValue(Money::fromGrosze(12500 + row * 2575));
    case report::ValueFormat::Number:
        return 10 + row * 3;
    default:
        break;
    }
    // The order of these tests matters, as a name may fit several. DATA_GODZINA stops here with a
    // date and time before the test for DATA, and IDOPIEKUN becomes a number before OPIEKUN could
    // make it a person.
    if (nameHas(upper, {"CZAS", "GODZINA"}))
        return QDateTime(day, QTime(8, 0).addSecs(row * 1800));
    if (upper.contains(QLatin1String("DATA")))
        return day;
    if (nameHas(upper,
                {"KWOTA", "SALDO", "WPLAT", "NALEZ", "OPLAT", "CENA", "SUMA", "WARTOSC", "POZOSTALO",
                 "WYDANO", "ZALICZ"}))
        return QVariant::fromValue(Money::fromGrosze(12500 + row * 2575));
    if (upper.startsWith(QLatin1String("ID"))
        || nameHas(upper, {"LICZBA", "ILOSC", "NUMER", "RODZAJ", "UZYTKOWNIK"}))
        return row + 1;
    if (nameHas(upper, {"NAZWISKO", "OPIEKUN", "DZIECKO"}))
        return people[row % people.size()];
    if (upper.contains(QLatin1String("OPIS")))
        return QStringLiteral("Przykładowy opis %1").arg(row + 1);
    if (upper.contains(QLatin1String("NAZWA")))
        return QStringLiteral("Przykładowa nazwa %1").arg(row + 1);
    // No rule fitted, so the name itself is shown: KOLOR in row 0 reads "Kolor 1". The empty test
    // guards word[0].
    QString word = field.name.toLower();
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    return QStringLiteral("%1 %2").arg(word).arg(row + 1);
}

} // namespace

TemplateSampleData makeSampleData(const report::ReportTemplate &tpl)
{
    Collector collector;
    // The first pass registers the datasets. The second visits the masters again, this time for
    // the fields, together with titles, headers, footers and summary, which may refer to the same
    // sets.
    for (const report::TemplateBand &m : tpl.masters)
        collector.dataBand(m, 0);
    for (const auto *list : {&tpl.reportTitle, &tpl.pageHeader, &tpl.pageFooter, &tpl.columnHeader,
                             &tpl.columnFooter, &tpl.summary, &tpl.masters})
        for (const report::TemplateBand &b : *list)
            collector.anyBand(b);

    TemplateSampleData data;
    for (const SampleDataset &set : collector.sets()) {
        QStringList names;
        for (const SampleField &f : set.fields)
            names << f.name;
        QList<QVariantList> rows;
        const int count = set.level == 0 ? MasterRows : DetailRows;
        for (int r = 0; r < count; ++r) {
            QVariantList row;
            // Values go in the same order as names, which is how a row's columns are matched to
            // their fields.
            for (const SampleField &f : set.fields)
                row << sampleValue(f, r);
            rows << row;
        }
        data.datasets.push_back(std::make_unique<report::MemoryDataset>(set.name, names, rows));
    }

    // The template's own variables keep their defaults; any other name shows itself.
    QStringList declared;
    for (const report::TemplateVariable &v : tpl.variables)
        declared << v.name.toLower();
    // The names are captured by value because the resolver is called after this function has
    // returned. Returning false leaves a declared variable to its default; an undeclared one
    // called Okres comes out as «Okres».
    data.variables.add([declared](const QString &name, QVariant &value) {
        if (declared.contains(name.toLower()))
            return false;
        value = QStringLiteral("«%1»").arg(name);
        return true;
    });
    return data;
}
