#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace fdb {
class Transaction;
}

// A child of the facility (DZIECI). Keys that may be empty in the table are 0 here when they are.
struct ChildRecord
{
    int idDziecka = 0; // 0 until it is saved
    QString nazwisko;
    QString imie;
    QString nazwiskoImie; // derived by the database; read only
    int idOpiekuna = 0; // 0: no guardian yet
    bool usuniety = false; // in the archive
    bool usunietyBezpowrotnie = false; // permanently deleted (the row stays)
    int plec = 0; // 0 boy, 1 girl
    QString pesel; // as typed
    QDate dataUrodzenia; // invalid: not given
    QString miejsceUrodzenia;
    QString ulica;
    QString kodPocztowy;
    QString poczta;
    int idTypuMiejscowosci = 0;
    int idWojewodztwa = 0;
    int idPowiatu = 0;
    int idGminy = 0;
    QString notatka; // the short note the list shows
    QString uwagi; // free remarks; not read by list()

    bool operator==(const ChildRecord &) const = default;
};

// A row of the children list: the child with its guardian's name and its group on the list's day.
struct ChildListItem
{
    ChildRecord child;
    QString nazwiskoOpiekuna;
    int idGrupy = 0; // 0: in no group that day
    QString nazwaGrupy;
    QString nazwiskaWychowawcow; // the group's teachers, ", " between them
};

// What the children list shows.
struct ChildListFilter
{
    bool archiwum = false; // the archive (never the permanently deleted) instead of the active children
    bool tylkoBezOpiekuna = false; // only children without a guardian
    int idGrupy = 0; // only children of this group on `naDzien`; 0: every child
    QDate naDzien = QDate::currentDate(); // the day the group column is read for
    int idDziecka = 0; // only this child (one row read again); 0: all
};

// The children in the transaction the caller gives. Throws fdb::DbError for what the database
// refuses and RecordRefusedError (a Polish text) for what the rules refuse; nothing is written
// when it throws. No child row is ever deleted: the archive and the permanent removal are marks.
class ChildRepository
{
public:
    explicit ChildRepository(fdb::Transaction &tr) : m_tr(tr) { }

    // The list, by NAZWISKOIMIE in Polish order: the children in one query with the filter, and
    // the teachers of their groups in one more. The remarks (a memo) are left out.
    QList<ChildListItem> list(const ChildListFilter &filter) const;
    std::optional<ChildRecord> load(int idDziecka) const;
    // Inserts a child without a key (its key comes from GEN_DZIECI_ID and is set in `child`, which
    // also gets its NAZWISKOIMIE), updates one with a key; USUNIETY and the permanent mark are left
    // to the commands below. A child without surname and first name is refused with
    // "Podaj nazwisko i imię dziecka".
    int save(ChildRecord &child);
    // To the archive (USUNIETY 1) and back; a permanently deleted child is never restored.
    void archive(int idDziecka);
    void restore(int idDziecka);
    // Permanently deleted: USUNIETY and USUNIETYBEZPOWROTNIE 1; no list shows the child again.
    void removePermanently(int idDziecka);

private:
    void setMark(const QString &sql, int idDziecka);

    fdb::Transaction &m_tr;
};
