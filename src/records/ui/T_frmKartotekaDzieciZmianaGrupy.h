#pragma once

#include "ui/windows/TfrmBaseForm.h"

#include <QDate>

class FacilitySession;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;

// "Przeniesienie dziecka do innej grupy": the new group, the last day in the present group and
// the reasons. In discharge mode (UstawKontrolkiDoWypisaniaDziecka) there is no new group; with
// ZakanczanieUczestnictwa the caption is "Zakończenie uczestnictwa". "&OK" needs a group and a
// last day strictly inside the present period (MinimalnaData - MaksymalnaData); otherwise the
// message names what is wrong and the window stays open. It writes nothing: the caller reads
// IdGrupy(), dataZakonczenia() and przyczyna().
class T_frmKartotekaDzieciZmianaGrupy : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit T_frmKartotekaDzieciZmianaGrupy(FacilitySession &session, QWidget *owner = nullptr);

    // The group being left: the others are read and offered, deleted ones last, the first chosen.
    void setIdBiezacejGrupy(int idGrupy);
    // The present period's first and last day.
    void setMinimalnaData(const QDate &data) { m_minimalnaData = data; }
    void setMaksymalnaData(const QDate &data) { m_maksymalnaData = data; }
    void UstawKontrolkiDoWypisaniaDziecka();
    void ZakanczanieUczestnictwa();

    int IdGrupy() const;
    QDate dataZakonczenia() const;
    QString przyczyna() const;

public Q_SLOTS:
    void accept() override;

private:
    FacilitySession &m_session;
    int m_idBiezacejGrupy = 0;
    bool m_wypisanie = false;
    QDate m_minimalnaData;
    QDate m_maksymalnaData;

    QLabel *lblGrupa;
    QComboBox *cbxGrupa;
    QDateEdit *deDataZakonczenia;
    QPlainTextEdit *mePrzyczynaWypisania;
};
