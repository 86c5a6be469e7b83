#include "RecordListWindow.h"

#include "UserWrite.h"

#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/users/TUzytkownik.h"
#include "ui/grid/Grid.h"
#include "ui/messages/MessageBoxService.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

RecordListWindow::RecordListWindow(FacilitySession &session, QWidget *owner)
    : TfrmBaseForm(owner), m_session(session), m_filterArea(new QVBoxLayout), m_listArea(new QVBoxLayout),
      m_commands(new QVBoxLayout), m_statusArea(new QHBoxLayout)
{
    m_filterArea->setSpacing(6);
    m_listArea->addLayout(m_filterArea);
    m_commands->setSpacing(6);

    m_btnWybierz = new QPushButton(QStringLiteral("&Wybierz"), this);
    m_btnWybierz->setObjectName(QStringLiteral("btnWybierz"));
    m_btnWybierz->setAutoDefault(false);
    m_btnWybierz->setVisible(false);
    m_btnZamknij = new QPushButton(QStringLiteral("&Zamknij"), this);
    m_btnZamknij->setObjectName(QStringLiteral("btnZamknij"));
    m_btnZamknij->setAutoDefault(false);
    connect(m_btnWybierz, &QPushButton::clicked, this, &RecordListWindow::actWybierzExecute);
    connect(m_btnZamknij, &QPushButton::clicked, this, &QDialog::reject);

    auto *wybierz = new QAction(this);
    wybierz->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    connect(wybierz, &QAction::triggered, this, [this] {
        if (m_picker)
            actWybierzExecute();
    });
    addAction(wybierz);

    auto *prawa = new QVBoxLayout;
    prawa->addLayout(m_commands);
    prawa->addStretch(1);
    prawa->addWidget(m_btnWybierz);
    prawa->addWidget(m_btnZamknij);

    auto *srodek = new QHBoxLayout;
    srodek->setSpacing(12);
    srodek->addLayout(m_listArea, 1);
    srodek->addLayout(prawa);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addLayout(srodek, 1);
    layout->addLayout(m_statusArea);
}

void RecordListWindow::SetGrid(Grid *grid, std::optional<TRights> viewRight, const QString &findPanelVariable,
                               const QString &countLabelName, const QString &countText)
{
    m_grid = grid;
    m_viewRight = viewRight;
    m_findPanelVariable = findPanelVariable;
    m_listArea->addWidget(grid, 1);
    if (!countLabelName.isEmpty()) {
        m_count = new QLabel(this);
        m_count->setObjectName(countLabelName);
        m_countText = countText;
        m_statusArea->addWidget(m_count);
        m_statusArea->addStretch(1);
    }
    connect(grid, &Grid::currentRowChanged, this, &RecordListWindow::UpdateActions);
    connect(grid, &Grid::rowActivated, this, [this](int row) {
        const int key = KeyOfRow(row);
        if (key <= 0)
            return;
        if (m_picker && DoubleClickChooses())
            actWybierzExecute();
        else
            ActivateRow(key);
    });
}

void RecordListWindow::DeclareStoredComponents()
{
    RegisterGrid(m_grid);
}

void RecordListWindow::LoadControlsState()
{
    TfrmBaseForm::LoadControlsState();
    if (!m_findPanelVariable.isEmpty()) {
        const bool findPanel = ReadVariable(m_findPanelVariable, false).toBool();
        m_grid->setFindPanelVisible(findPanel);
        if (findPanel) {
            if (auto *edit = m_grid->findChild<QLineEdit *>())
                edit->setFocus();
        } else {
            m_grid->setFocus();
        }
    }
    // The rows are read with the filters and layout the operator left.
    Reload();
}

void RecordListWindow::SaveControlsState()
{
    TfrmBaseForm::SaveControlsState();
    if (!m_findPanelVariable.isEmpty())
        WriteVariable(m_findPanelVariable, m_grid->isFindPanelVisible());
}

int RecordListWindow::ShowModal()
{
    if (!m_picker && !MayRun(m_viewRight))
        return QDialog::Rejected;
    return TfrmBaseForm::ShowModal();
}

bool RecordListWindow::MayRun(const std::optional<TRights> &right) const
{
    return !right || RequireRight(m_session.currentOperator(), *right);
}

QPushButton *RecordListWindow::AddCommand(const QString &objectName, const QString &caption,
                                          const QKeySequence &shortcut, std::function<void()> run,
                                          Needs needs)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [run] { run(); });
    if (!shortcut.isEmpty()) {
        auto *action = new QAction(this);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, [button] {
            if (button->isVisible() && button->isEnabled())
                button->click();
        });
        addAction(action);
        button->setToolTip(shortcut.toString(QKeySequence::NativeText));
    }
    m_commands->addWidget(button);
    m_commandList.append({button, needs});
    return button;
}

void RecordListWindow::AddArchive(const QString &tabsName, const QString &activeCaption,
                                  std::function<void()> archive, std::function<void()> restore,
                                  std::function<void()> removePermanently)
{
    m_archiveTabs = new QTabBar(this);
    m_archiveTabs->setObjectName(tabsName);
    m_archiveTabs->addTab(activeCaption);
    m_archiveTabs->addTab(QStringLiteral("Archiwum"));
    m_archiveTabs->setDrawBase(false);
    m_archiveTabs->setExpanding(false);
    m_filterArea->addSpacing(4);
    m_filterArea->addWidget(m_archiveTabs);
    connect(m_archiveTabs, &QTabBar::currentChanged, this, &RecordListWindow::Reload);
    // One button and one shortcut for both tabs: it archives the active records and restores the
    // archived ones.
    m_btnArchiwum = AddCommand(
        QStringLiteral("btnArchiwum"), QStringLiteral("Przenieś do archiwum"), QKeySequence(Qt::Key_Delete),
        [this, archive = std::move(archive), restore = std::move(restore)] {
            if (InArchive())
                restore();
            else
                archive();
        },
        Needs::CurrentRow);
    m_btnUsunBezpowrotnie = AddCommand(QStringLiteral("btnUsunBezpowrotnie"),
                                       QStringLiteral("Usuń bezpowrotnie"), {}, std::move(removePermanently),
                                       Needs::CurrentRow);
}

bool RecordListWindow::InArchive() const
{
    return m_archiveTabs && m_archiveTabs->currentIndex() == 1;
}

void RecordListWindow::AddCommandSpacing(int pixels)
{
    m_commands->addSpacing(pixels);
}

void RecordListWindow::SetPickerMode(bool picker)
{
    m_picker = picker;
    m_btnWybierz->setVisible(picker);
    m_btnWybierz->setDefault(picker);
    UpdateActions();
}

int RecordListWindow::CurrentKey() const
{
    return m_grid ? KeyOfRow(m_grid->currentSourceRow()) : 0;
}

QList<int> RecordListWindow::KeysInOrder() const
{
    QList<int> keys;
    for (const int row : m_grid->visibleSourceRows())
        keys.append(KeyOfRow(row));
    return keys;
}

void RecordListWindow::actWybierzExecute()
{
    const int key = CurrentKey();
    if (!m_picker || key <= 0)
        return;
    m_chosen = key;
    accept();
}

bool RecordListWindow::Guarded(const std::function<void()> &load)
{
    return ReadShowingFailure(QStringLiteral("Nie udało się odczytać listy \"%1\".").arg(windowTitle()),
                              load);
}

void RecordListWindow::Reload()
{
    const int key = CurrentKey();
    Guarded([this] { LoadRows(); });
    if (key > 0)
        LocateKey(key);
    UpdateActions();
}

void RecordListWindow::RecordSaved(int key)
{
    if (key <= 0)
        return;
    Guarded([this, key] { LoadRow(key); });
    LocateKey(key);
    UpdateActions();
    Q_EMIT recordChanged(key);
}

void RecordListWindow::RunEditor(RecordEditorWindow &editor, int key)
{
    if (!editor.Load()) {
        // The record may have gone meanwhile: its row goes too.
        if (key > 0) {
            Guarded([this, key] { LoadRow(key); });
            UpdateActions();
        }
        return;
    }
    if (const std::optional<int> saved = runEditor(editor))
        RecordSaved(*saved);
}

void RecordListWindow::UpdateActions()
{
    const bool row = CurrentKey() > 0;
    for (const Command &c : std::as_const(m_commandList))
        c.button->setEnabled(c.needs == Needs::Nothing || row);
    m_btnWybierz->setEnabled(row && !InArchive());
    if (m_archiveTabs) {
        const bool archiwum = InArchive();
        m_btnArchiwum->setText(archiwum ? QStringLiteral("Przywróć")
                                        : QStringLiteral("Przenieś do archiwum"));
        m_btnUsunBezpowrotnie->setVisible(archiwum);
        m_btnUsunBezpowrotnie->setEnabled(archiwum && row);
        m_archiveTabs->setTabEnabled(1, !m_picker);
    }
    if (m_count)
        m_count->setText(m_countText.arg(m_grid->model()->rowCount()));
    AfterUpdateActions();
}

bool RecordListWindow::LocateKey(int key)
{
    if (!m_grid || !m_grid->model() || key <= 0)
        return false;
    const int rows = m_grid->model()->rowCount();
    for (int r = 0; r < rows; ++r) {
        if (KeyOfRow(r) == key)
            return m_grid->setCurrentSourceRow(r);
    }
    return false;
}

bool RecordListWindow::Confirm(const QString &caption, const QString &text)
{
    MessageBoxes().SetCaptionOverride(caption);
    const int odpowiedz = MessageBoxes().ShowMessageDialog(text, MsgDlgType::mtConfirmation, {mbYes, mbNo});
    MessageBoxes().SetCaptionOverride(QString());
    return odpowiedz == mrYes;
}

bool RecordListWindow::WriteRecord(int key, const std::function<void(fdb::Transaction &tr)> &write)
{
    if (!WriteShowingRefusal([this, &write] { fdb::inOwnTransaction(m_session.database(), write); }))
        return false;
    RecordSaved(key);
    return true;
}

std::optional<int> RecordListWindow::RunPicker(std::optional<int> current)
{
    SetPickerMode(true);
    InitializeWindow();
    if (current)
        LocateKey(*current);
    if (ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return ChosenKey();
}
