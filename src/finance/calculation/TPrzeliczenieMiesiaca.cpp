#include "TPrzeliczenieMiesiaca.h"

#include "GuardianLedgerPlan.h"
#include "KrokOplat.h"
#include "KrokZajec.h"
#include "LedgerWriter.h"
#include "OpisyPrzeliczenia.h"
#include "PrzeniesienieSalda.h"
#include "RozliczenieZaliczek.h"
#include "TestPause.h"
#include "WczytywanieDanychMiesiaca.h"
#include "WorkUnit.h"
#include "core/db/DbError.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "finance/ledger/GuardianLock.h"

#include <QThread>
#include <optional>
#include <stdexcept>

CalculationResult &CalculationResult::operator+=(const CalculationResult &o)
{
    opiekunowie += o.opiekunowie;
    pozycje += o.pozycje;
    bledy += o.bledy;
    przerwane = przerwane || o.przerwane;
    return *this;
}

TPrzeliczenieMiesiaca::TPrzeliczenieMiesiaca(fdb::Database &db, const WorkingWeek &tydzien)
    : m_db(db), m_tydzien(tydzien), m_stanowisko(Workstation::current())
{ }

TPrzeliczenieMiesiaca::~TPrzeliczenieMiesiaca() = default;

void TPrzeliczenieMiesiaca::setStatusPrzetwarzania(const QString &tekst, ProgressLevel poziom)
{
    fStatusPrzetwarzania = tekst;
    if (m_status)
        m_status(tekst, poziom);
}

CalculationResult TPrzeliczenieMiesiaca::PrzeliczMiesiac(int aIdOpiekuna, const QDateTime &aOdDaty,
                                                         const QDateTime &aDoDaty)
{
    const CalculationMonth miesiac = CalculationMonth::zDaty(aOdDaty.date());
    if (!aOdDaty.isValid() || !aDoDaty.isValid() || CalculationMonth::zDaty(aDoDaty.date()) != miesiac)
        throw std::invalid_argument("PrzeliczMiesiac: the dates are not the bounds of one month");
    return PrzeliczMiesiac(aIdOpiekuna, miesiac);
}

void TPrzeliczenieMiesiaca::usunOkienkaWSwieta(fdb::Transaction &tr, const CalculationMonth &c)
{
    // Cancellations of activities not held on holidays, on the holidays of P and C: such an
    // activity was never due on those dates, so they must not be refunded.
    fdb::Query q(
        tr,
        QStringLiteral(
            "DELETE FROM ZAJECIADODATKOWEOKIENKA O WHERE O.DATAOKIENKA BETWEEN :ODDATY AND :DODATY "
            "AND EXISTS (SELECT 1 FROM SWIETA S WHERE S.DATASWIETA = O.DATAOKIENKA AND S.SWIETO = 1) "
            "AND EXISTS (SELECT 1 FROM ZAJECIADODATKOWE Z WHERE Z.IDZAJEC = O.IDZAJECDODATKOWYCH "
            "AND Z.ZAJECIAODBYWAJASIEWSWIETA = 0)"));
    q.param(QStringLiteral("ODDATY")).setDate(c.poprzedni().pierwszyDzien());
    q.param(QStringLiteral("DODATY")).setDate(c.ostatniDzien());
    q.execute();
}

void TPrzeliczenieMiesiaca::zablokujOpiekuna(GuardianLock &blokada, int idOpiekuna)
{
    // A payment holds its guardian for a moment only: wait for it rather than give the guardian up.
    for (int proba = 1;; ++proba) {
        try {
            blokada.lock(idOpiekuna);
            return;
        } catch (const GuardianBusyError &) {
            if (proba >= ProbyBlokadyOpiekuna || przerwano())
                throw;
        }
        QThread::msleep(OdstepProbBlokadyMs);
    }
}

CalculationResult TPrzeliczenieMiesiaca::PrzeliczMiesiac(int aIdOpiekuna, const CalculationMonth &c)
{
    CalculationResult wynik;
    fIdOpiekuna = aIdOpiekuna;
    OdDaty_ = c.poczatek();
    DoDaty_ = c.koniec();

    // Before anything is written: no other calculation or closing of the month may run meanwhile.
    std::optional<MonthLock> wlasnaBlokada;
    if (!m_blokada || !m_blokada->covers(c.pierwszyDzien())) {
        wlasnaBlokada.emplace(m_db);
        wlasnaBlokada->lock(c.pierwszyDzien(), c.pierwszyDzien(), MonthWork::Calculation, m_stanowisko);
        TestPause::at(QStringLiteral("blokada"));
    }

    const QString planOpiekuna = GuardianLedgerPlan::clause(m_db);
    WorkUnit praca(m_db, fTransaction, m_odstepZatwierdzaniaMs, c, wynik, m_blad);
    GuardianLock blokadaOpiekuna(praca.tr());
    LedgerWriter zapis(praca.tr(), planOpiekuna);
    RozliczenieZaliczek zaliczki(praca.tr(), zapis);
    PrzeniesienieSalda przeniesienie(praca.tr(), zapis, planOpiekuna);
    std::unique_ptr<MonthData> dane;
    try {
        praca.tr().startIfNeeded();
        // Closing guards the recalculation of a closed month; the carry-over of an open month
        // into a closed next month is still written, so that month's opening balance follows.
        zapis.sprawdzMiesiac(c, true);
        zapis.dopuscPrzeniesienie(c.nastepny());
        usunOkienkaWSwieta(praca.tr(), c);
        dane = WczytywanieDanychMiesiaca::wczytaj(praca.tr(), c, aIdOpiekuna, m_tydzien);
    } catch (...) {
        praca.porzuc();
        throw;
    }

    const CalculationContext kontekst{*dane, fUzywajTylkoImieniaDziecka,
                                      [this](const QString &t) { setStatusPrzetwarzania(t); }};
    const int wszyscy = int(dane->opiekunowie.size());
    int zrobieni = 0;
    for (const GuardianData &opiekun : std::as_const(dane->opiekunowie)) {
        if (przerwano()) {
            wynik.przerwane = true;
            break;
        }
        fIdOpiekuna = opiekun.id;
        setStatusPrzetwarzania(OpisyPrzeliczenia::postepOpiekuna(opiekun.nazwisko), ProgressLevel::Opiekun);
        if (praca.miesiacZamknietyWTrakcie()) {
            // Found closed when a group was committed: no later guardian can be saved either.
            praca.pomin(opiekun);
            if (m_postep)
                m_postep(++zrobieni, wszyscy);
            continue;
        }
        const int przed = zapis.liczbaDodanych();
        std::optional<QString> blad;
        try {
            praca.rozpocznij();
            // The guardian's lock first: what the steps read of its account stays as it is until
            // the guardian's month is committed.
            zablokujOpiekuna(blokadaOpiekuna, opiekun.id);
            if (TestPause::enabled())
                TestPause::at(QStringLiteral("opiekun-%1").arg(opiekun.id));
            zapis.usunWygenerowane(opiekun.id, c);
            KrokOplat::wykonaj(kontekst, zapis, opiekun.id);
            KrokZajec::wykonaj(kontekst, zapis, opiekun.id);
            // Whether the guardian has advances is read here, under its lock: an advance another
            // workstation committed after the month's data was read is spent, not skipped.
            zaliczki.rozlicz(opiekun.id, c, c);
            przeniesienie.przenies(opiekun.id, c);
            praca.zatwierdz(opiekun, zapis.liczbaDodanych() - przed);
        } catch (const fdb::DbError &e) {
            blad = e.message();
        } catch (const MiesiacZamknietyError &e) {
            blad = e.message();
        } catch (const GuardianBusyError &e) {
            blad = e.message();
        } catch (const std::exception &e) {
            blad = QString::fromStdString(e.what());
        }
        if (blad)
            praca.wycofaj(opiekun, *blad);
        if (m_postep)
            m_postep(++zrobieni, wszyscy);
    }
    praca.zakoncz();
    fIdOpiekuna = aIdOpiekuna;
    return wynik;
}
