/*
 * Lets the user pick a period, an operator and activity kinds, then prints the report through a
 * preview or opens its template for editing. AfterFormCreate starts one transaction; the operator
 * list, the kinds, the report and the real rows shown in the editor are read in it until the
 * destructor ends it. options() turns the controls into the set of options that both printing and
 * the editor's data use. The chosen kinds are kept as keys and as a joined description, which
 * change together when the chooser is accepted. If the transaction can't start, the window still
 * opens but refuses to print.
 */
#include "T_frmRaportWykonywanychCzynnosci.h"

#include "TemplateChooser.h"
#include "Tfr4PreviewManager.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/users/OperatorRepository.h"
#include "ui/messages/MessageBoxService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The field is created under the window and taken over by the group box whose layout it joins, so
// its Qt parent deletes it and the caller must not.
QDateEdit *dateEdit(QWidget *parent, const QString &name, const QDate &date)
{
    auto *e = new QDateEdit(date, parent);
    e->setObjectName(name);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setMinimumWidth(120);
    return e;
}

// Returns nothing when the window is cancelled, but an empty list when it is accepted with no box
// ticked. The caller keeps its old choice in the first case and clears it in the second.
std::optional<QList<int>> chooseKindsInWindow(QWidget *parent, const QList<ChoiceItem> &kinds,
                                              const QList<int> &chosen)
{
    T_frmWyborCzynnosci window(parent);
    window.setPozycje(kinds, chosen);
    if (window.ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return window.wybrane();
}

} // namespace

// Both hooks get working defaults here, so the window runs as it is; setKindsChooser and
// setPreviewRunner replace them.
T_frmRaportWykonywanychCzynnosci::T_frmRaportWykonywanychCzynnosci(FacilitySession &session, QWidget *owner)
    : TfrmBaseForm(owner), m_session(session), m_store(QString()), m_chooseKinds(&chooseKindsInWindow),
      m_runPreview([](Tfr4PreviewManager &manager, QWidget *w) { return manager.ShowReport(w); })
{
    setObjectName(QStringLiteral("frmRaportWykonywanychCzynnosci"));
    setWindowTitle(QStringLiteral("Raport wykonywanych czynności"));

    const QDate today = QDate::currentDate();
    // The period starts on the first day of the current month: opened on 17 May, the window offers
    // 1 May to 17 May.
    edOdDnia = dateEdit(this, QStringLiteral("edOdDnia"), QDate(today.year(), today.month(), 1));
    edDoDnia = dateEdit(this, QStringLiteral("edDoDnia"), today);

    cbTylkoOperator = new QCheckBox(QStringLiteral("W raporcie uwzględnij tylko czynności operatora:"), this);
    cbTylkoOperator->setObjectName(QStringLiteral("cbTylkoOperator"));
    cbxOperator = new QComboBox(this);
    cbxOperator->setObjectName(QStringLiteral("cbxOperator"));
    cbxOperator->setMinimumContentsLength(30);
    cbxOperator->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    cbTylkoWybraneCzynnosci = new QCheckBox(QStringLiteral("W raporcie uwzględnij tylko wybrane czynności"),
                                            this);
    cbTylkoWybraneCzynnosci->setObjectName(QStringLiteral("cbTylkoWybraneCzynnosci"));
    btnWybierzCzynnosci = new QPushButton(QStringLiteral("Wybierz czynności"), this);
    btnWybierzCzynnosci->setObjectName(QStringLiteral("btnWybierzCzynnosci"));
    // A focused auto-default button in a dialog takes the Enter key. Turning that off here and on
    // the other side buttons leaves Enter to btnUtworzRaport.
    btnWybierzCzynnosci->setAutoDefault(false);
    mmCzynnosci = new QPlainTextEdit(this);
    mmCzynnosci->setObjectName(QStringLiteral("mmCzynnosci"));
    mmCzynnosci->setReadOnly(true);
    mmCzynnosci->setPlaceholderText(QStringLiteral("Wszystkie czynności"));
    // Four lines of text plus 12 pixels: a line spacing of 16 gives 76 pixels. The fixed height
    // keeps a long list of names from stretching the window; it scrolls instead.
    mmCzynnosci->setFixedHeight(mmCzynnosci->fontMetrics().lineSpacing() * 4 + 12);

    btnEdytujSzablon = new QPushButton(QIcon::fromTheme(QStringLiteral("document-edit")),
                                       QStringLiteral("Edytuj szablon"), this);
    btnEdytujSzablon->setObjectName(QStringLiteral("btnEdytujSzablon"));
    btnEdytujSzablon->setToolTip(QStringLiteral("Edycja wybranego szablonu dokumentu"));
    btnEdytujSzablon->setAutoDefault(false);
    btnUtworzRaport = new QPushButton(QIcon::fromTheme(QStringLiteral("document-print-preview")),
                                      QStringLiteral("&Utwórz raport"), this);
    btnUtworzRaport->setObjectName(QStringLiteral("btnUtworzRaport"));
    btnUtworzRaport->setDefault(true);
    btnZamknij = new QPushButton(QStringLiteral("&Zamknij"), this);
    btnZamknij->setObjectName(QStringLiteral("btnZamknij"));
    btnZamknij->setAutoDefault(false);

    auto *zakres = new QGroupBox(QStringLiteral("Zakres raportu:"), this);
    zakres->setObjectName(QStringLiteral("gbZakres"));
    auto *daty = new QHBoxLayout(zakres);
    daty->addWidget(new QLabel(QStringLiteral("Od dnia"), zakres));
    daty->addWidget(edOdDnia);
    daty->addSpacing(12);
    daty->addWidget(new QLabel(QStringLiteral("do dnia"), zakres));
    daty->addWidget(edDoDnia);
    daty->addStretch(1);

    auto *opcje = new QGroupBox(QStringLiteral("Opcje"), this);
    opcje->setObjectName(QStringLiteral("gbOpcje"));
    auto *siatka = new QGridLayout(opcje);
    siatka->addWidget(cbTylkoOperator, 0, 0, 1, 2);
    siatka->addWidget(cbxOperator, 1, 0, 1, 2);
    siatka->addItem(new QSpacerItem(0, 8), 2, 0);
    siatka->addWidget(cbTylkoWybraneCzynnosci, 3, 0);
    siatka->addWidget(btnWybierzCzynnosci, 3, 1);
    siatka->addWidget(mmCzynnosci, 4, 0, 1, 2);
    siatka->setColumnStretch(0, 1);

    auto *przyciski = new QHBoxLayout;
    przyciski->addWidget(btnEdytujSzablon);
    przyciski->addStretch(1);
    przyciski->addWidget(btnUtworzRaport);
    przyciski->addWidget(btnZamknij);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(zakres);
    layout->addWidget(opcje);
    layout->addStretch(1);
    layout->addLayout(przyciski);

    connect(btnWybierzCzynnosci, &QPushButton::clicked, this,
            &T_frmRaportWykonywanychCzynnosci::actWybierzCzynnosciExecute);
    connect(btnUtworzRaport, &QPushButton::clicked, this,
            &T_frmRaportWykonywanychCzynnosci::actUtworzRaportExecute);
    connect(btnEdytujSzablon, &QPushButton::clicked, this,
            &T_frmRaportWykonywanychCzynnosci::actEdytujSzablonExecute);
    connect(btnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // Choosing an operator by hand means limiting the report to them.
    connect(cbxOperator, &QComboBox::activated, this, [this] { cbTylkoOperator->setChecked(true); });
    // Ticking the kinds with none chosen asks which.
    connect(cbTylkoWybraneCzynnosci, &QCheckBox::clicked, this, [this](bool checked) {
        // setChecked doesn't emit clicked, so the call that sets the box at the end of
        // actWybierzCzynnosciExecute can't open the chooser a second time. If no kinds come back,
        // that same call unticks the box.
        if (checked && m_kinds.isEmpty())
            actWybierzCzynnosciExecute();
    });

    resize(520, sizeHint().height());
}

T_frmRaportWykonywanychCzynnosci::~T_frmRaportWykonywanychCzynnosci()
{
    // The transaction only read.
    if (m_tr && m_tr->isActive()) {
        // An exception leaving a destructor would end the program, so a failed commit is
        // swallowed; there are no changes to lose.
        try {
            m_tr->commit();
        } catch (const fdb::DbError &) {
        }
    }
}

void T_frmRaportWykonywanychCzynnosci::AfterFormCreate()
{
    // The transaction has to run before the operators are read. When starting it fails, m_tr is
    // reset so that hasConnection() answers false and later actions stop early instead of using a
    // dead transaction.
    try {
        m_tr = std::make_unique<fdb::Transaction>(m_session.database());
        m_tr->start();
    } catch (const fdb::DbError &e) {
        m_tr.reset();
        ShowInformation(QStringLiteral("Nie udało się połączyć z bazą danych placówki.\n") + e.message());
    }
    wypelnijOperatorow();
}

bool T_frmRaportWykonywanychCzynnosci::hasConnection() const
{
    // m_tr is null until AfterFormCreate and after a failed start, so the pointer is tested first.
    // Each method that dereferences m_tr relies on this check having passed.
    return m_tr && m_tr->isActive();
}

void T_frmRaportWykonywanychCzynnosci::wypelnijOperatorow()
{
    // The operator is remembered by key, not by row, because the refilled list may have another
    // order or length. It must be read before clear(), which drops the items with their data.
    const QVariant chosen = cbxOperator->currentData();
    cbxOperator->clear();
    if (!hasConnection())
        return;
    try {
        for (const OperatorRecord &o : OperatorRepository(*m_tr).list())
            cbxOperator->addItem(o.NAZWISKO, o.IDUZYTKOWNIKA);
    } catch (const fdb::DbError &e) {
        ShowInformation(QStringLiteral("Nie udało się odczytać listy operatorów.\n") + e.message());
    }
    const int i = chosen.isValid() ? cbxOperator->findData(chosen) : -1;
    // Falls back to the first operator when the remembered one is gone, and to no selection when
    // the list is empty. Setting the index from code doesn't emit activated, so a refill leaves
    // cbTylkoOperator as it was.
    cbxOperator->setCurrentIndex(i >= 0 ? i : (cbxOperator->count() > 0 ? 0 : -1));
}

QList<ChoiceItem> T_frmRaportWykonywanychCzynnosci::readKinds()
{
    // An empty result may mean no connection, a failed read or no kinds at all; the caller can't
    // tell these apart, and just the failed read shows a message here.
    QList<ChoiceItem> kinds;
    if (!hasConnection())
        return kinds;
    try {
        for (const report::ActivityKind &k : report::ActivityReport::kinds(*m_tr))
            kinds.append({k.id, k.name});
    } catch (const fdb::DbError &e) {
        ShowInformation(QStringLiteral("Nie udało się odczytać rodzajów czynności.\n") + e.message());
    }
    return kinds;
}

void T_frmRaportWykonywanychCzynnosci::actWybierzCzynnosciExecute()
{
    // The kinds are read again at each opening, so the list follows what the transaction sees in
    // the database.
    const QList<ChoiceItem> kinds = readKinds();
    const std::optional<QList<int>> chosen = m_chooseKinds ? m_chooseKinds(this, kinds, m_kinds)
                                                           : std::nullopt;
    if (chosen) {
        // Only keys the list offered.
        QList<int> keys;
        QStringList names;
        // Walking the offered list rather than the answer keeps keys and names in the same order
        // and drops unknown keys. With kinds 1 A, 2 B, 3 C and the answer 3, 1, 9, the keys become
        // 1, 3 and the description "A, C".
        for (const ChoiceItem &k : kinds) {
            if (chosen->contains(k.id)) {
                keys << k.id;
                names << k.nazwa;
            }
        }
        m_kinds = keys;
        m_kindsDescription = names.join(QStringLiteral(", "));
        mmCzynnosci->setPlainText(m_kindsDescription);
    }
    // The box is never left ticked without kinds. Accepting with some kinds ticks it, accepting
    // with none unticks it, and cancelling leaves it alone unless no kinds were chosen before.
    cbTylkoWybraneCzynnosci->setChecked(!m_kinds.isEmpty()
                                        && (chosen || cbTylkoWybraneCzynnosci->isChecked()));
}

report::ActivityReportOptions T_frmRaportWykonywanychCzynnosci::options() const
{
    report::ActivityReportOptions o;
    o.from = edOdDnia->date();
    o.to = edDoDnia->date();
    // An operator limits the report only when the box is ticked and a row is selected; otherwise
    // both operator fields keep their defaults. With an empty list the index is -1 and there is no
    // key to take.
    if (cbTylkoOperator->isChecked() && cbxOperator->currentIndex() >= 0) {
        o.operatorId = cbxOperator->currentData().toInt();
        o.operatorName = cbxOperator->currentText();
    }
    if (cbTylkoWybraneCzynnosci->isChecked() && !m_kinds.isEmpty()) {
        o.kinds = m_kinds;
        o.kindsDescription = m_kindsDescription;
    }
    return o;
}

void T_frmRaportWykonywanychCzynnosci::actUtworzRaportExecute()
{
    const report::ActivityReportOptions chosen = options();
    // The options are checked before the connection, so a wrong range is reported even when the
    // database is out of reach.
    const QString invalid = report::ActivityReport::validate(chosen);
    if (!invalid.isEmpty()) {
        ShowInformation(invalid);
        return;
    }
    if (!hasConnection()) {
        ShowInformation(
            QStringLiteral("Brak połączenia z bazą danych placówki – nie można utworzyć raportu."));
        return;
    }
    Tfr4PreviewManager manager;
    manager.SetReportCategory(report::kinds::Aktywnosc, report::ActivityReport::TemplateName, &m_store);
    // The options are captured by value, so each preparation in this preview uses what was
    // validated above. The lambda also uses m_tr and m_store through this, which is fine as the
    // manager is a local that ends before the window does.
    manager.setPreparer([this, chosen](const QString &templateName, const report::PrepareOptions &prepare) {
        return report::ActivityReport::prepare(*m_tr, m_store, chosen, templateName, prepare);
    });
    manager.setPreviewButtonsExt(0);
    if (m_runPreview)
        m_runPreview(manager, this);
    manager.ReleasePreview();
}

TemplateSampleData T_frmRaportWykonywanychCzynnosci::reportData(const report::ReportTemplate &tpl)
{
    // The window's own rows when the options can be printed, otherwise made-up ones.
    const report::ActivityReportOptions chosen = options();
    // Real rows need both a running transaction and valid options, the same two conditions that
    // printing checks.
    if (!hasConnection() || !report::ActivityReport::validate(chosen).isEmpty())
        return makeSampleData(tpl);
    TemplateSampleData data;
    data.datasets.push_back(report::ActivityReport::dataset(*m_tr, chosen));
    report::ActivityReport::addVariables(data.variables, *m_tr, chosen);
    return data;
}

void T_frmRaportWykonywanychCzynnosci::actEdytujSzablonExecute()
{
    TemplateEditing editing;
    editing.owner = this;
    editing.store = &m_store;
    editing.kind = report::kinds::Aktywnosc;
    editing.templateName = report::ActivityReport::TemplateName;
    // The options are read when the editor asks for data, not when it is opened. The pointers to
    // this window and its store stay good because editChosenTemplate returns after the modal
    // editor has closed.
    editing.sampleData = [this](const report::ReportTemplate &tpl) { return reportData(tpl); };
    editChosenTemplate(editing);
}
