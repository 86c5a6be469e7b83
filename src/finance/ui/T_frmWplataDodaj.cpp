/*
 * Edits one ledger entry, with the kind in fTypOperacji steering the labels, the suggestions, the
 * sign and the writer called. setTypOperacji() and setWpis() fill the dialog; wpis() collects the
 * fields again and supplies both Validate() and Save(). The amount has two forms: a refund is
 * shown positive and held negative in ManualEntry, so setWpis(), wpis() and Validate() each turn
 * the sign. loadRecord() fills the lists that need the database, and Save() picks the update, the
 * advance settlement or the plain insert in Wplaty.
 */
#include "T_frmWplataDodaj.h"

#include "GuardianChoice.h"

#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/users/TUzytkownik.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "finance/payments/OstatnieWybory.h"
#include "finance/payments/PaymentTypeRepository.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Plain UTF-8 literals with static lifetime, so the struct can be returned by value;
// setTypOperacji() decodes them with fromUtf8().
struct Etykiety
{
    const char *tytul;
    const char *kwota;
    const char *dataOperacji;
    const char *dataRozliczenia;
    const char *opis;
};

Etykiety etykiety(int typ)
{
    switch (typ) {
    case TypOperacji::RozliczenieZaliczki:
        return {"Dodawanie/edycja wpłaty od opiekuna (ze środków zaliczki)", "Kwota zużywanej zaliczki",
                "Data przyjęcia wpłaty", "Data księgowania (rozliczenia) wpłaty", "Opis wpłaty"};
    case TypOperacji::ZwrotSrodkowOpiekunowi:
        return {"Dodawanie/edycja zwrotu środków opiekunowi", "Kwota do zwrotu", "Data przyjęcia zwrotu",
                "Data księgowania (rozliczenia) zwrotu", "Powód zwrotu"};
    // Serves WplataOdOpiekuna, which has no case of its own, and any other type.
    default:
        return {"Dodawanie/edycja wpłaty", "Kwota wpłaty", "Data operacji", "Data rozliczenia",
                "Opis należności"};
    }
}

QDateEdit *dateEdit(QWidget *parent, const QString &name)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
}

} // namespace

T_frmWplataDodaj::T_frmWplataDodaj(FacilitySession &session, QWidget *owner)
    : RecordEditorWindow(session, owner)
{
    init();
}

T_frmWplataDodaj::T_frmWplataDodaj(FacilitySession &session, fdb::Transaction &borrowed, QWidget *owner)
    : RecordEditorWindow(session, borrowed, owner)
{
    init();
}

void T_frmWplataDodaj::init()
{
    setObjectName(QStringLiteral("frmWplataDodaj"));
    m_opiekun = new GuardianChoice(session(), this);
    lblKwota = new QLabel(this);
    lblKwota->setObjectName(QStringLiteral("lblKwota"));
    seKwota = new QDoubleSpinBox(this);
    seKwota->setObjectName(QStringLiteral("seKwota"));
    seKwota->setDecimals(2);
    // Negative amounts can be typed; which sign is acceptable is left to Validate().
    seKwota->setRange(-99999999.99, 99999999.99);
    seKwota->setSuffix(QStringLiteral(" zł"));
    seKwota->setGroupSeparatorShown(true);
    lblMaxKwota = new QLabel(this);
    lblMaxKwota->setObjectName(QStringLiteral("lblMaxKwota"));
    lblMaxKwota->hide();
    lblOpis = new QLabel(this);
    lblOpis->setObjectName(QStringLiteral("lblOpis"));
    cbxOpis = new QComboBox(this);
    cbxOpis->setObjectName(QStringLiteral("cbxOpis"));
    cbxOpis->setEditable(true);
    // Text typed by the operator stays in the edit line and is not added to the suggestions.
    cbxOpis->setInsertPolicy(QComboBox::NoInsert);
    cbxOpis->lineEdit()->setMaxLength(200);
    lblDataOperacji = new QLabel(this);
    lblDataOperacji->setObjectName(QStringLiteral("lblDataOperacji"));
    deDataOperacji = dateEdit(this, QStringLiteral("deDataOperacji"));
    lblDataRozliczenia = new QLabel(this);
    lblDataRozliczenia->setObjectName(QStringLiteral("lblDataRozliczenia"));
    deDataRozliczenia = dateEdit(this, QStringLiteral("deDataRozliczenia"));
    deDataRozliczenia->setToolTip(QStringLiteral("Data rozliczenia (księgowania)"));

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Opiekun"), this), 0, 0);
    form->addWidget(m_opiekun, 0, 1, 1, 2);
    form->addWidget(lblKwota, 1, 0);
    form->addWidget(seKwota, 1, 1);
    form->addWidget(lblMaxKwota, 1, 2);
    form->addWidget(lblOpis, 2, 0);
    form->addWidget(cbxOpis, 2, 1, 1, 2);
    form->addWidget(lblDataOperacji, 3, 0);
    form->addWidget(deDataOperacji, 3, 1);
    form->addWidget(lblDataRozliczenia, 4, 0);
    form->addWidget(deDataRozliczenia, 4, 1);
    form->setColumnStretch(2, 1);
    contentLayout()->addLayout(form);
    contentLayout()->addStretch(1);

    const QDate dzis = QDate::currentDate();
    deDataOperacji->setDate(dzis);
    deDataRozliczenia->setDate(dzis);
    // Sets the labels for the default type; the isLoaded() test there keeps database reads out of
    // it until the window has been loaded.
    setTypOperacji(TypOperacji::WplataOdOpiekuna);
    setMinimumWidth(560);
}

// The id is kept besides being passed on, because loadRecord() has to select it again after
// filling the choice.
void T_frmWplataDodaj::setIdOpiekuna(int idOpiekuna)
{
    fIdOpiekuna = idOpiekuna;
    m_opiekun->setGuardian(idOpiekuna, true);
}

// Answers with the guardian selected now, which may differ from fIdOpiekuna once the operator has
// picked another.
int T_frmWplataDodaj::IdOpiekuna() const
{
    return m_opiekun->guardian();
}

QString T_frmWplataDodaj::NazwiskoOpiekuna() const
{
    return m_opiekun->name();
}

void T_frmWplataDodaj::setMaxKwota(Money maxKwota)
{
    fMaxKwota = maxKwota;
    lblMaxKwota->setVisible(maxKwota > Money());
    lblMaxKwota->setText(QStringLiteral("(maksymalnie ") + maxKwota.toDisplayString()
                         + QStringLiteral(" zł)"));
}

void T_frmWplataDodaj::setTypOperacji(int typOperacji)
{
    fTypOperacji = typOperacji;
    fNazwaOperacji = Wplaty::nazwaOperacji(typOperacji);
    const Etykiety e = etykiety(typOperacji);
    setWindowTitle(QString::fromUtf8(e.tytul));
    lblKwota->setText(QString::fromUtf8(e.kwota));
    lblDataOperacji->setText(QString::fromUtf8(e.dataOperacji));
    lblDataRozliczenia->setText(QString::fromUtf8(e.dataRozliczenia));
    lblOpis->setText(QString::fromUtf8(e.opis));
    // Before loading there is nothing to refresh: loadRecord() fills the suggestions for the type
    // set by then.
    if (isLoaded())
        fillDescriptions(Transaction());
}

void T_frmWplataDodaj::setWpis(const ManualEntry &w, int idFinanse)
{
    m_idFinanse = idFinanse;
    setTypOperacji(w.typOperacji);
    setIdOpiekuna(w.idOpiekuna);
    // A refund is typed as the sum given back.
    const Money kwota = w.typOperacji == TypOperacji::ZwrotSrodkowOpiekunowi ? -w.kwota : w.kwota;
    // A stored refund of -50.00 is shown as 50.00, and wpis() turns it back into -50.00.
    seKwota->setValue(kwota.toDouble());
    m_opis = w.opis;
    cbxOpis->setCurrentText(w.opis);
    // An invalid date leaves the field at its previous value, which is today's date after init().
    if (w.dataOperacji.isValid())
        deDataOperacji->setDate(w.dataOperacji);
    if (w.dataRozliczenia.isValid())
        deDataRozliczenia->setDate(w.dataRozliczenia);
}

ManualEntry T_frmWplataDodaj::wpis() const
{
    ManualEntry w;
    w.idOpiekuna = IdOpiekuna();
    w.typOperacji = fTypOperacji;
    // The spin box holds a double, so the sum is rounded before its sign is turned or it is
    // compared.
    const Money kwota = Money::fromDouble(seKwota->value()).rounded();
    w.kwota = fTypOperacji == TypOperacji::ZwrotSrodkowOpiekunowi ? -kwota : kwota;
    w.opis = cbxOpis->currentText().trimmed();
    w.dataOperacji = deDataOperacji->date();
    w.dataRozliczenia = deDataRozliczenia->date();
    return w;
}

void T_frmWplataDodaj::fillDescriptions(fdb::Transaction &tr)
{
    // clear() would also lose the text typed or loaded, so it is saved and put back; the blocker
    // keeps the combo box's signals quiet meanwhile.
    const QString tekst = cbxOpis->currentText();
    const QSignalBlocker cisza(cbxOpis);
    cbxOpis->clear();
    // Payment titles are suggestions for payments; a refund's reason is typed.
    if (fTypOperacji != TypOperacji::ZwrotSrodkowOpiekunowi)
        cbxOpis->addItems(PaymentTypeRepository(tr).nazwy());
    cbxOpis->setCurrentText(tekst);
}

void T_frmWplataDodaj::loadRecord(fdb::Transaction &tr)
{
    // The list comes first, so that the guardian can be found in it when selected.
    m_opiekun->fill(tr);
    setIdOpiekuna(fIdOpiekuna);
    fillDescriptions(tr);
}

QString T_frmWplataDodaj::Validate()
{
    // The checks in their order: the closed month read in the window's transaction.
    const ManualEntry w = wpis();
    // For a refund typed as 50.00, wpis() gives -50.00 and this copy goes to the check as 50.00;
    // without that, the limit would be compared with a negative sum.
    ManualEntry sprawdzany = w;
    // The limit and the amount's checks look at the sum typed.
    if (fTypOperacji == TypOperacji::ZwrotSrodkowOpiekunowi)
        sprawdzany.kwota = -w.kwota;
    QString bledy = Wplaty::sprawdz(Transaction(), sprawdzany, fMaxKwota);
    if (fTypOperacji == TypOperacji::RozliczenieZaliczki && w.kwota < Money())
        bledy += fNazwaOperacji + QStringLiteral(" - kwota musi być większa od 0\r\n\r\n");
    if (!bledy.isEmpty()) {
        // One field is pointed out even when several texts were collected, in this order: closed
        // month, description, guardian, and otherwise the amount.
        if (miesiacZamkniety(Transaction(), w.dataRozliczenia))
            missingField(deDataRozliczenia);
        else if (w.opis.isEmpty())
            missingField(cbxOpis);
        else if (w.idOpiekuna < 1)
            missingField(m_opiekun->comboBox());
        else
            missingField(seKwota);
    }
    return bledy;
}

int T_frmWplataDodaj::Save(fdb::Transaction &tr)
{
    const ManualEntry w = wpis();
    const LedgerAuthor kto{session().currentOperator(), NazwiskoOpiekuna()};
    // The writer's refusals (the checks, a closed month, a busy guardian) are shown as refusals.
    int id = m_idFinanse;
    // A stored entry is updated whatever its type; the type picks the writer just for a new one,
    // since a settlement goes through its own call.
    if (m_idFinanse > 0)
        Wplaty::zmien(tr, m_idFinanse, w, fMaxKwota, kto);
    else if (fTypOperacji == TypOperacji::RozliczenieZaliczki)
        id = Wplaty::zaplacZaliczka(tr, w, fMaxKwota, kto);
    else
        id = Wplaty::dodaj(tr, w, fMaxKwota, kto);
    // The next entry of this kind proposes this description.
    if (fTypOperacji == TypOperacji::ZwrotSrodkowOpiekunowi)
        OstatnieWybory::zapamietaj(session().settings(), OstatnieWybory::Rodzaj::TypZwrotu, w.opis);
    else if (fTypOperacji == TypOperacji::WplataOdOpiekuna)
        OstatnieWybory::zapamietaj(session().settings(), OstatnieWybory::Rodzaj::TypWplaty, w.opis);
    // An update returns the id it was given, a new entry the one returned by the writer.
    return id;
}
