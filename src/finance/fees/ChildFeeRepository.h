#pragma once

#include "KodyOplat.h"
#include "core/Money.h"
#include "finance/CalculationMonth.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace fdb {
class Transaction;
}

// A fee assigned to a child (a DZIECIOPLATY row with IDTYPUOPLATY > 0) for whole months: from
// 00:00 of the first month's first day to 23:59:59.999 of the last month's last day, the bounds
// the monthly calculation compares with the month it charges.
struct ChildFeeRecord
{
    int idDzieciOplaty = 0; // 0 until it is saved
    int idDziecka = 0;
    int idTypuOplaty = 0;
    QDateTime uczeszczaOd;
    QDateTime uczeszczaDo;
    Money oplata; // per month, day or hour by the type's charging method
    Money zwrot; // fixed refund per day (refund methods 2 and 4)
    Money procentZwrotu; // 0-100 (refund methods 1, 3 and 5)
    QTime darmoweOd; // free hours of an hourly fee
    QTime darmoweDo;
    bool placZaliczkami = false;
    bool oplataJednorazowa = false;

    // Of the fee type, as the child's fee list shows them (read only).
    QString symbolTypu;
    RodzajOplaty rodzajOplaty = RodzajOplaty::Oplata;
    SposobZwrotu sposobZwrotu = SposobZwrotu::Brak;
    SposobNaliczania sposobNaliczania = SposobNaliczania::Miesieczny;

    // The months the fee covers, stored month-aligned. A last month before the first is refused
    // (RecordRefusedError) and the record is left as it was.
    void ustawOkres(const CalculationMonth &od, const CalculationMonth &do_);
    CalculationMonth odMiesiaca() const { return CalculationMonth::zDaty(uczeszczaOd.date()); }
    CalculationMonth doMiesiaca() const { return CalculationMonth::zDaty(uczeszczaDo.date()); }

    bool operator==(const ChildFeeRecord &) const = default;
};

namespace ChildFees {

// The refusal of a period whose last month comes before its first.
QString bladOkresu(const CalculationMonth &od, const CalculationMonth &do_);
// "400,00 /m-c", "12,50 /dzień", "8,00 /godz." by the charging method.
QString tekstOplaty(const ChildFeeRecord &r);
// "90 %" for refund methods 1, 3 and 5, otherwise the fixed refund "12,00 zł".
QString tekstZwrotu(const ChildFeeRecord &r);

} // namespace ChildFees

// The fee list's filters: only the fees in force in a month, only one kind (fees or meals).
struct ChildFeeFilter
{
    std::optional<CalculationMonth> miesiac;
    std::optional<RodzajOplaty> rodzaj;
};

// The children's fees in the caller's transaction. Throws fdb::DbError for what the database
// refuses, RecordRefusedError (Polish text) for what the rules refuse, NieznanyKodError for a fee
// whose type has a code the program does not know; nothing is written then. A fee keeps its type
// when the type is deleted (marked), so the list shows it all the same.
class ChildFeeRepository
{
public:
    explicit ChildFeeRepository(fdb::Transaction &tr) : m_tr(tr) { }

    // The fees of a child in one query, by start.
    QList<ChildFeeRecord> list(int idDziecka, const ChildFeeFilter &filter = {}) const;
    std::optional<ChildFeeRecord> load(int idDzieciOplaty) const;
    // Inserts a fee without a key (key set in `r`), updates one with a key. Refused: no child,
    // no fee type, a period whose end is before its start. The stored bounds are month-aligned
    // whatever times `r` carries.
    int save(ChildFeeRecord &r);
    void remove(int idDzieciOplaty);
    // The fee of this type the child already has in some of the months od-do (its key), none
    // when it has not; `pomin` leaves one fee out (the one being edited).
    std::optional<int> overlapping(int idDziecka, int idTypuOplaty, const CalculationMonth &od,
                                   const CalculationMonth &do_, int pomin = 0) const;
    // The first active child by name who has a fee; none when no child has one.
    std::optional<int> firstChildWithFees() const;

private:
    fdb::Transaction &m_tr;
};
