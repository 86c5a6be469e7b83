/*
 * Builds a form over one day-off record and converts between that record and its widgets. setZapis
 * loads a DayOffInput into the date, description and checkbox, and zapis builds a new one from
 * what they hold at the time of the call. The previous date has no widget: it passes through
 * m_poprzedniaData unchanged, so the receiver can still tell which day was being edited after the
 * user picks another date.
 */
#include "T_frmKalendarzDniWolnychDodaj.h"

#include "ui/windows/OkCancelRow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// SWIETA.OPIS
constexpr int DlugoscOpisu = 200;
} // namespace

T_frmKalendarzDniWolnychDodaj::T_frmKalendarzDniWolnychDodaj(QWidget *owner) : TfrmBaseForm(owner)
{
    setObjectName(QStringLiteral("frmKalendarzDniWolnychDodaj"));
    setWindowTitle(QStringLiteral("Dodawanie/edycja dnia wolnego"));

    deDataSwieta = new QDateEdit(this);
    deDataSwieta->setObjectName(QStringLiteral("deDataSwieta"));
    deDataSwieta->setCalendarPopup(true);
    deDataSwieta->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    deDataSwieta->setDateRange(QDate(1990, 1, 1), QDate(2100, 12, 31));
    deDataSwieta->setDate(QDate::currentDate());

    edOpis = new QLineEdit(this);
    edOpis->setObjectName(QStringLiteral("edOpis"));
    // The limit also cuts text set from code, so zapis cannot return a longer description.
    edOpis->setMaxLength(DlugoscOpisu);

    cbUsunZDziennika = new QCheckBox(QStringLiteral("Usuń dzień wolny/święto z dziennika "), this);
    cbUsunZDziennika->setObjectName(QStringLiteral("cbUsunZDziennika"));
    cbUsunZDziennika->setChecked(true);
    cbUsunZDziennika->setToolTip(QStringLiteral("Wpisy dziennika obecności i odliczeń wszystkich dzieci "
                                                "z tego dnia zostaną usunięte."));

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("Data święta/dnia wolnego:"), deDataSwieta);
    form->addRow(QStringLiteral("Opis:"), edOpis);
    form->addRow(QString(), cbUsunZDziennika);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(makeOkCancelRow(this));

    setMinimumWidth(440);
    // The height hint is read after the layout is filled, so that it takes the rows into account.
    resize(460, sizeHint().height());
}

void T_frmKalendarzDniWolnychDodaj::setZapis(const DayOffInput &zapis)
{
    m_poprzedniaData = zapis.poprzedniaData;
    // A record without a valid date opens on today.
    deDataSwieta->setDate(zapis.data.isValid() ? zapis.data : QDate::currentDate());
    edOpis->setText(zapis.opis);
    cbUsunZDziennika->setChecked(zapis.usunZDziennika);
}

DayOffInput T_frmKalendarzDniWolnychDodaj::zapis() const
{
    DayOffInput zapis;
    zapis.poprzedniaData = m_poprzedniaData;
    zapis.data = deDataSwieta->date();
    // Trimming turns a description made only of blanks into an empty one.
    zapis.opis = edOpis->text().trimmed();
    zapis.usunZDziennika = cbUsunZDziennika->isChecked();
    return zapis;
}
