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

} // namespace tvrx
