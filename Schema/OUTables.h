#pragma once
// Accounting-object (OU) tables: the kinds of things accounting entries
// refer to, each a table of its own with a number (OUType). The entry
// registers BH_OBJECTUCHET and BH_ZOBJECTUCHET name an object by number
// (OU_TYPEOU, ZOU_TYPEOU) and row id (OU_REFOU).
//
// A wanted OU table carries an iid instead of a name. Bringing a database up
// to date gives each its name and number (TBHTableModificator): a table
// whose iid the database's stored list knows keeps its stored name and
// number for ever; a new one gets "bh_a" + the next free number, above every
// bh_aN table and every stored number. The stored list (TListTable, as
// component text) lives in BH_CONFIG, row kOUListConfigId, column CF_UST.
//
//   TBHTableModificator m(db);
//   m.SetActive(true);
//   ... FindStoredTable / NewTableName / AssignTable for each OU table ...
//   m.Validate();                  // before anything changes
//   ... tables created or altered ...
//   RegisterOUTables(db, schema);  // triggers and the stored list

#include "Schema/DbMultiFile.h"

#include "platform/db/Database.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace schema {

// The row of BH_CONFIG that holds the stored list.
inline constexpr char kOUListConfigId[] = "{CCCAA191-AC17-11D4-928F-000021FB5971}";

struct TOUListColumn {
    QString PhisName, DispName, BuhType, EditMask;
    int OUType = 0;
};

struct TOneTable {
    std::vector<TOUListColumn> ColumnInfos;
    QString DispTableName, PhisTableName;
    int TableIdent = 0;
    QUuid IID;
};

struct TListTable {
    std::vector<TOneTable> Tables;
    const TOneTable *find(const QUuid &iid) const;
};

// Component text of class TListTable, Windows-1251 with CR LF.
QByteArray WriteListTable(const TListTable &list);
// Raises mrl::Error naming What for text that is no stored list.
TListTable ReadListTable(const QByteArray &bytes, const QString &what);

// Names and numbers the OU tables of one comparison on Db.
class TBHTableModificator {
public:
    explicit TBHTableModificator(mrl::db::Database db) : m_db(std::move(db)) {}

    // On: forgets the assigned numbers, loads the stored list (none when
    // BH_CONFIG or its row is missing) and computes the next free number.
    // A stored list that does not parse raises mrl::Error. Off: nothing.
    void SetActive(bool on);
    const std::optional<TListTable> &StoredList() const { return m_stored; }

    // The stored name and number of the table with this iid.
    bool FindStoredTable(const QUuid &iid, int *number, QString *name) const;
    // "bh_a" + the next free number, which then goes up by one.
    QString NewTableName(int *number);
    // Gives the wanted table with this iid in Schema (by default the
    // multi-file schema created last) its name and number. A schema
    // without that table is an internal error.
    void AssignTable(const QUuid &iid, const QString &name, int number, const TMutiFileDBInfo *schema = nullptr);
    const std::vector<int> &AssignedNumbers() const { return m_assigned; }

    // Raises "Имеются проводки с несуществующим OUTYPE. Обновление
    // невозможно" when an entry of either register refers to a number not
    // assigned in this run; nothing when none was assigned.
    void Validate() const;

private:
    mrl::db::Database m_db;
    std::optional<TListTable> m_stored;
    std::vector<int> m_assigned;
    int m_nextFree = 1;
};

// The stored list a schema's OU tables give (sorted by number).
TListTable ListOfOUTables(const TMutiFileDBInfo &schema);

// The last step of a comparison that has OU tables, in its transaction:
// the guards of the two entry registers (present ones) against numbers
// outside the schema's, and the stored list written as a bound value.
void RegisterOUTables(mrl::db::Database db, const TMutiFileDBInfo &schema);

// The extra last command of a multi-file schema with OU tables stands for
// RegisterOUTables: its text names the stored list's row and the numbers
// (for a dry run's listing); whoever runs the commands runs
// RegisterOUTables for it instead of the text. Installs the text builder
// of TMutiFileDBInfo; call once before the commands are read.
void UseOURegistrationCommand();
bool IsOURegistrationCommand(const QString &commandText);

// Whether RegisterOUTables would change nothing: the guards and the stored
// list are those of Schema (a schema without OU tables: true).
bool OUTablesRegistered(mrl::db::Database db, const TMutiFileDBInfo &schema);

// The delete trigger of an OU table numbered OUType: deleting a row that an
// entry refers to fails with "Значение используется".
QStringList OUDeleteTriggerStatements(const mrl::db::Dialect &dialect, const QString &table, int ouType);
// Whether Table has that trigger as those statements make it.
bool OUDeleteTriggerInPlace(mrl::db::Database db, const QString &table, int ouType);

} // namespace schema
