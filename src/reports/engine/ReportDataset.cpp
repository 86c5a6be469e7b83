/*
 * Gives datasets their case-insensitive field lookup and implements a dataset over rows held in
 * memory. MemoryDataset::open() copies no rows: it lists the indexes of those to show, either all
 * or the ones matching the master's key, and stepping, reading and counting go through that list.
 * setRows() and setMasterLink() leave the list as it was, so open() must follow them before rows
 * are read again.
 */
#include "ReportDataset.h"

#include "ReportExpression.h"

namespace report {

int ReportDataset::fieldIndex(const QStringList &fields, const QString &name)
{
    // With names differing only in case, the first one wins.
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------

MemoryDataset::MemoryDataset(const QString &name, const QStringList &fields, QList<QVariantList> rows)
    : ReportDataset(name), m_fields(fields), m_rows(std::move(rows))
{ }

void MemoryDataset::setRows(QList<QVariantList> rows)
{
    m_rows = std::move(rows);
}

void MemoryDataset::setMasterLink(const QString &masterDataset, const QString &masterField,
                                  const QString &detailField)
{
    m_masterDataset = masterDataset;
    m_masterField = masterField;
    m_detailField = detailField;
}

bool MemoryDataset::open(const MasterRows &masters, QString *error)
{
    m_visible.clear();
    m_pos = 0;
    // An empty master name means no link: every row is shown.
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
            *error = QStringLiteral(
                         "Zbiór danych „%1”: zbiór nadrzędny „%2” nie stoi na wierszu z polem „%3”.")
                         .arg(name(), m_masterDataset, m_masterField);
        return false;
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        const QVariant v = m_rows.at(i).value(detail);
        // Empty values never match, even against an empty master key. With key 7 and detail values
        // 7, 3, empty, 7 the visible indexes become 0 and 3.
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
    // m_pos counts visible rows and m_visible turns it into a stored row: in a list of 0 and 3,
    // position 1 reads row 3. A row shorter than the field list yields an invalid value for the
    // missing cells.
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

} // namespace report
