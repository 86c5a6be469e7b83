/*
 * Collects the settings of the next message box and turns them, with a call's text, kind and
 * buttons, into one MessageBoxRequest that a replaceable presenter answers. The other Show methods
 * fill the settings and end in MessageBoxService::ShowMessageDialog, which clears the one-box
 * settings as it returns. The remember state and the text width limit come back in the answer and
 * carry over to later boxes. The free Show functions pass their calls to one shared service.
 */
#include "MessageBoxService.h"

#include <QTextStream>

namespace {

// Until the desktop program installs its boxes: the text goes to standard error and every
// question is answered as if the box had been closed.
class ConsolePresenter : public IMessageBoxPresenter
{
public:
    MessageBoxAnswer present(const MessageBoxRequest &request) override
    {
        QTextStream err(stderr);
        err << request.Caption << QStringLiteral(": ") << request.Text << Qt::endl;
        if (!request.Details.isEmpty())
            err << request.Details << Qt::endl;
        // Handing back the incoming check state and width limit leaves the service's kept values
        // as they were, since ShowMessageDialog stores both from the answer.
        return {mrCancel, request.RememberChecked, request.TextWidthLimit};
    }
};

// Puts the one-box settings back however the box ended.
template<class F>
struct OnExit
{
    F f;
    ~OnExit() { f(); }
};
template<class F>
OnExit(F) -> OnExit<F>;

} // namespace

// With three shown buttons, position 2 gives shown[1], while 0 or 4 falls back to shown[0]. An
// empty set gives mbOK although no button is shown.
MsgDlgBtn MessageBoxRequest::defaultButton() const
{
    const QList<MsgDlgBtn> shown = Buttons.inOrder();
    if (shown.isEmpty())
        return mbOK;
    if (DefaultPosition >= 1 && DefaultPosition <= shown.size())
        return shown[DefaultPosition - 1];
    return shown.first();
}

QString MessageBoxService::defaultRememberCaption()
{
    return QStringLiteral("Zapamiętaj wybór i nie zadawaj więcej tego pytania");
}

MessageBoxService::MessageBoxService()
    : m_presenter(std::make_shared<ConsolePresenter>()), m_applicationTitle(QStringLiteral("Fedmir"))
{ }

// The checked argument counts only with a non-empty caption; with an empty one ShowMessageDialog
// takes m_lastRememberState instead.
void MessageBoxService::setRememberCheckBox(bool visible, const QString &caption, bool checked)
{
    m_rememberVisible = visible;
    m_rememberCaption = caption;
    m_rememberInitial = checked;
}

std::shared_ptr<IMessageBoxPresenter> MessageBoxService::setPresenter(
    std::shared_ptr<IMessageBoxPresenter> presenter)
{
    std::shared_ptr<IMessageBoxPresenter> previous = std::move(m_presenter);
    // A null presenter brings the console one back, so ShowMessageDialog can call m_presenter
    // without a null check.
    m_presenter = presenter ? std::move(presenter) : std::make_shared<ConsolePresenter>();
    return previous;
}

void MessageBoxService::openHelp() const
{
    if (m_helpHandler)
        m_helpHandler();
}

// True means that linkUrl accepted the link, even when no opener is set.
bool MessageBoxService::openLink(const QString &link) const
{
    const std::optional<QUrl> url = linkUrl(link);
    if (!url)
        return false;
    if (m_linkOpener)
        m_linkOpener(*url);
    return true;
}

int MessageBoxService::ShowMessageDialog(const QString &text, MsgDlgType kind, MsgDlgButtons buttons)
{
    // The guard also runs when present() throws, so a failed box can't pass its caption, link or
    // details on to the next one. m_rememberInitial stays, as it is read only with a non-empty
    // caption, and both places that set a caption set it too.
    OnExit reset{[this] {
        m_captionOverride.clear();
        m_defaultPosition = 1;
        m_rememberVisible = false;
        m_rememberCaption.clear();
        m_link.clear();
        m_details.clear();
    }};

    MessageBoxRequest request;
    request.Caption = m_captionOverride.isEmpty() ? kindCaption(kind, m_applicationTitle) : m_captionOverride;
    request.Text = text;
    request.Kind = kind;
    // A box must offer a way to answer it.
    request.Buttons = buttons.isEmpty() || buttons == MsgDlgButtons{mbHelp} ? MsgDlgButtons{mbOK} : buttons;
    // A request for Help alone was just replaced by OK, so Help goes back in and the box gets
    // both.
    if (buttons.contains(mbHelp))
        request.Buttons.insert(mbHelp);
    request.DefaultPosition = m_defaultPosition;
    request.RememberVisible = m_rememberVisible;
    request.RememberCaption = m_rememberCaption.isEmpty() ? defaultRememberCaption() : m_rememberCaption;
    request.RememberChecked = m_rememberCaption.isEmpty() ? m_lastRememberState : m_rememberInitial;
    request.Link = m_link;
    request.Details = m_details;
    request.TextWidthLimit = m_textWidthLimit;

    const MessageBoxAnswer answer = m_presenter->present(request);
    // The limit only grows: from 400, an answer of 520 makes later boxes start at 520, and an
    // answer of 0 changes nothing.
    m_textWidthLimit = std::max(m_textWidthLimit, answer.TextWidthLimit);
    m_lastRememberState = answer.RememberChecked;
    return answer.Result;
}

void MessageBoxService::ShowInformation(const QString &text, const QString &link)
{
    m_captionOverride = m_applicationTitle + QStringLiteral(" - komunikat");
    m_rememberVisible = false;
    m_link = link;
    ShowMessageDialog(text, MsgDlgType::mtInformation, {mbOK});
}

int MessageBoxService::ShowMessageBox(const QString &text, const QString &caption, quint32 flags)
{
    const DecodedMessageBoxFlags decoded = decodeMessageBoxFlags(flags);
    m_captionOverride = caption;
    m_defaultPosition = decoded.DefaultPosition;
    m_rememberVisible = false;
    m_link.clear();
    return ShowMessageDialog(text, decoded.Kind, decoded.Buttons);
}

int MessageBoxService::ShowMessageDialogWithChoice(const QString &text, MsgDlgType kind,
                                                   MsgDlgButtons buttons, bool &remembered,
                                                   const QString &checkCaption)
{
    m_rememberVisible = true;
    m_rememberCaption = checkCaption;
    m_rememberInitial = remembered;
    if (checkCaption.isEmpty())
        m_lastRememberState = remembered; // the default caption takes the last state: make it the caller's
    const int result = ShowMessageDialog(text, kind, buttons);
    // m_lastRememberState isn't among the settings cleared on return, so it still holds the state
    // this box closed with.
    remembered = m_lastRememberState;
    return result;
}

MessageBoxService &messageBoxes()
{
    static MessageBoxService boxes;
    return boxes;
}

int ShowMessageDialog(const QString &text, MsgDlgType kind, MsgDlgButtons buttons)
{
    return messageBoxes().ShowMessageDialog(text, kind, buttons);
}

void ShowInformation(const QString &text, const QString &link)
{
    messageBoxes().ShowInformation(text, link);
}

int ShowMessageBox(const QString &text, const QString &caption, quint32 flags)
{
    return messageBoxes().ShowMessageBox(text, caption, flags);
}

int ShowMessageDialogWithChoice(const QString &text, MsgDlgType kind, MsgDlgButtons buttons, bool &remembered,
                                const QString &checkCaption)
{
    return messageBoxes().ShowMessageDialogWithChoice(text, kind, buttons, remembered, checkCaption);
}
