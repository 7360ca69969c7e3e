/*
 * Moves values between data sets and queries by matching names. The appending copies go through
 * the target's append() and post(), so its hooks, checks and post strategy see each new row.
 */
#include "platform/data/DataCopy.h"

#include "platform/data/DataSet.h"
#include "platform/db/Query.h"

namespace mrl::data {

namespace {

Field *writable(DataSet &target, const QString &name)
{
    // Null stands for a missing field as well as a calculated or read-only one, so callers skip
    // all three alike.
    Field *f = target.findField(name);
    return f && !f->isCalculated() && !f->isReadOnly() ? f : nullptr;
}

} // namespace

void SetParamsFromFields(const DataSet &source, mrl::db::Query &target)
{
    for (const QString &name : target.parameterNames())
        if (const Field *f = source.findField(name))
            target.bind(name, f->value());
}

void SetParamsFromRecordset(const mrl::db::Query &source, mrl::db::Query &target)
{
    for (const QString &name : target.parameterNames())
        if (const int column = source.indexOf(name); column >= 0)
            target.bind(name, source.value(column));
}

void CopyRecord(const DataSet &source, DataSet &target)
{
    target.append();
    for (const Field *f : source.fields())
        if (Field *t = writable(target, f->name()))
            t->setValue(f->value());
    target.post();
}

void CopyAllRecords(DataSet &source, DataSet &target)
{
    // next() raises eof when it steps past the last row, not on reaching it, so the last record is
    // copied too. The source's cursor ends on that record.
    for (source.first(); !source.eof(); source.next())
        CopyRecord(source, target);
}

void InsertFromRecordset(const mrl::db::Query &source, DataSet &target)
{
    target.append();
    for (int column = 0; column < source.fieldCount(); ++column)
        if (Field *t = writable(target, source.fields().at(column).name))
            t->setValue(source.value(column));
    target.post();
}

} // namespace mrl::data
