#pragma once

#include <QList>

class FacilitySession;
class QWidget;

// Puts the finance windows into the main window: "actPrzeliczMiesiac" opens the calculation for
// all guardians (after the right ur_KartotekaOpiekunow_FinansePrzeliczanieMiesiaca), and
// "Zamknij miesiąc" asks through T_frmCloseMonth and closes the month.
void registerFinanceWindows();

// The main window's quick entries: a payment of a guardian chosen in the payment dialog, booked
// by default on today's day of the settlement month (the log entry of kind 5, the description
// remembered), and an advance (the purpose remembered). Each in a transaction of its own.
void addPaymentInteractive(QWidget *mainWindow, FacilitySession &session);
void addAdvanceInteractive(QWidget *mainWindow, FacilitySession &session);

// The closing of a month as the main window's button runs it: the confirmation window, then the
// closed month's row and its activity-log entry. True when the month was closed; a database
// error is shown and gives false.
bool closeMonthInteractive(QWidget *mainWindow, FacilitySession &session, int month, int year);

// The finance windows for the window gallery, built without user input on the session's
// facility: the month closing and the calculation windows. The caller owns them.
QList<QWidget *> financeGalleryWindows(FacilitySession &session, QWidget *parent = nullptr);
