#include "tvrx_cs/payments/model/PaymentContract.h"

#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"

namespace tvrx {

namespace {

QString recordTable(int kind)
{
    switch (kind) {
    case ContractGoodsDocument:
        return QStringLiteral("SCL_NAKL");
    case ContractArchivedDocument:
        return QStringLiteral("SCL_ARCN");
    default:
        return QStringLiteral("SCL_PLAT");
    }
}

QString recordKey(int kind)
{
    return kind == ContractPayment ? QStringLiteral("UNICUM_PLT") : QStringLiteral("UNICUM_NUM");
}

// The link rows of the record: by its creation time and user.
QString linkCondition(int kind)
{
    const QString record = QStringLiteral("(SELECT %2 FROM %1 WHERE %3 = :k)").arg(recordTable(kind));
    return QStringLiteral("DS_TYPE = :t AND DS_CREATEDATE = ") + record.arg(QStringLiteral("CREATEDATE"), recordKey(kind)) +
        QStringLiteral(" AND DS_FAMILY = ") + record.arg(QStringLiteral("FAMILY"), recordKey(kind));
}

QVariant orNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

bool HasCrmContracts(mrl::db::Database db)
{
    return db.catalogue().tableExists(QStringLiteral("CRM_DOGOVOR_SCLDOC"));
}

void LoadContractOf(mrl::db::Database db, TPaymentPage &page, int key, int kind)
{
    if (!HasCrmContracts(db))
        return;
    page.contract = {};
    mrl::db::Query q(db, QStringLiteral("SELECT D.DS_DG_NUMBER, D.DS_DG_DOPNUMBER, D.DS_ST_ID, S.ST_NUMBER"
                                        " FROM CRM_DOGOVOR_SCLDOC D LEFT JOIN crm_stage S ON S.st_id = D.ds_st_id WHERE ") +
                             linkCondition(kind));
    q.bind("t", kind);
    q.bind("k", key);
    q.exec();
    if (q.next()) {
        page.contract.number = q.isNull(0) ? QString() : QString::number(q.value(0).toLongLong());
        page.contract.extraNumber = q.value(1).toString();
        page.contract.stageId = q.value(2).toString();
        page.contract.stageNumber = q.value(3).toString();
    }
}

void SaveContractLink(mrl::db::Database db, TPaymentPage &page, int key)
{
    if (!HasCrmContracts(db))
        return;
    const mrl::db::Params where{{"t", int(ContractPayment)}, {"k", key}};
    if (page.contract.isEmpty()) {
        db.exec(QStringLiteral("DELETE FROM CRM_DOGOVOR_SCLDOC WHERE ") + linkCondition(ContractPayment), where);
    } else {
        mrl::db::Params values = where;
        values.insert(QStringLiteral("n"), page.contract.number.isEmpty() ? QVariant() : QVariant(page.contract.number.toLongLong()));
        values.insert(QStringLiteral("x"), orNull(page.contract.extraNumber));
        values.insert(QStringLiteral("s"), orNull(page.contract.stageId));
        if (db.exec(QStringLiteral("UPDATE CRM_DOGOVOR_SCLDOC SET DS_DG_NUMBER = :n, DS_DG_DOPNUMBER = :x, DS_ST_ID = :s"
                                   " WHERE ") + linkCondition(ContractPayment),
                    values) == 0)
            db.exec(QStringLiteral("INSERT INTO CRM_DOGOVOR_SCLDOC (DS_TYPE, DS_CREATEDATE, DS_FAMILY, DS_DG_NUMBER,"
                                   " DS_DG_DOPNUMBER, DS_ST_ID) SELECT :t, CREATEDATE, FAMILY, :n, :x, :s FROM SCL_PLAT"
                                   " WHERE UNICUM_PLT = :k AND CREATEDATE IS NOT NULL AND FAMILY IS NOT NULL"),
                    values);
    }
    page.contract.attached = page.contract.detached = false;
}

} // namespace tvrx
