/*
 * Turns an operation code into its Polish display text with a single switch over the header's
 * constants. A constant added there needs a case here too, otherwise its entries show an empty
 * name.
 */
#include "TypOperacji.h"

namespace TypOperacji {

QString nazwa(int typ)
{
    switch (typ) {
    case WplataOdOpiekuna:
        return QStringLiteral("Wpłata od opiekuna");
    case ZajeciaDodatkowe:
        return QStringLiteral("Zajęcia dodatkowe");
    case ZajeciaDodatkoweZwrot:
        return QStringLiteral("Zajęcia dodatkowe - zwrot");
    case Oplata:
        return QStringLiteral("Opłata");
    case OplataZwrot:
        return QStringLiteral("Opłata - zwrot");
    case Przeniesienie:
        return QStringLiteral("Przeniesienie z poprzedniego miesiąca");
    case Posilek:
        return QStringLiteral("Posiłek");
    case PosilekZwrot:
        return QStringLiteral("Posiłek - zwrot");
    case RozliczenieZaliczki:
        return QStringLiteral("Rozliczenie zaliczki");
    case ZwrotSrodkowOpiekunowi:
        return QStringLiteral("Zwrot środków opiekunowi");
    // A code such as 0 or 11 ends here with a null string; nothing is thrown.
    default:
        return {};
    }
}

} // namespace TypOperacji
