/*
 * Shows a search field with clear and close buttons and reports what the user does through
 * signals, without touching a grid itself. Every change of the text, whether typed, set by setText
 * or made by clearing, passes through the field's textChanged, which updates the clear button and
 * is sent on.
 */
#include "GridFindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

GridFindBar::GridFindBar(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_clear(new QPushButton(QStringLiteral("Wyczyść"), this)),
      m_close(new QToolButton(this))
{
    auto *label = new QLabel(QStringLiteral("Szukaj:"), this);
    label->setBuddy(m_edit);
    m_edit->setPlaceholderText(QStringLiteral("Wprowadź tekst aby go wyszukać w dowolnej kolumnie"));
    m_edit->setObjectName(QStringLiteral("edtSzukaj"));
    m_edit->installEventFilter(this);
    // Keeps Enter in a dialog from pressing this button as an auto-default one.
    m_clear->setAutoDefault(false);
    m_clear->setEnabled(false);
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("Zamknij panel wyszukiwania"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 3, 4, 3);
    layout->addWidget(m_close);
    layout->addWidget(label);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_clear);

    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setEnabled(!text.isEmpty());
        Q_EMIT textChanged(text);
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_edit->clear();
        m_edit->setFocus();
    });
    connect(m_close, &QToolButton::clicked, this, &GridFindBar::closeRequested);
}

QString GridFindBar::text() const
{
    return m_edit->text();
}

void GridFindBar::setText(const QString &text)
{
    m_edit->setText(text);
}

void GridFindBar::activate()
{
    show();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
}

// Sees the field's events before the field does, because the constructor installs this object as
// its filter.
bool GridFindBar::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends ShortcutOverride ahead of the key press. Accepting it for Esc makes the key arrive
    // as a normal KeyPress instead of firing a shortcut, and the work is done only in that second
    // event, so one stroke acts once.
    if (watched == m_edit
        && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            // Taken before the window's own Esc (close) sees it.
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                // With "abc" in the field, the first Esc clears it and the next one finds it empty
                // and asks for closing. The bar only emits the request; it does not hide itself.
                if (m_edit->text().isEmpty())
                    Q_EMIT closeRequested();
                else
                    m_edit->clear();
            }
            return true;
        }
        if (key == Qt::Key_Down && event->type() == QEvent::KeyPress) {
            Q_EMIT leaveDownRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
