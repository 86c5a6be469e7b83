/*
 * Enters or edits one advance paid by a guardian. SetZaliczka() keeps the given record in
 * m_zaliczka and copies it into the fields; GetZaliczka() lays the field values over that record,
 * and both Validate() and Save() work from its result. An id of 0 in m_idZaliczki stands for a new
 * advance, and loadRecord() selects the guardian again after the list has been filled.
 */
#include "T_frmZaliczkaDodaj.h"

#include "GuardianChoice.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "finance/payments/OstatnieWybory.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>

T_frmZaliczkaDodaj::T_frmZaliczkaDodaj(FacilitySession &session, QWidget *owner)
    : RecordEditorWindow(session, owner)
{
    init();
}

T_frmZaliczkaDodaj::T_frmZaliczkaDodaj(FacilitySession &session, fdb::Transaction &borrowed, QWidget *owner)
    : RecordEditorWindow(session, borrowed, owner)
{
    init();
}

void T_frmZaliczkaDodaj::init()
{
    setObjectName(QStringLiteral("frmZaliczkaDodaj"));
    setWindowTitle(QStringLiteral("Dodawanie / edycja zaliczki od opiekuna"));
    m_opiekun = new GuardianChoice(session(), this);
    seKwotaZaliczki = new QDoubleSpinBox(this);
    seKwotaZaliczki->setObjectName(QStringLiteral("seKwotaZaliczki"));
    seKwotaZaliczki->setDecimals(2);
    seKwotaZaliczki->setRange(-99999999.99, 99999999.99);
    seKwotaZaliczki->setSuffix(QStringLiteral(" zł"));
    seKwotaZaliczki->setGroupSeparatorShown(true);
    edCelZaliczki = new QLineEdit(this);
    edCelZaliczki->setObjectName(QStringLiteral("edCelZaliczki"));
    edCelZaliczki->setMaxLength(200);
    deDataWplaty = new QDateEdit(QDate::currentDate(), this);
    deDataWplaty->setObjectName(QStringLiteral("deDataWplaty"));
    deDataWplaty->setCalendarPopup(true);
    deDataWplaty->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Opiekun"), m_opiekun);
    form->addRow(QStringLiteral("Kwota zaliczki"), seKwotaZaliczki);
    form->addRow(QStringLiteral("Cel zaliczki"), edCelZaliczki);
    form->addRow(QStringLiteral("Data wpłaty"), deDataWplaty);
    contentLayout()->addLayout(form);
    contentLayout()->addStretch(1);
    setMinimumWidth(520);
}

void T_frmZaliczkaDodaj::SetZaliczka(const TZaliczka &zaliczka, int idZaliczki)
{
    m_zaliczka = zaliczka;
    m_idZaliczki = idZaliczki;
    seKwotaZaliczki->setValue(zaliczka.Amount.toDouble());
    edCelZaliczki->setText(zaliczka.Purpose.left(200));
    // Without a valid date the field keeps its value, which is today's date after init().
    if (zaliczka.IncomeDate.isValid())
        deDataWplaty->setDate(zaliczka.IncomeDate.date());
    m_opiekun->setGuardian(zaliczka.ParentID, true);
}

TZaliczka T_frmZaliczkaDodaj::GetZaliczka() const
{
    // Starts from the record given, so values without a field here, such as AmountSpent, pass
    // through unchanged.
    TZaliczka z = m_zaliczka;
    z.ParentID = m_opiekun->guardian();
    z.Amount = Money::fromDouble(seKwotaZaliczki->value()).rounded();
    z.Purpose = edCelZaliczki->text().trimmed();
    // The field holds a date without a time, so the advance is stamped with the start of that day.
    z.IncomeDate = deDataWplaty->date().startOfDay();
    return z;
}

void T_frmZaliczkaDodaj::loadRecord(fdb::Transaction &tr)
{
    m_opiekun->fill(tr);
    m_opiekun->setGuardian(m_zaliczka.ParentID, true);
}

QString T_frmZaliczkaDodaj::Validate()
{
    const TZaliczka z = GetZaliczka();
    const QString bledy = AdvanceRepository::sprawdz(z);
    // An amount below what was already spent counts as wrong here: with 80.00 spent, 50.00 points
    // to this field. The refusal itself depends on the texts from sprawdz().
    if (z.Amount <= Money() || z.AmountSpent > z.Amount)
        missingField(seKwotaZaliczki);
    else if (z.Purpose.isEmpty())
        missingField(edCelZaliczki);
    else if (z.ParentID < 1)
        missingField(m_opiekun->comboBox());
    return bledy;
}

int T_frmZaliczkaDodaj::Save(fdb::Transaction &tr)
{
    const TZaliczka z = GetZaliczka();
    const int id = AdvanceRepository(tr).save(m_idZaliczki, z);
    // Comes after the save, so a purpose whose save throws is not remembered.
    OstatnieWybory::zapamietaj(session().settings(), OstatnieWybory::Rodzaj::CelZaliczki, z.Purpose);
    return id;
}
