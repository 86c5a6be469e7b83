#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Acts on a modal window a command is about to show, so a window test can drive the editor or
// picker that its command opens: `act` runs on the first modal window of class W once it is
// shown (the event loop of its exec() is running). Call before the command; the window is found
// by polling, for up to 10 s.
//
//     onNextModal<T_frmSlownikSalDodaj>([](T_frmSlownikSalDodaj *w) {
//         w->findChild<QLineEdit *>("edNazwaSali")->setText("Sala zielona");
//         w->accept();
//     });
//     list.actDodajExecute();
template<typename W>
void onNextModal(std::function<void(W *)> act)
{
    auto *timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, started, act] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        } else if (started->elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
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
