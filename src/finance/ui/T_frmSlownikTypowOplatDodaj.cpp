/*
 * Edits one fee type on three tabs, with m_typ as the record behind the controls. The constructor
 * builds the widgets and connects them, loadRecord fills them and ends with setRodzaj, which
 * offers the charging and refund methods allowed for the kind. Changes in the combos then update
 * the explanations and the visible refund field. Validate and Save both read the screen through
 * fromControls, so what is checked and what is stored are built the same way. FeeTypes holds the
 * rules about kinds and methods; this code asks it and shows the answer.
 */
#include "T_frmSlownikTypowOplatDodaj.h"

#include "FeePickers.h"
#include "core/Messages.h"
#include "core/db/Transaction.h"
#include "finance/fees/FeeLookups.h"
#include "ui/windows/PrefilledField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The framed box for a method's explanation. Plain text format keeps Qt from guessing that a text
// is rich text, and the minimum height of six lines holds the space when a shorter text is shown.
QLabel *objasnienie(QWidget *parent, const QString &nazwa)
{
    auto *l = new QLabel(parent);
    l->setObjectName(nazwa);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumHeight(l->fontMetrics().lineSpacing() * 6);
    l->setMargin(4);
    return l;
}

// Makes a field with two decimals that starts at 0; it serves for percentages as well as for
// money, the unit being just the suffix. A field that may go negative has to lower its minimum
// afterwards.
QDoubleSpinBox *kwota(QWidget *parent, const QString &nazwa, const QString &jednostka, double max)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(nazwa);
    s->setDecimals(2);
    s->setRange(0, max);
    s->setSuffix(jednostka);
    s->setMinimumWidth(120);
    return s;
}

// A spin box cannot show "no value", so a missing amount appears as 0.
double naDouble(const std::optional<Money> &m)
{
    return m ? m->toDouble() : 0.0;
}

QHBoxLayout *zPrzyciskiem(QWidget *pole, QPushButton *przycisk)
{
    auto *h = new QHBoxLayout;
    // The stretch of 1 gives the spare width to the field and leaves the button at its own size.
    h->addWidget(pole, 1);
    h->addWidget(przycisk);
    return h;
}

const QString PodpowiedzKategorii = QStringLiteral("Opłaty należące do jednej grupy będą sumowane w tej "
                                                   "samej kolumnie raportu \"Rozliczenie finansowe dzieci "
                                                   "- pogrupowane\"");

} // namespace

// m_typ starts as a new record of the given kind. For a new type these defaults reach the controls
// through loadRecord; for an existing one they are replaced there by the stored record.
T_frmSlownikTypowOplatDodaj::T_frmSlownikTypowOplatDodaj(FacilitySession &session, int idTypuOplaty,
                                                         ::RodzajOplaty rodzaj, QWidget *owner)
    : RecordEditorWindow(session, owner), m_idTypuOplaty(idTypuOplaty), m_typ(FeeTypeRecord::nowy(rodzaj))
{
    setObjectName(QStringLiteral("frmSlownikTypowOplatDodaj"));
    setWindowTitle(QStringLiteral("Dodawanie/edycja opłaty"));

    pcZakladki = new QTabWidget(this);
    pcZakladki->setObjectName(QStringLiteral("pcZakladki"));

    // "Informacje ogólne"
    auto *tsOgolne = new QWidget(pcZakladki);
    tsOgolne->setObjectName(QStringLiteral("tsInformacjeOgolne"));
    edSymbol = new QLineEdit(tsOgolne);
    edSymbol->setObjectName(QStringLiteral("edSymbol"));
    edSymbol->setMaxLength(100);
    edSymbol->setToolTip(QStringLiteral("Nazwa wewnętrzna, widoczna tylko dla operatora"));
    edNazwa = new QLineEdit(tsOgolne);
    edNazwa->setObjectName(QStringLiteral("edNazwa"));
    edNazwa->setMaxLength(100);
    edNazwa->setToolTip(
        QStringLiteral("Nazwa \"przyjazna dla rodzica\", widoczna w raportach i zestawieniach"));
    mmNotatka = new QPlainTextEdit(tsOgolne);
    mmNotatka->setObjectName(QStringLiteral("mmNotatka"));
    // Room for about four lines plus 12 pixels: with a line spacing of 16 the limit is 4 * 16 + 12
    // = 76.
    mmNotatka->setMaximumHeight(mmNotatka->fontMetrics().lineSpacing() * 4 + 12);
    cbOplataDomyslna = new QCheckBox(QStringLiteral("Opłata jest opłatą domyślną"), tsOgolne);
    cbOplataDomyslna->setObjectName(QStringLiteral("cbOplataDomyslna"));
    lblRodzaj = new QLabel(tsOgolne);
    lblRodzaj->setObjectName(QStringLiteral("lblRodzaj"));
    QFont pogrubiona = lblRodzaj->font();
    pogrubiona.setBold(true);
    lblRodzaj->setFont(pogrubiona);
    cbxRachunek = new QComboBox(tsOgolne);
    cbxRachunek->setObjectName(QStringLiteral("cbxRachunek"));
    cbxRachunek->setToolTip(QStringLiteral(
        "Wybierz, jeśli opłata za te zajęcia ma być regulowana na inny rachunek (na przykład "
        "bezpośrednio na rachunek prowadzącego zajęcia)\r\nRachunki bankowe dodasz w konfiguracji "
        "placówki\r\n\r\nJeśli rachunek usuniesz (klawisz DEL), zostanie użyty domyślny rachunek "
        "placówki"));
    auto *usunRachunek = new QShortcut(QKeySequence(Qt::Key_Delete), cbxRachunek);
    // With the widget context Delete acts just while the combo itself has the focus, so it still
    // deletes text in the other fields. Index 0 is the empty entry that fillAccounts puts first.
    usunRachunek->setContext(Qt::WidgetShortcut);
    connect(usunRachunek, &QShortcut::activated, this, [this] { cbxRachunek->setCurrentIndex(0); });
    auto *fOgolne = new QFormLayout(tsOgolne);
    fOgolne->addRow(QStringLiteral("Rodzaj opłaty:"), lblRodzaj);
    fOgolne->addRow(QStringLiteral("Symbol opłaty:"), edSymbol);
    fOgolne->addRow(QStringLiteral("Nazwa opłaty:"), edNazwa);
    fOgolne->addRow(QStringLiteral("Notatka:"), mmNotatka);
    fOgolne->addRow(QString(), cbOplataDomyslna);
    fOgolne->addRow(QStringLiteral("Rachunek do regulowania płatności:"), cbxRachunek);
    pcZakladki->addTab(tsOgolne, QStringLiteral("Informacje ogólne"));

    // "Opłata"
    tsOplata = new QWidget(pcZakladki);
    tsOplata->setObjectName(QStringLiteral("tsOplata"));
    cbPlatneZGory = new QCheckBox(QStringLiteral("Opłata jest pobierana z góry"), tsOplata);
    cbPlatneZGory->setObjectName(QStringLiteral("cbPlatneZGory"));
    cbPlatneZGory->setToolTip(QStringLiteral(
        "Jeśli pole jest zaznaczone, to płatność jest wymagana w podanym dniu bieżącego miesiąca (na "
        "przykład 15-go stycznia za styczeń).\r\nJeśli pole jest odznaczone, to płatność jest "
        "wymagana w podanym dniu kolejnego miesiąca (na przykład 15-go lutego za styczeń)."));
    seDzienPlatnosci = new QSpinBox(tsOplata);
    seDzienPlatnosci->setObjectName(QStringLiteral("seDzienPlatnosci"));
    // loadRecord bounds the stored day to this same range; the two have to be changed together.
    seDzienPlatnosci->setRange(1, 31);
    seDzienPlatnosci->setToolTip(QStringLiteral("Dzień miesiąca, na który płatność jest wymagana"));
    cbxSposobNaliczania = new QComboBox(tsOplata);
    cbxSposobNaliczania->setObjectName(QStringLiteral("cbxSposobNaliczania"));
    seDomyslnaKwotaOplaty = kwota(tsOplata, QStringLiteral("seDomyslnaKwotaOplaty"), QStringLiteral(" zł"),
                                  1e9);
    // The fee may be negative, down to -1e9, unlike the refund amount below, which keeps the
    // minimum of 0 from kwota.
    seDomyslnaKwotaOplaty->setMinimum(-1e9);
    lblObjasnienieNaliczania = objasnienie(tsOplata, QStringLiteral("lblObjasnienieNaliczania"));
    cbxKategoria = new QComboBox(tsOplata);
    cbxKategoria->setObjectName(QStringLiteral("cbxKategoria"));
    btnKategoria = new QPushButton(QStringLiteral("..."), tsOplata);
    btnKategoria->setObjectName(QStringLiteral("btnKategoria"));
    btnKategoria->setToolTip(QStringLiteral("Kategorie opłat"));
    auto *lblKategoria = new QLabel(QStringLiteral("Opłata należy do kategorii:"), tsOplata);
    lblKategoria->setToolTip(PodpowiedzKategorii);
    auto *fOplata = new QFormLayout(tsOplata);
    fOplata->addRow(QString(), cbPlatneZGory);
    fOplata->addRow(QStringLiteral("Płatność na dzień:"), seDzienPlatnosci);
    fOplata->addRow(QStringLiteral("Sposób naliczania:"), cbxSposobNaliczania);
    fOplata->addRow(QStringLiteral("Domyślna kwota opłaty:"), seDomyslnaKwotaOplaty);
    fOplata->addRow(lblObjasnienieNaliczania);
    fOplata->addRow(lblKategoria, zPrzyciskiem(cbxKategoria, btnKategoria));
    pcZakladki->addTab(tsOplata, QStringLiteral("Opłata"));

    // "Zwrot"
    auto *tsZwrot = new QWidget(pcZakladki);
    tsZwrot->setObjectName(QStringLiteral("tsZwrot"));
    edNazwaZwrotu = new QLineEdit(tsZwrot);
    edNazwaZwrotu->setObjectName(QStringLiteral("edNazwaZwrotu"));
    edNazwaZwrotu->setMaxLength(100);
    cbxSposobZwrotu = new QComboBox(tsZwrot);
    cbxSposobZwrotu->setObjectName(QStringLiteral("cbxSposobZwrotu"));
    cbxSposobZwrotu->setMinimumContentsLength(40);
    // The width follows the 40 characters set above and not the longest entry, so long method
    // names do not widen the window.
    cbxSposobZwrotu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lblDomyslnyZwrot = new QLabel(tsZwrot);
    lblDomyslnyZwrot->setObjectName(QStringLiteral("lblDomyslnyZwrot"));
    seDomyslnyProcentZwrotu = kwota(tsZwrot, QStringLiteral("seDomyslnyProcentZwrotu"), QStringLiteral(" %"),
                                    100);
    seDomyslnaKwotaZwrotu = kwota(tsZwrot, QStringLiteral("seDomyslnaKwotaZwrotu"), QStringLiteral(" zł"),
                                  1e9);
    // The percentage and the amount share one row of the form; updateRefundField shows at most one
    // of them.
    auto *domyslnyZwrot = new QHBoxLayout;
    domyslnyZwrot->addWidget(seDomyslnyProcentZwrotu);
    domyslnyZwrot->addWidget(seDomyslnaKwotaZwrotu);
    domyslnyZwrot->addStretch(1);
    lblObjasnienieZwrotu = objasnienie(tsZwrot, QStringLiteral("lblObjasnienieZwrotu"));
    // Replaces the six lines set by objasnienie with nine for the refund texts.
    lblObjasnienieZwrotu->setMinimumHeight(lblObjasnienieZwrotu->fontMetrics().lineSpacing() * 9);
    cbxKategoriaZwrotu = new QComboBox(tsZwrot);
    cbxKategoriaZwrotu->setObjectName(QStringLiteral("cbxKategoriaZwrotu"));
    btnKategoriaZwrotu = new QPushButton(QStringLiteral("..."), tsZwrot);
    btnKategoriaZwrotu->setObjectName(QStringLiteral("btnKategoriaZwrotu"));
    btnKategoriaZwrotu->setToolTip(QStringLiteral("Kategorie opłat"));
    auto *lblKategoriaZwrotu = new QLabel(QStringLiteral("Zwrot należy do kategorii:"), tsZwrot);
    lblKategoriaZwrotu->setToolTip(PodpowiedzKategorii);
    cbZwrotPlatnyZGory = new QCheckBox(QStringLiteral("Zwrot jest rozliczany z góry"), tsZwrot);
    cbZwrotPlatnyZGory->setObjectName(QStringLiteral("cbZwrotPlatnyZGory"));
    cbZwrotPlatnyZGory->setToolTip(QStringLiteral(
        "Jeśli pole jest zaznaczone, to zwrot jest rozliczany w podanym dniu bieżącego miesiąca (na przykład "
        "15-go "
        "stycznia za styczeń).\r\nJeśli pole jest odznaczone, to zwrot jest rozliczany w podanym dniu "
        "kolejnego "
        "miesiąca (na przykład 15-go lutego za styczeń).\r\nUWAGA!\r\nW dniu przeliczania miesiąca trzeba "
        "mieć "
        "uzupełnione nieobecności itd. na rozliczany miesiąc w przypadku rozliczania zwrotu z góry"));
    auto *fZwrot = new QFormLayout(tsZwrot);
    fZwrot->addRow(QStringLiteral("Nazwa zwrotu/dopłaty:"), edNazwaZwrotu);
    fZwrot->addRow(QStringLiteral("Sposób zwrotu/dopłaty:"), cbxSposobZwrotu);
    fZwrot->addRow(lblDomyslnyZwrot, domyslnyZwrot);
    fZwrot->addRow(lblObjasnienieZwrotu);
    fZwrot->addRow(lblKategoriaZwrotu, zPrzyciskiem(cbxKategoriaZwrotu, btnKategoriaZwrotu));
    fZwrot->addRow(QString(), cbZwrotPlatnyZGory);
    pcZakladki->addTab(tsZwrot, QStringLiteral("Zwrot"));

    contentLayout()->addWidget(pcZakladki);

    // A name typed nowhere yet follows the symbol.
    connect(edSymbol, &QLineEdit::editingFinished, this, [this] {
        // editingFinished comes on Enter and on leaving the field, so this test keeps a name
        // already present from being overwritten. A symbol "OB" with no name yet gives "OB" and
        // "OB - zwrot", both marked as prefilled.
        if (!edNazwa->text().isEmpty())
            return;
        edNazwa->setText(edSymbol->text());
        edNazwaZwrotu->setText(edSymbol->text() + QStringLiteral(" - zwrot"));
        markPrefilled(edNazwa);
        markPrefilled(edNazwaZwrotu);
    });
    // Both combos are still empty here. When setRodzaj fills them later it blocks their signals,
    // so these handlers answer changes made after loading.
    connect(cbxSposobNaliczania, &QComboBox::currentIndexChanged, this, [this] { naliczanieChanged(); });
    connect(cbxSposobZwrotu, &QComboBox::currentIndexChanged, this, [this] { zwrotChanged(); });
    connect(btnKategoria, &QPushButton::clicked, this, [this] { chooseCategory(cbxKategoria); });
    connect(btnKategoriaZwrotu, &QPushButton::clicked, this, [this] { chooseCategory(cbxKategoriaZwrotu); });

    setMinimumWidth(640);
    resize(680, sizeHint().height());
}

// Loads the record if there is a key, then copies it to the controls. The methods are left to
// setRodzaj, which has to build their lists before it can select the stored ones.
void T_frmSlownikTypowOplatDodaj::loadRecord(fdb::Transaction &tr)
{
    if (m_idTypuOplaty > 0)
        m_typ = existing(FeeTypeRepository(tr).load(m_idTypuOplaty),
                         QStringLiteral("Typu opłaty nie ma już w słowniku typów opłat."));
    edSymbol->setText(m_typ.symbol);
    edNazwa->setText(m_typ.nazwa);
    mmNotatka->setPlainText(m_typ.komentarz);
    cbOplataDomyslna->setChecked(m_typ.oplataDomyslna);
    fillAccounts(m_typ.idRachunku);
    cbPlatneZGory->setChecked(m_typ.platneZGory);
    // A stored day outside the range is brought to its nearest end: 0 becomes 1 and 40 becomes 31.
    seDzienPlatnosci->setValue(qBound(1, m_typ.dzienPlatnosci, 31));
    seDomyslnaKwotaOplaty->setValue(naDouble(m_typ.domyslnaKwotaOplaty));
    fillCategories(cbxKategoria, m_typ.idKategorii);
    edNazwaZwrotu->setText(m_typ.nazwaZwrotu);
    seDomyslnyProcentZwrotu->setValue(naDouble(m_typ.domyslnyProcentZwrotu));
    seDomyslnaKwotaZwrotu->setValue(naDouble(m_typ.domyslnaKwotaZwrotu));
    fillCategories(cbxKategoriaZwrotu, m_typ.idKategoriiZwrotu);
    cbZwrotPlatnyZGory->setChecked(m_typ.zwrotPlatnyZGory);
    setRodzaj(m_typ.rodzaj);
}

// Rebuilds everything that depends on the kind: the two method lists, the visibility of the
// "Opłata" tab and the explanations. It selects the methods held in m_typ, so m_typ has to be
// filled first.
void T_frmSlownikTypowOplatDodaj::setRodzaj(::RodzajOplaty rodzaj)
{
    m_typ.rodzaj = rodzaj;
    lblRodzaj->setText(FeeTypes::opisRodzaju(rodzaj));
    // Clearing and filling a combo changes its index. Unblocked, zwrotChanged would run on
    // half-filled lists and could show a message while the window loads. The blockers last to the
    // end of the method.
    const QSignalBlocker b1(cbxSposobNaliczania);
    const QSignalBlocker b2(cbxSposobZwrotu);
    cbxSposobNaliczania->clear();
    for (const SposobNaliczania n : FeeTypes::sposobyNaliczania(rodzaj))
        cbxSposobNaliczania->addItem(FeeTypes::nazwaNaliczania(n), QVariant::fromValue(n));
    cbxSposobZwrotu->clear();
    for (const SposobZwrotu z : FeeTypes::sposobyZwrotu(rodzaj))
        cbxSposobZwrotu->addItem(FeeTypes::nazwaZwrotu(z), QVariant::fromValue(z));
    pcZakladki->setTabVisible(pcZakladki->indexOf(tsOplata), FeeTypes::maZakladkeOplaty(rodzaj));
    pcZakladki->setCurrentIndex(0);
    // findData gives -1 for a method the kind does not offer, and qMax turns that into 0, the
    // first method in the list.
    cbxSposobNaliczania->setCurrentIndex(
        qMax(0, cbxSposobNaliczania->findData(QVariant::fromValue(m_typ.sposobNaliczania))));
    cbxSposobZwrotu->setCurrentIndex(
        qMax(0, cbxSposobZwrotu->findData(QVariant::fromValue(m_typ.sposobZwrotu))));
    // The handlers that normally set these texts were silenced above, so the same work is done
    // here directly.
    lblObjasnienieNaliczania->setText(FeeTypes::objasnienieNaliczania(naliczanie()));
    lblObjasnienieZwrotu->setText(FeeTypes::objasnienieZwrotu(zwrot()));
    updateRefundField();
}

SposobNaliczania T_frmSlownikTypowOplatDodaj::naliczanie() const
{
    // The enum is kept as the data of each entry, so the order and wording of the list do not
    // matter. With no current entry the value is the enum's zero value, so the list has to be
    // filled before this is asked.
    return cbxSposobNaliczania->currentData().value<SposobNaliczania>();
}

SposobZwrotu T_frmSlownikTypowOplatDodaj::zwrot() const
{
    return cbxSposobZwrotu->currentData().value<SposobZwrotu>();
}

// Rebuilds the list and selects the given key. The first entry is empty with key 0, meaning no
// category; a key no longer in the list gives -1 from findData and ends on that entry.
void T_frmSlownikTypowOplatDodaj::fillCategories(QComboBox *combo, int selected)
{
    combo->clear();
    combo->addItem(QString(), 0);
    for (const FeeCategoryRecord &k : FeeCategoryRepository(Transaction()).list())
        combo->addItem(k.nazwa, k.idKategorii);
    combo->setCurrentIndex(qMax(0, combo->findData(selected)));
}

// Works like fillCategories, but the selected key is also passed to the lookup. Entry 0 stands for
// no account of its own, in which case the facility's default account is used.
void T_frmSlownikTypowOplatDodaj::fillAccounts(int selected)
{
    cbxRachunek->clear();
    cbxRachunek->addItem(QString(), 0);
    for (const FacilityAccountItem &r : FeeLookups::rachunkiPlacowki(Transaction(), selected))
        cbxRachunek->addItem(r.tekst(), r.idRachunku);
    cbxRachunek->setCurrentIndex(qMax(0, cbxRachunek->findData(selected)));
}

// Opens the category window and then refills both combos, even after a cancel, because categories
// can be added, renamed or deleted there.
void T_frmSlownikTypowOplatDodaj::chooseCategory(QComboBox *combo)
{
    const int obecna = combo->currentData().toInt();
    const auto wybrana = pickFeeCategory(this, session(),
                                         obecna > 0 ? std::optional<int>(obecna) : std::nullopt);
    // A cancelled choice brings back the category that was selected before. If that one was
    // deleted meanwhile, the combo falls to the empty entry.
    fillCategories(combo, wybrana && *wybrana > 0 ? *wybrana : obecna);
    // The other list may have got a new category as well.
    QComboBox *druga = combo == cbxKategoria ? cbxKategoriaZwrotu : cbxKategoria;
    // The current key is read as an argument, before fillCategories clears the combo, so the other
    // selection survives the refill.
    fillCategories(druga, druga->currentData().toInt());
}

void T_frmSlownikTypowOplatDodaj::naliczanieChanged()
{
    lblObjasnienieNaliczania->setText(FeeTypes::objasnienieNaliczania(naliczanie()));
}

void T_frmSlownikTypowOplatDodaj::zwrotChanged()
{
    // The check depends on the charging method and the prepaid box as well, and changing those
    // does not run it; Validate repeats it for that reason.
    if (const auto blad = FeeTypes::bladZgodnosci(naliczanie(), zwrot(), cbPlatneZGory->isChecked())) {
        Messages::info(*blad);
        // Blocked so that going back to Brak does not call this method again from within itself.
        const QSignalBlocker b(cbxSposobZwrotu);
        cbxSposobZwrotu->setCurrentIndex(cbxSposobZwrotu->findData(QVariant::fromValue(SposobZwrotu::Brak)));
    }
    // Reads the combo again, so after a refused choice the explanation and the field are those of
    // Brak.
    lblObjasnienieZwrotu->setText(FeeTypes::objasnienieZwrotu(zwrot()));
    updateRefundField();
}

// Shows the field that fits the refund method: the percentage, the amount, or neither with its
// label for Brak. Hiding keeps the value, and fromControls reads both fields whatever is visible.
void T_frmSlownikTypowOplatDodaj::updateRefundField()
{
    const bool zwroty = zwrot() != SposobZwrotu::Brak;
    const bool procent = FeeTypes::zwrotProcentowy(zwrot());
    lblDomyslnyZwrot->setText(procent ? QStringLiteral("Domyślny procent zwrotu:")
                                      : QStringLiteral("Domyślna kwota zwrotu:"));
    lblDomyslnyZwrot->setVisible(zwroty);
    seDomyslnyProcentZwrotu->setVisible(zwroty && procent);
    seDomyslnaKwotaZwrotu->setVisible(zwroty && !procent);
}

FeeTypeRecord T_frmSlownikTypowOplatDodaj::fromControls() const
{
    // Starts from m_typ to keep what has no input here, such as the key and the kind. m_typ itself
    // is not changed.
    FeeTypeRecord t = m_typ;
    t.symbol = edSymbol->text();
    t.nazwa = edNazwa->text();
    t.komentarz = mmNotatka->toPlainText();
    t.oplataDomyslna = cbOplataDomyslna->isChecked();
    t.idRachunku = cbxRachunek->currentData().toInt();
    t.platneZGory = cbPlatneZGory->isChecked();
    t.dzienPlatnosci = seDzienPlatnosci->value();
    t.sposobNaliczania = naliczanie();
    t.domyslnaKwotaOplaty = Money::fromDouble(seDomyslnaKwotaOplaty->value());
    t.idKategorii = cbxKategoria->currentData().toInt();
    t.nazwaZwrotu = edNazwaZwrotu->text();
    t.sposobZwrotu = zwrot();
    // The percentage is held as Money too, so 12.5 % is stored as 12.50, matching the two decimals
    // of the field.
    t.domyslnyProcentZwrotu = Money::fromDouble(seDomyslnyProcentZwrotu->value());
    t.domyslnaKwotaZwrotu = Money::fromDouble(seDomyslnaKwotaZwrotu->value());
    t.idKategoriiZwrotu = cbxKategoriaZwrotu->currentData().toInt();
    t.zwrotPlatnyZGory = cbZwrotPlatnyZGory->isChecked();
    return t;
}

// Checks that the methods fit each other first and stops there if they do not. Missing categories
// come after that, and both combos can be marked in one pass.
QString T_frmSlownikTypowOplatDodaj::Validate()
{
    const FeeTypeRecord t = fromControls();
    if (const auto blad = FeeTypes::bladZgodnosci(t.sposobNaliczania, t.sposobZwrotu, t.platneZGory)) {
        missingField(cbxSposobZwrotu);
        return *blad;
    }
    // In the order the texts name them.
    if (t.sposobZwrotu != SposobZwrotu::Brak && t.idKategoriiZwrotu <= 0)
        missingField(cbxKategoriaZwrotu);
    // A kind without the "Opłata" tab is not asked for this category, since the user could not
    // reach the combo.
    if (FeeTypes::maZakladkeOplaty(t.rodzaj) && t.idKategorii <= 0)
        missingField(cbxKategoria);
    return FeeTypes::brakujaceKategorie(t);
}

int T_frmSlownikTypowOplatDodaj::Save(fdb::Transaction &tr)
{
    // The record is read from the controls anew, not taken over from Validate.
    FeeTypeRecord t = fromControls();
    return FeeTypeRepository(tr).save(t);
}
