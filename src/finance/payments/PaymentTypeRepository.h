#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace fdb {
class Transaction;
}

// A payment title (TYPYWPLAT): only a suggestion for the description of a payment; nothing refers
// to it by key.
struct PaymentTypeRecord
{
    int idTypuWplaty = 0; // 0 until it is saved
    QString nazwaTypuWplaty;

    bool operator==(const PaymentTypeRecord &) const = default;
};

// The payment titles in the caller's transaction. An empty title is refused
// (RecordRefusedError "Typ wpłaty nie może być pusty."); nothing is written then.
class PaymentTypeRepository
{
public:
    explicit PaymentTypeRepository(fdb::Transaction &tr) : m_tr(tr) { }

    // By title.
    QList<PaymentTypeRecord> list() const;
    std::optional<PaymentTypeRecord> load(int id) const;
    // The titles, for the payment dialog's suggestions.
    QStringList nazwy() const;
    int save(PaymentTypeRecord &r);
    void remove(int id);

private:
    fdb::Transaction &m_tr;
};
