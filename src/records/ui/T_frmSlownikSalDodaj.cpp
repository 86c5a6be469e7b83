/*
 * Edits one room's name inside the record editor window. loadRecord fills the line edit from
 * m_room, Validate refuses a name made only of blanks, and Save passes the record with the edited
 * name to RoomRepository.
 */
#include "T_frmSlownikSalDodaj.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// SALE.NAZWASALI
constexpr int DlugoscNazwy = 100;
} // namespace

T_frmSlownikSalDodaj::T_frmSlownikSalDodaj(FacilitySession &session, int idSali, QWidget *owner)
    : RecordEditorWindow(session, owner), m_idSali(idSali)
{
    setObjectName(QStringLiteral("frmSlownikSalDodaj"));
    setWindowTitle(QStringLiteral("Dodawanie/edycja sali"));

    m_edNazwaSali = new QLineEdit(this);
    m_edNazwaSali->setObjectName(QStringLiteral("edNazwaSali"));
    m_edNazwaSali->setMaxLength(DlugoscNazwy);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nazwa sali:"), m_edNazwaSali);
    contentLayout()->addLayout(form);
    contentLayout()->addStretch(1);

    setMinimumWidth(400);
    resize(420, sizeHint().height());
}

void T_frmSlownikSalDodaj::loadRecord(fdb::Transaction &tr)
{
    // For a new room nothing is read: m_room keeps its default values and the edit starts with
    // that record's name.
    if (m_idSali > 0)
        m_room = existing(RoomRepository(tr).load(m_idSali),
                          QStringLiteral("Sali nie ma już w słowniku sal."));
    m_edNazwaSali->setText(m_room.nazwaSali);
}

QString T_frmSlownikSalDodaj::Validate()
{
    if (!m_edNazwaSali->text().trimmed().isEmpty())
        return {};
    missingField(m_edNazwaSali);
    return QStringLiteral("Nazwa sali nie może być pusta.");
}

int T_frmSlownikSalDodaj::Save(fdb::Transaction &tr)
{
    // The copy carries over whatever else was loaded with the room, and m_room stays as loaded if
    // the save throws.
    RoomRecord room = m_room;
    room.nazwaSali = m_edNazwaSali->text();
    return RoomRepository(tr).save(room);
}
