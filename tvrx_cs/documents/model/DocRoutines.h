#pragma once
// Small routines of the document routines shared by the entry window and
// other windows: one-shot queries, tests of database objects, comma lists,
// texts, and writes into data set fields. They keep no state.
//
// Every statement here is written by the code with bound values; object
// names are looked up in the catalogue, never put into SQL text.

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace mrl::data {
class DataSet;
class Field;
}

namespace tvrx {

// The statement run on Db (null: a free pooled connection) and opened; the
// caller owns the query. An error goes on to the caller; no query then.
std::unique_ptr<mrl::db::Query> OpenSQLQuery(const QString &sql, const mrl::db::Params &params = {},
                                             mrl::db::Database db = {});
// Runs the statements in order; the answer is the first field of the first
// result any of them gives (true when it is the integer 1), or true when
// none gives one (the batch's closing "SELECT 1").
bool CheckSQLCondition(const QStringList &statements, const mrl::db::Params &params = {},
                       mrl::db::Database db = {});
// The first field of the statement's first row, the text a message shows
// (empty when none).
QString SQLMessageText(const QString &sql, const mrl::db::Params &params = {}, mrl::db::Database db = {});
// The first field of every row (the items of a list filled once).
QStringList SQLColumnValues(const QString &sql, const mrl::db::Params &params = {}, mrl::db::Database db = {});

// "U" for a table or view, "P" for a procedure of the company database,
// empty for no such object.
QString GetSysObjectType(const QString &name, mrl::db::Database db = {});
bool IsTableOrView(const QString &name, mrl::db::Database db = {});
bool ScmWaybillExists(mrl::db::Database db = {});

// The 1-based position of "," + Item + "," in "," + List + ","; 0 when the
// item is not in the list.
int InCommaList(const QString &item, const QString &list);
inline QString IfThenStr(bool condition, const QString &a, const QString &b) { return condition ? a : b; }
QString DoubleToSingleQuotes(const QString &text);
// An account as three digits, "-" and two digits, each part padded apart.
QString NormalizeAccountCode(const QString &text);
QString MsgGoodsAlreadyInDoc(const QString &name);
// True, after "Выбрано слишком много складов!", for a list over 255 characters.
bool TooManyScladsSelected(const QString &warehouseList);
// The number is issued by the server when the document is saved.
inline QString SuggestDocNumber() { return {}; }

// True when the data set is closed or holds no record.
bool IsTableEmpty(const mrl::data::DataSet &dataSet);
void PostIfEditing(mrl::data::DataSet &dataSet);
// The value written even when the field is read-only; the read-only state
// comes back also when the write fails.
void SetFieldFloatForced(mrl::data::Field &field, double value);
// As above; a text empty after trimming clears the field.
void SetFieldStrForced(mrl::data::Field &field, const QString &text);
// The memo memo_NAME as a one-line text.
void SetMemoName(mrl::data::DataSet &dataSet, const QString &text);

} // namespace tvrx
