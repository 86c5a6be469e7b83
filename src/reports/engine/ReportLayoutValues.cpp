// The values side of the layout: checking a template's names against the caller's datasets
// and variables before anything is laid out, and evaluating texts, conditions and sums.

#include "LayoutMarks.h"
#include "ReportLayout.h"

#include <QRegularExpression>

namespace report {

// Leaves by exception, so nothing after a call to it runs; parsed and condition rely on that when
// they fill their caches.
void ReportLayout::fail(const QString &message)
{
    throw LayoutAbort{message, false};
}

QString ReportLayout::itemLabel(const TemplateItem &it) const
{
    if (!it.name.isEmpty())
        return QStringLiteral("Element „%1”").arg(it.name);
    return QStringLiteral("Element w wierszu %1 szablonu").arg(it.sourceLine);
}

// Trims only the name asked for, ignores case and takes the first match. An unknown name gives
// nullptr, which callers have to allow for.
ReportDataset *ReportLayout::datasetByName(const QString &name) const
{
    for (ReportDataset *ds : m_datasets)
        if (ds && ds->name().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

bool ReportLayout::splitField(const QString &ref, ReportDataset **ds, QString *field) const
{
    // The longest dataset name followed by a dot wins ("Dni robocze.DATA").
    ReportDataset *best = nullptr;
    for (ReportDataset *d : m_datasets) {
        if (!d)
            continue;
        // The dot belongs to the prefix, so a dataset "Dni" does not claim "Dnia.DATA". With
        // datasets "Dni" and "Dni.Wolne" the text "Dni.Wolne.DATA" matches both; the longer name
        // wins and mid(9 + 1) leaves "DATA".
        const QString prefix = d->name() + QLatin1Char('.');
        if (ref.startsWith(prefix, Qt::CaseInsensitive) && (!best || d->name().size() > best->name().size()))
            best = d;
    }
    if (!best)
        return false;
    *ds = best;
    *field = ref.mid(best->name().size() + 1).trimmed();
    // A text such as "Dni." names no field and counts as no match. Both outputs are already
    // written by then, so callers may use them only when the result is true.
    return !field->isEmpty();
}

const ParsedText &ReportLayout::parsed(const TemplateItem &it)
{
    // The cache is keyed by the item's address, so the template's items must stay where they are
    // during the run; a copied item would be parsed again.
    auto found = m_parsed.find(&it);
    if (found != m_parsed.end())
        return *found;
    ParsedText pt;
    QString err;
    if (!parseText(it.text, &pt, &err))
        fail(QStringLiteral("%1: %2.").arg(itemLabel(it), err));
    return *m_parsed.insert(&it, pt);
}

const Condition &ReportLayout::condition(const QString &text)
{
    auto found = m_conditions.find(text);
    if (found != m_conditions.end())
        return **found;
    auto c = std::make_shared<Condition>();
    QString err;
    if (!c->parse(text, &err))
        fail(err);
    // The cache holds shared pointers, so the Condition returned by reference keeps its address
    // when a later insert moves the cache's entries.
    m_conditions.insert(text, c);
    return *c;
}

// ---------------------------------------------------------------------------------------------
// Checking names

void ReportLayout::validateTokens(const QList<TextToken> &tokens, const QString &label, const Scope &scope)
{
    for (const TextToken &t : tokens) {
        if (t.kind == TextToken::Reference) {
            ReportDataset *ds = nullptr;
            QString field;
            // A dataset field comes first, then the caller's variables, then the template's own,
            // as in tokenValue. Only the dataset's name is checked here; a missing field is
            // reported by fieldValue when the row is read.
            if (splitField(t.text, &ds, &field))
                continue;
            QVariant v;
            if (m_vars.resolve(t.text, v))
                continue;
            bool known = false;
            for (const TemplateVariable &tv : m_tpl.variables)
                known = known || tv.name.compare(t.text, Qt::CaseInsensitive) == 0;
            if (!known) {
                // A name shaped like a call, such as "SUMA(Dni.KWOTA)", gets a message listing the
                // functions that exist; other names are reported as unknown variables.
                static const QRegularExpression call(
                    QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s*\\(.*\\)$"));
                if (const auto m = call.match(t.text); m.hasMatch())
                    fail(
                        QStringLiteral("%1: nieznana funkcja „%2” w [%3] (znane: SUM, COUNT, AVG, MIN, MAX).")
                            .arg(label, m.captured(1), t.text));
                fail(QStringLiteral("%1: nieznana zmienna [%2]").arg(label, t.text));
            }
        } else if (t.kind == TextToken::Aggregate) {
            // An aggregate registers the accumulator that will gather it, so this check has to run
            // before the first row is counted. tokenValue finds it again by scope and token text.
            Accumulator acc;
            acc.scope = scope.aggregates;
            acc.key = t.text;
            acc.function = t.function;
            acc.label = label;
            // No argument means the rows of the scope's data band. COUNT with a bare dataset name
            // leaves the field empty and counts that dataset's rows. Other forms go through
            // splitField and need a field.
            if (t.argument.isEmpty()) {
                acc.countBand = scope.dataBand;
            } else if (ReportDataset *ds = datasetByName(t.argument); ds && t.function == TextToken::Count) {
                acc.dataset = ds;
            } else if (!splitField(t.argument, &acc.dataset, &acc.field)) {
                fail(QStringLiteral("%1: w [%2] nie ma znanego zbioru danych i pola (zapis: Zbiór.POLE)")
                         .arg(label, t.text));
            }
            // The same sum used twice in one scope shares one accumulator; a second one with that
            // key would be filled but not read, as tokenValue stops at the first.
            bool exists = false;
            for (const Accumulator &a : m_accumulators)
                exists = exists || (a.scope == acc.scope && a.key == acc.key);
            if (!exists)
                m_accumulators.append(acc);
        }
    }
}

void ReportLayout::validateBand(const TemplateBand &b, const Scope &outer)
{
    Scope scope = outer;
    const QString bandLabel = QStringLiteral("Pasmo „%1”").arg(b.name);
    if (b.isData()) {
        ReportDataset *ds = datasetByName(b.dataset);
        if (!ds)
            fail(QStringLiteral("%1: brak zbioru danych „%2”.").arg(bandLabel, b.dataset));
        // Reopening a dataset a master stands on would rewind the master: the report would end
        // after its first row as if that were all.
        for (const TemplateBand *outerData : std::as_const(m_validatingData))
            if (datasetByName(outerData->dataset) == ds)
                fail(QStringLiteral("%1: zbiór danych „%2” przegląda już pasmo nadrzędne „%3”.")
                         .arg(bandLabel, b.dataset, outerData->name));
        // The band's address names the scope: sums in its items, children, header and footer are
        // kept under it, and [Line] there counts its rows.
        scope = Scope{&b, &b};
    }
    if (!b.visibleIf.isEmpty())
        validateTokens(condition(b.visibleIf).tokens(), bandLabel, scope);
    for (const TemplateItem &it : b.items) {
        const QString label = itemLabel(it);
        if (it.kind == TemplateItem::Text)
            validateTokens(parsed(it).tokens, label, scope);
        if (!it.visibleIf.isEmpty())
            validateTokens(condition(it.visibleIf).tokens(), label, scope);
        if (it.kind == TemplateItem::Image && !it.imageVariable.isEmpty()) {
            TextToken t;
            t.kind = TextToken::Reference;
            t.text = it.imageVariable;
            validateTokens({t}, label, scope);
        }
    }
    for (const TemplateBand &c : b.children)
        validateBand(c, scope);
    for (const TemplateBand &h : b.headers)
        validateBand(h, scope);
    for (const TemplateBand &f : b.footers)
        validateBand(f, scope);
    for (const TemplateGroup &g : b.groups) {
        // A group's sums are kept under the group's own address, apart from the band's, while
        // [Line] still follows the data band around it.
        const Scope gs{&g, &b};
        ParsedText by;
        QString err;
        if (!parseText(g.by, &by, &err))
            fail(QStringLiteral("%1, grupa: %2.").arg(bandLabel, err));
        validateTokens(by.tokens, bandLabel, gs);
        for (const TemplateBand &h : g.header)
            validateBand(h, gs);
        for (const TemplateBand &f : g.footer)
            validateBand(f, gs);
    }
    // The band is listed only while its details are checked, because they run while its dataset
    // stands on a row. Bands side by side may therefore walk the same dataset, nested ones may
    // not.
    if (b.isData())
        m_validatingData.append(&b);
    for (const TemplateBand &d : b.details)
        validateBand(d, scope);
    if (b.isData())
        m_validatingData.removeLast();
}

void ReportLayout::validate()
{
    // Set before the scopes are built: page and report scopes use the first master for [Line] and
    // for counts without an argument. It is null in a template without masters.
    m_firstMaster = m_tpl.masters.isEmpty() ? nullptr : &m_tpl.masters.first();
    const Scope report{m_reportScope, m_firstMaster};
    const Scope page{m_pageScope, m_firstMaster};
    for (const auto &b : m_tpl.pageHeader)
        validateBand(b, page);
    for (const auto &b : m_tpl.pageFooter)
        validateBand(b, page);
    for (const auto *list :
         {&m_tpl.reportTitle, &m_tpl.columnHeader, &m_tpl.columnFooter, &m_tpl.summary, &m_tpl.masters})
        for (const auto &b : *list)
            validateBand(b, report);
}

// ---------------------------------------------------------------------------------------------
// Sums

void ReportLayout::Accumulator::reset()
{
    money = Money();
    number = 0;
    integer = 0;
    hasMoney = hasDouble = false;
    count = 0;
    min = max = QVariant();
}

// Money, whole numbers and floating point are summed apart and joined only in result, so money is
// not rounded through a double on the way. Returns false only for a non-empty SUM or AVG value
// that is not a number.
bool ReportLayout::Accumulator::add(const QVariant &v)
{
    if (function == TextToken::Count) {
        ++count;
        return true;
    }
    // Empty values leave the count alone too: 10, empty and 20 average to 30 / 2 = 15. COUNT has
    // returned above, so it does count such rows.
    if (isEmptyValue(v))
        return true;
    ++count;
    if (function == TextToken::Min || function == TextToken::Max) {
        if (function == TextToken::Min && (!min.isValid() || compareValues(v, min) < 0))
            min = v;
        if (function == TextToken::Max && (!max.isValid() || compareValues(v, max) > 0))
            max = v;
        return true;
    }
    if (isMoney(v)) {
        money += v.value<Money>();
        hasMoney = true;
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long: {
        // Past the largest integer the sum goes on in floating point.
        const qint64 x = v.toLongLong();
        qint64 sum = 0;
        // On overflow integer keeps its old sum and only this value moves to number; result adds
        // the two parts.
        if (__builtin_add_overflow(integer, x, &sum)) {
            number += double(x);
            hasDouble = true;
        } else {
            integer = sum;
        }
        return true;
    }
    default: {
        bool ok = false;
        const double d = numericValue(v, &ok);
        if (!ok) {
            // Takes back the increment made above, so a refused value does not weigh on the
            // average.
            --count;
            return false;
        }
        number += d;
        hasDouble = true;
        return true;
    }
    }
}

QVariant ReportLayout::Accumulator::result() const
{
    switch (function) {
    case TextToken::Count:
        return count;
    case TextToken::Min:
        return min;
    case TextToken::Max:
        return max;
    case TextToken::Sum:
    case TextToken::Avg:
        break;
    }
    // Once money was added the whole sum is Money: 10.00 in money and a plain 5 make 15.00.
    // Failing that, a floating point part makes it a double; whole numbers alone stay an integer,
    // which is 0 after a reset.
    QVariant sum;
    if (hasMoney)
        sum = QVariant::fromValue(money + Money::fromRaw(integer * Money::Scale) + Money::fromDouble(number));
    else if (hasDouble)
        sum = number + double(integer);
    else
        sum = integer;
    if (function == TextToken::Sum)
        return sum;
    if (count == 0)
        return {};
    // The division stays inside Money instead of going through a double: 15.00 over 2 values gives
    // 7.50.
    if (hasMoney)
        return QVariant::fromValue(sum.value<Money>().mulDiv(1, count));
    bool ok = false;
    return numericValue(sum, &ok) / double(count);
}

void ReportLayout::resetScope(const void *scope)
{
    for (Accumulator &a : m_accumulators)
        if (a.scope == scope)
            a.reset();
    if (recording())
        record(LayoutStep::ResetScope).scope = scope;
}

void ReportLayout::visitRow(ReportDataset *ds)
{
    // The hook runs before the snapshot, so what it changes in the row is kept too. fieldValue and
    // [Line] show this snapshot once the dataset has reached its end.
    if (ds->onRow)
        ds->onRow(*ds);
    m_current.insert(ds, snapshot(ds));
}

ReportLayout::Snapshot ReportLayout::snapshot(ReportDataset *ds) const
{
    Snapshot s;
    s.fields = ds->fieldNames();
    s.values.reserve(s.fields.size());
    for (const QString &f : s.fields)
        s.values.append(ds->value(f));
    s.line = ds->rowIndex() + 1;
    s.valid = true;
    return s;
}

// The row each opened dataset shows a text now, as fieldValue and [Line] find it.
QHash<ReportDataset *, ReportLayout::Snapshot> ReportLayout::dataView() const
{
    if (m_view)
        return *m_view;
    QHash<ReportDataset *, Snapshot> view;
    for (ReportDataset *ds : m_opened) {
        if (auto f = m_frozen.constFind(ds); f != m_frozen.constEnd())
            view.insert(ds, *f);
        else if (!ds->eof())
            view.insert(ds, snapshot(ds));
        else
            view.insert(ds, m_current.value(ds));
    }
    return view;
}

void ReportLayout::accumulate(const TemplateBand &band, ReportDataset *ds, bool pageScope)
{
    LayoutStep step(LayoutStep::Add);
    // Recorded steps refer to accumulators by this index, so the list must keep its order once
    // validate has filled it.
    for (qsizetype i = 0; i < m_accumulators.size(); ++i) {
        Accumulator &a = m_accumulators[i];
        // Page sums count a row on the page its band lands on, so they are added after the
        // band is placed; every other scope when the row is reached.
        if ((a.scope == m_pageScope) != pageScope)
            continue;
        QVariant v;
        // Matching is by dataset, not by band, so a sum grows whichever band walks its dataset. An
        // empty field is COUNT of the dataset and adds 1 a row.
        if (a.dataset == ds) {
            v = a.field.isEmpty() ? QVariant(1) : ds->value(a.field);
            if (!a.add(v))
                fail(QStringLiteral("%1: w [%2] wartość „%3” nie jest liczbą.")
                         .arg(a.label, a.key, formatValue(v, ValueFormat()).left(80)));
        } else if (!a.dataset && a.countBand == &band) {
            v = 1;
            a.add(v);
        } else {
            continue;
        }
        if (recording())
            step.adds.append({i, v});
    }
    if (!step.adds.isEmpty())
        m_steps.append(std::move(step));
}

// ---------------------------------------------------------------------------------------------
// Values

void ReportLayout::ensureOpen(ReportDataset *ds)
{
    if (m_opened.contains(ds))
        return;
    // A dataset no band walks shows its first row wherever it is named.
    QString err;
    if (!ds->open(*this, &err))
        fail(err.isEmpty() ? QStringLiteral("Nie można otworzyć zbioru danych „%1”.").arg(ds->name()) : err);
    // Listed only after a successful open and before the hook runs, so a hook that leads back here
    // finds the dataset open instead of opening it twice.
    m_opened.append(ds);
    if (!ds->eof()) {
        if (ds->onRow)
            ds->onRow(*ds);
    }
}

QVariant ReportLayout::fieldValue(ReportDataset *ds, const QString &field, const QString &label)
{
    if (!m_opened.contains(ds)) {
        // A dataset that belongs to a data band is left for that band to open, and until then its
        // fields come out empty. Masters and their details are the places to look, since data
        // bands stand nowhere else.
        std::function<bool(const TemplateBand &)> walks = [&](const TemplateBand &b) {
            if (b.isData() && datasetByName(b.dataset) == ds)
                return true;
            for (const auto &d : b.details)
                if (walks(d))
                    return true;
            return false;
        };
        bool walked = false;
        for (const auto &m : m_tpl.masters)
            walked = walked || walks(m);
        if (!walked)
            ensureOpen(ds);
    }
    auto fromSnapshot = [&](const Snapshot &s) -> QVariant {
        for (int i = 0; i < s.fields.size(); ++i)
            if (s.fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
                return s.values.value(i);
        fail(QStringLiteral("%1: zbiór danych „%2” nie ma pola „%3”.").arg(label, ds->name(), field));
    };
    // Used when there is no row to show: the value is empty, but a misspelt field is still an
    // error. If the dataset gives no field names, the check is skipped.
    auto noRow = [&]() -> QVariant {
        const QStringList names = ds->fieldNames();
        if (!names.isEmpty()) {
            bool known = false;
            for (const QString &n : names)
                known = known || n.compare(field, Qt::CaseInsensitive) == 0;
            if (!known)
                fail(QStringLiteral("%1: zbiór danych „%2” nie ma pola „%3”.").arg(label, ds->name(), field));
        }
        return {};
    };
    // A kept row's step being replayed: the rows as they were then.
    if (m_view) {
        if (auto v = m_view->constFind(ds); v != m_view->constEnd())
            return v->valid ? fromSnapshot(*v) : noRow();
    }
    if (auto f = m_frozen.constFind(ds); f != m_frozen.constEnd())
        return fromSnapshot(*f);
    // A live row is read straight from the dataset. Past the end the row kept by visitRow is used,
    // so a footer printed after the last row can still name a field.
    if (m_opened.contains(ds) && !ds->eof()) {
        bool found = false;
        const QVariant v = ds->value(field, &found);
        if (!found)
            fail(QStringLiteral("%1: zbiór danych „%2” nie ma pola „%3”.").arg(label, ds->name(), field));
        return v;
    }
    if (auto c = m_current.constFind(ds); c != m_current.constEnd())
        return fromSnapshot(*c);
    return noRow();
}

QVariant ReportLayout::variableValue(const QString &name, const QString &label)
{
    QVariant v;
    if (m_vars.resolve(name, v))
        return v;
    for (const TemplateVariable &tv : m_tpl.variables)
        if (tv.name.compare(name, Qt::CaseInsensitive) == 0)
            return tv.defaultValue;
    fail(QStringLiteral("%1: nieznana zmienna [%2]").arg(label, name));
}

QVariant ReportLayout::tokenValue(const TextToken &t, const Scope &scope, const QString &label)
{
    switch (t.kind) {
    case TextToken::Literal:
        return t.text;
    case TextToken::Page:
        return QString(kPageMark);
    case TextToken::Pages:
        return QString(kPagesMark);
    case TextToken::Line: {
        // Without a data band, as in a template with no masters, the number is 0. Otherwise the
        // sources are asked in fieldValue's order, so number and fields come from the same row.
        if (!scope.dataBand)
            return 0;
        ReportDataset *ds = datasetByName(scope.dataBand->dataset);
        if (m_view) {
            if (auto v = m_view->constFind(ds); v != m_view->constEnd())
                return v->line;
        }
        if (auto f = m_frozen.constFind(ds); f != m_frozen.constEnd())
            return f->line;
        if (ds && !ds->eof())
            return ds->rowIndex() + 1;
        return m_current.value(ds).line;
    }
    case TextToken::Date:
        return m_date;
    case TextToken::Time:
        return m_time;
    case TextToken::Aggregate:
        for (const Accumulator &a : m_accumulators)
            if (a.scope == scope.aggregates && a.key == t.text)
                return a.result();
        return {};
    case TextToken::Reference: {
        ReportDataset *ds = nullptr;
        QString field;
        if (splitField(t.text, &ds, &field))
            return fieldValue(ds, field, label);
        return variableValue(t.text, label);
    }
    }
    return {};
}

QString ReportLayout::evaluateText(const TemplateItem &it, const Scope &scope, QVariant *single)
{
    const ParsedText &pt = parsed(it);
    const QString label = itemLabel(it);
    QString out;
    for (const TextToken &t : pt.tokens) {
        if (t.kind == TextToken::Literal) {
            out += t.text;
            continue;
        }
        const QVariant v = tokenValue(t, scope, label);
        // Page marks and row numbers bypass the item's format, so a money or date format cannot
        // alter them.
        if (t.kind == TextToken::Page || t.kind == TextToken::Pages || t.kind == TextToken::Line)
            out += v.toString();
        else
            out += formatValue(v, it.format);
        // The raw value is handed out only when the text is a single expression; in mixed text
        // *single keeps what the caller put there. A page mark is no value, so it gives an invalid
        // QVariant.
        if (single && pt.isSingleExpression())
            *single = (t.kind == TextToken::Page || t.kind == TextToken::Pages) ? QVariant() : v;
    }
    return out;
}

bool ReportLayout::visible(const QString &text, const Scope &scope, const QString &label)
{
    if (text.trimmed().isEmpty())
        return true;
    const Condition &c = condition(text);
    return c.evaluate([&](const TextToken &t) {
        QVariant v = tokenValue(t, scope, label);
        // A condition needs numbers, so the marks are replaced: with 2 pages in the report the
        // page number counts as 3, and the page total as 0.
        if (t.kind == TextToken::Page || t.kind == TextToken::Pages)
            v = t.kind == TextToken::Page ? qsizetype(m_report.pages.size() + 1) : qsizetype(0);
        return v;
    });
}

QVariant ReportLayout::value(const QString &dataset, const QString &field) const
{
    for (const OpenBand &o : m_stack) {
        if (o.dataset->name().compare(dataset, Qt::CaseInsensitive) == 0 && !o.dataset->eof()) {
            bool found = false;
            const QVariant v = o.dataset->value(field, &found);
            return found ? v : QVariant();
        }
    }
    return {};
}

QVariant ReportLayout::anyValue(const QString &field, bool *found) const
{
    // Unlike value, this goes on to the next open band when a row lacks the field. A non-null
    // found is set on both ways out, which tells a missing field from an empty value.
    for (const OpenBand &o : m_stack) {
        if (o.dataset->eof())
            continue;
        bool has = false;
        const QVariant v = o.dataset->value(field, &has);
        if (has) {
            if (found)
                *found = true;
            return v;
        }
    }
    if (found)
        *found = false;
    return {};
}

} // namespace report
