/*
 * Fills the consignee or consignor fields of a document from a partner reference typed as text.
 * The reference selects one of two tables, both queries return the same 14 columns, and one shared
 * list of target pointers receives them. The document is changed only when exactly one row is
 * found.
 */
#include "tvrx_cs/documents/model/ShipperRequisites.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "platform/db/Query.h"

namespace tvrx {

// "#A12" looks up partner A12 in _PARTNER. "#A12#34" looks up delivery point 34 in _PARTNER_PL,
// where the code before the second # takes no part in the search. Text without a leading # returns
// false with no message, unlike a failed lookup, which warns.
bool LoadShipperRequisites(mrl::db::Database db, const QString &text, TNacladnay &doc, bool consignee)
{
    const QString reference = text.trimmed();
    if (!reference.startsWith(u'#'))
        return false;
    const qsizetype second = reference.indexOf(u'#', 1);
    // A length of -1 takes the rest of the text. For "#A12#34" the second # is at 4, so 3
    // characters are taken.
    const QString code = reference.mid(1, second < 0 ? -1 : second - 1).trimmed();
    // Both sources give the same columns in the same order; a delivery point
    // has one telephone and no fax.
    const QString columns = QStringLiteral("BANK_USER, SCT_B_USER, SCT_2_USER, TOWNB_USER, COD_B_USER, PST_B_USER, OKPO_USER,"
                                           " OKONH_USER, KPP, ");
    mrl::db::Query q(db, second < 0 ? QStringLiteral("SELECT ") + columns +
                                          QStringLiteral("COALESCE(NAMEP_USER, NAME_USER), TEL1_USER, TEL2_USER, FAX_USER, ADRES_USER"
                                                         " FROM _PARTNER WHERE N_USER = :code")
                                    : QStringLiteral("SELECT ") + columns +
                                          QStringLiteral("COALESCE(NAMEP_USER, N_USERPLAT), TELEFON, NULL, NULL, UR_ADRESS"
                                                         " FROM _PARTNER_PL WHERE RECNO_PARTPLAT = :code"));
    if (second < 0) {
        q.bind(QStringLiteral("code"), code);
    } else {
        // The point's number is a number or matches no row.
        bool number = false;
        const qint64 recNo = reference.mid(second + 1, 20).trimmed().toLongLong(&number);
        q.bind(QStringLiteral("code"), number ? recNo : qint64(-1));
    }
    q.exec();
    QList<QStringList> rows;
    // Two rows are enough to tell a single match from an ambiguous one; none and several are
    // refused alike. Nulls turn into empty texts here.
    while (q.next() && rows.size() < 2) {
        QStringList row;
        for (int i = 0; i < 14; ++i)
            row << q.value(i).toString().trimmed();
        rows << row;
    }
    if (rows.size() != 1) {
        WarnEntry(QStringLiteral("Отсутствуют реквизиты грузоотправителя(получателя)"));
        return false;
    }
    const QStringList &r = rows.front();
    // The order of the pointers must follow the columns of the query: 13 targets for 14 columns,
    // because both telephones share one. Both sets need the same order, as the copying below goes
    // by index.
    QString *const consigneeSet[] = {&doc.ConsigneeBank,     &doc.ConsigneeAccount1, &doc.ConsigneeAccount2, &doc.ConsigneeCity,
                                     &doc.ConsigneeBankCode, &doc.ConsigneeInn,      &doc.ConsigneeOkpo,     &doc.ConsigneeOkonh,
                                     &doc.ConsigneeKpp,      &doc.ConsigneeName,     &doc.ConsigneePhone,    &doc.ConsigneeFax,
                                     &doc.ConsigneeAddress};
    QString *const consignorSet[] = {&doc.ConsignorBank,     &doc.ConsignorAccount1, &doc.ConsignorAccount2, &doc.ConsignorCity,
                                     &doc.ConsignorBankCode, &doc.ConsignorInn,      &doc.ConsignorOkpo,     &doc.ConsignorOkonh,
                                     &doc.ConsignorKpp,      &doc.ConsignorName,     &doc.ConsignorPhone,    &doc.ConsignorFax,
                                     &doc.ConsignorAddress};
    QString *const *target = consignee ? consigneeSet : consignorSet;
    // Columns 0..9 go as they are; the two telephones make one text.
    for (int i = 0; i < 10; ++i)
        *target[i] = r[i];
    *target[10] = r[11].isEmpty() ? r[10] : r[10] + QStringLiteral("  ") + r[11];
    *target[11] = r[12];
    *target[12] = r[13];
    return true;
}

} // namespace tvrx
