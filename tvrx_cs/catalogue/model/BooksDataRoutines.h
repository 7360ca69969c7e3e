#pragma once
// Plain routines over the company database that the reference books, the
// payers and address editors and the registers share. None keeps state.
//
// Names that these routines put into SQL text come from program code; they
// are still checked (SqlColumnName), so a name read from a settings file or
// a table's own catalogue cannot change what a statement does.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace mrl::db {
class Database;
class Dialect;
} // namespace mrl::db

class QAbstractItemModel;
class QModelIndex;

namespace tvrx {

// A plain identifier: a letter (Latin or Cyrillic) or "_", then letters,
// digits or "_", at most 63 characters. Some optional tables of a database
// carry Cyrillic column names ("Артикул"), which both engines take unquoted
// and keep as written.
bool IsPlainIdentifier(const QString &name);

// Name ready for a statement: an ASCII name quoted by the dialect, a
// Cyrillic one as it is. Raises mrl::Error for any other text.
QString SqlColumnName(const mrl::db::Dialect &dialect, const QString &name);

// Whether Table has a column named Column (letter case ignored), from the
// columns of "select * from Table where 1=0". An unknown table raises the
// database's error.
bool TableHasField(const mrl::db::Database &db, const QString &table, const QString &column);

// The condition that hides the operation kinds listed in section
// "ForbiddenDocs" (its name=value lines, Lines) from a register: empty text
// without lines; else " and" when asked, then " (Column is NULL or
// Column<>:fd_1 and Column<>:fd_2 ...) ", the values going into Params.
QString BuildForbiddenDocsFilter(const QString &column, bool withLeadingAnd, const QStringList &lines,
                                 QVariantMap &params);

// The node of a tree whose caption (display text of column 0) equals Text
// exactly, letter case counting. Without a Parent (an invalid index) the
// first in the depth-first order of the whole tree; with one, the first of
// its direct children. An invalid index when there is none.
QModelIndex FindTreeNodeByText(const QAbstractItemModel &tree, const QModelIndex &parent, const QString &text);

} // namespace tvrx
