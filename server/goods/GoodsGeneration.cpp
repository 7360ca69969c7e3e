/*
 * Makes numbered copies of one warehouse's article row within a single procedure call. The
 * parameters are read first and the source row is looked up; a loop then builds each new code,
 * checks it and copies the SCL_ARTC row, and the ALL_ARTC row where there is one, with INSERT ...
 * SELECT statements built from the catalogue's columns. The codes made are gathered on the way and
 * drive the closing query, which fills the result set. An error thrown in the middle leaves it to
 * the call's transaction to take back the copies already written.
 */
#include "server/goods/GoodsGeneration.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

// Handed back as a return value together with an empty result set, so the caller still receives
// the columns; other refusals are thrown.
constexpr int kGenSourceMissing = 1;

// INSERT ... SELECT copying the source row of Table, with the columns of
// Overrides set to their expressions instead.
QString copyRowSql(Database &db, const QString &table, const QHash<QString, QString> &overrides,
                   const QString &where)
{
    // The columns come from the catalogue, so a column added to the table is copied with no change
    // here. Keys of overrides must be upper case to be found, and a key that matches no column is
    // ignored. Its values are SQL expressions, such as :code or 0, not data.
    QStringList columns, values;
    for (const mrl::db::ColumnInfo &col : db.catalogue().columns(table)) {
        const QString name = col.name.toUpper();
        columns << name;
        values << overrides.value(name, name);
    }
    if (columns.isEmpty())
        throw mrl::InternalError(QStringLiteral("no table %1").arg(table));
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4")
        .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), where);
}

ProcResult generateGoods(ProcContext &c)
{
    Database &db = c.db();
    const QString source = c.param(QStringLiteral("cod_artic")).toString().trimmed();
    const int sclad = c.param(QStringLiteral("id_sclad")).toInt();
    const int count = c.param(QStringLiteral("kolc")).toInt();
    const QString sender = c.param(QStringLiteral("ot_kogo")).toString().trimmed();
    const QString kind = c.param(QStringLiteral("gen")).toString().trimmed();
    const QVariant startParam = c.param(QStringLiteral("start"));
    // Only an absent or NULL @start begins at 1; a 0 is taken as sent, so @start 0 with @kolc 2
    // makes A-0 and A-1 from A.
    const int start = startParam.isValid() && !startParam.isNull() ? startParam.toInt() : 1;
    if (count > kMaxGeneratedGoods)
        throw mrl::Error(QStringLiteral("Можно создать не более %1 товаров за раз").arg(kMaxGeneratedGoods));

    ProcResult r;
    // Both exits go through this lambda, so the result set has the same columns whether or not
    // anything was made.
    const auto resultRows = [&](const QStringList &codes) {
        QStringList binds;
        Params params{{"sclad", sclad}};
        for (int i = 0; i < codes.size(); ++i) {
            binds << QStringLiteral(":c%1").arg(i);
            params.insert(QStringLiteral("c%1").arg(i), codes.at(i));
        }
        // A list that can hold nothing when no code was made.
        const QString in = binds.isEmpty() ? QStringLiteral("NULL") : binds.join(QStringLiteral(", "));
        // Sorting by length first gives number order: A-9 comes before A-10, which plain text
        // order would turn round.
        mrl::db::Query q(db, QStringLiteral("SELECT COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, KON_KOLCH, REZ_KOLCH"
                                            " FROM SCL_ARTC WHERE ID_SCLAD = :sclad AND COD_ARTIC IN (%1)"
                                            " ORDER BY LENGTH(COD_ARTIC), COD_ARTIC")
                                 .arg(in));
        q.bindAll(params);
        q.exec();
        r.resultSets.push_back(mrl::db::ResultTable::fromQuery(q));
    };
    // COALESCE keeps a row with a NULL name apart from no row at all: only the latter gives an
    // invalid value.
    const QVariant sourceName = db.scalar(
        QStringLiteral("SELECT COALESCE(NAME_ARTIC, '') FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s"),
        {{"a", source}, {"s", sclad}});
    const QString name = sourceName.toString();
    if (!sourceName.isValid()) {
        r.returnValue = kGenSourceMissing;
        resultRows({});
        return r;
    }
    const bool knownKind =
        !kind.isEmpty() && db.scalar(QStringLiteral("SELECT 1 FROM TIP_TOVR WHERE SIGNIFIC = :k"), {{"k", kind}}).isValid();
    // A length of 0 or less counts as no known limit, and the checks below are then skipped.
    const int codeLength = db.catalogue().columnMaxLength(QStringLiteral("SCL_ARTC"), QStringLiteral("COD_ARTIC"));
    const int nameLength = db.catalogue().columnMaxLength(QStringLiteral("SCL_ARTC"), QStringLiteral("NAME_ARTIC"));
    const bool common =
        db.scalar(QStringLiteral("SELECT 1 FROM ALL_ARTC WHERE COD_ARTIC = :a"), {{"a", source}}).isValid();

    QStringList codes;
    for (int i = 0; i < count; ++i) {
        // Added in 64 bits, so a start of 2147483647 goes on to 2147483648 instead of overflowing.
        const QString number = QString::number(qint64(start) + i);
        const QString code = source + u'-' + number;
        const bool tooLong = codeLength > 0 && code.size() > codeLength;
        if (tooLong || db.scalar(QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s"),
                                 {{"a", code}, {"s", sclad}})
                           .isValid()) {
            // Nothing of the run stays: the call's transaction is rolled back.
            throw mrl::Error(tooLong ? QStringLiteral("Код товара %1 длиннее %2 символов").arg(code).arg(codeLength)
                                     : QStringLiteral("Товар %1 уже есть на складе").arg(code));
        }
        QString newName = name + u' ' + number;
        // The name is cut, never the number that tells the copies apart: with a limit of 50 and
        // number 12, 47 characters of the name stay, plus a blank and two digits.
        if (nameLength > 0 && newName.size() > nameLength)
            newName = name.left(nameLength - number.size() - 1) + u' ' + number;
        QHash<QString, QString> overrides{{QStringLiteral("COD_ARTIC"), QStringLiteral(":code")},
                                          {QStringLiteral("NAME_ARTIC"), QStringLiteral(":name")}};
        for (const char *zero : {"NACH_KOLCH", "KON_KOLCH", "REZ_KOLCH", "UCHET_SUM", "UCHET_SMVL", "KOL_SUM"})
            overrides.insert(QLatin1String(zero), QStringLiteral("0"));
        Params params{{"code", code}, {"name", newName}, {"src", source}, {"sclad", sclad}};
        if (!sender.isEmpty()) {
            // Each optional bind is added together with the override that names it, so the
            // statement and its parameters stay in step.
            overrides.insert(QStringLiteral("DOP2_ARTIC"), QStringLiteral(":sender"));
            params.insert(QStringLiteral("sender"), sender);
        }
        if (knownKind) {
            overrides.insert(QStringLiteral("TIP_TOVR"), QStringLiteral(":kind"));
            params.insert(QStringLiteral("kind"), kind);
        }
        db.exec(copyRowSql(db, QStringLiteral("SCL_ARTC"), overrides,
                           QStringLiteral("COD_ARTIC = :src AND ID_SCLAD = :sclad")),
                params);
        // ALL_ARTC has no warehouse, so the new code may have a row there already, through another
        // warehouse; that row is left as it is.
        if (common && !db.scalar(QStringLiteral("SELECT 1 FROM ALL_ARTC WHERE COD_ARTIC = :a"), {{"a", code}}).isValid())
            db.exec(copyRowSql(db, QStringLiteral("ALL_ARTC"), {{QStringLiteral("COD_ARTIC"), QStringLiteral(":code")}},
                               QStringLiteral("COD_ARTIC = :src")),
                    {{"code", code}, {"src", source}});
        codes << code;
    }
    resultRows(codes);
    return r;
}

} // namespace

void RegisterGoodsGeneration(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_GEN_GOODS"), &generateGoods);
}

} // namespace srv
