#pragma once
// TForm202 "Товары": the goods of the chosen warehouses with their stock,
// a register of the catalogue and, when document entry or payment entry
// asks (GoodsRequest()), the picker that hands goods over to it.
// At most one exists (GoodsListInstance()).

#include "tvrx_cs/catalogue/model/GoodsFilter.h"
#include "tvrx_cs/catalogue/model/GoodsHandOver.h"
#include "tvrx_cs/catalogue/model/GoodsQuery.h"
#include "tvrx_cs/catalogue/model/GoodsTable.h"
#include "clientui/MarelChild.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QVariant>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QWidget;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TGoodsGroupPanel;
class GoodsListPanes;

class TForm202 : public TMarelSave {
    Q_OBJECT

public:
    // Db: the connection of the goods query; null takes a reserved pooled one.
    explicit TForm202(mrl::db::Database db = {}, QWidget *parent = nullptr);
    ~TForm202() override;

    void RestoreSettings() override;
    void SaveSettings() override;
    void AfterChangedSclad() override;

    // Rebuilds the goods query from the state and reopens it. A refused
    // filter is shown; the list stays open with no rows.
    void BuildGoodsQuery();
    void ResetDefaultColumns();
    // Reopens the same query and, with "Change_vozvrat", returns to the row.
    void LocateGoods(const QString &article, int warehouseId);
    // Hides the accounting prices and the mark-up of Goods from a login
    // that may not see accounting prices.
    static void HideAccountingPrices(mrl::data::DataSet &goods);
    // Every time the window becomes active: the picker state, then a goods
    // change noted meanwhile re-reads the list (automatic refresh on) or
    // shows the change panel.
    void Activated();
    void CheckPendingChanges();

    // Commands (the grid menu's items call these).
    void TakeGoods(bool all, const QString &column = {});
    // "Отметки менеджера" of the current article.
    void EditProductMarks();
    // "Сертификаты" and "Напоминания" of the current article.
    void ShowGoodsCertificates();
    void ShowGoodsReminders();
    void ToggleMark();
    void MarkAll(bool clearFirst);
    void ClearMarks();
    void PrintGoods();
    void ExportToCasio(const QString &fileName);
    bool ShowFilterDialog();
    // Edits user filter Index (1 to 5) over the goods query in "Установки";
    // true when it was changed (its condition rebuilt, kept at the next
    // save), Name then holding its name.
    bool ConfigureUserFilter(int index, QString &name);
    // The search line: Text in the search field of "PoiskArticul" by the
    // match of "PoiskFirstSym1"; Next continues after the current match.
    void SearchGoods(const QString &text, bool next = false);
    static QStringList SearchFieldItems();
    int searchField() const;
    void setSearchField(int field);
    bool searchLineShown() const;
    void setSearchLineShown(bool shown);
    // "Поиск по полному фрагменту".
    void SearchFullFragment();
    // "в Каталоге": a product of the customer-relations catalogue taken in.
    void TakeFromCatalog();

    // The group panel ("Показывать группы"): hidden when shown, else built
    // when needed and shown.
    void ShowGroupPanel(bool show);
    // The panel switch: "Показывать группы" (Mode 1), "Показывать категории"
    // and "X" (2) hide the panel shown in that mode, else build it in that
    // mode when it differs and show it.
    void SwitchTreePanel(int mode);
    TGoodsGroupPanel *groupPanel() const { return m_groups; }
    mrl::db::Database goodsDatabase() { return database(); }
    // An integer key of the list's settings section.
    int goodsSetting(const QString &key, int def = 0) const;
    void setGoodsSetting(const QString &key, int value);

    // "Найти и снять последнюю отметку".
    void FindAndUnmarkLast();
    // "Карточка складского учета": the lot's journal when the lots grid was
    // entered last, else the article's stock card.
    void ShowStockCard();
    // "Удалить товар из документа".
    void DeleteFromDocument();
    // "Изм.поле" on the lot row the lots pane offers.
    void ChangeLotColumn();
    // "Установки справочника товаров ...".
    void ShowSettingsDialog();
    // "Сохранить текущую форму таблицы".
    void SaveTableLayouts();
    // The "Форма" menu at Pos.
    void ShowFormMenu(const QPoint &pos);

    // What the lots pane tells of itself (set by the pane; empty when none).
    struct LotPaneRow {
        bool enteredLast = false; // the lots grid was entered last
        QString article;
        int warehouse = 0;
        QString lot;
        QDate expiry;
        QString column;  // its selected column
        QString caption; // that column's caption
        QVariant value;  // its current value
    };
    std::function<LotPaneRow()> lotPane;
    std::function<void()> reopenLots;
    // The panes store their grids' layouts ("STParty", "STOthScl" ...) with
    // the goods grid's; sales mode keeps the goods grid as "SpravTovarP".
    std::function<void()> savePaneLayouts;
    bool salesModeOn = false;
    // Before the lots grid's menu opens: "Изм.поле" is shown, captioned
    // "Изменить поле " and the column's caption, only for a changeable lot
    // column of a lot row with an article.
    void PrepareLotColumnCommand();
    // The card buttons: view (tag 3), new (1), correction (4), copy (9).
    void OpenGoodsCard(int tag);

    GoodsTable &table() { return m_table; }
    mrl::ui::DataGrid *grid() const { return m_grid; }
    GoodsQueryState &state() { return m_state; }
    GoodsMarks &marks() { return m_marks; }
    // "Печать отчета": the stored reports of the goods list's place.
    void RunPlaceReport();
    QAction *command(const QString &objectName) const;
    QString printFooter() const;
    QLabel *changePanel() const { return m_changes; }
    GoodsListPanes *panes() const { return m_panes; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void buildCommands();
    void buildCategoryCommands();
    void prepareFileCommands();
    void activateForRequest();
    void readSettings();
    mrl::db::Database database();
    void showError(const QString &message);

    mrl::db::Database m_db;
    GoodsTable m_table;
    GoodsQueryState m_state;
    GoodsMarks m_marks;
    mrl::ui::DataGrid *m_grid = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_searchField = nullptr;
    QPushButton *m_searchNext = nullptr;
    QWidget *m_searchLine = nullptr;
    TGoodsGroupPanel *m_groups = nullptr;
    QSplitter *m_split = nullptr;
    QMenu *m_formMenu = nullptr;
    // The rows of the last server search and the one shown.
    QList<QVariantList> m_serverFound;
    int m_serverAt = -1;
    void buildSearchLine(QWidget *parent);
    void buildFormMenu();
    void moveToServerFound();
    QLabel *m_prompt = nullptr;
    QLabel *m_changes = nullptr;
    QWidget *m_buttons = nullptr;
    QList<QAction *> m_commands;
    GoodsListPanes *m_panes = nullptr;
    bool m_settingsRead = false;
    bool m_salesMode = false;
};

// The goods card as the goods list opens it (the card registers itself):
// Mode 0 view, 1 correction, 2 new, 3 copy, for the article Code of
// Warehouse; after a save Code and Warehouse name the saved article.
// Returns true when the article was saved or deleted.
using GoodsCardOpener = std::function<bool(int mode, QString &code, int &warehouse, QWidget *parent)>;
void SetGoodsCardOpener(GoodsCardOpener opener);

// The open goods list; null when there is none.
TForm202 *GoodsListInstance();
// Makes "TForm202" known to the main window (ShowStdChildForm kind 6).
void RegisterGoodsListWindow();

} // namespace tvrx
