/*
 * Gathers a month range, an optional single guardian and a naming style into a RangeRequest and
 * runs przeliczZakres on it as a Job. The request is filled from the widgets before the start, so
 * the run works from a copy; it goes to a separate thread, or stays on this one when a transaction
 * was set. When the job finishes, its result is copied, summarised in a message and the dialog
 * accepted, while a failure leaves the window open for another try. m_wTrakcie covers that whole
 * stretch. The transaction belongs before the guardian, because setting a guardian reads the list
 * at once.
 */
#include "T_frmPrzeliczanieMiesiaca.h"

#include "ui/windows/MonthYearFields.h"

#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/jobs/Job.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/TUzytkownik.h"
#include "finance/calculation/OpisyPrzeliczenia.h"
#include "records/guardians/GuardianLookups.h"
#include "ui/messages/MessageBoxService.h"
#include "ui/windows/JobProgressWindow.h"
#include "ui/windows/T_frmAnimatedProgress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

// Works from the result alone, so the text can be built without a window. Blocks are separated by
// an empty line, and a block with no entries adds nothing, not even its separator.
QString T_frmPrzeliczanieMiesiaca::podsumowanie(const RangeResult &w)
{
    QString tekst = OpisyPrzeliczenia::zakonczone();
    // Replaces the heading instead of adding to it; the range summary below follows in both cases.
    if (w.razem.przerwane)
        tekst = QStringLiteral("Przeliczanie miesiąca przerwane. Miesiąc w toku został przeliczony tylko "
                               "dla części opiekunów.");
    tekst += QStringLiteral("\n\n") + podsumowanieZakresu(w).join(QLatin1Char('\n'));
    if (!w.komunikaty.isEmpty())
        tekst += QStringLiteral("\n\n") + w.komunikaty.join(QLatin1Char('\n'));
    QStringList pominieci;
    for (const CalculationError &b : w.razem.bledy)
        pominieci << opisPominietegoOpiekuna(b);
    if (!pominieci.isEmpty())
        tekst += QStringLiteral("\n\n") + pominieci.join(QLatin1Char('\n'));
    return tekst;
}

T_frmPrzeliczanieMiesiaca::T_frmPrzeliczanieMiesiaca(FacilitySession &session, QWidget *owner)
    : TfrmBaseForm(owner), m_session(session), m_db(session.database())
{
    setObjectName(QStringLiteral("frmPrzeliczanieMiesiaca"));
    setWindowTitle(QStringLiteral("Przeliczanie miesiąca"));

    lblZakres = new QLabel(QStringLiteral("Zakres przeliczeń"), this);
    lblZakres->setObjectName(QStringLiteral("lblZakres"));
    QFont pogrubiona = lblZakres->font();
    pogrubiona.setBold(true);
    lblZakres->setFont(pogrubiona);

    cbxOdMiesiaca = makeMonthBox(this, QStringLiteral("cbxOdMiesiaca"));
    seOdRoku = makeYearBox(this, QStringLiteral("seOdRoku"));
    cbxDoMiesiaca = makeMonthBox(this, QStringLiteral("cbxDoMiesiaca"));
    seDoRoku = makeYearBox(this, QStringLiteral("seDoRoku"));
    IConfiguration &konfiguracja = m_session.settings();
    // The combo index is the month minus one. A stored 0 would give index -1, no month selected,
    // and zakres() would return month 0; clamped to 1 it gives index 0. Likewise 13 becomes 12,
    // index 11.
    const int miesiac = qBound(1, konfiguracja.BiezacyMiesiac(), 12);
    cbxOdMiesiaca->setCurrentIndex(miesiac - 1);
    cbxDoMiesiaca->setCurrentIndex(miesiac - 1);
    seOdRoku->setValue(konfiguracja.BiezacyRok());
    seDoRoku->setValue(konfiguracja.BiezacyRok());

    cbxOpiekun = new QComboBox(this);
    cbxOpiekun->setObjectName(QStringLiteral("cbxOpiekun"));
    // Together with the size policy this ties the width to 28 characters, so a long guardian name
    // does not widen the window.
    cbxOpiekun->setMinimumContentsLength(28);
    cbxOpiekun->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbTylkoOpiekun = new QCheckBox(QStringLiteral("Tylko opiekun"), this);
    cbTylkoOpiekun->setObjectName(QStringLiteral("cbTylkoOpiekun"));

    auto *rgrImieNazwiskoDziecka = new QGroupBox(QStringLiteral("W opisach należności i zwrotów używaj"),
                                                 this);
    rgrImieNazwiskoDziecka->setObjectName(QStringLiteral("rgrImieNazwiskoDziecka"));
    // Both radio buttons have the group box as parent, which is what makes them exclude each
    // other.
    rbImieINazwisko = new QRadioButton(QStringLiteral("Imienia i nazwiska dziecka"), rgrImieNazwiskoDziecka);
    rbImieINazwisko->setObjectName(QStringLiteral("rbImieINazwisko"));
    rbImieINazwisko->setChecked(true);
    rbTylkoImie = new QRadioButton(QStringLiteral("Tylko imienia dziecka"), rgrImieNazwiskoDziecka);
    rbTylkoImie->setObjectName(QStringLiteral("rbTylkoImie"));
    auto *radio = new QVBoxLayout(rgrImieNazwiskoDziecka);
    radio->addWidget(rbImieINazwisko);
    radio->addWidget(rbTylkoImie);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    // Job messages land here, and plain text keeps Qt from interpreting markup-like characters in
    // them.
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setWordWrap(true);
    // Keeps room for two lines, so the layout does not jump when the first status arrives.
    lblStatus->setMinimumHeight(lblStatus->fontMetrics().lineSpacing() * 2);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setToolTip(QStringLiteral("Przelicz (Ctrl+Enter)"));
    btnAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    // Push buttons in a QDialog are auto-default, so a plain Enter would press one. With this off
    // for both, a run starts by a click or Ctrl+Enter.
    btnAnuluj->setAutoDefault(false);
    btnOK->setAutoDefault(false);

    auto *zakres = new QGridLayout;
    zakres->setHorizontalSpacing(8);
    zakres->addWidget(new QLabel(QStringLiteral("Od:"), this), 0, 0);
    zakres->addWidget(cbxOdMiesiaca, 0, 1);
    zakres->addWidget(seOdRoku, 0, 2);
    zakres->addWidget(new QLabel(QStringLiteral("Do:"), this), 1, 0);
    zakres->addWidget(cbxDoMiesiaca, 1, 1);
    zakres->addWidget(seDoRoku, 1, 2);
    zakres->addWidget(new QLabel(QStringLiteral("Opiekun:"), this), 2, 0);
    zakres->addWidget(cbxOpiekun, 2, 1, 1, 2);
    zakres->addWidget(cbTylkoOpiekun, 3, 1, 1, 2);
    zakres->setColumnStretch(1, 1);

    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    przyciski->addWidget(btnOK);
    przyciski->addWidget(btnAnuluj);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(lblZakres);
    layout->addLayout(zakres);
    layout->addWidget(rgrImieNazwiskoDziecka);
    layout->addWidget(lblStatus);
    layout->addStretch(1);
    layout->addLayout(przyciski);

    connect(btnOK, &QPushButton::clicked, this, &T_frmPrzeliczanieMiesiaca::actOKExecute);
    // reject() is virtual, so this reaches the override here, which ignores the request during a
    // run.
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // Qt has separate key codes for the main Return key and the keypad Enter.
    for (const QKeySequence &k :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        connect(new QShortcut(k, this), &QShortcut::activated, this,
                &T_frmPrzeliczanieMiesiaca::actOKExecute);
    }
    // The list names a guardian only while one guardian is to be calculated.
    connect(cbTylkoOpiekun, &QCheckBox::toggled, this, &T_frmPrzeliczanieMiesiaca::tylkoOpiekunChanged);

    // No toggled signal has fired yet, so the initial state, a disabled list with nothing
    // selected, is applied by hand.
    wypelnijOpiekunow();
    tylkoOpiekunChanged();
    resize(460, sizeHint().height());
}

// Defined here because the unique_ptr members need the complete Job and T_frmAnimatedProgress
// types, which the header only declares.
T_frmPrzeliczanieMiesiaca::~T_frmPrzeliczanieMiesiaca() = default;

void T_frmPrzeliczanieMiesiaca::wypelnijOpiekunow()
{
    // Read before clear() drops the selection. A guardian set by the opener takes precedence over
    // the one picked in the list.
    const int wybrany = m_idOpiekuna > 0 ? m_idOpiekuna : wybranyOpiekun();
    cbxOpiekun->clear();
    try {
        // The local transaction is created either way but is started and committed only when the
        // opener gave none. The opener's own is never committed here.
        fdb::Transaction wlasna(m_db);
        fdb::Transaction &tr = m_tr ? *m_tr : wlasna;
        tr.startIfNeeded();
        for (const LookupItem &o : GuardianLookups::opiekunowie(tr))
            cbxOpiekun->addItem(o.text, o.key);
        if (!m_tr)
            wlasna.commit();
    } catch (const fdb::DbError &e) {
        // After the message the method carries on with whatever the list holds; in an empty list
        // findData() returns -1 and nothing is selected.
        ShowInformation(QStringLiteral("Nie udało się odczytać listy opiekunów.\n") + e.message());
    }
    int i = cbxOpiekun->findData(wybrany);
    // Only the opener's guardian falls back to the first entry: with 7 set and keys 3 and 5
    // listed, 3 is selected. A user's pick that has disappeared leaves the list unselected.
    if (i < 0 && m_idOpiekuna > 0 && cbxOpiekun->count() > 0)
        i = 0;
    cbxOpiekun->setCurrentIndex(cbTylkoOpiekun->isChecked() ? i : -1);
}

void T_frmPrzeliczanieMiesiaca::tylkoOpiekunChanged()
{
    const bool tylko = cbTylkoOpiekun->isChecked();
    cbxOpiekun->setEnabled(tylko && m_moznaZmienic);
    if (!tylko) {
        cbxOpiekun->setCurrentIndex(-1);
    } else if (cbxOpiekun->currentIndex() < 0 && m_idOpiekuna > 0) {
        // Reached only with nothing selected, so an existing pick is not overwritten. Unchecking
        // clears the pick, so checking again brings back the opener's guardian, not the user's
        // last choice.
        const int i = cbxOpiekun->findData(m_idOpiekuna);
        cbxOpiekun->setCurrentIndex(i >= 0 ? i : 0);
    }
}

void T_frmPrzeliczanieMiesiaca::setIdOpiekuna(int idOpiekuna)
{
    // Stored first, because wypelnijOpiekunow() reads it. The guardian becomes visible only once
    // the check box is checked.
    m_idOpiekuna = idOpiekuna;
    if (idOpiekuna > 0)
        wypelnijOpiekunow();
}

void T_frmPrzeliczanieMiesiaca::setMoznaZmienicOpiekuna(bool mozna)
{
    m_moznaZmienic = mozna;
    cbTylkoOpiekun->setEnabled(mozna);
    // Takes effect only if setIdOpiekuna() was called earlier.
    if (m_idOpiekuna > 0)
        cbTylkoOpiekun->setChecked(true);
    // setChecked() emits toggled only on a change, so this call applies the new m_moznaZmienic
    // when the box was already in that state.
    tylkoOpiekunChanged();
}

bool T_frmPrzeliczanieMiesiaca::UzywajTylkoImieniaDziecka() const
{
    return rbTylkoImie->isChecked();
}

int T_frmPrzeliczanieMiesiaca::wybranyOpiekun() const
{
    return cbxOpiekun->currentIndex() >= 0 ? cbxOpiekun->currentData().toInt() : 0;
}

MonthRange T_frmPrzeliczanieMiesiaca::zakres() const
{
    return {cbxOdMiesiaca->currentIndex() + 1, seOdRoku->value(), cbxDoMiesiaca->currentIndex() + 1,
            seDoRoku->value()};
}

void T_frmPrzeliczanieMiesiaca::reject()
{
    if (!m_wTrakcie)
        TfrmBaseForm::reject();
}

void T_frmPrzeliczanieMiesiaca::actOKExecute()
{
    // The shortcuts call this slot directly, so disabling btnOK alone would not stop a second
    // start.
    if (m_wTrakcie)
        return;
    // Without a selection wybranyOpiekun() would put 0 into the request.
    if (cbTylkoOpiekun->isChecked() && cbxOpiekun->currentIndex() < 0) {
        ShowInformation(QStringLiteral("Wybierz opiekuna, którego rozliczenia mają zostać przeliczone, albo "
                                       "odznacz pole \"Tylko opiekun\"."));
        cbxOpiekun->setFocus();
        return;
    }
    // Set before the job starts, since runHere() works on this thread and the run may be over
    // before it returns.
    m_wTrakcie = true;
    btnOK->setEnabled(false);
    btnAnuluj->setEnabled(false);
    lblStatus->clear();

    RangeRequest zlecenie;
    zlecenie.zakres = zakres();
    zlecenie.opisOpiekuna = PrzeliczanieZakresu::wszyscyOpiekunowie();
    if (cbTylkoOpiekun->isChecked()) {
        zlecenie.idOpiekuna = wybranyOpiekun();
        zlecenie.opisOpiekuna = cbxOpiekun->currentText();
    }
    zlecenie.tylkoImie = UzywajTylkoImieniaDziecka();
    // The week the session read when the facility was opened: the run reads no settings.
    zlecenie.tydzien = m_session.workingWeek();
    zlecenie.idOperatora = m_session.currentOperator().UserID();
    zlecenie.nazwaOperatora = m_session.currentOperator().UserName();

    m_postep = std::make_unique<T_frmAnimatedProgress>(this);
    m_postep->setWindowTitle(windowTitle());
    m_postep->lblHeader->setText(QStringLiteral("Proszę czekać. Trwa przeliczanie miesiąca."));
    m_postep->lblStatus->clear();
    m_job = std::make_unique<Job>();
    showJobProgress(*m_job, *m_postep);
    // Signals are connected before the start, so even a very short run cannot finish unnoticed.
    connect(m_job.get(), &Job::statusChanged, lblStatus, &QLabel::setText);
    connect(m_job.get(), &Job::finished, this, &T_frmPrzeliczanieMiesiaca::zakonczono);
    m_postep->Show();

    // Shared by the window and the run's lambda, so the run has a valid place to write for as long
    // as it lasts. Each run gets a new object, and m_wynik keeps the previous result until
    // zakonczono().
    auto wynik = std::make_shared<RangeResult>();
    m_wynikBiegu = wynik;
    if (m_tr) {
        // The opener's transaction belongs to this thread, so the run stays on it.
        m_job->runHere(
            [this, wynik, zlecenie](JobContext &ctx) { *wynik = przeliczZakres(ctx, m_db, m_tr, zlecenie); });
        return;
    }
    // This lambda does not capture the window and uses the database handed to it, so the session's
    // connection is not used from the other thread. The null transaction makes the run commit on
    // its own.
    m_job->start(withOwnAttachment(m_db.params(), [wynik, zlecenie](JobContext &ctx, fdb::Database &db) {
        *wynik = przeliczZakres(ctx, db, nullptr, zlecenie);
    }));
}

void T_frmPrzeliczanieMiesiaca::zakonczono(JobOutcome wynik, const QString &komunikat)
{
    // Copied before the outcome is checked, so wynik() refers to the latest run after a failure
    // too. If przeliczZakres() threw, nothing was assigned and the copy is an empty result.
    m_wynik = *m_wynikBiegu;
    if (wynik == JobOutcome::Failed) {
        ShowInformation(QStringLiteral("Przeliczanie miesiąca nie powiodło się.\n") + komunikat);
        m_wTrakcie = false;
        btnOK->setEnabled(true);
        btnAnuluj->setEnabled(true);
        return;
    }

    // The closed (or unreadable) months stay in the status line.
    lblStatus->setText(m_wynik.komunikaty.join(QLatin1Char('\n')));
    // The running flag is cleared only after the message call returns, so until then OK and
    // reject() stay blocked. An interrupted run comes this way too and also closes with accept().
    ShowInformation(podsumowanie(m_wynik));
    m_wTrakcie = false;
    btnOK->setEnabled(true);
    btnAnuluj->setEnabled(true);
    accept();
}
