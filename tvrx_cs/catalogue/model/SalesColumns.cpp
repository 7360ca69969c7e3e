/*
 * Turns the sales to one organisation into extra columns of the goods list and finds the invoices
 * behind such a column. ReadSalesHistory takes parsed settings, reads the lines and sums them per
 * article and period; AddSalesFields then creates one field per column, and FillSalesColumns
 * copies an article's figures into the current row. The column's tag ties these steps together:
 * -1000 marks the average and -1000 - k the k-th period, and BuildSalesInvoicesQuery turns the tag
 * back into dates. The period arithmetic is written in both ReadSalesHistory and
 * BuildSalesInvoicesQuery, so a change to one needs the same change in the other.
 */
#include "tvrx_cs/catalogue/model/SalesColumns.h"

#include "platform/data/Field.h"
#include "platform/db/Query.h"

#include <QDateTime>

#include <cmath>

namespace tvrx {

using mrl::data::Field;

namespace {

// Day 1 is 31.12.1899 and 01.01.1900 is day 2. Day zero itself cannot be stored as a date, since 0
// means no date.
const QDate kDayZero(1899, 12, 30);

// Blanks around the number are accepted; an empty text, a fraction such as 5.5 or any other text
// gives the fallback.
int intOr(const QString &text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// The quantity of a line in packages of its article on its warehouse.
const char *const kPackageFactor =
    "CASE WHEN COALESCE(a.EDN_V_UPAK, 0) = 0 THEN 1 WHEN a.EDN_V_UPAK < 0 THEN -a.EDN_V_UPAK ELSE 1.0 / a.EDN_V_UPAK END";

// One sale invoice: its UNICUM_NUM, which the lines refer to, and its day without the time.
struct SaleDoc {
    qint64 id;
    QDate date;
};

} // namespace

int SalesDayNumber(const QDate &date)
{
    return date.isValid() ? int(kDayZero.daysTo(date)) : 0;
}

QDate SalesDateOfDay(int day)
{
    // Zero and negative numbers give an invalid date, which the settings read as no date.
    return day > 0 ? kDayZero.addDays(day) : QDate();
}

SalesSettings DefaultSalesSettings(const QDate &today)
{
    SalesSettings s;
    s.from = today.addDays(-100);
    s.to = today;
    return s;
}

SalesSettings ParseSalesSettings(const QString &text, const QDate &today, const QDate &closedPeriod)
{
    SalesSettings s = DefaultSalesSettings(today);
    QHash<QString, QString> values;
    for (const QString &pair : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        // A pair without a name or a value is dropped, so its setting keeps the default. When a
        // name is repeated, the later pair wins.
        if (eq > 0 && !pair.mid(eq + 1).trimmed().isEmpty())
            values.insert(pair.left(eq).trimmed(), pair.mid(eq + 1).trimmed());
    }
    // Unreadable text falls back to the default's own day number, while a readable 0 makes the
    // date invalid. For the end date that means an open end; an invalid start is replaced further
    // down.
    if (values.contains(QStringLiteral("Date1")))
        s.from = SalesDateOfDay(intOr(values.value(QStringLiteral("Date1")), SalesDayNumber(s.from)));
    if (values.contains(QStringLiteral("Date2")))
        s.to = SalesDateOfDay(intOr(values.value(QStringLiteral("Date2")), SalesDayNumber(s.to)));
    s.grouping = intOr(values.value(QStringLiteral("GrpMode")), s.grouping);
    s.selection = intOr(values.value(QStringLiteral("OtbMode")), s.selection);
    s.lastSales = intOr(values.value(QStringLiteral("NumSales")), s.lastSales);
    s.packages = intOr(values.value(QStringLiteral("ShowFas")), 0) != 0;
    // An unknown grouping becomes months and an unknown selection becomes none, so the code that
    // switches on them meets known values.
    if (s.grouping < 0 || s.grouping > 3)
        s.grouping = 1;
    if (s.selection < 0 || s.selection > 2)
        s.selection = 0;
    // In the last-sales selection this also bounds the IN list of ReadSalesHistory, which gets one
    // parameter per invoice.
    s.lastSales = std::clamp(s.lastSales, 1, 100);
    if (!s.from.isValid())
        s.from = today.addDays(-100);
    // Comes after the default start has been put in, so that one is raised to the closed period as
    // well.
    if (closedPeriod.isValid() && s.from < closedPeriod)
        s.from = closedPeriod;
    return s;
}

QString SalesSettingsText(const SalesSettings &s)
{
    // ParseSalesSettings reads these names back, so they must match on both sides. An invalid date
    // is written as 0.
    return QStringLiteral("Date1=%1,Date2=%2,GrpMode=%3,OtbMode=%4,NumSales=%5,ShowFas=%6")
        .arg(SalesDayNumber(s.from))
        .arg(SalesDayNumber(s.to))
        .arg(s.grouping)
        .arg(s.selection)
        .arg(s.lastSales)
        .arg(s.packages ? 1 : 0);
}

SalesHistory ReadSalesHistory(const mrl::db::Database &db, const QString &organisation, const SalesSettings &s,
                              const QDateTime &now, const QDate &closedPeriod)
{
    SalesHistory h;
    if (organisation.isEmpty() || (s.selection != 1 && s.selection != 2))
        return h;
    const bool range = s.selection == 1;
    mrl::db::Params params{{"org", organisation}, {"out", QStringLiteral("Р")}};
    QString rangeTest;
    if (range) {
        params.insert(QStringLiteral("d_from"), s.from.startOfDay());
        // The column stays open as %1, because the invoices are tested on DATE_P_POR and the lines
        // on DATE_PREDM.
        rangeTest = QStringLiteral(" AND %1 >= :d_from");
        if (s.to.isValid()) {
            // The end day counts in full: an end of 31.01 becomes "before 01.02 00:00", so a sale
            // at 31.01 17:00 is included.
            params.insert(QStringLiteral("d_to"), s.to.addDays(1).startOfDay());
            rangeTest += QStringLiteral(" AND %1 < :d_to");
        }
    }
    // The sales, newest first; kept from the oldest on.
    QList<SaleDoc> docs;
    // The invoices are needed when each one is a column or when the last N are chosen. For a date
    // range by years, months or weeks this read is skipped, and firstSale stays invalid.
    if (s.grouping == 3 || !range) {
        mrl::db::Query q(db);
        q.exec(QStringLiteral("SELECT n.UNICUM_NUM, n.DATE_P_POR FROM SCL_NAKL n WHERE n.TYPE_DOC = :out"
                              " AND n.BRIEFORG = :org") +
                   rangeTest.arg(QStringLiteral("n.DATE_P_POR")) +
                   QStringLiteral(" ORDER BY n.DATE_P_POR DESC, n.CREATEDATE DESC"),
               params);
        // Rows arrive newest first and each is put in front, so the list ends up oldest first and
        // the first column is the oldest sale. In the last-sales selection reading stops after N.
        while (q.next() && (range || docs.size() < s.lastSales))
            docs.prepend({q.value(0).toLongLong(), q.value(1).toDateTime().date()});
        if (docs.isEmpty())
            return h;
        h.firstSale = docs.first().date;
    }
    QString docTest;
    // The last N sales limit the lines by invoice instead of by date. The list cannot be empty
    // here, as a read without invoices has already returned.
    if (!range) {
        QStringList ids;
        for (int i = 0; i < docs.size(); ++i) {
            ids << QStringLiteral(":doc%1").arg(i);
            params.insert(QStringLiteral("doc%1").arg(i), docs.at(i).id);
        }
        docTest = QStringLiteral(" AND m.UNICUM_NUM IN (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // The factor turns pieces into packages by EDN_V_UPAK: with 12, a quantity of 24 gives 24 / 12
    // = 2; with -5, a quantity of 3 gives 15; zero, NULL or no matching article row leaves the
    // quantity unchanged.
    const QString quantity = s.packages ? QStringLiteral("m.KOLC_PREDM * (%1)").arg(QLatin1String(kPackageFactor))
                                        : QStringLiteral("m.KOLC_PREDM");
    // Grouped by article and document; the periods are made of the dates here.
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT m.NAME_PREDM, m.UNICUM_NUM, MIN(m.DATE_PREDM), SUM(%1) FROM SCL_MOVE m"
                          " LEFT JOIN SCL_ARTC a ON a.COD_ARTIC = m.NAME_PREDM AND a.ID_SCLAD = m.ID_SCLAD"
                          " WHERE m.TYPDOCM_PR = :out AND m.ORG_PREDM = :org")
                   .arg(quantity) +
               (range ? rangeTest.arg(QStringLiteral("m.DATE_PREDM")) : docTest) +
               QStringLiteral(" GROUP BY m.NAME_PREDM, m.UNICUM_NUM ORDER BY m.NAME_PREDM"),
           params);
    struct Line {
        QString article;
        qint64 doc;
        QDate date;
        double quantity;
    };
    QList<Line> lines;
    while (q.next())
        lines.push_back({q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toDateTime().date(),
                         q.value(3).toDouble()});
    if (lines.isEmpty() || !lines.first().date.isValid())
        return h;

    // The periods.
    QString label;
    // Years and months begin on the first day of the calendar period, while weeks run in steps of
    // seven days from the start date itself. The end is exclusive, so the last day, or today when
    // the end is open, still gets a period.
    QDate start = range ? s.from : h.firstSale;
    const QDate end = s.to.isValid() && range ? s.to.addDays(1) : now.date().addDays(1);
    int count = 0;
    switch (s.grouping) {
    case 3: label = QStringLiteral("Продажа "); count = int(docs.size()); break;
    case 1: label = QStringLiteral("Месяц "); start = QDate(start.year(), start.month(), 1); break;
    case 2: label = QStringLiteral("Неделя "); break;
    default: label = QStringLiteral("Год "); start = QDate(start.year(), 1, 1); break;
    }
    // Counts the periods that begin before the end. By months from 20.01 to 10.03 the start is
    // 01.01 and the end 11.03; the steps 01.01, 01.02 and 01.03 give three columns.
    if (s.grouping != 3)
        for (QDate p = start; p < end; ++count)
            p = s.grouping == 1 ? p.addMonths(1) : s.grouping == 2 ? p.addDays(7) : p.addYears(1);
    if (count == 0)
        return h;
    // A year column shows the calendar year, the others a running number. The tags go down from
    // -1001 and the average takes -1000.
    for (int k = 1; k <= count; ++k)
        h.columns.push_back({QStringLiteral("P%1").arg(k),
                             s.grouping == 0 ? label + QString::number(start.year() + k - 1) : label + QString::number(k),
                             -1000 - k});
    h.columns.push_back({QStringLiteral("P%1").arg(count + 1), QStringLiteral("Среднее"), -1000});

    for (const Line &l : lines) {
        int index = -1;
        switch (s.grouping) {
        case 3:
            for (int i = 0; i < docs.size(); ++i)
                if (docs.at(i).id == l.doc)
                    index = i;
            break;
        // From a start in November 2025, a line of February 2026 gives 12 + 2 - 11 = 3, the fourth
        // column.
        case 1: index = (l.date.year() - start.year()) * 12 + l.date.month() - start.month(); break;
        // Rounding down matters for a line dated before the start: three days earlier gives -1,
        // which is left out below, whereas plain truncation would give 0 and add it to the first
        // week.
        case 2: index = int(std::floor(start.daysTo(l.date) / 7.0)); break;
        default: index = l.date.year() - start.year(); break;
        }
        // The article gets its row of zeros even if none of its lines is counted, so
        // FillSalesColumns will show it an average of 0 and not an empty cell.
        QVector<double> &row = h.sold[l.article];
        if (row.isEmpty())
            row.fill(0.0, count);
        if (index >= 0 && index < count && !(closedPeriod.isValid() && l.date < closedPeriod))
            row[index] += l.quantity;
    }
    return h;
}

void AddSalesFields(const SalesHistory &history, mrl::data::DataSet &goods)
{
    for (const SalesColumn &c : history.columns) {
        Field &f = goods.addCalculatedField(c.name, mrl::data::FieldType::Float);
        f.setDisplayLabel(c.label);
        // FillSalesColumns and BuildSalesInvoicesQuery recognise the column by this tag, not by
        // its name or label.
        f.setTag(c.tag);
        f.setVisible(true);
        f.setReadOnly(true);
    }
}

void FillSalesColumns(const SalesHistory &history, const QString &article, mrl::data::DataSet &goods)
{
    const auto row = history.sold.constFind(article);
    if (row == history.sold.cend())
        return;
    double sum = 0;
    int periods = 0;
    Field *average = nullptr;
    for (Field *f : goods.fields()) {
        if (f->tag() == -1000)
            average = f;
        // Skips ordinary goods fields and the average. Another calculated field with a tag below
        // -1000 would be taken for a period.
        if (f->tag() >= -1000 || !f->isCalculated())
            continue;
        // Tag -1001 gives index 0 and -1003 gives index 2.
        const int index = -1001 - f->tag();
        const double v = index < row->size() ? row->at(index) : 0.0;
        // A zero leaves the cell empty but still counts in the average: 6, 0 and 3 give 9 / 3 = 3.
        if (v != 0)
            f->setValue(v);
        sum += v;
        ++periods;
    }
    if (average && periods > 0)
        average->setValue(sum / periods);
}

SalesInvoicesQuery BuildSalesInvoicesQuery(const SalesSettings &s, const SalesHistory &history, int tag,
                                           const QString &organisation, const QDateTime &now)
{
    SalesInvoicesQuery q;
    const int k = -1000 - tag;
    // Must be the same start that ReadSalesHistory counted its periods from, or column k would
    // open the invoices of another period.
    const QDate first = s.selection == 1 ? s.from : history.firstSale;
    QDate start = first, end = now.date();
    switch (s.grouping) {
    case 0:
        start = QDate(first.year(), 1, 1).addMonths(12 * (k - 1));
        end = start.addYears(1).addDays(-1);
        break;
    case 1:
        start = QDate(first.year(), first.month(), 1).addMonths(k - 1);
        end = start.addMonths(1).addDays(-1);
        break;
    case 2:
        start = first.addDays(7 * (k - 1));
        end = start.addDays(6);
        break;
    // With one column per sale the column has no period of its own: the dates run from the first
    // sale or the range start up to today.
    default: break;
    }
    // The first and last periods are cut to the chosen range. By months from 20.01, column 1 first
    // gives 01.01 to 31.01 and then 20.01 to 31.01.
    if (s.selection == 1 && s.to.isValid() && s.to < end)
        end = s.to;
    if (start < first)
        start = first;
    q.start = start;
    q.end = end;
    for (const SalesColumn &c : history.columns)
        if (c.tag == tag)
            q.caption = s.grouping == 3 ? QStringLiteral("Накладные") : c.label + QStringLiteral(". Накладные");
    q.params = {{"st_org", organisation}, {"out", QStringLiteral("Р")}, {"d_from", start.startOfDay()},
                {"d_to", end.addDays(1).startOfDay()}};
    // KF sums the lines of the whole invoice, whatever the article, and is in packages even when
    // the columns show pieces.
    q.sql = QStringLiteral("SELECT n.N_PLAT_POR, n.DATE_P_POR, n.SUM_POR, (SELECT SUM(m.KOLC_PREDM * (%1)) FROM SCL_MOVE m"
                           " LEFT JOIN SCL_ARTC a ON a.COD_ARTIC = m.NAME_PREDM AND a.ID_SCLAD = m.ID_SCLAD"
                           " WHERE m.UNICUM_NUM = n.UNICUM_NUM) AS KF, n.CONTR_POR, n.VID_DOC, n.FAMILY, n.WHO_CORR"
                           " FROM SCL_NAKL n WHERE n.BRIEFORG = :st_org AND n.TYPE_DOC = :out"
                           " AND n.DATE_P_POR >= :d_from AND n.DATE_P_POR < :d_to")
                .arg(QLatin1String(kPackageFactor));
    return q;
}

} // namespace tvrx
