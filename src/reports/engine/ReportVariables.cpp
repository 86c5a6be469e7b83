/*
 * Looks a name up through a list of resolver functions; fixed values join the same list, so an
 * earlier resolver for a name beats a later set.
 */
#include "ReportVariables.h"

namespace report {

void VariableChain::set(const QString &name, const QVariant &value)
{
    add([name, value](const QString &asked, QVariant &out) {
        if (asked.compare(name, Qt::CaseInsensitive) != 0)
            return false;
        out = value;
        return true;
    });
}

bool VariableChain::resolve(const QString &name, QVariant &value) const
{
    for (const VariableResolver &r : m_resolvers) {
        QVariant v;
        if (r && r(name, v)) {
            value = v;
            return true;
        }
    }
    return false;
}

} // namespace report
