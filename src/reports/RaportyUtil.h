#pragma once

#include <QString>
#include <QVariant>

namespace fdb {
class Transaction;
}

namespace report {
class VariableChain;
}

// The facility's data every template may print: "NAZWA PLACÓWKI", "Dane placówki - Nazwa", ...
// (names compared case-insensitively), read from the facility row joined with the default
// company bank account.
namespace RaportyUtil {

// value out = value in, unless name is a facility variable: then that column's text.
// The facility row is read again for every recognised name.
bool ResolveFacilityVariable(fdb::Transaction &tr, const QString &name, const QVariant &in, QVariant &out);
// The text ResolveFacilityVariable gives for an empty value in.
QString FacilityVariableText(fdb::Transaction &tr, const QString &name);
bool isFacilityVariable(const QString &name);
// Adds the facility resolver to a report's variable chain (first, as every report asks it first).
void addFacilityVariables(report::VariableChain &chain, fdb::Transaction &tr);

} // namespace RaportyUtil
