#include "tvrx_cs/catalogue/GoodsSalesMode.h"

#include "tvrx_cs/documents/model/EntrySettings.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include <QDateTime>

namespace tvrx {

SalesSettings &GoodsSalesSettings(const mrl::db::Database &db)
{
    static SalesSettings settings;
    static bool loaded = false;
    if (loaded)
        return settings;
    const QDate today = QDate::currentDate();
    QString text;
    if (StartupSteps().IsFunctionAllowed(QStringLiteral("SetSTOrg"))) {
        const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("STOrg"));
        QStringList pairs;
        for (const char *key : {"Date1", "Date2", "GrpMode", "OtbMode", "NumSales", "ShowFas"})
            pairs << QString::fromLatin1(key) + QLatin1Char('=') + cfg.ReadString(QString::fromLatin1(key), QString());
        text = pairs.join(QLatin1Char(','));
    } else {
        text = ReadUserConfig(db, QStringLiteral("STOrg"));
    }
    settings = ParseSalesSettings(text, today);
    loaded = true;
    return settings;
}

SalesHistory ReadGoodsSales(const mrl::db::Database &db, const QString &organisation)
{
    const SalesSettings &s = GoodsSalesSettings(db);
    SalesHistory h = ReadSalesHistory(db, organisation, s, QDateTime::currentDateTime());
    if (h.empty() && !organisation.isEmpty() && (s.selection == 1 || s.selection == 2))
        MessageDlg(QStringLiteral("Нет продаж"), TMsgKind::Warning, QMessageBox::Ok);
    return h;
}

} // namespace tvrx
