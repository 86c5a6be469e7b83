/*
 * Fills a popup menu with the school-year periods and reports the chosen one as a date range. Both
 * constructors have okresyRokuSzkolnego compute the items and pass them to fill, which turns them
 * into actions.
 */
#include "SchoolYearPeriodMenu.h"

#include "core/facility/FacilitySession.h"
#include "core/settings/TKonfiguracja.h"

SchoolYearPeriodMenu::SchoolYearPeriodMenu(const RokSzkolny &rokSzkolny, int miesiac, int rok,
                                           QWidget *parent)
    : QMenu(parent)
{
    fill(okresyRokuSzkolnego(rokSzkolny, miesiac, rok));
}

SchoolYearPeriodMenu::SchoolYearPeriodMenu(FacilitySession &session, QWidget *parent) : QMenu(parent)
{
    IConfiguration &ustawienia = session.settings();
    fill(okresyRokuSzkolnego(RokSzkolny::zUstawien(ustawienia), ustawienia.BiezacyMiesiac(),
                             ustawienia.BiezacyRok()));
}

void SchoolYearPeriodMenu::fill(const QList<PeriodMenuItem> &pozycje)
{
    setObjectName(QStringLiteral("pmOkresyRokuSzkolnego"));
    for (const PeriodMenuItem &p : pozycje) {
        if (p.separator()) {
            addSeparator();
            continue;
        }
        QAction *a = addAction(p.tytul);
        // Tag 2024 gives "actOkres2024", so an action can be found by its period.
        a->setObjectName(QStringLiteral("actOkres%1").arg(p.tag));
        a->setData(p.tag);
        // Copied, and captured by value, because the list of items is a temporary of the
        // constructor and is gone when the user chooses.
        const TWybranyZakresDat zakres = p.zakres;
        connect(a, &QAction::triggered, this, [this, zakres] { Q_EMIT rangeChosen(zakres); });
    }
}
