/*
 * Implements the CRM procedures that change contracts, stages, payments, events, stage goods and
 * attachments. Each handler finds the CRM user of the call, checks that this user may change the
 * record, and only then writes through ContractWriter or the goods and attachment helpers. Goods
 * rows are judged by the creator of their stage, and separately saved attachments by the creator
 * of their master record. The handlers signal refusal by throwing, and several writes of one call
 * rely on sharing its transaction.
 */
#include "server/crm/ContractProcedures.h"

#include "server/ProcedureRegistry.h"
#include "server/crm/AttachRows.h"
#include "server/crm/ContractWriter.h"
#include "server/crm/CrmSecurity.h"
#include "server/crm/GoodsIntake.h"
#include "server/crm/TechniqueLinks.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <QDateTime>
#include "platform/db/Procedure.h"

namespace srv {

namespace {

using mrl::db::ProcContext;
using mrl::db::ProcResult;

// Refuses the change of a stored row another user created unless the
// login holds the item; a row gone is left to the writer's own message.
void checkOwnRecord(ProcContext &c, int user, TRecordChange change, const char *sql, int id)
{
    // The query must take :id and return the creator as its single value. An invalid result means
    // that no row was found.
    const QVariant creator = c.db().scalar(QLatin1String(sql), {{"id", id}});
    if (!creator.isValid())
        return;
    // An empty text means the change is allowed; otherwise the text is the message shown to the
    // user. The rights lookup is passed as a callback for the rule to ask about the item it needs.
    const QString why = OwnRecordRefusal(change, creator.toInt(), user,
                                         [&](int item) { return ConnectionCrmUserHolds(c.db(), item); });
    if (!why.isEmpty())
        throw mrl::Error(why);
}

// Each query has the shape checkOwnRecord expects: one :id in, the creating user's id out.
const char kContractCreator[] = "SELECT DG_CREATE_US_ID FROM CRM_DOGOVORS WHERE DG_ID = :id";
const char kStageCreator[] = "SELECT ST_CREATE_US_ID FROM CRM_STAGE WHERE ST_ID = :id";
const char kPaymentCreator[] = "SELECT OP_CREATE_US_ID FROM CRM_OPLATA WHERE OP_ID = :id";
const char kEventCreator[] = "SELECT EV_CREATE_US_ID FROM CRM_EVENTS WHERE EV_ID = :id";

// Copies only the listed columns that the call really carries. A column that was not sent is
// missing from the map, while one sent empty is present, so the writer can tell "leave alone" from
// "clear". Parameters outside the list are ignored.
QVariantMap columnValues(const ProcContext &c, const QStringList &columns)
{
    QVariantMap values;
    for (const QString &column : columns)
        if (c.hasParam(column))
            values.insert(column, c.param(column));
    return values;
}

// Saves a contract together with its attachments and, on request, its machinery links. DG_ID 0
// means a new contract, which has no creator to check yet.
ProcResult contractSave(ProcContext &c)
{
    const int user = ProcedureCrmUser(c);
    const int id = c.param(QStringLiteral("DG_ID")).toInt();
    if (id != 0)
        checkOwnRecord(c, user, TRecordChange::Edit, kContractCreator, id);
    const int numbering = c.param(QStringLiteral("NUMBERING")).toInt();
    // The number is checked before the cast, because a cast would accept a value that names no
    // enumerator. ByOwnOrganisation is the highest one accepted.
    if (numbering < 0 || numbering > int(ContractNumbering::ByOwnOrganisation))
        throw mrl::Error(QStringLiteral("Неизвестный способ нумерации договора: %1.").arg(numbering));
    // Parsed before the contract is posted, so a malformed list of ids raises while nothing has
    // been written.
    const QList<int> removed = RemovedAttachIds(c);
    // From here on post.id is used instead of id, which is still 0 for a new contract. Attachments
    // and machinery need the stored row's id as their master.
    const ContractPost post = ContractWriter(c.db(), user)
                                  .Post(id, columnValues(c, ContractColumns()), c.param(QStringLiteral("PARTNER_CODE")).toString(),
                                        ContractNumbering(numbering));
    // The contract's attachments in the same transaction.
    WriteAttachRows(c.db(), {QStringLiteral("CRM_DOGOVOR_FILES"), QStringLiteral("DF"), QStringLiteral("DF_DG_ID")}, post.id,
                    AddedAttachRows(c), removed);
    // And its machinery, when the editor shows it.
    if (c.hasParam(QStringLiteral("TECHNIQUE_SET")) && c.param(QStringLiteral("TECHNIQUE_SET")).toBool())
        SaveTechniqueLinks(c.db(), QStringLiteral("DOGOVORS"), post.id,
                           c.param(QStringLiteral("TECHNIQUE")).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    // The id and both number parts come from the writer's result, so the caller learns what a new
    // contract was given.
    ProcResult r;
    r.setOutput(QStringLiteral("DG_ID"), post.id);
    r.setOutput(QStringLiteral("DG_NUMBER"), post.number);
    r.setOutput(QStringLiteral("DG_DOPNUMBER"), post.extra);
    r.setOutput(QStringLiteral("JUST_INSERTED"), post.justInserted);
    return r;
}

ProcResult contractDelete(ProcContext &c)
{
    const int user = ProcedureCrmUser(c);
    const int id = c.param(QStringLiteral("DG_ID")).toInt();
    // There is no test for 0 here, as a delete has no "new record" case. The check has to come
    // before Delete, since afterwards the creator could no longer be read.
    checkOwnRecord(c, user, TRecordChange::Delete, kContractCreator, id);
    ContractWriter(c.db(), user).Delete(id);
    return {};
}

// Follows the order of contractSave: check the owner, parse the removed ids, post the row, then
// write attachments under the id that PostStage returns.
ProcResult stageSave(ProcContext &c)
{
    const int user = ProcedureCrmUser(c);
    const int id = c.param(QStringLiteral("ST_ID")).toInt();
    if (id != 0)
        checkOwnRecord(c, user, TRecordChange::Edit, kStageCreator, id);
    const QList<int> removed = RemovedAttachIds(c);
    const int stage = ContractWriter(c.db(), user).PostStage(id, c.param(QStringLiteral("ST_DG_ID")).toInt(), columnValues(c, StageColumns()));
    // The stage's attachments in the same transaction.
    WriteAttachRows(c.db(), {QStringLiteral("CRM_STAGE_FILES"), QStringLiteral("SF"), QStringLiteral("SF_ST_ID")}, stage,
                    AddedAttachRows(c), removed);
    ProcResult r;
    r.setOutput(QStringLiteral("ST_ID"), stage);
    return r;
}

ProcResult stageDelete(ProcContext &c)
{
    const int user = ProcedureCrmUser(c);
    const int id = c.param(QStringLiteral("ST_ID")).toInt();
    // Judged by the stage's own creator, not by the creator of its contract.
    checkOwnRecord(c, user, TRecordChange::Delete, kStageCreator, id);
    ContractWriter(c.db(), user).DeleteStage(id);
    return {};
}

// A stage's payment or event: the same rights as its stage's.
struct StageRowProcedure {
    // Also the start of the parameter names: "OP" gives OP_ID and OP_ST_ID, and the saved id goes
    // back as OP_ID.
    const char *prefix; // "OP" or "EV"
    const char *creator;
    // A function rather than a ready list, so the column names are fetched when a call needs them
    // and not while the constants below are set up.
    QStringList (*columns)();
    // Takes the row id (0 for a new one), the stage id and the column values, and returns the id
    // of the stored row.
    int (ContractWriter::*post)(int, int, const QVariantMap &);
    void (ContractWriter::*drop)(int);
};

// The one place where payments and events differ. The prefix, creator query and writer methods in
// an entry must all belong to the same kind, because the shared handlers combine them without a
// check.
const StageRowProcedure kPayment{"OP", kPaymentCreator, &PaymentColumns, &ContractWriter::PostPayment, &ContractWriter::DeletePayment};
const StageRowProcedure kEvent{"EV", kEventCreator, &EventColumns, &ContractWriter::PostEvent, &ContractWriter::DeleteEvent};

// Saves a payment or an event, depending on the kind passed in. A stored row is checked against
// its own creator through kind.creator; a new one, with id 0, goes straight to the writer.
ProcResult stageRowSave(ProcContext &c, const StageRowProcedure &kind)
{
    const int user = ProcedureCrmUser(c);
    const QString prefix = QLatin1String(kind.prefix);
    const int id = c.param(prefix + QStringLiteral("_ID")).toInt();
    if (id != 0)
        checkOwnRecord(c, user, TRecordChange::Edit, kind.creator, id);
    ContractWriter writer(c.db(), user);
    // The brackets around writer.*kind.post are required, because a call binds tighter than the
    // member pointer operator.
    const int row = (writer.*kind.post)(id, c.param(prefix + QStringLiteral("_ST_ID")).toInt(), columnValues(c, kind.columns()));
    ProcResult r;
    r.setOutput(prefix + QStringLiteral("_ID"), row);
    return r;
}

// Deletes a payment or an event: the id is read from OP_ID or EV_ID, and the creator check comes
// before the writer's delete method.
ProcResult stageRowDelete(ProcContext &c, const StageRowProcedure &kind)
{
    const int user = ProcedureCrmUser(c);
    const int id = c.param(QLatin1String(kind.prefix) + QStringLiteral("_ID")).toInt();
    checkOwnRecord(c, user, TRecordChange::Delete, kind.creator, id);
    ContractWriter writer(c.db(), user);
    (writer.*kind.drop)(id);
    return {};
}

// A goods row of a stage; with @ARTICUL and @ID_SCLAD the warehouse
// article's catalogue product first, in the same transaction, so a
// refused row leaves the catalogue as it was.
ProcResult goodsAdd(ProcContext &c)
{
    const int user = ProcedureCrmUser(c);
    const int stage = c.param(QStringLiteral("TV_ST_ID")).toInt();
    // Adding goods counts as editing the stage, so the stage's creator decides. The check precedes
    // TakeWarehouseArticle, so a refused user does not reach the catalogue step.
    checkOwnRecord(c, user, TRecordChange::Edit, kStageCreator, stage);
    QVariantMap values = columnValues(c, StageGoodsColumns());
    const QString article = c.param(QStringLiteral("ARTICUL")).toString();
    // The product taken from the warehouse article replaces any TV_PR_ID the caller sent. Without
    // an article, the caller's own value is used.
    if (!article.isEmpty())
        values.insert(QStringLiteral("TV_PR_ID"), TakeWarehouseArticle(c.db(), article, c.param(QStringLiteral("ID_SCLAD")).toInt()));
    const int id = AddStageGoods(c.db(), user, stage, values);
    ProcResult r;
    r.setOutput(QStringLiteral("TV_ID"), id);
    // Returned because the product may have been settled during this call, when the caller passed
    // only an article.
    r.setOutput(QStringLiteral("TV_PR_ID"), values.value(QStringLiteral("TV_PR_ID")));
    return r;
}

// The stage of goods row Id checked as the login's to change; invalid for a row gone.
QVariant goodsStage(ProcContext &c, int user, int id)
{
    // The goods row leads to its stage, and the stage's creator decides. The caller's stage
    // parameter is not used, so naming another stage cannot change the outcome.
    const QVariant stage = c.db().scalar(QStringLiteral("SELECT TV_ST_ID FROM CRM_TVR WHERE TV_ID = :id"), {{"id", id}});
    if (stage.isValid())
        checkOwnRecord(c, user, TRecordChange::Edit, kStageCreator, stage.toInt());
    return stage;
}

// A corrected goods row: prices, quantity, sums, currency, description.
ProcResult goodsSave(ProcContext &c)
{
    const int user = ProcedureCrmUser(c);
    const int id = c.param(QStringLiteral("TV_ID")).toInt();
    // Called for its check, which throws on refusal. The result is not needed: for a row that is
    // gone, the update decides what happens.
    goodsStage(c, user, id);
    UpdateStageGoods(c.db(), user, id, columnValues(c, StageGoodsEditColumns()));
    return {};
}

// A goods row of a stage the login may change.
ProcResult goodsDelete(ProcContext &c)
{
    const int user = ProcedureCrmUser(c);
    const int id = c.param(QStringLiteral("TV_ID")).toInt();
    // A row already gone has no stage to check and nothing to delete, so the call ends normally
    // and repeating a delete does no harm.
    if (!goodsStage(c, user, id).isValid())
        return {};
    c.db().exec(QStringLiteral("DELETE FROM CRM_TVR WHERE TV_ID = :id"), {{"id", id}});
    return {};
}

// Changes the attachments of a stored contact or contract without saving the record itself, then
// updates its corrected date.
ProcResult attachSave(ProcContext &c)
{
    const int user = ProcedureCrmUser(c);
    const QString table = c.param(QStringLiteral("TABLE")).toString().trimmed();
    // Only the records the attachment window keeps files of on their own.
    const TAttachKindRow *m = FindAttachKindRow(table);
    // Mail templates have to stop here: their creator and date columns are empty names, which
    // would make the statements below invalid SQL.
    if (!m || !m->standalone)
        throw mrl::Error(QStringLiteral("Неизвестная таблица вложений: %1").arg(table));
    const int id = c.param(QStringLiteral("MASTER_ID")).toInt();
    // Names come from the fixed row, not from the parameter. For CRM_CONTACT_FILES this reads
    // SELECT CN_CREATE_US_ID FROM CRM_CONTACTS WHERE CN_ID = :id.
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id").arg(QLatin1String(m->creator), QLatin1String(m->masterTable),
                                                                                 QLatin1String(m->masterKey));
    // The dialect's locking clause, where it has one, holds the master row until the transaction
    // ends, so it cannot be deleted between this check and the attachment writes.
    const QVariant creator = c.db().scalar(select + c.db().dialect().forUpdate(), {{"id", id}});
    if (!creator.isValid())
        throw mrl::Error(QStringLiteral("Запись уже удалена"));
    // The temporary from toUtf8() lives until the end of this statement, so the pointer stays
    // valid throughout the call. It must not be stored for later use.
    checkOwnRecord(c, user, TRecordChange::Edit, select.toUtf8().constData(), id);
    // Both parameter lists are parsed as arguments, before WriteAttachRows starts, so a bad
    // removed id raises with no attachment changed.
    WriteAttachRows(c.db(), {QLatin1String(m->table), QLatin1String(m->prefix), QLatin1String(m->masterColumn)}, id, AddedAttachRows(c),
                    RemovedAttachIds(c));
    // The date is set on each successful call, even when both attachment lists are empty.
    c.db().exec(QStringLiteral("UPDATE %1 SET %2 = :now WHERE %3 = :id").arg(QLatin1String(m->masterTable), QLatin1String(m->corrDate),
                                                                          QLatin1String(m->masterKey)),
                {{"now", QDateTime::currentDateTime()}, {"id", id}});
    return {};
}

} // namespace

void RegisterCrmContractProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("CRM_DOGOVOR_SAVE"), &contractSave);
    registry.registerProcedure(QStringLiteral("CRM_DOGOVOR_DELETE"), &contractDelete);
    registry.registerProcedure(QStringLiteral("CRM_STAGE_SAVE"), &stageSave);
    registry.registerProcedure(QStringLiteral("CRM_STAGE_DELETE"), &stageDelete);
    // A registered procedure receives only the context, so a small lambda supplies the kind that
    // the shared handler needs.
    registry.registerProcedure(QStringLiteral("CRM_OPLATA_SAVE"), [](ProcContext &c) { return stageRowSave(c, kPayment); });
    registry.registerProcedure(QStringLiteral("CRM_OPLATA_DELETE"), [](ProcContext &c) { return stageRowDelete(c, kPayment); });
    registry.registerProcedure(QStringLiteral("CRM_EVENT_SAVE"), [](ProcContext &c) { return stageRowSave(c, kEvent); });
    registry.registerProcedure(QStringLiteral("CRM_EVENT_DELETE"), [](ProcContext &c) { return stageRowDelete(c, kEvent); });
    registry.registerProcedure(QStringLiteral("CRM_TVR_ADD"), &goodsAdd);
    registry.registerProcedure(QStringLiteral("CRM_TVR_SAVE"), &goodsSave);
    registry.registerProcedure(QStringLiteral("CRM_TVR_DELETE"), &goodsDelete);
    registry.registerProcedure(QStringLiteral("CRM_ATTACH_SAVE"), &attachSave);
}

} // namespace srv
