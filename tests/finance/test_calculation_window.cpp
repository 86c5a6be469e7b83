// The calculation window on a small demo facility: a run of three months ends with the summary
// fedmir-cli calculate prints, while its progress window names the month and the guardian in
// hand and its bar rises with the months and the guardians up to its maximum; a guardian left
// out is named with the reason; the guardian list is empty and closed until "Tylko opiekun" is
// checked.
#include "DemoFacility.h"
#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "core/settings/TKonfiguracja.h"
#include "finance/ledger/GuardianLock.h"
#include "finance/ui/T_frmPrzeliczanieMiesiaca.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/messages/ScriptedMessageBoxes.h"
#include "ui/windows/T_frmAnimatedProgress.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Tells of every progress window that shows while it exists.
class ShownWatcher : public QObject
{
public:
    explicit ShownWatcher(std::function<void(T_frmAnimatedProgress *)> shown) : m_shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *p = qobject_cast<T_frmAnimatedProgress *>(watched)) {
                ++m_count;
                m_shown(p);
            }
        }
        return false;
    }

private:
    std::function<void(T_frmAnimatedProgress *)> m_shown;
    int m_count = 0;
};

} // namespace

class TestCalculationWindow : public QObject
{
    Q_OBJECT

    TestFacility fac;
    int opiekunowie = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(fac.open(QStringLiteral("calculation-window")), QString());
        Configuration().setBiezacyMiesiac(1);
        Configuration().setBiezacyRok(2026);
        wypelnijDanymiDemo(fac, 40, QDate(2026, 3, 20));
        opiekunowie =
            fac.committed(QStringLiteral("SELECT COUNT(*) FROM OPIEKUNOWIEDOMYSLNI")).value(0).toInt();
        QVERIFY(opiekunowie > 3);
    }
    void cleanupTestCase() { fac.close(); }

    // January to March of every guardian, in the opener's transaction: the run stays on the
    // window thread and every report reaches the progress window as it is made. At every step of
    // the bar the progress window names the month (header) and the guardian (status) it is at;
    // the bar never goes back, moves through all three months and ends at its maximum; the
    // message after the run is the sentence of the end and the run's summary.
    void threeMonthsRiseToTheSummary()
    {
        struct Krok
        {
            double czesc;
            int wartosc, maksimum;
            QString naglowek, status;
        };
        QList<Krok> kroki;
        // The progress window is made by OK: it is watched from the moment it shows.
        ShownWatcher naPostep([&](T_frmAnimatedProgress *postep) {
            connect(postep->pbProgressAll, &QProgressBar::valueChanged, this, [&kroki, postep](int wartosc) {
                const int maksimum = postep->pbProgressAll->maximum();
                kroki.append({double(wartosc) / maksimum, wartosc, maksimum, postep->lblHeader->text(),
                              postep->lblStatus->text()});
            });
        });

        ScriptedMessageBoxes boxes;
        fdb::Transaction tr(fac.dm().DB());
        tr.start();
        T_frmPrzeliczanieMiesiaca w(fac.session());
        w.setTransaction(&tr);
        w.initializeWindow();
        w.cbxOdMiesiaca->setCurrentIndex(0);
        w.cbxDoMiesiaca->setCurrentIndex(2);
        w.btnOK->click();
        QVERIFY(!w.wTrakcie());
        tr.rollback();
        QCOMPARE(naPostep.count(), 1);

        // Every guardian of every month moved the bar.
        QVERIFY2(kroki.size() >= 3 * opiekunowie, qPrintable(QString::number(kroki.size())));
        QStringList miesiace, opiekunowieWidziani;
        for (int i = 0; i < kroki.size(); ++i) {
            const Krok &k = kroki.at(i);
            if (i > 0)
                QVERIFY2(k.czesc >= kroki.at(i - 1).czesc, qPrintable(QStringLiteral("step %1").arg(i)));
            const QString miesiac = k.naglowek.section(QStringLiteral("miesiąca "), 1).chopped(1);
            if (!miesiace.contains(miesiac))
                miesiace << miesiac;
            const QString pierwszy = k.status.section(QLatin1Char('\n'), 0, 0);
            if (pierwszy.startsWith(QStringLiteral("Przeliczanie opłat miesięcznych dla opiekuna ")))
                opiekunowieWidziani << pierwszy;
        }
        QCOMPARE(miesiace, (QStringList{"styczeń 2026", "luty 2026", "marzec 2026"}));
        opiekunowieWidziani.removeDuplicates();
        QCOMPARE(
            opiekunowieWidziani.size(),
            fac.committed(QStringLiteral("SELECT COUNT(DISTINCT NAZWISKOOPIEKUNA) FROM OPIEKUNOWIEDOMYSLNI"))
                .value(0)
                .toInt());
        QVERIFY(kroki.first().czesc < 1.0 / 3);
        QCOMPARE(kroki.last().wartosc, kroki.last().maksimum);

        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(w.wynik().razem.pozycje > 0);
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("Przeliczanie miesiąca zakończone\n\n"
                                            "miesiące przeliczone: 3, pominięte: 0\n"
                                            "opiekunowie: %1, zapisane pozycje: %2, błędy: 0")
                                 .arg(3 * opiekunowie)
                                 .arg(w.wynik().razem.pozycje)});
    }

    // A guardian whose account another workstation is writing is left out of the month; the
    // message after the run counts it among the errors and names it with the reason.
    void leftOutGuardianNamedWithTheReason()
    {
        const QStringList r = fac.committed(QStringLiteral(
            "SELECT FIRST 1 IDOPIEKUNA, NAZWISKOOPIEKUNA FROM OPIEKUNOWIEDOMYSLNI ORDER BY IDOPIEKUNA DESC"));
        QCOMPARE(r.size(), 1);
        const int id = r.first().section(QLatin1Char('|'), 0, 0).toInt();
        const QString nazwisko = r.first().section(QLatin1Char('|'), 1);
        fdb::Transaction inne(fac.dm().DB());
        inne.start();
        QVERIFY(zablokujOpiekuna(inne, id));

        ScriptedMessageBoxes boxes;
        T_frmPrzeliczanieMiesiaca w(fac.session());
        w.initializeWindow();
        QSignalSpy koniec(&w, &QDialog::finished);
        w.btnOK->click();
        QVERIFY(koniec.count() == 1 || koniec.wait(300000));
        inne.rollback();

        QCOMPARE(w.wynik().razem.bledy.size(), 1);
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("Przeliczanie miesiąca zakończone\n\n"
                                            "miesiące przeliczone: 1, pominięte: 0\n"
                                            "opiekunowie: %1, zapisane pozycje: %2, błędy: 1\n\n"
                                            "Nie przeliczono miesiąca styczeń 2026 dla opiekuna %3 (%4): %5")
                                 .arg(opiekunowie - 1)
                                 .arg(w.wynik().razem.pozycje)
                                 .arg(nazwisko)
                                 .arg(id)
                                 .arg(GuardianBusyError(id).message())});
    }

    // Until "Tylko opiekun" is checked the list names no guardian and cannot be opened; checked,
    // it lets the user choose, and OK without a choice is refused rather than calculating every
    // guardian. Unchecked again, it is emptied.
    void guardianListOnlyWithTheBox()
    {
        ScriptedMessageBoxes boxes;
        T_frmPrzeliczanieMiesiaca w(fac.session());
        w.initializeWindow();
        QVERIFY(!w.cbTylkoOpiekun->isChecked());
        QVERIFY(!w.cbxOpiekun->isEnabled());
        QCOMPARE(w.cbxOpiekun->currentIndex(), -1);
        QVERIFY(w.cbxOpiekun->currentText().isEmpty());
        QCOMPARE(w.wybranyOpiekun(), 0);

        w.cbTylkoOpiekun->click();
        QVERIFY(w.cbxOpiekun->isEnabled());
        QCOMPARE(w.cbxOpiekun->currentIndex(), -1);
        QCOMPARE(w.cbxOpiekun->count(), opiekunowie);
        w.btnOK->click();
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("Wybierz opiekuna, którego rozliczenia mają zostać przeliczone, "
                                            "albo odznacz pole \"Tylko opiekun\".")});
        QVERIFY(!w.wTrakcie());
        QCOMPARE(w.result(), 0);

        w.cbxOpiekun->setCurrentIndex(1);
        QVERIFY(w.wybranyOpiekun() > 0);
        w.cbTylkoOpiekun->click();
        QVERIFY(!w.cbxOpiekun->isEnabled());
        QCOMPARE(w.cbxOpiekun->currentIndex(), -1);
    }
};

FEDMIR_TEST_MAIN(TestCalculationWindow)
#include "test_calculation_window.moc"
