/*
 * Holds the customer groups as a tree that is edited in memory and written back in one go, and
 * answers group questions straight from the tables. m_records owns the folders, while m_top and
 * each folder's children hold plain pointers to them. Edits change only the tree and the folders'
 * states and set m_modified; save then picks deleteBranch or writeFolder by the state. An id of -1
 * is a folder with no row yet, a parent id of -1 the top level or such a parent. The free
 * functions read the database, so they do not see edits before save.
 */
#include "client/CustomerGroups.h"

#include "client/ChangeRecord.h"
#include "client/PendingChanges.h"

#include "platform/db/Query.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tvrx {

// Unsaved edits are dropped, and TFolder pointers taken before the call become invalid.
void TCustomerGroupTree::load(mrl::db::Database db, bool byName)
{
    m_top.clear();
    m_records.clear();
    mrl::db::Query q(db, QStringLiteral("SELECT GR_ID, GR_PARENT_ID, GR_DESCR FROM CRM_GROUPS ORDER BY ") +
                             (byName ? QStringLiteral("GR_DESCR, GR_ID") : QStringLiteral("GR_ID")));
    q.exec();
    while (q.next()) {
        auto f = std::make_unique<TFolder>();
        f->id = q.value(0).toInt();
        f->parentId = q.value(1).toInt();
        f->name = q.value(2).toString();
        m_records.push_back(std::move(f));
    }
    // Passes in list order until one places nothing: a parent read later is
    // placed by an earlier pass first.
    QHash<int, TFolder *> placed;
    // With rows 5 (parent 9) and 9 (parent -1) the first pass places 9, the second 5, and the
    // third nothing, which ends the loop. A group whose parent is missing or that is part of a
    // cycle stays NotPlaced: find does not give it and save does not write it.
    for (bool progress = true; progress;) {
        progress = false;
        for (const auto &f : m_records) {
            if (f->state != TFolder::NotPlaced)
                continue;
            TFolder *parent = nullptr;
            if (f->parentId != -1) {
                parent = placed.value(f->parentId);
                if (!parent)
                    continue;
            }
            f->parent = parent;
            siblingsOf(parent).push_back(f.get());
            f->state = TFolder::Unchanged;
            placed.insert(f->id, f.get());
            progress = true;
        }
    }
    m_modified = false;
}

TFolder *TCustomerGroupTree::find(int id) const
{
    for (const auto &f : m_records)
        if (f->id == id && f->state != TFolder::NotPlaced && f->state != TFolder::Deleted)
            return f.get();
    return nullptr;
}

bool TCustomerGroupTree::inBranch(const TFolder *folder, const TFolder *ancestor)
{
    for (const TFolder *f = folder; f; f = f->parent)
        if (f == ancestor)
            return true;
    return false;
}

TFolder *TCustomerGroupTree::add(TFolder *parent, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return nullptr;
    auto f = std::make_unique<TFolder>();
    f->parent = parent;
    f->parentId = parent ? parent->id : -1;
    f->name = trimmed;
    f->state = TFolder::Added;
    siblingsOf(parent).push_back(f.get());
    m_records.push_back(std::move(f));
    m_modified = true;
    return m_records.back().get();
}

bool TCustomerGroupTree::rename(TFolder *folder, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!folder || trimmed.isEmpty() || trimmed == folder->name)
        return false;
    folder->name = trimmed;
    if (folder->state != TFolder::Added)
        folder->state = TFolder::Changed;
    m_modified = true;
    return true;
}

// Works from folder->parent, so it must run before the parent is changed.
void TCustomerGroupTree::detach(TFolder *folder)
{
    auto &siblings = siblingsOf(folder->parent);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), folder), siblings.end());
}

// Only the top is taken out of its siblings; the folders below keep their links, by which save
// tells the top of a deleted branch. Nothing is freed before the next save or load.
void TCustomerGroupTree::remove(TFolder *folder)
{
    if (!folder)
        return;
    detach(folder);
    std::vector<TFolder *> branch{folder};
    for (size_t i = 0; i < branch.size(); ++i) {
        branch[i]->state = TFolder::Deleted;
        branch.insert(branch.end(), branch[i]->children.begin(), branch[i]->children.end());
    }
    m_modified = true;
}

bool TCustomerGroupTree::move(TFolder *folder, TFolder *newParent, TFolder *before)
{
    // Moving a folder under itself or one of its descendants would cut the branch off from the
    // top. A null newParent is the top level and passes.
    if (!folder || inBranch(newParent, folder))
        return false;
    detach(folder);
    folder->parent = newParent;
    folder->parentId = newParent ? newParent->id : -1;
    auto &siblings = siblingsOf(newParent);
    // Looked up after the detach; a folder given as before that is not among the new siblings
    // gives end, so the moved one goes last.
    const auto at = before ? std::find(siblings.begin(), siblings.end(), before) : siblings.end();
    siblings.insert(at, folder);
    if (folder->state != TFolder::Added)
        folder->state = TFolder::Changed;
    m_modified = true;
    return true;
}

void TCustomerGroupTree::writeFolder(mrl::db::Database &db, TFolder *folder, SaveResult &result)
{
    // The parent's id must exist before the child names it.
    if (folder->parent && folder->parent->id == -1)
        writeFolder(db, folder->parent, result);
    folder->parentId = folder->parent ? folder->parent->id : -1;
    const mrl::db::Params p{{"id", folder->id}, {"parent", folder->parentId}, {"descr", folder->name}};
    // Decides by the table, not by the state: a folder whose row is gone is inserted again under a
    // new id. A new parent already written for its child may come here a second time from save and
    // is then only updated.
    if (folder->id != -1 && db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_GROUPS WHERE GR_ID = :id"), p).toInt() > 0) {
        db.exec(QStringLiteral("UPDATE CRM_GROUPS SET GR_PARENT_ID = :parent, GR_DESCR = :descr WHERE GR_ID = :id"), p);
    } else {
        mrl::db::Query ins(db, QStringLiteral("INSERT INTO CRM_GROUPS (GR_PARENT_ID, GR_DESCR) VALUES (:parent, :descr)"));
        ins.returnId(QStringLiteral("GR_ID"));
        ins.bind(QStringLiteral("parent"), folder->parentId);
        ins.bind(QStringLiteral("descr"), folder->name);
        ins.exec();
        folder->id = ins.lastInsertId().toInt();
    }
    for (TFolder *child : folder->children)
        child->parentId = folder->id;
    result.saved = true;
}

// Deletes a removed folder and what lies below it, except groups with links and the groups above
// those. A folder with id -1 has no row, but its children may have one, so they are handled before
// that test.
void TCustomerGroupTree::deleteBranch(mrl::db::Database &db, TFolder *folder, SaveResult &result)
{
    // Groups moved under it in this window still sit under their old parent in the database.
    for (TFolder *child : folder->children)
        deleteBranch(db, child, result);
    if (folder->id == -1)
        return;
    // The branch as the database has it now: groups added elsewhere count too.
    QList<int> branch{folder->id};
    // Serves twice: it keeps a cycle in the table from being walked forever, and it gives the way
    // up from a linked group.
    QHash<int, int> parentOf;
    for (qsizetype i = 0; i < branch.size(); ++i) {
        mrl::db::Query q(db, QStringLiteral("SELECT GR_ID FROM CRM_GROUPS WHERE GR_PARENT_ID = :id"));
        q.bind(QStringLiteral("id"), branch.at(i));
        q.exec();
        while (q.next()) {
            const int child = q.value(0).toInt();
            if (!parentOf.contains(child) && child != folder->id) {
                parentOf.insert(child, branch.at(i));
                branch << child;
            }
        }
    }
    // A group with links stays, and its ancestors up to the branch's top with it.
    QSet<int> kept;
    for (int id : branch) {
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_GROUP_LINKS WHERE GL_GR_ID = :id"), {{"id", id}}).toInt() == 0)
            continue;
        // For 1 over 2 over 3 and 1 over 4, with a link on 3 alone, this keeps 3, 2 and 1, and
        // only 4 is deleted.
        for (int up = id;; up = parentOf.value(up)) {
            kept.insert(up);
            if (up == folder->id)
                break;
        }
    }
    for (int id : branch) {
        if (kept.contains(id))
            continue;
        if (db.exec(QStringLiteral("DELETE FROM CRM_GROUPS WHERE GR_ID = :id"), {{"id", id}}) > 0)
            result.saved = true;
    }
    if (kept.contains(folder->id))
        result.keptWithLinks << folder->name;
}

TCustomerGroupTree::SaveResult TCustomerGroupTree::save(mrl::db::Database db)
{
    SaveResult result;
    if (!m_modified)
        return result;
    // When a write throws, the states and m_modified are left as they were, so the tree still
    // counts as changed.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    for (const auto &f : m_records) {
        // The tops of deleted branches: the rest goes with them.
        if (f->state == TFolder::Deleted && !(f->parent && f->parent->state == TFolder::Deleted))
            deleteBranch(db, f.get(), result);
        else if (f->state == TFolder::Added || f->state == TFolder::Changed)
            writeFolder(db, f.get(), result);
    }
    tx.commit();
    // Sent after the commit, so that whoever reloads on the notice finds the new rows.
    if (result.saved)
        NotifyDataChanged(kChangeCounterparties, {}, 0, 0, 0, 0);
    // Deleted groups are gone from the window; the kept ones come back at the next load.
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [](const auto &f) { return f->state == TFolder::Deleted; }),
                    m_records.end());
    for (const auto &f : m_records)
        if (f->state != TFolder::NotPlaced)
            f->state = TFolder::Unchanged;
    m_modified = false;
    return result;
}

// Appends the groups below id depth first, a group before its own children: for 1 with 2 and 5,
// and 3 under 2, ids gets 2, 3, 5. The caller puts the start id into ids beforehand, as
// GroupWithSubgroups does, so a cycle back to it is caught.
void AddChildGroups(mrl::db::Database db, int id, QList<int> &ids, QStringList &names)
{
    // The rows are read to the end and the query goes out of scope before the recursion runs
    // queries of its own.
    QList<std::pair<int, QString>> rows;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT GR_ID, GR_DESCR FROM CRM_GROUPS WHERE GR_PARENT_ID = :id ORDER BY GR_ID"));
        q.bind(QStringLiteral("id"), id);
        q.exec();
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toString()});
    }
    for (const auto &[child, name] : rows) {
        if (ids.contains(child)) // a cycle in the table
            continue;
        ids << child;
        names << name;
        AddChildGroups(db, child, ids, names);
    }
}

QList<int> GroupWithSubgroups(mrl::db::Database db, int id)
{
    QList<int> ids{id};
    QStringList names;
    AddChildGroups(db, id, ids, names);
    return ids;
}

// Has three outcomes: a cancel keeps the previous group, another non-zero code takes the chosen id
// without texts, and 0 also fills names and, for a real group, the ids of it and its subgroups.
TGroupFilterChoice GroupFilterAnswer(mrl::db::Database db, int resultCode, int chosenId, const QString &chosenName,
                                     int previousGroupId)
{
    TGroupFilterChoice answer;
    answer.resultCode = resultCode;
    answer.groupId = previousGroupId;
    if (resultCode == TGroupFilterChoice::kCancelled)
        return answer;
    answer.groupId = chosenId;
    if (resultCode != 0)
        return answer;
    if (chosenId == TGroupFilterChoice::kWithoutGroups) {
        answer.names = QStringLiteral("Все без групп");
    } else if (chosenId == TGroupFilterChoice::kInGroups) {
        answer.names = QStringLiteral("Все в группах");
    } else {
        QList<int> ids{chosenId};
        QStringList names{chosenName};
        AddChildGroups(db, chosenId, ids, names);
        QStringList idTexts;
        for (int id : ids)
            idTexts << QString::number(id);
        answer.ids = CommaText(idTexts);
        answer.names = CommaText(names);
    }
    return answer;
}

int CountPartnerGroupLinks(mrl::db::Database db, const QString &code)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_GROUP_LINKS WHERE GL_PL_N_USER = :code"), {{"code", code}})
        .toInt();
}

void DetachPartnerFromGroup(mrl::db::Database db, const QString &code, int group)
{
    // Here -1 stands for no particular group and removes the partner from all of them.
    if (group == -1)
        db.exec(QStringLiteral("DELETE FROM CRM_GROUP_LINKS WHERE GL_PL_N_USER = :code"), {{"code", code}});
    else
        db.exec(QStringLiteral("DELETE FROM CRM_GROUP_LINKS WHERE GL_PL_N_USER = :code AND GL_GR_ID = :grp"),
                {{"code", code}, {"grp", group}});
}

// Highest GR_ID first: with groups 3 "A" and 8 "B" the result is B,A; a partner in no group gives
// an empty text.
QString PartnerGroupNames(mrl::db::Database db, const QString &code)
{
    mrl::db::Query q(db, QStringLiteral("SELECT G.GR_DESCR FROM CRM_GROUP_LINKS L JOIN CRM_GROUPS G ON G.GR_ID = L.GL_GR_ID"
                                        " WHERE L.GL_PL_N_USER = :code ORDER BY G.GR_ID DESC"));
    q.bind(QStringLiteral("code"), code);
    q.exec();
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names.join(QLatin1Char(','));
}

QHash<QString, QString> AllPartnerGroupNames(mrl::db::Database db)
{
    mrl::db::Query q(db, QStringLiteral("SELECT L.GL_PL_N_USER, G.GR_DESCR FROM CRM_GROUP_LINKS L"
                                        " JOIN CRM_GROUPS G ON G.GR_ID = L.GL_GR_ID ORDER BY L.GL_PL_N_USER, G.GR_ID DESC"));
    q.exec();
    QHash<QString, QString> names;
    while (q.next()) {
        // The key is the trimmed, upper-case code, so a lookup must shape its code the same way;
        // partners without groups have no entry.
        QString &joined = names[q.value(0).toString().trimmed().toUpper()];
        if (!joined.isEmpty())
            joined += QLatin1Char(',');
        joined += q.value(1).toString();
    }
    return names;
}

} // namespace tvrx
