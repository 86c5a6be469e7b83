/*
 * Prepares, writes and sums up the admission of many children to their next period.
 * bulkAdmissionRows proposes one row per child from the stored periods; the rows come back inside
 * a BulkAdmissionOrder, and runBulkAdmission writes the ones marked for use, each in a transaction
 * of its own. What happened to them is gathered in a BulkAdmissionResult, which
 * bulkAdmissionSummary turns into text. A refused child or a missing right costs only that row,
 * while a database error or a cancel ends the loop.
 */
#include "BulkAdmissionJob.h"

#include "ParticipationJournal.h"
#include "core/db/DbError.h"
#include "core/db/Query.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/jobs/Job.h"
#include "records/children/TChild.h"

#include <QHash>
#include <QStringList>

QList<BulkAdmissionRow> bulkAdmissionRows(fdb::Transaction &tr, const QList<int> &children,
                                          const TWybranyZakresDat &rokSzkolny)
{
    // The reads join the caller's transaction, which is neither committed nor rolled back here.
    tr.startIfNeeded();
    QHash<int, QString> nazwiska;
    {
        fdb::Query q(tr, QStringLiteral("SELECT IDDZIECKA, NAZWISKOIMIE FROM DZIECI"));
        for (q.execute(); !q.eof(); q.next())
            nazwiska.insert(q.field(0).asInt(), q.field(1).asString());
    }
    // The period ending last of every child: the first row of each child in this order.
    QHash<int, ParticipationRecord> ostatnie;
    {
        // The descending end date within each child is what makes the first row the latest period;
        // without it the `contains` check below would keep an arbitrary one.
        fdb::Query q(
            tr,
            QStringLiteral("SELECT IDDZIECKA, IDGRUPY, KTORYROK, KWALIFIKACJAGODZIN, KWALIFIKACJASNIADANIE, "
                           "KWALIFIKACJAOBIAD, KWALIFIKACJAPODWIECZOREK FROM DZIECIGRUPY ORDER BY IDDZIECKA, "
                           "UCZESTNICZYDO DESC"));
        for (q.execute(); !q.eof(); q.next()) {
            const int id = q.field(0).asInt();
            if (ostatnie.contains(id))
                continue;
            ParticipationRecord r;
            r.idGrupy = q.field(1).asInt();
            // The next period is one year further on: a child whose last period says year 2 is
            // proposed year 3.
            r.ktoryRok = q.field(2).asInt() + 1;
            r.kwalifikacjaGodzin = q.field(3).asInt();
            r.kwalifikacjaSniadanie = q.field(4).asBool();
            r.kwalifikacjaObiad = q.field(5).asBool();
            r.kwalifikacjaPodwieczorek = q.field(6).asBool();
            ostatnie.insert(id, r);
        }
    }

    QList<BulkAdmissionRow> wiersze;
    wiersze.reserve(children.size());
    for (const int id : children) {
        const auto nazwisko = nazwiska.constFind(id);
        if (nazwisko == nazwiska.cend())
            continue;
        BulkAdmissionRow w;
        w.nazwiskoImie = *nazwisko;
        // The child and the days are set after the copy because the stored period supplies only
        // the group, year and qualifications.
        w.okres = ostatnie.value(id); // a child without periods: the record's defaults
        w.okres.idDziecka = id;
        w.okres.uczestniczyOd = rokSzkolny.pierwszyDzien();
        w.okres.uczestniczyDo = rokSzkolny.ostatniDzien();
        wiersze.append(w);
    }
    return wiersze;
}

namespace {

BulkAdmissionSkip pominiety(const BulkAdmissionRow &w, const QString &powod)
{
    return {w.okres.idDziecka, w.nazwiskoImie, powod};
}

} // namespace

BulkAdmissionResult runBulkAdmission(JobContext &ctx, fdb::Database &db, const BulkAdmissionOrder &order)
{
    BulkAdmissionResult wynik;
    const int n = int(order.rows.size());
    ctx.setHeader(QStringLiteral("Proszę czekać. Trwa dodawanie uczestnictwa."));
    ctx.setProgress(0, n);
    for (int i = 0; i < n; ++i) {
        // Asked only between rows, so a cancel never cuts a child's period off from its journal.
        if (ctx.cancelled()) {
            wynik.przerwane = true;
            break;
        }
        const BulkAdmissionRow &w = order.rows.at(i);
        if (w.uzyj) {
            ctx.setStatus(QStringLiteral("Dodawanie uczestnictwa - %1 z %2").arg(i + 1).arg(n));
            const QString klucz = QString::number(w.okres.idDziecka);
            try {
                fdb::Transaction tr(db);
                tr.start();
                // Own or other is settled per child, so one run may need both rights: an operator
                // holding only the right for own groups gets those children admitted and the rest
                // listed in `bezPrawa`.
                const bool wlasne = TChild::ChildBelongToMyGroups(tr, w.okres.idDziecka, order.op.OwnGroups(),
                                                                  order.dzis);
                const TRights prawo = wlasne
                    ? TRights::ur_KartotekaDzieci_WlasneUczeszczaniePrzyjecieDoGrupyPlacowki
                    : TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzyjecieDoGrupyPlacowki;
                if (order.op.HaveRight(prawo)) {
                    // The order is const, so a copy is saved, and the journal is then filled from
                    // that same record. Both writes share the transaction: if the journal throws,
                    // the commit is not reached and the child is not counted.
                    ParticipationRecord okres = w.okres;
                    ParticipationRepository(tr).saveMatchingPeriod(okres);
                    if (w.dziennik)
                        zalozDziennikUczestnictwa(tr, order.tydzien, okres);
                    tr.commit();
                    ++wynik.przyjete;
                    ctx.add(klucz, w.nazwiskoImie);
                } else {
                    const QString powod = TUzytkownik::noRightMessage(prawo);
                    wynik.bezPrawa << pominiety(w, powod);
                    ctx.add(klucz, w.nazwiskoImie + QStringLiteral(" - ") + powod, JobRecord::Kind::Warning);
                }
            } catch (const RecordRefusedError &e) {
                // A refusal concerns this child alone, so the loop goes on to the next row.
                wynik.odrzucone << pominiety(w, e.message());
                ctx.add(klucz, w.nazwiskoImie + QStringLiteral(" - ") + e.message(),
                        JobRecord::Kind::Warning);
            } catch (const fdb::DbError &e) {
                // The break leaves the loop before the progress call: with 10 rows and an error on
                // the fourth, progress stays at 3 of 10.
                wynik.blad = w.nazwiskoImie + QStringLiteral(": ") + e.message();
                ctx.add(klucz, wynik.blad, JobRecord::Kind::Error);
                break;
            }
        }
        // Rows not marked for use count as well, so a run that isn't broken off ends at n of n.
        ctx.setProgress(i + 1, n);
    }
    return wynik;
}

// Builds the text from parts separated by a blank line. The count of admitted children is there
// even when it is 0; the other parts appear only when they have something to tell.
QString bulkAdmissionSummary(const BulkAdmissionResult &w)
{
    QStringList czesci;
    czesci << QStringLiteral("Liczba dzieci, którym dodano uczestnictwo w grupie: %1.").arg(w.przyjete);
    if (w.przerwane)
        czesci << QStringLiteral(
            "Dodawanie uczestnictwa zostało przerwane. Uczestnictwa dodane do tej chwili "
            "zostały zapisane.");
    if (!w.blad.isEmpty())
        czesci << QStringLiteral(
                      "Dodawanie uczestnictwa zostało przerwane z powodu błędu. Uczestnictwa dodane "
                      "wcześniej zostały zapisane.\n")
                + w.blad;
    if (!w.bezPrawa.isEmpty()) {
        QStringList dzieci;
        // Names alone are enough here, as the heading gives the common reason; the refused
        // children below each carry their own.
        for (const BulkAdmissionSkip &p : w.bezPrawa)
            dzieci << QStringLiteral("- ") + p.nazwiskoImie;
        czesci << QStringLiteral("Pominięto dzieci, do których nie masz prawa przyjęcia do grupy/placówki:\n")
                + dzieci.join(QLatin1Char('\n'));
    }
    if (!w.odrzucone.isEmpty()) {
        QStringList dzieci;
        for (const BulkAdmissionSkip &p : w.odrzucone)
            dzieci << QStringLiteral("- ") + p.nazwiskoImie + QStringLiteral(": ") + p.powod;
        czesci << QStringLiteral("Pominięto dzieci, których okresu uczestnictwa nie można zapisać:\n")
                + dzieci.join(QLatin1Char('\n'));
    }
    return czesci.join(QStringLiteral("\n\n"));
}
