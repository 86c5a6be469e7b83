/*
 * Edits one child's record in a window of tabs and writes the fields back in the window's
 * transaction. Loading runs from loadRecord() or setIdDziecka() to loadChild(), which keeps the
 * record in m_child and the own-group answer in fChildBelongToMyGroups, then fills the fields,
 * applies the rights and hands the child to the tabs. Saving runs back through childFromFields()
 * and Save(); zapiszNajpierw() wraps that save in a commit for steps that need a stored child,
 * such as moving to a neighbour or choosing a guardian. The order inside these methods matters:
 * dictionaries come before the child, and the own-group answer before the rights.
 */
#include "T_frmKartotekaDzieciDodaj.h"

#include "T_frmKartotekaOpiekunow.h"

#include "ui/records/UserWrite.h"
#include "ui/windows/MonthYearFields.h"
#include "ui/windows/NotReadyPage.h"
#include "ui/windows/WindowTitle.h"

#include "ChildParticipationTab.h"
#include "ChildWindowTabs.h"
#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/TUzytkownik.h"
#include "records/children/Pesel.h"
#include "records/children/TChild.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridTableModel.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("Dodawanie/edycja dziecka");

// DZIECI column lengths.
constexpr int DlugoscNazwiska = 40;
constexpr int DlugoscImienia = 30;
// Longer than the 11 digits of a PESEL number, so one typed with spaces or dashes still fits;
// edPeselExit() then reduces it to digits.
constexpr int DlugoscPeselu = 20;
constexpr int DlugoscMiejsca = 100;
constexpr int DlugoscUlicy = 100;
constexpr int DlugoscKodu = 20;
constexpr int DlugoscPoczty = 100;
constexpr int DlugoscNotatki = 80;

// The date field shows its lowest date as empty: a child without a date of birth. PESEL numbers
// reach back to 1800.
const QDate BrakDaty(1799, 12, 31);

// The limit holds for setText() as well as for typing: a longer text is cut to maxLength when
// shown, and childFromFields() reads back what the field holds. Keep the constants in step with
// the column lengths.
QLineEdit *lineEdit(const QString &objectName, int maxLength, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setMaxLength(maxLength);
    return e;
}

// The buddy is what makes the "&" letter of the caption work: Alt with that letter moves the focus
// to the field the label belongs to.
QLabel *label(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

// Fills a drop-down list with an empty entry (key 0) and the items, and selects `selected`. With
// `keepUnknown` a key the list does not hold is kept as an entry of its own, so loading a child
// whose key is missing from the dictionary does not lose it.
void fillCombo(QComboBox *box, const QList<LookupItem> &items, int selected, bool keepUnknown)
{
    // Clearing and refilling change the current index. Unblocked, those signals would start
    // fillDistricts() or fillCommunes() in the middle of the fill, with a half-built list.
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItem(QString(), 0);
    for (const LookupItem &i : items)
        box->addItem(i.text, i.key);
    int index = box->findData(selected);
    // Example: selected 57, absent from items. With keepUnknown an entry "(57)" carrying key 57 is
    // added and chosen, so childFromFields() reads 57 back. Without it the index stays -1 and the
    // next step turns that into 0, the empty entry with key 0.
    if (index < 0 && selected > 0 && keepUnknown) {
        box->addItem(QStringLiteral("(%1)").arg(selected), selected);
        index = box->count() - 1;
    }
    box->setCurrentIndex(qMax(0, index));
}

// A tab of a list with its commands in a column on the right.
QWidget *listTab(const QString &objectName, QLayout *filters, Grid *grid, const QList<QPushButton *> &buttons,
                 QWidget *parent, QPushButton *under = nullptr)
{
    auto *page = new QWidget(parent);
    page->setObjectName(objectName);
    auto *lewa = new QVBoxLayout;
    // A null layout is allowed: the card tab has no filters and its grid starts at the top.
    if (filters)
        lewa->addLayout(filters);
    lewa->addWidget(grid, 1);
    if (under) {
        auto *pod = new QHBoxLayout;
        pod->addWidget(under);
        pod->addStretch(1);
        lewa->addLayout(pod);
    }
    auto *prawa = new QVBoxLayout;
    for (QPushButton *b : buttons)
        prawa->addWidget(b);
    // The stretch takes up the spare height, so the buttons stay together at the top of the column
    // instead of spreading along the grid.
    prawa->addStretch(1);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(lewa, 1);
    layout->addLayout(prawa);
    return page;
}

// The grid of a tab whose rows are not read yet: it says so, never that the child has nothing.
Grid *notReadyGrid(const QString &objectName, const QList<GridColumn> &columns, QWidget *parent)
{
    auto *grid = new Grid(parent);
    grid->setObjectName(objectName);
    // The grid is the model's parent, so the model is deleted together with it; setModel() alone
    // does not take ownership.
    grid->setModel(new GridTableModel(columns, grid));
    grid->setEmptyText(QLatin1Char('<') + notReadyTooltip() + QLatin1Char('>'));
    return grid;
}

// The filters of such a tab filter nothing: shown as they will be, but disabled with the reason.
void disableNotReadyFilters(QLayout *filters)
{
    // Goes through the direct items of the layout. Stretches and nested layouts have no widget()
    // and are passed over, so a filter placed in a nested layout would stay enabled. Call it after
    // the last filter has been added.
    for (int i = 0; i < filters->count(); ++i)
        if (QWidget *w = filters->itemAt(i)->widget()) {
            w->setEnabled(false);
            w->setToolTip(notReadyTooltip());
        }
}

} // namespace

T_frmKartotekaDzieciDodaj::T_frmKartotekaDzieciDodaj(FacilitySession &session, QWidget *owner)
    : T_frmKartotekaDzieciDodaj(session, 0, owner)
{ }

// Nothing of the child is read here: the key is kept in m_idDoZaladowania until loadRecord() uses
// it. The constructor builds the widgets and connects them, so the load finds every field, tab and
// month box in place.
T_frmKartotekaDzieciDodaj::T_frmKartotekaDzieciDodaj(FacilitySession &session, int idDziecka, QWidget *owner)
    : RecordEditorWindow(session, owner), m_idDoZaladowania(idDziecka)
{
    setObjectName(QStringLiteral("frmKartotekaDzieciDodaj"));
    setWindowTitle(titleWithName(Title, QString()));

    lblBrakUprawnien = new QLabel(
        QStringLiteral("Nie masz uprawnień do przeglądania / poprawy danych tego dziecka."), this);
    lblBrakUprawnien->setObjectName(QStringLiteral("lblBrakUprawnien"));
    lblBrakUprawnien->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    // Hidden until applyRights() knows the answer for the loaded child; shown from the start, it
    // would claim a missing right before anything was checked.
    lblBrakUprawnien->setVisible(false);

    edNotatka = lineEdit(QStringLiteral("edNotatka"), DlugoscNotatki, this);
    edNotatka->setToolTip(QStringLiteral("Krótka notatka widoczna w kartotece dzieci"));
    auto *lblNotatka = label(QStringLiteral("&Krótka notatka:"), edNotatka, this);
    lblNotatka->setObjectName(QStringLiteral("lblNotatka"));

    btnPoprzednie = new QPushButton(QStringLiteral("&Poprzednie dziecko"), this);
    btnPoprzednie->setObjectName(QStringLiteral("btnPoprzednie"));
    // In a dialog an auto-default button can be pressed by Enter. Turned off here, because Enter
    // in a field must not save the child and move to another one.
    btnPoprzednie->setAutoDefault(false);
    btnNastepne = new QPushButton(QStringLiteral("&Następne dziecko"), this);
    btnNastepne->setObjectName(QStringLiteral("btnNastepne"));
    btnNastepne->setAutoDefault(false);
    connect(btnPoprzednie, &QPushButton::clicked, this,
            &T_frmKartotekaDzieciDodaj::actPoprzednieDzieckoExecute);
    connect(btnNastepne, &QPushButton::clicked, this, &T_frmKartotekaDzieciDodaj::actNastepneDzieckoExecute);

    // Without the right to the child's data the red text stands where the note is.
    auto *gora = new QHBoxLayout;
    gora->addWidget(lblBrakUprawnien, 1);
    gora->addWidget(lblNotatka);
    gora->addWidget(edNotatka, 1);
    gora->addSpacing(24);
    gora->addWidget(btnPoprzednie);
    gora->addWidget(btnNastepne);

    pcDziecko = new QTabWidget(this);
    pcDziecko->setObjectName(QStringLiteral("pcDziecko"));
    tsDaneOgolne = buildDaneOgolne();
    tsUwagi = buildUwagi();
    // Gives the tabs zapiszNajpierw() without their knowing this window's class. The tab passes
    // the sentence that tells the user why the save is needed and gets false when the child could
    // not be saved.
    const auto saveFirst = [this](const QString &zdanie) { return zapiszNajpierw(zdanie); };
    tsUczestnictwo = new ChildParticipationTab(session, Transaction(), saveFirst, pcDziecko);
    // m_tabs holds the tabs that follow the child: showChildOnTabs() passes them the key, the
    // own-group answer and the name after a load and after a committed save.
    m_tabs << tsUczestnictwo;
    // The fees tab comes from the finance windows when they are part of the program.
    ChildWindowTab *oplaty = makeChildWindowTab(QStringLiteral("Opłaty"), session, Transaction(), saveFirst,
                                                pcDziecko);
    tsOplaty = oplaty ? oplaty : buildOplaty();
    // The placeholder page is a plain widget without setChild(), so it stays out of m_tabs.
    if (oplaty)
        m_tabs << oplaty;
    // Collects the grids of the working tabs; a tab may have none. The three build methods called
    // next add their own grids to m_grids themselves, so none is entered twice.
    for (ChildWindowTab *tab : std::as_const(m_tabs))
        if (tab->grid())
            m_grids << tab->grid();
    tsZajecia = buildZajecia();
    tsDziennik = buildDziennik();
    tsKarty = buildKarty();
    // applyRights() finds the tabs by widget, not by number, so the order can change without
    // touching the rights. The order does decide which tab opens when the current one is hidden:
    // the first visible from the left.
    pcDziecko->addTab(tsDaneOgolne, QStringLiteral("Dane ogólne"));
    pcDziecko->addTab(tsUwagi, QStringLiteral("Uwagi"));
    pcDziecko->addTab(tsUczestnictwo, QStringLiteral("Rejestr i wykaz uczęszczania"));
    pcDziecko->addTab(tsOplaty, QStringLiteral("Opłaty"));
    pcDziecko->addTab(tsZajecia, QStringLiteral("Zajęcia dodatkowe"));
    pcDziecko->addTab(tsDziennik, QStringLiteral("Dziennik"));
    pcDziecko->addTab(tsKarty, QStringLiteral("Karty zbliżeniowe"));
    // The journal tab reads the journal again after an admission filled it; it is laid out only
    // so far, so there is nothing to read yet.
    connect(tsUczestnictwo, &ChildParticipationTab::journalChanged, this, [] {});

    contentLayout()->addLayout(gora);
    contentLayout()->addWidget(pcDziecko, 1);
    contentLayout()->addStretch(0);

    // The date field has a calendar widget because its popup was switched on in buildDaneOgolne();
    // without the popup this would be null. The pointer is kept so that eventFilter() can
    // recognise the calendar.
    m_kalendarz = deDataUrodzenia->calendarWidget();
    edPesel->installEventFilter(this);
    deDataUrodzenia->installEventFilter(this);
    m_kalendarz->installEventFilter(this);

    // Connected after the boxes exist. A voivodeship chosen by the user refills the districts, and
    // the district key held so far is passed on, so it stays selected if the new list has it too.
    // Loading a child does not come this way, since its selections are made with signals blocked.
    connect(cbxWojewodztwo, &QComboBox::currentIndexChanged, this,
            [this] { fillDistricts(cbxPowiat->currentData().toInt()); });
    connect(cbxPowiat, &QComboBox::currentIndexChanged, this,
            [this] { fillCommunes(cbxGmina->currentData().toInt()); });
    connect(cbxOpiekun, &QComboBox::currentIndexChanged, this,
            &T_frmKartotekaDzieciDodaj::updateGuardianButtons);

    pcDziecko->setCurrentWidget(tsDaneOgolne);
    edNazwisko->setFocus();
    setMinimumSize(820, 540);
    resize(900, 600);
}

QWidget *T_frmKartotekaDzieciDodaj::buildDaneOgolne()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsDaneOgolne"));

    // --- personal data ---
    auto *osobowe = new QGroupBox(QStringLiteral("Dane osobowe"), page);
    edNazwisko = lineEdit(QStringLiteral("edNazwisko"), DlugoscNazwiska, osobowe);
    edImie = lineEdit(QStringLiteral("edImie"), DlugoscImienia, osobowe);
    edPesel = lineEdit(QStringLiteral("edPesel"), DlugoscPeselu, osobowe);
    edPesel->setToolTip(QStringLiteral("Po wpisaniu poprawnego numeru PESEL data urodzenia i płeć "
                                       "uzupełnią się same"));
    deDataUrodzenia = new QDateEdit(osobowe);
    deDataUrodzenia->setObjectName(QStringLiteral("deDataUrodzenia"));
    deDataUrodzenia->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    deDataUrodzenia->setCalendarPopup(true);
    // The special text is shown for the minimum of the range, so BrakDaty has to be the lower
    // limit. If the minimum moved, the empty date would appear as 31.12.1799.
    deDataUrodzenia->setDateRange(BrakDaty, QDate(2299, 12, 31));
    // One space and not an empty text: an empty string switches the special value display off in
    // Qt.
    deDataUrodzenia->setSpecialValueText(QStringLiteral(" "));
    deDataUrodzenia->setDate(BrakDaty);
    deDataUrodzenia->setToolTip(QStringLiteral("Klawisz Delete usuwa datę"));
    deDataUrodzenia->setMinimumWidth(120);
    rbChlopiec = new QRadioButton(QStringLiteral("Chłopiec"), osobowe);
    rbChlopiec->setObjectName(QStringLiteral("rbChlopiec"));
    rbDziewczynka = new QRadioButton(QStringLiteral("Dziewczynka"), osobowe);
    rbDziewczynka->setObjectName(QStringLiteral("rbDziewczynka"));
    // The two buttons exclude each other because they share the group box as parent, so one of
    // them stays checked. A boy is the state childFromFields() writes as 0, a girl as 1.
    rbChlopiec->setChecked(true);
    edMiejsceUrodzenia = lineEdit(QStringLiteral("edMiejsceUrodzenia"), DlugoscMiejsca, osobowe);

    auto *data = new QHBoxLayout;
    data->addWidget(deDataUrodzenia);
    data->addSpacing(6);
    data->addWidget(new QLabel(QStringLiteral("(dd.mm.rrrr)"), osobowe));
    data->addStretch(1);
    auto *plec = new QHBoxLayout;
    plec->addWidget(rbChlopiec);
    plec->addWidget(rbDziewczynka);
    plec->addStretch(1);

    auto *g1 = new QGridLayout(osobowe);
    g1->setColumnStretch(1, 1);
    g1->setColumnStretch(3, 1);
    g1->setHorizontalSpacing(8);
    g1->addWidget(label(QStringLiteral("&Nazwisko:"), edNazwisko, osobowe), 0, 0);
    g1->addWidget(edNazwisko, 0, 1);
    g1->addWidget(label(QStringLiteral("&Imię:"), edImie, osobowe), 0, 2);
    g1->addWidget(edImie, 0, 3);
    g1->addWidget(label(QStringLiteral("P&ESEL:"), edPesel, osobowe), 1, 0);
    g1->addWidget(edPesel, 1, 1);
    g1->addWidget(label(QStringLiteral("&Data urodzenia:"), deDataUrodzenia, osobowe), 1, 2);
    g1->addLayout(data, 1, 3);
    g1->addWidget(new QLabel(QStringLiteral("Płeć:"), osobowe), 2, 0);
    g1->addLayout(plec, 2, 1);
    g1->addWidget(label(QStringLiteral("&Miejsce urodzenia:"), edMiejsceUrodzenia, osobowe), 2, 2);
    g1->addWidget(edMiejsceUrodzenia, 2, 3);

    // --- address ---
    auto *adres = new QGroupBox(QStringLiteral("Adres zamieszkania"), page);
    edUlica = lineEdit(QStringLiteral("edUlica"), DlugoscUlicy, adres);
    edKodPocztowy = lineEdit(QStringLiteral("edKodPocztowy"), DlugoscKodu, adres);
    edPoczta = lineEdit(QStringLiteral("edPoczta"), DlugoscPoczty, adres);
    cbxTypMiejscowosci = new QComboBox(adres);
    cbxTypMiejscowosci->setObjectName(QStringLiteral("cbxTypMiejscowosci"));
    cbxWojewodztwo = new QComboBox(adres);
    cbxWojewodztwo->setObjectName(QStringLiteral("cbxWojewodztwo"));
    cbxPowiat = new QComboBox(adres);
    cbxPowiat->setObjectName(QStringLiteral("cbxPowiat"));
    cbxGmina = new QComboBox(adres);
    cbxGmina->setObjectName(QStringLiteral("cbxGmina"));
    for (QComboBox *c : {cbxTypMiejscowosci, cbxWojewodztwo, cbxPowiat, cbxGmina}) {
        c->setMaxVisibleItems(20);
        // The width follows the fixed number of characters set below and not the longest entry, so
        // a long name in a dictionary does not stretch the window.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(16);
    }

    auto *g2 = new QGridLayout(adres);
    g2->setColumnStretch(1, 1);
    g2->setColumnStretch(3, 1);
    g2->setHorizontalSpacing(8);
    g2->addWidget(label(QStringLiteral("&Ulica:"), edUlica, adres), 0, 0);
    g2->addWidget(edUlica, 0, 1, 1, 3);
    g2->addWidget(label(QStringLiteral("Kod poc&ztowy:"), edKodPocztowy, adres), 1, 0);
    g2->addWidget(edKodPocztowy, 1, 1);
    g2->addWidget(label(QStringLiteral("P&oczta:"), edPoczta, adres), 1, 2);
    g2->addWidget(edPoczta, 1, 3);
    g2->addWidget(label(QStringLiteral("&Rodzaj miejscowości:"), cbxTypMiejscowosci, adres), 2, 0);
    g2->addWidget(cbxTypMiejscowosci, 2, 1);
    g2->addWidget(label(QStringLiteral("&Województwo:"), cbxWojewodztwo, adres), 2, 2);
    g2->addWidget(cbxWojewodztwo, 2, 3);
    g2->addWidget(label(QStringLiteral("Po&wiat:"), cbxPowiat, adres), 3, 0);
    g2->addWidget(cbxPowiat, 3, 1);
    g2->addWidget(label(QStringLiteral("&Gmina:"), cbxGmina, adres), 3, 2);
    g2->addWidget(cbxGmina, 3, 3);

    // --- guardian ---
    auto *opiekun = new QGroupBox(QStringLiteral("Opiekun"), page);
    cbxOpiekun = new QComboBox(opiekun);
    cbxOpiekun->setObjectName(QStringLiteral("cbxOpiekun"));
    cbxOpiekun->setMaxVisibleItems(25);
    cbxOpiekun->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbxOpiekun->setMinimumContentsLength(28);
    cbxOpiekun->setToolTip(QStringLiteral("Opiekun, który płaci za dziecko"));
    btnKartotekaOpiekunow = new QPushButton(QStringLiteral("Kartoteka opiekunów"), opiekun);
    btnKartotekaOpiekunow->setObjectName(QStringLiteral("btnKartotekaOpiekunow"));
    // As with the navigation buttons, Enter in a field must not open the guardians' list, which
    // would save the child first.
    btnKartotekaOpiekunow->setAutoDefault(false);
    connect(btnKartotekaOpiekunow, &QPushButton::clicked, this,
            &T_frmKartotekaDzieciDodaj::actKartotekaOpiekunowExecute);
    btnDodajOpiekuna = new QPushButton(QStringLiteral("Dodaj nowego opiekuna i przypisz go dziecku"),
                                       opiekun);
    btnDodajOpiekuna->setObjectName(QStringLiteral("btnDodajOpiekuna"));
    btnDodajOpiekuna->setAutoDefault(false);
    connect(btnDodajOpiekuna, &QPushButton::clicked, this,
            &T_frmKartotekaDzieciDodaj::actDodajOpiekunaExecute);
    auto *g3 = new QHBoxLayout(opiekun);
    g3->addWidget(label(QStringLiteral("O&piekun:"), cbxOpiekun, opiekun));
    g3->addWidget(cbxOpiekun, 1);
    g3->addWidget(btnKartotekaOpiekunow);
    g3->addWidget(btnDodajOpiekuna);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(osobowe);
    layout->addWidget(adres);
    layout->addWidget(opiekun);
    layout->addStretch(1);

    setTabOrder(edNazwisko, edImie);
    setTabOrder(edImie, edPesel);
    setTabOrder(edPesel, deDataUrodzenia);
    setTabOrder(deDataUrodzenia, rbChlopiec);
    setTabOrder(rbChlopiec, rbDziewczynka);
    setTabOrder(rbDziewczynka, edMiejsceUrodzenia);
    return page;
}

QWidget *T_frmKartotekaDzieciDodaj::buildUwagi()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsUwagi"));
    memUwagi = new QPlainTextEdit(page);
    memUwagi->setObjectName(QStringLiteral("memUwagi"));
    auto *opis = new QLabel(QStringLiteral("Uwagi o dziecku. Pojawiają się na wydruku dziennika w części "
                                           "„Inne informacje o dzieciach”."),
                            page);
    opis->setWordWrap(true);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(opis);
    layout->addWidget(memUwagi, 1);
    return page;
}

// A command whose work is not there yet: it has its place and caption, but it is disabled, with
// the tooltip giving the reason, and nothing is connected to it.
QPushButton *T_frmKartotekaDzieciDodaj::notReadyButton(const QString &objectName, const QString &caption,
                                                       QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    b->setEnabled(false);
    b->setToolTip(notReadyTooltip());
    return b;
}

// Creates the box and also enters it in m_monthBoxes, through which loadRecord() sets the
// settlement month. A month box made directly with makeMonthBox() would miss that.
QComboBox *T_frmKartotekaDzieciDodaj::monthBox(const QString &objectName, QWidget *parent)
{
    QComboBox *box = makeMonthBox(parent, objectName);
    m_monthBoxes << box;
    return box;
}

QSpinBox *T_frmKartotekaDzieciDodaj::yearBox(const QString &objectName, QWidget *parent)
{
    // The year's counterpart of monthBox(): m_yearBoxes is the list loadRecord() goes through to
    // set the settlement year.
    QSpinBox *box = makeYearBox(parent, objectName);
    m_yearBoxes << box;
    return box;
}

QWidget *T_frmKartotekaDzieciDodaj::buildOplaty()
{
    // The fees tab comes from the finance windows (registerChildWindowTab); a program without
    // them shows the tab empty.
    return makeNotReadyPage(this, QStringLiteral("tsOplaty"));
}

QWidget *T_frmKartotekaDzieciDodaj::buildZajecia()
{
    auto *filtr = new QHBoxLayout;
    auto *cbMiesiac = new QCheckBox(
        QStringLiteral("Pokaż tylko zajęcia w których dziecko uczestniczyło w miesiącu"), this);
    cbMiesiac->setObjectName(QStringLiteral("cbZajeciaWMiesiacu"));
    filtr->addWidget(cbMiesiac);
    filtr->addWidget(monthBox(QStringLiteral("cbxZajeciaMiesiac"), this));
    filtr->addWidget(yearBox(QStringLiteral("seZajeciaRok"), this));
    filtr->addStretch(1);

    auto *grid = notReadyGrid(
        QStringLiteral("grdZajecia"),
        {GridColumn(QStringLiteral("SYMBOLZAJEC"), QStringLiteral("Symbol zajęć"), GridColumnKind::Text,
                    GridColumnShow::Visible, 140),
         GridColumn(QStringLiteral("UCZESZCZAOD"), QStringLiteral("Uczęszczał od"), GridColumnKind::Date),
         GridColumn(QStringLiteral("UCZESZCZADO"), QStringLiteral("Uczęszczał do"), GridColumnKind::Date),
         GridColumn(QStringLiteral("NAZWASALI"), QStringLiteral("Sala"), GridColumnKind::Text,
                    GridColumnShow::Visible, 110),
         GridColumn(QStringLiteral("GODZINY"), QStringLiteral("Godziny"), GridColumnKind::Text,
                    GridColumnShow::Visible, 90),
         GridColumn(QStringLiteral("DZIENTYGODNIA"), QStringLiteral("Dzień tygodnia"), GridColumnKind::Text,
                    GridColumnShow::Visible, 100),
         GridColumn(QStringLiteral("OPLATA"), QStringLiteral("Opłata"), GridColumnKind::Text,
                    GridColumnShow::Visible, 100),
         GridColumn(QStringLiteral("PLACZALICZKAMI"), QStringLiteral("Zal."), GridColumnKind::Flag,
                    GridColumnShow::Visible, 40)},
        this);
    // Called once the check box, month and year are all in the layout, since it disables what it
    // finds there at that moment.
    disableNotReadyFilters(filtr);
    // Entered in m_grids so that DeclareStoredComponents() registers this grid along with those of
    // the other tabs.
    m_grids << grid;
    return listTab(
        QStringLiteral("tsZajecia"), filtr, grid,
        {notReadyButton(QStringLiteral("btnPrzypiszDoZajec"), QStringLiteral("&Przypisz do zajęć"), this),
         notReadyButton(QStringLiteral("btnEdytujZajecia"), QStringLiteral("&Edytuj uczestnictwo"), this),
         notReadyButton(QStringLiteral("btnUsunZZajec"), QStringLiteral("&Usuń z zajęć"), this)},
        this);
}

QWidget *T_frmKartotekaDzieciDodaj::buildDziennik()
{
    auto *filtr = new QHBoxLayout;
    filtr->addWidget(new QLabel(QStringLiteral("Dziennik za okres:"), this));
    filtr->addWidget(monthBox(QStringLiteral("cbxDziennikMiesiac"), this));
    filtr->addWidget(yearBox(QStringLiteral("seDziennikRok"), this));
    filtr->addStretch(1);

    auto *grid = notReadyGrid(
        QStringLiteral("grdDziennik"),
        {GridColumn(QStringLiteral("DATAOBECNOSCI"), QStringLiteral("Data wpisu"), GridColumnKind::Text,
                    GridColumnShow::Visible, 170),
         GridColumn(QStringLiteral("OBECNEODGODZINY"), QStringLiteral("Godzina przyjścia"),
                    GridColumnKind::Time, GridColumnShow::Visible, 110),
         GridColumn(QStringLiteral("OBECNEDOGODZINY"), QStringLiteral("Godzina wyjścia"),
                    GridColumnKind::Time, GridColumnShow::Visible, 110),
         GridColumn(QStringLiteral("NIEOBECNY"), QStringLiteral("Nieobecny"), GridColumnKind::Flag,
                    GridColumnShow::Visible, 70),
         GridColumn(QStringLiteral("NOTATKA"), QStringLiteral("Notatka publiczna"), GridColumnKind::Text,
                    GridColumnShow::Visible, 220)},
        this);
    disableNotReadyFilters(filtr);
    m_grids << grid;
    // The last argument is the button placed under the grid and not in the column on the right,
    // because it shows events and does not act on the selected entry.
    return listTab(
        QStringLiteral("tsDziennik"), filtr, grid,
        {notReadyButton(QStringLiteral("btnDodajWpis"), QStringLiteral("Dodaj wpis do dziennika"), this),
         notReadyButton(QStringLiteral("btnEdytujWpis"), QStringLiteral("Edytuj wpis do dziennika"), this),
         notReadyButton(QStringLiteral("btnKreatorDziennika"), QStringLiteral("Kreator dziennika obecności"),
                        this),
         notReadyButton(QStringLiteral("btnZbiorczeNieobecnosci"),
                        QStringLiteral("Zbiorcze dodawanie nieobecności"), this)},
        this,
        notReadyButton(QStringLiteral("btnZdarzeniaDziennik"),
                       QStringLiteral("Pokaż zdarzenia zarejestrowane kartą zbliżeniową/brelokiem"), this));
}

QWidget *T_frmKartotekaDzieciDodaj::buildKarty()
{
    auto *grid = notReadyGrid(QStringLiteral("grdKarty"),
                              {GridColumn(QStringLiteral("IDKARTYWCZYTNIKACH"), QStringLiteral("ID"),
                                          GridColumnKind::Integer, GridColumnShow::Visible, 60),
                               GridColumn(QStringLiteral("NUMERKARTY"), QStringLiteral("Numer karty"),
                                          GridColumnKind::Text, GridColumnShow::Visible, 160)},
                              this);
    m_grids << grid;
    return listTab(
        QStringLiteral("tsKarty"), nullptr, grid,
        {notReadyButton(QStringLiteral("btnPrzypiszKarte"), QStringLiteral("Przypisz kartę dziecku"), this),
         notReadyButton(QStringLiteral("btnOdbierzKarte"), QStringLiteral("Odbierz kartę dziecku"), this),
         notReadyButton(QStringLiteral("btnUsunKarte"), QStringLiteral("Usuń kartę z systemu"), this)},
        this,
        notReadyButton(QStringLiteral("btnZdarzeniaKarty"),
                       QStringLiteral("Pokaż zdarzenia zarejestrowane kartą zbliżeniową/brelokiem"), this));
}

// Relies on m_grids being complete, which it is once the constructor has run. A grid added to a
// tab later than that would not be registered by this loop.
void T_frmKartotekaDzieciDodaj::DeclareStoredComponents()
{
    for (Grid *grid : std::as_const(m_grids))
        registerGrid(grid);
}

void T_frmKartotekaDzieciDodaj::loadRecord(fdb::Transaction &tr)
{
    // The dictionaries come before loadChild(): showChild() looks the child's keys up in these two
    // lists. They are filled once per loadRecord(), not per child, and start on the empty entry.
    fillCombo(cbxTypMiejscowosci, ChildLookups::typyMiejscowosci(tr), 0, false);
    fillCombo(cbxWojewodztwo, ChildLookups::wojewodztwa(tr), 0, false);
    // The month fields of the tabs show the settlement month.
    const int miesiac = session().settings().BiezacyMiesiac();
    const int rok = session().settings().BiezacyRok();
    // The boxes count from 0 and the months from 1, so March, 3, becomes index 2. A setting
    // outside 1 to 12 gives way to today's month; the year below falls back separately, when it is
    // 0 or less.
    for (QComboBox *box : std::as_const(m_monthBoxes))
        box->setCurrentIndex((miesiac >= 1 && miesiac <= 12 ? miesiac : QDate::currentDate().month()) - 1);
    for (QSpinBox *box : std::as_const(m_yearBoxes))
        box->setValue(rok > 0 ? rok : QDate::currentDate().year());
    loadChild(tr, m_idDoZaladowania);
}

bool T_frmKartotekaDzieciDodaj::setIdDziecka(int idDziecka)
{
    // Before the first load the dictionaries are still empty, so the key is just stored and the
    // whole Load() runs. Later the dictionaries stay and the child alone is read. The result tells
    // whether the reading succeeded.
    if (!isLoaded()) {
        m_idDoZaladowania = idDziecka;
        return Load();
    }
    return readShowingFailure(QStringLiteral("Nie udało się odczytać danych dziecka."),
                              [this, idDziecka] { loadChild(Transaction(), idDziecka); });
}

void T_frmKartotekaDzieciDodaj::loadChild(fdb::Transaction &tr, int idDziecka)
{
    // The child and the own-group answer are read into local variables first. If either read
    // throws, m_child and the fields still belong to the child shown before.
    ChildRecord child;
    if (idDziecka > 0)
        child = existing(ChildRepository(tr).load(idDziecka),
                         QStringLiteral("Dziecka nie ma już w kartotece."));
    else
        child.idOpiekuna = m_nowyOpiekun;
    // Decided once per child: every command of the window uses this answer.
    const bool wlasne = idDziecka > 0
        && TChild::ChildBelongToMyGroups(tr, idDziecka, session().currentOperator().OwnGroups(),
                                         QDate::currentDate());
    // From here the steps depend on each other: the fields and the caption are taken from m_child,
    // applyRights() reads fChildBelongToMyGroups, and the tabs come last, when both are set.
    m_child = child;
    fChildBelongToMyGroups = wlasne;
    showChild();
    applyRights();
    updateCaption();
    updateNavigation();
    showChildOnTabs();
    // A new child has key 0 and is not announced here; it is announced by childSaved once
    // zapiszNajpierw() has committed it.
    if (m_child.idDziecka > 0)
        Q_EMIT childLoaded(m_child.idDziecka);
}

// Also needed after a save: a new child was passed with key 0, and this call is how the tabs get
// the key it received, along with a changed name.
void T_frmKartotekaDzieciDodaj::showChildOnTabs()
{
    for (ChildWindowTab *tab : std::as_const(m_tabs))
        tab->setChild(m_child.idDziecka, fChildBelongToMyGroups, m_child.nazwiskoImie);
}

void T_frmKartotekaDzieciDodaj::showChild()
{
    const ChildRecord &c = m_child;
    edNazwisko->setText(c.nazwisko);
    edImie->setText(c.imie);
    edPesel->setText(c.pesel);
    // A missing date is passed on as an invalid QDate, which setBirthDate() turns into the empty
    // display.
    setBirthDate(c.dataUrodzenia);
    (c.plec == 1 ? rbDziewczynka : rbChlopiec)->setChecked(true);
    edMiejsceUrodzenia->setText(c.miejsceUrodzenia);
    edUlica->setText(c.ulica);
    edKodPocztowy->setText(c.kodPocztowy);
    edPoczta->setText(c.poczta);
    edNotatka->setText(c.notatka);
    memUwagi->setPlainText(c.uwagi);

    // Changes the selection in lists that loadRecord() filled. As in fillCombo(), a key without an
    // entry is added as "(key)", so a save without changes writes the same key back. The blocker
    // keeps the choice of voivodeship from starting fillDistricts().
    auto select = [](QComboBox *box, int key) {
        const QSignalBlocker blocker(box);
        int i = box->findData(key);
        if (i < 0 && key > 0) {
            box->addItem(QStringLiteral("(%1)").arg(key), key);
            i = box->count() - 1;
        }
        box->setCurrentIndex(qMax(0, i));
    };
    select(cbxTypMiejscowosci, c.idTypuMiejscowosci);
    select(cbxWojewodztwo, c.idWojewodztwa);
    // With the signals blocked above, nothing else fills these two lists. They are read for the
    // record's own voivodeship and district, and unknown keys are kept, unlike in fillDistricts(),
    // where the old district may rightly drop out.
    fillCombo(cbxPowiat, ChildLookups::powiaty(Transaction(), c.idWojewodztwa), c.idPowiatu, true);
    fillCombo(cbxGmina, ChildLookups::gminy(Transaction(), c.idPowiatu), c.idGminy, true);
    fillGuardians(c.idOpiekuna);
}

void T_frmKartotekaDzieciDodaj::fillGuardians(int selected)
{
    // Read before the list is cleared, so a database error leaves the present guardians and the
    // present choice in the box.
    const QList<GuardianLookupItem> opiekunowie = ChildLookups::opiekunowie(Transaction(), selected);
    const QSignalBlocker blocker(cbxOpiekun);
    cbxOpiekun->clear();
    cbxOpiekun->addItem(QStringLiteral("(brak opiekuna)"), 0);
    for (const GuardianLookupItem &o : opiekunowie) {
        cbxOpiekun->addItem(o.nazwisko, o.idOpiekuna);
        cbxOpiekun->setItemData(cbxOpiekun->count() - 1, QStringLiteral("Liczba dzieci: %1").arg(o.ileDzieci),
                                Qt::ToolTipRole);
    }
    // A key that has no entry gives -1, which becomes index 0, "(brak opiekuna)" with key 0.
    const int i = cbxOpiekun->findData(selected);
    cbxOpiekun->setCurrentIndex(qMax(0, i));
    // Called directly, because the blocker above also silences the signal that normally leads
    // here.
    updateGuardianButtons();
}

void T_frmKartotekaDzieciDodaj::fillDistricts(int selected)
{
    // This runs from a combo box signal, and an exception must not travel through Qt's event
    // handling, so the database error ends here as a message.
    try {
        fillCombo(cbxPowiat, ChildLookups::powiaty(Transaction(), cbxWojewodztwo->currentData().toInt()),
                  selected, false);
        // fillCombo() blocks the district box's signal, so the communes have to be refilled by
        // hand. If the old district is missing from the new list, its key is now 0 and the
        // communes are read for district 0, not for the former one.
        fillCommunes(cbxGmina->currentData().toInt());
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
    }
}

void T_frmKartotekaDzieciDodaj::fillCommunes(int selected)
{
    try {
        // The commune chosen so far stays if the new district has it; otherwise the empty entry is
        // selected, without a "(key)" entry, because the change was the user's own.
        fillCombo(cbxGmina, ChildLookups::gminy(Transaction(), cbxPowiat->currentData().toInt()), selected,
                  false);
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
    }
}

// Adding a new guardian is offered while the child has none, key 0; with a guardian chosen the
// button disappears.
void T_frmKartotekaDzieciDodaj::updateGuardianButtons()
{
    btnDodajOpiekuna->setVisible(cbxOpiekun->currentData().toInt() <= 0);
}

// Rights come in pairs, for children of the operator's own groups and for others. The choice uses
// the answer stored by loadChild(), so a command cannot judge the same child differently from the
// tabs on screen.
bool T_frmKartotekaDzieciDodaj::right(TRights wlasne, TRights obce) const
{
    return session().currentOperator().HaveRight(fChildBelongToMyGroups ? wlasne : obce);
}

void T_frmKartotekaDzieciDodaj::applyRights()
{
    // Kept in a member because it also governs saving: Validate() then asks for nothing, Save()
    // writes nothing, and zapiszNajpierw() lets an existing child pass without a save.
    m_bezUprawnien = !right(TRights::ur_KartotekaDzieci_EdycjaDanychWlasnychDzieci,
                            TRights::ur_KartotekaDzieci_EdycjaDanychObcychDzieci);
    lblBrakUprawnien->setVisible(m_bezUprawnien);
    pcDziecko->setVisible(!m_bezUprawnien);
    edNotatka->setVisible(!m_bezUprawnien);
    // No member holds this label, so it is found by its object name; renaming it in the
    // constructor without changing it here would leave the label standing beside the hidden field.
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblNotatka")))
        l->setVisible(!m_bezUprawnien);
    edNotatka->setReadOnly(!right(TRights::ur_KartotekaDzieci_WlasneEdycjaKrotkiejNotatki,
                                  TRights::ur_KartotekaDzieci_ObceEdycjaKrotkiejNotatki));

    const bool dane = right(TRights::ur_KartotekaDzieci_WlasneEdycjaDanychOsobowych,
                            TRights::ur_KartotekaDzieci_ObceEdycjaDanychOsobowych);
    // Hiding a tab does not empty its fields. showChild() fills them all the same and
    // childFromFields() reads them back, so a save by someone who cannot see the tab keeps the
    // loaded values.
    pcDziecko->setTabVisible(pcDziecko->indexOf(tsDaneOgolne), dane);
    pcDziecko->setTabVisible(
        pcDziecko->indexOf(tsUwagi),
        right(TRights::ur_KartotekaDzieci_WlasneUwagi, TRights::ur_KartotekaDzieci_ObceUwagi));
    pcDziecko->setTabVisible(pcDziecko->indexOf(tsDziennik),
                             right(TRights::ur_KartotekaDzieci_WlasnePrzegladanieDziennikaDziecka,
                                   TRights::ur_KartotekaDzieci_ObcePrzegladanieDziennikaDziecka));
    // The tab in view may have just been hidden, for instance after moving to a child of another
    // group. The first visible tab is taken; if none is visible, the loop selects nothing.
    if (!pcDziecko->isTabVisible(pcDziecko->currentIndex())) {
        for (int i = 0; i < pcDziecko->count(); ++i) {
            if (pcDziecko->isTabVisible(i)) {
                pcDziecko->setCurrentIndex(i);
                break;
            }
        }
    }
    // The lock is tested here as well, because this method runs for every loaded child and would
    // otherwise open the box again after ZablokujWyborOpiekuna().
    cbxOpiekun->setEnabled(
        !m_opiekunZablokowany
        && session().currentOperator().HaveRight(TRights::ur_KartotekaOpiekunow_DzieciDodawanieIEdycja));
}

void T_frmKartotekaDzieciDodaj::updateCaption()
{
    setWindowTitle(titleWithName(Title, m_child.nazwiskoImie));
}

void T_frmKartotekaDzieciDodaj::updateNavigation()
{
    const int key = m_child.idDziecka;
    // The tests run from left to right: without a callback, or for a new child with key 0, the
    // neighbour is not asked for. At the ends of the list the callback gives 0 and the button goes
    // grey.
    btnPoprzednie->setEnabled(m_sasiad && key > 0 && m_sasiad(key, -1) > 0);
    btnNastepne->setEnabled(m_sasiad && key > 0 && m_sasiad(key, +1) > 0);
}

void T_frmKartotekaDzieciDodaj::ZablokujWyborOpiekuna()
{
    // The flag outlasts the calls below: applyRights() respects it on later loads, and both
    // guardian commands refuse to run while it is set.
    m_opiekunZablokowany = true;
    cbxOpiekun->setEnabled(false);
    btnKartotekaOpiekunow->setEnabled(false);
    btnDodajOpiekuna->setEnabled(false);
}

void T_frmKartotekaDzieciDodaj::setNawigacja(Sasiad sasiad)
{
    m_sasiad = std::move(sasiad);
    // Refreshes the buttons at once, so the callback may be given before or after the child is
    // loaded; loadChild() does the same for each later child.
    updateNavigation();
}

void T_frmKartotekaDzieciDodaj::pokazZakladkeDziennik()
{
    // When the rights hide the journal tab, the window stays on the tab it shows.
    if (pcDziecko->isTabVisible(pcDziecko->indexOf(tsDziennik)))
        pcDziecko->setCurrentWidget(tsDziennik);
}

// QDateEdit cannot hold an invalid date, so "no date" is stored as BrakDaty. birthDate()
// translates it back; other code should go through this pair, or 31.12.1799 would reach the record
// as a real date.
void T_frmKartotekaDzieciDodaj::setBirthDate(const QDate &date)
{
    deDataUrodzenia->setDate(date.isValid() ? date : BrakDaty);
}

QDate T_frmKartotekaDzieciDodaj::birthDate() const
{
    const QDate d = deDataUrodzenia->date();
    return d == BrakDaty ? QDate() : d;
}

ChildRecord T_frmKartotekaDzieciDodaj::childFromFields() const
{
    // Starts from the loaded record, so the key and whatever has no field in this window go back
    // unchanged. The fields then replace their own values.
    ChildRecord c = m_child;
    c.nazwisko = edNazwisko->text();
    c.imie = edImie->text();
    c.pesel = Pesel::cyfry(edPesel->text()); // also when OK is pressed by its shortcut in the field
    c.dataUrodzenia = birthDate();
    c.plec = rbDziewczynka->isChecked() ? 1 : 0;
    c.miejsceUrodzenia = edMiejsceUrodzenia->text();
    c.ulica = edUlica->text();
    c.kodPocztowy = edKodPocztowy->text();
    c.poczta = edPoczta->text();
    // The lists give their keys, not their texts. The empty entry gives 0, and a "(57)" entry
    // gives 57 again.
    c.idTypuMiejscowosci = cbxTypMiejscowosci->currentData().toInt();
    c.idWojewodztwa = cbxWojewodztwo->currentData().toInt();
    c.idPowiatu = cbxPowiat->currentData().toInt();
    c.idGminy = cbxGmina->currentData().toInt();
    c.idOpiekuna = cbxOpiekun->currentData().toInt();
    c.notatka = edNotatka->text();
    c.uwagi = memUwagi->toPlainText();
    return c;
}

QString T_frmKartotekaDzieciDodaj::Validate()
{
    // One of the two names is enough: a surname with an empty first name passes, while spaces
    // alone in both do not. Without the right to the data nothing will be written, so nothing is
    // demanded either.
    if (m_bezUprawnien || !QString(edNazwisko->text() + edImie->text()).trimmed().isEmpty())
        return {};
    missingField(edNazwisko);
    // The text is a line of a list of missing fields, hence the line breaks at its end;
    // zapiszNajpierw() puts it after its own sentence.
    return QStringLiteral("Podaj nazwisko i imię dziecka\r\n\r\n");
}

int T_frmKartotekaDzieciDodaj::Save(fdb::Transaction &tr)
{
    // Without the right to the child's data nothing of the child is written.
    if (m_bezUprawnien)
        return m_child.idDziecka;
    // The save works on a copy. If it throws, m_child still holds the previous state; after
    // success it takes over the copy together with its key, which the caller gets back.
    ChildRecord c = childFromFields();
    ChildRepository(tr).save(c);
    m_child = c;
    return c.idDziecka;
}

bool T_frmKartotekaDzieciDodaj::zapiszNajpierw(const QString &zdanie)
{
    // Nothing can be saved, but an existing child is already stored, so the step may go on. That
    // is how a user without the right can still walk past this child with the previous and next
    // buttons.
    if (m_bezUprawnien)
        return m_child.idDziecka > 0;
    const QString braki = Validate();
    if (!braki.isEmpty()) {
        Messages::info(zdanie + QStringLiteral(" Aby to zrobić uzupełnij:\r\n") + braki);
        return false;
    }
    const bool zapisano = writeShowingRefusal([this] {
        // Save() takes the record over only once the savepoint holds it.
        Transaction().startIfNeeded();
        fdb::TransactionGuard zapis(Transaction());
        Save(Transaction());
        zapis.commit();
    });
    if (!zapisano)
        return false;
    try {
        // Committed with everything the window wrote so far; the window goes on in the same
        // transaction, so "Anuluj" later undoes only what comes after.
        Transaction().commitRetaining();
    } catch (const fdb::DbError &e) {
        // The child stays saved in the window's transaction, for "&OK" to commit.
        updateCaption();
        Messages::info(e.message());
        return false;
    }
    // Runs after the commit and in this order because a new child has a key by now: the navigation
    // can look it up, the tabs can work with it, and childSaved reports a row that is already
    // committed.
    updateCaption();
    updateNavigation();
    showChildOnTabs();
    Q_EMIT childSaved(m_child.idDziecka);
    return true;
}

void T_frmKartotekaDzieciDodaj::move(int step, const QString &zdanie)
{
    const int key = m_child.idDziecka;
    // Without a callback there is no order to follow, and an unsaved new child with key 0 has no
    // place in it.
    if (!m_sasiad || key <= 0)
        return;
    // The neighbour in the order the user sees now, before the save may move the row.
    const int next = m_sasiad(key, step);
    // The neighbour is tested first, so at the end of the list nothing is saved. A refused or
    // failed save keeps the user on the present child with the edits still in the fields.
    if (next <= 0 || !zapiszNajpierw(zdanie))
        return;
    // Keeps further clicks and typing away while the next child is being read; input arriving then
    // would land in fields about to be overwritten.
    setEnabled(false);
    // Whatever happens on the way, the window is given back to the user.
    const auto enable = qScopeGuard([this] { setEnabled(true); });
    setIdDziecka(next);
}

void T_frmKartotekaDzieciDodaj::actPoprzednieDzieckoExecute()
{
    move(-1,
         QStringLiteral(
             "Aby przejść do poprzedniego dziecka, należy zapisać dane obecnie edytowanego dziecka."));
}

void T_frmKartotekaDzieciDodaj::actNastepneDzieckoExecute()
{
    move(+1,
         QStringLiteral(
             "Aby przejść do następnego dziecka, należy zapisać dane obecnie edytowanego dziecka."));
}

void T_frmKartotekaDzieciDodaj::edPeselExit()
{
    // Kept and listed as digits alone, however it was typed.
    const QString cyfry = Pesel::cyfry(edPesel->text());
    // Written back just when something was removed, for example "12-34" to "1234"; setText() on an
    // unchanged number would needlessly reset the cursor and the undo history.
    if (cyfry != edPesel->text())
        edPesel->setText(cyfry);
    // An incomplete or wrong number gives no data, and the sex and date chosen by hand stay. A
    // valid one sets both again each time the field loses the focus, so it prevails over a manual
    // choice.
    const auto dane = Pesel::odczytaj(cyfry);
    if (!dane)
        return;
    (dane->plec == Pesel::Plec::Dziewczynka ? rbDziewczynka : rbChlopiec)->setChecked(true);
    setBirthDate(dane->dataUrodzenia);
}

bool T_frmKartotekaDzieciDodaj::eventFilter(QObject *watched, QEvent *event)
{
    // The event is not consumed: after the number is read it goes on to the base class, so the
    // field finishes losing the focus as usual.
    if (watched == edPesel && event->type() == QEvent::FocusOut) {
        edPeselExit();
    } else if (watched == deDataUrodzenia && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete) {
            setBirthDate(QDate());
            // Consumed, because the date field would otherwise handle Delete itself and edit a
            // section of the date just cleared.
            return true;
        }
    } else if (watched == m_kalendarz && event->type() == QEvent::Show) {
        // Without a date the calendar opens on today, not on the empty date's December 1799.
        if (!birthDate().isValid()) {
            const QDate dzis = QDate::currentDate();
            m_kalendarz->setCurrentPage(dzis.year(), dzis.month());
        }
    }
    return RecordEditorWindow::eventFilter(watched, event);
}

namespace {
// Both guardian commands hand this sentence to zapiszNajpierw(), which shows it in front of the
// missing fields.
const QString ZapiszDlaOpiekuna = QStringLiteral(
    "Aby przypisać dziecku opiekuna, należy zapisać dane dziecka.");
} // namespace

void T_frmKartotekaDzieciDodaj::actKartotekaOpiekunowExecute()
{
    const TUzytkownik &op = session().currentOperator();
    // The save stands last in the chain: the conditions stop at the first refusal, so a locked
    // guardian or a missing right ends the command before anything is written.
    if (m_opiekunZablokowany || !requireRight(op, TRights::ur_KartotekaOpiekunow_Przegladanie)
        || !requireRight(op, TRights::ur_KartotekaOpiekunow_DzieciDodawanieIEdycja)
        || !zapiszNajpierw(ZapiszDlaOpiekuna))
        return;
    // A child without a guardian has key 0, which is passed on as "no value", not as a guardian
    // numbered 0.
    const int obecny = cbxOpiekun->currentData().toInt();
    const std::optional<int> wybrany = pickGuardian(
        this, session(), obecny > 0 ? std::optional<int>(obecny) : std::nullopt, true);
    // Without a pick the box is left alone. With one, the list is read again and the guardian
    // selected; the choice is in the field alone and reaches the child's record with the next
    // save.
    if (wybrany)
        readShowingFailure(QStringLiteral("Nie udało się odczytać opiekunów."),
                           [this, &wybrany] { fillGuardians(*wybrany); });
}

void T_frmKartotekaDzieciDodaj::actDodajOpiekunaExecute()
{
    // Same order as in the command above: lock, right, then the save, so a refusal leaves the
    // child unwritten.
    if (m_opiekunZablokowany
        || !requireRight(session().currentOperator(), TRights::ur_KartotekaOpiekunow_Przegladanie)
        || !zapiszNajpierw(ZapiszDlaOpiekuna))
        return;
    // Serves as the owner of the adding window and is never shown by this method itself; being a
    // local object, it is gone when the command ends.
    T_frmKartotekaOpiekunow lista(session(), this);
    // The child is not the new account's yet; its window leaves the children alone.
    lista.ZablokujEdycjeDzieci();
    const std::optional<int> nowy = lista.DodajIZapisz();
    // Without a new account there is nothing to assign. Otherwise the list is read again, because
    // the new guardian is not in it yet, and the new key is selected, to be written with the
    // child's next save.
    if (nowy)
        readShowingFailure(QStringLiteral("Nie udało się odczytać opiekunów."),
                           [this, &nowy] { fillGuardians(*nowy); });
}
