/*
 * Stands in for the user: the presenter records each request and answers it from a queue, while
 * ScriptedMessageBoxes puts that presenter into the shared service for its own lifetime and then
 * restores what was there. Scopes that overlap must end in reverse order, or a finished one's
 * presenter comes back.
 */
#include "ScriptedMessageBoxes.h"

#include <algorithm>

MessageBoxAnswer ScriptedMessageBoxPresenter::present(const MessageBoxRequest &request)
{
    m_shown.append(request);
    MessageBoxAnswer answer;
    answer.RememberChecked = request.RememberChecked;
    answer.TextWidthLimit = request.TextWidthLimit;

    QList<MsgDlgBtn> offered = request.Buttons.inOrder();
    // Help does not close a box, so OK with Help still counts as a box without a choice.
    offered.removeAll(mbHelp);

    // A box without a choice (an information box) answers itself and leaves the queue alone.
    if (offered.size() == 1) {
        answer.Result = buttonInfo(offered.first()).Result;
        return answer;
    }
    if (!m_answers.isEmpty()) {
        const ScriptedAnswer scripted = m_answers.dequeue();
        // Closing is accepted for any box. A box with only Yes and No that is given mrOk ends as
        // mrCancel with a problem noted; the answer is used up and its Remember state still
        // applies.
        const bool isOffered = scripted.Result == mrCancel
            || std::any_of(offered.cbegin(), offered.cend(),
                           [&](MsgDlgBtn b) { return buttonInfo(b).Result == scripted.Result; });
        if (isOffered) {
            answer.Result = scripted.Result;
        } else {
            // The text goes in last, so a %1 or %2 inside it is left alone.
            m_problems << QStringLiteral("answer %1 is not offered by the box \"%2\"")
                              .arg(scripted.Result)
                              .arg(request.Text);
            answer.Result = mrCancel;
        }
        if (scripted.Remember)
            answer.RememberChecked = *scripted.Remember;
        return answer;
    }
    m_problems << QStringLiteral("no answer scripted for the box \"%1\"").arg(request.Text);
    answer.Result = mrCancel;
    return answer;
}

void ScriptedMessageBoxPresenter::Clear()
{
    m_answers.clear();
    m_shown.clear();
    m_problems.clear();
}

ScriptedMessageBoxes::ScriptedMessageBoxes() : m_presenter(std::make_shared<ScriptedMessageBoxPresenter>())
{
    m_previous = messageBoxes().setPresenter(m_presenter);
    m_previousInfo = Messages::setInfoHandler(
        [](const QString &text) { messageBoxes().ShowInformation(text); });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    Messages::setInfoHandler(std::move(m_previousInfo));
    messageBoxes().setPresenter(std::move(m_previous));
}

QStringList ScriptedMessageBoxes::texts() const
{
    QStringList texts;
    for (const MessageBoxRequest &r : m_presenter->shown())
        texts << r.Text;
    return texts;
}
