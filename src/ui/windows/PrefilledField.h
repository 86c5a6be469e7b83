#pragma once

class QWidget;

// Marks a field the program has just filled in for the user (a fee type's name after its symbol,
// a fee's amount after its type): until the user edits it, the field's whole text is selected
// whenever it takes the focus, by Tab or by a mouse click alike, so that typing replaces it
// instead of being added to it. `field` is a QLineEdit or a spin box; call it again after each
// fill-in. A click selects on its release, so a click-and-drag keeps what it selected.
void markPrefilled(QWidget *field);
