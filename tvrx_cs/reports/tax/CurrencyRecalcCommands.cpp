/*
 * Registers two menu operations that recalculate prices, and adapts the currency book's dialogs to
 * the callbacks through which the recalculation asks for a rate or a code. Both operations run
 * through one routine that gathers the day, the warehouses, the rounding and the tracing into one
 * options object, and differ in the price function called and in the setting that switches tracing
 * on.
 */
#include "tvrx_cs/reports/tax/CurrencyRecalcCommands.h"

#include "tvrx_cs/catalogue/Codval.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/MarelIni.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"

namespace tvrx {

TRatePicker CurrencyBookRatePicker()
{
    // The dialog works on copies of the code and the day, so picked receives them as they stand
    // after it closes; when it returns false, picked stays untouched.
    return [](const QString &code, const QDate &day, TPickedRate &picked) {
        QString c = code, name;
        QDate date = day;
        double rate = 0;
        if (!PickCurrencyRate(c, name, date, rate))
            return false;
        picked = {c, date, rate};
        return true;
    };
}

TCurrencyCodePicker CurrencyBookCodePicker()
{
    return [](QString &code) {
        QString name;
        return PickCurrencyCode(code, name);
    };
}

namespace {

void runCurrencyRecalc(const TMenuCall &call, bool extra)
{
    TPriceRecalcOptions o;
    // A missing argument or one in another form, such as "2026-12-01", or an impossible day, such
    // as "31.02.2026", gives an invalid date, and today is taken instead.
    o.day = QDate::fromString(call.args.value(0).toString(), QStringLiteral("dd.MM.yyyy"));
    if (!o.day.isValid())
        o.day = QDate::currentDate();
    for (int i = 0; i < Config().WarehouseCount(); ++i)
        o.warehouses << Config().GetWarehouseId(i);
    const TDecimalsSettings decimals = DecimalsSettings();
    o.rubDigits = decimals.Znak_drb;
    o.valDigits = decimals.Valt_drb;
    o.valNotZero = TSaveConfig::Create(DestWorkstation, QStringLiteral("DopCena")).ReadBool(QStringLiteral("ValNotZero"), false);
    // Each operation has its own switch in the ini file; while it is off, the trace folder keeps
    // its default.
    if (ReadMainIniBool(QStringLiteral("client"), extra ? QStringLiteral("dopcena") : QStringLiteral("ValtFromRub")))
        o.traceFolder = GetClientDataFolder();
    try {
        if (extra)
            RecalcExtraPrices(GetFreeDatabase(), o, CurrencyBookRatePicker());
        else
            RecalcCurrencyPrices(GetFreeDatabase(), o, CurrencyBookRatePicker());
    } catch (const mrl::Error &e) {
        // The message is shown here, and Abort then ends the command, so no result reaches the
        // caller as if the prices had been recalculated.
        ShowError(e.message());
        throw mrl::Abort();
    }
}

} // namespace

void RegisterCurrencyRecalcOperations()
{
    RegisterMenuOperation(QStringLiteral("RecalcCurrencyPrices"), [](const TMenuCall &call) {
        runCurrencyRecalc(call, false);
        return QVariant();
    });
    RegisterMenuOperation(QStringLiteral("RecalcExtraPrices"), [](const TMenuCall &call) {
        runCurrencyRecalc(call, true);
        return QVariant();
    });
}

} // namespace tvrx
