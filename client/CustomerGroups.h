#pragma once
// Customer groups CRM_GROUPS (a tree shared with the CRM program) and the
// links CRM_GROUP_LINKS of counterparties to them: the editor's working copy
// of the tree, the answer of the group filter chooser, the members of a
// group with its subgroups, and attaching and detaching counterparties.

#include "client/CommaText.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tvrx {

// One group while the editor is open.
struct TFolder {
    enum State : unsigned char { Unchanged = 0, Deleted = 1, Added = 2, Changed = 3, NotPlaced = 5 };
    int id = -1;       // GR_ID; -1 for a group added and not saved yet
    int parentId = -1; // -1: top level
    TFolder *parent = nullptr;
    QString name;
    State state = NotPlaced;
    std::vector<TFolder *> children; // in tree order
};

// The editor's tree. Records live in list order (the order they were read
// or added), the tree order is kept in the children lists.
class TCustomerGroupTree {
public:
    // Reads the groups (in name order when ByName, else by id) and places
    // them: a group whose parent never turns up stays out of the tree.
    void load(mrl::db::Database db, bool byName = false);

    const std::vector<TFolder *> &topLevel() const { return m_top; }
    const std::vector<std::unique_ptr<TFolder>> &records() const { return m_records; }
    bool modified() const { return m_modified; }
    TFolder *find(int id) const;
    // True when Folder is Ancestor or lies below it.
    static bool inBranch(const TFolder *folder, const TFolder *ancestor);

    // A blank name (after trimming) adds nothing and answers null. Parent
    // null: top level.
    TFolder *add(TFolder *parent, const QString &name);
    // False when the trimmed name is blank or unchanged.
    bool rename(TFolder *folder, const QString &name);
    // Marks the group and its whole branch deleted and takes them out of the tree.
    void remove(TFolder *folder);
    // Moves the group under NewParent (null: top level), before Before when
    // given (a child of NewParent), else as its last child. A move into its
    // own branch is refused (false).
    bool move(TFolder *folder, TFolder *newParent, TFolder *before = nullptr);

    struct SaveResult {
        bool saved = false;       // something was written
        QStringList keptWithLinks; // groups not deleted: they or groups below them have counterparties
    };
    // Writes the changes in one transaction: a new group before the groups
    // under it, a deleted group with the groups below it in the database
    // (those the window never saw too). A group that still has counterparties
    // stays, and so do the groups above it in the deleted branch, so nothing
    // is left under a parent that is gone. A database error rolls back the
    // whole save and propagates.
    SaveResult save(mrl::db::Database db);

private:
    void writeFolder(mrl::db::Database &db, TFolder *folder, SaveResult &result);
    void deleteBranch(mrl::db::Database &db, TFolder *folder, SaveResult &result);
    std::vector<TFolder *> &siblingsOf(TFolder *parent) { return parent ? parent->children : m_top; }
    void detach(TFolder *folder);

    std::vector<std::unique_ptr<TFolder>> m_records;
    std::vector<TFolder *> m_top;
    bool m_modified = false;
};

// The ids and names of all groups below Id, depth first.
void AddChildGroups(mrl::db::Database db, int id, QList<int> &ids, QStringList &names);
// The group and every group below it: the ids the register's list filters by.
QList<int> GroupWithSubgroups(mrl::db::Database db, int id);

// The answer of the group filter chooser (selection mode of the editor).
struct TGroupFilterChoice {
    static constexpr int kCancelled = -1;
    static constexpr int kStopFilter = -2;
    static constexpr int kWithoutGroups = -2; // chosen ids of the two fixed choices
    static constexpr int kInGroups = -3;
    int resultCode = kCancelled;
    int groupId = 0;
    QString names;
    QString ids;
};
// ResultCode 0 with ChosenId a group: Ids and Names hold it and its
// subgroups; -2/-3 the fixed choices; other result codes leave Ids empty.
TGroupFilterChoice GroupFilterAnswer(mrl::db::Database db, int resultCode, int chosenId, const QString &chosenName,
                                     int previousGroupId);

// Links of counterparties to groups. Codes and ids are bound.
int CountPartnerGroupLinks(mrl::db::Database db, const QString &code);
// Group -1: every link of the code.
void DetachPartnerFromGroup(mrl::db::Database db, const QString &code, int group = -1);
// The names of the code's groups, newest group first, joined by ",".
QString PartnerGroupNames(mrl::db::Database db, const QString &code);
// The same for every code that has a group, in one pass (the list's "Папка").
QHash<QString, QString> AllPartnerGroupNames(mrl::db::Database db);

} // namespace tvrx
