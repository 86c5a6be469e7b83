/*
 * Builds the form for one person of a guardian account and moves the data between the widgets and
 * a GuardianPersonRecord. Both constructors end in build(), which creates the widgets empty;
 * loadRecord then fills them from m_person, and Save copies them back into a record for the
 * repository. m_person links the two steps: it carries the values that have no widget, such as the
 * account id, so loadRecord has to run before Save. Validate looks just at the two name fields.
 */
#include "T_frmKartotekaOpiekunowDodajDetail.h"

#include "records/guardians/GuardianLookups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// maxLength also applies to setText, because QLineEdit cuts a longer text. A stored value over the
// limit would be shortened on loading and saved that way, so keep each limit at least as long as
// the stored text can be.
QLineEdit *field(QWidget *parent, const QString &objectName, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setMaxLength(maxLength);
    return e;
}

// Identity documents are entered in capitals, however they are typed.
void upperCase(QLineEdit *e)
{
    // textEdited is emitted for the user's edits but not for setText. The setText below therefore
    // does not call this handler again, and a value put in by loadRecord keeps its letters until
    // somebody edits it.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText moves the cursor to the end, so the position is restored afterwards. Typing
            // "b" inside "AC" gives "AbC" with the cursor at 2; without this step it would jump to
            // 3.
            const int pos = e->cursorPosition();
            e->setText(upper);
            e->setCursorPosition(pos);
        }
    });
}

} // namespace

// The ids are just stored here. loadRecord later chooses by m_idOpiekunaDetail between reading a
// person and starting a new one, and uses m_idOpiekuna for the new one.
T_frmKartotekaOpiekunowDodajDetail::T_frmKartotekaOpiekunowDodajDetail(FacilitySession &session,
                                                                       fdb::Transaction &accountTransaction,
                                                                       int idOpiekuna, int idOpiekunaDetail,
                                                                       QWidget *owner)
    : RecordEditorWindow(session, accountTransaction, owner), m_idOpiekuna(idOpiekuna),
      m_idOpiekunaDetail(idOpiekunaDetail)
{
    build();
}

T_frmKartotekaOpiekunowDodajDetail::T_frmKartotekaOpiekunowDodajDetail(FacilitySession &session,
                                                                       int idOpiekuna, int idOpiekunaDetail,
                                                                       QWidget *owner)
    : RecordEditorWindow(session, owner), m_idOpiekuna(idOpiekuna), m_idOpiekunaDetail(idOpiekunaDetail)
{
    build();
}

// cbxTypDowodu stays without items here, because its list is read from the database and loadRecord
// has the transaction for that.
void T_frmKartotekaOpiekunowDodajDetail::build()
{
    setObjectName(QStringLiteral("frmKartotekaOpiekunowDodajDetail"));
    setWindowTitle(QStringLiteral("Dodawanie/edycja opiekuna"));

    pcOpiekun = new QTabWidget(this);
    pcOpiekun->setObjectName(QStringLiteral("pcOpiekun"));
    pcOpiekun->addTab(buildDaneOgolne(), QStringLiteral("Dane Ogólne"));
    auto *uwagi = new QWidget(this);
    uwagi->setObjectName(QStringLiteral("tsUwagi"));
    memUwagi = new QPlainTextEdit(uwagi);
    memUwagi->setObjectName(QStringLiteral("memUwagi"));
    auto *u = new QVBoxLayout(uwagi);
    u->addWidget(memUwagi);
    pcOpiekun->addTab(uwagi, QStringLiteral("Uwagi"));
    contentLayout()->addWidget(pcOpiekun, 1);
    resize(560, 520);
}

QWidget *T_frmKartotekaOpiekunowDodajDetail::buildDaneOgolne()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsDaneOgolne"));
    // Without setTabOrder calls the Tab key follows the order in which widgets are created, so
    // keep this order in step with the layouts below.
    edNazwisko = field(page, QStringLiteral("edNazwisko"), 40);
    edImie = field(page, QStringLiteral("edImie"), 30);
    edTelefon = field(page, QStringLiteral("edTelefon"), 40);
    edMail = field(page, QStringLiteral("edMail"), 40);
    edUlica = field(page, QStringLiteral("edUlica"), 100);
    edKodPocztowy = field(page, QStringLiteral("edKodPocztowy"), 20);
    edPoczta = field(page, QStringLiteral("edPoczta"), 100);
    edZwrotGrzecznosciowy = field(page, QStringLiteral("edZwrotGrzecznosciowy"), 100);
    edZwrotGrzecznosciowy->setPlaceholderText(QStringLiteral("np. Szanowna Pani"));

    cbOpiekunDomyslny = new QCheckBox(QStringLiteral("Opiekun główny (domyślny)"), page);
    cbOpiekunDomyslny->setObjectName(QStringLiteral("cbOpiekunDomyslny"));
    cbOpiekunDomyslny->setToolTip(QStringLiteral(
        "Nazwisko opiekuna głównego wyświetlane jest w kartotece dziec w kolumnie \"opiekun\".\r\n"
        "Opiekun główny może być tylko jeden."));
    cbOpiekunPrawny = new QCheckBox(QStringLiteral("Opiekun prawny"), page);
    cbOpiekunPrawny->setObjectName(QStringLiteral("cbOpiekunPrawny"));
    cbOpiekunPrawny->setToolTip(QStringLiteral(
        "Jeśli opiekun nie jest opiekunem prawnym, oznacza to, że ma tylko upoważnienie na przykład "
        "do przyprowadzania i odbierania dziecka z przedszkola.\r\nOpiekunowie prawni to zwykle "
        "rodzice."));

    auto *dowod = new QGroupBox(QStringLiteral("Dowód tożsamości"), page);
    cbxTypDowodu = new QComboBox(dowod);
    cbxTypDowodu->setObjectName(QStringLiteral("cbxTypDowodu"));
    edSeriaDowodu = field(dowod, QStringLiteral("edSeriaDowodu"), 20);
    edNumerDowodu = field(dowod, QStringLiteral("edNumerDowodu"), 30);
    upperCase(edSeriaDowodu);
    upperCase(edNumerDowodu);
    auto *d = new QHBoxLayout(dowod);
    d->addWidget(cbxTypDowodu, 1);
    d->addWidget(new QLabel(QStringLiteral("Seria"), dowod));
    d->addWidget(edSeriaDowodu);
    d->addWidget(new QLabel(QStringLiteral("Numer"), dowod));
    d->addWidget(edNumerDowodu);

    // This layout and flagi have no parent until addLayout gives them to the page's layout. For
    // rows made from a text and a widget, QFormLayout makes the field the label's buddy, so the
    // "&" letter moves the focus there.
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Nazwisko:"), edNazwisko);
    form->addRow(QStringLiteral("&Imię:"), edImie);
    form->addRow(QStringLiteral("&Telefon:"), edTelefon);
    form->addRow(QStringLiteral("&Mail:"), edMail);
    form->addRow(QStringLiteral("&Ulica:"), edUlica);
    auto *kod = new QHBoxLayout;
    kod->addWidget(edKodPocztowy);
    kod->addWidget(new QLabel(QStringLiteral("Poczta:"), page));
    kod->addWidget(edPoczta, 1);
    // This row holds a layout, not a single widget, so QFormLayout would set no buddy. The label
    // is made by hand to let its "&K" reach edKodPocztowy.
    auto *lblKod = new QLabel(QStringLiteral("&Kod pocztowy:"), page);
    lblKod->setBuddy(edKodPocztowy);
    form->addRow(lblKod, kod);
    form->addRow(QStringLiteral("&Zwrot grzecznościowy:"), edZwrotGrzecznosciowy);

    auto *flagi = new QHBoxLayout;
    flagi->addWidget(cbOpiekunDomyslny);
    flagi->addSpacing(16);
    flagi->addWidget(cbOpiekunPrawny);
    flagi->addStretch(1);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(flagi);
    layout->addWidget(dowod);
    layout->addStretch(1);
    return page;
}

// Prepares m_person first, then the document types, and sets the widgets last: the type can be
// selected only when its item is already in the list.
void T_frmKartotekaOpiekunowDodajDetail::loadRecord(fdb::Transaction &tr)
{
    GuardianRepository repo(tr);
    if (m_idOpiekunaDetail > 0) {
        // The text is for a person who was deleted after the caller got the id.
        m_person = existing(repo.person(m_idOpiekunaDetail),
                            QStringLiteral("Tego opiekuna nie ma już w kartotece opiekunów."));
    } else {
        // The record is reset so that nothing from an earlier load stays in it. The account id
        // must be set here, since no widget holds it and Save passes it on from m_person.
        m_person = {};
        m_person.idOpiekuna = m_idOpiekuna;
        m_person.opiekunPrawny = true;
        // The account's first person is its main one.
        m_person.opiekunDomyslny = repo.persons(m_idOpiekuna).isEmpty();
    }
    // Clearing first keeps a repeated load from doubling the items. "(brak)" goes in first, so it
    // has index 0 as well as key 0.
    cbxTypDowodu->clear();
    cbxTypDowodu->addItem(QStringLiteral("(brak)"), 0);
    for (const LookupItem &t : GuardianLookups::typyDokumentow(tr))
        cbxTypDowodu->addItem(t.text, t.key);
    const GuardianPersonRecord &p = m_person;
    edNazwisko->setText(p.nazwisko);
    edImie->setText(p.imie);
    edTelefon->setText(p.telefon);
    edMail->setText(p.mail);
    cbOpiekunDomyslny->setChecked(p.opiekunDomyslny);
    cbOpiekunPrawny->setChecked(p.opiekunPrawny);
    edUlica->setText(p.ulica);
    edKodPocztowy->setText(p.kodPocztowy);
    edPoczta->setText(p.poczta);
    // findData returns -1 for a type that is not in the list; qMax turns that into index 0,
    // "(brak)", and Save then reads key 0.
    cbxTypDowodu->setCurrentIndex(qMax(0, cbxTypDowodu->findData(p.typDowodu)));
    edSeriaDowodu->setText(p.seriaDowodu);
    edNumerDowodu->setText(p.numerDowodu);
    edZwrotGrzecznosciowy->setText(p.zwrotGrzecznosciowy);
    memUwagi->setPlainText(p.uwagi);
}

// The two names are joined before trimming, so one of them is enough: "Kowalska" with an empty
// first name passes, while spaces in both fields are refused. An empty result means there is
// nothing to report.
QString T_frmKartotekaOpiekunowDodajDetail::Validate()
{
    if (!QString(edNazwisko->text() + edImie->text()).trimmed().isEmpty())
        return {};
    missingField(edNazwisko);
    return QStringLiteral("Podaj nazwisko i imię opiekuna\r\n\r\n");
}

int T_frmKartotekaOpiekunowDodajDetail::Save(fdb::Transaction &tr)
{
    // Starting from a copy of m_person keeps the ids and other values that have no widget.
    GuardianPersonRecord p = m_person;
    p.nazwisko = edNazwisko->text();
    p.imie = edImie->text();
    p.telefon = edTelefon->text();
    p.mail = edMail->text();
    p.opiekunDomyslny = cbOpiekunDomyslny->isChecked();
    p.opiekunPrawny = cbOpiekunPrawny->isChecked();
    p.ulica = edUlica->text();
    p.kodPocztowy = edKodPocztowy->text();
    p.poczta = edPoczta->text();
    p.typDowodu = cbxTypDowodu->currentData().toInt();
    p.seriaDowodu = edSeriaDowodu->text();
    p.numerDowodu = edNumerDowodu->text();
    p.zwrotGrzecznosciowy = edZwrotGrzecznosciowy->text();
    p.uwagi = memUwagi->toPlainText();
    GuardianRepository(tr).savePerson(p);
    // Reached only when savePerson has not thrown, so after a failed save m_person still holds the
    // earlier data and Person() does not return unsaved values.
    m_person = p;
    return p.idOpiekunaDetail;
}
