/*
 * Collects the tax invoices of goods documents and received payments into one list and checks its
 * numbering. TaxInvoiceListSql joins the two sources with UNION ALL in one column order, and
 * LoadTaxInvoices reads that order by index, so the SELECT lists and the reader must change
 * together. The loaded rows then pass through SortAndMarkTaxInvoices; NextNumberFromList depends
 * on that sorting, as it looks at the last row alone. The remaining functions give the kind's
 * caption, the numbering method and the own organisation's code.
 */
#include "tvrx_cs/payments/model/TaxInvoiceList.h"

#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <tuple>

namespace tvrx {

using mrl::db::Database;
using mrl::db::Params;

namespace {

// The tax-invoice date offset of a payment lives in bits 10-15 of
// IS_NALPROD as offset + 1; 0 there means no date.
constexpr int kSfDateMask = 63 * 1024;

// The condition of Alias's warehouse over the bound ids, documents without
// a warehouse judged by their lines in LineTable (fixed names).
QString warehouseCondition(const TTaxInvoiceFilter &f, const QString &ids, const QString &lineTable,
                           const QString &key)
{
    QString sql = QStringLiteral("(n.ID_SCLAD IN (%1)").arg(ids);
    if (f.documentsWithoutWarehouse) {
        // With anyLine one line in a listed warehouse is enough. Otherwise the test looks for a
        // line that breaks the rule, so a document with no lines at all passes. The IS NULL part
        // is needed because NULL NOT IN (...) is not true in SQL, and a line without a warehouse
        // would go unnoticed.
        sql += f.anyLine
                   ? QStringLiteral(" OR (n.ID_SCLAD IS NULL AND EXISTS (SELECT 1 FROM %1 b WHERE b.%2 = n.%2"
                                    " AND b.ID_SCLAD IN (%3)))")
                         .arg(lineTable, key, ids)
                   : QStringLiteral(" OR (n.ID_SCLAD IS NULL AND NOT EXISTS (SELECT 1 FROM %1 b WHERE b.%2 = n.%2"
                                    " AND (b.ID_SCLAD IS NULL OR b.ID_SCLAD NOT IN (%3))))")
                         .arg(lineTable, key, ids);
    }
    return sql + QLatin1Char(')');
}

// Dates up to and including 30.12.1899 stand for no date and become an invalid QDate.
QDate shownDate(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() && d > QDate(1899, 12, 30) ? d : QDate();
}

} // namespace

QString TaxInvoiceListSql(const mrl::db::Dialect &dialect, const TTaxInvoiceFilter &f, Params &p)
{
    QString ids;
    // For the warehouses "1" and "2" the text becomes ":w0, :w1" with 1 and 2 bound. Both halves
    // of the query reuse these names, so each value is bound once.
    for (int i = 0; i < f.warehouseIds.size(); ++i) {
        const QString name = QStringLiteral("w%1").arg(i);
        ids += (i ? QStringLiteral(", :") : QStringLiteral(":")) + name;
        p.insert(name, f.warehouseIds[i].toInt());
    }
    // The aliases of this first half name the columns of the whole union, and the period condition
    // below refers to them.
    QString docs = QStringLiteral(
        "SELECT n.ID_SCLAD AS ID_SCLAD, n.N_PLAT_POR AS N_PLAT_POR, n.TYPE_DOC AS TYPE_DOC,"
        " n.NUMSCHETPL AS NUMSCHETPL, n.SCH_DATE AS SCH_DATE, n.OSNOVANIE AS OSNOVANIE,"
        " n.DOPN_SCHET AS DOPN_SCHET, n.SUM_POR AS SUM_POR, n.UNICUM_NUM AS UNICUM_NUM, n.NOT_NAL AS NOT_NAL,"
        " n.ORGANIZNKL AS ORGANIZNKL, n.BRIEFORG AS BRIEFORG, a.N_PR_DOC AS N_PR_DOC, a.D_PR_DOC AS D_PR_DOC,"
        " n.DATE_P_POR AS DATE_P_POR, a.L_INN_POR AS L_INN_POR, a.L_KPP AS L_KPP, s.NAME_SCLAD AS NAME_SCLAD"
        " FROM SCL_NAKL n LEFT JOIN SCL_ADDN a ON a.UNICUM_NUM = n.UNICUM_NUM"
        " LEFT JOIN SCLAD_R s ON s.ID_SCLAD = n.ID_SCLAD"
        " WHERE n.TYPE_DOC IN (:kOut, :kBill) AND COALESCE(n.NUMSCHETPL, '') <> ''");
    p.insert(QStringLiteral("kOut"), QStringLiteral("Р"));
    p.insert(QStringLiteral("kBill"), QStringLiteral("С"));
    // An offset of 3 days is stored as 4 * 1024 = 4096, and 4096 / 1024 - 1 gives 3 again. When
    // the bits are 0 the offset is 0, so the payment's own date serves as the invoice date.
    const QString offset = QStringLiteral("(CASE WHEN (n.IS_NALPROD & %1) = 0 THEN 0"
                                          " ELSE (n.IS_NALPROD & %1) / 1024 - 1 END)")
                               .arg(kSfDateMask);
    QString pays = QStringLiteral(
                       "SELECT n.ID_SCLAD, NULL, 'L', n.N_SF_POR, %1, n.OSNOVANIE, '', n.SUM_POR, n.UNICUM_PLT,"
                       " n.NOT_NAL, n.L_NAME_POR, n.ORG_PREDM, CAST(n.N_PLAT_POR AS VARCHAR(12)), n.DATE_P_POR,"
                       " n.DATE_P_POR, '', '', s.NAME_SCLAD"
                       " FROM SCL_PLAT n LEFT JOIN SCLAD_R s ON s.ID_SCLAD = n.ID_SCLAD"
                       " WHERE n.TYPE_POR = :received AND COALESCE(n.N_SF_POR, '') <> ''")
                       .arg(dialect.addDays(QStringLiteral("n.DATE_P_POR"), offset, false));
    p.insert(QStringLiteral("received"), true);
    // Without shared numbering, a payment is listed only if its invoice date offset was stored.
    if (!f.paymentsShareNumbering)
        pays += QStringLiteral(" AND (n.IS_NALPROD & %1) <> 0").arg(kSfDateMask);
    if (!f.warehouseIds.isEmpty()) {
        docs += QStringLiteral(" AND ") + warehouseCondition(f, ids, QStringLiteral("SCL_MOVE"), QStringLiteral("UNICUM_NUM"));
        pays += QStringLiteral(" AND ") + warehouseCondition(f, ids, QStringLiteral("SCL_PMOV"), QStringLiteral("UNICUM_PLT"));
    }
    if (!f.ownOrgName.isEmpty()) {
        docs += QStringLiteral(" AND n.MY_ORGANIZ = :mo");
        pays += QStringLiteral(" AND n.MY_ORG = :mb");
        p.insert(QStringLiteral("mo"), f.ownOrgName);
        p.insert(QStringLiteral("mb"), f.ownOrgCode);
    }
    // An impossible condition empties the documents half but leaves it in place, since it supplies
    // the column names and uses parameters that are already bound.
    if (f.onlyPayments)
        docs += QStringLiteral(" AND 1 = 0");
    QString sql = docs + QStringLiteral(" UNION ALL ") + pays;
    // The union is wrapped because a payment's SCH_DATE is a computed column that can be filtered
    // by name only from outside. The upper bound is the day after the last one, so a period ending
    // 31 March takes everything before 1 April.
    if (f.period) {
        sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") x WHERE x.") +
              (f.byInvoiceDate ? QStringLiteral("SCH_DATE") : QStringLiteral("DATE_P_POR")) +
              QStringLiteral(" >= :d1 AND x.") +
              (f.byInvoiceDate ? QStringLiteral("SCH_DATE") : QStringLiteral("DATE_P_POR")) +
              QStringLiteral(" < :d2");
        p.insert(QStringLiteral("d1"), f.period->first);
        p.insert(QStringLiteral("d2"), f.period->second.addDays(1));
    }
    return sql;
}

// Reads at most nine digits, which always fit an int: "1234567890" gives 123456789. Text that
// starts with anything but 0 to 9 gives 0.
int LeadingNumberOf(const QString &number)
{
    const QString t = number.trimmed();
    qsizetype n = 0;
    while (n < t.size() && n < 9 && t.at(n) >= QLatin1Char('0') && t.at(n) <= QLatin1Char('9'))
        ++n;
    return t.left(n).toInt();
}

void SortAndMarkTaxInvoices(QList<TTaxInvoiceRow> &rows, bool paymentsShareNumbering)
{
    std::stable_sort(rows.begin(), rows.end(), [](const TTaxInvoiceRow &a, const TTaxInvoiceRow &b) {
        const QDate none(1, 1, 1);
        return std::tuple(a.nn, a.number, a.invoiceDate.isValid() ? a.invoiceDate : none) <
               std::tuple(b.nn, b.number, b.invoiceDate.isValid() ? b.invoiceDate : none);
    });
    int previous = 0;
    for (TTaxInvoiceRow &r : rows) {
        // For 1, 2, 2, 4 the second 2 is marked, as 3 was expected, and so is 4. With shared
        // numbering the second 2 is left unmarked if it is a payment. Rows must already be sorted,
        // since each is compared just with the one before.
        r.gap = r.nn != previous + 1 && !(paymentsShareNumbering && r.kind == TaxInvoicePayment && r.nn == previous);
        previous = r.nn;
    }
}

QList<TTaxInvoiceRow> LoadTaxInvoices(Database db, const TTaxInvoiceFilter &f)
{
    Params p;
    const QString sql = TaxInvoiceListSql(db.dialect(), f, p);
    mrl::db::Query q(db);
    q.prepare(sql);
    q.bindAll(p);
    for (const char *date : {"SCH_DATE", "D_PR_DOC"})
        q.setColumnType(QString::fromLatin1(date), QMetaType::QDateTime);
    q.exec();
    QList<TTaxInvoiceRow> rows;
    while (q.next()) {
        TTaxInvoiceRow r;
        const QString type = q.value(2).toString();
        r.kind = type == QLatin1String("L")   ? TaxInvoicePayment
                 : type == QStringLiteral("Р") ? TaxInvoiceOutgoing
                                               : TaxInvoiceBill;
        r.number = q.value(3).toString();
        r.nn = LeadingNumberOf(r.number);
        r.invoiceDate = shownDate(q.value(4));
        r.basis = q.value(5).toString();
        // The payment half selects NULL in this column; docNumber then stays a null variant rather
        // than turning into 0.
        if (r.kind != TaxInvoicePayment && !q.isNull(1))
            r.docNumber = q.value(1).toInt();
        r.extraNumber = q.value(6).toString();
        r.sum = q.value(7).toDouble();
        r.key = q.value(8).toInt();
        const bool notNal = q.value(9).toBool();
        // NOT_NAL is taken as it stands for outgoing invoices and reversed for bills and payments.
        r.cash = r.kind == TaxInvoiceOutgoing ? notNal : !notNal;
        r.organisation = q.value(10).toString();
        r.payNumber = q.value(12).toString();
        r.payDate = shownDate(q.value(13));
        // Column 14, the operation date, is skipped: it is there for the period condition.
        r.inn = q.value(15).toString();
        r.kpp = q.value(16).toString();
        r.warehouseName = q.value(17).toString();
        rows << r;
    }
    SortAndMarkTaxInvoices(rows, f.paymentsShareNumbering);
    return rows;
}

// Expects rows in the order of SortAndMarkTaxInvoices, where the last row has the highest number.
// A last number "57-а" gives 58.
int NextNumberFromList(const QList<TTaxInvoiceRow> &rows)
{
    if (rows.isEmpty())
        return 0;
    const int last = LeadingNumberOf(rows.last().number);
    return last > 0 ? last + 1 : 0;
}

QString TaxInvoiceKindText(int kind)
{
    switch (kind) {
    case TaxInvoiceOutgoing:
        return QStringLiteral("Расх.накл.");
    case TaxInvoicePayment:
        return QStringLiteral("Платеж");
    default:
        return QStringLiteral("Счет");
    }
}

int TaxInvoiceNumberingMethod(Database db, int warehouse)
{
    // Mode 3 answers the method and takes no number.
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        db, QStringLiteral("I_NSF_GET_NEW"),
        {{"@id_sclad", warehouse}, {"@method", 0}, {"@mode", 3}, {"@nsf", 0}, {"@org", QString()}});
    return r.output(QStringLiteral("@method")).toInt();
}

// Where several partners share a name, the ordering by N_USER makes the choice repeatable: the
// lowest code comes first.
QString OwnOrganisationCode(Database db, const QString &name)
{
    QVariant code = db.scalar(QStringLiteral("SELECT N_USER FROM _PARTNER WHERE NAME_USER = :mo ORDER BY N_USER"),
                              {{"mo", name}});
    if (!code.isValid())
        code = db.scalar(QStringLiteral("SELECT N_USER FROM _PARTNER_PL WHERE N_USERPLAT = :mo ORDER BY N_USER"),
                         {{"mo", name}});
    return code.isValid() ? code.toString().trimmed() : name;
}

} // namespace tvrx
