#pragma once
// The kit windows: the kit reference TComplectTovar (browsing and editing
// kits, and the choice of a kit for document entry), the kit count dialog
// TFormComplID, the analogues dialog TFrmCompl, the technology card
// Ttechno_card_ and the goods-group picker TFrm_grp.

#include "tvrx_cs/goodscard/model/KitViews.h"
#include "tvrx_cs/goodscard/model/Kits.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tvrx {

class TKitListModel;

// "Справочник комплектов  товаров".
class TComplectTovar : public QDialog {
    Q_OBJECT

public:
    // Warehouses: those chosen at login (empty: all).
    TComplectTovar(mrl::db::Database db, QList<int> warehouses, std::function<bool(const QString &)> allowed,
                   QWidget *parent = nullptr);
    ~TComplectTovar() override;

    card::TKitBook &book() { return m_book; }
    // Document entry's use: "Выбор" enabled and default.
    void enableChoice();
    QPushButton *choiceButton() const { return m_choose; }
    // The current kit and its contents as shown (analogues included).
    QString currentKit() const;
    QList<card::TKitComponent> &currentContents() { return m_contents; }
    bool selectKit(const QString &name);
    QStringList listedKits() const { return m_names; }
    QTableView *kitGrid() const { return m_kits; }
    // The text a cell of the kit list shows.
    QString kitCell(int row, int column) const;
    QTableWidget *contentsGrid() const { return m_rows; }

    // The list again, with the calculated columns when the box is on.
    void reread(const QString &position = {});
    void setShowTotals(bool on);
    void setFilter(const card::TKitFilter &filter);
    // "Выбор": the special-kit check; true when the kit may be chosen.
    bool mayChooseCurrent();

    // Editing (each stops silently without the right).
    void newKit();
    void correctKit();
    void copyKit();
    void deleteCurrent(bool contentsEntered);
    void addGoods(const QString &article, const QString &goodsName, int warehouse);
    void leaveNameEdit();
    void endEditing();
    QLineEdit *nameEdit() const { return m_name; }
    bool editing() const;

    // Exports to .xlsx: the current kit or every kit; the file written.
    QString exportKits(bool all, const QString &path = {});

    // "Поиск" (Ctrl+F) on the grid entered last, from its current cell.
    void searchGrid();
    // The next row below the current one whose text in the current column
    // starts with, contains or equals Text (TSearchMode, case ignored) becomes
    // current; false when none.
    bool findInGrid(const QString &text, int mode);
    int searchMode() const { return m_searchMode; }

private:
    void buildBrowsing();
    void buildEditing();
    void showContents();
    // The editing panel for Kit in Mode (1 correcting, 2 copying).
    void startEditing(int mode, const QString &title, const QString &kit, bool reread);
    void fillGoods();
    void contentsEdited(int row, int column);
    void runWrite(const std::function<void()> &write);
    void readSettings();
    void writeSettings();

    card::TKitBook m_book;
    std::function<bool(const QString &)> m_allowed;
    card::TKitFilter m_filter;
    QStringList m_names;
    QHash<QString, card::TKitTotals> m_totals;
    QList<card::TKitComponent> m_contents;
    QStringList m_kitArticles;
    QString m_loadedFor, m_editedKit;
    bool m_reread = false, m_filling = false, m_contentsEntered = false;
    int m_mode = 0; // 0 new kit, 1 correcting, 2 copying
    int m_searchMode = 0; // of the grid search dialog, kept in the settings

    QWidget *m_browse = nullptr, *m_edit = nullptr;
    QCheckBox *m_calc = nullptr;
    QLineEdit *m_search = nullptr, *m_article = nullptr, *m_name = nullptr, *m_goodsSearch = nullptr;
    QComboBox *m_match = nullptr, *m_sort = nullptr;
    QTableView *m_kits = nullptr;
    TKitListModel *m_kitModel = nullptr;
    QTableWidget *m_rows = nullptr, *m_goods = nullptr;
    QPushButton *m_choose = nullptr, *m_new = nullptr, *m_correct = nullptr, *m_delete = nullptr;
    QGroupBox *m_box = nullptr;
};

// "Ввод комплекта": the count of kits; also a plain number box.
class TFormComplID : public QDialog {
    Q_OBJECT

public:
    explicit TFormComplID(QWidget *parent = nullptr);
    void setKitName(const QString &name);
    QLineEdit *countEdit() const { return m_count; }
    QCheckBox *analoguesBox() const { return m_analogues; }
    QCheckBox *basePricesBox() const { return m_base; }
    QLabel *promptLabel() const { return m_prompt; }
    double count() const;

private:
    QLabel *m_prompt = nullptr, *m_kit = nullptr;
    QLineEdit *m_count = nullptr;
    QCheckBox *m_analogues = nullptr, *m_base = nullptr;
};

// "Просмтр аналогов": components replaced by analogues for one entry.
class TFrmCompl : public QDialog {
    Q_OBJECT

public:
    TFrmCompl(mrl::db::Database db, QList<card::TKitComponent> &rows, QWidget *parent = nullptr);
    // The picker for the current row; true when a code was confirmed.
    bool PickAnalogue(const QString &article, int warehouse, QString &code, QString &name);
    void replaceCurrent(const QString &code, const QString &name);
    QTableWidget *grid() const { return m_grid; }
    // Replaces the picker (tests): returns false when cancelled.
    using Picker = std::function<bool(const QList<card::TAnalogue> &, const QString &caption, card::TAnalogue &chosen)>;
    void setPicker(Picker picker) { m_picker = std::move(picker); }

private:
    void fill();
    void chooseAnalogue();

    mrl::db::Database m_db;
    QList<card::TKitComponent> &m_rows;
    QTableWidget *m_grid = nullptr;
    Picker m_picker;
};
void ChooseKitAnalogues(mrl::db::Database db, QList<card::TKitComponent> &rows, QWidget *parent = nullptr);

// "Технологическая карта комплекта".
class Ttechno_card_ : public QDialog {
    Q_OBJECT

public:
    Ttechno_card_(mrl::db::Database db, const QString &kit, QWidget *parent = nullptr);
    card::TTechnoCard &card() { return m_card; }
    // "Печать": the workbook; the file written.
    QString exportCard(const QString &path = {});

private:
    void showComponent(int row);
    void showSubstitute(int row);

    card::TTechnoCard m_card;
    QTableWidget *m_products = nullptr, *m_components = nullptr, *m_stock = nullptr, *m_substitutes = nullptr,
                 *m_substituteStock = nullptr;
};

// "Группы товаров": the tree of group values, one level per expansion.
class TFrm_grp : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_grp(mrl::db::Database db, QWidget *parent = nullptr);
    QTreeWidget *tree() const { return m_tree; }
    // Selects the first loaded node equal to Text ignoring case.
    bool search(const QString &text);
    // The selected node's path, deepest first; empty for the root or none.
    QStringList selectedPath() const;
    void expand(QTreeWidgetItem *item);

private:
    mrl::db::Database m_db;
    QTreeWidget *m_tree = nullptr;
    QLineEdit *m_edit = nullptr;
};
// The picker shown modally; the chosen path deepest first, empty when none.
QStringList PickGoodsGroupPath(mrl::db::Database db, QWidget *parent = nullptr);

void RegisterKitWindows();

} // namespace tvrx
