#include "PrefilledField.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// Watches the field (focus) and its text editor (the click; a spin box's own line edit).
class PrefilledSelection : public QObject
{
public:
    PrefilledSelection(QWidget *field, QLineEdit *editor) : QObject(field), m_field(field), m_editor(editor)
    {
        setObjectName(QStringLiteral("prefilledSelection"));
        field->installEventFilter(this);
        if (editor != field)
            editor->installEventFilter(this);
        // Typed by the user: from now on an ordinary field.
        connect(editor, &QLineEdit::textEdited, this, [this] {
            m_active = false;
            m_selectOnRelease = false;
        });
    }

    void activate() { m_active = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_active)
            return false;
        if (watched == m_field && event->type() == QEvent::FocusIn) {
            // A click places the cursor under the mouse after the focus arrives: the first click
            // in the field selects again once it is released (also when the focus came first by
            // another way, such as the tab holding the field being shown). Tab selects by itself;
            // any other way in is selected here.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
                selectAll();
            m_selectOnRelease = true;
        } else if (watched == m_field && event->type() == QEvent::FocusOut) {
            m_selectOnRelease = false;
        } else if (watched == m_editor && event->type() == QEvent::MouseButtonRelease && m_selectOnRelease) {
            m_selectOnRelease = false;
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !m_editor->hasSelectedText())
                selectAll();
        }
        return false;
    }

private:
    void selectAll()
    {
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(m_field))
            spin->selectAll();
        else
            m_editor->selectAll();
    }

    QWidget *m_field;
    QLineEdit *m_editor;
    bool m_active = false;
    bool m_selectOnRelease = false;
};

} // namespace

void markPrefilled(QWidget *field)
{
    if (!field)
        return;
    auto *editor = qobject_cast<QLineEdit *>(field);
    if (!editor)
        editor = field->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    if (!editor)
        return;
    auto *selection = static_cast<PrefilledSelection *>(
        field->findChild<QObject *>(QStringLiteral("prefilledSelection"), Qt::FindDirectChildrenOnly));
    if (!selection)
        selection = new PrefilledSelection(field, editor);
    selection->activate();
}
