#pragma once

// The report datasets that read a facility database. The engine itself knows datasets only
// (reports/engine/ReportDataset.h); this is where the reports meet the data layer.

#include "reports/engine/ReportDataset.h"

#include <QVariantMap>

namespace fdb {
class Transaction;
}

namespace report {

// A query on a facility database. Every ":NAME" parameter takes, at each open, the value set
// with setParam, else the same-named field of a master's current row (MasterRows::anyValue);
// a parameter with neither stops the report with a message naming it. Values are read whole
// at open (a report's rows fit in memory), so the transaction may serve other queries meanwhile.
class SqlDataset : public ReportDataset
{
public:
    SqlDataset(const QString &name, fdb::Transaction &tr, const QString &sql);
    void setSql(const QString &sql);
    void setParam(const QString &name, const QVariant &value);

    bool open(const MasterRows &masters, QString *error) override;
    bool eof() const override;
    void next() override;
    QStringList fieldNames() const override;
    QVariant value(const QString &field, bool *found = nullptr) const override;
    int rowIndex() const override;
    int recordCount() const override;

private:
    fdb::Transaction *m_tr;
    QString m_sql;
    QVariantMap m_params; // upper-case names
    QStringList m_fields;
    QList<QVariantList> m_rows;
    int m_pos = 0;
};

} // namespace report
