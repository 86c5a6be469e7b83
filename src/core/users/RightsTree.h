#pragma once

#include "TRights.h"

#include <QList>
#include <QString>

class TUzytkownik;

// The tree in which an operator's rights are edited, without the control that shows it: group
// nodes (no right) and right nodes (a check box each), in the order the operator sees them.
//
// Who may change what is decided here: a right node can be changed only when the logged-in
// operator holds that right and the right to change rights, and never for the main operator
// (key 1). A refused change leaves the node as it is, so whatever the control does, nobody
// grants a right they do not hold and the main operator's rights stay as they are.
class RightsTree
{
public:
    struct Node
    {
        QString Text;
        int Right = 0; // the right's ordinal; 0 for a group
        int Parent = -1; // index of the parent node, -1 for a top-level node
        int Depth = 0;
        bool Checked = false;
        bool Enabled = false;
        bool isGroup() const { return Right == 0; }
    };

    // The operator being edited (written by TreeToRights) and the operator logged in; not owned.
    void setEditedUser(TUzytkownik *user) { m_edited = user; }
    void setLoggedUser(const TUzytkownik *user) { m_logged = user; }
    TUzytkownik *EditedUser() const { return m_edited; }
    const TUzytkownik *LoggedUser() const { return m_logged; }

    // Builds the nodes from the two operators.
    void RightsToTree();
    // Sets or removes each right of the tree in the edited operator by its node and returns the
    // edited operator's rights string; rights outside the tree keep their characters.
    QString TreeToRights();

    // Every node, each parent before its children, in the order shown.
    const QList<Node> &nodes() const { return m_nodes; }
    int count() const { return int(m_nodes.size()); }
    const Node &at(int index) const { return m_nodes.at(index); }
    QList<int> children(int index) const;
    // The node of a right; -1 when the right is not in the tree.
    int indexOf(TRights right) const;

    // Changes a right node's check; false (and nothing changes) for a group or a disabled node.
    bool setChecked(int index, bool checked);

    // The rights shown in the tree, in tree order.
    static QList<int> rightsInTree();

private:
    int addGroup(int parent, const QString &text);
    void addRights(int parent, std::initializer_list<int> rights);
    void addRange(int parent, int first, int last);
    void build();

    TUzytkownik *m_edited = nullptr;
    const TUzytkownik *m_logged = nullptr;
    QList<Node> m_nodes;
};
