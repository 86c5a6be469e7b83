#pragma once

#include "finance/calculation/PrzeliczanieZakresu.h"
#include "ui/windows/TfrmBaseForm.h"

#include <memory>

class Job;
class FacilitySession;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class T_frmAnimatedProgress;
enum class JobOutcome;

namespace fdb {
class Database;
class Transaction;
} // namespace fdb

// "Przeliczanie miesiąca": the range of months ("Od" - "Do"), all guardians or one, and how the
// descriptions name the child. OK calculates the months oldest first with a progress window that
// can stop the run between guardians, then shows the summary and closes with the OK result.
//
// The run is a job on a thread of its own with an attachment of its own, so this window and the
// progress window stay responsive; OK returns at once and the window closes when the run has
// ended (finished() tells the opener). With the opener's transaction (SetTransaction) the run
// works in that transaction and so on this thread, letting input in between its reports.
class T_frmPrzeliczanieMiesiaca : public TfrmBaseForm
{
    Q_OBJECT

public:
    // Runs on the session's facility with the session's working week and settings.
    explicit T_frmPrzeliczanieMiesiaca(FacilitySession &session, QWidget *owner = nullptr);
    // A run still going is asked to stop and waited for (what it finished is committed).
    ~T_frmPrzeliczanieMiesiaca() override;

    // The opener's transaction (none: the run commits on its own, as from the main window).
    void setTransaction(fdb::Transaction *tr) { m_tr = tr; }
    // Refills the guardian list and selects that guardian (the first when it is not listed).
    void setIdOpiekuna(int idOpiekuna);
    // Whether the user may choose the guardian; with a guardian set, "Tylko opiekun" is checked.
    // The list is open to a choice only while "Tylko opiekun" is checked.
    void setMoznaZmienicOpiekuna(bool mozna);
    bool UzywajTylkoImieniaDziecka() const;

    // The guardian selected in the list (0 when the list is empty).
    int wybranyOpiekun() const;
    MonthRange zakres() const;
    // What the last OK did (for the opener and tests), once its run has ended.
    const RangeResult &wynik() const { return m_wynik; }
    bool wTrakcie() const { return m_wTrakcie; }
    // The message after a run: "Przeliczanie miesiąca zakończone" (or that it was stopped), what
    // the run did as fedmir-cli calculate prints it, the months skipped and the guardians left
    // out, each with the reason.
    static QString podsumowanie(const RangeResult &w);

    QLabel *lblZakres;
    QComboBox *cbxOdMiesiaca;
    QSpinBox *seOdRoku;
    QComboBox *cbxDoMiesiaca;
    QSpinBox *seDoRoku;
    QComboBox *cbxOpiekun;
    QPushButton *btnOpiekunowie; // the guardian list as a picker (when one is registered)
    QCheckBox *cbTylkoOpiekun;
    QRadioButton *rbImieINazwisko;
    QRadioButton *rbTylkoImie;
    QLabel *lblStatus;
    QPushButton *btnOK;
    QPushButton *btnAnuluj;

public Q_SLOTS:
    // Refills the guardian list, keeping the selected guardian.
    void wypelnijOpiekunow();
    void actOKExecute();
    // Esc and the window button do nothing while a run is in progress (the progress window stops it).
    void reject() override;

private:
    // The run has ended: the summary, then the OK result (a failed run leaves the window open).
    void zakonczono(JobOutcome wynik, const QString &komunikat);
    // The guardian list is empty and closed unless "Tylko opiekun" is checked; once checked it
    // shows the guardian set by the opener, otherwise the user picks one.
    void tylkoOpiekunChanged();
    void wybierzOpiekuna();

    FacilitySession &m_session;
    fdb::Database &m_db;
    fdb::Transaction *m_tr = nullptr;
    int m_idOpiekuna = 0;
    bool m_moznaZmienic = true;
    bool m_wTrakcie = false;
    RangeResult m_wynik;
    std::shared_ptr<RangeResult> m_wynikBiegu; // written by the run, read when it has ended
    std::unique_ptr<T_frmAnimatedProgress> m_postep;
    std::unique_ptr<Job> m_job; // after m_postep: goes first, stopping a run still going
};
