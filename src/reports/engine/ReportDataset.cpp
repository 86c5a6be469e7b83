#include "ReportDataset.h"

#include "ReportExpression.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"

namespace report {

namespace {

int fieldIndex(const QStringList &fields, const QString &name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------

MemoryDataset::MemoryDataset(const QString &name, const QStringList &fields, QList<QVariantList> rows)
    : ReportDataset(name), m_fields(fields), m_rows(std::move(rows))
{
}

void MemoryDataset::setRows(QList<QVariantList> rows)
{
    m_rows = std::move(rows);
}

void MemoryDataset::setMasterLink(const QString &masterDataset, const QString &masterField, const QString &detailField)
{
    m_masterDataset = masterDataset;
    m_masterField = masterField;
    m_detailField = detailField;
}

bool MemoryDataset::open(const MasterRows &masters, QString *error)
{
    m_visible.clear();
    m_pos = 0;
    if (m_masterDataset.isEmpty()) {
        for (int i = 0; i < m_rows.size(); ++i)
            m_visible.append(i);
        return true;
    }
    const int detail = fieldIndex(m_fields, m_detailField);
    if (detail < 0) {
        if (error)
            *error = QStringLiteral("Zbiór danych „%1” nie ma pola „%2”.").arg(name(), m_detailField);
        return false;
    }
    const QVariant key = masters.value(m_masterDataset, m_masterField);
    if (!key.isValid()) {
        if (error)
            *error = QStringLiteral("Zbiór danych „%1”: zbiór nadrzędny „%2” nie stoi na wierszu z polem „%3”.")
                         .arg(name(), m_masterDataset, m_masterField);
        return false;
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        const QVariant v = m_rows.at(i).value(detail);
        if (!isEmptyValue(v) && compareValues(v, key) == 0)
            m_visible.append(i);
    }
    return true;
}

bool MemoryDataset::eof() const
{
    return m_pos >= m_visible.size();
}

void MemoryDataset::next()
{
    if (m_pos < m_visible.size())
        ++m_pos;
}

QStringList MemoryDataset::fieldNames() const
{
    return m_fields;
}

QVariant MemoryDataset::value(const QString &field, bool *found) const
{
    const int i = fieldIndex(m_fields, field);
    if (found)
        *found = i >= 0;
    if (i < 0 || eof())
        return {};
    return m_rows.at(m_visible.at(m_pos)).value(i);
}

int MemoryDataset::rowIndex() const
{
    return m_pos;
}

int MemoryDataset::recordCount() const
{
    return int(m_visible.size());
}

// ---------------------------------------------------------------------------------------------

SqlDataset::SqlDataset(const QString &name, fdb::Transaction &tr, const QString &sql)
    : ReportDataset(name), m_tr(&tr), m_sql(sql)
{
}

void SqlDataset::setSql(const QString &sql)
{
    m_sql = sql;
}

void SqlDataset::setParam(const QString &name, const QVariant &value)
{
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
