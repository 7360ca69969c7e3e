/*
 * Lets the user correct the additional information of one saved document. The stored row is read
 * first, then copied into the dialog, and on OK the edited values go to the database together with
 * the dates that were first shown. The register's row is refreshed last, so a cancelled or failed
 * correction leaves it untouched.
 */
#include "tvrx_cs/registers/DocInfoCorrection.h"

#include "tvrx_cs/dialogs/FarmDatesDialog.h"
#include "tvrx_cs/registers/RegisterRowUpdate.h"
#include "tvrx_cs/registers/model/HeaderCorrection.h"

#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"

namespace tvrx {

bool CorrectDocAdditionalInfo(const TDocInfoCorrectionCall &call)
{
    TFormFarmDates dialog(call.parent);
    dialog.SetOkAllowed(call.allowed(QStringLiteral("CorrDopInf")));
    dialog.SetShipmentDateEnabled(call.allowed(QStringLiteral("InpDatOtgr")));
    mrl::db::ResultTable row;
    try {
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            call.db, QStringLiteral("I_GET_DOP_FARM"), {{"unicum_num", call.docId}, {"is_arhiv", call.archive}});
        if (!r.resultSets.empty())
            row = r.resultSet();
    } catch (const mrl::Error &e) {
        // A failed read does not return here: row stays empty, so the test below also reports the
        // document as not found and ends the call.
        ShowError(e.message());
    }
    if (row.rowCount() == 0 || row.value(0, QStringLiteral("TYPE_DOC")).isNull()) {
        ShowError(QStringLiteral("Документ не найден"));
        return false;
    }
    const auto text = [&](const char *c) { return row.value(0, QLatin1String(c)).toString(); };
    const auto date = [&](const char *c) { return StoredDateText(row.value(0, QLatin1String(c))); };
    TDocAdditionalInfo info;
    info.OTGRDATE = date("OTGRDATE");
    info.OTDELDATE = date("OTDELDATE");
    info.VOZVRDATE = date("VOZVRDATE");
    info.SCLADDATE = date("SCLADDATE");
    // Ten characters keep the date and drop a time after it: "05.03.2024 14:30" becomes
    // "05.03.2024".
    info.SCH_DATE = date("SCH_DATE").left(10);
    info.OPLTDATE = date("OPLTDATE").left(10);
    info.TOWN_OTPR = text("TOWN_OTPR");
    info.STATION_OTPR = text("STATION_OTPR");
    info.N_ZD_NAKL = text("N_ZD_NAKL");
    info.NAME_TVR = text("NAME_TVR");
    dialog.SetValues(info, text("NUMSCHETPL"), text("BRIEFORG"), date("DATE_P_POR").left(10));
    dialog.SetShortNameReadOnly(true);
    dialog.SetDoubleClickValues(call.docId, text("BRIEFORG"));
    const bool ok = call.exec ? call.exec(dialog) : ExecModal(dialog) == QDialog::Accepted;
    if (!ok)
        return false;

    TDopFarmCorrection c;
    c.docId = call.docId;
    c.archive = call.archive;
    c.info = dialog.Values();
    c.invoiceNo = dialog.InvoiceNo();
    // These come from info, which was filled before the dialog opened, so they are the values the
    // user started from and not the edited ones in c.info.
    c.shown = {info.OTDELDATE, info.VOZVRDATE, info.SCLADDATE};
    c.packing = call.packing;
    TDopFarmRow dates;
    try {
        dates = CorrectDopFarm(call.db, c);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
    // The list is optional. The row takes the typed values plus the dates returned by
    // CorrectDopFarm, so this has to follow the write.
    if (call.list)
        SetRegisterFieldValues(*call.list, DopFarmRowValues(c.info, c.invoiceNo, dates));
    return true;
}

} // namespace tvrx
