#pragma once

#include <QString>

class IConfiguration;

// What the payment and advance dialogs propose next: the operator's last payment description,
// last refund reason and last advance purpose (settings of the logged-in operator).
namespace OstatnieWybory {

enum class Rodzaj {
    TypWplaty, // "ostatni typ wpłaty"
    TypZwrotu, // "ostatni typ zwrotu należności opiekunowi"
    CelZaliczki // "ostatni cel zaliczki"
};

QString odczytaj(IConfiguration &ustawienia, Rodzaj rodzaj);
void zapamietaj(IConfiguration &ustawienia, Rodzaj rodzaj, const QString &tekst);

} // namespace OstatnieWybory
