#pragma once

#include <QString>

// One known facility (an entry of the facility list).
struct TBazaDanych
{
    QString NazwaBazyDanych;
    QString PelnaNazwaPlikuBazyDanych;
    QString IPBazyDanych;
    bool BazaZdalna = false;
    int PortSerwera = 3050;
    QString UUID;
    QString ConnectionString; // set only on the data module's current facility

    // Copies every field but ConnectionString.
    void Assign(const TBazaDanych &other)
    {
        const QString cs = ConnectionString;
        *this = other;
        ConnectionString = cs;
    }
};
