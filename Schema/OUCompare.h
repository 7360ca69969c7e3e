#pragma once
// What comparator kind 2 does for accounting-object (OU) tables beside the
// tables themselves: each OU table's name and number (TBHTableModificator),
// its delete trigger, and the registration of the list at the end.
//
//   OUComparison ou(db, schema);     // the modificator made active
//   ou.name(*wantedTable);           // before the wanted table's name is read
//   ...
//   ou.validate();                   // before pass 1 runs
//   recorder.Add(ou.deleteTrigger(...)) / recorder.Add(ou.registration())

#include "Schema/Alter.h"
#include "Schema/OUTables.h"

namespace schema {

class OUComparison {
public:
    // Schema: the wanted multi-file schema whose OU tables are named (by
    // default the one created last, as the schema script leaves it).
    OUComparison(mrl::db::Database db, const TMutiFileDBInfo *schema);

    // Names and numbers the OU table Wanted: its stored name and number
    // when the database's list knows its iid, else the next free ones.
    // Nothing for a table without iid.
    void name(const ITableInfo &wanted);
    // Raises the modificator's message when entries refer to a number
    // this run does not assign.
    void validate() const { m_modificator.Validate(); }

    // The delete trigger of the OU table Table (numbered OUType), or none
    // when the database has it as wanted already.
    TActionPtr deleteTrigger(const QString &table, int ouType, bool newTable) const;
    // The registration of the OU tables (guards and stored list), or none
    // when the database holds them already.
    TActionPtr registration() const;

    int ouTypeOf(const ITableInfo &wanted) const;

private:
    mrl::db::Database m_db;
    std::shared_ptr<TMutiFileDBInfo> m_last;
    const TMutiFileDBInfo *m_schema;
    TBHTableModificator m_modificator;
};

} // namespace schema
