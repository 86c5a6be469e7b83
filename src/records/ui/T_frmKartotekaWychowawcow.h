#pragma once

#include "records/teachers/TeacherRepository.h"
#include "ui/records/RecordListWindow.h"

#include <functional>

class Tfr4PreviewManager;

// "Wychowawcy": the teachers with their contact data; adding, editing and deleting them (a
// teacher still linked to a group, an activity or a card is not deleted), the teachers' register
// printout ("Drukuj"); also the teacher picker (pickTeacher). Ctrl+F opens the find panel, which
// searches every column; whether it was open is kept for the next time. The grid's hint is the
// current teacher's whole note.
class T_frmKartotekaWychowawcow : public RecordList<TeacherRecord>
{
    Q_OBJECT

public:
    explicit T_frmKartotekaWychowawcow(FacilitySession &session, QWidget *owner = nullptr);

    // Shows the prepared register; tests look at the manager instead. Returns the preview's result.
    using PreviewRunner = std::function<int(Tfr4PreviewManager &manager, QWidget *owner)>;
    void setPreviewRunner(PreviewRunner runner) { m_runPreview = std::move(runner); }

public Q_SLOTS:
    void actDrukujExecute();

protected:
    // A double click edits the teacher in the picker too; choosing goes through "&Wybierz".
    bool doubleClickChooses() const override { return false; }
    void afterUpdateActions() override;

private:
    PreviewRunner m_runPreview;
};

// Prints "Kartoteka wychowawców" (every teacher with their groups and activities) through the
// preview, from the facility's committed data. `runPreview` empty: the preview is shown modally.
void printTeachersRegister(QWidget *owner, FacilitySession &session,
                           const T_frmKartotekaWychowawcow::PreviewRunner &runPreview = {});
