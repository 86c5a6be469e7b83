/*
 * Describes the teachers' list as data for RecordList<TeacherRecord> and adds the register
 * printout. wychowawcy() supplies the columns, texts, rights and callbacks; its database callbacks
 * work in the transaction they are handed and keep no state of their own. Printing runs from the
 * button through actDrukujExecute, which checks the right, to printTeachersRegister, which reads
 * in a separate transaction held open for as long as the preview runs.
 */
#include "T_frmKartotekaWychowawcow.h"

#include "Pickers.h"
#include "T_frmKartotekaWychowawcowDodaj.h"
#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/users/TUzytkownik.h"
#include "reports/store/TemplateStore.h"
#include "reports/teachers/TeachersReport.h"
#include "reports/ui/Tfr4PreviewManager.h"
#include "ui/grid/GridView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Designated initializers must follow the order of the struct's members, so a new entry cannot go
// just anywhere. The order and search entries refer to a column by its name, "NAZWISKO"; renaming
// the column means changing them too.
RecordListDeclaration<TeacherRecord> wychowawcy()
{
    return {
        .objectName = QStringLiteral("frmKartotekaWychowawcow"),
        .title = QStringLiteral("Wychowawcy"),
        .size = {900, 480},
        .gridName = QStringLiteral("grdWychowawcy"),
        .emptyText = QStringLiteral("<Nie zdefiniowano wychowawców>"),
        .columns =
            {
                {QStringLiteral("NAZWISKO"), QStringLiteral("Nazwisko"), GridColumnKind::Text, 180,
                 &TeacherRecord::nazwisko},
                {QStringLiteral("MAIL"), QStringLiteral("e-mail"), GridColumnKind::Text, 225,
                 &TeacherRecord::mail},
                {QStringLiteral("TELEFON"), QStringLiteral("Telefon"), GridColumnKind::Text, 120,
                 &TeacherRecord::telefon},
                // A note of several lines shows its first in the grid, all of it in the hint.
                {QStringLiteral("KOMENTARZ"), QStringLiteral("Komentarz"), GridColumnKind::Text, 215,
                 [](const TeacherRecord &t) {
                     // Trimming also removes the carriage return left by a Windows line end:
                     // "Urlop\r\nod maja" is cut to "Urlop\r" and shown as "Urlop". An empty note
                     // gives an empty cell.
                     return t.komentarz.section(QLatin1Char('\n'), 0, 0).trimmed();
                 }},
            },
        .key = {QStringLiteral("IDWYCHOWAWCY"), &TeacherRecord::idWychowawcy},
        .order = {QStringLiteral("NAZWISKO")},
        .searchColumn = QStringLiteral("NAZWISKO"),
        .findPanelVariable = QStringLiteral("FindPanelVisibleWychowawcy"),
        .countLabelName = QStringLiteral("lblPozycji"),
        .countText = QStringLiteral("Pozycji: %1"),
        .list = [](fdb::Transaction &tr) { return TeacherRepository(tr).list(); },
        .load = [](fdb::Transaction &tr, int key) { return TeacherRepository(tr).load(key); },
        .editor = editorOf<T_frmKartotekaWychowawcowDodaj>(),
        .rights = {TRights::ur_Wychowawcy_Przegladanie, TRights::ur_Wychowawcy_Dodawanie,
                   TRights::ur_Wychowawcy_Edycja, TRights::ur_Wychowawcy_Usuwanie},
        .deleteCaption = QStringLiteral("Usuwanie wychowawcy"),
        .deleteQuestion =
            [](const TeacherRecord &t) {
                return QStringLiteral(
                           "Wychowawca \"%1\" zostanie usunięty z programu.\r\n\r\nNa pewno kontynuować?")
                    .arg(t.nazwisko);
            },
        .remove = [](fdb::Transaction &tr, int key) { TeacherRepository(tr).remove(key); },
    };
}

} // namespace

// The runner set here opens the preview through the manager. It is read at each printout, so one
// given later to setPreviewRunner applies from the next printout on.
T_frmKartotekaWychowawcow::T_frmKartotekaWychowawcow(FacilitySession &session, QWidget *owner)
    : RecordList<TeacherRecord>(session, owner, wychowawcy()),
      m_runPreview([](Tfr4PreviewManager &manager, QWidget *w) { return manager.ShowReport(w); })
{
    auto *wskazowka = new QLabel(QStringLiteral("Aby wyszukać zaznacz tabelę i naciśnij naciśnij CTRL+F"),
                                 this);
    wskazowka->setObjectName(QStringLiteral("lblWyszukaj"));
    filterArea()->addWidget(wskazowka);

    addCommandSpacing();
    auto *drukuj = addCommand(QStringLiteral("btnDrukuj"), QStringLiteral("Drukuj"), {},
                              [this] { actDrukujExecute(); });
    drukuj->setToolTip(QStringLiteral("Wydruk kartoteki wychowawców"));
}

// With no current record the text is empty, which clears the hint of the teacher shown before.
void T_frmKartotekaWychowawcow::afterUpdateActions()
{
    const std::optional<TeacherRecord> t = currentRecord();
    const QString komentarz = t ? t->komentarz : QString();
    grid()->setToolTip(komentarz);
    // The rows are drawn on the viewport, which is the widget under the mouse, so the hint is set
    // there as well.
    grid()->view()->viewport()->setToolTip(komentarz);
}

// The right is checked here and not in printTeachersRegister, so another caller of that function
// has to make its own check.
void T_frmKartotekaWychowawcow::actDrukujExecute()
{
    if (requireRight(session().currentOperator(), TRights::ur_Wychowawcy_Wydruk))
        printTeachersRegister(this, session(), m_runPreview);
}

std::optional<int> pickTeacher(QWidget *parent, FacilitySession &session, std::optional<int> current)
{
    return pickFrom<T_frmKartotekaWychowawcow>(parent, session, current);
}

void printTeachersRegister(QWidget *owner, FacilitySession &session,
                           const T_frmKartotekaWychowawcow::PreviewRunner &runPreview)
{
    try {
        // One transaction for the whole preview: the register is prepared again from it when the
        // preview asks.
        fdb::Transaction tr(session.database());
        // The preparer below captures tr and store by reference. Both are declared before the
        // manager and so outlive it; keep that order.
        tr.start();
        const report::TemplateStore store;
        Tfr4PreviewManager manager;
        manager.SetReportCategory(report::kinds::KartotekaWychowawcow, report::TeachersReport::TemplateName,
                                  &store);
        manager.setPreparer(
            [&tr, &store](const QString &templateName, const report::PrepareOptions &options) {
                return report::TeachersReport::prepare(tr, store, templateName, options);
            });
        manager.setPreviewButtonsExt(0);
        // An empty std::function tests as false, which selects the manager's own preview.
        if (runPreview)
            runPreview(manager, owner);
        else
            manager.ShowReport(owner);
        // The preview is released before the commit because its preparer reads through tr, which
        // must still be active whenever a report is prepared.
        manager.ReleasePreview();
        tr.commit();
    } catch (const fdb::DbError &e) {
        // A DbError that gets here, for example from start or commit, ends the printout with a
        // message; other exceptions pass on to the caller.
        Messages::info(e.message());
    }
}
