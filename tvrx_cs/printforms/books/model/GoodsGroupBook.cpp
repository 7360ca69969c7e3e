/*
 * Keeps the goods groups as a tree in msc_groupTvr, where id 0 stands for the root and is stored
 * as a NULL parent. Reading goes by level, by single group, by the path down from the root, or by
 * a search in the names. A code beginning with '*' locks its group and everything below it for
 * users without a special right. Each write passes the lock check before its statement runs, and
 * database errors are turned into messages for the user.
 */
#include "tvrx_cs/printforms/books/model/GoodsGroupBook.h"

#include "client/RightsModel.h"
#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/SqlCondition.h"

namespace tvrx {

namespace {

constexpr int kGroupTextLength = 255;

// Reads by position, so it must follow the column order of kGroupColumns, and the query must
// already stand on a row. A NULL parent becomes 0.
TGoodsGroup groupFrom(const mrl::db::Query &q)
{
    TGoodsGroup g;
    g.id = q.value(0).toInt();
    g.parentId = q.isNull(1) ? 0 : q.value(1).toInt();
    g.descr = q.value(2).toString().trimmed();
    g.code = q.value(3).toString().trimmed();
    g.active = q.value(4).toBool();
    return g;
}

// Callers append their own WHERE, beginning with a blank. Changing the columns here means changing
// groupFrom too.
const QString kGroupColumns = QStringLiteral("SELECT gr_id, gr_parent_id, gr_descr, gr_code, gr_active FROM msc_groupTvr");

// Blank text goes in as NULL: the table's NOT NULL answers for it.
QVariant groupText(const QString &text)
{
    // The limit applies after trimming: 255 characters pass, 256 throw. The message quotes just
    // the first 40 so that it stays readable.
    const QString t = text.trimmed();
    if (t.size() > kGroupTextLength)
        throw mrl::Error(QStringLiteral("Текст длиннее %1 символов: %2").arg(kGroupTextLength).arg(t.left(40)));
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// The inverse of what groupFrom does with the parent: 0 is written as NULL, which is how Children
// finds the top level again.
QVariant parentValue(int parentId) { return parentId == 0 ? QVariant() : QVariant(parentId); }

} // namespace

// Pads to two digits: 7 gives "07", 12 gives "12", and 123 stays "123".
QString FormatGroupCode(int number)
{
    return number < 10 ? QStringLiteral("0%1").arg(number) : QString::number(number);
}

// The deleting flag matters only for a foreign key failure, which on a delete means that subgroups
// still hang from the group.
QString GoodsGroupErrorText(const mrl::db::SqlError &error, bool deleting)
{
    using K = mrl::db::SqlError::Kind;
    switch (error.kind()) {
    case K::ForeignKey:
        return deleting ? QStringLiteral("Удалить нельзя есть подгруппы!") : error.message();
    case K::RequiredValue:
        // The two texts can be told apart only by the column in the error; anything but gr_code is
        // reported as the name.
        return error.column().compare(QLatin1String("gr_code"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("Значение поля 'код' должно быть заполнено!")
                   : QStringLiteral("Значение поля 'название' должно быть заполнено!");
    case K::UniqueKey:
        return QStringLiteral("Такое значение уже есть ");
    default:
        return error.message();
    }
}

QString GoodsGroupLockedText() { return QStringLiteral("Группа заблокирована для изменений"); }

TGoodsGroupBook::TGoodsGroupBook(mrl::db::Database db, std::function<bool()> mayEditLocked)
    : m_db(std::move(db)), m_mayEditLocked(std::move(mayEditLocked))
{
}

bool TGoodsGroupBook::mayEditLocked() const
{
    if (m_mayEditLocked)
        return m_mayEditLocked();
    return TRightsModel(m_db).IsFunctionAllowed(QStringLiteral("grp_edit_locked"));
}

QList<TGoodsGroup> TGoodsGroupBook::Children(int parentId) const
{
    mrl::db::Query q(m_db);
    // In SQL nothing equals NULL, so the top level needs IS NULL; binding a NULL to the second
    // form would find no rows.
    if (parentId == 0)
        q.exec(kGroupColumns + QStringLiteral(" WHERE gr_parent_id IS NULL"));
    else
        q.exec(kGroupColumns + QStringLiteral(" WHERE gr_parent_id = :p"), {{QStringLiteral("p"), parentId}});
    QList<TGoodsGroup> out;
    while (q.next())
        out << groupFrom(q);
    return out;
}

std::optional<TGoodsGroup> TGoodsGroupBook::Group(int id) const
{
    mrl::db::Query q(m_db);
    q.exec(kGroupColumns + QStringLiteral(" WHERE gr_id = :id"), {{QStringLiteral("id"), id}});
    if (!q.next())
        return std::nullopt;
    return groupFrom(q);
}

QList<int> TGoodsGroupBook::AncestorChain(int id) const
{
    // Climbs from the group to the top with one query per level, putting each id in front. For
    // group 12 under 5 under the root the chain grows 12, then 5, 12, and ends as 0, 5, 12. Id 0
    // gives just 0.
    QList<int> chain;
    int current = id;
    // A damaged table may hold a cycle: no chain is deeper than the table.
    for (int guard = 0; current != 0 && guard < 100000; ++guard) {
        const std::optional<TGoodsGroup> g = Group(current);
        if (!g) {
            // Still empty here means the requested group itself does not exist; the empty list
            // sets that apart from the root's chain, which holds 0.
            if (chain.isEmpty())
                return chain;
            break; // a parent deleted meanwhile: what is left hangs from the top
        }
        chain.prepend(current);
        current = g->parentId;
    }
    chain.prepend(0);
    return chain;
}

// The given group is tested as well as its ancestors; to ask only about what lies above, pass the
// parent's id. The climb stops at the first '*', and a missing group or the root ends it as not
// locked.
bool TGoodsGroupBook::lockedFrom(int id) const
{
    int current = id;
    for (int guard = 0; current != 0 && guard < 100000; ++guard) {
        const std::optional<TGoodsGroup> g = Group(current);
        if (!g)
            return false;
        if (g->code.startsWith(u'*'))
            return true;
        current = g->parentId;
    }
    return false;
}

TGoodsGroupBook::TLocks TGoodsGroupBook::Locks(int id) const
{
    TLocks locks;
    // The root has no row to lock, and a user with the right is given no locks, so neither case
    // needs a look at the tree.
    if (id == 0 || mayEditLocked())
        return locks;
    const std::optional<TGoodsGroup> g = Group(id);
    if (!g)
        return locks;
    // level tells of a lock from above, node also of the group's own. If group 5 has code "*01"
    // and lies under the root, and its child 12 has code "02", then group 5 has only node set, and
    // group 12 has both.
    locks.level = lockedFrom(g->parentId);
    locks.node = locks.level || g->code.startsWith(u'*');
    return locks;
}

void TGoodsGroupBook::refuseLocked(int id) const
{
    // The right is asked last, so it is looked up only when the branch really is locked.
    if (id != 0 && lockedFrom(id) && !mayEditLocked())
        throw mrl::Error(GoodsGroupLockedText());
}

int TGoodsGroupBook::Add(const TGoodsGroup &group)
{
    const QVariant descr = groupText(group.descr);
    const QVariant code = groupText(group.code);
    // The new group has no row yet, so the parent's branch decides. Adding at the top level passes
    // with id 0.
    refuseLocked(group.parentId);
    try {
        mrl::db::Query q(m_db, QStringLiteral("INSERT INTO msc_groupTvr (gr_parent_id, gr_descr, gr_code, gr_active)"
                                              " VALUES (:p, :d, :c, :a)"));
        q.returnId(QStringLiteral("gr_id"));
        q.bind(QStringLiteral("p"), parentValue(group.parentId));
        q.bind(QStringLiteral("d"), descr);
        q.bind(QStringLiteral("c"), code);
        q.bind(QStringLiteral("a"), group.active);
        q.exec();
        return q.lastInsertId().toInt();
    } catch (const mrl::db::SqlError &e) {
        throw mrl::Error(GoodsGroupErrorText(e, false));
    }
}

void TGoodsGroupBook::Save(const TGoodsGroup &group)
{
    const QVariant descr = groupText(group.descr);
    const QVariant code = groupText(group.code);
    // The lock is read from the stored rows and not from group.code, so taking the '*' out of the
    // edited code does not lift it for this save. The parent is not among the written columns, so
    // a save cannot move a group.
    refuseLocked(group.id);
    try {
        const int changed = m_db.exec(QStringLiteral("UPDATE msc_groupTvr SET gr_descr = :d, gr_code = :c, gr_active = :a"
                                                     " WHERE gr_id = :id"),
                                      {{QStringLiteral("d"), descr},
                                       {QStringLiteral("c"), code},
                                       {QStringLiteral("a"), group.active},
                                       {QStringLiteral("id"), group.id}});
        if (changed == 0)
            throw mrl::Error(QStringLiteral("Группа удалена другим пользователем"));
    } catch (const mrl::db::SqlError &e) {
        throw mrl::Error(GoodsGroupErrorText(e, false));
    }
}

void TGoodsGroupBook::Remove(int id)
{
    refuseLocked(id);
    try {
        // Subgroups are not counted first; the foreign key's refusal is what leads to the message
        // about them.
        m_db.exec(QStringLiteral("DELETE FROM msc_groupTvr WHERE gr_id = :id"), {{QStringLiteral("id"), id}});
    } catch (const mrl::db::SqlError &e) {
        throw mrl::Error(GoodsGroupErrorText(e, true));
    }
}

QString TGoodsGroupBook::likeCondition() const
{
    // The placeholder must keep the name "pattern", which CountLike and Find bind. The escape
    // clause goes with the escaping done in groupPattern.
    return m_db.dialect().ilike(QStringLiteral("gr_descr"), QStringLiteral(":pattern")) + mrl::db::SqlCondition::likeEscape();
}

namespace {

QString groupPattern(const QString &text, bool exact)
{
    // Escaping comes before the wrapping, so a typed % or _ is matched literally and only the
    // added % signs act as wildcards. An exact search drops those and compares the whole name,
    // still through the dialect's ilike.
    const QString escaped = mrl::db::SqlCondition::escapeLike(text.trimmed());
    return exact ? escaped : QStringLiteral("%") + escaped + QStringLiteral("%");
}

} // namespace

int TGoodsGroupBook::CountLike(const QString &text, bool exact) const
{
    // CountLike is const, hence the local copy of the handle for scalar.
    mrl::db::Database db = m_db;
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM msc_groupTvr WHERE ") + likeCondition(),
                {{QStringLiteral("pattern"), groupPattern(text, exact)}})
        .toInt();
}

TGoodsGroupBook::TFound TGoodsGroupBook::Find(const QString &text, bool exact) const
{
    TFound found;
    mrl::db::Query q(m_db);
    // Groups of the top level (NULL parent) come first, as 0 would.
    q.exec(kGroupColumns + QStringLiteral(" WHERE ") + likeCondition() +
               QStringLiteral(" ORDER BY COALESCE(gr_parent_id, 0), gr_id"),
           {{QStringLiteral("pattern"), groupPattern(text, exact)}});
    while (q.next()) {
        const TGoodsGroup g = groupFrom(q);
        // Group 12 named "Paint" under parent 5 gives "Paint", a tab, then 12\5; a top-level group
        // ends in \0.
        found.lines << QStringLiteral("%1\t%2\\%3").arg(g.descr).arg(g.id).arg(g.parentId);
        // Overwritten for each row, so the last hit in the sort order remains: the greatest parent
        // id, and within it the greatest group id. Without hits it keeps its initial value.
        found.target = g.id;
    }
    return found;
}

} // namespace tvrx
