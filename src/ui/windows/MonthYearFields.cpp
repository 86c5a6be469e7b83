/*
 * Builds the month and year inputs, owned by the given parent, with a starting value set only when
 * it is valid.
 */
#include "MonthYearFields.h"

#include "core/settings/TkxLocales.h"

#include <QComboBox>
#include <QSpinBox>

QComboBox *makeMonthBox(QWidget *parent, const QString &objectName, int month)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(objectName);
    for (int m = 1; m <= 12; ++m)
        c->addItem(TkxLocales::MonthName(m), m);
    c->setMaxVisibleItems(12);
    // Month 3 selects index 2, whose data is 3; with 0 the first month stays selected.
    if (month >= 1 && month <= 12)
        c->setCurrentIndex(month - 1);
    return c;
}

QSpinBox *makeYearBox(QWidget *parent, const QString &objectName, int year)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(objectName);
    s->setRange(1990, 2100);
    s->setMinimumWidth(80);
    if (year >= 1990 && year <= 2100)
        s->setValue(year);
    return s;
}
