/*
 * Keeps rights as a tree in a flat node list, lets tabs be allowed by letter, and reads and writes
 * users' rights in the database. Build() must come first; LoadGrants() then puts one user's grants
 * on the nodes, a change runs down its branch and back up through the ancestors, and Grants()
 * lists the result in the form SaveUserGrants() takes. Each function that writes calls
 * CheckNoOpenTransaction() and then works in one write transaction of its own.
 */
#include "client/SecurityTree.h"

#include "client/ServerCommands.h"
#include "platform/db/Query.h"

namespace crm {

void TSecurityTree::Build(const QList<TRecSecurity> &items)
{
    m_nodes.clear();
    m_byItem.clear();
    // Index 0 is the root: no item of its own, but the parent of those whose parentId is -1.
    m_nodes.append(Node{});
    QList<TRecSecurity> pending = items;
    // Passes until one places nothing: a child may come before its parent.
    for (bool placed = true; placed && !pending.isEmpty();) {
        placed = false;
        for (qsizetype i = 0; i < pending.size();) {
            const TRecSecurity &r = pending[i];
            // Take items 5 (parent 2) and 2 (parent -1) in that order: the first pass leaves 5
            // waiting and places 2, the second places 5. An item whose parent never turns up, or
            // whose id is taken already, stays in pending and is left out of the tree.
            const int parent = r.parentId == -1 ? 0 : m_byItem.value(r.parentId, -1);
            if (parent < 0 || m_byItem.contains(r.id)) {
                ++i;
                continue;
            }
            Node n;
            n.rec = r;
            n.rec.granted = false;
            n.rec.param.clear();
            n.parent = parent;
            const int index = int(m_nodes.size());
            m_nodes.append(n);
            m_nodes[parent].children.append(index);
            m_byItem.insert(r.id, index);
            // Done last, because r refers to this element. The next item moves to position i, so i
            // is not advanced.
            pending.removeAt(i);
            placed = true;
        }
    }
    m_changed = false;
}

bool TSecurityTree::Granted(int node) const
{
    return node == 0 ? m_rootGranted : m_nodes[node].rec.granted;
}

void TSecurityTree::LoadGrants(const QHash<int, QString> &grants)
{
    for (qsizetype i = 1; i < m_nodes.size(); ++i) {
        TRecSecurity &r = m_nodes[i].rec;
        r.granted = grants.contains(r.id);
        r.param = grants.value(r.id);
    }
    // Computes the states only; the granted flags stay as loaded.
    refreshAll(0);
    // Space on a mixed root grants everything.
    m_rootGranted = m_nodes[0].state == TRightState::Granted;
    m_changed = false;
}

void TSecurityTree::Toggle(int node)
{
    SetGranted(node, !Granted(node));
}

void TSecurityTree::SetGranted(int node, bool granted)
{
    // The branch comes first: the ancestors' states are worked out from its flags.
    setSubtree(node, granted);
    updateAncestors(node);
    m_changed = true;
}

void TSecurityTree::SetParam(int node, const QString &param)
{
    if (node <= 0 || m_nodes[node].rec.param == param)
        return;
    m_nodes[node].rec.param = param;
    m_changed = true;
}

QList<QPair<int, QString>> TSecurityTree::Grants() const
{
    QList<int> order;
    // Parents come before their children. The parameter of an item not granted is left out with
    // it.
    collect(0, order);
    QList<QPair<int, QString>> out;
    for (int n : order)
        if (n > 0 && m_nodes[n].rec.granted)
            out.append({m_nodes[n].rec.id, m_nodes[n].rec.param.trimmed()});
    return out;
}

void TSecurityTree::setSubtree(int node, bool granted)
{
    if (node == 0)
        m_rootGranted = granted;
    else
        m_nodes[node].rec.granted = granted;
    m_nodes[node].state = granted ? TRightState::Granted : TRightState::Refused;
    for (int c : m_nodes[node].children)
        setSubtree(c, granted);
}

void TSecurityTree::updateAncestors(int node)
{
    // Goes upwards, since the flag set on one ancestor counts in the state of the next one above.
    // With children B and C of A, both granted, refusing B alone makes A mixed but still granted;
    // refusing C as well makes A refused.
    for (int p = m_nodes[node].parent; p >= 0; p = m_nodes[p].parent) {
        const TRightState s = subtreeState(p);
        m_nodes[p].state = s;
        // A parent of differing children is granted, so that the granted ones are reached.
        const bool granted = s != TRightState::Refused;
        if (p == 0)
            m_rootGranted = granted;
        else
            m_nodes[p].rec.granted = granted;
    }
}

TRightState TSecurityTree::subtreeState(int node) const
{
    QList<int> below;
    collect(node, below);
    // collect() puts the node itself first. Its own flag decides only when it has no children: a
    // granted item whose descendants are all refused gets the state Refused.
    below.removeFirst();
    if (below.isEmpty())
        return Granted(node) ? TRightState::Granted : TRightState::Refused;
    const bool first = Granted(below.first());
    for (int n : below)
        if (Granted(n) != first)
            return TRightState::Mixed;
    return first ? TRightState::Granted : TRightState::Refused;
}

void TSecurityTree::collect(int node, QList<int> &out) const
{
    out.append(node);
    for (int c : m_nodes[node].children)
        collect(c, out);
}

void TSecurityTree::refreshAll(int node)
{
    for (int c : m_nodes[node].children)
        refreshAll(c);
    m_nodes[node].state = subtreeState(node);
}

// --- allowed tabs ------------------------------------------------------------

TTabChoice::TTabChoice(const QList<TTabEntry> &userTabs)
{
    m_all = {{QStringLiteral("Партнёры"), QChar(u'П')},
             {QStringLiteral("Дилеры"), QChar(u'Д')},
             {QStringLiteral("Поставщики"), QChar(u'Т')},
             {QStringLiteral("Покупатели"), QChar(u'К')},
             {QStringLiteral("Мои"), QChar(u'Я')}};
    m_all += userTabs;
    m_available = m_all;
}

void TTabChoice::SetParam(const QString &param)
{
    m_available = m_all;
    m_allowed.clear();
    // "КД" allows Покупатели, then Дилеры, and Param() gives "КД" back. An unknown letter is
    // dropped; a repeated one finds only another tab with the same letter, if there is one.
    for (QChar letter : param)
        for (qsizetype i = 0; i < m_available.size(); ++i)
            if (m_available[i].letter == letter) {
                m_allowed.append(m_available.takeAt(i));
                break;
            }
}

QString TTabChoice::Param() const
{
    QString s;
    for (const TTabEntry &e : m_allowed)
        s += e.letter;
    return s;
}

void TTabChoice::Allow(int index)
{
    // Index counts in the available list; -1 or one past the end changes nothing. The tab goes to
    // the end of the allowed ones.
    if (index >= 0 && index < m_available.size())
        m_allowed.append(m_available.takeAt(index));
}

void TTabChoice::Disallow(int index)
{
    if (index >= 0 && index < m_allowed.size())
        m_available.append(m_allowed.takeAt(index));
}

// --- the database ---------------------------------------------------------------

QList<TRecSecurity> LoadSecurityItems(mrl::db::Database db, TSecurityRange range)
{
    mrl::db::Query q(db, range == TSecurityRange::Crm
                             ? QStringLiteral("SELECT SC_ID, SC_DESCR, SC_PARENT_ID, SC_PARAM_TYPE FROM CRM_SECURITY"
                                              " WHERE SC_ALLOWED = 1 AND SC_ID < :first ORDER BY SC_ID")
                             // Every item of MarelOrder, those granted by hand alone too.
                             : QStringLiteral("SELECT SC_ID, SC_DESCR, SC_PARENT_ID, SC_PARAM_TYPE FROM CRM_SECURITY"
                                              " WHERE SC_ID >= :first ORDER BY SC_ID"));
    q.bind(QStringLiteral("first"), kFirstOrderItem);
    q.exec();
    QList<TRecSecurity> items;
    while (q.next()) {
        TRecSecurity r;
        r.id = q.value(0).toInt();
        r.descr = q.value(1).toString();
        // A NULL parent becomes -1, which Build() hangs under the root.
        r.parentId = q.isNull(2) ? -1 : q.value(2).toInt();
        r.paramType = q.value(3).toInt();
        items.append(r);
    }
    return items;
}

QHash<int, QString> LoadUserGrants(mrl::db::Database db, int userId)
{
    mrl::db::Query q(db, QStringLiteral("SELECT USC_SC_ID, USC_PARAM FROM CRM_USERS_SECURITY WHERE USC_US_ID = :us"));
    q.bind(QStringLiteral("us"), userId);
    q.exec();
    QHash<int, QString> grants;
    // A NULL parameter is kept as an empty text; the key alone says that the item is granted.
    while (q.next())
        grants.insert(q.value(0).toInt(), q.isNull(1) ? QString() : q.value(1).toString());
    return grants;
}

void SaveUserGrants(mrl::db::Database db, int userId, const QList<QPair<int, QString>> &grants)
{
    tvrx::CheckNoOpenTransaction(db);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // Items from kFirstOrderItem up are left in place. Deleting and inserting share one
    // transaction, so the emptied list is not committed by itself.
    db.exec(QStringLiteral("DELETE FROM CRM_USERS_SECURITY WHERE USC_SC_ID < :first AND USC_US_ID = :us"),
            {{"first", kFirstOrderItem}, {"us", userId}});
    mrl::db::Query ins(db, QStringLiteral("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID, USC_PARAM)"
                                          " VALUES (:sc, :us, :param)"));
    for (const auto &[item, param] : grants) {
        ins.bind(QStringLiteral("sc"), item);
        ins.bind(QStringLiteral("us"), userId);
        ins.bind(QStringLiteral("param"), param);
        ins.exec();
    }
    tx.commit();
}

void SaveUserGrantChanges(mrl::db::Database db, int userId, const QList<int> &loaded,
                          const QList<QPair<int, QString>> &grants)
{
    QList<int> now;
    for (const auto &g : grants)
        now.append(g.first);
    tvrx::CheckNoOpenTransaction(db);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // With 1, 2, 3 loaded and 2, 3, 4 now, 1 is deleted and 4 inserted; the rows of 2 and 3 keep
    // their stored parameters.
    for (const int item : loaded)
        if (!now.contains(item))
            db.exec(QStringLiteral("DELETE FROM CRM_USERS_SECURITY WHERE USC_SC_ID = :sc AND USC_US_ID = :us"),
                    {{"sc", item}, {"us", userId}});
    // New rows get a NULL parameter; the texts in grants are not written here.
    for (const int item : now)
        if (!loaded.contains(item))
            db.exec(QStringLiteral("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID, USC_PARAM) VALUES (:sc, :us, NULL)"),
                    {{"sc", item}, {"us", userId}});
    tx.commit();
}

QList<int> CopyTargets(mrl::db::Database db, int sourceId, bool byPosition, const QString &value)
{
    // The source user is left out, because CopyUserRights() empties each target before copying.
    mrl::db::Query q(db, byPosition ? QStringLiteral("SELECT US_ID FROM CRM_USERS WHERE US_POSITION = :v AND US_ID <> :src ORDER BY US_ID")
                                    : QStringLiteral("SELECT US_ID FROM CRM_USERS WHERE US_DEP = :v AND US_ID <> :src ORDER BY US_ID"));
    q.bind(QStringLiteral("v"), value);
    q.bind(QStringLiteral("src"), sourceId);
    q.exec();
    QList<int> ids;
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

void CopyUserRights(mrl::db::Database db, int sourceId, const QList<int> &targets)
{
    tvrx::CheckNoOpenTransaction(db);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    for (int target : targets) {
        // Unlike SaveUserGrants() this removes the target's rows on both sides of kFirstOrderItem.
        // A source among the targets would lose its own rows here and have nothing left to copy.
        db.exec(QStringLiteral("DELETE FROM CRM_USERS_SECURITY WHERE USC_US_ID = :t"), {{"t", target}});
        db.exec(QStringLiteral("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID, USC_PARAM)"
                               " SELECT USC_SC_ID, :t, USC_PARAM FROM CRM_USERS_SECURITY WHERE USC_US_ID = :src"),
                {{"t", target}, {"src", sourceId}});
    }
    tx.commit();
}

} // namespace crm
