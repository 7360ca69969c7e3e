#pragma once
// The payment register's view tools: the sort order and the order by a
// column, the columns the user arranged kept when the list reopens, the grid
// layouts and their templates, the column choosers, the panel heights and
// the settings menu, which needs "ZAKRYTFORM".

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QSplitter;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TForm101;
class TSaveConfig;

// The register is opened by reopening its statement, which makes its fields
// anew: what the user did to the columns is taken before and given back after.
class TKeptColumns {
public:
    void Take(const mrl::data::DataSet &rows);
    void GiveBack(mrl::data::DataSet &rows) const;
    void Clear() { m_columns.clear(); }
    bool isEmpty() const { return m_columns.isEmpty(); }

private:
    struct Column {
        QString name, label;
        bool visible = true;
        int width = -1;
    };
    QList<Column> m_columns; // in field order
};

class TPaymentRegisterTools : public QObject {
    Q_OBJECT
public:
    // Adds the layout items to the settings menu and takes over "Форма".
    explicit TPaymentRegisterTools(TForm101 &form);

    // "По дате" 0, "По номеру" 1, "По организации" 2.
    void SetSort(int order);
    // "Упорядочить по ": the selected column of the register grid, the same
    // one again the other way round.
    void OrderBySelected();
    void HideSelectedColumn(mrl::ui::DataGrid *grid);
    void FindValue(mrl::ui::DataGrid *grid);
    void ShowProperties(mrl::ui::DataGrid *grid);
    void ShowChart();
    // The settings menu at the mouse, or the refusal without "ZAKRYTFORM".
    void OpenSettingsMenu();
    // The captions and visibility of the column items for Grid.
    void PreparePopup(mrl::ui::DataGrid *grid);
    // Their keys work again once the popup is gone (a hidden item has none).
    void PopupClosed();

private:
    void buildLayoutItems();
    void chooseColumns(mrl::ui::DataGrid *grid, bool registerGrid);
    void useTemplate(const QString &digit);
    void useStandardForm();
    void placePanels();
    void syncSortItems();
    void dropColumnOrder();
    void opened();

    TForm101 &m_form;
    TKeptColumns m_kept;
    // The paid goods reopen for every payment.
    TKeptColumns m_keptGoods;
    bool m_goodsClosed = true;
    bool m_standardPending = false;
    int m_sortColumn = 0; // of the order by a column, 1-based; 0 none
    bool m_sortDescending = false;
};

// "NSaverazmer", "N20" and, when the sizes are restored, the panel heights
// under the window's settings.
void SavePaymentPanelSizes(TForm101 &form, TSaveConfig &cfg);
void RestorePaymentPanelSizes(TForm101 &form, const TSaveConfig &cfg);

// The refusal of the settings menu without "ZAKRYTFORM".
QString PaymentSettingsRefusalText();

} // namespace tvrx
