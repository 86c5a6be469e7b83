/*
 * Gives one fee to many children. The target is first resolved to a list of children in one short
 * transaction, then each child is checked and written in a transaction of its own, and the outcome
 * gathers in a BulkFeeResult that the two text functions turn into a message. The list is read
 * once, so children added during the run are not picked up.
 */
#include "BulkFeeJob.h"

#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Query.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/jobs/Job.h"

#include <algorithm>

QList<BulkFeeChild> bulkFeeChildren(fdb::Transaction &tr, const BulkFeeOrder &order)
{
    // Lets the function work both in a transaction the caller has already started, as the job
    // does, and in one not started yet.
    tr.startIfNeeded();
    // Each branch builds on this text, so a child marked as deleted is left out even when its key
    // was given explicitly. The trailing space lets a condition or the ordering follow directly.
    const QString podstawa = QStringLiteral(
        "SELECT D.IDDZIECKA, D.NAZWISKOIMIE FROM DZIECI D WHERE D.USUNIETY = 0 ");
    const QString porzadek = QStringLiteral("ORDER BY D.NAZWISKOIMIE, D.IDDZIECKA");
    QList<BulkFeeChild> dzieci;
    auto czytaj = [&dzieci](fdb::Query &q) {
        for (q.execute(); !q.eof(); q.next())
            dzieci.append({q.field(0).asInt(), q.field(1).asString()});
    };
    switch (order.cel) {
    case CelOplaty::Dziecku: {
        fdb::Query q(tr, podstawa + QStringLiteral("AND D.IDDZIECKA = :IDDZIECKA"));
        q.param(QStringLiteral("IDDZIECKA")).setInt(order.idDziecka);
        czytaj(q);
        break;
    }
    case CelOplaty::CalejGrupie: {
        // Membership on the given day; a child with two such periods is listed once.
        fdb::Query q(tr,
                     podstawa
                         + QStringLiteral("AND EXISTS (SELECT 1 FROM DZIECIGRUPY DG WHERE DG.IDDZIECKA = "
                                          "D.IDDZIECKA AND DG.IDGRUPY = :IDGRUPY AND DG.UCZESTNICZYOD <= "
                                          ":DZIS AND DG.UCZESTNICZYDO >= :DZIS) ")
                         + porzadek);
        q.param(QStringLiteral("IDGRUPY")).setInt(order.idGrupy);
        // Both bounds are inclusive: a child whose membership ends on this very day still counts.
        q.param(QStringLiteral("DZIS")).setDate(order.dzis);
        czytaj(q);
        break;
    }
    case CelOplaty::WszystkimDzieciom: {
        fdb::Query q(tr, podstawa + porzadek);
        czytaj(q);
        break;
    }
    case CelOplaty::WybranymDzieciom: {
        fdb::Query q(tr, podstawa + QStringLiteral("AND D.IDDZIECKA = :IDDZIECKA"));
        QList<int> widziane;
        for (const int id : order.dzieci) {
            // A key given twice is read once: 5, 3, 5 runs two queries, not three.
            if (widziane.contains(id))
                continue;
            widziane << id;
            q.param(QStringLiteral("IDDZIECKA")).setInt(id);
            czytaj(q);
            // The same query serves the next key, so its result is closed first.
            q.close();
        }
        // Each child came from a separate query, so the order by name has to be made here.
        // Namesakes keep the order in which they were chosen.
        std::stable_sort(dzieci.begin(), dzieci.end(), [](const BulkFeeChild &a, const BulkFeeChild &b) {
            return QString::localeAwareCompare(a.nazwiskoImie, b.nazwiskoImie) < 0;
        });
        break;
    }
    }
    return dzieci;
}

BulkFeeResult runBulkFeeAssignment(JobContext &ctx, fdb::Database &db, const BulkFeeOrder &order)
{
    BulkFeeResult wynik;
    ChildFeeRecord wzor = order.oplata;
    wzor.ustawOkres(order.od, order.do_); // refuses a period that ends before it starts
    // ChildFeeRepository::save() inserts when the key is 0 and updates otherwise, so a key left in
    // the order would overwrite an existing fee.
    wzor.idDzieciOplaty = 0;
    wzor.oplataJednorazowa = false;

    ctx.setHeader(QStringLiteral("Proszę czekać. Trwa dodawanie opłat."));
    QList<BulkFeeChild> dzieci;
    {
        fdb::Transaction tr(db);
        tr.start();
        dzieci = bulkFeeChildren(tr, order);
        fdb::Query typ(tr, QStringLiteral("SELECT SYMBOLTYPUOPLATY FROM TYPYOPLAT WHERE IDTYPUOPLATY = :ID"));
        typ.param(QStringLiteral("ID")).setInt(wzor.idTypuOplaty);
        typ.execute();
        // Checked once before the loop, so a missing fee type refuses the whole run, even for an
        // empty target.
        if (typ.eof())
            throw RecordRefusedError(QStringLiteral("Wybierz typ opłaty."));
        wynik.symbolTypu = typ.field(0).asString();
        typ.close();
        tr.commit();
    }

    const int n = int(dzieci.size());
    ctx.setProgress(0, n);
    for (int i = 0; i < n; ++i) {
        // Asked only between children, so a stop never leaves one half done.
        if (ctx.cancelled()) {
            wynik.przerwane = true;
            break;
        }
        const BulkFeeChild &d = dzieci.at(i);
        ctx.setStatus(QStringLiteral("Dodawanie opłaty - %1 z %2").arg(i + 1).arg(n));
        const QString klucz = QString::number(d.idDziecka);
        try {
            fdb::Transaction tr(db);
            tr.start();
            ChildFeeRepository repo(tr);
            // The check shares the transaction with the write that depends on it.
            if (repo.overlapping(d.idDziecka, wzor.idTypuOplaty, order.od, order.do_)) {
                tr.commit();
                wynik.pominiete << d;
                ctx.add(klucz,
                        QStringLiteral("%1 - ma przypisaną w tym okresie opłatę \"%2\"")
                            .arg(d.nazwiskoImie, wynik.symbolTypu),
                        JobRecord::Kind::Warning);
            } else {
                // A fresh copy per child is needed because save() puts the new key into the record
                // it gets. Were the template passed and given key 17, the next child's save would
                // update row 17 instead of inserting.
                ChildFeeRecord r = wzor;
                r.idDziecka = d.idDziecka;
                repo.save(r);
                tr.commit();
                // Counted after the commit, so a fee whose commit fails is not reported as added.
                ++wynik.dodane;
                ctx.add(klucz, d.nazwiskoImie);
            }
        } catch (const fdb::DbError &e) {
            // The transaction is local to the try block and already destroyed here. Leaving the
            // loop skips the progress step: a failure on the third child leaves progress at 2.
            wynik.blad = d.nazwiskoImie + QStringLiteral(": ") + e.message();
            ctx.add(klucz, wynik.blad, JobRecord::Kind::Error);
            break;
        }
        ctx.setProgress(i + 1, n);
    }
    return wynik;
}

QString bulkFeeSkippedLines(const BulkFeeResult &w)
{
    QString linie;
    // Each line starts with its own break, so the text can be appended to another message without
    // a separator.
    for (const BulkFeeChild &d : w.pominiete)
        linie += QStringLiteral("\r\nDziecko \"") + d.nazwiskoImie
            + QStringLiteral("\" ma przypisaną w tym okresie opłatę \"") + w.symbolTypu + QLatin1Char('"');
    return linie;
}

QString bulkFeeSummary(const BulkFeeResult &w)
{
    // A run that went to its end says nothing more than the skipped children; one that stopped
    // says so first, so a stop never passes for the whole group done.
    QString tekst;
    // The job leaves its loop at the first error or stop, so it sets at most one of the two.
    if (!w.blad.isEmpty())
        tekst = QStringLiteral("Dodawanie opłat zostało przerwane z powodu błędu. Opłaty dodane wcześniej "
                               "zostały zapisane.\r\n")
            + w.blad;
    else if (w.przerwane)
        tekst = QStringLiteral(
            "Dodawanie opłat zostało przerwane. Opłaty dodane do tej chwili zostały zapisane.");
    return tekst + bulkFeeSkippedLines(w);
}
