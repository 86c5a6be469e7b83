/*
 * Edits one teacher and lists the proximity cards assigned to them. The constructor builds the
 * form and the card grid; loadRecord fills the fields from m_teacher and then calls loadCards,
 * which depends on the id in m_teacher. The text fields are written by Save, but taking a card
 * away goes to the repository as soon as the question is answered, followed by a reload of the
 * grid. updateCardActions keeps the take-away button in step with the current row.
 */
#include "T_frmKartotekaWychowawcowDodaj.h"

#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/users/TUzytkownik.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/grid/Grid.h"
#include "ui/messages/MessageBoxService.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// WYCHOWAWCY.NAZWISKO, MAIL, TELEFON
constexpr int DlugoscNazwiska = 40;
constexpr int DlugoscMaila = 40;
constexpr int DlugoscTelefonu = 50;
} // namespace

// The model's key is idKartyZblizeniowej, while the "ID" column shows idKartyWCzytnikach. The
// number seen in the grid is therefore not the one passed to takeCardAway. The model has this
// window as its parent and is deleted with it.
T_frmKartotekaWychowawcowDodaj::T_frmKartotekaWychowawcowDodaj(FacilitySession &session, int idWychowawcy,
                                                               QWidget *owner)
    : RecordEditorWindow(session, owner), m_idWychowawcy(idWychowawcy),
      m_cards(new RecordTableModel<TeacherCard>(
          {{QStringLiteral("IDKARTYWCZYTNIKACH"), QStringLiteral("ID"), GridColumnKind::Integer, 60,
            &TeacherCard::idKartyWCzytnikach},
           {QStringLiteral("NUMERKARTY"), QStringLiteral("Numer karty"), GridColumnKind::Text, 180,
            [](const TeacherCard &c) { return TeacherCard::numerKartyTekst(c.numerKarty); }}},
          {QStringLiteral("IDKARTYZBLIZENIOWEJ"), &TeacherCard::idKartyZblizeniowej}, this))
{
    setObjectName(QStringLiteral("frmKartotekaWychowawcowDodaj"));
    setWindowTitle(QStringLiteral("Dodawanie/edycja wychowawcy"));

    m_edNazwisko = new QLineEdit(this);
    m_edNazwisko->setObjectName(QStringLiteral("edNazwisko"));
    m_edNazwisko->setMaxLength(DlugoscNazwiska);
    m_edMail = new QLineEdit(this);
    m_edMail->setObjectName(QStringLiteral("edMail"));
    m_edMail->setMaxLength(DlugoscMaila);
    m_edTelefon = new QLineEdit(this);
    m_edTelefon->setObjectName(QStringLiteral("edTelefon"));
    m_edTelefon->setMaxLength(DlugoscTelefonu);
    m_mmKomentarz = new QPlainTextEdit(this);
    m_mmKomentarz->setObjectName(QStringLiteral("mmKomentarz"));
    // Tab moves on to the next field instead of putting a tab character in the note.
    m_mmKomentarz->setTabChangesFocus(true);
    // Room for four lines plus 12 pixels: with a line spacing of 15 the height is 4 * 15 + 12 =
    // 72.
    m_mmKomentarz->setFixedHeight(m_mmKomentarz->fontMetrics().lineSpacing() * 4 + 12);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nazwisko i imię:"), m_edNazwisko);
    form->addRow(QStringLiteral("Adres e-mail:"), m_edMail);
    form->addRow(QStringLiteral("Telefon:"), m_edTelefon);
    form->addRow(QStringLiteral("Notatka:"), m_mmKomentarz);
    contentLayout()->addLayout(form);

    auto *karty = new QGroupBox(QStringLiteral("Karty zbliżeniowe wychowawcy"), this);
    m_grdKarty = new Grid(karty);
    m_grdKarty->setObjectName(QStringLiteral("grdKarty"));
    m_grdKarty->setModel(m_cards);
    m_grdKarty->setEmptyText(QStringLiteral("<Wychowawca nie ma przypisanej karty>"));
    // Moving to another row has to re-evaluate the take-away button, since it acts on the current
    // card.
    connect(m_grdKarty, &Grid::currentRowChanged, this, &T_frmKartotekaWychowawcowDodaj::updateCardActions);

    m_btnPrzypiszKarte = new QPushButton(QStringLiteral("Przypisz kartę wychowawcy"), karty);
    m_btnPrzypiszKarte->setObjectName(QStringLiteral("btnPrzypiszKarte"));
    m_btnOdbierzKarte = new QPushButton(QStringLiteral("Odbierz kartę wychowawcy"), karty);
    m_btnOdbierzKarte->setObjectName(QStringLiteral("btnOdbierzKarte"));
    m_btnPokazZdarzenia = new QPushButton(
        QStringLiteral("Pokaż zdarzenia zarejestrowane kartą zbliżeniową/brelokiem"), karty);
    m_btnPokazZdarzenia->setObjectName(QStringLiteral("btnPokazZdarzenia"));
    // In a QDialog push buttons are auto-default, and Enter pressed in a text field could trigger
    // one of them.
    for (QPushButton *b : {m_btnPrzypiszKarte, m_btnOdbierzKarte, m_btnPokazZdarzenia})
        b->setAutoDefault(false);
    // The card dictionary and the reader events come with the card readers.
    for (QPushButton *b : {m_btnPrzypiszKarte, m_btnPokazZdarzenia}) {
        b->setEnabled(false);
        b->setToolTip(notReadyTooltip());
    }
    connect(m_btnOdbierzKarte, &QPushButton::clicked, this,
            &T_frmKartotekaWychowawcowDodaj::actOdbierzKarteExecute);

    auto *przyciski = new QVBoxLayout;
    przyciski->addWidget(m_btnPrzypiszKarte);
    przyciski->addWidget(m_btnOdbierzKarte);
    przyciski->addStretch(1);
    auto *gora = new QHBoxLayout;
    gora->addWidget(m_grdKarty, 1);
    gora->addLayout(przyciski);
    auto *kartyLayout = new QVBoxLayout(karty);
    kartyLayout->addLayout(gora, 1);
    kartyLayout->addWidget(m_btnPokazZdarzenia, 0, Qt::AlignLeft);
    contentLayout()->addWidget(karty, 1);

    resize(600, 520);
}

// For a new teacher nothing is read, and the fields show m_teacher as it was constructed.
// m_teacher must be set before loadCards runs, because the card query takes its id from there.
void T_frmKartotekaWychowawcowDodaj::loadRecord(fdb::Transaction &tr)
{
    if (m_idWychowawcy > 0)
        m_teacher = existing(TeacherRepository(tr).load(m_idWychowawcy),
                             QStringLiteral("Wychowawcy nie ma już w kartotece."));
    m_edNazwisko->setText(m_teacher.nazwisko);
    m_edMail->setText(m_teacher.mail);
    m_edTelefon->setText(m_teacher.telefon);
    m_mmKomentarz->setPlainText(m_teacher.komentarz);
    loadCards();
}

// A teacher without an id yet gets an empty list and no query. currentCard is a model key, so it
// is an idKartyZblizeniowej; when no row has it, no row is selected here.
void T_frmKartotekaWychowawcowDodaj::loadCards(int currentCard)
{
    m_cards->setRecords(m_teacher.idWychowawcy > 0
                            ? TeacherRepository(Transaction()).cards(m_teacher.idWychowawcy)
                            : QList<TeacherCard>());
    const int row = m_cards->rowOfKey(currentCard);
    if (row >= 0)
        m_grdKarty->setCurrentSourceRow(row);
    // Called directly so that the button is right after a reload even if the grid reports no
    // change of row, for instance when the list is empty.
    updateCardActions();
}

// A card can be taken away only when the current row gives a positive key; actOdbierzKarteExecute
// repeats this test, as it is a public slot and can be called without the button.
void T_frmKartotekaWychowawcowDodaj::updateCardActions()
{
    m_btnOdbierzKarte->setEnabled(m_cards->keyOfRow(m_grdKarty->currentSourceRow()) > 0);
}

void T_frmKartotekaWychowawcowDodaj::actOdbierzKarteExecute()
{
    // The key is read before the question is shown, so the answer applies to the card that was
    // current at that moment.
    const int key = m_cards->keyOfRow(m_grdKarty->currentSourceRow());
    // The key is tested first, so the operator's right is not asked about when there is no card to
    // take.
    if (key <= 0 || !requireRight(session().currentOperator(), TRights::ur_UsunieciePrzypisaniaKarty))
        return;
    messageBoxes().setCaptionOverride(QStringLiteral("Odebranie karty pracownikowi"));
    const int odpowiedz = messageBoxes().ShowMessageDialog(
        QStringLiteral(
            "Na pewno odebrać kartę pracownikowi?\r\n\r\nUwaga!\r\nPamiętaj, aby usunąć tej karcie "
            "uprawnienia w czytnikach, jeśli karta będzie nieużywana."),
        MsgDlgType::mtWarning, {mbYes, mbNo});
    // The caption is reset before the answer is examined, so that neither answer leaves it on
    // later messages.
    messageBoxes().setCaptionOverride(QString());
    // Anything other than Yes leaves the card with the teacher.
    if (odpowiedz != mrYes)
        return;
    try {
        // If this throws, loadCards is skipped and the grid keeps the rows it had.
        TeacherRepository(Transaction()).takeCardAway(key);
        loadCards();
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
    }
}

// The copy carries the id and any value without a field over from m_teacher, which itself stays as
// loaded. Cards are left out, since taking one away has already been written.
int T_frmKartotekaWychowawcowDodaj::Save(fdb::Transaction &tr)
{
    TeacherRecord teacher = m_teacher;
    teacher.nazwisko = m_edNazwisko->text();
    teacher.mail = m_edMail->text();
    teacher.telefon = m_edTelefon->text();
    teacher.komentarz = m_mmKomentarz->toPlainText();
    return TeacherRepository(tr).save(teacher);
}
