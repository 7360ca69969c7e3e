/*
 * Runs a processing add-in for a register and prepares what it works with: the filter as named
 * parameters, the row keys and the current number. Keys travel either as a SELECT with its
 * parameters or as a plain list, and both the key table and the transfer list prefer the SELECT
 * when there is one. The add-in's description decides the way: a transfer goes through
 * TransferDocuments, while other descriptions go to InvokeProcessingAddIn. That call keeps the key
 * table, the add-in and the cleanup on one connection.
 */
#include "tvrx_cs/registers/model/RegisterAddIns.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "AddIn/SharedAddIns.h"

#include "client/ChangeRecord.h"
#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>

namespace tvrx {

namespace {

// The table and its column, from this fixed pair only.
QString addInKeyTable(TAddInKeyTable t)
{
    // The name is still in its "#" form here; fillKeys passes it through the dialect to get the
    // real table name.
    return t == TAddInKeyTable::Documents ? QStringLiteral("#A_UNS") : QStringLiteral("#A_UPS");
}

QString addInKeyColumn(TAddInKeyTable t)
{
    return t == TAddInKeyTable::Documents ? QStringLiteral("UN") : QStringLiteral("UP");
}

// A text switch of the filter menu with its value parameters.
struct TTextSwitch {
    const char *param;
    const char *item;
    QString TOtborValues::*value;
};

} // namespace

void SetFilterReportParams(TNamedParam &list, const TRegisterFilterSession &filter)
{
    // Stands in when the session has no values, so v can be read below without a null test.
    static const TOtborValues empty;
    const TOtborValues &v = filter.values ? *filter.values : empty;
    // Without a menu these switches are off.
    const auto on = [&](const char *item) { return filter.menu && filter.menu->IsChecked(QLatin1String(item)); };
    const auto put = [&](const char *name, const QVariant &value) { list.SetParam(QString::fromUtf8(name), value); };
    // Writes the switch as false in any case, so an add-in finds the parameter even when the
    // filter is off, and returns the state so that the caller adds the values only when on. With
    // N43 checked the list receives ОТБТВР_ВКЛ false, ОТБТВР_ВКЛ true, then ОТБТВР.
    const auto toggle = [&](const char *name, bool state) {
        put(name, false);
        if (state)
            put(name, true);
        return state;
    };

    // The period depends on the menu item being enabled, not checked as for the other items.
    if (toggle("ОТБДАТА_ВКЛ", filter.menu && filter.menu->IsEnabled(QStringLiteral("N66")))) {
        put("ДАТА_НАЧАЛА", v.DateFrom);
        put("ДАТА_КОНЦА", v.DateTo);
    }
    if (toggle("ОТБТВР_ВКЛ", on("N43")))
        put("ОТБТВР", v.Article);
    if (toggle("ОТБСУМН_ВКЛ", on("N40"))) {
        put("ОТБСУМН", v.SumFrom);
        put("ОТБСУМК", v.SumTo);
    }
    if (toggle("ОТБОРГ_ВКЛ", on("N38")))
        put("ОТБОРГ", v.OrgCode);
    // One menu item, N38, drives two switches, for the code and for the name of the organisation.
    if (toggle("ОТБПОЛНОРГ_ВКЛ", on("N38")))
        put("ОТБПОЛНОРГ", v.OrgName);
    // Switches with one text value each; the switch name is the parameter name plus "_ВКЛ", so
    // ОТБКНТР gives ОТБКНТР_ВКЛ.
    static const TTextSwitch middle[] = {
        {"ОТБВИДОПР", "Nvidoper", &TOtborValues::OpKind},     {"ОТБКНТР", "N39", &TOtborValues::Contract},
        {"ОТБРЕКЛ", "N41", &TOtborValues::InfoSource},        {"ОТБГРТВР", "N44", &TOtborValues::GoodsGroup},
        {"ОТБПОСТАВ", "NPostav", &TOtborValues::Supplier},    {"ОТБПАРТТВР", "NSelPartia", &TOtborValues::Lot},
    };
    for (const TTextSwitch &s : middle)
        if (toggle((QByteArray(s.param) + "_ВКЛ").constData(), on(s.item)))
            put(s.param, v.*s.value);
    // The sense is inverted: the switch is on when the choice is limited. Warehouses 3 and 7 are
    // passed as the single text "3,7".
    if (toggle("ОТБСКЛАД_ВКЛ", !filter.allWarehouses))
        put("ОТБСКЛАД", filter.warehouseIds.join(u','));
    // NPostav was already used in the table above; the same supplier is passed again under a
    // second name.
    if (toggle("ОТБТОВАРПОСТ_ВКЛ", on("NPostav")))
        put("ОТБТОВАРПОСТ", v.Supplier);
    // This switch has no value parameter, so the returned state is not used.
    toggle("ОТБГРПОРГ_ВКЛ", on("NFolderOrg"));
    if (toggle("ОТБТИПОРГ_ВКЛ", on("NTipOrg")))
        put("ОТБТИПОРГ", v.OrgType);
    if (toggle("ОТБМОЯОРГ_ВКЛ", on("nmyorg")))
        put("ОТБМОЯОРГ", v.MyOrgCode);
    if (toggle("ОТБГРП_ПОДГР_ВКЛ", on("Npgr"))) {
        put("ОТБГРП_ПОДГР_НОМЕР", v.GroupLevel);
        put("ОТБГРП_ПОДГР", QStringList(v.GroupList.begin(), v.GroupList.end()));
    }
}

TAddInRun AddInRunOf(const QString &description)
{
    // Must come before the single "!" test, which would match "!!" as well and turn a transfer of
    // all documents into a plain one.
    if (description.startsWith(QLatin1String("!!")))
        return TAddInRun::TransferAll;
    if (description.startsWith(u'!'))
        return TAddInRun::Transfer;
    if (description.startsWith(u'#'))
        return TAddInRun::AllKeys;
    return TAddInRun::Plain;
}

TRegisterKeys DocRegisterKeys(const TDocRegisterModel &model)
{
    // The select stays empty, which makes fillKeys and TransferDocuments use the ids.
    TRegisterKeys keys;
    keys.table = TAddInKeyTable::Documents;
    for (const TRegisterListRow &row : model.rows())
        keys.ids << row.id;
    return keys;
}

TRegisterKeys PaymentRegisterKeys(const TPaymentRegisterModel &model, int page)
{
    const TPaymentStatement list = model.ListStatement(page, 0);
    // The list statement is wrapped as a subquery to keep just the key column, and its parameters
    // must go along because its text still refers to them. The table is not named here, so the
    // default, Payments, applies.
    return {QStringLiteral("SELECT r.UNICUM_PLT FROM (") + list.sql + QStringLiteral(") r"), list.params, {}};
}

bool AddInMenuShown(const TAddInMenuConditions &c)
{
    return c.right && c.configTable && c.folder && c.addIns > 0;
}

QString NoProcessingMessage(const QString &description)
{
    return QStringLiteral("Модуль расширения \"%1\" не выполняет обработку реестра").arg(description);
}

namespace {

// Builds the key table anew for this call. The drop before the create removes a table of the same
// name left on the connection.
void fillKeys(mrl::db::Database &db, const TRegisterKeys &keys)
{
    const mrl::db::Dialect &d = db.dialect();
    const QString temp = addInKeyTable(keys.table);
    const QString column = addInKeyColumn(keys.table);
    const QString table = d.tempTableName(temp);
    db.exec(d.dropTempTable(temp));
    db.exec(d.createTempTable(temp, column + QStringLiteral(" int NULL")));
    // A SELECT is copied inside the database, without bringing the keys to the program; its
    // parameters serve the whole INSERT.
    if (!keys.select.isEmpty()) {
        db.exec(QStringLiteral("INSERT INTO %1 (%2) ").arg(table, column) + keys.select, keys.params);
        return;
    }
    // One statement is bound again for each id. An empty list leaves an empty table, which the
    // add-in can still read.
    mrl::db::Query insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (:up)").arg(table, column));
    for (int id : keys.ids) {
        insert.bind(QStringLiteral("up"), id);
        insert.exec();
    }
}

} // namespace

void InvokeProcessingAddIn(const TProcessingCall &call)
{
    // A transfer is refused before any object is made or the database is touched.
    const TAddInRun run = AddInRunOf(call.item.description);
    if (run == TAddInRun::Transfer || run == TAddInRun::TransferAll)
        throw mrl::InternalError(QStringLiteral("Перемещение по документам не вызывает модуль расширения"));
    auto *params = new TNamedParam;
    const TAddInRef<IMrlNamedParams> paramsRef(params->Interface());
    // The caller fills the same object the add-in later receives through paramsRef.
    if (call.fillParams)
        call.fillParams(*params);
    const TAddInRef<IMrlNumberSource> number((new TOneUniq(call.number))->Interface());

    // The module, fillKeys and the drops share this handle, because a temporary table is visible
    // only on the connection that created it.
    mrl::db::Database db = call.db;
    // The connection goes back to the pool: no keys of this call stay on it.
    const QString dropKeys = db.dialect().dropTempTable(addInKeyTable(call.keys.table));
    const TAddInModuleCall module{db, call.connectionInfo, call.folders, call.inform, NoProcessingMessage(call.item.description)};
    try {
        // The keys are written inside the callback, so this happens only once the processing
        // interface has been obtained, and just before Process reads them.
        RunAddInModuleAs<IMrlAddInProcessing>(module, call.item, MRL_IID_ADDIN_PROCESSING, {},
                                              [&](IMrlAddInProcessing *processing, IMrlAddInHostInfo *host) {
                                                  if (run == TAddInRun::AllKeys)
                                                      fillKeys(db, call.keys);
                                                  return processing->vtbl->Process(processing, call.parentWindow, host,
                                                                                   number.get(), paramsRef.get());
                                              });
    } catch (...) {
        // An mrl::Error from the cleanup is swallowed so that the caller gets the original
        // failure, not a secondary one.
        try {
            db.exec(dropKeys);
        } catch (const mrl::Error &) {
        }
        throw;
    }
    // After a successful run a failing drop is reported to the caller, unlike in the handler
    // above.
    db.exec(dropKeys);
}

QList<int> TransferDocuments(mrl::db::Database db, const TRegisterKeys &keys, bool payments)
{
    QList<int> keyList = keys.ids;
    if (!keys.select.isEmpty()) {
        // A SELECT replaces the ids completely; the two are never merged.
        keyList.clear();
        mrl::db::Query q(db, keys.select);
        q.bindAll(keys.params);
        q.exec();
        while (q.next())
            keyList << q.value(0).toInt();
    }
    if (!payments)
        return keyList;
    QList<int> documents;
    // DISTINCT removes repeats within one payment only, and the contains test removes those
    // between payments. If payment 10 pays documents 5 and 7 and payment 11 pays 7 and 9, the
    // result is 5, 7, 9, in the order of the payments.
    mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT UNICUM_NUM FROM SCL_PMOV WHERE UNICUM_PLT = :p"
                                        " AND UNICUM_NUM IS NOT NULL ORDER BY UNICUM_NUM"));
    for (int payment : keyList) {
        q.bind(QStringLiteral("p"), payment);
        q.exec();
        while (q.next())
            if (const int doc = q.value(0).toInt(); doc > 0 && !documents.contains(doc))
                documents << doc;
    }
    return documents;
}

} // namespace tvrx
