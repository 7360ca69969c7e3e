/*
 * Turns the register's own filter settings into SQL conditions and supplies the two helpers that
 * go with them, one splitting a contract text and one reading the server's clock.
 * RegisterExtraCondition starts from an empty condition and adds a part for each filter that is
 * switched on, so a window with no filters adds nothing. Dates and flags travel as named
 * parameters beside the text. The clock value comes in as an argument, which keeps the builder
 * free of database calls.
 */
#include "tvrx_cs/registers/model/RegisterConditions.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/Dialect.h"

namespace tvrx {

namespace {

SqlCondition dateTimeCondition(const TDateTimeFilter &f, const QString &column, const QString &pFrom,
                               const QString &pTo)
{
    // A filter that is off gives an empty condition. With notSet the range is ignored, so from and
    // to need no values then.
    if (!f.on)
        return {};
    if (f.notSet)
        return SqlCondition::text(column + QStringLiteral(" IS NULL"));
    return SqlCondition::text(QStringLiteral("%1 BETWEEN :%2 AND :%3").arg(column, pFrom, pTo),
                              {{pFrom, f.from}, {pTo, f.to}});
}

} // namespace

QDateTime NextWorkingDay(const QDateTime &now)
{
    const int day = now.date().dayOfWeek(); // 1 Monday .. 7 Sunday
    // Friday (5) adds 3 days and Saturday (6) adds 2, both reaching Monday; Sunday and the other
    // days add 1.
    return now.addDays(day == 5 ? 3 : day == 6 ? 2 : 1);
}

SqlCondition RegisterExtraCondition(const mrl::db::Dialect &dialect, const TRegisterWindowFilters &f, int page,
                                    bool archive, const QDateTime &now)
{
    SqlCondition c;
    // The two date filters can be on together in one statement, so each brings its own pair of
    // parameter names.
    c.add(dateTimeCondition(f.deptDate, QStringLiteral("scl_nakl.OTDELDATE"), QStringLiteral("CFOT"),
                            QStringLiteral("CLOT")));
    c.add(dateTimeCondition(f.storeDate, QStringLiteral("scl_nakl.SCLADDATE"), QStringLiteral("CFSST"),
                            QStringLiteral("CLSST")));
    // 1 binds true and 2 binds false; another value leaves accounted and unaccounted documents
    // together.
    if (f.accountedStrip && (f.accountedQuick == 1 || f.accountedQuick == 2))
        c.add(SqlCondition::equals(QStringLiteral("scl_nakl.STND_UCHET"), f.accountedQuick == 1,
                                   QStringLiteral("quick_uchet")));
    if (archive && f.archiveView == 1)
        c.add(SqlCondition::text(QStringLiteral("scl_nakl.WHO_OTMET IS NOT NULL AND scl_nakl.WHO_OTMET <> ''")));
    else if (archive && f.archiveView == 2)
        c.add(SqlCondition::text(QStringLiteral("scl_nakl.WHO_OTMET IS NULL OR scl_nakl.WHO_OTMET = ''")));
    // The server's clock decides the next working day, bound as a value.
    if (page == 2 && f.billsShipControl)
        c.add(SqlCondition::text(QStringLiteral("scl_nakl.OTDELDATE <= :ship_limit"),
                                 {{QStringLiteral("ship_limit"), NextWorkingDay(now)}}));
    // Passed on a day before the document's own day: the hours do not count.
    if (page == 1 && f.invoicesShipControl)
        c.add(SqlCondition::text(QStringLiteral("%1 < %2").arg(dialect.dateOnly(QStringLiteral("scl_nakl.OTDELDATE")),
                                                                 dialect.dateOnly(QStringLiteral("scl_nakl.DATE_P_POR")))));
    return c;
}

void SplitContractNumber(const QString &text, int &number, QString &addNumber)
{
    // The first slash splits, so "7/Б/2" gives 7 and "Б/2".
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    const QString head = (slash < 0 ? text : text.left(slash)).trimmed();
    bool ok = false;
    const int n = head.toInt(&ok);
    if (!ok)
        throw mrl::Error(QStringLiteral("\"%1\" не является целым числом").arg(head));
    // The outputs are assigned after the parse has succeeded, so the caller's values survive the
    // exception. An empty head, as in "/Б", fails too.
    number = n;
    addNumber = slash < 0 ? QString() : text.mid(slash + 1).trimmed();
}

QDateTime ServerNow(const mrl::db::Database &db)
{
    mrl::db::Query q(db, QStringLiteral("SELECT ") + db.dialect().currentDateTime());
    q.exec();
    // If the query returns no row, the workstation's clock stands in.
    return q.next() ? q.value(0).toDateTime() : QDateTime::currentDateTime();
}

} // namespace tvrx
