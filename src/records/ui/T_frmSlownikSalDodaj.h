#pragma once

#include "records/rooms/RoomRepository.h"
#include "ui/records/RecordEditorWindow.h"

class QLineEdit;

// "Dodawanie/edycja sali": the name of a room.
class T_frmSlownikSalDodaj : public RecordEditorWindow
{
    Q_OBJECT

public:
    // A new room when `idSali` is 0.
    T_frmSlownikSalDodaj(FacilitySession &session, int idSali, QWidget *owner = nullptr);

protected:
    void loadRecord(fdb::Transaction &tr) override;
    QString Validate() override;
    int Save(fdb::Transaction &tr) override;

private:
    int m_idSali;
    RoomRecord m_room;
    QLineEdit *m_edNazwaSali;
};
