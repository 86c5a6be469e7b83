#include "ChildWindowTabs.h"

#include <QHash>

namespace {
QHash<QString, ChildWindowTabFactory> &factories()
{
    static QHash<QString, ChildWindowTabFactory> f;
    return f;
}
} // namespace

void registerChildWindowTab(const QString &caption, ChildWindowTabFactory factory)
{
    factories().insert(caption, std::move(factory));
}

ChildWindowTab *makeChildWindowTab(const QString &caption, FacilitySession &session, fdb::Transaction &tr,
                                   ChildWindowTab::SaveFirst saveFirst, QWidget *parent)
{
    const auto f = factories().constFind(caption);
    if (f == factories().cend() || !*f)
        return nullptr;
    return (*f)(session, tr, std::move(saveFirst), parent);
}
