#pragma once

#include "attendance/calendar/DniWolne.h"
#include "ui/windows/TfrmBaseForm.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;

// "Dodawanie/edycja dnia wolnego": the date, the description and whether the day's journal
// entries go. Takes the day as a value and hands back the edited copy; the list window saves it.
class T_frmKalendarzDniWolnychDodaj : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit T_frmKalendarzDniWolnychDodaj(QWidget *owner = nullptr);

    // A new day off (`poprzedniaData` null) or the row being edited.
    void setZapis(const DayOffInput &zapis);
    DayOffInput zapis() const;

    QDateEdit *deDataSwieta;
    QLineEdit *edOpis;
    QCheckBox *cbUsunZDziennika;

private:
    QDate m_poprzedniaData;
};
