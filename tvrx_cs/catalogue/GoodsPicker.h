#pragma once
// TfrmSelectArtc "Выбор товара": a tree of goods groups and the goods of
// the chosen group; SelectArticle gives back the chosen row's warehouse
// and article.

#include "tvrx_cs/catalogue/model/FilterGoodsPicker.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mrl::data {
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TfrmSelectArtc : public QDialog {
    Q_OBJECT

public:
    TfrmSelectArtc(mrl::db::Database db, TPickerWarehouses warehouses, QWidget *parent = nullptr);

    // Opens the tree on the groups of the first article beginning with Article.
    void positionOn(const QString &article);
    // The path of the selected node (empty for the whole catalogue).
    QStringList selectedPath() const;
    void readGoods();

    QTreeWidget *Tree = nullptr;
    mrl::ui::DataGrid *Grid = nullptr;
    mrl::data::SqlDataSet *Goods = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

private:
    void fillLevel(QTreeWidgetItem *node);

    mrl::db::Database m_db;
    TPickerWarehouses m_warehouses;
    QString m_sortColumn = QStringLiteral("COD_ARTIC");
};

// The goods picker; true with the chosen warehouse and article on OK.
bool SelectArticle(int &warehouse, QString &article, int fixedWarehouse, QWidget *parent = nullptr);

} // namespace tvrx
