/*
 * Builds command buttons with UTF-8 names and texts, and shows the tabs' short messages through
 * the application's message boxes.
 */
#include "FinanceUi.h"

#include "core/Messages.h"
#include "ui/messages/MessageBoxService.h"

#include <QPushButton>

bool askYesNo(const QString &caption, const QString &text)
{
    messageBoxes().setCaptionOverride(caption);
    const int odpowiedz = messageBoxes().ShowMessageDialog(text, MsgDlgType::mtConfirmation, {mbYes, mbNo});
    // The override is set on the shared service, so it is reset right after the question.
    messageBoxes().setCaptionOverride(QString());
    return odpowiedz == mrYes;
}

QPushButton *commandButton(QWidget *parent, const char *name, const char *text)
{
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

void showNotReady()
{
    Messages::info(QStringLiteral("Funkcja w przygotowaniu"));
}
