#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace report {

class ReportDataset;

// What a detail dataset sees of the rows its masters stand on while it is reopened.
class MasterRows
{
public:
    virtual ~MasterRows() = default;
    // The current row's value of a field of another dataset; an invalid QVariant when that
    // dataset is not open on a row or has no such field.
    virtual QVariant value(const QString &dataset, const QString &field) const = 0;
    // The first master (in template order) that has a field of this name, for parameter binding.
    virtual QVariant anyValue(const QString &field, bool *found = nullptr) const = 0;
};

// A named dataset handed to the engine by the report's caller. The engine opens it before its
// band is laid out, and again for every row of its master band(s).
class ReportDataset
{
public:
    explicit ReportDataset(const QString &name) : m_name(name) { }
    virtual ~ReportDataset() = default;

    const QString &name() const { return m_name; }

    // (Re)opens on the first row. A false return stops the report with *error.
    virtual bool open(const MasterRows &masters, QString *error) = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;
    virtual QStringList fieldNames() const = 0;
    // Field names compare case-insensitively. Money comes as a Money QVariant, dates as QDate,
    // timestamps as QDateTime.
    virtual QVariant value(const QString &field, bool *found = nullptr) const = 0;
    // Rows since open, 0-based; used for [Line] and the running row number.
    virtual int rowIndex() const = 0;
    // Rows of the current open when known (progress), else -1.
    virtual int recordCount() const { return -1; }

    // Called by the engine whenever this dataset moves to a row (after open and after next),
    // so a caller can chain its own work to it (the journal's "reopened when ... moves").
    std::function<void(ReportDataset &)> onRow;

protected:
    // The index of a field in a list of names compared case-insensitively; -1 when missing.
    static int fieldIndex(const QStringList &fields, const QString &name);

private:
    QString m_name;
};

// Rows kept in memory: the report of a window that has its list already, tests, sample data.
// With a master link the rows shown are those whose detailField equals the master's current
// masterField value.
class MemoryDataset : public ReportDataset
{
public:
    MemoryDataset(const QString &name, const QStringList &fields, QList<QVariantList> rows = {});
    void setRows(QList<QVariantList> rows);
    void setMasterLink(const QString &masterDataset, const QString &masterField, const QString &detailField);

    bool open(const MasterRows &masters, QString *error) override;
    bool eof() const override;
    void next() override;
    QStringList fieldNames() const override;
    QVariant value(const QString &field, bool *found = nullptr) const override;
    int rowIndex() const override;
    int recordCount() const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    QList<int> m_visible;
    int m_pos = 0;
    QString m_masterDataset, m_masterField, m_detailField;
};

using ReportDatasets = QList<ReportDataset *>; // not owned by the engine

} // namespace report
