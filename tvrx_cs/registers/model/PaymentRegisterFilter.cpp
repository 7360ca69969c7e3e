/*
 * Turns the filter menu, the register's switches, the contract and template filters and the chosen
 * warehouses into one SqlFilter over scl_plat. BuildPaymentRegisterFilterSQL checks its inputs,
 * then lets local helpers and the srv functions add joins and conditions to the same object, and
 * sets the order last. Values travel as named parameters, so the names must stay distinct within
 * the statement. The caption functions describe the same inputs in words and have to follow the
 * filter's rules when these change.
 */
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"
#include "tvrx_cs/registers/model/FilterConditions.h"

#include "server/period/SettlementItems.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/WarehouseCondition.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"

#include <QVariantMap>

#include <algorithm>

namespace tvrx {

using mrl::db::SqlFilter;

namespace {

bool itemChecked(const TPaymentFilterInputs &in, const char *item)
{
    return in.menu->IsChecked(QLatin1String(item));
}

// The chosen warehouses as an IN test of Column, named Param.
SqlCondition warehouseIn(const TPaymentFilterInputs &in, const QString &column, const QString &param)
{
    return SqlCondition::in(column, integerIds(in.warehouseIds), param);
}

// The text of a condition with its parameters, for nesting it in a
// sub-query written here.
QString renderInto(const TPaymentFilterInputs &in, const SqlCondition &c, mrl::db::Params &params)
{
    return c.render(*in.dialect, params);
}

// Kinds 17 and 18, and manyDoc 0, leave the rule to the srv function. Otherwise a payment passes
// by its own warehouse or, having none (NULL or -1), by the warehouses of its lines. With 3 and 5
// chosen, a payment with lines in 3 and 7 passes when manyDoc is 2, where one fitting line is
// enough; any other value drops it because of the line in 7.
SqlCondition paymentWarehouses(const TPaymentFilterInputs &in, int kind)
{
    if (kind == 17 || kind == 18 || in.manyDoc == 0)
        return srv::ClosingPaymentWarehouses(kind, integerIds(in.warehouseIds));
    const SqlCondition own = warehouseIn(in, QStringLiteral("scl_plat.ID_SCLAD"), QStringLiteral("pl_sclad"));
    const QString none = QStringLiteral("COALESCE(scl_plat.ID_SCLAD, -1) = -1");
    // Collects the parameters of the nested text and must go along with it into
    // SqlCondition::text. The name pl_sclad_m keeps them apart from pl_sclad, as both lists end up
    // in one statement.
    mrl::db::Params p;
    const QString lineIn = renderInto(in, warehouseIn(in, QStringLiteral("b.ID_SCLAD"), QStringLiteral("pl_sclad_m")), p);
    const QString lines = QStringLiteral("SELECT 1 FROM SCL_PMOV b WHERE b.UNICUM_PLT = scl_plat.UNICUM_PLT");
    const QString rule = in.manyDoc == 2
        ? QStringLiteral("%1 AND EXISTS(%2 AND %3)").arg(none, lines, lineIn)
        : QStringLiteral("%1 AND EXISTS(%2) AND NOT EXISTS(%2 AND NOT (%3))").arg(none, lines, lineIn);
    return SqlCondition::anyOf({own, SqlCondition::text(rule, p)});
}

// A receipt with more than 0.01 not tied to goods, or paying a bill, or
// paying an invoice dated a later day than the payment.
SqlCondition prepaymentCondition(const mrl::db::Dialect &dialect)
{
    // The pattern is filled twice, once for bills with no further test and once for invoices with
    // the date test. Times are cut off before comparing: a payment of 3 March for an invoice of 5
    // March counts, one for an invoice of the same day does not.
    const QString lines = QStringLiteral("EXISTS(SELECT 1 FROM SCL_PMOV ppp WHERE ppp.UNICUM_PLT = scl_plat.UNICUM_PLT"
                                         " AND ppp.TYPDOCM_PR = :%1%2)");
    return SqlCondition::text(
        QStringLiteral("scl_plat.TYPE_POR = :avans_in AND (scl_plat.NOTOVAROST > 0.01 OR %1 OR %2)")
            .arg(lines.arg(QStringLiteral("avans_bill"), QString()),
                 lines.arg(QStringLiteral("avans_invoice"),
                           QStringLiteral(" AND %1 > %2").arg(dialect.dateOnly(QStringLiteral("ppp.DATE_PREDM")),
                                                              dialect.dateOnly(QStringLiteral("scl_plat.DATE_P_POR"))))),
        {{QStringLiteral("avans_in"), true}, {QStringLiteral("avans_bill"), QStringLiteral("С")},
         {QStringLiteral("avans_invoice"), QStringLiteral("Р")}});
}

// The template kind's register kinds: cash receipt 1 and 3, cash payment 2
// and 3, bank receipt 4 and 6, bank payment 5 and 6.
bool templateFits(int templateKind, int kind)
{
    // Indexed by template kind, hence the range check, which also turns away -1 for no template.
    // Template kind 2 fits pages 4 and 6. Kind 0 and the report kinds fit none, so template fields
    // never narrow them.
    static const int own[] = {1, 2, 4, 5};
    if (templateKind < 0 || templateKind > 3)
        return false;
    return kind == own[templateKind] || kind == (templateKind < 2 ? 3 : 6);
}

QStringList payOrder(int sortOrder)
{
    switch (sortOrder) {
    case 1: return {QStringLiteral("scl_plat.N_PLAT_POR")};
    case 2: return {QStringLiteral("scl_plat.L_NAME_POR"), QStringLiteral("scl_plat.DATE_P_POR")};
    default: return {QStringLiteral("scl_plat.DATE_P_POR"), QStringLiteral("scl_plat.N_PLAT_POR")};
    }
}

} // namespace

QString PaymentTemplateColumn(const QString &fieldName)
{
    // Pairs entry window fields with SCL_PLAT columns. Letter case is ignored, so a name a
    // database reports as EDITKOMY is still found. Callers put the result straight into SQL text,
    // and only the names listed here can come out. PaymentTemplates.cpp uses the same table to
    // recognise template columns.
    static const std::pair<const char *, const char *> columns[] = {
        {"EditCodCel", "CODCEL_POR"},       {"EditPril", "PRILOG_POR"},          {"EditKomy", "L_NAME_POR"},
        {"EditOsnov", "OSNOVANIE"},         {"EditCodV", "COD_VALUT"},           {"DBLookupComboVidOper", "VID_DOC"},
        {"DBLookupComboRecl", "IST_INF"},   {"DBLookupComboKontr", "CONTR_POR"}, {"RadioGroupUch", "STND_UCHET"},
        {"RadioGroupRub", "VALUTROUBL"},
    };
    for (const auto &[field, column] : columns)
        if (fieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
            return QLatin1String(column);
    return {};
}

SqlFilter BuildPaymentRegisterFilterSQL(const TPaymentFilterInputs &in, int kind, int sortOrder, TPaymentPeriod period,
                                        const SqlCondition &extra)
{
    // The helpers below dereference these pointers without a test, so this has to come first.
    if (!in.menu || !in.values || !in.dialect)
        throw mrl::InternalError(QStringLiteral("Фильтру платежей не заданы отборы"));
    const TOtborValues &v = *in.values;
    const mrl::db::Dialect &dialect = *in.dialect;
    // With 255 the order and the cash, bank and direction tests are left out, but Kind still
    // steers the value and warehouse conditions.
    const bool forRegister = sortOrder != 255;

    SqlFilter f;
    SqlCondition &w = f.where;
    w.add(extra);

    // Contract links of payments; without a contract filter the join keeps
    // the payments that have none.
    if (in.contractLinks || !in.contract.text.trimmed().isEmpty()) {
        const bool byContract = !in.contract.text.trimmed().isEmpty();
        // DS_TYPE stands in the ON part because in WHERE it would drop the payments without a
        // link, which the LEFT JOIN is there to keep.
        f.addJoin((byContract ? QStringLiteral(" JOIN") : QStringLiteral(" LEFT JOIN"))
                  + QStringLiteral(" CRM_DOGOVOR_SCLDOC ON scl_plat.CREATEDATE = CRM_DOGOVOR_SCLDOC.DS_CREATEDATE"
                                   " AND scl_plat.FAMILY = CRM_DOGOVOR_SCLDOC.DS_FAMILY AND CRM_DOGOVOR_SCLDOC.DS_TYPE = 3"));
        if (byContract) {
            // The number must be equal, so 15 does not find 150, while the additional number only
            // has to contain the typed text.
            w.add(SqlCondition::equals(QStringLiteral("CRM_DOGOVOR_SCLDOC.DS_DG_NUMBER"), in.contract.number,
                                       QStringLiteral("DS_DG_NUMBER")));
            w.add(SqlCondition::contains(SqlCondition::nullAsEmpty(QStringLiteral("CRM_DOGOVOR_SCLDOC.DS_DG_DOPNUMBER")),
                                         in.contract.addNumber, QStringLiteral("DS_DG_DOPNUMBER")));
        }
    }
    const srv::SettlementFilterItems items = FilterItemsOf(*in.menu, v);
    srv::AddPaymentPartyConditions(dialect, items, f);
    if (forRegister && kind >= 1 && kind <= 6) {
        // Kinds 3 and 6 hold both directions and skip this test. Kind 4, for example, asks for
        // TYPE_POR true and NOT_NAL true, kind 2 for both false.
        if (kind != 3 && kind != 6)
            w.add(SqlCondition::equals(QStringLiteral("scl_plat.TYPE_POR"), kind == 1 || kind == 4, QStringLiteral("Sl_Kass")));
        w.add(SqlCondition::equals(QStringLiteral("scl_plat.NOT_NAL"), kind > 3, QStringLiteral("Sl_Nal")));
    }
    srv::AddPaymentDocumentConditions(dialect, items, f);
    if (const TPaymentRegisterSwitches *s = in.registerSwitches) {
        // PaymentRegisterCaption repeats this test on the kinds; change both together, or the
        // title will claim a filter that is not applied.
        if (s->prepayments && (kind == 0 || kind == 1 || kind == 4))
            w.add(prepaymentCondition(dialect));
        if (s->purpose) {
            // NULL is read as empty so that "except" works: negating a comparison with NULL stays
            // unknown in SQL and would hide payments that have no purpose code.
            const QString column = SqlCondition::nullAsEmpty(QStringLiteral("scl_plat.CODCEL_POR"));
            const SqlCondition c = s->purposeExact
                ? SqlCondition::equals(column, s->purposeText, QStringLiteral("Sl_CodCel"))
                : SqlCondition::contains(column, s->purposeText, QStringLiteral("Sl_CodCel"));
            w.add(s->purposeExcept ? SqlCondition::negate(c) : c);
        }
        // Payments whose number is NULL disappear as well, since NULL <> 0 is not true.
        if (s->hideZeroNumbers)
            w.add(SqlCondition::text(QStringLiteral("scl_plat.N_PLAT_POR <> 0")));
    }
    srv::AddPaymentValueConditions(dialect, items, kind, in.allWarehouses, integerIds(in.warehouseIds), f);

    // Payment dates; the date filter is on while "Снять отбор по дате" is enabled.
    w.add(srv::PaymentPeriodCondition(in.menu->IsEnabled(QStringLiteral("N66")), v.DateFrom, v.DateTo, period));

    const TPaymentTemplateFilter &t = in.templates;
    // The modes act on the page of all kinds only. An empty condition, as PaymentTemplateCondition
    // gives without a template table, leaves the list whole for both. The numbers equal
    // kPaymentWithTemplate and kPaymentWithoutTemplate, whose header includes this one.
    if (kind == 0 && !t.matchesTemplate.isEmpty()) {
        if (t.mode == -2)
            w.add(t.matchesTemplate);
        else if (t.mode == -3)
            w.add(SqlCondition::negate(t.matchesTemplate));
    }
    // Each known field adds one more condition, so a payment must agree with all of them. Unknown
    // names are passed over. The column name doubles as the parameter name, which works as long as
    // a column occurs once in the list.
    if (templateFits(t.kind, kind)) {
        for (const auto &[field, value] : t.fields) {
            const QString column = PaymentTemplateColumn(field);
            if (column.isEmpty())
                continue;
            const QString expr = QStringLiteral("scl_plat.") + column;
            if (column == QLatin1String("STND_UCHET") || column == QLatin1String("VALUTROUBL"))
                // The entry window stores the radio index: 1 is "no".
                w.add(SqlCondition::equals(expr, value.trimmed() != QLatin1String("1"), column));
            else if (value.isEmpty())
                w.add(SqlCondition::text(SqlCondition::nullAsEmpty(expr) + QStringLiteral(" = ''")));
            else
                w.add(SqlCondition::equals(expr, value, column));
        }
    }
    if (!in.allWarehouses)
        w.add(paymentWarehouses(in, kind));
    // Depending on the setting, the seller is looked for in the payment's own FAMILY column or by
    // the srv rule.
    if (itemChecked(in, "NSaler"))
        w.add(in.sellerIsPaymentUser ? TypedTextCondition(QStringLiteral("scl_plat.FAMILY"), v.Seller, v.SellerExact,
                                                          QStringLiteral("Sl_prod"))
                                     : srv::PaymentSellerItemCondition(dialect, items));

    if (forRegister) {
        f.orderBy = payOrder(sortOrder);
        // The key breaks ties, so payments with equal date and number come in the same order on
        // every run.
        f.orderBy << QStringLiteral("scl_plat.UNICUM_PLT");
    }
    return f;
}

QString PaymentPaidGoodsCaption(int kind)
{
    static const char *const words[] = {"документу",          "приходному ордеру",     "расходному ордеру",
                                        "кассовому ордеру",   "платежному поручению",  "платежному поручению",
                                        "банковскому документу"};
    // Clamping keeps the index inside the table: kind 10 would get the word of 6, a negative kind
    // that of 0.
    return QStringLiteral("Оплаченные товары по ") + QString::fromUtf8(words[std::clamp(kind, 0, 6)]);
}

QString PaymentRegisterCaption(int kind, const TPaymentFilterInputs &in)
{
    static const char *const captions[] = {"Все платежные документы",     "Приходные кассовые ордера",
                                           "Расходные кассовые ордера",   "Все кассовые ордера",
                                           "Платежные поручения, приход", "Платежные поручения, расход",
                                           "Все банковские документы"};
    QString text = QStringLiteral(" Реестры платежей: ") + QString::fromUtf8(captions[std::clamp(kind, 0, 6)]);
    if (!in.contract.text.trimmed().isEmpty())
        text += QStringLiteral(",( ном.дог=") + in.contract.text + QLatin1Char(')');
    // A template's caption wins over the mode texts, so at most one of the three is appended.
    if (!in.templates.caption.trimmed().isEmpty())
        text += QLatin1Char('(') + in.templates.caption + QLatin1Char(')');
    else if (in.templates.mode == -2)
        text += QStringLiteral("(С шаблонами)");
    else if (in.templates.mode == -3)
        text += QStringLiteral("(без шаблонов)");
    if (in.registerSwitches && in.registerSwitches->prepayments && (kind == 0 || kind == 1 || kind == 4))
        text += QStringLiteral(", предоплата");
    return text;
}

} // namespace tvrx
