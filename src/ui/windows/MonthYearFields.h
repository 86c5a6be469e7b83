#pragma once

class QComboBox;
class QSpinBox;
class QString;
class QWidget;

// The month and year fields of the windows that choose a settlement month or a range of them.
// A drop-down of the twelve month names, each with its number (1–12) as data; `month` selected
// when it is a month.
QComboBox *makeMonthBox(QWidget *parent, const QString &objectName, int month = 0);
// A year field, 1990–2100; `year` set when it lies in that range.
QSpinBox *makeYearBox(QWidget *parent, const QString &objectName, int year = 0);
