/*
 * Builds the common list window and keeps its grid, buttons and count in step with the records. A
 * subclass hands over the grid through setGrid(), adds its commands and supplies loadRows(),
 * loadRow() and keyOfRow(). Reads go through guarded(): reload() takes the whole list,
 * recordSaved() one row after an editor or a write, and both end in updateActions(). Records are
 * followed by key, as their row numbers may change when rows are read again, and a key of 0 stands
 * for no record. As a picker the window hands the chosen key back through m_chosen.
 */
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
    // Without this a QDialog may press the button when Enter is typed in a filter box.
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

// The constructor leaves m_grid null, so a subclass must call this before the window is
// initialised: DeclareStoredComponents() and LoadControlsState() need the grid.
void RecordListWindow::setGrid(Grid *grid, std::optional<TRights> viewRight, const QString &findPanelVariable,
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
    connect(grid, &Grid::currentRowChanged, this, &RecordListWindow::updateActions);
    connect(grid, &Grid::rowActivated, this, [this](int row) {
        const int key = keyOfRow(row);
        if (key <= 0)
            return;
        if (m_picker && doubleClickChooses())
            actWybierzExecute();
        else
            activateRow(key);
    });
}

void RecordListWindow::DeclareStoredComponents()
{
    registerGrid(m_grid);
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
    reload();
}

void RecordListWindow::SaveControlsState()
{
    TfrmBaseForm::SaveControlsState();
    if (!m_findPanelVariable.isEmpty())
        WriteVariable(m_findPanelVariable, m_grid->isFindPanelVisible());
}

int RecordListWindow::ShowModal()
{
    if (!m_picker && !mayRun(m_viewRight))
        return QDialog::Rejected;
    return TfrmBaseForm::ShowModal();
}

bool RecordListWindow::mayRun(const std::optional<TRights> &right) const
{
    // A command without a right passes at once and no message can appear, since requireRight() is
    // not reached.
    return !right || requireRight(m_session.currentOperator(), *right);
}

QPushButton *RecordListWindow::addCommand(const QString &objectName, const QString &caption,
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
            // The shortcut presses the button instead of calling run, so a hidden or disabled
            // command is out of reach of the keyboard as well.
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

void RecordListWindow::addArchive(const QString &tabsName, const QString &activeCaption,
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
    // Connected after both tabs are in: adding the first tab to an empty QTabBar makes it current
    // and emits currentChanged, which would start a reload while the window is still being built.
    connect(m_archiveTabs, &QTabBar::currentChanged, this, &RecordListWindow::reload);
    // One button and one shortcut for both tabs: it archives the active records and restores the
    // archived ones.
    m_btnArchiwum = addCommand(
        QStringLiteral("btnArchiwum"), QStringLiteral("Przenieś do archiwum"), QKeySequence(Qt::Key_Delete),
        [this, archive = std::move(archive), restore = std::move(restore)] {
            if (inArchive())
                restore();
            else
                archive();
        },
        Needs::CurrentRow);
    m_btnUsunBezpowrotnie = addCommand(QStringLiteral("btnUsunBezpowrotnie"),
                                       QStringLiteral("Usuń bezpowrotnie"), {}, std::move(removePermanently),
                                       Needs::CurrentRow);
}

bool RecordListWindow::inArchive() const
{
    // Index 1 is "Archiwum", the second tab added; a list without an archive has no tabs and gives
    // false.
    return m_archiveTabs && m_archiveTabs->currentIndex() == 1;
}

void RecordListWindow::addCommandSpacing(int pixels)
{
    m_commands->addSpacing(pixels);
}

void RecordListWindow::setPickerMode(bool picker)
{
    m_picker = picker;
    m_btnWybierz->setVisible(picker);
    m_btnWybierz->setDefault(picker);
    updateActions();
}

int RecordListWindow::currentKey() const
{
    return m_grid ? keyOfRow(m_grid->currentSourceRow()) : 0;
}

QList<int> RecordListWindow::keysInOrder() const
{
    QList<int> keys;
    for (const int row : m_grid->visibleSourceRows())
        keys.append(keyOfRow(row));
    return keys;
}

void RecordListWindow::actWybierzExecute()
{
    const int key = currentKey();
    if (!m_picker || key <= 0)
        return;
    // runPicker() reads this once ShowModal() has returned, so it is set before the window closes.
    m_chosen = key;
    accept();
}

bool RecordListWindow::guarded(const std::function<void()> &load)
{
    return readShowingFailure(QStringLiteral("Nie udało się odczytać listy \"%1\".").arg(windowTitle()),
                              load);
}

void RecordListWindow::reload()
{
    // Taken before the read, because the rows it refers to are replaced; the record is then found
    // again by key at whatever row it now has.
    const int key = currentKey();
    guarded([this] { loadRows(); });
    if (key > 0)
        locateKey(key);
    updateActions();
}

void RecordListWindow::recordSaved(int key)
{
    if (key <= 0)
        return;
    // In RecordList, loadRow() is also what drops the row of a deleted record; locateKey() then
    // finds nothing and returns false. The signal goes out in that case too.
    guarded([this, key] { loadRow(key); });
    locateKey(key);
    updateActions();
    Q_EMIT recordChanged(key);
}

void RecordListWindow::openEditor(RecordEditorWindow &editor, int key)
{
    // Loaded here rather than left to runEditor(), so that a failed load can be told from a
    // cancelled window; ShowModal() then finds the editor Loaded and does not read twice. With key
    // 0 there is no row to refresh.
    if (!editor.Load()) {
        // The record may have gone meanwhile: its row goes too.
        if (key > 0) {
            guarded([this, key] { loadRow(key); });
            updateActions();
        }
        return;
    }
    if (const std::optional<int> saved = runEditor(editor))
        recordSaved(*saved);
}

void RecordListWindow::updateActions()
{
    const bool row = currentKey() > 0;
    // With no current row, for example, "&Dodaj" (Needs::Nothing) stays enabled while "&Edytuj"
    // (Needs::CurrentRow) is disabled.
    for (const Command &c : std::as_const(m_commandList))
        c.button->setEnabled(c.needs == Needs::Nothing || row);
    m_btnWybierz->setEnabled(row && !inArchive());
    if (m_archiveTabs) {
        const bool archiwum = inArchive();
        m_btnArchiwum->setText(archiwum ? QStringLiteral("Przywróć")
                                        : QStringLiteral("Przenieś do archiwum"));
        m_btnUsunBezpowrotnie->setVisible(archiwum);
        m_btnUsunBezpowrotnie->setEnabled(archiwum && row);
        m_archiveTabs->setTabEnabled(1, !m_picker);
    }
    // The count is of the model's rows: with "Pozycji: %1" and 12 rows the label reads "Pozycji:
    // 12".
    if (m_count)
        m_count->setText(m_countText.arg(m_grid->model()->rowCount()));
    // Comes last, so a subclass can override the states set above.
    afterUpdateActions();
}

bool RecordListWindow::locateKey(int key)
{
    if (!m_grid || !m_grid->model() || key <= 0)
        return false;
    const int rows = m_grid->model()->rowCount();
    // r runs over the model's rows, the numbering that keyOfRow() and setCurrentSourceRow() take,
    // not the order on the screen.
    for (int r = 0; r < rows; ++r) {
        if (keyOfRow(r) == key)
            return m_grid->setCurrentSourceRow(r);
    }
    return false;
}

bool RecordListWindow::confirm(const QString &caption, const QString &text)
{
    messageBoxes().setCaptionOverride(caption);
    const int odpowiedz = messageBoxes().ShowMessageDialog(text, MsgDlgType::mtConfirmation, {mbYes, mbNo});
    // Cleared at once so that the caption does not carry over to later message boxes.
    messageBoxes().setCaptionOverride(QString());
    return odpowiedz == mrYes;
}

bool RecordListWindow::writeRecord(int key, const std::function<void(fdb::Transaction &tr)> &write)
{
    if (!writeShowingRefusal([this, &write] { fdb::inOwnTransaction(m_session.database(), write); }))
        return false;
    // Reached only when the write went through, so a refused delete leaves the row as it was and
    // emits no recordChanged.
    recordSaved(key);
    return true;
}

std::optional<int> RecordListWindow::runPicker(std::optional<int> current)
{
    // The order matters: picker mode comes first so that ShowModal() skips the view right, and
    // initializeWindow() reads the rows, without which locateKey() would have nothing to find. If
    // current is 7 and that record is gone, locateKey() returns false and the list still opens.
    setPickerMode(true);
    initializeWindow();
    if (current)
        locateKey(*current);
    if (ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return chosenKey();
}
