#pragma once

class QDialog;
class QHBoxLayout;

// The row under a dialog's content: "&OK" (btnOK; Ctrl+Enter anywhere in the dialog) and
// "&Anuluj" (btnAnuluj; Esc) on the right, wired to the dialog's accept() and reject(). With
// `okDefault` Enter in a field presses OK; a dialog whose grid edits cells on Enter passes false.
// Whatever else belongs in the row goes in front of the stretch (insertWidget(0, ...)).
QHBoxLayout *makeOkCancelRow(QDialog *dialog, bool okDefault = true);
