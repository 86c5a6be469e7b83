/*
 * Collects what is needed to end a child's stay in a group: the target group, the last day and the
 * reasons. The caller first passes in the present group and the period's two dates, and for a
 * discharge also switches the window to that mode. accept() closes the window only when a group is
 * known and the date check has nothing to object to. After that the caller reads the answers from
 * the getters, which take them straight from the controls.
 */
#include "T_frmKartotekaDzieciZmianaGrupy.h"

#include "ui/windows/OkCancelRow.h"

#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "records/participation/OkresUczestnictwa.h"
#include "records/participation/ParticipationLookups.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

T_frmKartotekaDzieciZmianaGrupy::T_frmKartotekaDzieciZmianaGrupy(FacilitySession &session, QWidget *owner)
    : TfrmBaseForm(owner), m_session(session)
{
    setObjectName(QStringLiteral("frmKartotekaDzieciZmianaGrupy"));
    setWindowTitle(QStringLiteral("Przeniesienie dziecka do innej grupy"));

    cbxGrupa = new QComboBox(this);
    cbxGrupa->setObjectName(QStringLiteral("cbxGrupa"));
    cbxGrupa->setMinimumContentsLength(28);
    deDataZakonczenia = new QDateEdit(QDate::currentDate(), this);
    deDataZakonczenia->setObjectName(QStringLiteral("deDataZakonczenia"));
    deDataZakonczenia->setCalendarPopup(true);
    deDataZakonczenia->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    deDataZakonczenia->setMinimumWidth(120);
    mePrzyczynaWypisania = new QPlainTextEdit(this);
    mePrzyczynaWypisania->setObjectName(QStringLiteral("mePrzyczynaWypisania"));
    mePrzyczynaWypisania->setTabChangesFocus(true);
    // Tall enough for four lines of text, measured from the font so that it holds at other font
    // sizes.
    mePrzyczynaWypisania->setMinimumHeight(mePrzyczynaWypisania->fontMetrics().lineSpacing() * 4 + 12);

    lblGrupa = new QLabel(QStringLiteral("Nowa grupa:"), this);
    lblGrupa->setBuddy(cbxGrupa);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    form->addRow(lblGrupa, cbxGrupa);
    auto *data = new QHBoxLayout;
    data->addWidget(deDataZakonczenia);
    data->addStretch(1);
    form->addRow(QStringLiteral("Data ostatniego dnia pobytu / uczestnictwa:"), data);

    auto *lblPrzyczyna = new QLabel(
        QStringLiteral("Przyczyny wypisania z placówki / zakończenia uczestnictwa w obecnej grupie"), this);
    lblPrzyczyna->setBuddy(mePrzyczynaWypisania);

    QHBoxLayout *przyciski = makeOkCancelRow(this, true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addWidget(lblPrzyczyna);
    layout->addWidget(mePrzyczynaWypisania, 1);
    layout->addSpacing(6);
    layout->addLayout(przyciski);

    setMinimumWidth(520);
    resize(540, sizeHint().height());
}

// The key is kept as well as used for the query, because IdGrupy() returns it in discharge mode. A
// failed read is reported and leaves the list empty, so a transfer cannot be confirmed.
void T_frmKartotekaDzieciZmianaGrupy::setIdBiezacejGrupy(int idGrupy)
{
    m_idBiezacejGrupy = idGrupy;
    cbxGrupa->clear();
    try {
        const QList<LookupItem> grupy = fdb::inOwnTransaction(
            m_session.database(),
            [idGrupy](fdb::Transaction &tr) { return ParticipationLookups::groupsOtherThan(tr, idGrupy); });
        for (const LookupItem &g : grupy)
            cbxGrupa->addItem(g.text, g.key);
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
    }
    // With no other group to offer the index is -1, which IdGrupy() turns into 0.
    cbxGrupa->setCurrentIndex(cbxGrupa->count() > 0 ? 0 : -1);
}

// Hiding the list is not enough: the flag makes IdGrupy() answer with the present group.
// setIdBiezacejGrupy() is still needed in this mode, otherwise the key stays 0 and accept()
// refuses.
void T_frmKartotekaDzieciZmianaGrupy::UstawKontrolkiDoWypisaniaDziecka()
{
    m_wypisanie = true;
    lblGrupa->hide();
    cbxGrupa->hide();
}

// Changes the caption only; whether a new group is asked for depends on
// UstawKontrolkiDoWypisaniaDziecka().
void T_frmKartotekaDzieciZmianaGrupy::ZakanczanieUczestnictwa()
{
    setWindowTitle(QStringLiteral("Zakończenie uczestnictwa"));
}

int T_frmKartotekaDzieciZmianaGrupy::IdGrupy() const
{
    // A discharge stays in the present group.
    if (m_wypisanie)
        return m_idBiezacejGrupy;
    // 0 means no choice; accept() refuses it.
    return cbxGrupa->currentIndex() >= 0 ? cbxGrupa->currentData().toInt() : 0;
}

QDate T_frmKartotekaDzieciZmianaGrupy::dataZakonczenia() const
{
    return deDataZakonczenia->date();
}

QString T_frmKartotekaDzieciZmianaGrupy::przyczyna() const
{
    return mePrzyczynaWypisania->toPlainText();
}

// The window closes only through the base class call at the end, so each early return keeps it
// open with the entries intact.
void T_frmKartotekaDzieciZmianaGrupy::accept()
{
    if (IdGrupy() <= 0) {
        Messages::info(QStringLiteral("Nie wybrano nowej grupy"));
        return;
    }
    // The bounds come from setMinimalnaData() and setMaksymalnaData(), which must be called before
    // OK; until then both dates are null.
    const ParticipationPeriod okres{0, IdGrupy(), m_minimalnaData, m_maksymalnaData};
    if (const auto blad = sprawdzDateZakonczenia(okres, dataZakonczenia())) {
        Messages::info(*blad);
        return;
    }
    TfrmBaseForm::accept();
}
