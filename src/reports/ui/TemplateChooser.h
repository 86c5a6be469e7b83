#pragma once

#include "TemplateSampleData.h"

#include <QString>

class QAbstractButton;
class QComboBox;
class QWidget;

namespace report {
class TemplateStore;
}

// Refills a template chooser with the templates of a kind, keeping the chosen name when it is
// still listed, else choosing the first (none when the kind has no template).
void FillTemplateList(const report::TemplateStore &store, const QString &kind, QComboBox *chooser);
// The same over the program's reports folder.
void FillTemplateList(const QString &kind, QComboBox *chooser);

// What a report window hands the template editor beside the kind and its chooser.
struct TemplateEditing
{
    QWidget *owner = nullptr;
    const report::TemplateStore *store = nullptr; // null: the program's reports folder
    QString kind;
    QComboBox *chooser = nullptr; // the chosen template and the list refilled after editing
    QString templateName; // a window with a fixed template and no chooser
    // Data for the editor's live preview; none: sample rows made up from the template's fields.
    TemplateSampleProvider sampleData;
};

// "Edycja wybranego szablonu dokumentu": after the right ur_PozostaleUstawienia (otherwise the
// no-right message and nothing opens) the editor opens modally on the chosen template (the fixed
// one of a window without a chooser), or on a new one when the chooser is empty; afterwards the
// chooser is refilled, so a template saved under a new name is listed and the previous choice stays
// chosen. False when the editor did not open.
bool editChosenTemplate(const TemplateEditing &editing);

// Gives a window's btnEdytujSzablon its hint and makes it open the editor.
void setUpTemplateEditButton(QAbstractButton *button, const TemplateEditing &editing);
