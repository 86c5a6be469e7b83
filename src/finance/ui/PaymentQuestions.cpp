/*
 * Asks under a temporary title; the override is cleared afterwards so that later messages don't
 * inherit it.
 */
#include "PaymentQuestions.h"

#include "ui/messages/MessageBoxService.h"

bool askYesNo(const QString &caption, const QString &text)
{
    MessageBoxes().SetCaptionOverride(caption);
    const int odpowiedz = MessageBoxes().ShowMessageDialog(text, MsgDlgType::mtConfirmation, {mbYes, mbNo});
    MessageBoxes().SetCaptionOverride(QString());
    return odpowiedz == mrYes;
}
