#pragma once
// The goods grid's row colours: marked articles, goods that keep no stock,
// zero, low and negative balances, then the user's colouring rules of
// "Справочника товаров"; the user fields of "СТ" on the goods data set.

#include "clientui/RowRules.h"
#include "tvrx_cs/catalogue/model/GoodsHandOver.h"

#include <QStyledItemDelegate>
#include <QVariant>

#include <functional>

class QDate;

namespace tvrx {

inline const QString GoodsRuleGrid = QStringLiteral("Справочника товаров");
inline const QString LotsRuleGrid = QStringLiteral("Партии товара");

// What the colours of one goods cell depend on.
struct TGoodsRowState {
    bool selected = false;
    bool marked = false;
    bool keepsStock = true;
    double balance = 0;        // KON_KOLCH
    bool minimumShown = false; // MIN_TVRZAP is shown
    double minimum = 0;
    bool lowStockDenied = false; // the right "TST_ZAP_RSH" is denied
};
struct TGoodsCellColours {
    QColor text, background;
};
TGoodsCellColours GoodsCellColours(const TGoodsRowState &row);
// The text of a D_SERT cell whose certificate has ended by Today: maroon on
// white, yellow on any other background; invalid otherwise.
QColor CertificateEndColour(const QVariant &end, const QDate &today, const QColor &background);

class TGoodsRowDelegate : public QStyledItemDelegate {
public:
    // Installs itself on Grid in front of the grid's own delegate.
    static TGoodsRowDelegate *Install(mrl::ui::DataGrid *grid, const GoodsMarks *marks, mrl::db::Database db);
    TGridRowRules *rules() const { return m_rules; }
    // Whether the right "TST_ZAP_RSH" is denied (asked once per window).
    std::function<bool()> lowStockDenied;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TGoodsRowDelegate(mrl::ui::DataGrid *grid, const GoodsMarks *marks, TGridRowRules *rules,
                      QAbstractItemDelegate *inner);
    mrl::ui::DataGrid *m_grid;
    const GoodsMarks *m_marks;
    TGridRowRules *m_rules;
    QAbstractItemDelegate *m_inner;
    mutable int m_denied = -1;
};

} // namespace tvrx
