/*
 * Edits a fee in five steps (type, target, months, rate, advances) and hands the input on in one
 * of two ways. loadRecord() fills the lists and the default period and hours; choosing a type runs
 * typeChanged(), which puts in that type's default rates and shows the fields it needs. After
 * edytujOplateDziecka() the window is tied to one child and Save() writes the record; otherwise
 * Save() writes nothing and the input is available from zlecenie(). Setters that select a child or
 * group need the lists loaded first, and saved rates must be set after the type, which overwrites
 * them.
 */
#include "T_frmKartotekaDzieciDodajOplate.h"

#include "ui/windows/MonthYearFields.h"

#include "FeePickers.h"
#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/settings/InstallationSettings.h"
#include "core/settings/TKonfiguracja.h"
#include "records/children/ChildLookups.h"
#include "records/ui/Pickers.h"
#include "records/ui/SchoolYearPeriodMenu.h"
#include "records/ui/T_frmWyborZeSlownika.h"
#include "ui/messages/MessageBoxService.h"
#include "ui/windows/PrefilledField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The maker's page about refunds.
// "target|shown text" of the link to the manual's page on refunds (none without a web site).
QString linkZwrotow()
{
    const QString adres = InstallationSettings::current().manualPageAddress(
        QStringLiteral("Konfiguracjazwrotow.html"));
    return adres.isEmpty() ? QString()
                           : adres + QStringLiteral("|Zobacz więcej na temat konfiguracji zwrotów");
}

// Makes a "..." button that opens a picker. Push buttons in a QDialog are auto-default, so without
// switching that off Enter could open a picker unasked.
QPushButton *lupa(QWidget *parent, const QString &nazwa, const QString &podpowiedz)
{
    auto *b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(nazwa);
    b->setToolTip(podpowiedz);
    b->setAutoDefault(false);
    return b;
}

// Makes an amount field with two decimals. The limits come from the caller, which is how the fee
// may be negative while the refund fields may not.
QDoubleSpinBox *kwota(QWidget *parent, const QString &nazwa, double min, double max)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(nazwa);
    s->setDecimals(2);
    s->setRange(min, max);
    s->setMinimumWidth(110);
    return s;
}

QTimeEdit *czas(QWidget *parent, const QString &nazwa)
{
    auto *t = new QTimeEdit(parent);
    t->setObjectName(nazwa);
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    return t;
}

QLabel *krok(const QString &tekst, QWidget *parent)
{
    auto *l = new QLabel(tekst, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// Builds the controls and connects them; the lists stay empty until loadRecord(). cbxOplata is
// connected only after the rate fields exist, because typeChanged() writes to them.
T_frmKartotekaDzieciDodajOplate::T_frmKartotekaDzieciDodajOplate(FacilitySession &session,
                                                                 fdb::Transaction &tr, QWidget *owner)
    : RecordEditorWindow(session, tr, owner), m_session(session), m_tr(tr)
{
    setObjectName(QStringLiteral("frmKartotekaDzieciDodajOplate"));
    setWindowTitle(QStringLiteral("Dodawanie/edycja opłaty"));

    // 1. The fee type.
    cbxOplata = new QComboBox(this);
    cbxOplata->setObjectName(QStringLiteral("cbxOplata"));
    cbxOplata->setMinimumContentsLength(30);
    btnOplata = lupa(this, QStringLiteral("btnOplata"), QStringLiteral("Typy opłat"));

    // 2. Whom to.
    rbDziecku = new QRadioButton(QStringLiteral("Dziecku"), this);
    rbDziecku->setObjectName(QStringLiteral("rbDziecku"));
    rbDziecku->setChecked(true);
    cbxDziecko = new QComboBox(this);
    cbxDziecko->setObjectName(QStringLiteral("cbxDziecko"));
    cbxDziecko->setMinimumContentsLength(30);
    btnDziecko = lupa(this, QStringLiteral("btnDziecko"), QStringLiteral("Kartoteka dzieci"));
    rbCalejGrupie = new QRadioButton(QStringLiteral("Całej grupie"), this);
    rbCalejGrupie->setObjectName(QStringLiteral("rbCalejGrupie"));
    cbxGrupa = new QComboBox(this);
    cbxGrupa->setObjectName(QStringLiteral("cbxGrupa"));
    btnGrupa = lupa(this, QStringLiteral("btnGrupa"), QStringLiteral("Kartoteka grup"));
    rbWszystkim = new QRadioButton(QStringLiteral("Wszystkim dzieciom w placówce"), this);
    rbWszystkim->setObjectName(QStringLiteral("rbWszystkim"));
    rbWybranym = new QRadioButton(QStringLiteral("Wybranym dzieciom"), this);
    rbWybranym->setObjectName(QStringLiteral("rbWybranym"));
    btnWybierzDzieci = new QPushButton(QStringLiteral("Wybierz dzieci"), this);
    btnWybierzDzieci->setObjectName(QStringLiteral("btnWybierzDzieci"));
    btnWybierzDzieci->setToolTip(QStringLiteral("Wybierz dzieci którym chcesz dodać opłatę"));
    btnWybierzDzieci->setAutoDefault(false);
    lblWybraneDzieci = new QLabel(this);
    lblWybraneDzieci->setObjectName(QStringLiteral("lblWybraneDzieci"));
    lblWybraneDzieci->setTextFormat(Qt::PlainText);

    // 3. The months.
    lblOd = new QLabel(QStringLiteral("Od:"), this);
    lblOd->setObjectName(QStringLiteral("lblOd"));
    cbxOdMiesiaca = makeMonthBox(this, QStringLiteral("cbxOdMiesiaca"));
    seOdRoku = makeYearBox(this, QStringLiteral("seOdRoku"));
    lblDo = new QLabel(QStringLiteral("Do:"), this);
    lblDo->setObjectName(QStringLiteral("lblDo"));
    cbxDoMiesiaca = makeMonthBox(this, QStringLiteral("cbxDoMiesiaca"));
    seDoRoku = makeYearBox(this, QStringLiteral("seDoRoku"));
    btnZakres = new QPushButton(QStringLiteral("Wybierz zakres dat..."), this);
    btnZakres->setObjectName(QStringLiteral("btnZakres"));
    btnZakres->setAutoDefault(false);
    auto *menu = new SchoolYearPeriodMenu(session, btnZakres);
    btnZakres->setMenu(menu);
    // A range from the menu only fills the month and year fields; the user can still change them
    // by hand afterwards.
    connect(menu, &SchoolYearPeriodMenu::rangeChosen, this,
            [this](const TWybranyZakresDat &z) { setWybranyZakresDat(z); });

    // 4. The rate.
    gbOplata = new QGroupBox(this);
    gbOplata->setObjectName(QStringLiteral("gbOplata"));
    gbOplata->setFlat(true);
    // A negative fee is accepted here and Validate() only warns about it. The refund amount starts
    // at 0 and the percentage is held between 0 and 100.
    seOplata = kwota(gbOplata, QStringLiteral("seOplata"), -1e9, 1e9);
    lblJednostka = new QLabel(gbOplata);
    lblJednostka->setObjectName(QStringLiteral("lblJednostka"));
    lblZwrot = new QLabel(QStringLiteral("Zwrot:"), gbOplata);
    lblZwrot->setObjectName(QStringLiteral("lblZwrot"));
    seZwrot = kwota(gbOplata, QStringLiteral("seZwrot"), 0, 1e9);
    seProcentZwrotu = kwota(gbOplata, QStringLiteral("seProcentZwrotu"), 0, 100);
    lblJednostkaZwrotu = new QLabel(gbOplata);
    lblJednostkaZwrotu->setObjectName(QStringLiteral("lblJednostkaZwrotu"));
    pnlGodzinyBezplatne = new QWidget(gbOplata);
    pnlGodzinyBezplatne->setObjectName(QStringLiteral("pnlGodzinyBezplatne"));
    pnlGodzinyBezplatne->setToolTip(QStringLiteral(
        "Jeśli placówka niektóre opłaty rozlicza godzinowo, to można ustawić, aby pobyt dziecka w "
        "pewnych godzinach był bezpłatny."));
    teDarmoweOd = czas(pnlGodzinyBezplatne, QStringLiteral("teDarmoweOd"));
    teDarmoweDo = czas(pnlGodzinyBezplatne, QStringLiteral("teDarmoweDo"));
    auto *godziny = new QHBoxLayout(pnlGodzinyBezplatne);
    godziny->setContentsMargins(0, 0, 0, 0);
    godziny->addWidget(new QLabel(QStringLiteral("Godziny bezpłatne trwają od"), pnlGodzinyBezplatne));
    godziny->addWidget(teDarmoweOd);
    godziny->addWidget(new QLabel(QStringLiteral("do"), pnlGodzinyBezplatne));
    godziny->addWidget(teDarmoweDo);
    godziny->addStretch(1);
    auto *stawki = new QGridLayout(gbOplata);
    stawki->addWidget(new QLabel(QStringLiteral("Opłata:"), gbOplata), 0, 0);
    stawki->addWidget(seOplata, 0, 1);
    stawki->addWidget(lblJednostka, 0, 2);
    stawki->addWidget(lblZwrot, 1, 0);
    // A refund is either an amount or a percentage, so both fields share one grid cell and
    // typeChanged() shows at most one of them.
    auto *zwroty = new QHBoxLayout;
    zwroty->addWidget(seZwrot);
    zwroty->addWidget(seProcentZwrotu);
    stawki->addLayout(zwroty, 1, 1);
    stawki->addWidget(lblJednostkaZwrotu, 1, 2);
    stawki->addWidget(pnlGodzinyBezplatne, 2, 0, 1, 4);
    stawki->setColumnStretch(3, 1);

    // 5. Advances.
    cbPlacZaliczkami = new QCheckBox(
        QStringLiteral("Można uregulować należność za tę opłatę zaliczką opiekuna"), this);
    cbPlacZaliczkami->setObjectName(QStringLiteral("cbPlacZaliczkami"));
    cbPlacZaliczkami->setToolTip(QStringLiteral(
        "Jeśli w momencie przeliczania miesiąca opiekun będzie miał dodatnie saldo zaliczek (czyli "
        "będzie posiadał nierozdysponowane zaliczki),\r\nto podjęta zostanie próba opłacenia tej "
        "opłaty poprzez zmniejszenie salda zaliczek"));

    lblTylkoNieposiadajacym = new QLabel(
        QStringLiteral("Opłata zostanie dodana tylko tym dzieciom które jej nie posiadają"), this);
    lblTylkoNieposiadajacym->setObjectName(QStringLiteral("lblTylkoNieposiadajacym"));
    lblTylkoNieposiadajacym->setStyleSheet(QStringLiteral("color: #a00000;"));
    lblTylkoNieposiadajacym->hide();

    QVBoxLayout *layout = contentLayout();
    layout->setSpacing(6);
    // The group's title is step 4 and bold like the other steps; its fields stay plain.
    QFont tytul = gbOplata->font();
    tytul.setBold(true);
    gbOplata->setFont(tytul);
    // This must run after the group's fields are created, since they would otherwise inherit the
    // bold title font. Direct children are enough: the labels and time fields inside
    // pnlGodzinyBezplatne take their font from that panel.
    for (QWidget *w : gbOplata->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        QFont f = w->font();
        f.setBold(false);
        w->setFont(f);
    }
    layout->addWidget(krok(QStringLiteral("1. Wybierz opłatę"), this));
    auto *typ = new QHBoxLayout;
    typ->addWidget(cbxOplata, 1);
    typ->addWidget(btnOplata);
    layout->addLayout(typ);
    layout->addWidget(krok(QStringLiteral("2. Wybierz, komu dodać opłatę"), this));
    auto *cele = new QGridLayout;
    cele->addWidget(rbDziecku, 0, 0);
    cele->addWidget(cbxDziecko, 0, 1);
    cele->addWidget(btnDziecko, 0, 2);
    cele->addWidget(rbCalejGrupie, 1, 0);
    cele->addWidget(cbxGrupa, 1, 1);
    cele->addWidget(btnGrupa, 1, 2);
    cele->addWidget(rbWszystkim, 2, 0, 1, 3);
    cele->addWidget(rbWybranym, 3, 0);
    auto *wybrane = new QHBoxLayout;
    wybrane->addWidget(btnWybierzDzieci);
    wybrane->addWidget(lblWybraneDzieci, 1);
    cele->addLayout(wybrane, 3, 1, 1, 2);
    cele->setColumnStretch(1, 1);
    layout->addLayout(cele);
    layout->addWidget(krok(QStringLiteral("3. Zdefiniuj okres w którym opłata obowiązuje"), this));
    auto *okres = new QHBoxLayout;
    okres->addWidget(lblOd);
    okres->addWidget(cbxOdMiesiaca);
    okres->addWidget(seOdRoku);
    okres->addSpacing(12);
    okres->addWidget(lblDo);
    okres->addWidget(cbxDoMiesiaca);
    okres->addWidget(seDoRoku);
    okres->addSpacing(12);
    okres->addWidget(btnZakres);
    okres->addStretch(1);
    layout->addLayout(okres);
    layout->addWidget(gbOplata);
    layout->addWidget(
        krok(QStringLiteral("5. Określ, czy można regulować należność za tę opłatę z salda zaliczek "
                            "opiekuna"),
             this));
    layout->addWidget(cbPlacZaliczkami);
    layout->addWidget(lblTylkoNieposiadajacym);
    layout->addStretch(1);
    // The OK button is not the default: Enter in a rate field must not close the window.
    okButton()->setDefault(false);

    // This covers the user's own choice in the list. fillTypes() and setIdTypuOplaty() block the
    // signal, so there typeChanged() has to be called explicitly.
    connect(cbxOplata, &QComboBox::currentIndexChanged, this, [this] { typeChanged(); });
    connect(btnOplata, &QPushButton::clicked, this, [this] {
        // An id of 0 means that nothing is selected, and the picker then gets no starting
        // position. After a choice the list is refilled with the chosen id passed to choice(), and
        // setIdTypuOplaty() selects it and loads its default rates.
        const int obecny = IdTypuOplaty();
        if (const auto t = pickFeeType(this, m_session,
                                       obecny > 0 ? std::optional<int>(obecny) : std::nullopt)) {
            fillTypes(*t);
            setIdTypuOplaty(*t);
        }
    });
    connect(btnDziecko, &QPushButton::clicked, this, [this] {
        const int obecne = cbxDziecko->currentData().toInt();
        if (const auto d = pickChild(this, m_session,
                                     obecne > 0 ? std::optional<int>(obecne) : std::nullopt)) {
            // The list is read again before selecting, because setIdDziecka() ignores an id that
            // isn't in the list. The group button follows the same order.
            fillChildren();
            setIdDziecka(*d);
        }
    });
    connect(btnGrupa, &QPushButton::clicked, this, [this] {
        const int obecna = cbxGrupa->currentData().toInt();
        if (const auto g = pickGroup(this, m_session,
                                     obecna > 0 ? std::optional<int>(obecna) : std::nullopt)) {
            fillGroups();
            setIdGrupy(*g);
        }
    });
    connect(btnWybierzDzieci, &QPushButton::clicked, this, [this] { chooseChildren(); });
    resize(620, sizeHint().height());
}

// Puts the window into its starting state. It overwrites the period, the free hours and the rates,
// so setOplata() and edytujOplateDziecka() have to come after it. The lists are read through m_tr,
// not through the parameter.
void T_frmKartotekaDzieciDodajOplate::loadRecord(fdb::Transaction &)
{
    // The lists with their first entries, "Od" the settlement month, "Do" a year later, the
    // facility's free hours.
    fillTypes(0);
    fillChildren();
    fillGroups();
    IConfiguration &konfiguracja = m_session.settings();
    // A month setting outside 1 to 12 is pulled to the nearest limit, so 0 becomes January.
    const int miesiac = qBound(1, konfiguracja.BiezacyMiesiac(), 12);
    const int biezacyRok = konfiguracja.BiezacyRok();
    // The order is both months first, then both years: a settlement month of March 2024 gives {3,
    // 3, 2024, 2025}, March 2024 to March 2025.
    setWybranyZakresDat({miesiac, miesiac, biezacyRok, biezacyRok + 1});
    const FormatSettings format = konfiguracja.GetFormatSettings();
    // Reads an hour from the facility's settings. Text that can't be parsed as a time falls back
    // on the default, so the fields don't receive an invalid time from a bad setting.
    const auto godzina = [&](const QString &nazwa, const QString &domyslna) {
        const QTime t = format.stringToTime(
            konfiguracja.GetOpcja(nazwa, domyslna, SettingKeys::Scope::Facility));
        return t.isValid() ? t : format.stringToTime(domyslna);
    };
    teDarmoweOd->setTime(godzina(SettingKeys::GodzinyBezplatneOd, SettingKeys::GodzinyBezplatneOdDomyslnie));
    teDarmoweDo->setTime(godzina(SettingKeys::GodzinyBezplatneDo, SettingKeys::GodzinyBezplatneDoDomyslnie));
    // fillTypes() selected the first type with signals blocked, so its rates and visible fields
    // are set up here.
    typeChanged();
}

// Reloads the fee types and keeps the selected one if it is still listed, otherwise takes the
// first. A positive `include` is the id handed to choice(); with 0 the current selection is handed
// over instead. The rates aren't touched, so the caller must run typeChanged() when the selection
// may have changed.
void T_frmKartotekaDzieciDodajOplate::fillTypes(int include)
{
    const QSignalBlocker b(cbxOplata);
    // Read before clear(), which drops the selection.
    const int obecny = IdTypuOplaty();
    m_typy = FeeTypeRepository(m_tr).choice(include > 0 ? include : obecny);
    cbxOplata->clear();
    for (const FeeTypeRecord &t : m_typy)
        cbxOplata->addItem(t.symbol, t.idTypuOplaty);
    // findData() returns -1 for an id that is no longer listed, which leaves the box without a
    // selection for the check below.
    cbxOplata->setCurrentIndex(cbxOplata->findData(obecny));
    if (cbxOplata->currentIndex() < 0 && cbxOplata->count() > 0)
        cbxOplata->setCurrentIndex(0);
}

// Reloads the children and restores the selection by id, since positions may shift. With 8
// selected, a new list of 5, 7, 8 selects its third entry; if 8 is gone, the first entry is taken,
// and an empty list leaves no selection.
void T_frmKartotekaDzieciDodajOplate::fillChildren()
{
    const int obecne = cbxDziecko->currentData().toInt();
    cbxDziecko->clear();
    for (const LookupItem &d : ChildLookups::dzieciZGrupa(m_tr, QDate::currentDate()))
        cbxDziecko->addItem(d.text + QStringLiteral(" (") + d.detail + QLatin1Char(')'), d.key);
    const int i = cbxDziecko->findData(obecne);
    cbxDziecko->setCurrentIndex(i >= 0 ? i : (cbxDziecko->count() > 0 ? 0 : -1));
}

// Works like fillChildren(): the selected id is kept if possible, then the first group, then
// nothing.
void T_frmKartotekaDzieciDodajOplate::fillGroups()
{
    const int obecna = cbxGrupa->currentData().toInt();
    cbxGrupa->clear();
    for (const GroupLookupItem &g : ChildLookups::grupy(m_tr))
        cbxGrupa->addItem(g.nazwaNaLiscie(), g.idGrupy);
    const int i = cbxGrupa->findData(obecna);
    cbxGrupa->setCurrentIndex(i >= 0 ? i : (cbxGrupa->count() > 0 ? 0 : -1));
}

// Finds the selected type's record in m_typy. The pointer leads into that list and becomes invalid
// at the next fillTypes(), so it must not be stored. Without a selection the result is null.
const FeeTypeRecord *T_frmKartotekaDzieciDodajOplate::currentType() const
{
    const int id = IdTypuOplaty();
    for (const FeeTypeRecord &t : m_typy)
        if (t.idTypuOplaty == id)
            return &t;
    return nullptr;
}

// Returns 0 without a selection, which Validate() and the picker button treat as "no type".
int T_frmKartotekaDzieciDodajOplate::IdTypuOplaty() const
{
    return cbxOplata->currentIndex() >= 0 ? cbxOplata->currentData().toInt() : 0;
}

// Selects a type and loads its defaults, reloading the list once if the id isn't in it. If it is
// still missing, nothing is selected. The signal is blocked so that typeChanged() runs exactly
// once, even when the type was already selected.
void T_frmKartotekaDzieciDodajOplate::setIdTypuOplaty(int idTypuOplaty)
{
    if (cbxOplata->findData(idTypuOplaty) < 0)
        fillTypes(idTypuOplaty);
    const QSignalBlocker b(cbxOplata);
    cbxOplata->setCurrentIndex(cbxOplata->findData(idTypuOplaty));
    typeChanged();
}

// Fits step 4 to the selected type: default rates, units, refund fields and free hours. It
// replaces whatever rates were in the fields, so it must run before a saved fee's values are put
// in.
void T_frmKartotekaDzieciDodajOplate::typeChanged()
{
    const FeeTypeRecord *t = currentType();
    // Without a type the window behaves as for a monthly fee without refunds, and the amounts stay
    // as they are.
    const SposobNaliczania naliczanie = t ? t->sposobNaliczania : SposobNaliczania::Miesieczny;
    const SposobZwrotu zwrot = t ? t->sposobZwrotu : SposobZwrotu::Brak;
    if (t) {
        // A type without a default fee puts 0 here. Validate() refuses 0, so the user then has to
        // enter a rate.
        seOplata->setValue(t->domyslnaKwotaOplaty ? t->domyslnaKwotaOplaty->toDouble() : 0.0);
        seZwrot->setValue(t->domyslnaKwotaZwrotu ? t->domyslnaKwotaZwrotu->toDouble() : 0.0);
        seProcentZwrotu->setValue(t->domyslnyProcentZwrotu ? t->domyslnyProcentZwrotu->toDouble() : 0.0);
        // The type's defaults: typing an amount replaces them.
        markPrefilled(seOplata);
        markPrefilled(seZwrot);
        markPrefilled(seProcentZwrotu);
    }
    const bool procent = FeeTypes::zwrotProcentowy(zwrot);
    lblJednostkaZwrotu->setText(procent ? QStringLiteral("%") : QStringLiteral("zł"));
    const bool zwroty = zwrot != SposobZwrotu::Brak;
    lblZwrot->setVisible(zwroty);
    lblJednostkaZwrotu->setVisible(zwroty);
    // With a percentage refund only seProcentZwrotu is shown, with an amount refund only seZwrot.
    // The hidden field keeps its value, and oplata() still reads it.
    seZwrot->setVisible(zwroty && !procent);
    seProcentZwrotu->setVisible(procent);
    const bool godzinowa = naliczanie == SposobNaliczania::Godzinowy;
    gbOplata->setTitle(godzinowa ? QStringLiteral("4. Podaj wysokość opłaty w tym okresie oraz zakres godzin "
                                                  "bezpłatnych i deklarowaną liczbę godzin")
                                 : QStringLiteral("4. Podaj wysokość opłaty w tym okresie"));
    lblJednostka->setText(naliczanie == SposobNaliczania::Dzienny ? QStringLiteral("zł/dzień")
                              : godzinowa                         ? QStringLiteral("zł/godz.")
                                                                  : QStringLiteral("zł/m-c"));
    pnlGodzinyBezplatne->setVisible(godzinowa);
}

// Switches between a one-time fee for a single month ("Za:") and a fee for a period. Switching to
// one-time also resets the month, so a saved period must be set after this call, as setOplata()
// does.
void T_frmKartotekaDzieciDodajOplate::setOplataJednorazowa(bool jednorazowa)
{
    m_jednorazowa = jednorazowa;
    lblOd->setText(jednorazowa ? QStringLiteral("Za:") : QStringLiteral("Od:"));
    lblDo->setVisible(!jednorazowa);
    cbxDoMiesiaca->setVisible(!jednorazowa);
    seDoRoku->setVisible(!jednorazowa);
    btnZakres->setVisible(!jednorazowa);
    if (jednorazowa) {
        IConfiguration &konfiguracja = m_session.settings();
        const RokSzkolny rokSzkolny = RokSzkolny::zUstawien(konfiguracja);
        // The school year that contains the settlement month supplies the starting month. If its
        // range is September 2023 to August 2024, both ends of the period become September 2023.
        const TWybranyZakresDat rok = rokSzkolny.zakres(
            rokSzkolny.rokSzkolny(qBound(1, konfiguracja.BiezacyMiesiac(), 12), konfiguracja.BiezacyRok()));
        setWybranyZakresDat({rok.OdMiesiaca, rok.OdMiesiaca, rok.OdRoku, rok.OdRoku});
    }
}

// Fills the fields from a range whose months count from 1, while the boxes count from 0: month 9
// selects index 8. Months out of range are clamped, so 13 selects December.
void T_frmKartotekaDzieciDodajOplate::setWybranyZakresDat(const TWybranyZakresDat &z)
{
    cbxOdMiesiaca->setCurrentIndex(qBound(1, z.OdMiesiaca, 12) - 1);
    seOdRoku->setValue(z.OdRoku);
    cbxDoMiesiaca->setCurrentIndex(qBound(1, z.DoMiesiaca, 12) - 1);
    seDoRoku->setValue(z.DoRoku);
}

TWybranyZakresDat T_frmKartotekaDzieciDodajOplate::WybranyZakresDat() const
{
    TWybranyZakresDat z{cbxOdMiesiaca->currentIndex() + 1, cbxDoMiesiaca->currentIndex() + 1,
                        seOdRoku->value(), seDoRoku->value()};
    // The "Do" fields are hidden for a one-time fee and don't follow the "Od" fields. If the user
    // changes September to November, the hidden end is still September, and without this copy
    // Validate() would see a reversed period.
    if (m_jednorazowa) {
        z.DoMiesiaca = z.OdMiesiaca;
        z.DoRoku = z.OdRoku;
    }
    return z;
}

void T_frmKartotekaDzieciDodajOplate::setCel(CelOplaty cel)
{
    switch (cel) {
    case CelOplaty::Dziecku:
        rbDziecku->setChecked(true);
        break;
    case CelOplaty::CalejGrupie:
        rbCalejGrupie->setChecked(true);
        break;
    case CelOplaty::WszystkimDzieciom:
        rbWszystkim->setChecked(true);
        break;
    case CelOplaty::WybranymDzieciom:
        rbWybranym->setChecked(true);
        break;
    }
}

// One child is the answer when no other target is checked, which matches the button checked at the
// start.
CelOplaty T_frmKartotekaDzieciDodajOplate::cel() const
{
    if (rbCalejGrupie->isChecked())
        return CelOplaty::CalejGrupie;
    if (rbWszystkim->isChecked())
        return CelOplaty::WszystkimDzieciom;
    if (rbWybranym->isChecked())
        return CelOplaty::WybranymDzieciom;
    return CelOplaty::Dziecku;
}

// An id that isn't in the list leaves the selection as it was. For a fee tied to a child Save()
// therefore takes the id from m_oplataDziecka and not from this box.
void T_frmKartotekaDzieciDodajOplate::setIdDziecka(int idDziecka)
{
    const int i = cbxDziecko->findData(idDziecka);
    if (i >= 0)
        cbxDziecko->setCurrentIndex(i);
}

// As with the child, an unlisted group id changes nothing.
void T_frmKartotekaDzieciDodajOplate::setIdGrupy(int idGrupy)
{
    const int i = cbxGrupa->findData(idGrupy);
    if (i >= 0)
        cbxGrupa->setCurrentIndex(i);
}

// Stores the chosen children and shows their number. A non-empty list also switches the target to
// the chosen children; an empty one clears the text but leaves the target alone.
void T_frmKartotekaDzieciDodajOplate::setWybraneDzieci(const QList<int> &dzieci)
{
    m_wybraneDzieci = dzieci;
    lblWybraneDzieci->setText(dzieci.isEmpty() ? QString()
                                               : QStringLiteral("Wybrano dzieci: %1").arg(dzieci.size()));
    if (!dzieci.isEmpty())
        rbWybranym->setChecked(true);
}

// Lets the user choose children in a dictionary window that starts with the current choice. The
// list changes only after an accepted window with at least one child; in the other cases the
// earlier choice stays.
void T_frmKartotekaDzieciDodajOplate::chooseChildren()
{
    T_frmWyborZeSlownika wybor(m_session, this);
    QStringList zapisane;
    // The window takes the ids as one text separated by spaces, so children 4 and 9 are passed as
    // "4 9".
    for (const int id : m_wybraneDzieci)
        zapisane << QString::number(id);
    if (!wybor.UstawWartosci(SlownikiWyboru::dzieci(), zapisane.join(QLatin1Char(' '))))
        return;
    if (wybor.ShowModal() != QDialog::Accepted)
        return;
    QList<int> dzieci;
    for (const qint64 k : wybor.klucze())
        dzieci << int(k);
    if (!dzieci.isEmpty())
        setWybraneDzieci(dzieci);
}

// True enables the type's controls and false locks them, the opposite of what the method's name
// suggests.
void T_frmKartotekaDzieciDodajOplate::ZablokujOplaty(bool enabled)
{
    cbxOplata->setEnabled(enabled);
    btnOplata->setEnabled(enabled);
}

// As in ZablokujOplaty(), false is the value that locks. edytujOplateDziecka() uses it so that the
// target can't be moved away from the child being edited.
void T_frmKartotekaDzieciDodajOplate::zablokujCele(bool enabled)
{
    // The element type is spelled out because the list mixes radio buttons, boxes and push
    // buttons, for which no common type would be deduced.
    for (QWidget *w :
         std::initializer_list<QWidget *>{rbDziecku, cbxDziecko, btnDziecko, rbCalejGrupie, cbxGrupa,
                                          btnGrupa, rbWszystkim, rbWybranym, btnWybierzDzieci})
        w->setEnabled(enabled);
}

void T_frmKartotekaDzieciDodajOplate::pokazTylkoNieposiadajacym(bool visible)
{
    lblTylkoNieposiadajacym->setVisible(visible);
}

// Shows a saved fee, and the order matters. The type comes first because it loads default rates,
// which the saved ones then replace; the one-time switch comes before the period because it resets
// the months.
void T_frmKartotekaDzieciDodajOplate::setOplata(const ChildFeeRecord &o)
{
    setIdTypuOplaty(o.idTypuOplaty);
    setOplataJednorazowa(o.oplataJednorazowa);
    const CalculationMonth od = o.odMiesiaca();
    const CalculationMonth do_ = o.doMiesiaca();
    setWybranyZakresDat({od.miesiac(), do_.miesiac(), od.rok(), do_.rok()});
    seOplata->setValue(o.oplata.toDouble());
    seZwrot->setValue(o.zwrot.toDouble());
    seProcentZwrotu->setValue(o.procentZwrotu.toDouble());
    // A record without valid free hours keeps the hours already in the fields, which loadRecord()
    // took from the settings.
    if (o.darmoweOd.isValid())
        teDarmoweOd->setTime(o.darmoweOd);
    if (o.darmoweDo.isValid())
        teDarmoweDo->setTime(o.darmoweDo);
    cbPlacZaliczkami->setChecked(o.placZaliczkami);
    if (o.idDziecka > 0)
        setIdDziecka(o.idDziecka);
}

// Builds a fee record from the fields, whether they are shown or hidden. The record's own id isn't
// set here; Save() adds it when a child's fee is edited.
ChildFeeRecord T_frmKartotekaDzieciDodajOplate::oplata() const
{
    ChildFeeRecord o;
    o.idTypuOplaty = IdTypuOplaty();
    const TWybranyZakresDat z = WybranyZakresDat();
    // The period always covers whole months: it runs from the beginning of the first month to the
    // end of the last.
    o.uczeszczaOd = CalculationMonth(z.OdRoku, z.OdMiesiaca).poczatek();
    o.uczeszczaDo = CalculationMonth(z.DoRoku, z.DoMiesiaca).koniec();
    o.oplata = Money::fromDouble(seOplata->value());
    o.zwrot = Money::fromDouble(seZwrot->value());
    // The percentage is carried as Money too, as a plain number: 50 in the field means 50 percent,
    // not 0.5.
    o.procentZwrotu = Money::fromDouble(seProcentZwrotu->value());
    o.darmoweOd = teDarmoweOd->time();
    o.darmoweDo = teDarmoweDo->time();
    o.placZaliczkami = cbPlacZaliczkami->isChecked();
    o.oplataJednorazowa = m_jednorazowa;
    // Only the single-child target names a child in the record; for the others the recipients come
    // from the order built by zlecenie().
    if (cel() == CelOplaty::Dziecku)
        o.idDziecka = cbxDziecko->currentData().toInt();
    return o;
}

// Collects the input for a bulk assignment. The child, group and chosen children are filled in
// whatever the target is, so the reader must go by `cel` to know which of them counts. The months
// in the order and in its fee record come from the same WybranyZakresDat(), so they agree for
// one-time fees too.
BulkFeeOrder T_frmKartotekaDzieciDodajOplate::zlecenie() const
{
    BulkFeeOrder z;
    z.cel = cel();
    z.idDziecka = cbxDziecko->currentData().toInt();
    z.idGrupy = cbxGrupa->currentData().toInt();
    z.dzieci = m_wybraneDzieci;
    z.dzis = QDate::currentDate();
    z.oplata = oplata();
    const TWybranyZakresDat zakres = WybranyZakresDat();
    z.od = CalculationMonth(zakres.OdRoku, zakres.OdMiesiaca);
    z.do_ = CalculationMonth(zakres.DoRoku, zakres.DoMiesiaca);
    return z;
}

// Checks the type, the child or group, the rate and the period in this order and returns the text
// of the first problem, or an empty text. missingField() gets the control the message is about:
// the picker button for a list, the field itself for the rate or month.
QString T_frmKartotekaDzieciDodajOplate::Validate()
{
    if (IdTypuOplaty() <= 0) {
        missingField(btnOplata);
        return QStringLiteral("Wybierz typ opłaty. Aby zdefiniować typy opłat (przejść do słownika typów "
                              "opłat) naciśnij przycisk z lupą");
    }
    if (rbDziecku->isChecked() && cbxDziecko->currentData().toInt() <= 0) {
        missingField(btnDziecko);
        return QStringLiteral("Nie wybrano dziecka. Aby dopisać dzieci (przejść do kartoteki dzieci) "
                              "naciśnij przycisk z lupą");
    }
    if (rbCalejGrupie->isChecked() && cbxGrupa->currentData().toInt() <= 0) {
        missingField(btnGrupa);
        return QStringLiteral("Nie wybrano grupy dzieci. Aby dopisać grupy dzieci (przejść do kartoteki "
                              "grup) naciśnij przycisk z lupą");
    }
    const Money stawka = Money::fromDouble(seOplata->value());
    if (stawka.isZero()) {
        missingField(seOplata);
        return QStringLiteral("Podaj wysokość opłaty");
    }
    // Stored, such a period would never be charged.
    const TWybranyZakresDat z = WybranyZakresDat();
    const CalculationMonth od(z.OdRoku, z.OdMiesiaca), do_(z.DoRoku, z.DoMiesiaca);
    // Equal months pass, as a one-time fee needs: September 2024 to September 2024 is accepted,
    // September 2024 to August 2024 is not.
    if (do_ < od) {
        missingField(cbxDoMiesiaca);
        return ChildFees::bladOkresu(od, do_);
    }
    // A negative rate is allowed, so this only informs and the method still returns no error. It
    // stands last so that the notice appears only when the other checks have passed.
    if (stawka.isNegative())
        ShowInformation(
            QStringLiteral("Opłata jest mniejsza od zera - zostanie potraktowana jak zwrot (saldo do "
                           "zapłaty opiekuna zostanie  zmniejszone). \r\nProgram Fedmir posiada "
                           "wbudowane rozliczanie zwrotów - proszę zapoznać się z dokumentacją, być "
                           "może wpisywanie ujemnej opłaty stanie się zbędne."),
            linkZwrotow());
    return {};
}

// Ties the window to one child's fee, new or existing, and makes Save() write it. The child is
// fixed by the argument, even if the record names another, and the target controls are locked.
void T_frmKartotekaDzieciDodajOplate::edytujOplateDziecka(int idDziecka, const ChildFeeRecord &oplata)
{
    // A record without an id is a new fee: its values are not shown, and the defaults from
    // loadRecord() stay in the fields.
    if (oplata.idDzieciOplaty > 0)
        setOplata(oplata);
    setCel(CelOplaty::Dziecku);
    setIdDziecka(idDziecka);
    zablokujCele(false);
    m_oplataDziecka = oplata;
    m_oplataDziecka->idDziecka = idDziecka;
}

// Writes the child's fee in the given transaction and returns its id, or returns 0 when no child's
// fee was set by edytujOplateDziecka().
int T_frmKartotekaDzieciDodajOplate::Save(fdb::Transaction &tr)
{
    // The other targets are written by the opener's bulk assignment.
    if (!m_oplataDziecka)
        return 0;
    // The values come from the fields, and only the two ids come from the stored record. They
    // replace what oplata() read from the child list, so the fee stays with its child and its own
    // row.
    ChildFeeRecord r = oplata();
    r.idDzieciOplaty = m_oplataDziecka->idDzieciOplaty;
    r.idDziecka = m_oplataDziecka->idDziecka;
    ChildFeeRepository(tr).save(r);
    return r.idDzieciOplaty;
}
