/*
 * Answers IG_GEN_PEREM by driving two other procedures on the caller's database. The ids and the
 * target warehouse are checked first; then each document in turn is read into lines, staged
 * through INS_TMP_MOV3 and saved by INSERT_NAKL2, which finds the lines by the staging number the
 * first procedure handed back. A refusal at any step leaves as an exception, so the closing
 * message is built only after each document has got its transfer.
 */
#include "server/documents/TransferProcedures.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDate>

namespace srv {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

namespace {

// A value that is no list gives an empty result, which the caller refuses as nothing chosen. One
// bad id, such as 0 or "abc", refuses the whole request.
QList<int> idsOf(const QVariant &v)
{
    QList<int> ids;
    const QVariantList list = v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList{};
    for (const QVariant &id : list) {
        bool ok = false;
        const int n = id.toInt(&ok);
        if (!ok || n <= 0)
            throw mrl::Error(QStringLiteral("Неверный код документа: \"%1\"").arg(id.toString()));
        // Repeats are dropped in order, 5, 7, 5 giving 5, 7, so that a document picked twice is
        // moved once.
        if (!ids.contains(n))
            ids << n;
    }
    return ids;
}

// Only a value of type QDate is taken as the date; with any other type the transfer is dated
// today.
QString transferDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

QList<TStagingLine> linesToMove(Database &db, int document, int target)
{
    Query q(db, QStringLiteral("SELECT NAME_PREDM, ID_SCLAD, KOLC_PREDM, CENA_PREDM, SUM_PREDM, VALUT_CENA, SUM_VALUT,"
                               " COD_VALUT, PARTIA, SROK FROM SCL_MOVE WHERE UNICUM_NUM = :u AND ID_SCLAD <> :t"
                               " AND KOLC_PREDM > 0 ORDER BY NUM_PREDMT, RECNO"));
    q.bindAll({{"u", document}, {"t", target}});
    q.exec();
    QList<TStagingLine> lines;
    while (q.next()) {
        TStagingLine l;
        // Numbered afresh from 1, since lines left out by the query would leave gaps in the
        // document's own numbers.
        l.number = int(lines.size()) + 1;
        l.kind = KindOutgoing;
        l.article = q.value(0).toString();
        l.warehouse = q.value(1).toInt();
        l.quantity = l.requested = q.value(2).toDouble();
        l.price = q.value(3).toDouble();
        l.sum = q.value(4).toDouble();
        l.currencyPrice = q.value(5).toDouble();
        l.currencySum = q.value(6).toDouble();
        l.currency = q.value(7).toString();
        l.lot = q.value(8).toString();
        if (const QDate expiry = DateOfValue(q.value(9)); expiry.isValid())
            l.expiry = expiry.toString(QStringLiteral("dd.MM.yyyy"));
        // Both stock tests are asked for on each line, because a transfer takes the goods out of
        // their warehouse.
        l.testFact = l.testFree = true;
        lines << l;
    }
    return lines;
}

ProcResult generateTransfers(ProcContext &c)
{
    Database &db = c.db();
    const int target = c.param(QStringLiteral("id_sclad")).toInt();
    if (!db.scalar(QStringLiteral("SELECT 1 FROM SCLAD_R WHERE ID_SCLAD = :t"), {{"t", target}}).isValid())
        throw mrl::Error(QStringLiteral("Склад для перемещения не найден: %1").arg(target));
    const QList<int> ids = idsOf(c.param(QStringLiteral("ids")));
    if (ids.isEmpty())
        throw mrl::Error(QStringLiteral("Не выбраны документы для перемещения"));
    const QString date = transferDate(c.param(QStringLiteral("date")));
    int made = 0;
    for (int id : ids) {
        if (!db.scalar(QStringLiteral("SELECT 1 FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", id}}).isValid())
            throw mrl::Error(QStringLiteral("Документ %1 не найден").arg(id));
        const QList<TStagingLine> lines = linesToMove(db, id, target);
        if (lines.isEmpty())
            throw mrl::Error(QStringLiteral("В документе %1 нет товара для перемещения").arg(id));
        // Zero opens a new staging set. Each call returns its number, which goes into the next
        // one, so a document too long for one call still gathers in one set; declared outside the
        // loop, it would mix documents.
        int staging = 0;
        for (const QStringList &texts : PackStagingCalls(lines)) {
            const ProcResult r = mrl::db::callProcedure(
                db, QStringLiteral("INS_TMP_MOV3"),
                {{"unicum_num", staging}, {"p1", texts[0]}, {"p2", texts[1]}, {"p3", texts[2]}, {"p4", texts[3]}});
            if (r.returnValue != 0)
                throw mrl::Error(QStringLiteral("Документ %1: товар %2 не найден на складе").arg(id).arg(r.output("cod_artic").toString()));
            staging = r.output("unicum_num").toInt();
        }
        // The document's header names one source warehouse, that of the first line, while each
        // staged line keeps its own.
        const ProcResult saved = mrl::db::callProcedure(
            db, QStringLiteral("INSERT_NAKL2"),
            {{"unicum_tmp", staging}, {"type_doc", KindOutgoing}, {"date_p_por", date}, {"sclad", lines.first().warehouse},
             {"id_perem", target}, {"stnd_uchet", true}, {"n_plat_por", QVariant()}});
        if (saved.returnValue != SaveOk)
            throw mrl::Error(QStringLiteral("Перемещение по документу %1 не сохранено (код %2)").arg(id).arg(saved.returnValue));
        ++made;
    }
    ProcResult r;
    mrl::db::ResultTable t;
    t.fields = QStringList{QStringLiteral("MSG")};
    t.rows.push_back({QStringLiteral("Создано перемещений: %1").arg(made)});
    r.resultSets.push_back(std::move(t));
    return r;
}

} // namespace

void RegisterTransferProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("IG_GEN_PEREM"), &generateTransfers);
}

} // namespace srv
