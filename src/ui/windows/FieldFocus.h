#pragma once

class QWidget;

// Puts `field` in front of the user: every tab page that holds it (tabs within tabs included) is
// shown, and the field takes the focus. A field on a tab the window hides is left alone. Used
// where a window refuses its OK for something missing, so the user sees what to fill in.
void showAndFocus(QWidget *field);
