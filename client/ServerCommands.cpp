/*
 * Runs SQL commands and passes the errors the classifier recognises to the caller as EServerError.
 * The statement and first-row calls hand their work as a lambda to one wrapper that does this. The
 * clock query goes to the database directly, so its errors arrive untranslated.
 */
#include "client/ServerCommands.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"


namespace tvrx {

namespace {

template <class F>
auto translated(F &&run)
{
    try {
        return run();
    } catch (const mrl::db::SqlError &e) {
        const mrl::db::ServerErrorClass c = mrl::db::ClassifyServerError(e);
        // The bare throw passes on the original SqlError, with its own type and text.
        if (c.kind == mrl::db::ServerErrorKind::Unknown)
            throw;
        throw EServerError(c, e.nativeCode());
    }
}

} // namespace

EServerError::EServerError(const mrl::db::ServerErrorClass &c, QString nativeCode)
    : mrl::Error(c.serverMessage), m_class(c), m_native(std::move(nativeCode))
{
}

void ExecSQLCmd(mrl::db::Database db, const QString &sql, const mrl::db::Params &params)
{
    translated([&] { return db.exec(sql, params); });
}

QVariant SelectSQLValues(mrl::db::Database db, const QString &sql, const mrl::db::Params &params)
{
    // The return type is spelled out because the branches return an empty initialiser, a QVariant
    // and a QVariantList, from which none can be deduced.
    return translated([&]() -> QVariant {
        mrl::db::Query q(db, sql);
        q.bindAll(params);
        q.exec();
        if (!q.next())
            return {};
        const int n = q.fieldCount();
        if (n == 1)
            return q.value(0);
        QVariantList values;
        for (int i = 0; i < n; ++i)
            values << q.value(i);
        return values;
    });
}

QDateTime GetServerDate(mrl::db::Database db)
{
    return db.scalar(QStringLiteral("SELECT ") + db.dialect().currentDateTime()).toDateTime();
}

void CheckNoOpenTransaction(mrl::db::Database db)
{
    if (db.inTransaction())
        throw mrl::Error(QStringLiteral("Всё очень плохо!!!\n\rОбратитесь к разработчикам."));
}

} // namespace tvrx
