#pragma once

class QString;
class QWidget;

// The page of a tab another part of the program supplies, shown while it is not there: "Funkcja w
// przygotowaniu", greyed, in its middle.
QWidget *makeNotReadyPage(QWidget *parent, const QString &objectName);
