/*
 * Lists the guardian accounts with balance filters, an archive and a payment command, and doubles
 * as the guardian picker. declaration() hands the base list its columns and callbacks, and both
 * reading callbacks go through filter(), which turns the filter controls and the current month
 * from the settings into one query. A changed filter control leads to reload(), but
 * m_stateRestored holds this back until LoadControlsState has put the operator's range in place.
 * applyColumnRights() has to run again after state is restored, because restored state may
 * contradict the rights. Account windows come from accountWindow(), except for the payment
 * command, which builds its own.
 */
#include "T_frmKartotekaOpiekunow.h"

#include "SchoolYearPeriodMenu.h"
#include "T_frmKartotekaOpiekunowDodaj.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/TUzytkownik.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/windows/MonthYearFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

namespace {

// These names tie the declaration to the later column() lookups for bands, sums, captions and
// rights, so a column has to be renamed in one place for all of them.
const QString NazwiskoOpiekuna = QStringLiteral("NAZWISKOOPIEKUNA");
const QString Saldo = QStringLiteral("SALDO");
const QString SaldoOgolne = QStringLiteral("SALDOOGOLNE");
const QString SaldoBezPrzeniesien = QStringLiteral("SALDOOGOLNEBEZPRZENIESIENIA");
const QString Zaliczki = QStringLiteral("POZOSTALEZALICZKI");
const QString Dzieci = QStringLiteral("DZIECI");
const int PierwszyRok = 1990; // the year fields' minimum: the window was never used

// A text column of the account.
RecordColumn<GuardianListItem> tekst(const QString &name, const QString &caption, int width,
                                     QString GuardianListItem::*field,
                                     GridColumnShow show = GridColumnShow::Visible)
{
    // The member pointer is captured by value, so the getter stays valid after this function has
    // returned.
    return {
        name, caption, GridColumnKind::Text, width, [field](const GuardianListItem &r) { return r.*field; },
        show};
}

// A money column. Money is not a type QVariant knows by itself, hence fromValue. There is no
// visibility parameter: a balance column is withheld through applyColumnRights(), not by being
// declared hidden.
RecordColumn<GuardianListItem> kwota(const QString &name, const QString &caption, int width,
                                     Money GuardianListItem::*field)
{
    return {name, caption, GridColumnKind::Money, width,
            [field](const GuardianListItem &r) { return QVariant::fromValue(r.*field); }};
}

// Polish month and year for captions: 3 and 2024 give "marzec 2024". The standalone form is the
// nominative, as the month is not part of a full date here.
QString miesiacIRok(int miesiac, int rok)
{
    // A month outside 1–12 gives an empty text, so the caption is then just "Saldo " and the
    // filter item ends in empty brackets.
    if (miesiac < 1 || miesiac > 12)
        return QString();
    return QLocale(QLocale::Polish).standaloneMonthName(miesiac, QLocale::LongFormat) + QLatin1Char(' ')
        + QString::number(rok);
}

} // namespace

// Static, because it runs as an argument of the base constructor, when the window's own members do
// not exist yet. `list` may only be stored in the callbacks here, not used: filter() reads check
// boxes that the constructor body creates later.
RecordListDeclaration<GuardianListItem> T_frmKartotekaOpiekunow::declaration(T_frmKartotekaOpiekunow *list)
{
    const GridColumnShow ukryta = GridColumnShow::Hidden;
    return {
        .objectName = QStringLiteral("frmKartotekaOpiekunow"),
        .title = QStringLiteral("Opiekunowie"),
        .size = {1240, 660},
        .gridName = QStringLiteral("grdOpiekunowie"),
        .emptyText = QStringLiteral("<Brak opiekunów do wyświetlenia>"),
        .columns =
            {
                tekst(NazwiskoOpiekuna, QStringLiteral("Nazwisko i imię opiekuna głównego"), 240,
                      &GuardianListItem::nazwiskoOpiekuna),
                tekst(QStringLiteral("NAZWISKO"), QStringLiteral("Nazwisko"), 120,
                      &GuardianListItem::nazwisko, ukryta),
                tekst(QStringLiteral("IMIE"), QStringLiteral("Imię"), 100, &GuardianListItem::imie, ukryta),
                tekst(QStringLiteral("NOTATKA"), QStringLiteral("Notatka"), 120, &GuardianListItem::notatka),
                tekst(QStringLiteral("INNIOPIEKUNOWIE"), QStringLiteral("Inni opiekunowie"), 170,
                      &GuardianListItem::inniOpiekunowie),
                tekst(QStringLiteral("RACHUNKIBANKOWE"), QStringLiteral("Rachunki bankowe"), 200,
                      &GuardianListItem::rachunkiBankowe, ukryta),
                tekst(QStringLiteral("WSZYSCYOPIEKUNOWIE"), QStringLiteral("Wszyscy opiekunowie"), 240,
                      &GuardianListItem::wszyscyOpiekunowie, ukryta),
                tekst(QStringLiteral("MAIL"), QStringLiteral("e-mail"), 150, &GuardianListItem::mail),
                tekst(QStringLiteral("UWAGI"), QStringLiteral("Uwagi"), 160, &GuardianListItem::uwagi,
                      ukryta),
                kwota(Saldo, QStringLiteral("Saldo"), 150, &GuardianListItem::saldo),
                kwota(SaldoOgolne, QStringLiteral("Saldo ogólne"), 135, &GuardianListItem::saldoOgolne),
                kwota(SaldoBezPrzeniesien, QStringLiteral("Saldo bez przeniesień"), 155,
                      &GuardianListItem::saldoOgolneBezPrzeniesien),
                kwota(Zaliczki, QStringLiteral("Zaliczki"), 105, &GuardianListItem::pozostaleZaliczki),
                {QStringLiteral("LICZBA"), QStringLiteral("Liczba dzieci"), GridColumnKind::Integer, 90,
                 [](const GuardianListItem &r) { return r.liczbaDzieci; }},
                tekst(Dzieci, QStringLiteral("Nazwiska dzieci"), 200, &GuardianListItem::dzieci),
            },
        .key = {QStringLiteral("IDOPIEKUNA"), &GuardianListItem::idOpiekuna},
        .order = {NazwiskoOpiekuna},
        .searchColumn = NazwiskoOpiekuna,
        .findPanelVariable = QStringLiteral("FindPanelVisible"),
        .countLabelName = QStringLiteral("lblLiczbaOpiekunow"),
        .countText = QStringLiteral("Liczba opiekunów: %1"),
        .list = [list](fdb::Transaction &tr) { return GuardianRepository(tr).list(list->filter()); },
        // One account with the filters of the list: nothing when they leave it out.
        .load = [list](fdb::Transaction &tr, int key) -> std::optional<GuardianListItem> {
            // Starting from the list's own filter keeps a single reloaded row consistent with a
            // full reload: same archive side, same balance condition, same dates. An account whose
            // balance has just become zero therefore comes back empty while "niezerowym" is being
            // filtered on.
            GuardianListFilter f = list->filter();
            f.idOpiekuna = key;
            const QList<GuardianListItem> rows = GuardianRepository(tr).list(f);
            return rows.isEmpty() ? std::nullopt : std::optional<GuardianListItem>(rows.first());
        },
        .editor = [list](FacilitySession &, int key, QWidget *) -> std::unique_ptr<RecordEditorWindow> {
            // The session and parent passed in are ignored: accountWindow() uses the list's own
            // session and the list as owner, and passes on the balance range and the lock on
            // children.
            return list->accountWindow(key);
        },
        .rights = {.view = TRights::ur_KartotekaOpiekunow_Przegladanie,
                   .add = TRights::ur_KartotekaOpiekunow_Dodawanie,
                   .edit = TRights::ur_KartotekaOpiekunow_Edycja},
    };
}

T_frmKartotekaOpiekunow::T_frmKartotekaOpiekunow(FacilitySession &session, QWidget *owner)
    : RecordList<GuardianListItem>(session, owner, declaration(this))
{
    // --- filters ---
    cbPokazTylko = new QCheckBox(QStringLiteral("Pokaż tylko opiekunów z "), this);
    cbPokazTylko->setObjectName(QStringLiteral("cbPokazTylko"));
    cbxZnakSalda = new QComboBox(this);
    cbxZnakSalda->setObjectName(QStringLiteral("cbxZnakSalda"));
    // The order of the items is part of the logic: filter() casts the current index straight to
    // GuardianBalanceSign, so items and enum values must be changed together.
    cbxZnakSalda->addItems({QStringLiteral("ujemnym"), QStringLiteral("dodatnim"),
                            QStringLiteral("niezerowym"), QStringLiteral("zerowym")});
    cbxRodzajSalda = new QComboBox(this);
    cbxRodzajSalda->setObjectName(QStringLiteral("cbxRodzajSalda"));
    // The order must match GuardianBalanceKind, to which filter() casts the index. Item 0 must
    // stay the current month's balance, as updateCaptions() rewrites the text at that index.
    cbxRodzajSalda->addItems({QStringLiteral("saldem w bieżącym miesiącu"), QStringLiteral("saldem ogólnym"),
                              QStringLiteral("saldem ogólnym bez przeniesień")});
    // The first item grows when updateCaptions() adds the month and year, so the box has to follow
    // its contents instead of keeping the width of its first showing.
    cbxRodzajSalda->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    cbZakresSalda = new QCheckBox(QStringLiteral("Saldo ogólne licz w zakresie"), this);
    cbZakresSalda->setObjectName(QStringLiteral("cbZakresSalda"));
    // The index of a month box is the month less one (0 is January). Code that reads it adds 1 and
    // code that sets it subtracts 1.
    cbxMiesiacPoczatkowy = makeMonthBox(this, QStringLiteral("cbxMiesiacPoczatkowy"), 1);
    seRokNaleznosciPoczatkowy = makeYearBox(this, QStringLiteral("seRokNaleznosciPoczatkowy"), PierwszyRok);
    cbxMiesiacKoncowy = makeMonthBox(this, QStringLiteral("cbxMiesiacKoncowy"), 12);
    seRokNaleznosciKoncowy = makeYearBox(this, QStringLiteral("seRokNaleznosciKoncowy"), PierwszyRok);
    btnOkresSalda = new QToolButton(this);
    btnOkresSalda->setObjectName(QStringLiteral("btnOkresSalda"));
    btnOkresSalda->setText(QStringLiteral("…"));
    btnOkresSalda->setToolTip(QStringLiteral("Naciśnij aby wybrać zakres dat salda"));
    btnOkresSalda->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new SchoolYearPeriodMenu(session, btnOkresSalda);
    btnOkresSalda->setMenu(menu);
    connect(menu, &SchoolYearPeriodMenu::rangeChosen, this, [this](const TWybranyZakresDat &z) {
        // Each of these five controls would start its own reload when changed, some of them with a
        // half-set range such as the new start and the old end. With their signals blocked, the
        // rows are read once, by the reload() below.
        const QSignalBlocker b1(cbxMiesiacPoczatkowy), b2(seRokNaleznosciPoczatkowy), b3(cbxMiesiacKoncowy),
            b4(seRokNaleznosciKoncowy), b5(cbZakresSalda);
        // September 2024 to August 2025 arrives as months 9 and 8 and becomes indexes 8 and 7,
        // with the years 2024 and 2025 set as they are.
        cbxMiesiacPoczatkowy->setCurrentIndex(z.OdMiesiaca - 1);
        seRokNaleznosciPoczatkowy->setValue(z.OdRoku);
        cbxMiesiacKoncowy->setCurrentIndex(z.DoMiesiaca - 1);
        seRokNaleznosciKoncowy->setValue(z.DoRoku);
        // Choosing a period also turns the range on; without the tick filter() would ignore the
        // dates just set.
        cbZakresSalda->setChecked(true);
        reload();
    });

    auto *wiersz1 = new QHBoxLayout;
    wiersz1->setSpacing(4);
    wiersz1->addWidget(cbPokazTylko);
    wiersz1->addWidget(cbxZnakSalda);
    wiersz1->addWidget(cbxRodzajSalda);
    wiersz1->addStretch(1);
    auto *wiersz2 = new QHBoxLayout;
    wiersz2->setSpacing(4);
    wiersz2->addWidget(cbZakresSalda);
    wiersz2->addWidget(cbxMiesiacPoczatkowy);
    wiersz2->addWidget(seRokNaleznosciPoczatkowy);
    wiersz2->addWidget(new QLabel(QStringLiteral("–"), this));
    wiersz2->addWidget(cbxMiesiacKoncowy);
    wiersz2->addWidget(seRokNaleznosciKoncowy);
    wiersz2->addWidget(btnOkresSalda);
    wiersz2->addStretch(1);
    filterArea()->addLayout(wiersz1);
    filterArea()->addLayout(wiersz2);

    // Columns are addressed by name through column(), so inserting or moving one in the
    // declaration does not shift the bands and sums set here.
    grid()->setColumnBand(
        QStringLiteral("Dane ogólne"),
        {column(NazwiskoOpiekuna), column(QStringLiteral("NAZWISKO")), column(QStringLiteral("IMIE")),
         column(QStringLiteral("NOTATKA")), column(QStringLiteral("INNIOPIEKUNOWIE")),
         column(QStringLiteral("RACHUNKIBANKOWE")), column(QStringLiteral("WSZYSCYOPIEKUNOWIE")),
         column(QStringLiteral("MAIL")), column(QStringLiteral("UWAGI"))});
    grid()->setColumnBand(QStringLiteral("Dzieci"), {column(QStringLiteral("LICZBA")), column(Dzieci)});
    grid()->setColumnBand(
        QStringLiteral("Saldo"),
        {column(Saldo), column(SaldoOgolne), column(SaldoBezPrzeniesien), column(Zaliczki)});
    for (const QString &c : {Saldo, SaldoOgolne, SaldoBezPrzeniesien, Zaliczki})
        grid()->setSummary(column(c), GridSummaryKind::Sum);
    grid()->setSummary(column(QStringLiteral("LICZBA")), GridSummaryKind::Sum);
    // Applied before the signals below are connected, so clearing the balance filter for an
    // operator without the finance right starts no reading.
    applyColumnRights();

    // --- commands after "&Dodaj" and "&Edytuj" ---
    addArchive(
        QStringLiteral("tcOpiekunowie"),
        QStringLiteral("Lista aktywnych opiekunów \"głównych\" (domyślnych)"),
        [this] { actPrzeniesDoArchiwumExecute(); }, [this] { actPrzywrocExecute(); },
        [this] { actUsunBezpowrotnieExecute(); });
    addCommandSpacing();
    // The payment dialog of the account window's finance tab, without showing the window.
    btnDodajWplate = addCommand(QStringLiteral("btnDodajWplate"), QStringLiteral("Dodaj wpłatę"),
                                QKeySequence(Qt::CTRL | Qt::Key_W), [this] { actDodajWplateExecute(); },
                                Needs::CurrentRow);
    btnKartaRodzica = addCommand(QStringLiteral("btnKartaRodzica"),
                                 QStringLiteral("Drukuj/wyślij mailem kartę rodzica"),
                                 QKeySequence(Qt::CTRL | Qt::Key_R), [] {});
    btnKartaRodzica->setToolTip(notReadyTooltip());
    btnWyslijMaila = addCommand(QStringLiteral("btnWyslijMaila"), QStringLiteral("Wyślij maila"),
                                QKeySequence(Qt::CTRL | Qt::Key_M), [] {});
    btnWyslijMaila->setToolTip(notReadyTooltip());

    // While LoadControlsState restores the controls their signals arrive too; the flag keeps them
    // from reading rows with a partly restored filter.
    const auto reloadList = [this] {
        if (m_stateRestored)
            reload();
    };
    connect(cbPokazTylko, &QCheckBox::toggled, this, reloadList);
    // The sign and the kind of balance reach the query only when the box before them is ticked, so
    // without the tick a change needs no reading. The same goes for the kind below.
    connect(cbxZnakSalda, &QComboBox::currentIndexChanged, this, [this] {
        if (cbPokazTylko->isChecked() && m_stateRestored)
            reload();
    });
    connect(cbxRodzajSalda, &QComboBox::currentIndexChanged, this, [this] {
        if (cbPokazTylko->isChecked() && m_stateRestored)
            reload();
    });
    connect(cbZakresSalda, &QCheckBox::toggled, this, reloadList);
    // Months and years count only while the range is ticked; otherwise filter() leaves the balance
    // dates unset and the rows would come back the same.
    for (QComboBox *box : {cbxMiesiacPoczatkowy, cbxMiesiacKoncowy})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (cbZakresSalda->isChecked() && m_stateRestored)
                reload();
        });
    for (QSpinBox *box : {seRokNaleznosciPoczatkowy, seRokNaleznosciKoncowy})
        connect(box, &QSpinBox::valueChanged, this, [this] {
            if (cbZakresSalda->isChecked() && m_stateRestored)
                reload();
        });
}

// Fits the grid and the balance filter to the operator's rights. The three balances share the
// finance right, while advances and children's names have a right each, so an operator may see
// advances without balances. It can be called repeatedly and depends only on the operator.
void T_frmKartotekaOpiekunow::applyColumnRights()
{
    const TUzytkownik &op = session().currentOperator();
    const bool finanse = op.HaveRight(TRights::ur_KartotekaOpiekunow_FinansePrzegladanie);
    for (const QString &c : {Saldo, SaldoOgolne, SaldoBezPrzeniesien})
        grid()->setColumnAllowed(column(c), finanse);
    grid()->setColumnAllowed(column(Dzieci), op.HaveRight(TRights::ur_KartotekaDzieci_Przegladanie));
    grid()->setColumnAllowed(column(Zaliczki),
                             op.HaveRight(TRights::ur_KartotekaOpiekunow_ZaliczkiPrzegladanie));
    // Filtering on a balance would tell it.
    cbPokazTylko->setEnabled(finanse);
    // The filter goes with the columns: the tick is also cleared, since a restored one would stay
    // set in a disabled box that the operator could not untick.
    cbxZnakSalda->setEnabled(finanse);
    cbxRodzajSalda->setEnabled(finanse);
    if (!finanse)
        cbPokazTylko->setChecked(false);
}

void T_frmKartotekaOpiekunow::DeclareStoredComponents()
{
    // Only the years are registered as components here; the months and the range tick are written
    // by hand in SaveControlsState(). The account to locate must be set before this runs, or the
    // years are registered after all.
    RecordList<GuardianListItem>::DeclareStoredComponents();
    // The stored range is the operator's; a window opened to locate an account does not keep it.
    if (fIdOpiekunaToLocate <= 0) {
        RegisterComponentInstance(seRokNaleznosciPoczatkowy);
        RegisterComponentInstance(seRokNaleznosciKoncowy);
    }
}

// Restores in two stages: first the base form's components, as the restored year decides between
// the two branches below, then the list's own part with the range and the rights already settled.
// Swapping them would let the list work with a range that is about to change.
void T_frmKartotekaOpiekunow::LoadControlsState()
{
    // The rows are read once, with everything the operator left restored.
    m_stateRestored = false;
    TfrmBaseForm::LoadControlsState();
    {
        const QSignalBlocker b1(cbxMiesiacPoczatkowy), b2(cbxMiesiacKoncowy), b3(cbZakresSalda),
            b4(seRokNaleznosciPoczatkowy), b5(seRokNaleznosciKoncowy);
        // The starting year doubles as the marker for a stored range. At 1990 nothing usable was
        // stored and the stored months are ignored; at 2023, say, the months and the tick are read
        // from their variables.
        if (seRokNaleznosciPoczatkowy->value() <= PierwszyRok) {
            // The first use: the balance of the current school year.
            const TWybranyZakresDat z = rokSzkolnyMiesiacaRozliczeniowego(session().settings());
            cbxMiesiacPoczatkowy->setCurrentIndex(z.OdMiesiaca - 1);
            seRokNaleznosciPoczatkowy->setValue(z.OdRoku);
            cbxMiesiacKoncowy->setCurrentIndex(z.DoMiesiaca - 1);
            seRokNaleznosciKoncowy->setValue(z.DoRoku);
            cbZakresSalda->setChecked(true);
        } else {
            // Stored months are 1–12. The clamp keeps a damaged value from clearing the box: 0, or
            // text that is not a number, becomes January (index 0) and 13 becomes December (index
            // 11).
            cbxMiesiacPoczatkowy->setCurrentIndex(
                std::clamp(ReadVariable(QStringLiteral("MiesiacNaleznosciPoczatkowy"), 1).toInt(), 1, 12)
                - 1);
            cbxMiesiacKoncowy->setCurrentIndex(
                std::clamp(ReadVariable(QStringLiteral("MiesiacNaleznosciKoncowy"), 12).toInt(), 1, 12) - 1);
            cbZakresSalda->setChecked(ReadVariable(QStringLiteral("SaldoWZakresie"), true).toBool());
        }
    }
    // Called while m_stateRestored is still false, so that dropping a restored balance filter the
    // operator may not use does not set off a reload of its own.
    applyColumnRights();
    m_stateRestored = true;
    RecordListWindow::LoadControlsState();
    // A stored layout may show a column the operator may not see: the rights win.
    applyColumnRights();
    // Locating comes last, after the list has done its own loading. The key is cleared at once so
    // that it is used a single time and a later load does not jump back to this account.
    if (fIdOpiekunaToLocate > 0) {
        locateKey(fIdOpiekunaToLocate);
        fIdOpiekunaToLocate = 0;
        updateActions();
    }
}

// Months are stored as 1–12 rather than as indexes, matching what LoadControlsState() reads. The
// variable names must stay the same in both methods.
void T_frmKartotekaOpiekunow::SaveControlsState()
{
    RecordList<GuardianListItem>::SaveControlsState();
    WriteVariable(QStringLiteral("MiesiacNaleznosciPoczatkowy"), cbxMiesiacPoczatkowy->currentIndex() + 1);
    WriteVariable(QStringLiteral("MiesiacNaleznosciKoncowy"), cbxMiesiacKoncowy->currentIndex() + 1);
    WriteVariable(QStringLiteral("SaldoWZakresie"), cbZakresSalda->isChecked());
}

bool T_frmKartotekaOpiekunow::archiwum() const
{
    return inArchive();
}

// The one place where the controls become a query, used for the whole list and for a single row
// alike. The archive side and the current month's dates are set every time; the balance condition
// and the balance range are added only when ticked.
GuardianListFilter T_frmKartotekaOpiekunow::filter() const
{
    GuardianListFilter f;
    f.archiwum = archiwum();
    // Testing isEnabled() as well means that a tick left in a box disabled for lack of the finance
    // right still does not filter by balance.
    if (cbPokazTylko->isChecked() && cbPokazTylko->isEnabled())
        f.saldo = std::pair{GuardianBalanceKind(cbxRodzajSalda->currentIndex()),
                            GuardianBalanceSign(cbxZnakSalda->currentIndex())};
    IConfiguration &ustawienia = session().settings();
    // These dates follow the current month in the settings, not the calendar, and do not depend on
    // the range chosen for the overall balance.
    f.odDaty = ustawienia.PoczatekBiezacegoMiesiaca().date();
    f.doDaty = ustawienia.KoniecBiezacegoMiesiaca().date();
    if (cbZakresSalda->isChecked()) {
        // Both months come first, then both years: September 2024 to August 2025 is {9, 8, 2024,
        // 2025}. SetDateRange() in accountWindow() takes the same four values in another order.
        const TWybranyZakresDat z{cbxMiesiacPoczatkowy->currentIndex() + 1,
                                  cbxMiesiacKoncowy->currentIndex() + 1, seRokNaleznosciPoczatkowy->value(),
                                  seRokNaleznosciKoncowy->value()};
        f.odDatySalda = z.pierwszyDzien();
        f.doDatySalda = z.ostatniDzien();
    }
    return f;
}

// Puts the current month's name into the balance column and the first filter item, for example
// "Saldo marzec 2024". Changing an item's text leaves the current index alone, so this starts no
// reload from within a load.
void T_frmKartotekaOpiekunow::updateCaptions()
{
    IConfiguration &ustawienia = session().settings();
    const QString miesiac = miesiacIRok(ustawienia.BiezacyMiesiac(), ustawienia.BiezacyRok());
    model()->setColumnCaption(column(Saldo), QStringLiteral("Saldo ") + miesiac);
    cbxRodzajSalda->setItemText(0,
                                QStringLiteral("saldem w bieżącym miesiącu (") + miesiac + QLatin1Char(')'));
}

// The captions are renewed with every read because filter() takes the month from the settings each
// time; set only once, the heading could name a different month than the balances under it.
void T_frmKartotekaOpiekunow::loadRows()
{
    updateCaptions();
    RecordList<GuardianListItem>::loadRows();
}

// Runs the payment command of an account window that is loaded but not shown. It needs a current
// account outside the archive and the right to payments, which is checked here because the
// button's state does not reflect it.
void T_frmKartotekaOpiekunow::actDodajWplateExecute()
{
    const int key = currentKey();
    if (key <= 0 || inArchive() || !mayRun(TRights::ur_KartotekaOpiekunow_FinanseDodawanieIEdycjaWplat))
        return;
    // Built directly and not by accountWindow(), so accountSaved is not connected and the list has
    // to be told of the payment by the recordSaved() call below.
    T_frmKartotekaOpiekunowDodaj okno(session(), key, this);
    if (!okno.Load())
        return;
    // The finance tab commits the payment itself; the account's own data are not touched.
    if (okno.runTabCommand(QStringLiteral("Finanse"), QStringLiteral("btnDodajWplate")))
        recordSaved(key);
}

void T_frmKartotekaOpiekunow::afterUpdateActions()
{
    // The command lives in the finance tab, so without that tab registered there is nothing to run
    // and the button stays disabled.
    btnDodajWplate->setEnabled(!inArchive() && currentKey() > 0
                               && guardianWindowTabRegistered(QStringLiteral("Finanse")));
    btnKartaRodzica->setEnabled(false);
    btnWyslijMaila->setEnabled(false);
}

// Works before and after the window is initialized: earlier the key just waits for
// LoadControlsState(), later the row is located right away and the key cleared so that it is not
// applied a second time.
void T_frmKartotekaOpiekunow::setIdOpiekuna(int idOpiekuna)
{
    fIdOpiekunaToLocate = idOpiekuna;
    if (isInitialized()) {
        locateKey(idOpiekuna);
        fIdOpiekunaToLocate = 0;
        updateActions();
    }
}

// Prepares the account window for both the list's editor and DodajIZapisz(). The caller owns the
// result and still has to load it; the settings made here come before that Load().
std::unique_ptr<T_frmKartotekaOpiekunowDodaj> T_frmKartotekaOpiekunow::accountWindow(int idOpiekuna)
{
    auto okno = std::make_unique<T_frmKartotekaOpiekunowDodaj>(session(), idOpiekuna, this);
    if (m_zablokujEdycjeDzieci)
        okno->ZablokujEdycjeDzieci();
    // A new account starts with its first person.
    if (idOpiekuna == 0)
        okno->setDodajIZapisz(true);
    // The window opens on the same range the list counts its balance in. Mind the order, start
    // month, start year, end year, end month: September 2024 to August 2025 is passed as 9, 2024,
    // 2025, 8.
    if (cbZakresSalda->isChecked())
        okno->SetDateRange(cbxMiesiacPoczatkowy->currentIndex() + 1, seRokNaleznosciPoczatkowy->value(),
                           seRokNaleznosciKoncowy->value(), cbxMiesiacKoncowy->currentIndex() + 1);
    // Every save of the window shows in the list at once.
    connect(okno.get(), &T_frmKartotekaOpiekunowDodaj::accountSaved, this, &RecordListWindow::recordSaved);
    return okno;
}

// Goes through accountWindow(0), Load() and runEditor(). A missing right, a failed load and an
// editor closed without a key all return an empty value, so the caller cannot tell them apart.
std::optional<int> T_frmKartotekaOpiekunow::DodajIZapisz()
{
    if (!mayRun(TRights::ur_KartotekaOpiekunow_Dodawanie))
        return std::nullopt;
    const std::unique_ptr<T_frmKartotekaOpiekunowDodaj> okno = accountWindow(0);
    if (!okno->Load())
        return std::nullopt;
    const std::optional<int> key = runEditor(*okno);
    if (key)
        recordSaved(*key);
    return key;
}

// Common path of archiving, restoring and permanent removal. `zArchiwum` names the side the
// command belongs to, and on the other side nothing happens: restoring called from the active list
// returns before any question. `question` needs a %1 for the guardian's name, and `write` is the
// repository method to run.
void T_frmKartotekaOpiekunow::mark(bool zArchiwum, TRights right, const QString &question,
                                   const QString &caption, void (GuardianRepository::*write)(int))
{
    const int key = currentKey();
    if (key <= 0 || archiwum() != zArchiwum || !mayRun(right))
        return;
    const std::optional<GuardianListItem> r = currentRecord();
    // Nothing is written without a current record and a confirmed question. The key is taken
    // before the question and captured by value, so the write concerns the account that was asked
    // about, in the transaction writeRecord() supplies.
    if (r && confirm(caption, question.arg(r->nazwiskoOpiekuna)))
        writeRecord(key, [key, write](fdb::Transaction &tr) { (GuardianRepository(tr).*write)(key); });
}

// Passes false, so it works from the active list only; an account already in the archive is not
// archived again.
void T_frmKartotekaOpiekunow::actPrzeniesDoArchiwumExecute()
{
    mark(false, TRights::ur_KartotekaOpiekunow_Usuwanie,
         QStringLiteral(
             "Opiekun \"%1\" zostanie przeniesiony do archiwum. W przypadku konieczności przywrócenia "
             "opiekuna, dzieci należy przypisać mu ponownie.\r\n\r\nNa pewno kontynuować?"),
         QStringLiteral("Przenoszenie opiekuna do archiwum"), &GuardianRepository::archive);
}

void T_frmKartotekaOpiekunow::actPrzywrocExecute()
{
    mark(true, TRights::ur_KartotekaOpiekunow_PrzywracanieUsunietych,
         QStringLiteral(
             "Opiekun \"%1\" zostanie przywrócony z archiwum. Należy ponownie przypisać dzieci temu "
             "opiekunowi, jeśli wcześniej miał je przypisane.\r\n\r\nNa pewno kontynuować?"),
         QStringLiteral("Przywracanie opiekuna z archiwum"), &GuardianRepository::restore);
}

// Passes true: an active account cannot be removed from here directly, it has to be moved to the
// archive first.
void T_frmKartotekaOpiekunow::actUsunBezpowrotnieExecute()
{
    mark(true, TRights::ur_KartotekaOpiekunow_UsuwanieBezpowrotne,
         QStringLiteral("Opiekun \"%1\" zostanie bezpowrotnie usunięty.\r\n\r\nNa pewno kontynuować?"),
         QStringLiteral("Usuwanie opiekuna"), &GuardianRepository::removePermanently);
}

// The lock on children is set before the picker runs, because accountWindow() reads it when an
// account is opened from the list. The list lives only for this call; just the chosen key leaves
// it.
std::optional<int> pickGuardian(QWidget *parent, FacilitySession &session, std::optional<int> current,
                                bool zablokujEdycjeDzieci)
{
    T_frmKartotekaOpiekunow list(session, parent);
    list.ZablokujEdycjeDzieci(zablokujEdycjeDzieci);
    return list.runPicker(current);
}
