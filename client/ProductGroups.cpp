/*
 * Reads and edits the product-group table through SQL, taking a node number that is either a group
 * id above 0 or one of the negative list ids. Top groups have a NULL pg_parent, so
 * kProductsWithGroup becomes IS NULL in a read and a null value in a write. CanAcceptGroup and
 * CanAcceptProducts only answer whether a drop is allowed; the Move methods do not call them, so
 * it is for the caller to ask first. Moving products and deleting an empty group run in write
 * transactions, while deleting a subtree is left to a stored procedure.
 */
#include "client/ProductGroups.h"

#include "client/ServerCommands.h"
#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

namespace tvrx {

QList<TProductGroups::TGroup> TProductGroups::Children(int node) const
{
    QList<TGroup> groups;
    if (node != kProductsWithGroup && node <= 0)
        return groups;
    // Two statements are needed because pg_parent = :g would never match a NULL parent.
    mrl::db::Query q(m_db, node == kProductsWithGroup
                               ? QStringLiteral("SELECT pg_groupid, pg_groupname FROM crm_productgroups WHERE pg_parent IS NULL"
                                                " ORDER BY pg_groupname")
                               : QStringLiteral("SELECT pg_groupid, pg_groupname FROM crm_productgroups WHERE pg_parent = :g"
                                                " ORDER BY pg_groupname"));
    // Only the second statement has the :g parameter, so the top groups are read without a bind.
    if (node > 0)
        q.bind(QStringLiteral("g"), node);
    q.exec();
    while (q.next())
        groups.append({q.value(0).toInt(), q.value(1).toString()});
    return groups;
}

bool TProductGroups::HasChildren(int node) const
{
    // Answered without asking the database, so the node counts as having children even when there
    // are no groups.
    if (node == kProductsWithGroup)
        return true;
    if (node <= 0)
        return false;
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM crm_productgroups WHERE pg_parent = :g"), {{"g", node}}).toInt() > 0;
}

int TProductGroups::AddGroup(int parent, const QString &name)
{
    // A programming error rather than a user's one, hence InternalError: the other lists hold no
    // groups.
    if (parent != kProductsWithGroup && parent <= 0)
        throw mrl::InternalError(QStringLiteral("Группа товаров добавляется только в группу"));
    mrl::db::Query q(m_db, QStringLiteral("INSERT INTO crm_productgroups (pg_groupname, pg_parent) VALUES (:n, :p)"));
    q.returnId(QStringLiteral("pg_groupid"));
    q.bind(QStringLiteral("n"), name);
    // A parent that is not a group can only be kProductsWithGroup here, and the null it binds
    // makes a top group.
    q.bind(QStringLiteral("p"), parent > 0 ? QVariant(parent) : QVariant());
    q.exec();
    return q.lastInsertId().toInt();
}

bool TProductGroups::Rename(int group, const QString &name)
{
    if (group <= 0)
        return false;
    ExecSQLCmd(m_db, QStringLiteral("UPDATE crm_productgroups SET pg_groupname = :n WHERE pg_groupid = :g"), {{"n", name}, {"g", group}});
    return true;
}

bool TProductGroups::CanAcceptGroup(int target, int group) const
{
    if (group <= 0 || (target != kProductsWithGroup && target <= 0))
        return false;
    // Null both for a top group and for an id that is no longer in the table.
    const QVariant parent = m_db.scalar(QStringLiteral("SELECT pg_parent FROM crm_productgroups WHERE pg_groupid = :g"), {{"g", group}});
    if (target == kProductsWithGroup)
        return !parent.isNull();
    if (!parent.isNull() && parent.toInt() == target)
        return false;
    // Target must not lie below Group: with 5 under 3, the pair (5, 3) exists and moving 3 under 5
    // is refused.
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_GROUPSREL WHERE GROUPID = :t AND ANCESTOR = :g"),
                       {{"t", target}, {"g", group}})
               .toInt()
        == 0;
}

void TProductGroups::MoveGroup(int target, int group)
{
    try {
        m_db.exec(QStringLiteral("UPDATE crm_productgroups SET pg_parent = :p WHERE pg_groupid = :g"),
                  {{"p", target > 0 ? QVariant(target) : QVariant()}, {"g", group}});
    } catch (const mrl::db::SqlError &e) {
        // A duplicate pair in CRM_GROUPSREL is how the database reports a move that breaks the
        // tree; other failures keep their own error.
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey
            && e.constraint().compare(QLatin1String("PK_CRM_GROUPSREL"), Qt::CaseInsensitive) == 0)
            throw mrl::Error(
                QStringLiteral("Нельзя переместить узел.\n\rВозможно уже изменилась структура групп, обновите дерево."));
        throw;
    }
}

bool TProductGroups::CanAcceptProducts(int source, int target)
{
    const auto movable = [](int list) { return list > 0 || list == kProductsWithoutGroup; };
    return source != target && movable(source) && movable(target);
}

void TProductGroups::MoveProducts(int target, const QList<int> &products)
{
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    mrl::db::Query q(m_db, QStringLiteral("UPDATE crm_product SET pr_groupid = :g WHERE pr_id = :p"));
    for (int product : products) {
        // Both parameters are bound again for each product, since one prepared query serves the
        // whole list.
        q.bind(QStringLiteral("g"), target > 0 ? QVariant(target) : QVariant());
        q.bind(QStringLiteral("p"), product);
        q.exec();
    }
    tx.commit();
}

void TProductGroups::DeleteGroup(int group)
{
    if (group <= 0)
        return;
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    // The name is passed as an SQL literal, with its quotes. The lock comes before the two counts,
    // as one taken later would not cover what they found; a dialect may give no statement, and
    // then none is run.
    const QString lock = m_db.dialect().transactionLock(QStringLiteral("'crm_productgroups'"));
    if (!lock.isEmpty())
        m_db.exec(lock);
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM crm_productgroups WHERE pg_parent = :g"), {{"g", group}}).toInt() > 0)
        throw mrl::Error(QStringLiteral("Нельзя удалять группу в которой есть подгруппы."));
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM crm_product WHERE pr_groupid = :g"), {{"g", group}}).toInt() > 0)
        throw mrl::Error(QStringLiteral("Нельзя удалять группу в которой есть товары."));
    m_db.exec(QStringLiteral("DELETE FROM crm_productgroups WHERE pg_groupid = :g"), {{"g", group}});
    tx.commit();
}

void TProductGroups::DeleteGroupTree(int group)
{
    if (group > 0)
        mrl::db::callProcedure(m_db, QStringLiteral("scm_delete_GroupTree"), {{"pg_groupid", group}});
}

} // namespace tvrx
