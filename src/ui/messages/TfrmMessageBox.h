#pragma once

#include "MessageBoxService.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

// The message box window: an icon, the text in a scrolling area, an optional remember check box
// and link, and a centred row of the chosen buttons. The text is always plain text.
class TfrmMessageBox : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmMessageBox(const MessageBoxRequest &request, QWidget *parent = nullptr);

    QPushButton *button(MsgDlgBtn button) const { return m_buttons[button]; }
    QList<QPushButton *> shownButtons() const;
    QPushButton *defaultButton() const;
    QLabel *shownIcon() const;
    MsgDlgType kind() const { return m_request.Kind; }
    QString messageText() const { return m_request.Text; }

    bool rememberChecked() const;
    int textWidthLimit() const { return m_layout.TextWidthLimit; }
    const MessageBoxLayout &layout() const { return m_layout; }

    // Copies the message text, and the details when there are any, to the clipboard (the
    // label's context menu, Ctrl+C).
    void copyMessageText();
    // Shows or hides the details under the buttons ("Szczegóły").
    void showDetails(bool shown);
    // What a click on the link does.
    void activateLink();

    QLabel *imgWarning;
    QLabel *imgError;
    QLabel *imgInformation;
    QLabel *imgConfirmation;
    QLabel *imgCustom;
    QScrollArea *scbxMessageArea;
    QLabel *lblMessageText;
    QCheckBox *cbZapamietaj;
    QLabel *lblLink;
    // Only when the box has details: the button that shows them and the read-only text.
    QPushButton *btnSzczegoly = nullptr;
    QPlainTextEdit *memSzczegoly = nullptr;

public Q_SLOTS:
    void reject() override; // closing by the window button or Esc answers 2

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildIcons();
    void buildButtons();
    void arrange();

    MessageBoxRequest m_request;
    std::array<QPushButton *, mbCount> m_buttons{};
    MessageBoxLayout m_layout;
    int m_collapsedHeight = 0;
    int m_expandedHeight = 0;
};

// Shows the real box modally. `autoAnswer`, when set, runs on the open box (tests and the gallery
// use it to press a button or close the box without a user).
class DialogMessageBoxPresenter : public IMessageBoxPresenter
{
public:
    MessageBoxAnswer present(const MessageBoxRequest &request) override;
    std::function<void(TfrmMessageBox &box)> autoAnswer;
};

// Makes the program's message boxes real windows and routes the core's information messages
// (Messages::info) to the information box. The desktop program calls it once at start-up.
void installMessageBoxes(const QString &applicationTitle = QStringLiteral("Fedmir"));
