#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace report {

// A variable resolver answers a template's [name] it knows: it returns true and sets value.
// Names arrive as written in the template; resolvers compare them case-insensitively.
using VariableResolver = std::function<bool(const QString &name, QVariant &value)>;

// The chain a report run asks, in the order the resolvers were added; the first answer wins.
// The template's own <variable> defaults are asked last.
class VariableChain
{
public:
    void add(VariableResolver resolver) { m_resolvers.append(std::move(resolver)); }
    // A fixed value under a name (compared case-insensitively).
    void set(const QString &name, const QVariant &value);
    bool resolve(const QString &name, QVariant &value) const;

private:
    QList<VariableResolver> m_resolvers;
};

} // namespace report
