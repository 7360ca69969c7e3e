/*
 * Chooses the font and background colours of a goods cell and paints it. For each cell, paint
 * reads the row's values by field name into a TGoodsRowState, and GoodsCellColours turns that into
 * a colour pair. An ended certificate may then replace the text colour, the user's rules are
 * applied, and the cell is painted with the help of the grid's former delegate. That order
 * matters, because later steps work on the colours left by earlier ones.
 */
#include "tvrx_cs/catalogue/GoodsRowColours.h"

#include "platform/data/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <QDate>
#include <QPainter>

namespace tvrx {

TGoodsCellColours GoodsCellColours(const TGoodsRowState &row)
{
    const QColor navy(0, 0, 128), teal(0, 128, 128), red(255, 0, 0), white(Qt::white), black(Qt::black);
    // Start: selected white font, otherwise white background.
    TGoodsCellColours c{row.selected ? white : black, row.selected ? navy : white};
    // A mark wins over any stock tone, so a marked article with a negative balance shows no red.
    if (row.marked)
        return row.selected ? TGoodsCellColours{navy, white} : TGoodsCellColours{white, navy};
    // The tone goes where it stays readable: balance -2 gives red text on white, but white text on
    // red when selected.
    auto tone = [&](const QColor &colour) {
        if (row.selected)
            c.background = colour;
        else
            c.text = colour;
    };
    // The first match decides. With balance 3 and minimum 5, the minimum shown and the right
    // denied, the cell is teal; with minimum 2 it stays black on white.
    if (!row.keepsStock)
        tone(navy);
    else if (row.balance < 0)
        tone(red);
    else if (row.balance == 0 || (row.minimumShown && row.minimum >= row.balance && row.lowStockDenied))
        tone(teal);
    else if (row.selected)
        c.background = navy;
    else
        c.text = black;
    return c;
}

TGoodsRowDelegate *TGoodsRowDelegate::Install(mrl::ui::DataGrid *grid, const GoodsMarks *marks, mrl::db::Database db)
{
    auto *rules = new TGridRowRules(grid, GoodsRuleGrid, std::move(db));
    // The grid's present delegate must be fetched before setItemDelegate replaces it, since
    // painting and size hints are passed on to it.
    auto *d = new TGoodsRowDelegate(grid, marks, rules, grid->itemDelegate());
    grid->setItemDelegate(d);
    return d;
}

TGoodsRowDelegate::TGoodsRowDelegate(mrl::ui::DataGrid *grid, const GoodsMarks *marks, TGridRowRules *rules,
                                     QAbstractItemDelegate *inner)
    : QStyledItemDelegate(grid), m_grid(grid), m_marks(marks), m_rules(rules), m_inner(inner)
{
}

QColor CertificateEndColour(const QVariant &end, const QDate &today, const QColor &background)
{
    // A certificate ending today already counts as ended. The invalid colour tells paint to keep
    // the text colour.
    if (end.isNull() || !end.isValid() || end.toDate() > today)
        return {};
    return background == QColor(Qt::white) ? QColor(128, 0, 0) : QColor(Qt::yellow);
}

void TGoodsRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const mrl::data::Field *field = m_grid->fieldAt(index.column());
    const mrl::data::DataSet *ds = m_grid->dataSet();
    if (!field || !ds) {
        m_inner->paint(painter, option, index);
        return;
    }
    // A field absent from the data set gives a null value: a missing SHOW_OSTATOK means stock is
    // kept, a missing KON_KOLCH means balance 0.
    auto value = [&](const char *name) -> QVariant {
        const mrl::data::Field *f = ds->findField(QString::fromLatin1(name));
        return f ? ds->rowValue(index.row(), f->slot()) : QVariant();
    };
    TGoodsRowState row;
    row.selected = (option.state & QStyle::State_Selected) && m_grid->hasFocus();
    row.marked = m_marks && m_marks->contains(value("COD_ARTIC").toString().trimmed());
    const QVariant keeps = value("SHOW_OSTATOK");
    row.keepsStock = keeps.isNull() || keeps.toBool();
    row.balance = value("KON_KOLCH").toDouble();
    const mrl::data::Field *minimum = ds->findField(QStringLiteral("MIN_TVRZAP"));
    row.minimumShown = minimum && minimum->isVisible();
    row.minimum = value("MIN_TVRZAP").toDouble();
    // The right is asked for only once the minimum is visible; m_denied then keeps the answer as 0
    // or 1.
    if (row.minimumShown && lowStockDenied) {
        if (m_denied < 0)
            m_denied = lowStockDenied() ? 1 : 0;
        row.lowStockDenied = m_denied == 1;
    }
    TGoodsCellColours c = GoodsCellColours(row);
    if (field->name().compare(QLatin1String("D_SERT"), Qt::CaseInsensitive) == 0)
        if (const QColor end = CertificateEndColour(value("D_SERT"), QDate::currentDate(), c.background); end.isValid())
            c.text = end;
    QFont font = option.font;
    m_rules->Apply(index.row(), field->name(), row.selected, font, c.text, c.background);
    PaintCellStyled(painter, option, index, m_inner, font, c.text, c.background);
}

QSize TGoodsRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return m_inner->sizeHint(option, index);
}

} // namespace tvrx
