/*
 * Turns carried debts and overpayments into a list of procedure calls; the organisation's name is
 * the one thing read from the database here. A payment is a single call, while an invoice is a
 * group: the staging calls for its lines, then the call that saves the document from them. That
 * last call takes its staging key from the output of the call just before it, so positions in the
 * shared list matter and a group must stay unbroken.
 */
#include "server/period/DebtCarryCalls.h"

#include "server/documents/SaveProcedures.h"

#include <utility>

namespace srv {

using mrl::db::Params;
using mrl::db::ProcCall;

namespace {

// With an empty Currency the amounts go to the rouble fields, otherwise to the currency fields,
// and the other pair keeps its defaults. Lines keep the order of Rows.
QList<TStagingLine> debtStagingLines(const QList<DebtCarryArticle> &rows, const QString &kind, const QString &currency,
                                     int warehouse)
{
    const bool inCurrency = !currency.isEmpty();
    QList<TStagingLine> lines;
    for (const DebtCarryArticle &row : rows) {
        TStagingLine l;
        l.kind = kind;
        l.article = row.article;
        l.currency = currency.toUpper();
        // Read before the line is appended, so numbering starts at 0.
        l.number = int(lines.size());
        l.quantity = l.requested = row.quantity;
        // The price is derived from the amount: 100 for a quantity of 4 gives 25. A quantity of
        // zero or less gives price 0 instead of a division, while the amount is still kept as the
        // sum.
        const double price = row.quantity > 0 ? row.amount / row.quantity : 0;
        if (inCurrency) {
            l.currencyPrice = price;
            l.currencySum = row.amount;
        } else {
            l.price = price;
            l.sum = row.amount;
        }
        l.warehouse = warehouse;
        lines << l;
    }
    return lines;
}

} // namespace

QString PartnerNameOf(mrl::db::Database db, const QString &code)
{
    const QVariant name = db.scalar(QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :org_predm"),
                                    {{"org_predm", code}});
    // Covers both a missing row and a null name; a name stored as an empty string is returned as
    // it is.
    return name.isValid() && !name.isNull() ? name.toString() : code;
}

ProcCall StagedDocumentCall(mrl::db::Database db, const DebtCarryWriter &writer, const StagedDocument &doc,
                            const QVariant &staging)
{
    const QString cur = doc.currency.trimmed().toUpper();
    const QDate &date = doc.date;
    // The total goes to just one of sum_por and sum_valut: 500 in roubles gives 500 and 0, in a
    // currency 0 and 500. The fields valutroubl and cod_valut rest on the same test, so the four
    // must change together.
    const Params p{
        {"zach_vzv", QString()},       {"rash_perem", false},         {"corr_unicum", 0},
        {"need_arc", 0},               {"otmetka", false},            {"sclad", doc.warehouse},
        {"n_plat_por", 0},             {"date_p_por", date},          {"dopn_schet", QString()},
        {"sum_rozn", 0},               {"nalog_por", QString()},      {"nalg2_por", QString()},
        {"prcnt_por", 0},              {"stnd_uchet", true},          {"l_cp1_plat", QString()},
        {"l_cp2_plat", QString()},     {"cherz_kogo", QString()},     {"osnovanie", doc.ground},
        {"numschetpl", QString()},     {"buhschetpl", QString()},     {"primech_nc", QString()},
        {"oplata_sch", doc.paid},      {"contr_por", QString()},      {"vid_doc", QString()},
        {"not_nal", false},            {"valutroubl", cur.isEmpty()}, {"cod_valut", cur},
        {"prcn2_por", 0},              {"vozvrat_pr", true},          {"chast_oplt", false},
        {"organiznkl", PartnerNameOf(db, doc.org)}, {"my_organiz", writer.ownName}, {"brieforg", doc.org},
        {"contrldate", date},          {"skip_test", true},           {"id_perem", 0},
        {"autopodbor", QString()},     {"family", writer.family},     {"is_nalprod", 0},
        {"nds_torgn_n", 0},            {"test_zap", false},           {"otgrdate", date},
        {"sch_date", date},            {"opltdate", date},            {"otdeldate", QVariant()},
        {"vozvrdate", date},           {"scladdate", date},           {"d_pr_doc", QVariant()},
        {"polsc_date", QVariant()},    {"unicum_tmp", staging},       {"type_doc", doc.kind},
        {"sum_por", cur.isEmpty() ? doc.total : 0.0},                 {"sum_valut", cur.isEmpty() ? 0.0 : doc.total}};
    // Both procedures get the same parameters; openingStock alone picks which one saves the
    // document.
    ProcCall call{doc.openingStock ? QStringLiteral("I_OPENING_INVOICE") : QStringLiteral("INSERT_NAKL2"), p};
    call.stopUnlessZero = true;
    return call;
}

void AddDebtCarryPaymentCalls(mrl::db::Database db, const DebtCarryWriter &writer, const DebtCarryTarget &target,
                              const QString &org, const DebtCarryPayment &payment, QList<ProcCall> &calls)
{
    const QString cur = target.currency.trimmed().toUpper();
    // The fields both payments share are built once, so the organisation's name is looked up a
    // single time.
    const Params common{
        {"corr_unicum", 0},         {"unicum_tmp", 0},          {"sclad", target.warehouse},
        {"n_plat_por", 0},          {"date_p_por", target.date}, {"buhschetpl", QString()},
        {"codcel_por", QString()},  {"n_sf_por", QString()},    {"l_name_por", PartnerNameOf(db, org)},
        {"osnovanie", payment.ground.left(136)}, {"prilog_por", QString()}, {"documn_por", QString()},
        {"stnd_uchet", true},       {"not_nal", true},          {"uchet_move", true},
        {"valutroubl", cur.isEmpty()}, {"cod_valut", cur},      {"contr_por", QString()},
        {"vid_doc", QString()},     {"org_predm", org},         {"nalog1_por", QString()},
        {"nalog2_por", QString()},  {"nalg2prcnt", 0},          {"nalogprcnt", 0},
        {"skip_test", true},        {"family", writer.family},  {"is_nalprod", 0},
        {"nds_torgn", 0},           {"my_org", writer.ownCode}, {"otmetka", false},
        {"naclad_por", 0}};
    // The flag becomes type_por: false for the debt, true for the overpayment.
    const std::pair<double, bool> payments[] = {{payment.debt, false}, {payment.overpayment, true}};
    for (const auto &[amount, receipt] : payments) {
        if (amount <= 0)
            continue;
        // Each payment fills its own copy. An amount of 300 in a currency gives sum_por 0 and
        // sumval_por 300, and notovarost and notovarval repeat that pair.
        Params p = common;
        const double rub = cur.isEmpty() ? amount : 0.0, val = cur.isEmpty() ? 0.0 : amount;
        p.insert(QStringLiteral("type_por"), receipt);
        p.insert(QStringLiteral("sum_por"), rub);
        p.insert(QStringLiteral("sumval_por"), val);
        p.insert(QStringLiteral("notovarost"), rub);
        p.insert(QStringLiteral("notovarval"), val);
        ProcCall call{QStringLiteral("INSERT_PLAT"), p};
        call.stopUnlessZero = true;
        calls << call;
    }
}

void AddDebtCarryInvoiceCalls(mrl::db::Database db, const DebtCarryWriter &writer, const DebtCarryTarget &target,
                              const QString &org, const QList<DebtCarryArticle> &overpayments,
                              const QList<DebtCarryArticle> &debts, QList<ProcCall> &calls)
{
    const QString cur = target.currency.trimmed().toUpper();
    const std::pair<const QList<DebtCarryArticle> *, QString> passes[] = {{&overpayments, KindIncoming},
                                                                          {&debts, KindOutgoing}};
    for (const auto &[rows, kind] : passes) {
        if (rows->isEmpty())
            continue;
        StagedDocument doc{kind, 0, target.warehouse, org, target.date, cur, 0, QString::fromUtf8(DebtTransferGround)};
        // Dated the day before the opening: the goods are in its stock already.
        doc.openingStock = true;
        // The header's total adds up the same amounts the lines carry as their sums, so the two
        // agree.
        for (const DebtCarryArticle &row : *rows)
            doc.total += row.amount;
        // The size before the append tells StagingCalls the position in the list from which its
        // own calls will run.
        calls += StagingCalls(debtStagingLines(*rows, kind, cur, target.warehouse), int(calls.size()));
        // With 2 calls already listed and 3 staging calls added, the size is 5 and the document
        // reads the output of call 4, the last staging call. A call put between these two steps
        // would shift that reference.
        calls << StagedDocumentCall(db, writer, doc, mrl::db::EarlierOutput(int(calls.size()) - 1, QStringLiteral("unicum_num")));
    }
}

} // namespace srv
