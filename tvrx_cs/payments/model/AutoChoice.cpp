/*
 * Checks a request for automatic choice, has the needed currency rates looked up, and then calls
 * one of two stored procedures, for rouble or for currency payments. The order matters: the
 * refusals come before any database call, and the rates are dealt with before the choice that may
 * price goods from them. Both steps pass the same parameter set, so the rates are looked up for
 * the selection that is then made.
 */
#include "tvrx_cs/payments/model/AutoChoice.h"

#include "tvrx_cs/catalogue/model/CurrencyRates.h"

#include "platform/base/Errors.h"

namespace tvrx {

const mrl::db::ResultTable &TDm_auto::SelectGoodsForPayment(const TAutoChoiceAsk &ask)
{
    // Emptied first, so a refused request leaves no rows of an earlier run in result(). The
    // reference returned at the end is to this member, and the next run replaces what it shows.
    m_result = {};
    // Documents in other currencies count as a group only in a currency payment; a rouble request
    // with bvalut_dop alone is refused.
    const bool anyGroup = ask.brubl || ask.bvalut || (!ask.inRoubles && ask.bvalut_dop);
    const QString kinds = ask.docKinds.trimmed().toUpper();
    if (!anyGroup || kinds.isEmpty())
        throw mrl::Error(QStringLiteral(" Задайте  документы для подбора !"));
    const QString org = ask.orgCode.trimmed();
    const QString currency = ask.currency.trimmed().left(CurrencyCodeLength);
    if (org.isEmpty())
        throw mrl::Error(QStringLiteral("Введите код или название организации !"));
    if (!ask.inRoubles && currency.isEmpty())
        throw mrl::Error(QStringLiteral("Введите код валюты  !"));
    QStringList ids;
    for (int id : ask.warehouses)
        ids << QString::number(id);
    // Warehouses 3 and 7 become "3,7"; an empty list gives an empty string.
    m_warehouses = ids.join(u',');
    const mrl::db::Params params{{"sID_SCLAD", m_warehouses},
                                 {"sORG", org},
                                 {"SUMMA_AUT", ask.maxSum},
                                 {"COD_VAL", ask.inRoubles ? QVariant() : QVariant(currency)},
                                 {"TYPE_DOC", kinds},
                                 {"brubl", ask.brubl},
                                 {"rubl_calc", ask.rubl_calc},
                                 {"bvalut", ask.bvalut},
                                 {"val_calc", ask.val_calc},
                                 {"bvalut_dop", !ask.inRoubles && ask.bvalut_dop},
                                 {"bdate", ask.bdate},
                                 {"d_date", ask.date.isValid() ? QVariant(ask.date) : QVariant()},
                                 {"sWHERE", QVariant()},
                                 {"SVIDDOC", ask.operation.trimmed()},
                                 {"ist_inf", ask.source.trimmed()},
                                 {"buh_sch", ask.account.trimmed()}};
    // A rouble payment taking every price from its documents needs no rate.
    if (!ask.inRoubles || (ask.brubl && ask.rubl_calc != 0) || (ask.bvalut && ask.val_calc != 0))
        checkRates(ask, params);
    m_result = mrl::db::callProcedure(m_db, ask.inRoubles ? QStringLiteral("dbo.B_AUTOPOTBOR_RUB") : QStringLiteral("dbo.B_AUTOPOTBOR_VAL"),
                                      params)
                   .resultSet();
    return m_result;
}

void TDm_auto::checkRates(const TAutoChoiceAsk &ask, const mrl::db::Params &params)
{
    const mrl::db::ResultTable needs = mrl::db::callProcedure(m_db, QStringLiteral("dbo.B_AUTOPOTBOR_PREP"), params).resultSet();
    for (int i = 0; i < needs.rowCount(); ++i) {
        const QVariant value = needs.value(i, QStringLiteral("COD_VALUT"));
        if (value.isNull())
            continue;
        const QString code = NormalizeCurrencyCode(value.toString());
        // With bdate one payment date serves every row, otherwise each row brings its own
        // DATE_PREDM.
        QDate day = ask.bdate ? ask.date : needs.value(i, QStringLiteral("DATE_PREDM")).toDate();
        QString related;
        if (!FindCurrencyCode(m_db, code, related))
            AddCurrencyDialog(m_db, code, related);
        related = NormalizeCurrencyCode(related);
        // A copy goes to the first lookup, so the related currency is looked up for the same
        // starting day whatever that call does to its argument.
        QDate own = day;
        GetRateOnDate(m_db, code, own);
        if (!related.isEmpty())
            GetRateOnDate(m_db, related, day);
    }
}

} // namespace tvrx
