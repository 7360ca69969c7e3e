#pragma once
// The function tree of the rights model (table SECURITY): every function
// code the program checks, with its parent and caption. The program hands
// its own tree at database creation and when it opens a database made by an
// older version:
//
//   srv::FillFunctionTree(db, rows);   // adds what is missing, one transaction
//
// Rows already there keep their caption and parent (an administrator may
// have moved or renamed them); LEAF is set again from the children present.

#include <QList>
#include <QString>

namespace mrl::db {
class Database;
}

namespace srv {

struct FunctionTreeRow {
    QString code;   // COD_ID, at most 20 characters
    QString parent; // PARENT_ID, blank for the top level
    QString name;   // NAME, at most 120 characters
};

// Inserts the rows of Rows missing in SECURITY, then sets LEAF of every row
// to whether some row names it as parent. Returns the number of rows added.
// Raises mrl::Error for a code that is empty or longer than the column.
int FillFunctionTree(mrl::db::Database db, const QList<FunctionTreeRow> &rows);

} // namespace srv
