/*
 * Reads the unpaid rests of goods lines in two statements, one for the overdue part and one per
 * day of the control-date range, and pivots them in memory into organisations by periods.
 * SchedulePeriodOf yields the year and number that both create a column and later find it again,
 * so the two passes must use the same period kind. Choices that cannot give a report come back as
 * a status, whereas missing filter inputs throw.
 */
#include "tvrx_cs/reports/model/PaymentSchedule.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <QMap>

#include <algorithm>
#include <map>

namespace tvrx {

namespace {

// A grouped row of either statement: an organisation has at most one overdue row and one row per
// day in the range.
struct ScheduleRead {
    QString code, name;
    QDate day; // invalid: overdue
    double sum = 0;
};

// The document kinds as the journal filter takes them.
void scheduleKinds(const TScheduleOptions &o, TJournalFilterOptions &f)
{
    // The full set is tested before the pairs and the pairs before the single kinds, since a
    // looser test would match first. Incoming with bills sets no docKind and filters by a
    // condition on the type instead. The last branch means bills alone, but nothing chosen would
    // land there too, so BuildPaymentSchedule refuses that earlier.
    if (o.incoming && o.outgoing && o.bills)
        f.docKind = 0;
    else if (o.incoming && o.outgoing)
        f.docKind = 5;
    else if (o.outgoing && o.bills)
        f.docKind = 4;
    else if (o.outgoing)
        f.docKind = 1;
    else if (o.incoming && o.bills)
        f.first.add(SqlCondition::text(QStringLiteral("scl_move.TYPDOCM_PR IN ('П', 'С')")));
    else if (o.incoming)
        f.docKind = 2;
    else
        f.docKind = 3;
}

QString scheduleSelect(const mrl::db::Database &db, const TJournalFilterInputs &in, const TScheduleOptions &o, bool overdue,
                       QVariantMap &params)
{
    const mrl::db::Dialect &d = db.dialect();
    TJournalFilterOptions f;
    f.docJoined = true;
    f.controlDateBefore = overdue;
    scheduleKinds(o, f);
    // A rest below a cent counts as paid. ABS also keeps overpaid lines, which then reduce the
    // sums.
    f.first.add(SqlCondition::text(QStringLiteral("ABS(scl_move.SUM_PREDM - scl_move.SUM_OPL) >= 0.01")));
    const TJournalFilter filter = BuildJournalFilterSQL(in, f);
    // The overdue statement selects NULL in place of the day, so both statements have the same
    // four columns.
    const QString day = overdue ? QStringLiteral("NULL") : d.dateOnly(QStringLiteral("scl_nakl.CONTRLDATE"));
    // An incoming line of 500 with 200 paid gives -300, a line of another type +300. MIN is there
    // because rows are grouped by code and not by name.
    return QStringLiteral("SELECT scl_move.ORG_PREDM AS ORG_PREDM, MIN(sch_org.NAME_USER) AS NAME_USER, %1 AS DAYP,"
                          " SUM(CASE WHEN scl_move.TYPDOCM_PR = 'П' THEN -(scl_move.SUM_PREDM - scl_move.SUM_OPL)"
                          " ELSE scl_move.SUM_PREDM - scl_move.SUM_OPL END) AS SUMM FROM SCL_MOVE scl_move")
               .arg(day)
        + filter.sql.joinText()
        + QStringLiteral(" LEFT JOIN _PARTNER sch_org ON sch_org.N_USER = scl_move.ORG_PREDM")
        + filter.sql.whereClause(d, params) + QStringLiteral(" GROUP BY scl_move.ORG_PREDM")
        + (overdue ? QString() : QStringLiteral(", ") + day);
}

QList<ScheduleRead> readSchedule(const mrl::db::Database &db, const TJournalFilterInputs &in, const TScheduleOptions &o)
{
    QList<ScheduleRead> out;
    for (const bool overdue : {true, false}) {
        // Fresh for each pass, so a statement binds just the values of its own filter.
        QVariantMap params;
        mrl::db::Query q(db, scheduleSelect(db, in, o, overdue, params));
        q.bindAll(params);
        q.exec();
        while (q.next()) {
            ScheduleRead r;
            r.code = q.value(0).toString();
            // A code without a partner row has no name from the left join and is shown by its
            // code.
            r.name = q.value(1).isNull() ? r.code : q.value(1).toString();
            if (!overdue)
                r.day = q.value(2).toDate();
            r.sum = q.value(3).toDouble();
            out.append(r);
        }
    }
    return out;
}

} // namespace

TScheduleColumn SchedulePeriodOf(const QDate &day, SchedulePeriod period)
{
    TScheduleColumn c;
    c.year = day.year();
    switch (period) {
    case SchedulePeriod::Days:
        // Consecutive days get consecutive numbers: 2460000 becomes 460000 and the next day
        // 460001.
        c.number = int(day.toJulianDay() % 1000000);
        c.caption = day.toString(QStringLiteral("dd.MM.yyyy"));
        break;
    case SchedulePeriod::Weeks: {
        int year = 0;
        c.number = day.weekNumber(&year);
        // The week's year replaces the calendar year: 30 December in week 1 belongs to the next
        // year and would otherwise sort to the front of the old one.
        c.year = year;
        c.caption = QStringLiteral("%1 нед.%2").arg(c.number).arg(year);
        break;
    }
    case SchedulePeriod::Months:
        c.number = day.month();
        c.caption = QStringLiteral("%1.%2").arg(c.number, 2, 10, QLatin1Char('0')).arg(c.year);
        break;
    case SchedulePeriod::Quarters:
        // Integer division: months 1 to 3 give 1, month 4 gives 6 / 3 = 2, month 12 gives 14 / 3 =
        // 4.
        c.number = (day.month() + 2) / 3;
        c.caption = QStringLiteral("%1 кв.%2").arg(c.number).arg(c.year);
        break;
    case SchedulePeriod::Years:
        // The number stays 0, so the year alone tells the columns apart.
        c.caption = QString::number(c.year);
        break;
    }
    return c;
}

TScheduleReport BuildPaymentSchedule(const mrl::db::Database &db, const TJournalFilterInputs &in, const TScheduleOptions &o)
{
    if (!in.menu || !in.values)
        throw mrl::InternalError(QStringLiteral("Графику платежей не заданы отборы"));
    TScheduleReport r;
    if (!in.menu->IsChecked(QStringLiteral("Nkontrdate"))) {
        r.status = ScheduleStatus::NoControlDate;
        return r;
    }
    if (!o.incoming && !o.outgoing && !o.bills) {
        r.status = ScheduleStatus::NoDocumentKinds;
        return r;
    }
    const QList<ScheduleRead> read = readSchedule(db, in, o);
    if (read.isEmpty()) {
        r.status = ScheduleStatus::Empty;
        return r;
    }
    // Sorted by year, then number, which puts the columns in time order; a repeated period keeps
    // its first entry.
    std::map<std::pair<int, int>, TScheduleColumn> periods;
    for (const ScheduleRead &x : read)
        if (x.day.isValid()) {
            const TScheduleColumn c = SchedulePeriodOf(x.day, o.period);
            periods.emplace(std::pair{c.year, c.number}, c);
        }
    // Counts periods that hold data, not the length of the range: two years with 300 different
    // days still pass.
    if (periods.size() > size_t(MaxSchedulePeriods)) {
        r.status = ScheduleStatus::TooManyPeriods;
        return r;
    }
    QMap<std::pair<int, int>, int> index;
    for (const auto &[key, column] : periods) {
        index.insert(key, int(r.columns.size()));
        r.columns.append(column);
    }
    // Sizes the cells from r.columns, so it may be called only once the columns are complete.
    const auto emptyRow = [&r](const QString &org) {
        TScheduleRow row;
        row.org = org;
        row.cells = QList<double>(r.columns.size(), 0.0);
        return row;
    };
    // Keyed by code, so two organisations of the same name keep separate rows, and the rows come
    // out in code order.
    std::map<QString, TScheduleRow> byCode;
    r.totals = emptyRow(QStringLiteral("ИТОГО"));
    for (const ScheduleRead &x : read) {
        auto it = byCode.find(x.code);
        if (it == byCode.end())
            it = byCode.emplace(x.code, emptyRow(x.name)).first;
        TScheduleRow &row = it->second;
        if (x.day.isValid()) {
            const TScheduleColumn c = SchedulePeriodOf(x.day, o.period);
            // The key is always found, as the columns were made from these same rows. A missing
            // key would give 0 and add the sum to the first column.
            const int i = index.value({c.year, c.number});
            row.cells[i] += x.sum;
            r.totals.cells[i] += x.sum;
        } else {
            row.overdue += x.sum;
            r.totals.overdue += x.sum;
        }
        row.total += x.sum;
        r.totals.total += x.sum;
    }
    for (auto &[code, row] : byCode)
        r.rows.append(row);
    return r;
}

QString PaymentScheduleMessage(ScheduleStatus status)
{
    switch (status) {
    case ScheduleStatus::Ok: return {};
    case ScheduleStatus::NoControlDate:
        return QStringLiteral("Этот отчет может быть выполнен только при назначении отбора по контрольной дате");
    case ScheduleStatus::NoDocumentKinds: return QStringLiteral("Не выбраны типы складских документов!");
    case ScheduleStatus::Empty: return QStringLiteral("Отсутствуют организации с неоплаченными товарами");
    case ScheduleStatus::TooManyPeriods:
        return QStringLiteral("Измените диапазон дат. Максимальное количество колонок для дат- 366! ");
    }
    // Reached only by a value outside the enum.
    return {};
}

QString PaymentScheduleCaption(const TScheduleOptions &o)
{
    // Indexed by the value of SchedulePeriod, so the order must match that enum.
    static const char *const periods[] = {"Дням", "Неделям", "Месяцам", "Кварталам", "Годам"};
    QString c = QStringLiteral("График предполагаемых ");
    if (o.incoming)
        c += QStringLiteral("платежей");
    // Outgoing invoices and bills share one word, so the joining "и" appears once whichever of
    // them is chosen.
    if (o.incoming && (o.outgoing || o.bills))
        c += QStringLiteral(" и ");
    if (o.outgoing || o.bills)
        c += QStringLiteral("поступлений");
    return c + QStringLiteral(" по ") + QString::fromUtf8(periods[int(o.period)]);
}

} // namespace tvrx
