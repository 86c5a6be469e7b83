/*
 * Shows the days off in a grid and lets the user add, edit and remove them or enter a year's
 * public holidays. The model keeps a real date in an internal column beside the shown text, and
 * the window finds its rows by that date. An action checks the right, asks the user, then writes
 * through the calendar functions in the shared m_tr and commits at once; a database error goes to
 * blad, which rolls back. After a successful write the list is read anew.
 */
#include "T_frmKalendarzDniWolnych.h"

#include "core/facility/FacilitySession.h"

#include "T_frmKalendarzDniWolnychDodaj.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/TUzytkownik.h"
#include "ui/grid/Grid.h"
#include "ui/messages/MessageBoxService.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

// --- the list ----------------------------------------------------------------------------------

DaysOffModel::DaysOffModel(QObject *parent)
    : GridTableModel({GridColumn(QStringLiteral("DATA"), QStringLiteral("Data"), GridColumnKind::Text,
                                 GridColumnShow::Visible, 170),
                      GridColumn(QStringLiteral("OPIS"), QStringLiteral("Opis"), GridColumnKind::Text,
                                 GridColumnShow::Visible, 300),
                      GridColumn(QStringLiteral("DATASWIETA"), QStringLiteral("Data święta"),
                                 GridColumnKind::Date, GridColumnShow::Internal)},
                     parent)
{ }

QString DaysOffModel::tekstDaty(const QDate &data)
{
    // The Polish locale is fixed so that the day name does not follow the system's language: 11
    // November 2025 gives "11.11.2025 (wtorek)".
    const QLocale pl(QLocale::Polish, QLocale::Poland);
    return data.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" (")
        + pl.dayName(data.dayOfWeek(), QLocale::LongFormat) + QLatin1Char(')');
}

void DaysOffModel::setDni(const QList<DayOff> &dni)
{
    QList<QVariantList> rows;
    rows.reserve(dni.size());
    // The values must follow the column order of the constructor: text, description, date. The
    // last is the QDate that dzien and wierszDaty rely on.
    for (const DayOff &d : dni)
        rows.append({tekstDaty(d.data), d.opis, d.data});
    setRows(rows);
}

DayOff DaysOffModel::dzien(int row) const
{
    // A row outside the model gives a DayOff with a null date, which the callers test for.
    if (row < 0 || row >= rowCount())
        return {};
    return {value(row, DataSwietaColumn).toDate(), value(row, OpisColumn).toString()};
}

int DaysOffModel::wierszDaty(const QDate &data) const
{
    return data.isValid() ? findRow(DataSwietaColumn, data) : -1;
}

QVariant DaysOffModel::data(const QModelIndex &index, int role) const
{
    // The shown text starts with the day, so "02.01.2026" would sort before "31.12.2025" as text.
    // EditRole gives the date itself, which compares in time order.
    if (role == Qt::EditRole && index.isValid() && index.column() == DataColumn)
        return value(index.row(), DataSwietaColumn);
    return GridTableModel::data(index, role);
}

// --- the window --------------------------------------------------------------------------------

T_frmKalendarzDniWolnych::T_frmKalendarzDniWolnych(FacilitySession &session, QWidget *owner)
    : TfrmBaseForm(owner), m_session(session), m_tr(std::make_unique<fdb::Transaction>(session.database())),
      m_model(new DaysOffModel(this))
{
    setObjectName(QStringLiteral("frmKalendarzDniWolnych"));
    setWindowTitle(QStringLiteral("Kalendarz dni wolnych"));

    cbPokazBiezacyRok = new QCheckBox(QStringLiteral("Pokaż tylko dni wolne w bieżącym roku"), this);
    cbPokazBiezacyRok->setObjectName(QStringLiteral("cbPokazBiezacyRok"));

    grid = new Grid(this);
    grid->setObjectName(QStringLiteral("grdDniWolne"));
    grid->setModel(m_model);
    grid->setEmptyText(QStringLiteral("Brak dni wolnych"));

    const auto przycisk = [this](const QString &tekst, const QString &nazwa) {
        auto *b = new QPushButton(tekst, this);
        b->setObjectName(nazwa);
        // Push buttons in a QDialog are auto-default, so Enter could press one of them while the
        // focus is elsewhere.
        b->setAutoDefault(false);
        return b;
    };
    btnDodaj = przycisk(QStringLiteral("&Dodaj dzień wolny"), QStringLiteral("btnDodaj"));
    btnEdytuj = przycisk(QStringLiteral("&Edytuj dzień wolny"), QStringLiteral("btnEdytuj"));
    btnUsun = przycisk(QStringLiteral("&Usuń dzień wolny"), QStringLiteral("btnUsun"));
    btnSwietaPanstwowe = przycisk(QStringLiteral("Wpisz święta &państwowe..."),
                                  QStringLiteral("btnSwietaPanstwowe"));
    btnSwietaPanstwowe->setToolTip(QStringLiteral("Wpisuje do kalendarza ustawowe dni wolne od pracy "
                                                  "wybranego roku (po potwierdzeniu listy)."));
    btnOK = przycisk(QStringLiteral("&OK"), QStringLiteral("btnOK"));
    btnAnuluj = przycisk(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"));

    seRokSwiat = new QSpinBox(this);
    seRokSwiat->setObjectName(QStringLiteral("seRokSwiat"));
    // The range is set before the value, because a spin box starts with 0 to 99 and would cut the
    // year down to 99.
    seRokSwiat->setRange(1990, 2100);
    seRokSwiat->setValue(m_session.settings().BiezacyRok());
    seRokSwiat->setToolTip(QStringLiteral("Rok, którego święta państwowe zostaną wpisane"));

    auto *komendy = new QVBoxLayout;
    komendy->setSpacing(6);
    komendy->addWidget(btnDodaj);
    komendy->addWidget(btnEdytuj);
    komendy->addWidget(btnUsun);
    komendy->addSpacing(18);
    auto *swieta = new QGroupBox(QStringLiteral("Święta państwowe"), this);
    auto *swietaUklad = new QVBoxLayout(swieta);
    auto *rokWiersz = new QHBoxLayout;
    rokWiersz->addWidget(new QLabel(QStringLiteral("Rok:"), swieta));
    rokWiersz->addWidget(seRokSwiat, 1);
    swietaUklad->addLayout(rokWiersz);
    swietaUklad->addWidget(btnSwietaPanstwowe);
    komendy->addWidget(swieta);
    komendy->addStretch(1);

    auto *lista = new QVBoxLayout;
    lista->addWidget(cbPokazBiezacyRok);
    lista->addWidget(grid, 1);

    auto *srodek = new QHBoxLayout;
    srodek->setSpacing(12);
    srodek->addLayout(lista, 1);
    srodek->addLayout(komendy);

    auto *dol = new QHBoxLayout;
    dol->addStretch(1);
    dol->addWidget(btnOK);
    dol->addWidget(btnAnuluj);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(srodek, 1);
    layout->addLayout(dol);

    connect(btnDodaj, &QPushButton::clicked, this, &T_frmKalendarzDniWolnych::actDodajExecute);
    connect(btnEdytuj, &QPushButton::clicked, this, &T_frmKalendarzDniWolnych::actEdytujExecute);
    connect(btnUsun, &QPushButton::clicked, this, &T_frmKalendarzDniWolnych::actUsunExecute);
    connect(btnSwietaPanstwowe, &QPushButton::clicked, this,
            &T_frmKalendarzDniWolnych::actSwietaPanstwoweExecute);
    // Each change is committed when it is made, so both buttons just close the window with a
    // different result; btnAnuluj takes nothing back.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &Grid::rowActivated, this, &T_frmKalendarzDniWolnych::actEdytujExecute);
    connect(grid, &Grid::currentRowChanged, this, &T_frmKalendarzDniWolnych::updateActions);
    connect(cbPokazBiezacyRok, &QCheckBox::toggled, this, &T_frmKalendarzDniWolnych::refresh);

    resize(720, 460);
    // This comes last because refresh ends in updateActions, which needs the grid and the buttons
    // to exist.
    refresh();
}

T_frmKalendarzDniWolnych::~T_frmKalendarzDniWolnych()
{
    // A transaction can still be active when an exception other than DbError broke off an action,
    // such as the invalid_argument of zapiszDzienWolny. A DbError from the rollback is swallowed,
    // since an exception leaving a destructor ends the program.
    if (m_tr->isActive()) {
        try {
            m_tr->rollback();
        } catch (const fdb::DbError &) {
        }
    }
}

void T_frmKalendarzDniWolnych::DeclareStoredComponents()
{
    RegisterComponentInstance(cbPokazBiezacyRok);
    registerGrid(grid);
}

void T_frmKalendarzDniWolnych::LoadControlsState()
{
    // The base class goes first, as it may change the registered check box; the list is then read
    // to match it.
    TfrmBaseForm::LoadControlsState();
    refresh();
}

bool T_frmKalendarzDniWolnych::editDay(DayOffInput &zapis)
{
    T_frmKalendarzDniWolnychDodaj window(this);
    window.setZapis(zapis);
    if (window.ShowModal() != QDialog::Accepted)
        return false;
    zapis = window.zapis();
    return true;
}

void T_frmKalendarzDniWolnych::blad(const QString &co, const QString &komunikat)
{
    // The rollback comes before the message, so the transaction does not stay open while the user
    // reads. If the rollback fails with a DbError too, that one is dropped and the first is shown.
    if (m_tr->isActive()) {
        try {
            m_tr->rollback();
        } catch (const fdb::DbError &) {
        }
    }
    ShowInformation(co + QLatin1Char('\n') + komunikat);
}

void T_frmKalendarzDniWolnych::refresh()
{
    // The selection is remembered as a date, because row numbers can change when the model is
    // refilled.
    const QDate zaznaczony = currentDay().data;
    const int rok = cbPokazBiezacyRok->isChecked() ? m_session.settings().BiezacyRok() : 0;
    try {
        m_tr->startIfNeeded();
        m_model->setDni(listaDniWolnych(*m_tr, rok));
        m_tr->commit();
    } catch (const fdb::DbError &e) {
        blad(QStringLiteral("Nie udało się odczytać listy dni wolnych."), e.message());
    }
    selectDate(zaznaczony);
    // selectDate does this only when it finds the date; the call is needed when the day was
    // removed or filtered out, or nothing was selected.
    updateActions();
}

bool T_frmKalendarzDniWolnych::selectDate(const QDate &data)
{
    const int row = m_model->wierszDaty(data);
    if (row < 0)
        return false;
    grid->setCurrentSourceRow(row);
    updateActions();
    return true;
}

DayOff T_frmKalendarzDniWolnych::currentDay() const
{
    return m_model->dzien(grid->currentSourceRow());
}

void T_frmKalendarzDniWolnych::updateActions()
{
    const bool wybrany = currentDay().data.isValid();
    btnEdytuj->setEnabled(wybrany);
    btnUsun->setEnabled(wybrany);
}

void T_frmKalendarzDniWolnych::zapisz(const DayOffInput &zapis)
{
    try {
        m_tr->startIfNeeded();
        // Resetting the old date, marking the new one and clearing the journal share one
        // transaction, so a DbError in any of them undoes the others.
        zapiszDzienWolny(*m_tr, m_session.workingWeek(), zapis);
        m_tr->commit();
    } catch (const fdb::DbError &e) {
        blad(QStringLiteral("Nie udało się zapisać dnia wolnego."), e.message());
        return;
    }
    refresh();
    // refresh tried to go back to the day selected before; this moves to the saved one. With the
    // current-year filter on, a date of another year is not in the list and the selection stays.
    selectDate(zapis.data);
}

void T_frmKalendarzDniWolnych::actDodajExecute()
{
    if (!requireRight(TRights::ur_KalendarzDniWolnych_Dodawanie))
        return;
    DayOffInput zapis;
    zapis.data = QDate::currentDate();
    if (editDay(zapis))
        zapisz(zapis);
}

void T_frmKalendarzDniWolnych::actEdytujExecute()
{
    const DayOff dzien = currentDay();
    // Activating a grid row leads here without btnEdytuj, so the disabled button alone does not
    // rule out a missing row.
    if (!dzien.data.isValid() || !requireRight(TRights::ur_KalendarzDniWolnych_Edycja))
        return;
    DayOffInput zapis;
    // Moving a day off from 2 May to 3 May needs both dates: 2 May, kept here, becomes ordinary
    // again and 3 May is marked.
    zapis.poprzedniaData = dzien.data;
    zapis.data = dzien.data;
    zapis.opis = dzien.opis;
    if (editDay(zapis))
        zapisz(zapis);
}

void T_frmKalendarzDniWolnych::actUsunExecute()
{
    const DayOff dzien = currentDay();
    if (!dzien.data.isValid() || !requireRight(TRights::ur_KalendarzDniWolnych_Usuwanie))
        return;
    messageBoxes().setCaptionOverride(QStringLiteral("Usuwanie dnia wolnego"));
    const int odpowiedz = messageBoxes().ShowMessageDialog(
        QStringLiteral("Na pewno usunąć dzień wolny %1?")
            .arg(dzien.data.toString(QStringLiteral("dd.MM.yyyy"))),
        MsgDlgType::mtConfirmation, {mbYes, mbNo});
    // The caption is held by the message service, so it is put back right after the answer and
    // before any return; later messages could carry it otherwise.
    messageBoxes().setCaptionOverride(QString());
    if (odpowiedz != mrYes)
        return;
    try {
        m_tr->startIfNeeded();
        // The row is not deleted but gets SWIETO=0, and the list selects only SWIETO=1, so the day
        // vanishes on refresh.
        usunDzienWolny(*m_tr, m_session.workingWeek(), dzien.data);
        m_tr->commit();
    } catch (const fdb::DbError &e) {
        blad(QStringLiteral("Nie udało się usunąć dnia wolnego."), e.message());
        return;
    }
    refresh();
}

void T_frmKalendarzDniWolnych::actSwietaPanstwoweExecute()
{
    if (!requireRight(TRights::ur_KalendarzDniWolnych_Dodawanie))
        return;
    const int rok = seRokSwiat->value();
    // Only the holidays that are not days off yet; the others keep their own descriptions.
    QList<DayOff> brakujace;
    try {
        m_tr->startIfNeeded();
        const QList<DayOff> wpisane = listaDniWolnych(*m_tr, rok);
        // The transaction ends before the question is asked. A day off added meanwhile is caught
        // by wpiszDniWolne, which tests each date again.
        m_tr->commit();
        for (const DayOff &s : swietaPanstwowe(rok)) {
            const bool jest = std::any_of(wpisane.cbegin(), wpisane.cend(),
                                          [&](const DayOff &d) { return d.data == s.data; });
            if (!jest)
                brakujace.append(s);
        }
    } catch (const fdb::DbError &e) {
        blad(QStringLiteral("Nie udało się odczytać listy dni wolnych."), e.message());
        return;
    }
    if (brakujace.isEmpty()) {
        ShowInformation(
            QStringLiteral("Wszystkie święta państwowe roku %1 są już w kalendarzu dni wolnych.").arg(rok));
        return;
    }

    QString tekst = QStringLiteral("Wpisać do kalendarza dni wolnych święta państwowe roku %1?\n\n").arg(rok);
    for (const DayOff &s : brakujace)
        tekst += DaysOffModel::tekstDaty(s.data) + QStringLiteral(" - ") + s.opis + QLatin1Char('\n');
    // The journal is cleared below with the flag true, but that takes effect only when the
    // facility does not work on days off, hence the condition.
    if (!m_session.workingWeek().pracujeWSwieta)
        tekst += QStringLiteral("\nWpisy dziennika obecności i odliczeń z tych dni zostaną usunięte.");
    messageBoxes().setCaptionOverride(QStringLiteral("Święta państwowe"));
    const int odpowiedz = messageBoxes().ShowMessageDialog(tekst.trimmed(), MsgDlgType::mtConfirmation,
                                                           {mbYes, mbNo});
    messageBoxes().setCaptionOverride(QString());
    if (odpowiedz != mrYes)
        return;
    try {
        m_tr->startIfNeeded();
        // One transaction serves the whole list: if the fifth day fails with a DbError, the first
        // four are not kept either.
        wpiszDniWolne(*m_tr, m_session.workingWeek(), brakujace, true);
        m_tr->commit();
    } catch (const fdb::DbError &e) {
        blad(QStringLiteral("Nie udało się wpisać świąt państwowych."), e.message());
        return;
    }
    refresh();
    // The list is not empty past the check above, and it is in date order, so this aims at the
    // earliest holiday entered.
    selectDate(brakujace.first().data);
}
