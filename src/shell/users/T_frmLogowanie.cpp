/*
 * Runs the login dialog: it shows the facilities, operators and password held by a LoginSession
 * and passes the user's choices back to it. Choosing a facility opens it through the session and
 * fills the operator box; choosing an operator decides whether a password can be typed; OK hands
 * both to the session and closes the window only when it reports a login. The rows of both boxes
 * stand in the same order as the session's lists, so a box index is used directly as a list index.
 * Filling happens in AfterFormCreate, not in the constructor, which just builds controls and
 * connections.
 */
#include "T_frmLogowanie.h"

#include "core/facility/FacilityList.h"
#include "core/facility/TDM.h"
#include "core/settings/ContextAppPaths.h"
#include "core/settings/PathUtil.h"
#include "ui/messages/MessageBoxService.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString NoFacilityMessage = QStringLiteral(
    "Nie wybrano ani nie stworzono żadnej placówki. Zalogowanie do programu będzie "
    "niemożliwe. Proszę stworzyć nową "
    "placówkę lub podłączyć się do istniejącego pliku z danymi placówki.");

QString connectionHint()
{
    return QStringLiteral("Naciśnij ten przycisk gdy chcesz:") + QLatin1Char('\n')
        + QStringLiteral("1. Założyć nową, pustą bazę danych") + QLatin1Char('\n')
        + QStringLiteral(
               "2. Skonfigurować połączenie do kolejnej bazy danych do której wcześniej się nie logowałeś ")
        + QLatin1Char('\n')
        + QStringLiteral("    (na przykład aby na stanowisku roboczym podłączyć się do bazy głównej)")
        + QLatin1Char('\n') + QStringLiteral("3. Poprawić parametry istniejącego połączenia");
}

// Plain text makes a "<" or "&" in a path or server name appear as typed; a QLabel left to itself
// may treat such text as markup.
QLabel *valueLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

// Returns a reference so that the program can install the window by assigning to it; until then
// the function is empty and tests as false. The constructor reads it to set up the button, so
// assign it before creating a login window.
T_frmLogowanie::FacilityManagement &T_frmLogowanie::facilityManagement()
{
    static FacilityManagement f;
    return f;
}

// simplified() turns "Jan  5 2024" into "Jan 5 2024", which the single "d" of the format can read.
// The C locale is needed because __DATE__ has English month names whatever the user's language.
QDate T_frmLogowanie::buildDate()
{
    // __DATE__ reads "Mmm dd yyyy" (the day padded with a space).
    return QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
}

T_frmLogowanie::T_frmLogowanie(QWidget *owner, TDM *dm, const QString &listFile,
                               const QString &databasesFolder)
    : TfrmBaseForm(owner), m_dm(dm ? dm : TDM::instance())
{
    setObjectName(QStringLiteral("T_frmLogowanie"));
    setWindowTitle(QStringLiteral("Weryfikacja dostępu"));
    // The session keeps working on the data module chosen above, so either the argument or
    // TDM::instance() must be non-null here.
    m_session = std::make_unique<LoginSession>(
        *m_dm, listFile.isEmpty() ? FacilityList::defaultFilePath() : listFile,
        databasesFolder.isEmpty() ? appPaths().DatabaseDefaultPath() : databasesFolder);

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Wybierz placówkę i operatora, a następnie podaj hasło."),
                               this);
    layout->addWidget(heading);

    auto *form = new QGridLayout;
    form->setColumnStretch(1, 1);
    cbxBazaDanych = new QComboBox(this);
    cbxBazaDanych->setObjectName(QStringLiteral("cbxBazaDanych"));
    cbxBazaDanych->setMinimumWidth(320);
    btnPolaczenie = new QPushButton(QStringLiteral("Połączenia…"), this);
    btnPolaczenie->setObjectName(QStringLiteral("btnPolaczenie"));
    // Keeps Enter meaning OK: an auto-default button would become the dialog's default while it
    // has the focus.
    btnPolaczenie->setAutoDefault(false);
    // The facility box takes the row's room; the button keeps what its caption needs.
    btnPolaczenie->setMinimumWidth(btnPolaczenie->sizeHint().width());
    lblSciezka = valueLabel(this);
    lblSciezka->setObjectName(QStringLiteral("lblSciezka"));
    QFont italic = lblSciezka->font();
    italic.setItalic(true);
    lblSciezka->setFont(italic);
    lblSciezka->setWordWrap(true);
    cbxUzytkownik = new QComboBox(this);
    cbxUzytkownik->setObjectName(QStringLiteral("cbxUzytkownik"));
    edtHaslo = new QLineEdit(this);
    edtHaslo->setObjectName(QStringLiteral("edtHaslo"));
    edtHaslo->setEchoMode(QLineEdit::Password);

    auto *lblPlacowka = new QLabel(QStringLiteral("&Placówka:"), this);
    lblPlacowka->setBuddy(cbxBazaDanych);
    auto *lblOperator = new QLabel(QStringLiteral("&Operator:"), this);
    lblOperator->setBuddy(cbxUzytkownik);
    auto *lblHaslo = new QLabel(QStringLiteral("&Hasło:"), this);
    lblHaslo->setBuddy(edtHaslo);
    form->addWidget(lblPlacowka, 0, 0);
    form->addWidget(cbxBazaDanych, 0, 1);
    form->addWidget(btnPolaczenie, 0, 2);
    form->addWidget(lblSciezka, 1, 1, 1, 2);
    form->addWidget(lblOperator, 2, 0);
    form->addWidget(cbxUzytkownik, 2, 1, 1, 2);
    form->addWidget(lblHaslo, 3, 0);
    form->addWidget(edtHaslo, 3, 1, 1, 2);
    layout->addLayout(form);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto *versions = new QFormLayout;
    lblWersjaZDnia = valueLabel(this);
    lblWersjaProgramu = valueLabel(this);
    lblFirebird = valueLabel(this);
    versions->addRow(QStringLiteral("Wersja z dnia:"), lblWersjaZDnia);
    versions->addRow(QStringLiteral("Wersja programu:"), lblWersjaProgramu);
    versions->addRow(QStringLiteral("Firebird:"), lblFirebird);
    layout->addLayout(versions);

    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnuluj = buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    layout->addWidget(buttons);

    // The connection settings come with the facility management window.
    btnPolaczenie->setToolTip(facilityManagement() ? connectionHint()
                                                   : QStringLiteral("Funkcja w przygotowaniu"));
    btnPolaczenie->setEnabled(bool(facilityManagement()));

    connect(btnOK, &QPushButton::clicked, this, &T_frmLogowanie::btnOKClick);
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPolaczenie, &QPushButton::clicked, this, &T_frmLogowanie::btnPolaczenieClick);
    // The main Return key and the keypad Enter are different keys to Qt, so each needs its own
    // shortcut.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &T_frmLogowanie::btnOKClick);
    // activated comes only from the user's choice, not from setCurrentIndex, so code that selects
    // a facility has to call cbxBazaDanychClick itself. The operator box below uses
    // currentIndexChanged, which code triggers too, hence the signal blockers wherever that box is
    // filled or cleared.
    connect(cbxBazaDanych, &QComboBox::activated, this, &T_frmLogowanie::cbxBazaDanychClick);
    connect(cbxUzytkownik, &QComboBox::currentIndexChanged, this, &T_frmLogowanie::cbxUzytkownikClick);
    // OK stays off until cbxBazaDanychClick has opened a facility without an error.
    btnOK->setEnabled(false);
    edtHaslo->setEnabled(false);
}

T_frmLogowanie::~T_frmLogowanie() = default;

// The list must be prepared before it is loaded, and the ready callback comes last, after the
// first facility has been tried and its operators listed.
void T_frmLogowanie::AfterFormCreate()
{
    lblWersjaZDnia->setText(buildDate().toString(QStringLiteral("dd.MM.yyyy")));
    lblWersjaProgramu->setText(PathUtil::fileVersion(true));
    QString server = m_dm->WersjaSerweraFirebird();
    if (m_dm->SerwerEmbeded())
        server += QStringLiteral(" (osadzony)");
    lblFirebird->setText(server);
    QFont f = lblFirebird->font();
    f.setBold(m_dm->serverFound());
    lblFirebird->setFont(f);

    // Without a usable list the box stays as the list is (possibly empty), with OK disabled.
    m_session->prepareFacilityList();
    fillFacilities(true);
    if (m_onReady)
        m_onReady();
}

// Signals are blocked because clearing the box would otherwise run cbxUzytkownikClick halfway
// through a change of facility. The password goes too, so that text typed for one operator is not
// offered for another.
void T_frmLogowanie::clearOperators()
{
    const QSignalBlocker block(cbxUzytkownik);
    cbxUzytkownik->clear();
    edtHaslo->clear();
    edtHaslo->setEnabled(false);
}

// With choose set, the preselected facility is opened at once. btnPolaczenieClick passes false
// because it picks a row of its own first, which saves opening one facility just to replace it
// with another.
void T_frmLogowanie::fillFacilities(bool choose)
{
    {
        const QSignalBlocker block(cbxBazaDanych);
        cbxBazaDanych->clear();
    }
    try {
        m_session->loadFacilities();
    } catch (const FacilityListError &e) {
        // A failed load is reported and filling goes on with whatever facilities the session
        // holds.
        ShowInformation(e.message());
    }
    const QIcon local = style()->standardIcon(QStyle::SP_DriveHDIcon);
    const QIcon remote = style()->standardIcon(QStyle::SP_DriveNetIcon);
    {
        const QSignalBlocker block(cbxBazaDanych);
        // The UUID travels with the item so that btnPolaczenieClick can name the facility to the
        // management window.
        for (const TBazaDanych &f : m_session->facilities())
            cbxBazaDanych->addItem(f.BazaZdalna ? remote : local, f.NazwaBazyDanych, f.UUID);
        cbxBazaDanych->setCurrentIndex(m_session->preselectedFacility());
    }
    if (choose)
        cbxBazaDanychClick();
}

void T_frmLogowanie::cbxBazaDanychClick()
{
    const int index = cbxBazaDanych->currentIndex();
    // Index -1 (empty box or no selection) ends here with path, operators and password cleared and
    // OK disabled.
    if (index < 0 || index >= m_session->facilities().size()) {
        lblSciezka->clear();
        clearOperators();
        btnOK->setEnabled(false);
        return;
    }
    lblSciezka->setText(LoginSession::facilityLocation(m_session->facilities().at(index)));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = m_session->chooseFacility(index);
    // The normal cursor returns before a message box can open.
    QApplication::restoreOverrideCursor();
    // Done before the error check, so a facility that fails to open does not leave the previous
    // one's operators in the box.
    clearOperators();
    if (!error.isEmpty()) {
        btnOK->setEnabled(false);
        ShowInformation(error);
        return;
    }
    btnOK->setEnabled(true);
    {
        // The first addItem into an empty box moves its index from -1 to 0 and would run the
        // handler too early. With signals blocked, the handler runs once, by the call below, after
        // the preselection is set.
        const QSignalBlocker block(cbxUzytkownik);
        for (const TUzytkownik &u : m_session->operators())
            cbxUzytkownik->addItem(u.UserName(), u.UserID());
        cbxUzytkownik->setCurrentIndex(m_session->preselectedOperator());
    }
    cbxUzytkownikClick();
}

void T_frmLogowanie::cbxUzytkownikClick()
{
    const int index = cbxUzytkownik->currentIndex();
    const bool chosen = index >= 0 && index < m_session->operators().size();
    // The range test comes first, so at() is not reached with -1. A disabled field is also
    // emptied, which means btnOKClick then passes an empty password.
    edtHaslo->setEnabled(chosen && Login::passwordFieldEnabled(m_session->operators().at(index)));
    if (!edtHaslo->isEnabled())
        edtHaslo->clear();
    else
        edtHaslo->setFocus();
}

void T_frmLogowanie::btnOKClick()
{
    // The keyboard shortcuts call this slot directly, past the disabled button, so the state is
    // checked again here.
    if (!btnOK->isEnabled())
        return;
    QString message;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const LoginSession::Outcome outcome = m_session->accept(cbxUzytkownik->currentIndex(), edtHaslo->text(),
                                                            &message);
    QApplication::restoreOverrideCursor();
    if (outcome == LoginSession::Outcome::LoggedIn) {
        accept();
        return;
    }
    // On failure the window stays open; an empty message means there is nothing to tell the user.
    if (!message.isEmpty())
        ShowInformation(message);
    if (outcome == LoginSession::Outcome::WrongPassword) {
        // Selecting the whole text lets the next attempt overwrite the wrong password.
        edtHaslo->setFocus();
        edtHaslo->selectAll();
    }
}

void T_frmLogowanie::btnPolaczenieClick()
{
    if (!facilityManagement())
        return;
    // Read before fillFacilities, which empties the box.
    const int current = cbxBazaDanych->currentIndex();
    const QString uuid = current >= 0 ? cbxBazaDanych->itemData(current).toString() : QString();
    const int selected = facilityManagement()(this, uuid);
    fillFacilities(false);
    if (cbxBazaDanych->count() == 0) {
        ShowInformation(NoFacilityMessage);
        cbxBazaDanychClick();
        return;
    }
    // The returned position is checked against the reloaded list: with 3 facilities, 2 is kept,
    // while -1 or 3 falls back to 0. The explicit call after it opens the facility, even when the
    // index did not change.
    cbxBazaDanych->setCurrentIndex(selected >= 0 && selected < cbxBazaDanych->count() ? selected : 0);
    cbxBazaDanychClick();
}
