#include "T_frmKartotekaWychowawcow.h"

#include "Pickers.h"
#include "T_frmKartotekaWychowawcowDodaj.h"
#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/users/TUzytkownik.h"
#include "reports/store/TemplateStore.h"
#include "reports/teachers/TeachersReport.h"
#include "reports/ui/Tfr4PreviewManager.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridView.h"
#include "ui/messages/MessageBoxService.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString FindPanelVisible = QStringLiteral("FindPanelVisibleWychowawcy");
} // namespace

TeacherTableModel::TeacherTableModel(QObject *parent)
    : RecordTableModel<TeacherRecord>(
        {TGridColumn(QStringLiteral("NAZWISKO"), QStringLiteral("Nazwisko"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 180),
         TGridColumn(QStringLiteral("MAIL"), QStringLiteral("e-mail"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 225),
         TGridColumn(QStringLiteral("TELEFON"), QStringLiteral("Telefon"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 120),
         TGridColumn(QStringLiteral("KOMENTARZ"), QStringLiteral("Komentarz"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 215),
         TGridColumn(QStringLiteral("IDWYCHOWAWCY"), QStringLiteral("ID"), TGridColumnKind::Integer,
                     TGridColumnShow::Internal)},
        [](const TeacherRecord &t) {
            // A note of several lines shows its first in the grid, all of it in the hint.
            return QVariantList{t.nazwisko, t.mail, t.telefon,
                                t.komentarz.section(QLatin1Char('\n'), 0, 0).trimmed(), t.idWychowawcy};
        },
        [](const TeacherRecord &t) { return t.idWychowawcy; }, parent)
{ }

T_frmKartotekaWychowawcow::T_frmKartotekaWychowawcow(FacilitySession &session, QWidget *owner)
    : RecordListWindow(session, owner), m_model(new TeacherTableModel(this)),
      m_runPreview([](Tfr4PreviewManager &manager, QWidget *w) { return manager.ShowReport(w); })
{
    setObjectName(QStringLiteral("frmKartotekaWychowawcow"));
    setWindowTitle(QStringLiteral("Wychowawcy"));

    auto *wskazowka = new QLabel(QStringLiteral("Aby wyszukać zaznacz tabelę i naciśnij naciśnij CTRL+F"),
                                 this);
    wskazowka->setObjectName(QStringLiteral("lblWyszukaj"));
    FilterArea()->addWidget(wskazowka);

    auto *grid = new TGrid(this);
    grid->setObjectName(QStringLiteral("grdWychowawcy"));
    grid->setModel(m_model);
    grid->setEmptyText(QStringLiteral("<Nie zdefiniowano wychowawców>"));
    grid->setIncrementalSearchColumn(TeacherTableModel::Nazwisko);
    SetGrid(grid);

    m_lblPozycji = new QLabel(this);
    m_lblPozycji->setObjectName(QStringLiteral("lblPozycji"));
    StatusArea()->addWidget(m_lblPozycji);
    StatusArea()->addStretch(1);

    AddRecordCommands([this] { actDodajExecute(); }, [this] { actEdytujExecute(); },
                      [this] { actUsunExecute(); });
    AddCommandSpacing();
    auto *drukuj = AddCommand(QStringLiteral("btnDrukuj"), QStringLiteral("Drukuj"), {},
                              [this] { actDrukujExecute(); });
    drukuj->setToolTip(QStringLiteral("Wydruk kartoteki wychowawców"));

    resize(900, 480);
    Reload();
}

void T_frmKartotekaWychowawcow::DeclareStoredComponents()
{
    RegisterGrid(Grid());
}

void T_frmKartotekaWychowawcow::LoadControlsState()
{
    RecordListWindow::LoadControlsState();
    const bool findPanel = ReadVariable(FindPanelVisible, false).toBool();
    Grid()->setFindPanelVisible(findPanel);
    if (findPanel) {
        if (auto *edit = Grid()->findChild<QLineEdit *>())
            edit->setFocus();
    } else {
        Grid()->setFocus();
    }
}

void T_frmKartotekaWychowawcow::SaveControlsState()
{
    RecordListWindow::SaveControlsState();
    WriteVariable(FindPanelVisible, Grid()->isFindPanelVisible());
}

void T_frmKartotekaWychowawcow::LoadRows()
{
    m_model->setRecords(fdb::inOwnTransaction(
        Session().database(), [](fdb::Transaction &tr) { return TeacherRepository(tr).list(); }));
}

void T_frmKartotekaWychowawcow::LoadRow(int key)
{
    m_model->putOrRemove(key, fdb::inOwnTransaction(Session().database(), [key](fdb::Transaction &tr) {
                             return TeacherRepository(tr).load(key);
                         }));
}

void T_frmKartotekaWychowawcow::AfterUpdateActions()
{
    m_lblPozycji->setText(QStringLiteral("Pozycji: ") + QString::number(m_model->rowCount()));
    // The grid's hint is the current teacher's note.
    const int row = m_model->rowOfKey(CurrentKey());
    const QString komentarz = row >= 0 ? m_model->record(row).komentarz : QString();
    Grid()->setToolTip(komentarz);
    Grid()->view()->viewport()->setToolTip(komentarz);
}

void T_frmKartotekaWychowawcow::actDodajExecute()
{
    if (RequireRight(Session().currentOperator(), TRights::ur_Wychowawcy_Dodawanie))
        EditRecord<T_frmKartotekaWychowawcowDodaj>(0);
}

void T_frmKartotekaWychowawcow::actEdytujExecute()
{
    const int key = CurrentKey();
    if (key > 0 && RequireRight(Session().currentOperator(), TRights::ur_Wychowawcy_Edycja))
        EditRecord<T_frmKartotekaWychowawcowDodaj>(key);
}

void T_frmKartotekaWychowawcow::actUsunExecute()
{
    const int key = CurrentKey();
    if (key <= 0 || !RequireRight(Session().currentOperator(), TRights::ur_Wychowawcy_Usuwanie))
        return;
    const TeacherRecord teacher = m_model->record(m_model->rowOfKey(key));
    if (Confirm(QStringLiteral("Usuwanie wychowawcy"),
                QStringLiteral("Wychowawca \"%1\" zostanie usunięty z programu.\r\n\r\nNa pewno kontynuować?")
                    .arg(teacher.nazwisko)))
        WriteRecord(key, [key](fdb::Transaction &tr) { TeacherRepository(tr).remove(key); });
}

void T_frmKartotekaWychowawcow::actDrukujExecute()
{
    if (RequireRight(Session().currentOperator(), TRights::ur_Wychowawcy_Wydruk))
        printTeachersRegister(this, Session(), m_runPreview);
}

std::optional<int> pickTeacher(QWidget *parent, FacilitySession &session, std::optional<int> current)
{
    T_frmKartotekaWychowawcow list(session, parent);
    return list.RunPicker(current);
}

void printTeachersRegister(QWidget *owner, FacilitySession &session,
                           const T_frmKartotekaWychowawcow::PreviewRunner &runPreview)
{
    try {
        // One transaction for the whole preview: the register is prepared again from it when the
        // preview asks.
        fdb::Transaction tr(session.database());
        tr.start();
        const report::TemplateStore store;
        Tfr4PreviewManager manager;
        manager.SetReportCategory(report::kinds::KartotekaWychowawcow, report::TeachersReport::TemplateName,
                                  &store);
        manager.SetPreparer(
            [&tr, &store](const QString &templateName, const report::PrepareOptions &options) {
                return report::TeachersReport::prepare(tr, store, templateName, options);
            });
        manager.SetPreviewButtonsExt(0);
        if (runPreview)
            runPreview(manager, owner);
        else
            manager.ShowReport(owner);
        manager.ReleasePreview();
        tr.commit();
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
    }
}
