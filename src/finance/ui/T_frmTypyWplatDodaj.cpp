/*
 * Edits one payment title inside a transaction lent by the opener, so a save here is not final
 * until that transaction is committed. The id in m_typ decides the course: 0 starts with an empty
 * title, above 0 loadRecord() fetches the stored one first. Validate() refuses a blank title, and
 * Save() returns the id given by the repository.
 */
#include "T_frmTypyWplatDodaj.h"

#include <QFormLayout>
#include <QLineEdit>

T_frmTypyWplatDodaj::T_frmTypyWplatDodaj(FacilitySession &session, fdb::Transaction &borrowed,
                                         int idTypuWplaty, QWidget *owner)
    : RecordEditorWindow(session, borrowed, owner)
{
    m_typ.idTypuWplaty = idTypuWplaty;
    setObjectName(QStringLiteral("frmTypyWplatDodaj"));
    setWindowTitle(QStringLiteral("Dodawanie/edycja typu wpłaty"));
    edTytulWplaty = new QLineEdit(this);
    edTytulWplaty->setObjectName(QStringLiteral("edTytulWplaty"));
    edTytulWplaty->setMaxLength(200);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Tytuł wpłaty"), edTytulWplaty);
    contentLayout()->addLayout(form);
    contentLayout()->addStretch(1);
    setMinimumWidth(440);
}

void T_frmTypyWplatDodaj::loadRecord(fdb::Transaction &tr)
{
    if (m_typ.idTypuWplaty > 0)
        m_typ = existing(PaymentTypeRepository(tr).load(m_typ.idTypuWplaty),
                         QStringLiteral("Tego typu wpłaty nie ma już w słowniku."));
    edTytulWplaty->setText(m_typ.nazwaTypuWplaty);
}

QString T_frmTypyWplatDodaj::Validate()
{
    if (!edTytulWplaty->text().trimmed().isEmpty())
        return {};
    missingField(edTytulWplaty);
    return QStringLiteral("Typ wpłaty nie może być pusty.");
}

int T_frmTypyWplatDodaj::Save(fdb::Transaction &tr)
{
    // Works on a copy that keeps the loaded id, so m_typ is not altered by a save that fails.
    PaymentTypeRecord r = m_typ;
    r.nazwaTypuWplaty = edTytulWplaty->text().trimmed();
    return PaymentTypeRepository(tr).save(r);
}
