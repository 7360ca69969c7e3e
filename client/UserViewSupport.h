#pragma once
// What the colouring rules and the user calculated fields share: a data
// set's fields as the evaluator sees them, and the one way their messages
// reach the user, queued until control is back in the event loop (never
// shown from inside a paint or a load).

#include "client/Evaluator.h"
#include "platform/data/DataSet.h"

#include <functional>

namespace tvrx {

// A field value as the evaluator sees it: numbers, dates, truths, other
// types as text; null gives 0, the zero date, false or "".
mrl::eval::TEvalValue FieldEvalValue(mrl::data::FieldType type, const QVariant &value);
// A field of Row of DataSet: by name, else by display label (the last such
// field, letter case ignored), else in the master data set's current
// record. False when there is none.
bool RowFieldValue(const mrl::data::DataSet &dataSet, int row, const QString &name, mrl::eval::TEvalValue &value);

using TUserViewNoticeSink = std::function<void(const QString &message)>;
// Where the messages go (the program shows an error box); returns the
// previous sink. Without one they go to the log.
TUserViewNoticeSink SetUserViewNoticeSink(TUserViewNoticeSink sink);
void PostUserViewNotice(const QString &message);

} // namespace tvrx
