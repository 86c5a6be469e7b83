#pragma once

#include "records/admission/BulkAdmissionJob.h"
#include "records/participation/ParticipationLookups.h"
#include "ui/grid/GridTableModel.h"
#include "ui/windows/TfrmBaseForm.h"

#include <QHash>

class FacilitySession;
class QPushButton;
class Grid;

// The rows of the bulk admission, edited in place.
class BulkAdmissionTableModel : public GridTableModel
{
    Q_OBJECT

public:
    enum Column {
        Uzyj,
        NazwiskoImie,
        Grupa,
        OdDnia,
        DoDnia,
        Rok,
        Godzin,
        NumerUmowy,
        Sniadanie,
        Obiad,
        Podwieczorek,
        Uwagi,
        Dziennik,
        IdDziecka,
        IdGrupy,
    };

    explicit BulkAdmissionTableModel(QObject *parent = nullptr);

    // `groupNames` names the groups the rows start with.
    void setAdmissionRows(const QList<BulkAdmissionRow> &rows, const QHash<int, QString> &groupNames);
    BulkAdmissionRow admissionRow(int row) const;
    QList<BulkAdmissionRow> admissionRows() const;
    void setGroup(int row, int idGrupy, const QString &nazwa);
    void setPeriod(int row, const TWybranyZakresDat &range);
};

// "Zbiorowe dodawanie uczestnictwa dzieci  w grupie": the children to admit for the next period,
// one row each, edited in place (whether it is used, the group among those not deleted, the
// dates, the year of stay, the declarations, the journal). The two period buttons set the dates of
// the current row or of every row from the school-year period menu. "&OK" needs a group on every
// used row; "&Anuluj" (Esc, the window button) asks first. The window writes nothing: after OK
// the caller reads rows().
class T_frmZbioroweDodawanieUczestnictwaWGrupie : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit T_frmZbioroweDodawanieUczestnictwaWGrupie(FacilitySession &session, QWidget *owner = nullptr);

    // One child more (in the order added); the rows are read when ShowData() binds them.
    void AddChild(int idDziecka);
    // Reads the rows of the children added (in one go) and shows them.
    void ShowData();
    QList<BulkAdmissionRow> rows() const { return m_model->admissionRows(); }

public Q_SLOTS:
    void accept() override;
    void reject() override;

protected:
    void DeclareStoredComponents() override;

private:
    void setPeriodOfCurrentRow(const TWybranyZakresDat &range);
    void setPeriodOfAllRows(const TWybranyZakresDat &range);

    FacilitySession &m_session;
    QList<int> m_children;
    QList<LookupItem> m_groups;
    BulkAdmissionTableModel *m_model;
    Grid *m_grid;
    QPushButton *btnZakresWybranemu;
    QPushButton *btnZakresWszystkim;
};
