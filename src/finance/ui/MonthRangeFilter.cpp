/*
 * Turns a check box and two month/year pairs into a date range of whole months. Changes to the
 * five fields end in changed(), and listeners then read from() and to(). Setting a range in code
 * emits the signal once, after all fields hold their new values.
 */
#include "MonthRangeFilter.h"

#include "records/participation/RokSzkolny.h"
#include "ui/windows/MonthYearFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

MonthRangeFilter::MonthRangeFilter(const QString &caption, const QString &prefix, QWidget *parent)
    : QWidget(parent)
{
    m_check = new QCheckBox(caption, this);
    m_check->setObjectName(QStringLiteral("cb") + prefix);
    m_fromMonth = makeMonthBox(this, QStringLiteral("cbx") + prefix + QStringLiteral("OdMiesiaca"));
    m_fromYear = makeYearBox(this, QStringLiteral("seRok") + prefix + QStringLiteral("Poczatkowy"));
    m_toMonth = makeMonthBox(this, QStringLiteral("cbx") + prefix + QStringLiteral("DoMiesiaca"));
    m_toYear = makeYearBox(this, QStringLiteral("seRok") + prefix + QStringLiteral("Koncowy"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_check);
    layout->addWidget(m_fromMonth);
    layout->addWidget(m_fromYear);
    layout->addWidget(new QLabel(QStringLiteral("do"), this));
    layout->addWidget(m_toMonth);
    layout->addWidget(m_toYear);
    layout->addStretch(1);
    connect(m_check, &QCheckBox::toggled, this, &MonthRangeFilter::changed);
    for (QComboBox *c : {m_fromMonth, m_toMonth})
        connect(c, &QComboBox::currentIndexChanged, this, &MonthRangeFilter::changed);
    for (QSpinBox *s : {m_fromYear, m_toYear})
        connect(s, &QSpinBox::valueChanged, this, &MonthRangeFilter::changed);
}

// Takes the first and last day of the settlement month's school year and passes them to
// setRange(), which also ticks the box.
void MonthRangeFilter::setSchoolYear(IConfiguration &settings)
{
    const TWybranyZakresDat z = rokSzkolnyMiesiacaRozliczeniowego(settings);
    setRange(z.pierwszyDzien(), z.ostatniDzien());
}

void MonthRangeFilter::setRange(const QDate &from, const QDate &to)
{
    {
        // Without the blockers listeners would run up to five times and could read a half-set
        // range, such as a new start with the old end.
        const QSignalBlocker a(m_check), b(m_fromMonth), c(m_fromYear), d(m_toMonth), e(m_toYear);
        m_fromMonth->setCurrentIndex(from.month() - 1);
        m_fromYear->setValue(from.year());
        m_toMonth->setCurrentIndex(to.month() - 1);
        m_toYear->setValue(to.year());
        m_check->setChecked(true);
    }
    Q_EMIT changed();
}

QDate MonthRangeFilter::from() const
{
    // The combo index runs from 0 to 11, so index 2 is month 3.
    return m_check->isChecked() ? QDate(m_fromYear->value(), m_fromMonth->currentIndex() + 1, 1) : QDate();
}

QDate MonthRangeFilter::to() const
{
    if (!m_check->isChecked())
        return {};
    const QDate p(m_toYear->value(), m_toMonth->currentIndex() + 1, 1);
    // For February 2024 this is 1 February plus 28 days, 29 February.
    return p.addDays(p.daysInMonth() - 1);
}
