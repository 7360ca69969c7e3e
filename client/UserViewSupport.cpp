/*
 * Looks up a field of a data-set row for the evaluator and passes user messages to one shared
 * sink. RowFieldValue finds the field, climbing to the master data set when its own has none, and
 * FieldEvalValue turns the stored value into an evaluator value by field type. A notice is queued
 * on the application's event loop, and the sink is read when the message is delivered, so a sink
 * installed in between receives it.
 */
#include "client/UserViewSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <QtDebug>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;
using mrl::data::FieldType;
using mrl::eval::TEvalValue;

namespace {

TUserViewNoticeSink &userViewSink()
{
    static TUserViewNoticeSink sink;
    return sink;
}

void uvsDeliver(const QString &message)
{
    if (userViewSink())
        userViewSink()(message);
    else
        qWarning().noquote() << message;
}

} // namespace

TEvalValue FieldEvalValue(FieldType type, const QVariant &value)
{
    using namespace mrl::eval;
    switch (type) {
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Integer:
    case FieldType::Int64:
        return EvalNumber(value.isNull() ? 0 : value.toDouble());
    case FieldType::Date:
    case FieldType::DateTime: {
        if (value.isNull())
            return EvalDate(0);
        const QDateTime dt = value.toDateTime();
        // The evaluator keeps a moment as a day number plus a fraction: 18:00 is 64800000 ms, so
        // 0.75 is added. An invalid time counts as midnight.
        const double part = dt.time().isValid() ? dt.time().msecsSinceStartOfDay() / 86400000.0 : 0.0;
        return EvalDate(EvalDateOf(value.toDate()) + part);
    }
    case FieldType::Bool:
        return EvalBoolean(!value.isNull() && value.toBool());
    default:
        return EvalString(value.isNull() ? QString() : value.toString());
    }
}

bool RowFieldValue(const DataSet &dataSet, int row, const QString &name, TEvalValue &value)
{
    // Field names are tried before labels, so a label equal to another field's name cannot hide
    // that field.
    const Field *field = dataSet.findField(name);
    if (!field) {
        const QList<Field *> fields = dataSet.fields();
        // Walking backwards and stopping at the first hit is what makes the last of several equal
        // labels win.
        for (qsizetype i = fields.size() - 1; i >= 0 && !field; --i)
            if (fields[i]->displayLabel().compare(name, Qt::CaseInsensitive) == 0)
                field = fields[i];
    }
    if (!field) {
        const DataSet *master = dataSet.master();
        // The master is read at its own current row, not at Row, and may in turn ask its master.
        // Without a current record the search fails and leaves Value untouched.
        return master && master->currentRow() >= 0 && RowFieldValue(*master, master->currentRow(), name, value);
    }
    value = FieldEvalValue(field->type(), dataSet.rowValue(row, field->slot()));
    return true;
}

TUserViewNoticeSink SetUserViewNoticeSink(TUserViewNoticeSink sink)
{
    // A moved-from std::function has an unspecified state, so the shared sink must be assigned
    // anew right after this.
    TUserViewNoticeSink previous = std::move(userViewSink());
    userViewSink() = std::move(sink);
    return previous;
}

void PostUserViewNotice(const QString &message)
{
    // Without an application object there is no event loop to queue on, so the caller gets the
    // message delivered before this returns.
    if (!QCoreApplication::instance()) {
        uvsDeliver(message);
        return;
    }
    // The message is captured by copy because the caller's string may be gone when the timer
    // fires. The application as context object drops the call if it is destroyed first.
    QTimer::singleShot(0, QCoreApplication::instance(), [message] { uvsDeliver(message); });
}

} // namespace tvrx
