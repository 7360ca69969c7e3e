#pragma once
// User calculated fields (table scl_ConfigCalc): extra columns of a
// window's data set, one per definition of the window's register-type code,
// created hidden as calculated fields named "fcalc25<cc_id>". A formula is
// one SELECT on the company database with the record's fields as
// parameters (@NAME), read through the read-only report gate (one SELECT, a
// read-only transaction, a time limit), or, beginning with "=", an
// expression of the evaluator whose variables are the record's fields.
//
//   InitUserCalcFields(db, "СТ", goods);          // closed data set
//   goods.hooks.onLazyCalcFields = [](DataSet &ds) { CalcUserFields("SCL_ARTC", ds, true); };
//
// Only shown fields are computed, and in a list only for the rows read (a
// grid's screen, a print), when they are first read. A definition that fails is switched off
// for its data set, its message shown once after the load; the window's
// rows stay as they are. The definitions are edited in the report
// framework's calculated-field editor.

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

#include <QString>

#include <functional>
#include <vector>

namespace tvrx {

// The register-type codes of the windows.
namespace calccode {
inline const QString Nakl = QStringLiteral("Н");         // goods-document register, headers
inline const QString NaklLines = QStringLiteral("НТ");   // its lines
inline const QString Lots = QStringLiteral("СП");        // lots
inline const QString Journal = QStringLiteral("Ж");      // movement journal
inline const QString Goods = QStringLiteral("СТ");       // goods list
inline const QString MiniReport = QStringLiteral("М");   // journal's mini-report
inline const QString Partners = QStringLiteral("СО");    // counterparty register
inline const QString Payments = QStringLiteral("П");     // payment register
inline const QString PaymentLines = QStringLiteral("ПТ"); // its lines
inline const QString Entry = QStringLiteral("ВН");       // document entry lines
} // namespace calccode

// "fcalc25" followed by Id.
QString UserCalcFieldName(int id);
// A formula as it is run: trimmed, "@" made ":", "??" made "@", and for SQL
// formulas a blank after each parameter that a sign follows (PadParamNames).
QString NormaliseUserFormula(const QString &formula);
QString PadParamNames(const QString &text);

// The editor's check of a formula, run as the windows run it: a SELECT
// through the read-only report gate with -1 for unicum_num, unicum_plt and
// Recno and NULL for the other names; an expression ("=") by the evaluator
// with the same values. Raises mrl::Error with the failure's message.
void CheckUserCalcFormula(const mrl::db::Database &db, const QString &formula);

// True when scl_ConfigCalc exists (windows register only then).
bool UserCalcTableExists(const mrl::db::Database &db);
// Reads the definitions of Code and creates their fields on the closed
// DataSet; a second call for the same data set changes nothing. Raises
// mrl::Error when a field cannot be made. Stored: read-only data fields in
// place of calculated ones (a table of the program's own, computed before
// each post by ComputeStoredUserFields).
void InitUserCalcFields(const mrl::db::Database &db, const QString &code, mrl::data::DataSet &dataSet,
                        bool stored = false);
// The stored user fields of the record being posted, with an empty table name.
void ComputeStoredUserFields(mrl::data::DataSet &dataSet);
// Creates again the registered fields DataSet lacks (a window that rebuilt
// its fields while closed); returns them.
QList<mrl::data::Field *> AddUserCalcFields(mrl::data::DataSet &dataSet);
// A registered field of DataSet is shown.
bool AnyUserCalcFieldShown(const mrl::data::DataSet &dataSet);
// Computes the shown user fields of the current record (of the row being
// calculated inside OnCalcFields); TableName replaces %TableName% and
// <TableName> in SQL formulas.
void CalcUserFields(const QString &tableName, mrl::data::DataSet &dataSet, bool onlyCalculated);
// What a window does at creation: when scl_ConfigCalc exists, the fields
// of Code on the closed DataSet, computed (onLazyCalcFields) for the rows
// read under the table name TableName gives at that moment.
void AttachUserCalcFields(const mrl::db::Database &db, const QString &code, mrl::data::DataSet &dataSet,
                          std::function<QString()> tableName);
// The same for several data sets of one window, the definitions of their
// codes read in one statement.
struct TUserCalcGrid {
    QString code;
    mrl::data::DataSet *dataSet = nullptr;
    std::function<QString()> tableName;
};
void AttachUserCalcFields(const mrl::db::Database &db, const std::vector<TUserCalcGrid> &grids);
// Ends the read-only reads the fields of DataSet keep open for one load.
void EndUserCalcReads(mrl::data::DataSet &dataSet);

} // namespace tvrx
