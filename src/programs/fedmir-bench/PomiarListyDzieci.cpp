/*
 * Drives a real children list window through a fixed sequence of user actions and times each one.
 * A local helper runs the action, drains the event queue and records the elapsed time with the
 * grid's row count. Controls are looked up by object name, and a step whose control is absent is
 * left out of the result instead of failing.
 */
#include "PomiarListyDzieci.h"

#include "records/ui/T_frmKartotekaDzieci.h"
#include "ui/grid/Grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QTabBar>
#include <functional>

namespace PomiarListyDzieci {

QList<Krok> zmierz(FacilitySession &session, const QDate &dzien)
{
    QList<Krok> kroki;
    T_frmKartotekaDzieci okno(session);
    const Grid *siatka = okno.findChild<Grid *>();
    // Events are processed before the clock is read, so repaints and queued work caused by the
    // action count towards its time. Without a grid the row count is 0.
    const auto krok = [&](const QString &nazwa, const std::function<void()> &zrob) {
        QElapsedTimer t;
        t.start();
        zrob();
        QApplication::processEvents();
        kroki.append({nazwa, t.nsecsElapsed() / 1e9, siatka ? siatka->visibleRowCount() : 0});
    };
    krok(QStringLiteral("otwarcie"), [&] {
        okno.initializeWindow();
        okno.show();
    });
    auto *zakladki = okno.findChild<QTabBar *>(QStringLiteral("tcKartoteka"));
    auto *bezOpiekuna = okno.findChild<QCheckBox *>(QStringLiteral("cbTylkoBezOpiekuna"));
    auto *zGrupy = okno.findChild<QCheckBox *>(QStringLiteral("cbTylkoZGrupy"));
    auto *grupa = okno.findChild<QComboBox *>(QStringLiteral("cbxGrupa"));
    auto *naDzien = okno.findChild<QDateEdit *>(QStringLiteral("deNaDzien"));
    if (zakladki) {
        krok(QStringLiteral("archiwum"), [&] { zakladki->setCurrentIndex(1); });
        krok(QStringLiteral("aktywne"), [&] { zakladki->setCurrentIndex(0); });
    }
    if (bezOpiekuna) {
        krok(QStringLiteral("bez opiekuna"), [&] { bezOpiekuna->setChecked(true); });
        krok(QStringLiteral("wszyscy opiekunowie"), [&] { bezOpiekuna->setChecked(false); });
    }
    if (naDzien)
        krok(QStringLiteral("na dzień"), [&] { naDzien->setDate(dzien); });
    if (zGrupy && grupa && grupa->count() > 0) {
        // Choosing the group first, outside the timed steps, gives the filter a defined group when
        // it is switched on. With a single group, count() - 1 is also 0, so the next selection
        // stays on the same index.
        grupa->setCurrentIndex(0);
        krok(QStringLiteral("z grupy"), [&] { zGrupy->setChecked(true); });
        krok(QStringLiteral("inna grupa"), [&] { grupa->setCurrentIndex(grupa->count() - 1); });
        krok(QStringLiteral("wszystkie grupy"), [&] { zGrupy->setChecked(false); });
    }
    okno.close();
    return kroki;
}

} // namespace PomiarListyDzieci
