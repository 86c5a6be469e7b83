#pragma once

#include "ReportWindowInterfaces.h"
#include "T_frmWyborCzynnosci.h"
#include "TemplateSampleData.h"
#include "reports/activity/ActivityReport.h"
#include "reports/store/TemplateStore.h"
#include "ui/windows/TfrmBaseForm.h"

#include <functional>
#include <memory>
#include <optional>

class FacilitySession;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;
class Tfr4PreviewManager;

namespace fdb {
class Transaction;
}

// "Raport wykonywanych czynności": the operators' activity log of a period, optionally of one
// operator and of chosen kinds, printed through the preview. The window reads in a transaction of
// its own on the session's connection, started when the window is set up.
class T_frmRaportWykonywanychCzynnosci : public TfrmBaseForm, public IWindowRaportWykonywanychCzynnosci
{
    Q_OBJECT

public:
    explicit T_frmRaportWykonywanychCzynnosci(FacilitySession &session, QWidget *owner = nullptr);
    ~T_frmRaportWykonywanychCzynnosci() override;

    // The kinds chooser (a modal list to tick); tests give their own. Nothing: cancelled.
    using KindsChooser = std::function<std::optional<QList<int>>(
        QWidget *parent, const QList<ChoiceItem> &kinds, const QList<int> &chosen)>;
    void setKindsChooser(KindsChooser chooser) { m_chooseKinds = std::move(chooser); }
    // Shows the prepared preview; tests look at the manager instead. Returns the preview's result.
    using PreviewRunner = std::function<int(Tfr4PreviewManager &manager, QWidget *owner)>;
    void setPreviewRunner(PreviewRunner runner) { m_runPreview = std::move(runner); }
    // Another reports folder (tests); the program's by default.
    void setReportsFolder(const QString &folder) { m_store = report::TemplateStore(folder); }

    // The options as the window shows them.
    report::ActivityReportOptions options() const;
    const QList<int> &chosenKinds() const { return m_kinds; }
    bool hasConnection() const;

    QDateEdit *edOdDnia;
    QDateEdit *edDoDnia;
    QCheckBox *cbTylkoOperator;
    QComboBox *cbxOperator;
    QCheckBox *cbTylkoWybraneCzynnosci;
    QPushButton *btnWybierzCzynnosci;
    QPlainTextEdit *mmCzynnosci;
    QPushButton *btnEdytujSzablon;
    QPushButton *btnUtworzRaport;
    QPushButton *btnZamknij;

public Q_SLOTS:
    void actWybierzCzynnosciExecute();
    void actUtworzRaportExecute();
    void actEdytujSzablonExecute();
    // Refills the operator chooser, keeping the chosen operator.
    void wypelnijOperatorow();

protected:
    void AfterFormCreate() override;

private:
    void setKinds(const QList<int> &kinds);
    QList<ChoiceItem> readKinds();
    TemplateSampleData reportData(const report::ReportTemplate &tpl);

    FacilitySession &m_session;
    std::unique_ptr<fdb::Transaction> m_tr;
    report::TemplateStore m_store;
    QList<int> m_kinds;
    QString m_kindsDescription;
    KindsChooser m_chooseKinds;
    PreviewRunner m_runPreview;
};
