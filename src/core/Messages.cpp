/*
 * Passes information texts to one replaceable handler shared by the whole process, or writes them
 * to standard error while none is installed.
 */
#include "Messages.h"

#include <QTextStream>
#include <cstdio>

namespace {
Messages::Handler &handler()
{
    static Messages::Handler h;
    return h;
}
} // namespace

void Messages::info(const QString &text)
{
    if (handler()) {
        handler()(text);
        return;
    }
    QTextStream(stderr) << text << Qt::endl;
}

Messages::Handler Messages::setInfoHandler(Handler h)
{
    Handler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}
