/*
 * Builds a fixed-size modal window from a MessageBoxRequest, runs it and returns the pressed
 * button's result with the check state and width limit. The constructor creates the widgets first
 * and calls arrange() last, because the layout is computed from their sizes and hidden flags. The
 * answer buttons, Esc and the window's close button end the box through done(), whose code exec()
 * hands to DialogMessageBoxPresenter::present. installMessageBoxes connects all this to the shared
 * service.
 */
#include "TfrmMessageBox.h"

#include "core/Messages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextStream>
#include <QTimer>

namespace {
constexpr int IconSide = 32;
constexpr int MinButtonWidth = 75;
constexpr int MinButtonHeight = 25;
constexpr int DetailsHeight = 150;
// What a title bar holds beside the title: the window's icon, its close button and margins.
constexpr int TitleBarDecorations = 110;

// The room the title takes in the title bar: the title as the system shows it (with " — <program>"
// added when the program has a display name the title does not end with), in the bold face title
// bars use.
int titleBarWidth(const QString &title, const QFont &font)
{
    QString shown = title;
    const QString program = QGuiApplication::applicationDisplayName();
    // With the program name Demo, the title "Error" is measured as "Error — Demo", while "About
    // Demo" stays as it is.
    if (!program.isEmpty() && !title.endsWith(program))
        shown += QStringLiteral(" — ") + program;
    QFont bold = font;
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(shown) + TitleBarDecorations;
}
} // namespace

// Keeps its own copy of the request, which arrange(), the clipboard action and the link read
// later. Child widgets belong to the dialog and are deleted with it.
TfrmMessageBox::TfrmMessageBox(const MessageBoxRequest &request, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                  | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      m_request(request)
{
    setObjectName(QStringLiteral("frmMessageBox"));
    setWindowTitle(request.Caption);
    setModal(true);

    buildIcons();

    scbxMessageArea = new QScrollArea(this);
    scbxMessageArea->setObjectName(QStringLiteral("scbxMessageArea"));
    scbxMessageArea->setFrameShape(QFrame::NoFrame);
    scbxMessageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scbxMessageArea->setWidgetResizable(false);
    scbxMessageArea->viewport()->setAutoFillBackground(false);

    lblMessageText = new QLabel;
    lblMessageText->setObjectName(QStringLiteral("lblMessageText"));
    lblMessageText->setTextFormat(Qt::PlainText); // texts carry data, never markup
    lblMessageText->setText(normalizeLineBreaks(request.Text));
    lblMessageText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMessageText->setAutoFillBackground(false);
    scbxMessageArea->setWidget(lblMessageText);

    auto *copy = new QAction(QStringLiteral("Kopiuj tekst komunikatu do schowka"), this);
    copy->setObjectName(QStringLiteral("actKopiujTekst"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(copy, &QAction::triggered, this, &TfrmMessageBox::copyMessageText);
    lblMessageText->setContextMenuPolicy(Qt::ActionsContextMenu);
    lblMessageText->addAction(copy);
    addAction(copy);

    cbZapamietaj = new QCheckBox(request.RememberCaption.isEmpty()
                                     ? MessageBoxService::defaultRememberCaption()
                                     : request.RememberCaption,
                                 this);
    cbZapamietaj->setObjectName(QStringLiteral("cbZapamietaj"));
    // Set even when the check box is hidden, so that a box without one hands back the state it was
    // given and m_lastRememberState in the service stays as it was.
    cbZapamietaj->setChecked(request.RememberChecked);
    cbZapamietaj->setHidden(!request.RememberVisible);

    lblLink = new QLabel(this);
    lblLink->setObjectName(QStringLiteral("lblLink"));
    lblLink->setTextFormat(Qt::PlainText);
    lblLink->setText(linkShownText(request.Link));
    lblLink->setCursor(Qt::PointingHandCursor);
    QFont linkFont = lblLink->font();
    linkFont.setUnderline(true);
    lblLink->setFont(linkFont);
    lblLink->setForegroundRole(QPalette::Link);
    lblLink->setHidden(request.Link.isEmpty());
    lblLink->installEventFilter(this);

    // Without details both pointers stay null, which arrange() and showDetails() test through
    // btnSzczegoly.
    if (!request.Details.isEmpty()) {
        btnSzczegoly = new QPushButton(QStringLiteral("&Szczegóły >>"), this);
        btnSzczegoly->setObjectName(QStringLiteral("btnSzczegoly"));
        btnSzczegoly->setCheckable(true);
        btnSzczegoly->setAutoDefault(false);
        memSzczegoly = new QPlainTextEdit(this);
        memSzczegoly->setObjectName(QStringLiteral("memSzczegoly"));
        memSzczegoly->setReadOnly(true);
        memSzczegoly->setPlainText(normalizeLineBreaks(request.Details));
        memSzczegoly->hide();
        connect(btnSzczegoly, &QPushButton::toggled, this, &TfrmMessageBox::showDetails);
    }

    buildButtons();
    arrange();
}

void TfrmMessageBox::buildIcons()
{
    auto makeIcon = [this](const char *name, QStyle::StandardPixmap pixmap, bool hasPicture) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setFixedSize(IconSide, IconSide);
        if (hasPicture)
            label->setPixmap(style()->standardIcon(pixmap, nullptr, this).pixmap(IconSide, IconSide));
        // Compares the text of the names, which comparing the char pointers would not do. The
        // hidden flag set here later tells shownIcon() which icon was chosen.
        label->setHidden(QString::fromLatin1(name) != QString::fromLatin1(kindIconName(m_request.Kind)));
        return label;
    };
    imgWarning = makeIcon("imgWarning", QStyle::SP_MessageBoxWarning, true);
    imgError = makeIcon("imgError", QStyle::SP_MessageBoxCritical, true);
    imgInformation = makeIcon("imgInformation", QStyle::SP_MessageBoxInformation, true);
    imgConfirmation = makeIcon("imgConfirmation", QStyle::SP_MessageBoxQuestion, true);
    imgCustom = makeIcon("imgCustom", QStyle::SP_CustomBase, false);
}

void TfrmMessageBox::buildButtons()
{
    // A button is created for each value, the unrequested ones hidden, so m_buttons can be indexed
    // by any MsgDlgBtn below mbCount.
    for (int b = 0; b < mbCount; ++b) {
        const MessageButtonInfo &info = buttonInfo(MsgDlgBtn(b));
        auto *button = new QPushButton(info.Caption, this);
        button->setObjectName(QString::fromLatin1(info.Name));
        button->setHidden(!m_request.Buttons.contains(MsgDlgBtn(b)));
        // An auto-default button would become the default when it gets the focus; without that,
        // Enter presses the button chosen below.
        button->setAutoDefault(false);
        if (info.Button == mbHelp) {
            connect(button, &QPushButton::clicked, this, [] { messageBoxes().openHelp(); });
        } else {
            const int result = info.Result;
            connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        }
        m_buttons[b] = button;
    }
    if (QPushButton *def = defaultButton()) {
        def->setDefault(true);
        def->setFocus();
    }
}

QList<QPushButton *> TfrmMessageBox::shownButtons() const
{
    QList<QPushButton *> shown;
    for (MsgDlgBtn b : m_request.Buttons.inOrder())
        shown << m_buttons[b];
    return shown;
}

QPushButton *TfrmMessageBox::defaultButton() const
{
    // The request answers mbOK for an empty set, a button this box would keep hidden, so that case
    // gives null.
    return m_request.Buttons.isEmpty() ? nullptr : m_buttons[m_request.defaultButton()];
}

QLabel *TfrmMessageBox::shownIcon() const
{
    // isVisible() would be false for all of them until the dialog is shown, and arrange() calls
    // this from the constructor.
    for (QLabel *icon : {imgWarning, imgError, imgInformation, imgConfirmation, imgCustom})
        if (!icon->isHidden())
            return icon;
    return nullptr;
}

bool TfrmMessageBox::rememberChecked() const
{
    return cbZapamietaj->isChecked();
}

void TfrmMessageBox::arrange()
{
    const QList<QPushButton *> shown = shownButtons();
    int bw = MinButtonWidth;
    int bh = MinButtonHeight;
    for (QPushButton *b : shown) {
        bw = std::max(bw, b->sizeHint().width());
        bh = std::max(bh, b->sizeHint().height());
    }

    MessageBoxLayoutInput in;
    in.IconSize = QSize(IconSide, IconSide);
    in.ButtonSize = QSize(bw, bh);
    in.ButtonCount = int(shown.size());
    // The unwrapped size has to be read first. The callback below switches wrapping on and leaves
    // it on, so the mode is set again from m_layout.Wrapped once the layout is computed.
    lblMessageText->setWordWrap(false);
    in.TextSize = lblMessageText->sizeHint();
    in.WrappedTextHeight = [this](int width) {
        lblMessageText->setWordWrap(true);
        return lblMessageText->heightForWidth(width);
    };
    in.TextWidthLimit = m_request.TextWidthLimit;
    in.ScrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scbxMessageArea);
    in.BottomRow = !cbZapamietaj->isHidden() || !lblLink->isHidden();
    if (!cbZapamietaj->isHidden())
        in.CheckBoxSize = cbZapamietaj->sizeHint();
    if (!lblLink->isHidden())
        in.LinkSize = lblLink->sizeHint();
    in.TitleWidth = titleBarWidth(windowTitle(), font());
    m_layout = computeMessageBoxLayout(in);

    lblMessageText->setWordWrap(m_layout.Wrapped);
    lblMessageText->resize(m_layout.Label);
    if (QLabel *icon = shownIcon())
        icon->setGeometry(m_layout.Icon);
    scbxMessageArea->setGeometry(m_layout.TextArea);
    for (qsizetype i = 0; i < shown.size(); ++i)
        shown[i]->setGeometry(m_layout.Buttons[i]);
    cbZapamietaj->setGeometry(QRect(m_layout.CheckBox, cbZapamietaj->sizeHint()));
    lblLink->setGeometry(QRect(m_layout.Link, lblLink->sizeHint()));
    QSize client = m_layout.Client;
    if (btnSzczegoly) {
        // The details sit under everything else, shown on request, as wide as the box.
        const int top = client.height();
        // With a client height of 120 and buttons 25 high, the details button sits at 120 and the
        // text at 151; the box is 153 high when closed and 120 + 25 + 6 + 150 + 8 = 309 when open.
        btnSzczegoly->setGeometry(8, top, std::max(bw, btnSzczegoly->sizeHint().width()), bh);
        memSzczegoly->setGeometry(8, top + bh + 6, client.width() - 16, DetailsHeight);
        m_collapsedHeight = top + bh + 8;
        m_expandedHeight = top + bh + 6 + DetailsHeight + 8;
        client.setHeight(m_collapsedHeight);
    }
    setFixedSize(client);

    // Centred on the screen.
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        // Uses width() and height(), so it must follow setFixedSize(). Opening the details later
        // adds height at the bottom and doesn't centre the box again.
        move(available.center() - QPoint(width() / 2, height() / 2));
    }
}

// Esc and the window's close button both arrive here; QDialog's own reject() would end with its
// Rejected code, 0, instead of mrCancel.
void TfrmMessageBox::reject()
{
    done(mrCancel);
}

void TfrmMessageBox::copyMessageText()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_request.Details.isEmpty()
                               ? m_request.Text
                               : m_request.Text + QStringLiteral("\n\n") + m_request.Details);
}

// Serves both the button and direct calls. When a call differs from the button's state,
// setChecked() runs this method again through toggled; the states then agree, so it goes no
// deeper, and the outer call repeats the same settings.
void TfrmMessageBox::showDetails(bool shown)
{
    if (!btnSzczegoly)
        return;
    if (btnSzczegoly->isChecked() != shown)
        btnSzczegoly->setChecked(shown); // comes back here through toggled
    btnSzczegoly->setText(shown ? QStringLiteral("&Szczegóły <<") : QStringLiteral("&Szczegóły >>"));
    memSzczegoly->setVisible(shown);
    setFixedSize(width(), shown ? m_expandedHeight : m_collapsedHeight);
}

void TfrmMessageBox::activateLink()
{
    messageBoxes().openLink(m_request.Link);
}

bool TfrmMessageBox::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the cast, which is valid only for a mouse event. Returning true
    // ends the handling of that click.
    if (watched == lblLink && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        activateLink();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

MessageBoxAnswer DialogMessageBoxPresenter::present(const MessageBoxRequest &request)
{
    // Widgets need a QApplication; with a plain QCoreApplication or no application at all the cast
    // gives null, and the box is written to standard error and answered as closed.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QTextStream(stderr) << request.Caption << QStringLiteral(": ") << request.Text << Qt::endl;
        return {mrCancel, request.RememberChecked, request.TextWidthLimit};
    }
    TfrmMessageBox box(request, QApplication::activeWindow());
    if (autoAnswer) {
        const auto answer = autoAnswer;
        // exec() blocks, so the callback is queued first and runs once its event loop turns. It
        // must lead to the box closing, or exec() goes on waiting. Passing &box as the context
        // drops the call if the box is gone.
        QTimer::singleShot(0, &box, [&box, answer] { answer(box); });
    }
    const int result = box.exec();
    // mrNone becomes mrCancel, so callers get it as a closed box. The check state is read from the
    // widgets while the box still exists.
    return {result == mrNone ? int(mrCancel) : result, box.rememberChecked(), box.textWidthLimit()};
}

void installMessageBoxes(const QString &applicationTitle)
{
    MessageBoxService &boxes = messageBoxes();
    boxes.setApplicationTitle(applicationTitle);
    boxes.setPresenter(std::make_shared<DialogMessageBoxPresenter>());
    boxes.setLinkOpener([](const QUrl &url) { QDesktopServices::openUrl(url); });
    // The handler looks the service up on every message, so it follows a presenter installed
    // later.
    Messages::setInfoHandler([](const QString &text) { messageBoxes().ShowInformation(text); });
}
