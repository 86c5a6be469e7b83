#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QToolButton;

// The find panel above a grid: "Szukaj:", the text, "Wyczyść" and a close button. Esc clears
// the text, a second Esc closes the panel; the down arrow goes to the grid.
class GridFindBar : public QWidget
{
    Q_OBJECT

public:
    explicit GridFindBar(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QLineEdit *edit() const { return m_edit; }
    // Shows the panel and puts the cursor into its text, everything selected.
    void activate();

Q_SIGNALS:
    void textChanged(const QString &text);
    void closeRequested();
    void leaveDownRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    QPushButton *m_clear;
    QToolButton *m_close;
};
