#pragma once

#include <QString>

class QPushButton;
class QWidget;

// Small pieces the payment windows and tabs share.

// A Yes/No question with its title bar text; true for "Tak".
bool askYesNo(const QString &caption, const QString &text);
// A command button named `name` (tests find it by that name).
QPushButton *commandButton(QWidget *parent, const char *name, const char *text);
// A command whose report is not built yet: "Funkcja w przygotowaniu".
void showNotReady();
