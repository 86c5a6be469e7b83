#pragma once

#include "core/users/TRights.h"
#include "records/children/ChildLookups.h"
#include "records/children/ChildRepository.h"
#include "ui/records/RecordEditorWindow.h"

#include <functional>

class ChildParticipationTab;
class ChildWindowTab;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class Grid;

// "Dodawanie/edycja dziecka": one child with its personal data, address, guardian and remarks, and
// the tabs of everything that belongs to the child (group participation, fees, activities,
// journal, cards). The window works in its own transaction: the commands that write something
// linked to the child save the child first (ZapiszNajpierw) and commit what the window wrote so
// far, so a new child has its key before anything refers to it and "Anuluj" afterwards leaves
// it saved. Whether the child is one of the operator's own ("Wlasne" rights) or not ("Obce") is
// decided once per child loaded (SetIdDziecka) and holds for every command.
class T_frmKartotekaDzieciDodaj : public RecordEditorWindow
{
    Q_OBJECT

public:
    explicit T_frmKartotekaDzieciDodaj(FacilitySession &session, QWidget *owner = nullptr);
    // The child the load step reads (0: a new child).
    T_frmKartotekaDzieciDodaj(FacilitySession &session, int idDziecka, QWidget *owner = nullptr);

    // Loads the child (0: a new child), decides the rights and shows the child on every tab: the
    // load step when the window was not loaded yet, otherwise another child in the same window.
    // False when it could not be read (the message was shown).
    bool setIdDziecka(int idDziecka);
    int IdDziecka() const { return m_child.idDziecka; }
    // The guardian a new child gets (before setIdDziecka(0)).
    void setNowyOpiekun(int idOpiekuna) { m_nowyOpiekun = idOpiekuna; }
    // The guardian choice is not offered (the window was opened for one guardian).
    void ZablokujWyborOpiekuna();
    // The list "&Poprzednie dziecko" and "&Następne dziecko" walk: the key before (-1) or after (+1)
    // a key in the list's order, 0 at its ends. Without it both are off.
    using Sasiad = std::function<int(int key, int step)>;
    void setNawigacja(Sasiad sasiad);
    void pokazZakladkeDziennik();
    // The child is one of the operator's own (decided when it was loaded).
    bool dzieckoWlasne() const { return fChildBelongToMyGroups; }

    // The save-first rule: validates the child (`zdanie`, "Aby to zrobić uzupełnij:" and what is
    // missing, when something is), saves it under a savepoint and commits the window's work
    // keeping the transaction. False (the message shown) when the command must stop.
    bool zapiszNajpierw(const QString &zdanie);

Q_SIGNALS:
    // The child was saved (and committed) while the window stays open.
    void childSaved(int idDziecka);
    // Previous/next loaded another child.
    void childLoaded(int idDziecka);

public Q_SLOTS:
    void actPoprzednieDzieckoExecute();
    void actNastepneDzieckoExecute();
    // "Kartoteka opiekunów": the guardian picker; the chosen account becomes the child's guardian.
    void actKartotekaOpiekunowExecute();
    // "Dodaj nowego opiekuna i przypisz go dziecku": a new account, which becomes the guardian.
    void actDodajOpiekunaExecute();
    // The PESEL field lost the focus: its text is reduced to digits, and a valid number gives the
    // date of birth and the sex.
    void edPeselExit();

protected:
    void loadRecord(fdb::Transaction &tr) override;
    QString Validate() override;
    int Save(fdb::Transaction &tr) override;
    void DeclareStoredComponents() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildDaneOgolne();
    QWidget *buildUwagi();
    QWidget *buildOplaty();
    QWidget *buildZajecia();
    QWidget *buildDziennik();
    QWidget *buildKarty();
    // A disabled command of a tab that a later part of the program brings.
    QPushButton *notReadyButton(const QString &objectName, const QString &caption, QWidget *parent);
    QComboBox *monthBox(const QString &objectName, QWidget *parent);
    QSpinBox *yearBox(const QString &objectName, QWidget *parent);

    void loadChild(fdb::Transaction &tr, int idDziecka);
    void showChild();
    void showChildOnTabs();
    ChildRecord childFromFields() const;
    void applyRights();
    bool right(TRights wlasne, TRights obce) const;
    void updateCaption();
    void updateNavigation();
    void updateGuardianButtons();
    void fillGuardians(int selected);
    void fillDistricts(int selected);
    void fillCommunes(int selected);
    void setBirthDate(const QDate &date);
    QDate birthDate() const;
    void move(int step, const QString &zdanie);

    int m_idDoZaladowania;
    ChildRecord m_child;
    bool fChildBelongToMyGroups = false;
    bool m_bezUprawnien = false; // the child's data may not be seen or changed
    int m_nowyOpiekun = 0;
    bool m_opiekunZablokowany = false;
    Sasiad m_sasiad;

    QLabel *lblBrakUprawnien;
    QLineEdit *edNotatka;
    QPushButton *btnPoprzednie;
    QPushButton *btnNastepne;
    QTabWidget *pcDziecko;
    QWidget *tsDaneOgolne;
    QWidget *tsUwagi;
    ChildParticipationTab *tsUczestnictwo;
    QWidget *tsOplaty; // a placeholder unless the finance windows supply the tab
    QList<ChildWindowTab *> m_tabs;
    QWidget *tsZajecia;
    QWidget *tsDziennik;
    QWidget *tsKarty;

    QLineEdit *edNazwisko;
    QLineEdit *edImie;
    QLineEdit *edPesel;
    QDateEdit *deDataUrodzenia;
    QCalendarWidget *m_kalendarz = nullptr;
    QRadioButton *rbChlopiec;
    QRadioButton *rbDziewczynka;
    QLineEdit *edMiejsceUrodzenia;
    QLineEdit *edUlica;
    QLineEdit *edKodPocztowy;
    QLineEdit *edPoczta;
    QComboBox *cbxTypMiejscowosci;
    QComboBox *cbxWojewodztwo;
    QComboBox *cbxPowiat;
    QComboBox *cbxGmina;
    QComboBox *cbxOpiekun;
    QPushButton *btnKartotekaOpiekunow;
    QPushButton *btnDodajOpiekuna;
    QPlainTextEdit *memUwagi;
    QList<Grid *> m_grids;
    QList<QComboBox *> m_monthBoxes;
    QList<QSpinBox *> m_yearBoxes;
};
