#pragma once
// "Выберите группу и атрибуты": the goods group tree (msc_grouptvr), the
// attributes of the chosen group (ART_ATTRLIST) with their allowed values
// (ART_ATTRVALUES), and the group path and name they make.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

namespace tvrx::card {

using GroupPath = std::array<QString, 6>;

struct GroupNode {
    int id = 0;
    QString text;
    bool active = true;
    bool hasChildren = false;
    bool loaded = false;
    int parent = -1; // index of the parent node, -1 for a top group
    int level = 0;   // 0 for a top group
    QVector<int> children;
};

struct AttributeRow {
    int idAttr = 0;
    QString name;
    QString value;
};

class GroupAttributeChoice {
public:
    explicit GroupAttributeChoice(mrl::db::Database db);

    // Top nodes are loaded at once; Expand loads a node's children once.
    const QVector<GroupNode> &nodes() const { return m_nodes; }
    const QVector<int> &topNodes() const { return m_top; }
    void expand(int node);
    // Follows Path (exact texts) as far as it is found and selects the
    // deepest node found; -1 when none.
    int followPath(const GroupPath &path);

    int selected() const { return m_selected; }
    // Selects Node: the attribute list is rebuilt when the node's
    // second-level group differs from the one before.
    void select(int node);
    const QVector<AttributeRow> &attributes() const { return m_attributes; }
    QStringList allowedValues(int row) const;
    void setValue(int row, const QString &value);

    bool formName = true; // "Формировать наименование"
    // OK: the path of the selected node and the name of its active nodes
    // and the attribute values; mrl::Error with the dialog's message.
    void accept(GroupPath &path, QString &name) const;

private:
    void loadLevel(int parent);
    int attributeGroup(int node) const;

    mrl::db::Database m_db;
    QVector<GroupNode> m_nodes;
    QVector<int> m_top;
    int m_selected = -1;
    int m_attrGroup = -1;
    QVector<AttributeRow> m_attributes;
};

} // namespace tvrx::card
