/*
 * Ties report windows to the template editor: it fills a window's list of templates, opens the
 * editor on the chosen one and refills the list afterwards. The button set up here runs the same
 * path as a direct call.
 */
#include "TemplateChooser.h"

#include "T_frmEdytorSzablonu.h"
#include "core/users/TUzytkownik.h"
#include "reports/store/TemplateStore.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPointer>

void FillTemplateList(const report::TemplateStore &store, const QString &kind, QComboBox *chooser)
{
    if (!chooser)
        return;
    // Taken before clear(), which empties the current text.
    const QString remembered = chooser->currentText();
    chooser->clear();
    chooser->addItems(store.templates(kind));
    const int i = chooser->findText(remembered);
    chooser->setCurrentIndex(i >= 0 ? i : (chooser->count() > 0 ? 0 : -1));
}

void FillTemplateList(const QString &kind, QComboBox *chooser)
{
    FillTemplateList(report::TemplateStore(QString()), kind, chooser);
}

bool editChosenTemplate(const TemplateEditing &editing)
{
    if (!requireRight(TRights::ur_PozostaleUstawienia))
        return false;
    const report::TemplateStore programStore{QString()};
    // The fallback store is declared before the editor and so outlives it, whichever store the
    // reference picks.
    const report::TemplateStore &store = editing.store ? *editing.store : programStore;
    const QString name = editing.chooser ? editing.chooser->currentText() : editing.templateName;

    T_frmEdytorSzablonu editor(store, editing.kind, name, editing.owner);
    if (editing.sampleData)
        editor.setSampleProvider(editing.sampleData);
    editor.ShowModal();

    // A template saved under a new name is listed now; the previous choice stays chosen.
    FillTemplateList(store, editing.kind, editing.chooser);
    return true;
}

void setUpTemplateEditButton(QAbstractButton *button, const TemplateEditing &editing)
{
    if (!button)
        return;
    button->setToolTip(QStringLiteral("Edycja wybranego szablonu dokumentu"));
    // The lambda outlives this call, so it watches the chooser with a QPointer. If the chooser is
    // deleted first, a click passes null and the editor opens on templateName. The owner and store
    // stay plain pointers and must live as long as the button can be clicked.
    QPointer<QComboBox> chooser(editing.chooser);
    QObject::connect(button, &QAbstractButton::clicked, button, [editing, chooser] {
        TemplateEditing e = editing;
        e.chooser = chooser.data();
        editChosenTemplate(e);
    });
}
