/*
 * Runs a query with named parameters and copies its whole result into memory, so stepping and
 * reading afterwards use neither the query nor the transaction. open() binds, executes and
 * fetches; eof(), next() and value() then work on the copy through one shared position, which
 * open() sets back to the first row. SQL or parameters changed between opens take effect at the
 * next open().
 */
#include "SqlDataset.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"

namespace report {

SqlDataset::SqlDataset(const QString &name, fdb::Transaction &tr, const QString &sql)
    : ReportDataset(name), m_tr(&tr), m_sql(sql)
{ }

void SqlDataset::setSql(const QString &sql)
{
    m_sql = sql;
}

void SqlDataset::setParam(const QString &name, const QVariant &value)
{
    // open() looks names up in upper case too, so a value set as "fromDate" answers :FROMDATE.
    // Setting a name again replaces its value.
    m_params.insert(name.toUpper(), value);
}

bool SqlDataset::open(const MasterRows &masters, QString *error)
{
    m_rows.clear();
    m_pos = 0;
    try {
        m_tr->startIfNeeded();
        fdb::Query q(*m_tr, m_sql);
        for (const QString &p : q.paramNames()) {
            const QString key = p.toUpper();
            if (m_params.contains(key)) {
                q.param(p).setVariant(m_params.value(key));
                continue;
            }
            bool found = false;
            // The flag decides, not the value: a master field that is null is still bound and does
            // not count as missing.
            const QVariant v = masters.anyValue(p, &found);
            if (!found) {
                if (error)
                    *error = QStringLiteral("Zbiór danych „%1”: brak wartości parametru :%2.").arg(name(), p);
                return false;
            }
            q.param(p).setVariant(v);
        }
        q.execute();
        m_fields.clear();
        for (int i = 0; i < q.fieldCount(); ++i)
            m_fields.append(q.fieldName(i));
        while (!q.eof()) {
            QVariantList row;
            row.reserve(m_fields.size());
            for (int i = 0; i < m_fields.size(); ++i)
                row.append(q.field(i).asVariant());
            m_rows.append(row);
            q.next();
        }
        q.close();
    } catch (const fdb::DbError &e) {
        // A fetch may fail halfway; dropping the rows read so far makes eof() true at once instead
        // of offering part of a result.
        m_rows.clear();
        if (error)
            *error = QStringLiteral("Zbiór danych „%1”: %2").arg(name(), e.message());
        return false;
    } catch (const std::exception &e) {
        m_rows.clear();
        if (error)
            *error = QStringLiteral("Zbiór danych „%1”: %2").arg(name(), QString::fromLocal8Bit(e.what()));
        return false;
    }
    return true;
}

bool SqlDataset::eof() const
{
    return m_pos >= m_rows.size();
}

void SqlDataset::next()
{
    if (m_pos < m_rows.size())
        ++m_pos;
}

QStringList SqlDataset::fieldNames() const
{
    return m_fields;
}

QVariant SqlDataset::value(const QString &field, bool *found) const
{
    const int i = fieldIndex(m_fields, field);
    if (found)
        *found = i >= 0;
    // Past the last row a known field still sets *found, but its value is invalid.
    if (i < 0 || eof())
        return {};
    return m_rows.at(m_pos).value(i);
}

int SqlDataset::rowIndex() const
{
    return m_pos;
}

int SqlDataset::recordCount() const
{
    return int(m_rows.size());
}

} // namespace report
