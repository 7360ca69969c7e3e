/*
 * Reads counterparty rows from _PARTNER and lays them out under the payer and payee columns of
 * SCL_ADDN. The values travel as a list addressed by position, so the SELECT, the copying loop and
 * the indexes used further down must change together.
 */
#include "server/DemoRequisites.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace srv {

namespace {

// Positions 0 to 11 feed the columns of one side and 12 is NAME_USER. A code without a row throws,
// so callers can index the result without checking its size.
QVariantList partnerRow(mrl::db::Database &db, const QString &code)
{
    mrl::db::Query q(db, QStringLiteral("SELECT NAMEP_USER, BANK_USER, COD_B_USER, TOWNB_USER, SCT_B_USER, "
                                        "SCT_2_USER, ADRES_USER, TEL1_USER, PST_B_USER, KPP, OKONH_USER, OKPO_USER, "
                                        "NAME_USER FROM _PARTNER WHERE N_USER = :code"));
    q.bind(QStringLiteral("code"), code);
    q.exec();
    if (!q.next())
        throw mrl::InternalError(QStringLiteral("Нет контрагента %1 для демонстрационных документов").arg(code));
    QVariantList row;
    for (int i = 0; i < 13; ++i)
        row << q.value(i);
    return row;
}

// The side Prefix ("L" the payer, "C" the payee) of Row.
DemoRow side(const QString &prefix, const QVariantList &row)
{
    // Any prefix other than "L" is treated as the payee. Several column names differ by more than
    // the prefix, such as L_DEB_POR and C_CR1_POR, and are therefore spelled out for each side.
    const bool payer = prefix == QLatin1String("L");
    return {{payer ? QStringLiteral("PLATEL_POR") : QStringLiteral("POLCH_POR"), row[0]},
            {prefix + QStringLiteral("_BANK_POR"), row[1]},
            {prefix + QStringLiteral("_COD_POR"), row[2]},
            {prefix + QStringLiteral("_TOWN_POR"), row[3]},
            {payer ? QStringLiteral("L_DEB_POR") : QStringLiteral("C_CR1_POR"), row[4]},
            {payer ? QStringLiteral("L_DEB2_POR") : QStringLiteral("C_CR2_POR"), row[5]},
            {prefix + QStringLiteral("_ADRESS_P"), row[6]},
            {payer ? QStringLiteral("L_TEL1_PLA") : QStringLiteral("C_TEL1_POR"), row[7]},
            {prefix + QStringLiteral("_INN_POR"), row[8]},
            {prefix + QStringLiteral("_KPP"), row[9]},
            {prefix + QStringLiteral("_OKONH"), row[10]},
            {prefix + QStringLiteral("_OKPO_POR"), row[11]}};
}

} // namespace

QString DemoOwnFirm()
{
    return QStringLiteral("ВЕКТОР");
}

QString DemoPartnerName(mrl::db::Database &db, const QString &code)
{
    return partnerRow(db, code).at(12).toString();
}

DemoRow DemoDocumentRequisites(mrl::db::Database &db, const QString &payer, const QString &payee)
{
    const QVariantList payerRow = partnerRow(db, payer);
    const QVariantList payeeRow = partnerRow(db, payee);
    // The names cross over: the shipper is the payee and the consignee is the payer.
    DemoRow row{{QStringLiteral("G_OTPR_POR"), payeeRow[12]}, {QStringLiteral("G_POL_POR"), payerRow[12]}};
    row << side(QStringLiteral("L"), payerRow) << side(QStringLiteral("C"), payeeRow);
    return row;
}

} // namespace srv
