#pragma once
// Values of a DBF row as QVariants, for the exchanges that copy tables
// whose field types another program decides, and a file replaced whole.

#include "platform/office/DbfTable.h"

#include <QString>
#include <QVariant>

namespace tvrx {

// The value of Field of the reader's row: text, double, bool or QDate;
// null when blank.
QVariant DbfValueOf(const mrl::office::DbfReader &in, int field);
// Sets Field of the writer's row from V by the field's type (a number or a
// date may come as text; ISO dates). Null or empty text leaves it blank;
// mrl::Error naming the field for a value of another kind.
void SetDbfValue(mrl::office::DbfWriter &out, int field, const QVariant &v);
// Renames From over To in one step; mrl::Error naming To (From removed).
void RenameFileOver(const QString &from, const QString &to);
// Where a table is written before it replaces Path ("name.new.dbf" beside it).
QString BesideTablePath(const QString &path);
// Renames the table Beside (and its memo file when Fields have memo fields)
// over Path; the memo file first, so a failure leaves the table as it was.
void RenameTableOver(const QString &beside, const QString &path, const QList<mrl::office::DbfField> &fields);
// Removes a table written beside and its memo file.
void RemoveBesideTable(const QString &beside, const QList<mrl::office::DbfField> &fields);

} // namespace tvrx
