/*
 * Fills the attendance journal and the refund marks for one child or one group over a range of
 * dates. The calendar is read once, and the select, entry and refund statements are built once,
 * then run with new parameters. A working day selects the children and writes the entry and the
 * refund marks for each; another day is skipped or cleared. The shape of the SQL depends on the
 * request, so the parameters set in the loop must follow the same conditions.
 */
#include "WpisyDziennika.h"

#include "attendance/calendar/Kalendarz.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"

#include <QList>

namespace {

// "D.IDDZIECKA=<child>" or the group's condition; keys are numbers written as numbers.
QString ktore(const JournalEntries &w, const QString &grupowo)
{
    // A child's key takes priority over the group, and `grupowo` is then dropped whole. With
    // idDziecka=0 and idGrupy=7 the prefix "DG.IDGRUPY=" becomes "DG.IDGRUPY=7".
    return w.idDziecka >= 1 ? QStringLiteral("D.IDDZIECKA=") + QString::number(w.idDziecka)
                            : grupowo + QString::number(w.idGrupy);
}

} // namespace

void UtworzWpisyDziennika(fdb::Transaction &tr, const WorkingWeek &tydzien, const JournalEntries &w)
{
    // A bad range ends quietly here; the calendar's constructor would throw for it.
    if (!w.od.isValid() || !w.do_.isValid() || w.do_ < w.od)
        return;
    tr.startIfNeeded();
    // The calendar of the whole range in one read.
    const WorkingDayCalendar kalendarz(tr, w.od, w.do_, tydzien);

    // The groups are joined with LEFT JOIN so that a single child is found even without a group
    // that day. COUNT(O.IDDZIECKA) skips NULL, so 0 means no entry yet.
    QString dzieci =
        QStringLiteral("SELECT D.IDDZIECKA, COUNT(O.IDDZIECKA) FROM DZIECI D LEFT JOIN DZIECIGRUPY DG ON "
                       "DG.IDDZIECKA=D.IDDZIECKA AND UCZESTNICZYOD<=:DATI AND UCZESTNICZYDO>=:DATI LEFT JOIN "
                       "DZIENNIKOBECNOSC O ON O.DATAOBECNOSCI=:DATI AND D.IDDZIECKA=O.IDDZIECKA WHERE "
                       "D.USUNIETY=0 AND ")
        + ktore(w, QStringLiteral("DG.IDGRUPY=")) + QStringLiteral(" GROUP BY D.IDDZIECKA, O.DATAOBECNOSCI ");
    if (!w.nadpisz)
        dzieci += QStringLiteral("HAVING COUNT(O.IDDZIECKA)=0");
    fdb::Query wybor(tr, dzieci);

    // Both hours are needed: with only one given, the entry is written with NULL in both.
    const bool zGodzinami = !w.nieobecny && w.przyjscie && w.wyjscie;
    fdb::Query wpis(
        tr,
        QStringLiteral("UPDATE OR INSERT INTO DZIENNIKOBECNOSC (DATAOBECNOSCI, IDDZIECKA, NIEOBECNY, "
                       "OBECNEODGODZINY, OBECNEDOGODZINY) VALUES ")
            + (zGodzinami ? QStringLiteral("(:DATAOBECNOSCI, :IDDZIECKA, 0, :OBECNEODGODZINY, "
                                           ":OBECNEDOGODZINY)")
                          : QStringLiteral(" (:DATAOBECNOSCI, :IDDZIECKA, :NIEOBECNY, NULL, NULL)"))
            + QStringLiteral(" MATCHING (DATAOBECNOSCI, IDDZIECKA)"));
    // Covers each fee of the child that is valid that day and has SPOSOBZWROTU 3 or 4. Without
    // `nadpisz` the matched branch sets DATAZWROTU to the value it already has, so an existing
    // mark keeps its ZWROT.
    fdb::Query zwroty(
        tr,
        QStringLiteral(
            "MERGE INTO DZIENNIKODLICZENIA OD USING (SELECT O.IDDZIECIOPLATY FROM DZIECIOPLATY O LEFT "
            "JOIN TYPYOPLAT T ON O.IDTYPUOPLATY=T.IDTYPUOPLATY WHERE (T.SPOSOBZWROTU=3 OR "
            "T.SPOSOBZWROTU=4) AND O.IDDZIECKA=:IDDZIECKA AND O.UCZESZCZAOD<=:DATAZWROTU AND "
            "O.UCZESZCZADO>=:DATAZWROTU) OP ON OD.IDOPLATY=OP.IDDZIECIOPLATY AND "
            "OD.IDDZIECKA=:IDDZIECKA AND OD.DATAZWROTU=:DATAZWROTU WHEN MATCHED THEN ")
            + (w.nadpisz ? QStringLiteral("UPDATE SET ZWROT=:ZWROT ")
                         : QStringLiteral("UPDATE SET DATAZWROTU=:DATAZWROTU "))
            + QStringLiteral("WHEN NOT MATCHED THEN INSERT (IDOPLATY, DATAZWROTU, IDDZIECKA, ZWROT) "
                             "VALUES (OP.IDDZIECIOPLATY, :DATAZWROTU, :IDDZIECKA, :ZWROT) "));

    const QString tylDniaWolnego = ktore(
        w,
        QStringLiteral(" AND D.IDDZIECKA IN (SELECT DISTINCT IDDZIECKA FROM DZIECIGRUPY DG WHERE "
                       "DG.UCZESTNICZYOD<=:DATI AND DG.UCZESTNICZYDO>=:DATI AND DG.IDGRUPY = "));
    // ktore drops the prefix for a child, so child 5 needs " AND " in front of "D.IDDZIECKA=5";
    // for a group the prefix opened the subquery, which still needs its closing bracket.
    const QString warunekDniaWolnego = w.idDziecka >= 1 ? QString(QStringLiteral(" AND ") + tylDniaWolnego)
                                                        : QString(tylDniaWolnego + QLatin1Char(')'));

    for (QDate d = w.od; d <= w.do_; d = d.addDays(1)) {
        if (kalendarz.DzienRoboczy(d)) {
            wybor.param(QStringLiteral("DATI")).setDate(d);
            wybor.execute();
            // The keys are collected and the cursor closed before writing, because the select
            // reads the same journal table that the loop changes.
            QList<int> wybrane;
            for (; !wybor.eof(); wybor.next())
                wybrane << wybor.field(0).asInt();
            wybor.close();
            for (const int id : wybrane) {
                wpis.param(QStringLiteral("DATAOBECNOSCI")).setDate(d);
                wpis.param(QStringLiteral("IDDZIECKA")).setInt(id);
                if (zGodzinami) {
                    wpis.param(QStringLiteral("OBECNEODGODZINY")).setTime(*w.przyjscie);
                    wpis.param(QStringLiteral("OBECNEDOGODZINY")).setTime(*w.wyjscie);
                } else {
                    wpis.param(QStringLiteral("NIEOBECNY")).setInt(w.nieobecny ? 1 : 0);
                }
                wpis.execute();
                zwroty.param(QStringLiteral("IDDZIECKA")).setInt(id);
                zwroty.param(QStringLiteral("DATAZWROTU")).setDate(d);
                zwroty.param(QStringLiteral("ZWROT")).setInt(w.zwrot ? 1 : 0);
                zwroty.execute();
            }
        } else if (w.wyczyscDniWolne) {
            for (const QString &tabela :
                 {QStringLiteral("DELETE FROM DZIENNIKOBECNOSC D WHERE D.DATAOBECNOSCI = :DATI"),
                  QStringLiteral("DELETE FROM DZIENNIKODLICZENIA D WHERE D.DATAZWROTU = :DATI")}) {
                // Both deletes call their table D and their date :DATI, so one condition fits
                // either.
                fdb::Query usun(tr, tabela + warunekDniaWolnego);
                usun.param(QStringLiteral("DATI")).setDate(d);
                usun.execute();
            }
        }
    }
}
