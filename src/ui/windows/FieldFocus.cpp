#include "FieldFocus.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

void showAndFocus(QWidget *field)
{
    if (!field)
        return;
    // A tab page's parent is the tab widget's stack, whose parent is the tab widget.
    for (QWidget *page = field; page && !page->isWindow(); page = page->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (!tabs)
            continue;
        const int index = tabs->indexOf(page);
        if (index < 0 || !tabs->isTabVisible(index) || !tabs->isTabEnabled(index))
            return;
        tabs->setCurrentIndex(index);
    }
    field->setFocus(Qt::OtherFocusReason);
}
