#pragma once

#include <QDate>
#include <QWidget>

class IConfiguration;
class QCheckBox;
class QComboBox;
class QSpinBox;

// A check box ("Pokaż tylko należności od") with a range of whole months: from month and year to
// month and year. At first the range is the school year of the settlement month, checked.
// changed() after every change of the box or the range.
class MonthRangeFilter : public QWidget
{
    Q_OBJECT

public:
    // `prefix` names the fields ("Naleznosci": cbNaleznosci, cbxNaleznosciOdMiesiaca ...).
    MonthRangeFilter(const QString &caption, const QString &prefix, QWidget *parent = nullptr);

    void setSchoolYear(IConfiguration &settings);
    // Sets and checks the range (the account window's SetDateRange).
    void setRange(const QDate &from, const QDate &to);
    // First day of the "from" month and last day of the "to" month; both invalid when unchecked.
    QDate from() const;
    QDate to() const;

Q_SIGNALS:
    void changed();

private:
    QCheckBox *m_check;
    QComboBox *m_fromMonth;
    QSpinBox *m_fromYear;
    QComboBox *m_toMonth;
    QSpinBox *m_toYear;
};
