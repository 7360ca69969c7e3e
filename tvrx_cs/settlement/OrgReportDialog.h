#pragma once
// "Отчет о взаимодействии с организациями": the options of the
// counterparty settlement report over TOrgReportOptions. "Отчет" stores
// them and builds the report on the journal; "Сохранить" keeps them as the
// saved set.

#include "clientui/MarelChild.h"
#include "tvrx_cs/settlement/model/OrgReportOptions.h"

#include "platform/db/Database.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;

namespace tvrx {

class TSetOrgOtchet : public TMarelSaveDialog {
    Q_OBJECT
public:
    // Db: where the currency, activity and contact-type lists come from (null: the pool).
    explicit TSetOrgOtchet(const mrl::db::Database &db = {}, QWidget *parent = nullptr);

    // The options the boxes show, and showing options.
    TOrgReportOptions options() const;
    void setOptions(const TOrgReportOptions &options);
    // LoadSettings(FromSaved); GoodsFilter: a goods filter of the main window is on.
    void LoadSettings(bool fromSaved, bool goodsFilter);
    // "Отчет": Build runs with the options; the dialog closes with OK.
    std::function<void(const TOrgReportOptions &options)> onBuild;
    // Whether the main window saves settings automatically ("Автосохранение установок").
    std::function<bool()> autoSave;

    // A goods filter of the main window is on: only the turnover can be shown.
    void setGoodsFilter(bool on) { m_goodsFilter = on; }
    QCheckBox *box(const char *name) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void tickCurrency(bool currencyOnly, bool on);
    void goodsModeChosen(int mode);

    QComboBox *m_currency = nullptr;
    QComboBox *m_activity = nullptr, *m_contact = nullptr;
    QGroupBox *m_typeExtra = nullptr; // GroupBox4
    QButtonGroup *m_type = nullptr, *m_bills = nullptr, *m_mode = nullptr, *m_byDate = nullptr;
    bool m_locked = false;
    bool m_shown = false;
    bool m_goodsFilter = false;
};

} // namespace tvrx
