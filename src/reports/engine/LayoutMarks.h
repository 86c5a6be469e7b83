#pragma once

#include <QChar>
#include <QString>

namespace report {

// Stand-ins for [Page] and [Pages] while laying out: the page of a band is known only when it
// is placed, the page count only at the end. Characters of the private-use area never occur
// in data.
inline constexpr QChar kPageMark{0xE000};
inline constexpr QChar kPagesMark{0xE001};

// Ends a layout run early: a fault in the template or the data, or the caller's cancel.
struct LayoutAbort
{
    QString message;
    bool cancelled = false;
};

} // namespace report
