/*
 * Gives windows one shared way to edit, post, total, search and list data through the platform's
 * data sets and queries. The functions keep no state; they work on the data set or database handed
 * in. Only PostDataSet catches errors, and it rethrows them, so a caller can rely on an exception
 * meaning that the step failed.
 */
#include "clientui/DataSetRoutines.h"

#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <cmath>

namespace tvrx {

bool EditDataSet(mrl::data::DataSet *dataSet)
{
    if (!dataSet)
        return false;
    // Read before edit(), so the result tells the state on entry and not what edit() made of it.
    const bool active = dataSet->isActive();
    dataSet->edit();
    return active;
}

bool PostDataSet(mrl::data::DataSet *dataSet)
{
    if (!dataSet)
        return false;
    const bool active = dataSet->isActive();
    try {
        dataSet->post();
    } catch (const mrl::Abort &) {
        // An Abort goes on without a message. This clause stands before the one for Error, so an
        // Abort never reaches ShowError even if it is an Error too.
        throw;
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        throw;
    }
    return active;
}

bool ExecStoredProc(const mrl::db::Database &db, const QString &name, const mrl::db::Params &params,
                    mrl::db::ProcResult *result)
{
    mrl::db::ProcResult r = mrl::db::callProcedure(db, name, params);
    // Callers that don't need the procedure's output pass null, and it is dropped.
    if (result)
        *result = std::move(r);
    return true;
}

bool LocateByFind(mrl::data::DataSet &dataSet, const QString &field, const QString &text)
{
    if (dataSet.locate(field, text))
        return true;
    // Going to the last record and one step further leaves the set past its end.
    dataSet.last();
    dataSet.next();
    return false;
}

double SumQueryField(mrl::data::DataSet &dataSet, const QString &field)
{
    const int slot = dataSet.fieldByName(field).slot();
    // Money is summed in ten-thousandths, as the database keeps it.
    qint64 units = 0;
    // Each row is rounded before adding: 0.1 and 0.2 become 1000 and 2000, and 3000 gives back 0.3
    // without the drift of summed doubles. Rows are read by number, so the current record need not
    // move.
    for (int row = 0; row < dataSet.rowCount(); ++row) {
        const QVariant v = dataSet.rowValue(row, slot);
        if (!v.isNull() && v.isValid())
            units += std::llround(v.toDouble() * 10000.0);
    }
    return double(units) / 10000.0;
}

void ConfirmPostOrCancel(mrl::data::DataSet &dataSet, const QString &question)
{
    const mrl::data::DataSetState state = dataSet.state();
    // Asks when either sign is present: a record in Edit or Insert state counts even with nothing
    // changed in it yet.
    if (!dataSet.isModified() && state != mrl::data::DataSetState::Edit && state != mrl::data::DataSetState::Insert)
        return;
    if (MessageDlg(question, TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        dataSet.post();
    else
        dataSet.cancel();
}

QString SortCaption(const mrl::data::DataSet &dataSet, const QString &field, bool descending)
{
    const mrl::data::Field *f = dataSet.findField(field);
    if (!f)
        return {};
    return (descending ? QStringLiteral("Cорт. по убыванию поле <") : QStringLiteral("Cорт. по возрастанию поле <"))
           + f->displayLabel() + u'>';
}

QStringList StringsFromSql(const mrl::db::Database &db, const QString &sql, bool addEmpty)
{
    QStringList out;
    mrl::db::Query q(db, sql);
    q.exec();
    while (q.next())
        out << q.value(0).toString();
    // Only the first value is checked, so an empty value further down still gets an empty line put
    // in front of the list.
    if (addEmpty && (out.isEmpty() || !out.first().isEmpty()))
        out.prepend(QString());
    return out;
}

QStringList DistinctValues(const mrl::db::Database &db, const QString &table, const QString &field, bool addEmpty)
{
    const mrl::db::Dialect &d = db.dialect();
    const QString column = d.quoteIdentifier(field);
    return StringsFromSql(db,
                          QStringLiteral("SELECT DISTINCT %1 FROM %2 ORDER BY %1").arg(column, d.quoteIdentifier(table)),
                          addEmpty);
}

} // namespace tvrx
