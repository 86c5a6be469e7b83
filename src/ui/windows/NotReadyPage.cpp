/*
 * Builds a placeholder page owned by the given parent: one label with the shared not-ready text,
 * centred by a layout.
 */
#include "NotReadyPage.h"

#include "ui/commands/MainWindowCommands.h"

#include <QLabel>
#include <QVBoxLayout>

QWidget *makeNotReadyPage(QWidget *parent, const QString &objectName)
{
    auto *page = new QWidget(parent);
    page->setObjectName(objectName);
    auto *uklad = new QVBoxLayout(page);
    auto *opis = new QLabel(notReadyTooltip(), page);
    // Disabling the label is what greys it.
    opis->setEnabled(false);
    opis->setAlignment(Qt::AlignCenter);
    uklad->addWidget(opis);
    return page;
}
