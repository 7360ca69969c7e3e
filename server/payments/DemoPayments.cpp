/*
 * Builds demo payments from saved goods documents and stores them through the same procedures a
 * real payment uses. DemoPayer::pay does the work: it reads the documents' lines, takes a share of
 * what is unpaid, sends the lines to a staging table and then calls INSERT_PLAT with the staging
 * number and the totals. FillDemoPayments first pays the documents it is given, then looks up
 * documents still unpaid for its fixed examples, so the order of the two parts matters.
 * PayDemoDocuments makes one more payment the same way.
 */
#include "server/payments/DemoPayments.h"

#include "server/ProcedureRegistry.h"
#include "server/documents/SaveProcedures.h"
#include "server/payments/PaymentProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <cmath>

namespace srv {

namespace {

// An unpaid goods line of a saved document.
struct DemoPaidLine {
    // RECNO of the line in SCL_MOVE, by which the payment line refers back to it.
    qint64 record = 0;
    QString article;
    int warehouse = 0;
    // Apart from unpaid, amounts for one unit, not rounded: they are multiplied by the quantity
    // paid and rounded after that.
    double unpaid = 0, unitSum = 0, unitTax = 0, unitCurrencySum = 0, unitCurrencyTax = 0;
};

// The sums are divided by the full quantity, not by the unpaid one, so a unit costs the same
// however much is paid already. The KOLC_PREDM > 0 condition keeps the divisor from being zero.
QList<DemoPaidLine> unpaidLinesOf(mrl::db::Database &db, int doc)
{
    mrl::db::Query q(db, QStringLiteral("SELECT RECNO, NAME_PREDM, ID_SCLAD, KOLC_PREDM - COALESCE(KOLC_OPL, 0),"
                                        " SUM_PREDM / KOLC_PREDM, COALESCE(NALOGMONEY, 0) / KOLC_PREDM,"
                                        " COALESCE(SUM_VALUT, 0) / KOLC_PREDM, COALESCE(NALOGVALUT, 0) / KOLC_PREDM FROM SCL_MOVE"
                                        " WHERE UNICUM_NUM = :u AND KOLC_PREDM > 0 ORDER BY NUM_PREDMT"));
    q.bind("u", doc);
    q.exec();
    QList<DemoPaidLine> lines;
    while (q.next())
        lines << DemoPaidLine{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toDouble(),
                              q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toDouble()};
    return lines;
}

// The latest unpaid documents of Kind in the warehouse, oldest first.
QList<int> unpaidDocuments(mrl::db::Database &db, const QString &kind, int warehouse, int count)
{
    // Rows come in ascending date, with the id deciding between equal dates, and reading stops
    // after count of them. Fewer may be returned, so the caller has to check the size before
    // indexing. A NULL VOZVRAT_PR counts as false.
    mrl::db::Query q(db, QStringLiteral("SELECT UNICUM_NUM FROM SCL_NAKL WHERE TYPE_DOC = :k AND ID_SCLAD = :s"
                                        " AND OPLATA_SCH = :no AND COALESCE(VOZVRAT_PR, :no) = :no ORDER BY DATE_P_POR, UNICUM_NUM"));
    q.bind("k", kind);
    q.bind("s", warehouse);
    q.bind("no", false);
    q.exec();
    QList<int> docs;
    while (q.next() && docs.size() < count)
        docs << q.value(0).toInt();
    return docs;
}

// The database and warehouse shared by a run of payments; count grows by one with each call of pay
// that succeeds, corrections included.
struct DemoPayer {
    mrl::db::Database &db;
    int warehouse = 0;
    int count = 0;

    // Pays Share of each unpaid line of the documents; Extra is a non-goods remainder.
    int pay(bool receipt, bool bank, const QDate &date, const QList<int> &docs, double share, double extra,
            const mrl::db::Params &more = {})
    {
        QList<TStagingLine> lines;
        // A payment in a currency pays the lines' currency sums too; the rest
        // of its currency sum is tied to no goods.
        const bool inCurrency = more.contains(QStringLiteral("sumval_por"));
        // Running totals of the rounded line sums, so that the header equals the sum of its lines
        // to the kopeck.
        double sum = 0, tax = 0, currencySum = 0;
        QString org, name;
        for (int doc : docs) {
            // The counterparty comes from the first document that has one and is used for the
            // whole payment, so docs should belong to one organisation. With no documents both
            // texts stay empty and have to come in more.
            if (org.isEmpty()) {
                org = db.scalar(QStringLiteral("SELECT BRIEFORG FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", doc}}).toString();
                name = db.scalar(QStringLiteral("SELECT COALESCE(NAME_USER, N_USER) FROM _PARTNER WHERE N_USER = :o"),
                                 {{"o", org}})
                           .toString();
            }
            for (const DemoPaidLine &g : unpaidLinesOf(db, doc)) {
                TStagingLine l;
                l.kind = KindPaymentLine;
                l.number = int(lines.size()) + 1;
                l.article = g.article;
                l.warehouse = g.warehouse;
                // A payment line carries the record number of the goods line it pays in this
                // field, not a quantity.
                l.requested = double(g.record);
                // The share is of the unpaid rest: of 10 units with 4 paid, a share of 0.5 pays 3.
                l.quantity = g.unpaid * share;
                // Rounded to kopecks only after multiplying: 3 units for 100.00 give 33.333... a
                // unit, and 1.5 of them 50.00; a unit price rounded first would give 49.995.
                l.sum = std::round(g.unitSum * l.quantity * 100) / 100;
                l.price = g.unitSum;
                l.currencySum = std::round(g.unitCurrencySum * l.quantity * 100) / 100;
                l.tax = std::round(g.unitTax * l.quantity * 100) / 100; // the line's own tax, in proportion
                l.currency = inCurrency ? more.value(QStringLiteral("cod_valut")).toString() : QStringLiteral("RUB");
                // Outside a currency payment these two keep their defaults, while currencySum is
                // filled in either case and serves as the default of sumval_por below.
                if (inCurrency) {
                    l.currencyPrice = g.unitCurrencySum;
                    l.currencyTax = std::round(g.unitCurrencyTax * l.quantity * 100) / 100;
                }
                sum += l.sum;
                currencySum += l.currencySum;
                tax += l.tax;
                lines << l;
            }
        }
        int staging = 0;
        // The lines may need several calls. The first passes 0, and each later one passes the
        // number returned by the call before, so that all the packs are gathered under one staging
        // number.
        for (const QStringList &texts : PackStagingCalls(lines)) {
            const mrl::db::ProcResult r = mrl::db::callProcedure(
                db, QStringLiteral("INS_TMP_MOV3"),
                {{"unicum_num", staging}, {"p1", texts[0]}, {"p2", texts[1]}, {"p3", texts[2]}, {"p4", texts[3]}});
            staging = r.output(QStringLiteral("unicum_num")).toInt();
        }
        // Defaults of a rouble payment for goods. extra enters twice: inside sum_por and as
        // notovarost, the part not covered by lines. The tax is rounded again because adding
        // doubles can leave a tiny tail.
        mrl::db::Params p{{"unicum_tmp", staging},     {"type_por", receipt},      {"sclad", warehouse},      {"not_nal", bank},
                          {"date_p_por", date},        {"sum_por", sum + extra},   {"l_name_por", name},
                          {"org_predm", org},          {"stnd_uchet", true},       {"uchet_move", true},
                          {"valutroubl", true},        {"cod_valut", QStringLiteral("RUB")},
                          {"family", QStringLiteral("Демо")}, {"notovarost", extra}, {"nalog1_por", QStringLiteral("НДС")},
                          {"nalogprcnt", -20.0},       {"nalog_por", std::round(tax * 100) / 100}, {"corr_unicum", 0},         {"is_nalprod", 2 + 8 + 128},
                          {"osnovanie", QStringLiteral("Оплата за товар")}};
        // Must come before the two checks below, which fill in a value only where more gave none,
        // and which compute the remainder from the final sumval_por.
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            p.insert(it.key(), it.value());
        // The currency sum beyond the lines is the currency remainder, as the window sends it.
        if (!p.contains(QStringLiteral("sumval_por")))
            p.insert(QStringLiteral("sumval_por"), currencySum);
        // With 100 received and lines of 80 in the currency the remainder is 20; when sumval_por
        // was filled in just above, it is 0.
        if (!p.contains(QStringLiteral("notovarval")))
            p.insert(QStringLiteral("notovarval"),
                     std::round((p.value(QStringLiteral("sumval_por")).toDouble() - currencySum) * 100) / 100);
        // INSERT_PLAT reports a refusal by its return value, so that is turned into an error here;
        // otherwise the payment would be missing unnoticed.
        const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("INSERT_PLAT"), p);
        if (r.returnValue != 0)
            throw mrl::InternalError(QStringLiteral("Демонстрационный платеж не сохранен: код %1").arg(r.returnValue));
        ++count;
        return r.output(QStringLiteral("unicum_plt")).toInt();
    }
};

} // namespace

int FillDemoPayments(mrl::db::Database &db, int main, const QDate &today, double usdRate,
                     const QList<DemoDocumentPayment> &documents)
{
    // Has to come before the first callProcedure; PayDemoDocuments does not do it and relies on
    // this call.
    installProcedures();
    // Payment numbers count per warehouse.
    db.exec(QStringLiteral("INSERT INTO NSF_ORG (ID_SCLAD, NAME_USER, N_3) VALUES (0, :k, 0)"),
            {{"k", PaymentMethodKey(false, false)}});
    DemoPayer payer{db, main};
    // Each document paid on its own day, in cash or by bank as it was sold or bought.
    for (const DemoDocumentPayment &d : documents) {
        mrl::db::Query doc(db, QStringLiteral("SELECT TYPE_DOC, NOT_NAL, DATE_P_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u"));
        doc.bind("u", d.document);
        doc.exec();
        if (!doc.next())
            throw mrl::InternalError(QStringLiteral("Нет демонстрационного документа %1 для оплаты").arg(d.document));
        // A document of the incoming kind is a purchase and is paid out; the other kinds are money
        // received.
        payer.pay(doc.value(0).toString() != KindIncoming, doc.value(1).toBool(), doc.value(2).toDate(), {d.document},
                  d.share, 0);
    }
    // Looked up after the loop, because the payments made there can change which documents are
    // unpaid.
    const QList<int> sales = unpaidDocuments(db, KindOutgoing, main, 3);
    const QList<int> purchases = unpaidDocuments(db, KindIncoming, main, 1);
    // sales[0] to sales[2] and purchases[0] are used below without further checks.
    if (sales.size() < 3 || purchases.isEmpty())
        throw mrl::InternalError(QStringLiteral("Нет неоплаченных документов для демонстрационных платежей"));
    // The examples fall on days 0, 3, 7, 10 and 12 from here, that is from 60 to 48 days before
    // today.
    const QDate start = today.addDays(-60);
    payer.pay(true, false, start, {sales[0]}, 1.0, 0);
    payer.pay(true, true, start.addDays(3), {sales[1]}, 0.5, 0);
    // The id is kept to attach the requisites. The number is not passed to INSERT_PLAT, so it is
    // read back from SCL_PLAT together with the sum; the date is repeated and must match the one
    // used here.
    const int order = payer.pay(false, true, start.addDays(7), {purchases[0]}, 0.25, 0);
    mrl::db::callProcedure(db, QStringLiteral("INSERT_PLPOR"),
                           {{"unicum_plt", order},
                            {"n_plat_por", db.scalar(QStringLiteral("SELECT N_PLAT_POR FROM SCL_PLAT WHERE UNICUM_PLT = :p"),
                                                     {{"p", order}})},
                            {"date_p_por", start.addDays(7)},
                            {"sum_por", db.scalar(QStringLiteral("SELECT SUM_POR FROM SCL_PLAT WHERE UNICUM_PLT = :p"),
                                                  {{"p", order}})},
                            {"platel_por", QStringLiteral("ООО \"Марел-Демо\"")},
                            {"l_post_por", QStringLiteral("7701234567")},
                            {"l_bank_por", QStringLiteral("ПАО Демобанк г. Москва")},
                            {"l_cod_por", QStringLiteral("044525000")},
                            {"l_deb_por", QStringLiteral("40702810000000000001")},
                            {"l_deb2_por", QStringLiteral("30101810000000000101")},
                            {"c_bank_por", QStringLiteral("АО Банк Поставщика")},
                            {"c_cod_por", QStringLiteral("044525777")},
                            {"c_cr1_por", QStringLiteral("40702810900000000777")},
                            {"c_cr2_por", QStringLiteral("30101810100000000777")},
                            {"ocherpl_por", QStringLiteral("5")},
                            {"vidoper_por", QStringLiteral("01")}});
    // An UPDATE changes nothing if the row is absent, so this follows INSERT_PLPOR. The purpose
    // lines are parted by CR LF.
    db.exec(QStringLiteral("UPDATE SCL_ADDP SET NAME_POR = :t WHERE UNICUM_PLT = :p"),
            {{"t", QStringLiteral("Оплата по приходной накладной\r\nв т.ч. НДС 20%")}, {"p", order}});
    // Half of a sale and 500 beyond its goods (an advance).
    payer.pay(true, false, start.addDays(10), {sales[2]}, 0.5, 500);
    // 100 dollars received from that buyer, no goods; the payer's name was
    // corrected afterwards.
    const QVariant buyer = db.scalar(QStringLiteral("SELECT BRIEFORG FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", sales[2]}});
    // The presence of sumval_por is what makes pay treat the payment as one in a currency. With no
    // documents, the organisation and name must be given here as well.
    mrl::db::Params dollars{{"org_predm", buyer}, {"valutroubl", false}, {"cod_valut", QStringLiteral("USD")}, {"sumval_por", 100.0},
                            {"notovarval", 100.0}, {"l_name_por", QStringLiteral("Иностранный покупатель")},
                            {"osnovanie", QStringLiteral("Предоплата")}};
    // The rouble value goes in as extra: at a rate of 90, sum_por and notovarost are both 9000
    // while the currency sum stays 100.
    const int advance = payer.pay(true, false, start.addDays(12), {}, 0, 100 * usdRate, dollars);
    // The second call repeats the same payment with the id and number of the first, so that it is
    // saved as its correction and not as another receipt.
    dollars.insert(QStringLiteral("corr_unicum"), advance);
    dollars.insert(QStringLiteral("n_plat_por"),
                   db.scalar(QStringLiteral("SELECT N_PLAT_POR FROM SCL_PLAT WHERE UNICUM_PLT = :p"), {{"p", advance}}));
    dollars.insert(QStringLiteral("l_name_por"), QStringLiteral("Иностранный покупатель Ltd."));
    payer.pay(true, false, start.addDays(12), {}, 0, 100 * usdRate, dollars);
    // The correction was counted by pay but adds no payment, hence one less.
    return payer.count - 1;
}

// Passes no extra, so a non-goods remainder has to be given in more, with both sum_por and
// notovarost set. The fresh DemoPayer means these payments are not in the count FillDemoPayments
// returned.
int PayDemoDocuments(mrl::db::Database &db, int warehouse, bool receipt, bool bank, const QDate &date,
                     const QList<int> &docs, double share, const QVariantMap &more)
{
    DemoPayer payer{db, warehouse};
    return payer.pay(receipt, bank, date, docs, share, 0, more);
}

} // namespace srv
