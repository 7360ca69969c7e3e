#pragma once
// The goods groups book (msc_groupTvr) without its window: the levels of
// the tree, the lock of "*" branches, the writes with their messages by
// error kind, and the search by name.
//
//   TGoodsGroupBook book(GetFreeDatabase());
//   for (const TGoodsGroup &g : book.Children(0)) ...        // top level
//   if (book.Locks(id).node) ...                              // disable edits
//   const int id = book.Add({0, parent, "Соки", FormatGroupCode(3), true});
//
// A group whose code begins with "*" locks itself and its subtree for users
// without the right "grp_edit_locked"; the writes refuse what the window
// disables, asking the right of the connection's own login.

#include "platform/db/Database.h"
#include "platform/db/SqlError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tvrx {

struct TGoodsGroup {
    int id = 0;
    int parentId = 0; // 0: a top-level group (NULL in the table)
    QString descr;
    QString code;
    bool active = true;
};

// The proposed code of the N-th group of a level: two digits at least.
QString FormatGroupCode(int number);

// What the book shows for a failed write: a refused delete of a group with
// subgroups (Deleting), a missing code or name, a duplicate; other failures
// their own message.
QString GoodsGroupErrorText(const mrl::db::SqlError &error, bool deleting);

// "Группа заблокирована для изменений".
QString GoodsGroupLockedText();

class TGoodsGroupBook {
public:
    // MayEditLocked answers whether the user holds "grp_edit_locked"; by
    // default the rights model asks it through Db.
    explicit TGoodsGroupBook(mrl::db::Database db, std::function<bool()> mayEditLocked = {});

    const mrl::db::Database &database() const { return m_db; }

    // The groups under ParentId (0: the top level), in the server's order.
    QList<TGoodsGroup> Children(int parentId) const;
    std::optional<TGoodsGroup> Group(int id) const;
    // The ids from the top level down: 0, ..., the group's parent, the group.
    // Empty for a group that does not exist.
    QList<int> AncestorChain(int id) const;

    struct TLocks {
        bool node = false;  // no edit, delete or subgroup
        bool level = false; // no sibling
    };
    // Id 0 is the root "Все": never locked.
    TLocks Locks(int id) const;

    // New group; its id. Raises mrl::Error with the book's message.
    int Add(const TGoodsGroup &group);
    // Name, code and flag of Group.id.
    void Save(const TGoodsGroup &group);
    void Remove(int id);

    // Groups whose name matches Text (all of it when Exact, else anywhere),
    // without regard to case; "%" and "_" are letters.
    int CountLike(const QString &text, bool exact) const;
    struct TFound {
        QStringList lines; // name, a tab, id, "\", parent id
        int target = 0;    // the last by parent id; 0 when none
    };
    TFound Find(const QString &text, bool exact) const;

private:
    bool mayEditLocked() const;
    bool lockedFrom(int id) const; // the group or an ancestor has a "*" code
    void refuseLocked(int id) const;
    QString likeCondition() const;

    mrl::db::Database m_db;
    std::function<bool()> m_mayEditLocked;
};

} // namespace tvrx
