/*
 * Keeps the group tree as one flat vector of nodes that refer to each other by index, filled level
 * by level as nodes are expanded. Selecting a node, directly or by following a path, decides which
 * attribute list is read, and the user's values are kept in those attribute rows. Accepting then
 * turns the selected branch and the values into a path and a name, so a node has to be selected
 * first.
 */
#include "tvrx_cs/goodscard/model/GroupAttributes.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

namespace tvrx::card {

GroupAttributeChoice::GroupAttributeChoice(mrl::db::Database db) : m_db(std::move(db))
{
    loadLevel(-1);
}

// Reads the children of the node at index parent, or the top groups for a negative parent. The
// subquery counts each group's own children, so a node is known to be expandable before they are
// read.
void GroupAttributeChoice::loadLevel(int parent)
{
    QString sql = QStringLiteral("SELECT g.gr_id, g.gr_descr, g.gr_active, (SELECT COUNT(1) FROM msc_grouptvr g1"
                                 " WHERE g1.gr_parent_id = g.gr_id) AS cch FROM msc_grouptvr g WHERE g.gr_parent_id");
    mrl::db::Params params;
    if (parent < 0) {
        sql += QStringLiteral(" IS NULL");
    } else {
        sql += QStringLiteral(" = :p");
        params.insert(QStringLiteral("p"), m_nodes[parent].id);
        m_nodes[parent].loaded = true;
    }
    mrl::db::Query q(m_db, sql + QStringLiteral(" ORDER BY g.gr_code, g.gr_descr"));
    q.bindAll(params);
    q.exec();
    while (q.next()) {
        GroupNode n;
        n.id = q.value(0).toInt();
        n.text = q.value(1).toString().trimmed();
        n.active = q.value(2).toBool();
        n.hasChildren = q.value(3).toInt() > 0;
        n.parent = parent;
        // The node is reached by index and not by a held reference, because push_back may move the
        // whole vector.
        n.level = parent < 0 ? 0 : m_nodes[parent].level + 1;
        m_nodes.push_back(n);
        const int index = int(m_nodes.size()) - 1;
        (parent < 0 ? m_top : m_nodes[parent].children).push_back(index);
    }
}

void GroupAttributeChoice::expand(int node)
{
    // The loaded flag keeps a second call from appending the same children again; -1 is ignored,
    // which followPath relies on in its first round.
    if (node >= 0 && !m_nodes[node].loaded && m_nodes[node].hasChildren)
        loadLevel(node);
}

// Walks down one level per path entry and stops at the first empty entry or the first text without
// a match. Node texts were trimmed on loading, so an entry with outer blanks does not match. Among
// equal texts the first in load order wins. When nothing matches, the earlier selection stays.
int GroupAttributeChoice::followPath(const GroupPath &path)
{
    int found = -1;
    for (int k = 0; k < 6 && !path[std::size_t(k)].isEmpty(); ++k) {
        expand(found);
        const QVector<int> candidates = found < 0 ? m_top : m_nodes[found].children;
        int next = -1;
        for (int c : candidates)
            if (m_nodes[c].text == path[std::size_t(k)]) {
                next = c;
                break;
            }
        if (next < 0)
            break;
        found = next;
    }
    if (found >= 0)
        select(found);
    return found;
}

// Climbs to the ancestor on level 1, whose id owns the attributes: from a level 3 node that is two
// steps up. A top group or no node gives 0.
int GroupAttributeChoice::attributeGroup(int node) const
{
    if (node < 0 || m_nodes[node].level == 0)
        return 0;
    while (m_nodes[node].level > 1)
        node = m_nodes[node].parent;
    return m_nodes[node].id;
}

void GroupAttributeChoice::select(int node)
{
    m_selected = node;
    const int group = attributeGroup(node);
    // Values already entered survive a move within the same second-level group. m_attrGroup starts
    // at -1, which attributeGroup does not return for "none", so the first selection does run the
    // query.
    if (group == m_attrGroup)
        return;
    m_attrGroup = group;
    m_attributes.clear();
    mrl::db::Query q(m_db, QStringLiteral("SELECT IDATTR, NMATTR FROM ART_ATTRLIST WHERE gr_id = :g ORDER BY NUMATTR, NMATTR"));
    q.bind(QStringLiteral("g"), group);
    q.exec();
    while (q.next())
        m_attributes.push_back({q.value(0).toInt(), q.value(1).toString(), QString()});
}

QStringList GroupAttributeChoice::allowedValues(int row) const
{
    mrl::db::Query q(m_db, QStringLiteral("SELECT VALUE FROM ART_ATTRVALUES WHERE IDATTR = :i ORDER BY VALUE"));
    q.bind(QStringLiteral("i"), m_attributes.at(row).idAttr);
    q.exec();
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

void GroupAttributeChoice::setValue(int row, const QString &value)
{
    // The list is read from the database on each call, so row must be valid even when an empty
    // value clears the attribute.
    if (!allowedValues(row).contains(value) && !value.isEmpty())
        throw mrl::Error(QStringLiteral("Значение \"%1\" не входит в список значений атрибута").arg(value));
    m_attributes[row].value = value;
}

void GroupAttributeChoice::accept(GroupPath &path, QString &name) const
{
    if (m_selected < 0)
        throw mrl::Error(QStringLiteral("Не выбрана группа"));
    if (formName)
        for (const AttributeRow &a : m_attributes)
            if (a.value.isEmpty())
                throw mrl::Error(QStringLiteral("Не указано значение атрибута \"%1\"").arg(a.name));
    // The results are built in locals and assigned at the end, so a throw above leaves the
    // caller's path and name untouched.
    GroupPath result;
    QStringList words;
    // Walks from the selected node up to the top, hence prepend. An inactive group stays in the
    // path but not in the name: "A", inactive "B", "C" with the value "red" give the path A, B, C
    // and the name "A C red".
    for (int n = m_selected; n >= 0; n = m_nodes[n].parent) {
        result[std::size_t(m_nodes[n].level)] = m_nodes[n].text;
        if (m_nodes[n].active)
            words.prepend(m_nodes[n].text);
    }
    for (const AttributeRow &a : m_attributes)
        words << a.value;
    path = result;
    name = formName ? words.join(QLatin1Char(' ')) : QString();
}

} // namespace tvrx::card
