#pragma once
// The operation-kind filter of the global document filter: a list of
// operation kinds (VID_DOC), each including or excluding documents and
// matching the whole value or a fragment, kept in section VodOprList of
// variraze.ini, its short description, and the SQL condition the registers
// add to their queries.
//
//   QString sql = "SELECT ... FROM SCL_NAKL scl_nakl WHERE 1=1", connector = " and ", description;
//   mrl::db::Params params;
//   BuildVidOperFilter(db.dialect(), sql, params, "scl_nakl", connector, description, 0);

#include "platform/db/Database.h"

#include <QList>
#include <QString>

namespace mrl::db {
class Dialect;
}

namespace tvrx {

// The list holds at most 41 entries (positions 0..40), all that readers
// look at; a longer list is refused rather than cut when it is read back.
constexpr int MaxVidOperItems = 41;
extern const QString VidOperSection; // "VodOprList"

struct TVidOperItem {
    QString Name;
    bool FullMatch = false; // compare the whole value, else a fragment
    bool Exclude = false;   // the entry excludes, else includes
    bool Checked = true;    // the entry is in force
};

// Every stored entry with a name, in force or not (positions 0..40).
QList<TVidOperItem> ReadVidOperList();
// Erases the section and writes List in its order. More than 41 entries
// raise mrl::Error (nothing is written).
void SaveVidOperList(const QList<TVidOperItem> &list);
// The message of a 42nd entry.
QString VidOperLimitText();

// The entries in force and their description: "=" for a whole-value match,
// "кроме " for an excluding entry, names in single quotes when Quoted.
QList<TVidOperItem> LoadVidOperItems(QString &description, bool quoted = true);
// The description of the entries in force without quotes (the caption).
QString LoadVidOperSelection();

// When an entry is in force: appends Connector, a line break and the
// condition to Sql, adds its parameters SL_VIDOPER0.. to Params and sets
// Connector to " and ". Mode 252 compares the bare column VID_DOC, any other
// the column of Alias (a plain identifier, else mrl::InternalError). A
// document without an operation kind compares as an empty text.
void BuildVidOperFilter(const mrl::db::Dialect &dialect, QString &sql, mrl::db::Params &params,
                        const QString &alias, QString &connector, QString &description, int mode);

} // namespace tvrx
