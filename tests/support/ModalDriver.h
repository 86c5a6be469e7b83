#pragma once

// The one way window tests answer the modal windows a command opens (editors, pickers, the
// program's real message boxes). Message boxes answered from a queue, without a window, are
// ScriptedMessageBoxes' job.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Acts on a modal window a command is about to show, so a window test can drive the editor or
// picker that its command opens: `act` runs on the first modal window of class W once it is
// shown (the event loop of its exec() is running). Call before the command; the window is found
// by polling, for up to 10 s. The flag returned turns true once `act` has run.
//
//     onNextModal<T_frmSlownikSalDodaj>([](T_frmSlownikSalDodaj *w) {
//         w->findChild<QLineEdit *>("edNazwaSali")->setText("Sala zielona");
//         w->accept();
//     });
//     list.actDodajExecute();
template<typename W>
std::shared_ptr<bool> onNextModal(std::function<void(W *)> act)
{
    auto done = std::make_shared<bool>(false);
    auto *timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, started, act, done] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(w);
            *done = true;
        } else if (started->elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return done;
}

// Answers the next modal window of class W as a user does: `fill` runs on it first (type into its
// fields), then the button named `button` (its object name) is clicked with the mouse. Serves the
// dialogs ("btnOK", "btnAnuluj") and the program's real message boxes (TfrmMessageBox: "bYes",
// "bNo", "bOk", "btnSzczegoly" …). The flag returned turns true once the button was clicked; a
// window without such a button is closed unanswered, so the test goes on and fails on the flag.
//
//     const auto answered = answerNextModal<T_frmKalendarzDniWolnychDodaj>("btnOK", [](auto *w) {
//         w->edOpis->setText("Dzień dyrektora");
//     });
//     QTest::mouseClick(list.btnDodaj, Qt::LeftButton);
//     QVERIFY(*answered);
template<typename W>
std::shared_ptr<bool> answerNextModal(const QString &button, std::function<void(W *)> fill = {})
{
    auto clicked = std::make_shared<bool>(false);
    onNextModal<W>([button, fill, clicked](W *w) {
        if (fill)
            fill(w);
        auto *b = w->template findChild<QAbstractButton *>(button);
        if (!b || !b->isVisible() || !b->isEnabled()) {
            qWarning("answerNextModal: %s has no button %s to press", w->metaObject()->className(),
                     qPrintable(button));
            w->close();
            return;
        }
        *clicked = true;
        QTest::mouseClick(b, Qt::LeftButton);
    });
    return clicked;
}

// Runs `command` and says whether it showed a modal window of class W; such a window is closed
// (rejected) at once, so a command that should not open one cannot hang the test.
//
//     QVERIFY(!opensModal<T_frmSlownikSalDodaj>([&] { edytuj->click(); }));
template<typename W>
bool opensModal(const std::function<void()> &command)
{
    bool opened = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&opened] {
        if (auto *w = qobject_cast<W *>(QApplication::activeModalWidget()); w && w->isVisible()) {
            opened = true;
            w->reject();
        }
    });
    timer.start();
    command();
    return opened;
}
