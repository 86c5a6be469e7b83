/*
 * Keeps one process-wide operator object behind a mutex, created on first access and again after a
 * null replaces it.
 */
#include "ContextUser.h"

#include <QMutex>

namespace {
QMutex g_userMutex;
std::unique_ptr<IContextUser> g_user;
} // namespace

IContextUser &ContextUser()
{
    QMutexLocker lock(&g_userMutex);
    if (!g_user)
        g_user = std::make_unique<TContextUser>();
    return *g_user;
}

void SetContextUser(std::unique_ptr<IContextUser> user)
{
    QMutexLocker lock(&g_userMutex);
    g_user = std::move(user);
}
