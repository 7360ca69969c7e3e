#pragma once
// The three panes below the goods list's grid: the lots of the row, the
// detail tabs and the extra pane of one kind, with the grid entered last
// deciding whose row the lots and the extra pane follow; and the goods
// picture window. The goods list owns it and tells it when its row moves.

#include "tvrx_cs/catalogue/model/GoodsPanes.h"
#include "tvrx_cs/catalogue/model/GoodsRowValues.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Database.h"

#include <QWidget>

#include <QDate>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QMenu;
class QLabel;
class QSplitter;
class QTabBar;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TSupplierArticlesGrid;
class TArtExtDataModule;

// The choice of a chain article of the list of Code (every list when
// empty): its key, 0 when nothing was chosen. The chain-article window
// sets it when the program starts.
using ChainArticleChooser = std::function<qint64(const QString &code, QWidget *parent)>;
void SetChainArticleChooser(ChainArticleChooser chooser);

class GoodsListPanes : public QWidget {
    Q_OBJECT

public:
    // Goods: the goods list's data set, whose current row the panes follow.
    GoodsListPanes(mrl::data::DataSet &goods, mrl::ui::DataGrid *goodsGrid, QWidget *parent = nullptr);
    ~GoodsListPanes() override;

    // Also names the mark tabs by their kinds.
    void setDatabase(mrl::db::Database db);
    // The goods list's chosen warehouses (empty: all), for the mark tabs.
    void setChosenWarehouses(const QList<int> &ids) { m_chosenWarehouses = ids; }
    // Reads section "SpravTovar:common" and "Jpg_Tovar" and shows the panes
    // the settings ask for.
    void restoreSettings();
    void saveSettings();

    // The goods row moved.
    void goodsRowChanged();
    // The goods list was read anew: every pane, "Внимание!" too, reads again.
    void goodsListRead();

    // Commands, for the goods list's menus.
    QList<QAction *> commands() const { return m_commands; }
    QAction *command(const QString &objectName) const;
    // Puts the pane commands into the "Форма" menu and the pane column
    // choosers into its "Настройка видимых колонок"; their state is shown
    // each time Form opens.
    void addFormMenuItems(QMenu *form, QMenu *columns);

    void showLots(bool on);
    void showDetail(bool on);
    // 0 hides the extra pane. Kinds of the supplier orders without their
    // tables show the refusal and change nothing.
    void showExtraPane(int kind);
    void setDetailTab(int index);
    void showImageWindow(bool on);
    // The warehouses the user may see (read once).
    QList<int> userWarehouses();

    LotsPane &lots() { return m_lots; }
    mrl::data::SqlDataSet &detail() { return m_detail; }
    mrl::data::SqlDataSet &extra() { return m_extra; }
    int extraKind() const { return m_extraKind; }
    int focusedGridTag() const { return m_focusedTag; }
    // The panes' widgets are made when their pane is first shown; these
    // make them when asked for earlier.
    QLabel *lotsMessage();
    QLabel *imageLabel() const { return m_imageLabel; }
    QWidget *imageWindow() const { return m_imageWindow; }
    mrl::ui::DataGrid *lotsGrid();
    mrl::ui::DataGrid *detailGrid();
    mrl::ui::DataGrid *extraGrid();
    QTabBar *detailTabs();
    TSupplierArticlesGrid *supplierGrid();
    // The chain articles linked to the row (extra pane kind 9).
    TArtExtDataModule &chainLinks() { return *m_chainLinks; }
    mrl::ui::DataGrid *chainGrid();
    void addChainLink();
    void removeChainLink();
    // The lots grid's row and selected column, for the lot commands.
    struct LotRow {
        bool enteredLast = false;
        QString article;
        int warehouse = 0;
        QString lot;
        QDate expiry;
        QString column, caption;
        QVariant value;
    };
    LotRow currentLot() const;
    void reopenLots() { run([this] { rebuildLots(); }); }
    // Made is called with the lots grid once it exists (now, if it does).
    void onLotsGridMade(std::function<void(mrl::ui::DataGrid *)> made);
    // The pane grids' layouts: "STParty", "STOthScl" + tab, the extra kind's.
    void saveLayouts();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCommands();
    void buildLotsPane();
    void buildDetailPane();
    void buildExtraPane();
    void installLotsRules();
    void changeDetailTab(int index);
    // The extra pane's grids and tabs as its kind shows them.
    void showExtraWidgets();
    void setFocusedGrid(int tag);
    void rebuildLots();
    void rebuildDetail();
    void rebuildExtra();
    void saveExtraLayout();
    void showPicture();
    void updateLayout();
    void updateFormMenu();
    void addSupplierArticle();
    // The warehouses of a mark tab: the user's when its bit of
    // "STMarksShowAllScl" is set, else the chosen ones.
    QList<int> markTabWarehouses(int tab);
    void nameMarkTabs();
    // The row the lots follow: article, warehouse and whether its kind keeps stock.
    bool lotsMaster(QString &article, int &warehouse, bool &keepsStock) const;
    void run(const std::function<void()> &work);

    mrl::data::DataSet &m_goods;
    mrl::ui::DataGrid *m_goodsGrid;
    mrl::db::Database m_db;
    LotsPane m_lots;
    LotsOptions m_lotsOptions;
    mrl::data::SqlDataSet m_detail;
    GoodsRowValues m_detailValues;
    mrl::data::SqlDataSet m_extra;
    QSplitter *m_split = nullptr;
    QGroupBox *m_lotsBox = nullptr;
    QLabel *m_lotsMessage = nullptr;
    bool m_lotsRulesInstalled = false;
    bool m_lotsCalcAttached = false;
    std::function<void(mrl::ui::DataGrid *)> m_lotsGridMade;
    // The detail tabs' captions, the mark tabs named by their kinds.
    std::array<QString, 6> m_tabCaptions{QStringLiteral("Товары на других складах"), QStringLiteral("Внимание!"),
                                         QStringLiteral("Товары-заменители"), QStringLiteral("Однотипные товары"),
                                         QStringLiteral("Состав"), QStringLiteral("Вхождение")};
    mrl::ui::DataGrid *m_lotsGrid = nullptr;
    QWidget *m_detailBox = nullptr;
    QTabBar *m_tabs = nullptr;
    mrl::ui::DataGrid *m_detailGrid = nullptr;
    QGroupBox *m_extraBox = nullptr;
    QTabBar *m_ordersTabs = nullptr;
    mrl::ui::DataGrid *m_extraGrid = nullptr;
    TSupplierArticlesGrid *m_supplierGrid = nullptr;
    std::unique_ptr<TArtExtDataModule> m_chainLinks;
    mrl::ui::DataGrid *m_chainGrid = nullptr;
    QMenu *m_formMenu = nullptr;
    QMenu *m_party0Menu = nullptr;
    QAction *m_party0MenuAction = nullptr;
    QAction *m_columnsLots = nullptr, *m_columnsDetail = nullptr, *m_columnsExtra = nullptr;
    QList<int> m_chosenWarehouses;
    int m_marksShowAllScl = 0;
    bool m_markTabsNamed = false;
    QWidget *m_imageWindow = nullptr;
    QLabel *m_imageLabel = nullptr;
    QList<QAction *> m_commands;
    QList<int> m_userWarehouses;
    bool m_haveUserWarehouses = false;
    bool m_rebuilding = false;
    bool m_showLots = false;
    bool m_showDetail = false;
    int m_extraKind = 0;
    int m_extraLayoutKind = 0; // the kind the extra pane's columns were made for
    int m_detailTab = 0;
    int m_focusedTag = 11;
    QString m_jpgPath, m_charArtc, m_charJpg;
};

class TForm202;
// Lets the goods list's lot commands and layouts reach the panes.
void LinkGoodsListPanes(TForm202 &form, GoodsListPanes &panes);

} // namespace tvrx
