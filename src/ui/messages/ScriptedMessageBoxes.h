#pragma once

#include "MessageBoxService.h"
#include "core/Messages.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <memory>
#include <optional>

// One scripted answer: the result code (mrCancel also stands for closing the box by its window
// button) and, when given, the state the remember check box is left in.
struct ScriptedAnswer
{
    int Result = mrOk;
    std::optional<bool> Remember;
};

// Answers boxes from a queue instead of showing them, and records every box it was asked to
// show. A box with a single button (an information box) is answered with that button and takes
// nothing from the queue; every box that offers a choice takes the next answer. A choice box
// with the queue empty is answered as closed (2) and noted as a problem, as is an answer the
// box does not offer.
class ScriptedMessageBoxPresenter : public IMessageBoxPresenter
{
public:
    void answer(int result, std::optional<bool> remember = std::nullopt)
    {
        m_answers.enqueue({result, remember});
    }
    MessageBoxAnswer present(const MessageBoxRequest &request) override;

    const QList<MessageBoxRequest> &shown() const { return m_shown; }
    QStringList problems() const { return m_problems; }
    int pendingAnswers() const { return int(m_answers.size()); }
    void Clear();

private:
    QQueue<ScriptedAnswer> m_answers;
    QList<MessageBoxRequest> m_shown;
    QStringList m_problems;
};

// Scripted answers for a scope (tests): the program's boxes and the information messages of the
// core code go to a scripted presenter until the scope ends. Nothing ever waits for a user.
//
//     ScriptedMessageBoxes boxes;
//     boxes.answer(mrYes);
//     window.actUsunExecute();
//     QCOMPARE(boxes.last().Text, "Na pewno ...");
class ScriptedMessageBoxes
{
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes();
    ScriptedMessageBoxes(const ScriptedMessageBoxes &) = delete;
    ScriptedMessageBoxes &operator=(const ScriptedMessageBoxes &) = delete;

    void answer(int result, std::optional<bool> remember = std::nullopt)
    {
        m_presenter->answer(result, remember);
    }
    const QList<MessageBoxRequest> &shown() const { return m_presenter->shown(); }
    // The texts of the boxes shown, in order.
    QStringList texts() const;
    const MessageBoxRequest &last() const { return m_presenter->shown().last(); }
    QStringList problems() const { return m_presenter->problems(); }
    int pendingAnswers() const { return m_presenter->pendingAnswers(); }
    void Clear() { m_presenter->Clear(); }

private:
    std::shared_ptr<ScriptedMessageBoxPresenter> m_presenter;
    std::shared_ptr<IMessageBoxPresenter> m_previous;
    Messages::Handler m_previousInfo;
};
