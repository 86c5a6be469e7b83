#pragma once

#include "attendance/calendar/DniWolne.h"
#include "ui/grid/GridTableModel.h"
#include "ui/windows/TfrmBaseForm.h"

#include <memory>

class FacilitySession;
class QCheckBox;
class QPushButton;
class QSpinBox;
class Grid;

namespace fdb {
class Database;
class Transaction;
} // namespace fdb

// The days off as the calendar window lists them: "Data" (date and weekday) and "Opis", with the
// date itself in an internal column. The "Data" column sorts by date, not by its text.
class DaysOffModel : public GridTableModel
{
    Q_OBJECT

public:
    enum Column {
        DataColumn = 0,
        OpisColumn,
        DataSwietaColumn
    };

    explicit DaysOffModel(QObject *parent = nullptr);
    void setDni(const QList<DayOff> &dni);
    DayOff dzien(int row) const;
    int wierszDaty(const QDate &data) const;

    // "03.05.2026 (niedziela)"
    static QString tekstDaty(const QDate &data);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

// "Kalendarz dni wolnych": the facility's days off, with adding, editing and removing them and
// entering the statutory holidays of a year. The window works in a transaction of its own and
// commits each change as it is made.
class T_frmKalendarzDniWolnych : public TfrmBaseForm
{
    Q_OBJECT

public:
    // Works in a transaction of its own on the session's database, with the session's working week.
    explicit T_frmKalendarzDniWolnych(FacilitySession &session, QWidget *owner = nullptr);
    ~T_frmKalendarzDniWolnych() override;

    // Reads the list again; the selected day stays selected while it is listed.
    void refresh();
    bool selectDate(const QDate &data);
    // The selected day off; a null date when none is selected.
    DayOff currentDay() const;
    DaysOffModel *model() const { return m_model; }

    QCheckBox *cbPokazBiezacyRok;
    Grid *grid;
    QPushButton *btnDodaj;
    QPushButton *btnEdytuj;
    QPushButton *btnUsun;
    QSpinBox *seRokSwiat;
    QPushButton *btnSwietaPanstwowe;
    QPushButton *btnOK;
    QPushButton *btnAnuluj;

public Q_SLOTS:
    void actDodajExecute();
    void actEdytujExecute();
    void actUsunExecute();
    // Enters the statutory holidays of the year in seRokSwiat that are not days off yet, after
    // the user confirms the list.
    void actSwietaPanstwoweExecute();
    void updateActions();

protected:
    void DeclareStoredComponents() override;
    void LoadControlsState() override;

private:
    void zapisz(const DayOffInput &zapis);
    void blad(const QString &co, const QString &komunikat);
    // Shows "Dodawanie/edycja dnia wolnego" on `zapis`; true on OK with the edited day in it.
    bool editDay(DayOffInput &zapis);

    FacilitySession &m_session;
    std::unique_ptr<fdb::Transaction> m_tr;
    DaysOffModel *m_model;
};
