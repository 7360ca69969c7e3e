#pragma once
// "10.Оплата документов в пересчете по справочнику котировок": three
// reports over one grid, one a tab, each keeping its table and caption
// until its next build (model/DocumentPayments.h): by shipment week in a
// currency, the trade margin by agent and firm in a currency, and the
// unpaid documents in roubles. Built only by "Отчет" and "Обновление
// отчета", never by the global filter.

#include "clientui/MarelChild.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabBar;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TAGENTOPL : public TMarelSave {
    Q_OBJECT

public:
    explicit TAGENTOPL(QWidget *parent = nullptr);
    ~TAGENTOPL() override;

    // Builds the current tab's report; false when it was refused or failed
    // (the error shown, the rows shown before kept).
    bool ReadTovarOtchet();
    // The label of a week row: its Monday and Sunday within the filter's period.
    static QString GetWeekLabel(int isoYear, int week);
    // "Печать": the grid through the grid print with the key "Print:TorgnadbOPL".
    void PrintReport();

    QTabBar *tabs() const { return m_tabs; }
    mrl::ui::DataGrid *grid() const { return m_grid; }
    mrl::data::DataSet &table(int tab) const { return *m_tables[tab]; }
    QComboBox *currencyCombo() const { return m_valut; }
    QSpinBox *delayEdit() const { return m_delay; }
    QCheckBox *fromRoublesBox() const { return m_uchet; }
    QCheckBox *outgoingBox() const { return m_outgoing; }
    QCheckBox *incomingBox() const { return m_incoming; }
    QMenu *settingsMenu() const { return m_settingsMenu; }
    QString currency() const { return m_currency; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void tabChanged();
    QList<QVariantList> buildRows(int tab);

    QTabBar *m_tabs = nullptr;
    mrl::ui::DataGrid *m_grid = nullptr;
    QComboBox *m_valut = nullptr;
    QWidget *m_valutPanel = nullptr, *m_delayPanel = nullptr, *m_kindPanel = nullptr;
    QSpinBox *m_delay = nullptr;
    QCheckBox *m_uchet = nullptr, *m_outgoing = nullptr, *m_incoming = nullptr;
    QMenu *m_settingsMenu = nullptr;
    QString m_currency;
    std::array<std::unique_ptr<mrl::data::DataSet>, 3> m_tables;
    std::array<QString, 3> m_captions;
    std::array<bool, 3> m_built{};
};

} // namespace tvrx
