/*
 * Edits one period of a child's participation in a group. The constructors keep the incoming
 * record in m_record and build the widgets without data; loadRecord then fills the child and group
 * lists and after them the fields. The picker slots refill a list and select the chosen key in it.
 * On saving, edited() lays the field values over m_record, and Save writes the result, together
 * with the attendance journal of a new period when the box is ticked. What was written stays in
 * m_saved and m_dziennikZalozony.
 */
#include "T_frmKartotekaDzieciGrupa.h"

#include "Pickers.h"
#include "core/Messages.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "records/admission/ParticipationJournal.h"
#include "records/participation/ParticipationLookups.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// DZIECIGRUPY.NUMERUMOWY
constexpr int DlugoscNumeruUmowy = 40;

QDateEdit *dateEdit(QWidget *parent, const QString &name)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(name);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setMinimumWidth(120);
    return e;
}

QToolButton *pickerButton(QWidget *parent, const QString &name, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setText(QStringLiteral("..."));
    b->setObjectName(name);
    b->setToolTip(hint);
    return b;
}

// A field that keeps its own width, the rest of the row left empty.
QHBoxLayout *narrow(QWidget *field)
{
    // The row is created without a parent; QFormLayout::addRow takes it over when build() adds it
    // to the form.
    auto *row = new QHBoxLayout;
    row->addWidget(field);
    row->addStretch(1);
    return row;
}

QPlainTextEdit *memo(QWidget *parent, const QString &name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    // Tab moves on to the next field instead of putting a tab character into the text.
    m->setTabChangesFocus(true);
    // Room for three lines of text and 12 pixels for the frame and margins: a line spacing of 16
    // gives 60 pixels.
    m->setMinimumHeight(m->fontMetrics().lineSpacing() * 3 + 12);
    return m;
}

} // namespace

T_frmKartotekaDzieciGrupa::T_frmKartotekaDzieciGrupa(FacilitySession &session, fdb::Transaction &tr,
                                                     const ParticipationRecord &record, QWidget *owner)
    : RecordEditorWindow(session, tr, owner), m_record(record)
{
    build();
}

T_frmKartotekaDzieciGrupa::T_frmKartotekaDzieciGrupa(FacilitySession &session,
                                                     const ParticipationRecord &record, QWidget *owner)
    : RecordEditorWindow(session, owner), m_record(record)
{
    build();
}

// Called once, from either constructor, since it creates every widget anew. From the record it
// needs only the key, which decides whether the journal box is shown.
void T_frmKartotekaDzieciGrupa::build()
{
    setObjectName(QStringLiteral("frmKartotekaDzieciGrupa"));
    setWindowTitle(QStringLiteral("Przyjmowanie/edycja uczestnictwa dziecka w grupie"));

    cbxDziecko = new QComboBox(this);
    cbxDziecko->setObjectName(QStringLiteral("cbxDziecko"));
    cbxDziecko->setEditable(true);
    // The operator can type a name, but the text never becomes a new item, which would have no
    // child key behind it.
    cbxDziecko->setInsertPolicy(QComboBox::NoInsert);
    cbxDziecko->setMinimumContentsLength(30);
    btnWybierzDziecko = pickerButton(this, QStringLiteral("btnWybierzDziecko"),
                                     QStringLiteral("Wybierz dziecko z kartoteki dzieci"));
    lblDziecko = new QLabel(this);
    lblDziecko->setObjectName(QStringLiteral("lblDziecko"));
    QFont pogrubiona = lblDziecko->font();
    pogrubiona.setBold(true);
    lblDziecko->setFont(pogrubiona);
    lblDziecko->hide();

    // The group list shows each group's room beside its name.
    cbxGrupa = new QComboBox(this);
    cbxGrupa->setObjectName(QStringLiteral("cbxGrupa"));
    cbxGrupa->setMinimumContentsLength(30);
    // The popup is a tree view because a combo's default list shows one column only; without root
    // decoration it looks like a plain table.
    auto *widokGrup = new QTreeView(cbxGrupa);
    widokGrup->setRootIsDecorated(false);
    widokGrup->setAllColumnsShowFocus(true);
    widokGrup->header()->setStretchLastSection(true);
    cbxGrupa->setView(widokGrup);
    btnWybierzGrupe = pickerButton(this, QStringLiteral("btnWybierzGrupe"),
                                   QStringLiteral("Wybierz grupę z kartoteki grup przedszkolnych"));

    deUczestniczyOd = dateEdit(this, QStringLiteral("deUczestniczyOd"));
    deUczestniczyDo = dateEdit(this, QStringLiteral("deUczestniczyDo"));

    seKtoryRok = new QSpinBox(this);
    seKtoryRok->setObjectName(QStringLiteral("seKtoryRok"));
    // The spin box clamps what it is given: a record with ktoryRok 0 shows 1, and edited() then
    // returns 1.
    seKtoryRok->setRange(1, 20);
    seKtoryRok->setMinimumWidth(70);
    seKtoryRok->setToolTip(QStringLiteral("Który to dla dziecka rok pobytu w przedszkolu?"));

    seKwalifikacjaGodzin = new QSpinBox(this);
    seKwalifikacjaGodzin->setObjectName(QStringLiteral("seKwalifikacjaGodzin"));
    seKwalifikacjaGodzin->setRange(0, 24);
    seKwalifikacjaGodzin->setSuffix(QStringLiteral(" godz."));
    seKwalifikacjaGodzin->setToolTip(
        QStringLiteral("Deklarowana liczba godzin w ciągu dnia które dziecko będzie spędzać w placówce"));
    cbKwalifikacjaSniadanie = new QCheckBox(QStringLiteral("Śniadanie"), this);
    cbKwalifikacjaSniadanie->setObjectName(QStringLiteral("cbKwalifikacjaSniadanie"));
    cbKwalifikacjaObiad = new QCheckBox(QStringLiteral("Obiad"), this);
    cbKwalifikacjaObiad->setObjectName(QStringLiteral("cbKwalifikacjaObiad"));
    cbKwalifikacjaPodwieczorek = new QCheckBox(QStringLiteral("Podwieczorek"), this);
    cbKwalifikacjaPodwieczorek->setObjectName(QStringLiteral("cbKwalifikacjaPodwieczorek"));

    edNumerUmowy = new QLineEdit(this);
    edNumerUmowy->setObjectName(QStringLiteral("edNumerUmowy"));
    // The limit also cuts text set by the program: a number of 45 characters would be shown, and
    // saved, as its first 40.
    edNumerUmowy->setMaxLength(DlugoscNumeruUmowy);

    meUwagi = memo(this, QStringLiteral("meUwagi"));
    mePrzyczynaWypisania = memo(this, QStringLiteral("mePrzyczynaWypisania"));

    cbZalozDziennik = new QCheckBox(QStringLiteral("Załóż dziennik obecności"), this);
    cbZalozDziennik->setObjectName(QStringLiteral("cbZalozDziennik"));
    cbZalozDziennik->setChecked(true);
    cbZalozDziennik->setToolTip(
        QStringLiteral("Wpisuje dziecko do dziennika obecności w każdym dniu roboczym "
                       "okresu, w godzinach pracy grupy"));

    // Both pickers are QToolButtons; naming QPushButton works because clicked belongs to their
    // common base, QAbstractButton.
    connect(btnWybierzDziecko, &QPushButton::clicked, this, &T_frmKartotekaDzieciGrupa::chooseChild);
    connect(btnWybierzGrupe, &QPushButton::clicked, this, &T_frmKartotekaDzieciGrupa::chooseGroup);

    // Layout: who and where, the period, the declarations, the memos.
    auto *dziecko = new QHBoxLayout;
    // The combo and the label share this row. Hidden widgets take no space in a layout, so
    // whichever is visible gets the width.
    dziecko->addWidget(cbxDziecko, 1);
    dziecko->addWidget(btnWybierzDziecko);
    dziecko->addWidget(lblDziecko, 1);
    auto *grupa = new QHBoxLayout;
    grupa->addWidget(cbxGrupa, 1);
    grupa->addWidget(btnWybierzGrupe);
    auto *kwalifikacja = new QHBoxLayout;
    kwalifikacja->setSpacing(12);
    kwalifikacja->addWidget(seKwalifikacjaGodzin);
    kwalifikacja->addWidget(cbKwalifikacjaSniadanie);
    kwalifikacja->addWidget(cbKwalifikacjaObiad);
    kwalifikacja->addWidget(cbKwalifikacjaPodwieczorek);
    kwalifikacja->addStretch(1);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    form->addRow(QStringLiteral("Dziecko:"), dziecko);
    form->addRow(QStringLiteral("Grupa:"), grupa);
    form->addRow(QStringLiteral("Data przyjęcia / rozpoczęcia uczestnictwa:"), narrow(deUczestniczyOd));
    form->addRow(QStringLiteral("Data ostatniego dnia pobytu / uczestnictwa:"), narrow(deUczestniczyDo));
    form->addRow(QStringLiteral("Który rok w przedszkolu:"), narrow(seKtoryRok));
    form->addRow(QStringLiteral("Kwalifikacja na:"), kwalifikacja);
    form->addRow(QStringLiteral("Numer umowy:"), edNumerUmowy);

    auto *lblUwagi = new QLabel(QStringLiteral("Uwagi"), this);
    lblUwagi->setBuddy(meUwagi);
    auto *lblPrzyczyna = new QLabel(QStringLiteral("Przyczyny wypisania / zakończenia uczestnictwa"), this);
    lblPrzyczyna->setBuddy(mePrzyczynaWypisania);

    buttonRow()->insertWidget(0, cbZalozDziennik);

    QVBoxLayout *layout = contentLayout();
    layout->setSpacing(6);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addWidget(lblUwagi);
    // Both memos have stretch 1, so they share the spare height equally when the window grows.
    layout->addWidget(meUwagi, 1);
    layout->addWidget(lblPrzyczyna);
    layout->addWidget(mePrzyczynaWypisania, 1);

    // Editing a period leaves its journal as it is.
    cbZalozDziennik->setVisible(m_record.idDzieciGrupy <= 0);
    setMinimumWidth(680);
    resize(720, 560);
}

// The lists come first because selectData can only find keys that are already in a combo. They are
// read through Transaction(), not through the parameter.
void T_frmKartotekaDzieciGrupa::loadRecord(fdb::Transaction &)
{
    fillChildren();
    fillGroups();
    // A child missing from the list leaves the combo without a selection, and edited() then
    // reports key 0, unless the choice is locked and the key comes from m_record.
    selectData(cbxDziecko, m_record.idDziecka);
    selectData(cbxGrupa, m_record.idGrupy);
    // QDateEdit ignores an invalid date and keeps the one it had, so the record should arrive with
    // both dates set.
    deUczestniczyOd->setDate(m_record.uczestniczyOd);
    deUczestniczyDo->setDate(m_record.uczestniczyDo);
    seKtoryRok->setValue(m_record.ktoryRok);
    seKwalifikacjaGodzin->setValue(m_record.kwalifikacjaGodzin);
    cbKwalifikacjaSniadanie->setChecked(m_record.kwalifikacjaSniadanie);
    cbKwalifikacjaObiad->setChecked(m_record.kwalifikacjaObiad);
    cbKwalifikacjaPodwieczorek->setChecked(m_record.kwalifikacjaPodwieczorek);
    edNumerUmowy->setText(m_record.numerUmowy);
    meUwagi->setPlainText(m_record.uwagi);
    mePrzyczynaWypisania->setPlainText(m_record.przyczynaWypisania);
}

void T_frmKartotekaDzieciGrupa::fillChildren()
{
    cbxDziecko->clear();
    for (const LookupItem &d : ParticipationLookups::activeChildren(Transaction()))
        cbxDziecko->addItem(d.text, d.key);
}

// Builds a fresh model and swaps it in at the end. The lookup runs before the swap, so when it
// throws, the combo keeps its previous list.
void T_frmKartotekaDzieciGrupa::fillGroups()
{
    auto *model = new QStandardItemModel(0, 2, cbxGrupa);
    model->setHorizontalHeaderLabels({QStringLiteral("Nazwa grupy"), QStringLiteral("Sala")});
    for (const LookupItem &g : ParticipationLookups::allGroups(Transaction())) {
        auto *nazwa = new QStandardItem(g.text);
        // Qt::UserRole is the role that findData and currentData use by default, so the key must
        // be stored there.
        nazwa->setData(g.key, Qt::UserRole);
        model->appendRow({nazwa, new QStandardItem(g.detail)});
    }
    // The combo deletes the model it replaces when it is that model's parent, as it is here, so
    // repeated refills do not pile up models.
    cbxGrupa->setModel(model);
    cbxGrupa->setModelColumn(0);
    if (auto *widok = qobject_cast<QTreeView *>(cbxGrupa->view())) {
        // Has to follow setModel, as the header has no sections without a model. Of the 360 pixels
        // the name takes 220, and the stretched last section gives the rest to the room.
        widok->header()->resizeSection(0, 220);
        widok->setMinimumWidth(360);
    }
}

void T_frmKartotekaDzieciGrupa::selectData(QComboBox *combo, int key)
{
    // The -1 is set explicitly because Qt makes the first item current when an empty combo is
    // filled: a record with idGrupy 0 would otherwise appear to have the first group chosen.
    combo->setCurrentIndex(key > 0 ? combo->findData(key) : -1);
}

// After this edited() ignores the combo and keeps the child of m_record, so the lock holds even
// for a child who is not in the list. The name is for display only.
void T_frmKartotekaDzieciGrupa::ZablokujWyborDziecka(const QString &nazwa)
{
    m_wyborZablokowany = true;
    cbxDziecko->setEnabled(false);
    cbxDziecko->hide();
    btnWybierzDziecko->setEnabled(false);
    btnWybierzDziecko->hide();
    lblDziecko->setText(nazwa);
    lblDziecko->show();
}

// Opens the picker on the current child, or on none when nothing is selected. An empty result
// leaves the field untouched.
void T_frmKartotekaDzieciGrupa::chooseChild()
{
    const int biezace = cbxDziecko->currentIndex() >= 0 ? cbxDziecko->currentData().toInt() : 0;
    const std::optional<int> wybrane = pickChild(this, session(),
                                                 biezace > 0 ? std::optional<int>(biezace) : std::nullopt);
    if (!wybrane)
        return;
    // The error is caught here because an exception must not leave a slot called by Qt.
    // fillChildren clears the combo before reading, so after a failure the selection below finds
    // nothing.
    try {
        // The picker may have added the child.
        fillChildren();
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
    }
    selectData(cbxDziecko, *wybrane);
}

void T_frmKartotekaDzieciGrupa::chooseGroup()
{
    const int biezaca = cbxGrupa->currentIndex() >= 0 ? cbxGrupa->currentData().toInt() : 0;
    const std::optional<int> wybrana = pickGroup(this, session(),
                                                 biezaca > 0 ? std::optional<int>(biezaca) : std::nullopt);
    if (!wybrana)
        return;
    // The list is read again so that a group added in the picker can be selected. After a failure
    // the old list remains, and the choice still succeeds if it contains the group.
    try {
        fillGroups();
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
    }
    selectData(cbxGrupa, *wybrana);
}

// Starts from m_record so that values without a field here, idDzieciGrupy above all, pass through
// unchanged. An empty choice becomes key 0; nothing is checked here.
ParticipationRecord T_frmKartotekaDzieciGrupa::edited() const
{
    ParticipationRecord r = m_record;
    if (!m_wyborZablokowany)
        r.idDziecka = cbxDziecko->currentIndex() >= 0 ? cbxDziecko->currentData().toInt() : 0;
    r.idGrupy = cbxGrupa->currentIndex() >= 0 ? cbxGrupa->currentData().toInt() : 0;
    r.nazwaGrupy = cbxGrupa->currentIndex() >= 0 ? cbxGrupa->currentText() : QString();
    r.uczestniczyOd = deUczestniczyOd->date();
    r.uczestniczyDo = deUczestniczyDo->date();
    r.ktoryRok = seKtoryRok->value();
    r.kwalifikacjaGodzin = seKwalifikacjaGodzin->value();
    r.kwalifikacjaSniadanie = cbKwalifikacjaSniadanie->isChecked();
    r.kwalifikacjaObiad = cbKwalifikacjaObiad->isChecked();
    r.kwalifikacjaPodwieczorek = cbKwalifikacjaPodwieczorek->isChecked();
    r.numerUmowy = edNumerUmowy->text();
    r.uwagi = meUwagi->toPlainText();
    r.przyczynaWypisania = mePrzyczynaWypisania->toPlainText();
    return r;
}

int T_frmKartotekaDzieciGrupa::Save(fdb::Transaction &tr)
{
    ParticipationRecord r = edited();
    // Decided before the save, while the key still tells a new period from an existing one. The
    // box stays ticked even when hidden, so the key test is needed: for period 57 the result is
    // false whatever the box says.
    const bool dziennik = r.idDzieciGrupy <= 0 && cbZalozDziennik->isChecked();
    // The repository checks the period as this dialog must, in its order.
    ParticipationRepository(tr).save(r);
    // Written after the period and in the same transaction, so that both are committed or rolled
    // back together.
    if (dziennik)
        zalozDziennikUczestnictwa(tr, session().workingWeek(), r);
    // Reached only when both writes succeeded; an exception leaves the two members as they were.
    m_saved = r;
    m_dziennikZalozony = dziennik;
    return r.idDzieciGrupy;
}
