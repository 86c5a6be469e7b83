#pragma once

#include <QList>
#include <QString>

class QWidget;

// A text a window shows cut: wider than the room its widget gives it.
struct CutText
{
    QString widget; // the widget's object name, else its class
    QString text;
    int needed = 0; // pixels the text needs, with the widget's own margins
    int room = 0; // pixels it has
};

// The texts of a shown window that do not fit: push buttons, check boxes, radio buttons, tool
// buttons with a caption, labels, tabs and grid column headers. Rules, to report only what a user
// sees cut:
// - hidden widgets (on another tab, not shown yet) are skipped, and so is a window not shown;
// - word-wrapped labels, labels showing a picture and tool buttons showing only an icon are
//   skipped: they have no one-line text to cut;
// - a widget with the property "mayCutText" set to true elides its text by design and is skipped;
// - a header section hidden or of width 0 is skipped; a band caption over several columns is not
//   checked.
// A text needs its width in the widget's font (fontMetrics().horizontalAdvance) plus what the style
// puts around it (a button's padding and border, a check box's indicator, a tab's or header
// section's margins and sort arrow); its room is the widget's width, the tab's width or the
// section's size.
QList<CutText> findCutTexts(const QWidget *window);

// One line per cut text: "btnZakres: „Wybierz zakres dat.” needs 140 px, has 120".
QString describeCutTexts(const QList<CutText> &cut);
