#pragma once

#include "records/dictionaries/WyborZeSlownika.h"
#include "ui/windows/TfrmBaseForm.h"

class FacilitySession;
class QLabel;
class QListWidget;
class QPushButton;

// "Zaznacz odpowiednie wartości": the rows of a dictionary in a check list. The caller fills it
// with UstawWartosci (the keys chosen before are ticked, whatever the query's order), shows it
// modally and after OK reads the choice back with PobierzWartosci or klucze(). The dictionaries
// and their queries are named in records/dictionaries:
//
//     T_frmWyborZeSlownika wybor(session, this);
//     wybor.UstawWartosci(SlownikiWyboru::grupy(), zapisane);
//     if (wybor.ShowModal() == QDialog::Accepted)
//         wybor.PobierzWartosci(klucze, opis, "G.IDGRUPY", "OR", warunek, opis2);
class T_frmWyborZeSlownika : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit T_frmWyborZeSlownika(FacilitySession &session, QWidget *owner = nullptr);

    // aKlucz: the key field, may carry a table prefix ("G.IDGRUPY"); aOpis: the field shown;
    // aWartosci: the keys chosen before, separated by spaces; aSQL: the dictionary query;
    // aOpis2: an optional second field, shown as "opis (opis2)". A query that cannot be run is
    // reported ("Błąd przy otwarciu zapytania. …") and leaves the list empty; false then.
    bool UstawWartosci(const QString &aKlucz, const QString &aOpis, const QString &aWartosci,
                       const QString &aSQL, const QString &aOpis2 = {});
    // The same for a named dictionary.
    bool UstawWartosci(const SlownikWyboru &slownik, const QString &aWartosci);
    // The ticked rows in the query's order: the keys separated by one space, the shown texts
    // joined by ", ", the condition "<pole>=k1 <spojnik> <pole>=k2" (the field defaults to the
    // full aKlucz) and the second texts joined by ", ". Nothing ticked: empty texts.
    void PobierzWartosci(QString &aWartosci, QString &aOpis, const QString &aNazwaWyjsciowegoPola,
                         const QString &aSpojnik, QString &aSQL, QString &aOpis2) const;
    // The keys of the ticked rows, in the query's order.
    QList<qint64> klucze() const;
    int liczbaZaznaczonych() const { return m_wybor.liczbaZaznaczonych(); }

public Q_SLOTS:
    void actZaznaczWszystkieExecute();
    void actOdznaczWszystkieExecute();

private:
    void fillList();
    void updateCount();

    FacilitySession &m_session;
    WyborZeSlownika m_wybor;
    QString m_klucz;
    QListWidget *m_lista;
    QLabel *m_lblLiczba;
    QPushButton *m_btnZaznaczWszystkie;
    QPushButton *m_btnOdznaczWszystkie;
    QPushButton *m_btnOk;
    QPushButton *m_btnAnuluj;
};
