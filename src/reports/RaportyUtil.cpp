/*
 * Answers report variables that stand for the facility's own data. columnOf looks the name up in
 * the Variables table and gives a column, and columnText reads that column's text from the
 * database. The public functions share these two steps and differ in how they hand over the
 * result. Recognising a name needs no database access, so an unknown name costs no query.
 */
#include "RaportyUtil.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "reports/engine/ReportVariables.h"

#include <initializer_list>

namespace RaportyUtil {

namespace {

// An initializer_list does not own its elements. It works here because Variables is initialised as
// a whole at namespace scope, so the lists behind it live as long as the array.
struct FacilityVariable
{
    const char16_t *column;
    std::initializer_list<const char16_t *> names;
};

// The names a template may use for each column of the facility's data row.
const FacilityVariable Variables[] = {
    {u"NAZWA_AD", {u"NAZWA PLACÓWKI", u"Dane placówki - Nazwa"}},
    {u"KOD_AD", {u"KOD POCZTOWY", u"Dane placówki - kod pocztowy"}},
    {u"POCZTA_AD", {u"POCZTA", u"Dane placówki - Poczta"}},
    {u"ULICA_AD", {u"ULICA", u"Dane placówki - Ulica"}},
    {u"MIASTO_AD", {u"MIASTO", u"Dane placówki - Miasto"}},
    {u"SKRYTKA_AD", {u"SKRYTKA POCZTOWA", u"Dane placówki - Skrytka pocztowa"}},
    {u"TEL1_K", {u"TELEFON 1", u"Dane placówki - Telefon 1", u"TELEFON", u"Dane placówki - Telefon"}},
    {u"TEL2_K", {u"TELEFON 2", u"Dane placówki - Telefon 2"}},
    {u"FAKS", {u"FAKS", u"Dane placówki - Faks"}},
    {u"TELEKS", {u"TELEKS", u"Dane placówki - Teleks"}},
    {u"NIP", {u"NIP", u"Dane placówki - NIP"}},
    {u"REGON", {u"REGON", u"Dane placówki - Regon"}},
    {u"NAZWA_RACHUNKU", {u"NAZWA BANKU", u"Dane placówki - Nazwa banku"}},
    {u"NRKONTA", {u"NUMER KONTA BANKOWEGO", u"Dane placówki - Numer konta bankowego"}},
    {u"MAIL", {u"E-MAIL 1", u"Dane placówki - mail 1", u"E-MAIL", u"Dane placówki - mail"}},
    {u"MAIL2", {u"E-MAIL 2", u"Dane placówki - mail 2"}},
    {u"WWW", {u"ADRES WWW", u"Dane placówki - www"}},
};

// The LEFT JOIN keeps the facility's row when no account is marked default; only the account
// columns are NULL then. A column added to Variables has to be part of this select.
const QString FacilityRowSql = QStringLiteral(
    "SELECT DANEPRZEDSZKOLA.*, RF.SYMBOL_RACHUNKU, RF.NAZWA_RACHUNKU, RF.NRKONTA FROM DANEPRZEDSZKOLA "
    "LEFT JOIN RACHUNKI_FIRMOWE RF ON RF.DOMYSLNY = 1");

// The column a variable name stands for; empty for any other name.
QString columnOf(const QString &name)
{
    // The whole name has to match, whatever its case: "telefon 1" and "TELEFON" both give TEL1_K.
    // The first match wins, so a name should stand under one column only.
    for (const FacilityVariable &v : Variables)
        for (const char16_t *n : v.names)
            if (name.compare(QString::fromUtf16(n), Qt::CaseInsensitive) == 0)
                return QString::fromUtf16(v.column);
    return {};
}

// The column's text in the facility's data row (the first row, as the join may give more than
// one when several accounts are marked default); empty without a row or for NULL.
QString columnText(fdb::Transaction &tr, const QString &column)
{
    fdb::Query q(tr, FacilityRowSql);
    q.execute();
    QString text;
    if (!q.eof()) {
        const fdb::Field f = q.field(column);
        if (!f.isNull())
            text = f.asString();
    }
    q.close();
    return text;
}

} // namespace

bool isFacilityVariable(const QString &name)
{
    return !columnOf(name).isEmpty();
}

bool ResolveFacilityVariable(fdb::Transaction &tr, const QString &name, const QVariant &in, QVariant &out)
{
    // The return value tells whether the name was recognised, not whether there is text: a known
    // column that is NULL gives true and an empty text.
    const QString column = columnOf(name);
    if (column.isEmpty()) {
        out = in;
        return false;
    }
    out = columnText(tr, column);
    return true;
}

QString FacilityVariableText(fdb::Transaction &tr, const QString &name)
{
    QVariant out;
    // The return value is dropped, so an unknown name and an empty column look the same to the
    // caller.
    ResolveFacilityVariable(tr, name, QVariant(), out);
    return out.toString();
}

void addFacilityVariables(report::VariableChain &chain, fdb::Transaction &tr)
{
    // The lambda keeps a reference to tr, so the transaction has to outlive each use of the chain.
    // For an unknown name it returns false and leaves value untouched.
    chain.add([&tr](const QString &name, QVariant &value) {
        const QString column = columnOf(name);
        if (column.isEmpty())
            return false;
        value = columnText(tr, column);
        return true;
    });
}

} // namespace RaportyUtil
