/*
 * Supplies the sales settings of the current session, reads an organisation's sales history with
 * them, and shows the invoices behind one sales column. The settings are loaded on the first call
 * and kept in the session; the history and invoice functions both fetch them from there, so they
 * work with the same values. The invoice window is a modal list over a data set that lives on the
 * stack of the function showing it.
 */
#include "tvrx_cs/catalogue/GoodsSalesMode.h"

#include "tvrx_cs/catalogue/AnySpr.h"
#include "tvrx_cs/core/model/ClosedPeriod.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/documents/model/EntrySettings.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "client/ClientSession.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QGroupBox>

namespace tvrx {

namespace {

// Read once per session: another session (another login or company) reads its own.
struct TGoodsSalesSettingsCache {
    SalesSettings settings;
    // Tells loaded settings from default ones, as the settings themselves have no such mark.
    bool loaded = false;
};

} // namespace

// Returns the cached object itself, so a caller that changes it changes what later calls in this
// session get. Once loaded, the db argument is no longer looked at.
SalesSettings &GoodsSalesSettings(const mrl::db::Database &db)
{
    TGoodsSalesSettingsCache &cache = TClientSession::Current().Part<TGoodsSalesSettingsCache>();
    SalesSettings &settings = cache.settings;
    if (cache.loaded)
        return settings;
    const QDate today = QDate::currentDate();
    QString text;
    if (StartupSteps().IsFunctionAllowed(QStringLiteral("SetSTOrg"))) {
        const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("STOrg"));
        // The workstation keys are joined into one text such as "Date1=...,Date2=...", so that
        // both sources go through the same ParseSalesSettings.
        QStringList pairs;
        for (const char *key : {"Date1", "Date2", "GrpMode", "OtbMode", "NumSales", "ShowFas"})
            pairs << QString::fromLatin1(key) + QLatin1Char('=') + cfg.ReadString(QString::fromLatin1(key), QString());
        text = pairs.join(QLatin1Char(','));
    } else {
        text = ReadUserConfig(db, QStringLiteral("STOrg"));
    }
    settings = ParseSalesSettings(text, today, ClosedPeriodDate());
    // Set after parsing, so if reading or parsing throws, the next call tries again.
    cache.loaded = true;
    return settings;
}

SalesHistory ReadGoodsSales(const mrl::db::Database &db, const QString &organisation)
{
    const SalesSettings &s = GoodsSalesSettings(db);
    SalesHistory h = ReadSalesHistory(db, organisation, s, QDateTime::currentDateTime(), ClosedPeriodDate());
    // An empty history is reported only for a given organisation and selection 1 or 2; in other
    // cases it is returned silently.
    if (h.empty() && !organisation.isEmpty() && (s.selection == 1 || s.selection == 2))
        MessageDlg(QStringLiteral("Нет продаж"), TMsgKind::Warning, QMessageBox::Ok);
    return h;
}

// The sale invoices of one sales column.
class TSTOrgNaklFrm : public TAnySprFrm {
public:
    using TAnySprFrm::TAnySprFrm;
};

void ShowSalesInvoices(const mrl::db::Database &db, const SalesHistory &history, int tag, const QString &organisation,
                       QWidget *parent)
{
    const SalesSettings &s = GoodsSalesSettings(db);
    const SalesInvoicesQuery q = BuildSalesInvoicesQuery(s, history, tag, organisation, QDateTime::currentDateTime());
    // The order is appended here, so the built query must not end with an ORDER BY of its own.
    mrl::data::SqlDataSet list(db, q.sql + QStringLiteral(" ORDER BY n.DATE_P_POR"));
    for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
        list.setParam(it.key(), it.value());
    const std::pair<const char *, const char *> captions[] = {
        {"N_PLAT_POR", "N накл."}, {"DATE_P_POR", "Дата накл."}, {"SUM_POR", "Сумма"},   {"KF", "Кол.фас."},
        {"CONTR_POR", "Контракт"}, {"VID_DOC", "Тип опер."},     {"FAMILY", "Создал"}, {"WHO_CORR", "Корректир."}};
    TSTOrgNaklFrm window(parent);
    window.ModalMode = true;
    window.SectionName = QStringLiteral("STOrgNakl");
    window.setWindowTitle(q.caption);
    window.GroupBox1()->hide();
    window.PanelBut()->hide();
    window.DBGrid1()->setContextMenuPolicy(Qt::NoContextMenu);
    // The window gets the address of a local data set. The list is declared before the window, so
    // the window is destroyed first.
    window.SetMasterDataSet(&list);
    // The captions are captured by reference and must outlive any opening of the list. Columns
    // missing from the result are skipped.
    list.hooks.afterOpen = [&captions](mrl::data::DataSet &ds) {
        for (const auto &[name, caption] : captions)
            if (mrl::data::Field *f = ds.findField(QString::fromLatin1(name)))
                f->setDisplayLabel(QString::fromUtf8(caption));
        if (mrl::data::Field *sum = ds.findField(QStringLiteral("SUM_POR")))
            sum->setTag(mrl::data::FieldTag::RoubleSum);
        SetFloatDisplayFormats(ds);
    };
    window.Setup();
    if (s.grouping == 3) {
        // One column per sale: its own invoice, the whole row chosen.
        window.DBGrid1()->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Tags count down from -1001 here: -1001 is row 0 and -1004 is row 3. The ORDER BY above
        // therefore decides which invoice a tag lands on.
        list.setCurrentRow(-1001 - tag);
    }
    ExecModal(window);
}

} // namespace tvrx
