/*
 * Builds the rights tree as a flat list in which each node names its parent by index, then carries
 * the check marks back to the edited operator. Set both operators first, then call RightsToTree(),
 * change nodes through setChecked(), and finish with TreeToRights(). The nodes are a snapshot:
 * setting another operator does not refresh them, so RightsToTree() must run again before the tree
 * is used for that operator.
 */
#include "RightsTree.h"

#include "TUzytkownik.h"

// Returns the new node's index, which callers pass on as the parent; -1 makes a top-level node.
// Right stays 0, which is what marks a group.
int RightsTree::addGroup(int parent, const QString &text)
{
    Node n;
    n.Text = text;
    n.Parent = parent;
    n.Depth = parent < 0 ? 0 : m_nodes.at(parent).Depth + 1;
    n.Enabled = m_edited && m_edited->UserID() > 1;
    m_nodes.append(n);
    return int(m_nodes.size()) - 1;
}

void RightsTree::addRights(int parent, std::initializer_list<int> rights)
{
    // The parent is an index and not a reference because append() may move the nodes.
    for (int ordinal : rights) {
        const auto right = static_cast<TRights>(ordinal);
        Node n;
        n.Text = Rights::displayName(ordinal);
        n.Right = ordinal;
        n.Parent = parent;
        n.Depth = m_nodes.at(parent).Depth + 1;
        n.Checked = m_edited && m_edited->HaveRight(right);
        // A missing operator on either side disables the node, and so does an edited key of 0 or
        // 1.
        n.Enabled = m_edited && m_logged && m_edited->UserID() > 1 && m_logged->HaveRight(right)
            && m_logged->HaveRight(TRights::ur_ZmianaUprawnienUzytkownika);
        m_nodes.append(n);
    }
}

void RightsTree::addRange(int parent, int first, int last)
{
    for (int r = first; r <= last; ++r)
        addRights(parent, {r});
}

void RightsTree::build()
{
    // Nodes are appended in display order, so moving a line below moves it on screen. Indexes
    // start at 0: "Administracja" is 0, its first group 1, rights 8, 9, 10 and 26 are 2 to 5, and
    // the next group is 6. Ordinals 1 to 144 appear once each, except 23, 24 and 25, which are
    // left out.
    m_nodes.clear();

    const int admin = addGroup(-1, QStringLiteral("Administracja"));
    addRights(addGroup(admin, QStringLiteral("Konfiguracja programu")), {8, 9, 10, 26});
    addRange(addGroup(admin, QStringLiteral("Czytniki kart zbliżeniowych")), 11, 22);
    addRights(addGroup(admin, QStringLiteral("Zarządzanie operatorami")), {1, 2, 4, 3, 7});
    addRights(addGroup(admin, QStringLiteral("Kopia zapasowa")), {5, 6});

    const int records = addGroup(-1, QStringLiteral("Kartoteki"));
    const int children = addGroup(records, QStringLiteral("Dzieci"));
    addRights(children, {36, 27});
    // This branch and "Dzieci pozostałe" mirror each other. From 63 to 100 the odd ordinals belong
    // here and the even ones there; 28 to 35 do not follow that pattern.
    const int own = addGroup(children, QStringLiteral("Dzieci z własnych grup"));
    addRights(addGroup(own, QStringLiteral("Edycja i usuwanie")), {28, 29, 30, 34});
    addRights(addGroup(own, QStringLiteral("Dane osobowe")), {63, 65, 99});
    addRights(addGroup(own, QStringLiteral("Rejestr i wykaz uczęszczania")), {67, 69, 71, 73, 75});
    addRights(addGroup(own, QStringLiteral("Opłaty")), {77, 79, 81, 83});
    addRights(addGroup(own, QStringLiteral("Zajęcia dodatkowe")), {85, 87, 89});
    addRights(addGroup(own, QStringLiteral("Dziennik")), {91, 93, 95, 97});
    const int others = addGroup(children, QStringLiteral("Dzieci pozostałe"));
    addRights(addGroup(others, QStringLiteral("Edycja i usuwanie")), {31, 32, 33, 35});
    addRights(addGroup(others, QStringLiteral("Dane osobowe")), {64, 66, 100});
    addRights(addGroup(others, QStringLiteral("Rejestr i wykaz uczęszczania")), {68, 70, 72, 74, 76});
    addRights(addGroup(others, QStringLiteral("Opłaty")), {78, 80, 82, 84});
    addRights(addGroup(others, QStringLiteral("Zajęcia dodatkowe")), {86, 88, 90});
    addRights(addGroup(others, QStringLiteral("Dziennik")), {92, 94, 96, 98});
    const int guardians = addGroup(records, QStringLiteral("Opiekunowie"));
    addRights(addGroup(guardians, QStringLiteral("Zarządzanie")), {37, 38, 62, 39, 40, 41});
    addRights(addGroup(guardians, QStringLiteral("Dzieci")), {42, 43});
    addRange(addGroup(guardians, QStringLiteral("Finanse")), 44, 48);
    addRange(addGroup(guardians, QStringLiteral("Zaliczki")), 49, 54);
    addRange(addGroup(records, QStringLiteral("Zajęcia dodatkowe")), 101, 107);
    addRange(addGroup(records, QStringLiteral("Grupy dzieci")), 108, 111);
    addRange(addGroup(records, QStringLiteral("Wychowawcy")), 112, 116);

    const int dictionaries = addGroup(-1, QStringLiteral("Słowniki"));
    addRange(addGroup(dictionaries, QStringLiteral("Typy opłat")), 117, 121);
    addRange(addGroup(dictionaries, QStringLiteral("Sale")), 122, 126);
    addRange(addGroup(dictionaries, QStringLiteral("Kalendarz dni wolnych")), 127, 130);
    addRange(addGroup(dictionaries, QStringLiteral("Typy wpłat")), 131, 134);

    const int reports = addGroup(-1, QStringLiteral("Raporty"));
    addRange(addGroup(reports, QStringLiteral("Dziennik")), 135, 143);
    addRights(reports, {55, 56, 61, 57, 58, 59, 60});

    addRights(addGroup(-1, QStringLiteral("Narzędzia")), {144});
}

void RightsTree::RightsToTree()
{
    build();
}

QString RightsTree::TreeToRights()
{
    if (!m_edited)
        return {};
    // Disabled nodes are written too, but setChecked() never altered them, so they put back the
    // value read by build(). Rights 23, 24 and 25 have no node and are not touched.
    for (const Node &n : std::as_const(m_nodes)) {
        if (n.isGroup())
            continue;
        if (n.Checked)
            m_edited->SetRight(static_cast<TRights>(n.Right));
        else
            m_edited->RemoveRight(static_cast<TRights>(n.Right));
    }
    return m_edited->Rights();
}

// Passing -1 gives the top-level nodes, since that is their Parent.
QList<int> RightsTree::children(int index) const
{
    QList<int> result;
    for (int i = 0; i < count(); ++i)
        if (m_nodes.at(i).Parent == index)
            result.append(i);
    return result;
}

int RightsTree::indexOf(TRights right) const
{
    const int ordinal = Rights::ordinal(right);
    // Without the test for 0, a right with ordinal 0 would match the first group.
    for (int i = 0; i < count(); ++i)
        if (m_nodes.at(i).Right == ordinal && ordinal != 0)
            return i;
    return -1;
}

bool RightsTree::setChecked(int index, bool checked)
{
    if (index < 0 || index >= count())
        return false;
    Node &n = m_nodes[index];
    // The group test is needed separately, because a group can be enabled.
    if (n.isGroup() || !n.Enabled)
        return false;
    n.Checked = checked;
    return true;
}

QList<int> RightsTree::rightsInTree()
{
    // Node order and ordinals do not depend on the operators, so an empty one serves for both; it
    // outlives the tree that points to it.
    TUzytkownik nobody;
    RightsTree tree;
    tree.setEditedUser(&nobody);
    tree.setLoggedUser(&nobody);
    tree.RightsToTree();
    QList<int> rights;
    for (const Node &n : tree.nodes())
        if (!n.isGroup())
            rights.append(n.Right);
    return rights;
}
