#include "T_frmZaliczkaDodaj.h"

#include "GuardianPicker.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/users/TUzytkownik.h"
#include "finance/payments/OstatnieWybory.h"
#include "records/guardians/GuardianLookups.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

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
    cbxOpiekun = new QComboBox(this);
    cbxOpiekun->setObjectName(QStringLiteral("cbxOpiekun"));
    cbxOpiekun->setMinimumWidth(260);
    btnWybierzOpiekuna = new QPushButton(QStringLiteral("..."), this);
    btnWybierzOpiekuna->setObjectName(QStringLiteral("btnWybierzOpiekuna"));
    btnWybierzOpiekuna->setToolTip(QStringLiteral("Wybierz opiekuna z kartoteki opiekunów"));
    btnWybierzOpiekuna->setVisible(bool(guardianPicker()));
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

    auto *opiekun = new QHBoxLayout;
    opiekun->addWidget(cbxOpiekun, 1);
    opiekun->addWidget(btnWybierzOpiekuna);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Opiekun"), opiekun);
    form->addRow(QStringLiteral("Kwota zaliczki"), seKwotaZaliczki);
    form->addRow(QStringLiteral("Cel zaliczki"), edCelZaliczki);
    form->addRow(QStringLiteral("Data wpłaty"), deDataWplaty);
    ContentLayout()->addLayout(form);
    ContentLayout()->addStretch(1);
    connect(btnWybierzOpiekuna, &QPushButton::clicked, this, &T_frmZaliczkaDodaj::pickGuardian);
    setMinimumWidth(520);
}

void T_frmZaliczkaDodaj::SetZaliczka(const TZaliczka &zaliczka, int idZaliczki)
{
    m_zaliczka = zaliczka;
    m_idZaliczki = idZaliczki;
    seKwotaZaliczki->setValue(zaliczka.Amount.toDouble());
    edCelZaliczki->setText(zaliczka.Purpose.left(200));
    if (zaliczka.IncomeDate.isValid())
        deDataWplaty->setDate(zaliczka.IncomeDate.date());
    const int i = cbxOpiekun->findData(zaliczka.ParentID);
    cbxOpiekun->setCurrentIndex(i);
    cbxOpiekun->setEnabled(zaliczka.ParentID <= 0);
    btnWybierzOpiekuna->setEnabled(zaliczka.ParentID <= 0);
}

TZaliczka T_frmZaliczkaDodaj::GetZaliczka() const
{
    TZaliczka z = m_zaliczka;
    z.ParentID = cbxOpiekun->currentIndex() >= 0 ? cbxOpiekun->currentData().toInt() : 0;
    z.Amount = Money::fromDouble(seKwotaZaliczki->value()).rounded();
    z.Purpose = edCelZaliczki->text().trimmed();
    z.IncomeDate = deDataWplaty->date().startOfDay();
    return z;
}

void T_frmZaliczkaDodaj::fillGuardians(fdb::Transaction &tr)
{
    const int wybrany = cbxOpiekun->currentIndex() >= 0 ? cbxOpiekun->currentData().toInt()
                                                        : m_zaliczka.ParentID;
    cbxOpiekun->clear();
    for (const LookupItem &o : GuardianLookups::opiekunowie(tr))
        cbxOpiekun->addItem(o.text, o.key);
    cbxOpiekun->setCurrentIndex(cbxOpiekun->findData(wybrany));
}

void T_frmZaliczkaDodaj::LoadRecord(fdb::Transaction &tr)
{
    fillGuardians(tr);
    cbxOpiekun->setCurrentIndex(cbxOpiekun->findData(m_zaliczka.ParentID));
}

void T_frmZaliczkaDodaj::pickGuardian()
{
    if (!guardianPicker()
        || !RequireRight(Session().currentOperator(), TRights::ur_KartotekaOpiekunow_Przegladanie))
        return;
    const TZaliczka z = GetZaliczka();
    const std::optional<int> wybrany = guardianPicker()(
        this, Session(), z.ParentID > 0 ? std::optional<int>(z.ParentID) : std::nullopt);
    if (!wybrany)
        return;
    fillGuardians(Transaction());
    cbxOpiekun->setCurrentIndex(cbxOpiekun->findData(*wybrany));
}

QString T_frmZaliczkaDodaj::Validate()
{
    const TZaliczka z = GetZaliczka();
    const QString bledy = AdvanceRepository::sprawdz(z);
    if (z.Amount <= Money() || z.AmountSpent > z.Amount)
        MissingField(seKwotaZaliczki);
    else if (z.Purpose.isEmpty())
        MissingField(edCelZaliczki);
    else if (z.ParentID < 1)
        MissingField(cbxOpiekun);
    return bledy;
}

int T_frmZaliczkaDodaj::Save(fdb::Transaction &tr)
{
    const TZaliczka z = GetZaliczka();
    const int id = AdvanceRepository(tr).save(m_idZaliczki, z);
    OstatnieWybory::zapamietaj(Session().settings(), OstatnieWybory::Rodzaj::CelZaliczki, z.Purpose);
    return id;
}
