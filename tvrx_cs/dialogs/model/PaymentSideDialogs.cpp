/*
 * Does the work behind several small dialogs as free functions that keep no state of their own
 * between calls. Settings are read from and written to the workstation's configuration, while
 * documents, warehouses and turnover go through database queries and procedures. Some functions
 * are meant to be chained: ReadPaymentDateState supplies the state that ReplaceNalCallFor compares
 * with the user's choice, and its result, if there is one, is what ReplaceDocumentNal sends. In
 * the same way the figures of ComputeTurnover are the input of AdvertisingOf.
 */
#include "tvrx_cs/dialogs/model/PaymentSideDialogs.h"

#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/documents/model/Rounding.h"
#include "tvrx_cs/ecr/model/FiscalRegistr.h"
#include "tvrx_cs/ecr/model/KassaCheck.h"

#include "client/ConfigType.h"
#include "client/MarelIni.h"
#include "client/RunFormats.h"
#include "client/SaveConfig.h"
#include "client/TextRoutines.h"
#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace tvrx {

// --- Signatures ---

QString SignaturesShortName()
{
    // Only trimmed here; the cut to 8 characters happens when SavePaymentSignatures builds its
    // keys.
    return OwnFirmCodeSetting(Config().allWarehouses, Config().GetWarehouseIdList()).trimmed();
}

void SavePaymentSignatures(const TPaymentSignatures &s, const QString &shortName)
{
    TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("InpPlat"));
    const std::pair<const char *, const QString *> keys[] = {
        {"famRuk", &s.director}, {"famBuh", &s.accountant}, {"famKass", &s.cashier}, {"dlzRuk", &s.directorTitle}};
    // Short name "ABCDEFGHIJ" gives the key "famRukABCDEFGH", so names that agree in their first
    // eight characters share one set of signatures.
    for (const auto &[key, value] : keys)
        section.WriteString(QLatin1String(key) + shortName.left(8), *value);
}

bool CheckCashierChange(const QString &oldName, const QString &newName)
{
    IFiscalRegistr *fr = nullptr;
    // Only obtaining the registrar is guarded. Errors raised by the calls on it further down reach
    // the caller.
    try {
        fr = GetFiscalRegistr();
    } catch (const mrl::Error &) {
        return true;
    } catch (const mrl::Abort &) {
        return true; // no printer is configured: nothing to change
    }
    // The null test must stay first, as the later conditions use the pointer. Equal names end the
    // test before the device is asked about its shift.
    if (!fr || oldName == newName || !fr->ShiftOpen() || fr->CashierFrom() == 1)
        return true;
    return fr->ChangeCashier(oldName, newName);
}

// --- Payment date ---

TPaymentDateState ReadPaymentDateState(mrl::db::Database db, int doc, bool archive, bool salary)
{
    const TDocumentCheckSums sums = PrintDocumentCheck(db, doc, archive);
    TPaymentDateState s;
    s.doc = doc;
    s.archive = archive;
    s.salary = salary;
    s.roubles = sums.rouble;
    s.currency = sums.currency;
    // Despite its name, notNal is taken as the cash flag; ReplaceDocumentNal likewise sends cash
    // as not_nal.
    s.cash = sums.notNal;
    s.settles = sums.valutRoubl;
    return s;
}

int PrintPaymentDateReceipts(mrl::db::Database db, int doc, bool archive)
{
    return PrintDocumentCheckReceipts(db, doc, archive, ReadKassaSettings(KassaIniPath()));
}

std::optional<TReplaceNalCall> ReplaceNalCallFor(const TPaymentDateState &state, bool cashChosen,
                                                 const QString &salaryText)
{
    const QString typed = salaryText.trimmed();
    // Typed text counts only when the state is for salary documents; otherwise it is ignored,
    // whatever it holds.
    const bool salaryTyped = state.salary && !typed.isEmpty() && typed != QLatin1String(".");
    // With the kind unchanged and "." typed there is nothing to send. With the kind unchanged and
    // a real sum typed the call is still made, repeating the current kind.
    if (cashChosen == state.cash && !salaryTyped)
        return std::nullopt;
    TReplaceNalCall call;
    call.cash = cashChosen;
    // The sum goes through its formatted text and back, so the number sent is the one that text
    // shows, not the raw input. Without a typed sum, salary stays a null QVariant.
    if (salaryTyped)
        call.salary = FloatToStrBlankZeros(14, 2, StrToFloatLoose(typed)).trimmed().toDouble();
    return call;
}

void ReplaceDocumentNal(mrl::db::Database db, int doc, const TReplaceNalCall &call)
{
    mrl::db::callProcedure(db, QStringLiteral("I_REPLACE_NAL"),
                           {{"un", doc}, {"not_nal", call.cash}, {"zrp", call.salary}});
}

// --- Cash desk ---

QString ReadMainIniString(const QString &section, const QString &key)
{
    return TMarelIni().readString(section, key, QString());
}

void WriteMainIniString(const QString &section, const QString &key, const QString &value)
{
    // The caller gets no sign of a failed write and has to read the key again to learn which value
    // holds.
    try {
        TMarelIni().writeString(section, key, value);
    } catch (const std::exception &) {
        // A workstation without the right to its marel.ini keeps the old value.
    }
}

QString GetDeskKassaSetting()
{
    return ReadMainIniString(QStringLiteral("CLIENT"), QStringLiteral("DESKASSA"));
}

std::optional<QString> DeskInfoSource()
{
    // No value means this is not a cash-desk workstation. One that is, but has no desk name set,
    // returns an empty string instead, so callers must tell the two apart.
    if (!ReadMainIniBool(QStringLiteral("CLIENT"), QStringLiteral("KASSA")))
        return std::nullopt;
    return GetDeskKassaSetting();
}

void SetDeskKassaSetting(const QString &name)
{
    WriteMainIniString(QStringLiteral("CLIENT"), QStringLiteral("DESKASSA"), name.trimmed());
}

QStringList DeskKassaNames(mrl::db::Database db)
{
    QStringList names;
    mrl::db::Query q(db, QStringLiteral("SELECT SIGNIFIC FROM _RECLAMA ORDER BY SIGNIFIC"));
    q.exec();
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// --- Transfer warehouse ---

QList<TTransferWarehouse> TransferWarehouses(mrl::db::Database db, const QList<int> &used, bool)
{
    // The login's own rights decide which warehouses are open: the server
    // lists them for the connection's user, whatever the caller asks.
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("B_VIEW_SCLAD_GRP1"), {});
    QList<TTransferWarehouse> list;
    // Checked before resultSet(), which needs a first table to return.
    if (r.resultSets.empty())
        return list;
    const mrl::db::ResultTable &t = r.resultSet();
    for (int i = 0; i < t.rowCount(); ++i) {
        const int id = t.value(i, QStringLiteral("ID_SCLAD")).toInt();
        if (!used.contains(id))
            list.append({id, t.value(i, QStringLiteral("NAME_SCLAD")).toString()});
    }
    return list;
}

int TransferWarehouseAt(const QList<TTransferWarehouse> &list, const QString &text)
{
    // For "Main" and "Market", "mar" gives 1. The result 0 may mean a match at the first entry, no
    // match, an empty text or an empty list, so check that the list has entries before indexing
    // with it.
    for (int i = 0; i < list.size(); ++i)
        if (list[i].name.startsWith(text, Qt::CaseInsensitive))
            return i;
    return 0;
}

bool TransferNeedsConfirmation()
{
    // Only "0", with or without blanks around it, turns the question off; a missing setting reads
    // as empty and therefore asks.
    return TSaveConfig::Create(DestWorkstation, QStringLiteral("Specials"))
               .ReadString(QStringLiteral("ConfChTranDest"), QString())
               .trimmed() != QLatin1String("0");
}

// --- Turnover ---

TTurnoverSettings ReadTurnoverSettings()
{
    const TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("ShowRecl"));
    TTurnoverSettings s;
    // Each default comes from the freshly built struct, so a key that was never saved keeps the
    // struct's initial value.
    s.date1 = section.ReadString(QStringLiteral("Date1"), s.date1);
    s.date2 = section.ReadString(QStringLiteral("Date2"), s.date2);
    s.percent = section.ReadString(QStringLiteral("RProc"), s.percent);
    s.allWarehouses = section.ReadBool(QStringLiteral("SAll"), s.allWarehouses);
    return s;
}

void SaveTurnoverSettings(const TTurnoverSettings &s)
{
    // Section and key names must match those in ReadTurnoverSettings, or saved values will not
    // come back.
    TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("ShowRecl"));
    section.WriteString(QStringLiteral("Date1"), s.date1);
    section.WriteString(QStringLiteral("Date2"), s.date2);
    section.WriteString(QStringLiteral("RProc"), s.percent);
    section.WriteBool(QStringLiteral("SAll"), s.allWarehouses);
}

TTurnoverResult ComputeTurnover(mrl::db::Database db, const QString &org, const QString &date1, const QString &date2,
                                bool allWarehouses)
{
    // Both dates are checked before the procedure is called, so a wrong one costs no database
    // work.
    if (!ParseDate(date1).isValid() || !ParseDate(date2).isValid())
        throw mrl::Error(QStringLiteral("Неправильная дата!"));
    // At most one of the two gets a value; both stay null when no warehouse restriction applies.
    QVariant one, list;
    const TConfigType &config = Config();
    if (!allWarehouses) {
        // Tested before config.allWarehouses, so a login with exactly one warehouse is held to it
        // even if that flag is set.
        if (config.WarehouseCount() == 1)
            one = config.GetWarehouseId(0);
        else if (!config.allWarehouses) {
            // Each id stands between commas, the outer ones included: warehouses 3 and 7 give
            // ",3,7,".
            QString ids = QStringLiteral(",");
            for (int i = 0; i < config.WarehouseCount(); ++i)
                ids += QString::number(config.GetWarehouseId(i)) + u',';
            list = ids;
        }
    }
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        db, QStringLiteral("I_RECL_PROC"),
        {{"org", org.trimmed()}, {"id_sclad", one}, {"s_id", list}, {"date1", date1.trimmed()}, {"date2", date2.trimmed()}});
    TTurnoverResult t;
    t.turnover = r.output(QStringLiteral("Sum")).toDouble();
    // A null Sum0 leaves free without a value, which is different from a free sum of 0.
    if (const QVariant free = r.output(QStringLiteral("Sum0")); free.isValid() && !free.isNull())
        t.free = free.toDouble();
    t.opening = r.output(QStringLiteral("Sld0")).toDouble();
    return t;
}

TAdvertising AdvertisingOf(double turnover, double percent, double free, double opening)
{
    TAdvertising a;
    // A turnover of 200000 at 1.5 percent gives a total of 3000; with 1000 free and an opening of
    // 250 the rest is 2250. Since free is a plain number here, the caller must first settle what
    // an absent TTurnoverResult::free stands for.
    a.total = turnover * percent / 100;
    a.rest = a.total - free + opening;
    return a;
}

} // namespace tvrx
