#pragma once

#include "MessageBoxRules.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

// Everything a box shows, fully resolved (the caption is the one the user sees).
struct MessageBoxRequest
{
    QString Caption;
    QString Text; // plain text, never markup
    MsgDlgType Kind = MsgDlgType::mtInformation;
    MsgDlgButtons Buttons;
    int DefaultPosition = 1; // 1-based among the shown buttons
    bool RememberVisible = false;
    QString RememberCaption;
    bool RememberChecked = false;
    QString Link; // "target|shown text", or empty
    QString Details; // the technical part under "Szczegóły" (plain text), or empty
    int TextWidthLimit = 400;

    // The default button: the shown button at the default position, else the first shown one.
    MsgDlgBtn defaultButton() const;
};

struct MessageBoxAnswer
{
    int Result = mrCancel;
    bool RememberChecked = false;
    int TextWidthLimit = 0; // W as the box left it
};

// Shows a box and waits for its answer: the real dialog in the program, a queue of scripted
// answers in tests.
class IMessageBoxPresenter
{
public:
    virtual ~IMessageBoxPresenter() = default;
    virtual MessageBoxAnswer present(const MessageBoxRequest &request) = 0;
};

// The message boxes of the program, with the settings kept between calls. The caption override,
// the link, the default button and the remember check box apply to the next box only; the text
// width limit grows during the run and is never reset.
class MessageBoxService
{
public:
    static constexpr int InitialTextWidthLimit = 400;
    static QString defaultRememberCaption();

    MessageBoxService();

    // Settings for the next box.
    void setCaptionOverride(const QString &caption) { m_captionOverride = caption; }
    QString captionOverride() const { return m_captionOverride; }
    void setLink(const QString &link) { m_link = link; }
    QString link() const { return m_link; }
    // The technical part of the next box, behind its "Szczegóły" button (a failure's database
    // message, SQL code and statement).
    void setDetails(const QString &details) { m_details = details; }
    QString details() const { return m_details; }
    void setDefaultButtonPosition(int position) { m_defaultPosition = position; }
    int defaultButtonPosition() const { return m_defaultPosition; }
    // An empty caption shows the default one, ticked as the last box left it.
    void setRememberCheckBox(bool visible, const QString &caption = {}, bool checked = false);
    bool rememberCheckBoxVisible() const { return m_rememberVisible; }
    bool lastRememberState() const { return m_lastRememberState; }
    int textWidthLimit() const { return m_textWidthLimit; }

    QString applicationTitle() const { return m_applicationTitle; }
    void setApplicationTitle(const QString &title) { m_applicationTitle = title; }

    // Returns the previous presenter.
    std::shared_ptr<IMessageBoxPresenter> setPresenter(std::shared_ptr<IMessageBoxPresenter> presenter);
    std::shared_ptr<IMessageBoxPresenter> presenter() const { return m_presenter; }

    // What the Help button and the link do (the desktop program sets them; the defaults do nothing).
    void setHelpHandler(std::function<void()> handler) { m_helpHandler = std::move(handler); }
    void setLinkOpener(std::function<void(const QUrl &)> opener) { m_linkOpener = std::move(opener); }
    void openHelp() const;
    // Opens the link's target when it is a web or mail address; false otherwise.
    bool openLink(const QString &link) const;

    // The core box: the caption is the override when set, otherwise the kind's caption.
    int ShowMessageDialog(const QString &text, MsgDlgType kind, MsgDlgButtons buttons);
    // The information box of nearly every message: "<title> - komunikat", OK, the caller's link.
    void ShowInformation(const QString &text, const QString &link = {});
    // The box driven by Windows message-box flags; a non-empty caption replaces the kind's one.
    int ShowMessageBox(const QString &text, const QString &caption, quint32 flags);
    // The core box with the remember check box; `remembered` goes in as its state and comes back
    // as the state the box closed with.
    int ShowMessageDialogWithChoice(const QString &text, MsgDlgType kind, MsgDlgButtons buttons,
                                    bool &remembered, const QString &checkCaption);

private:
    std::shared_ptr<IMessageBoxPresenter> m_presenter;
    std::function<void()> m_helpHandler;
    std::function<void(const QUrl &)> m_linkOpener;
    QString m_applicationTitle;

    QString m_captionOverride;
    QString m_link;
    QString m_details;
    int m_defaultPosition = 1;
    bool m_rememberVisible = false;
    QString m_rememberCaption;
    bool m_rememberInitial = false;
    bool m_lastRememberState = false;
    int m_textWidthLimit = InitialTextWidthLimit;
};

// The program's message boxes.
MessageBoxService &messageBoxes();

// The calls the rest of the program makes.
int ShowMessageDialog(const QString &text, MsgDlgType kind, MsgDlgButtons buttons);
void ShowInformation(const QString &text, const QString &link = {});
int ShowMessageBox(const QString &text, const QString &caption, quint32 flags);
int ShowMessageDialogWithChoice(const QString &text, MsgDlgType kind, MsgDlgButtons buttons, bool &remembered,
                                const QString &checkCaption);
