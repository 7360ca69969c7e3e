/*
 * Shows the payment of goods as a filtered report, in roubles or currency, with rows coloured by
 * how payments compare. The set of columns and the data depend on each other: the ageing figures
 * are requested when one of their columns is visible, and those columns are hidden when no date
 * filter is set. A build therefore looks at the table as it stood before, and choosing columns may
 * start a new build. The money mode and the suppliers-only option are restored on opening and
 * saved on closing.
 */
#include "tvrx_cs/reports/GoodsPaymentWindow.h"

#include "tvrx_cs/reports/model/GoodsPayment.h"

#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/GridColumns.h"
#include "tvrx_cs/core/model/FilterMenu.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"
#include "clientui/HelpTopics.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QRadioButton>

namespace tvrx {

namespace {

const QString kGoodsPaymentSection = QStringLiteral("Otc_opltovar");

// Headers bold; the other rows coloured by what we paid against what the
// customers paid at accounting prices; totals bold.
void styleGoodsPaymentRow(const mrl::data::DataSet &t, QStyleOptionViewItem &opt, int r)
{
    const mrl::data::RowView row = t.rowView(r);
    const QString tovar = row.value(QStringLiteral("Tovar")).toString();
    const QString articul = row.value(QStringLiteral("Articul")).toString();
    const bool focused = opt.state & QStyle::State_HasFocus;
    QColor text = Qt::black, back = Qt::white;
    // The name alone isn't enough: a product whose name begins with "Поставщик" but which has an
    // article of its own is still treated as an ordinary row.
    const bool header = tovar.startsWith(QStringLiteral("Поставщик"))
        && (articul.isEmpty() || articul.startsWith(QStringLiteral("Поставщик")));
    if (header) {
        opt.font.setBold(true);
        // The focused header turns from black on white to white on black.
        if (focused)
            std::swap(text, back);
    } else {
        const double paid = row.value(QStringLiteral("SumOpl_Prih")).toDouble();
        const double sold = row.value(QStringLiteral("SUMOPL_UCHCEN")).toDouble();
        // Differences up to 0.001 count as equal, which absorbs rounding in the sums. Against 100
        // sold, 100.0005 paid is green, 99.99 is dark blue and 100.01 is red.
        const QColor colour = std::abs(paid - sold) <= 0.001 ? QColor(Qt::darkGreen)
            : paid < sold - 0.001                           ? QColor(0, 0, 128)
                                                            : QColor(Qt::red);
        text = focused ? QColor(Qt::white) : colour;
        // The focused row has white text on its own colour; red is replaced by a darker shade for
        // the background.
        if (focused)
            back = colour == QColor(Qt::red) ? QColor(128, 0, 0) : colour;
        if (articul.startsWith(QStringLiteral("ИТОГО")))
            opt.font.setBold(true);
    }
    // Without clearing the selected state the style would draw its highlight and hide the colours
    // set here.
    opt.state &= ~QStyle::State_Selected;
    opt.backgroundBrush = back;
    opt.palette.setColor(QPalette::Text, text);
}

bool fieldVisible(const mrl::data::DataSet &t, const char *name)
{
    // A field that isn't in the table counts as hidden.
    const mrl::data::Field *f = t.findField(QLatin1String(name));
    return f && f->isVisible();
}

} // namespace

TOtc_opltovar::TOtc_opltovar(QWidget *parent) : TFilteredReportWindow(QStringLiteral("Nopltovar"), parent)
{
    InstallHelpKey(this, 10116);
    setWindowTitle(QStringLiteral("Отчет об оплате товаров"));
    m_roubles = new QRadioButton(QStringLiteral("Рубли"), this);
    m_currency = new QRadioButton(QStringLiteral("Валюта"), this);
    auto *group = new QButtonGroup(this);
    group->setObjectName(QStringLiteral("RadioGroupRoubl"));
    group->addButton(m_roubles, 0);
    group->addButton(m_currency, 1);
    panel()->insertWidget(2, m_roubles);
    panel()->insertWidget(3, m_currency);
    m_onlySuppliers = settingsMenu()->addAction(QStringLiteral("Показ только поставщиков"));
    m_onlySuppliers->setObjectName(QStringLiteral("NOnlyPost"));
    m_onlySuppliers->setCheckable(true);
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kGoodsPaymentSection);
    m_onlySuppliers->setChecked(cfg.ReadBool(QStringLiteral("NOnlyPost"), false));
    // A saved value other than 1 selects roubles, so one of the two buttons is checked whatever
    // was stored.
    const int money = cfg.ReadInteger(QStringLiteral("RadioGroupRoubl"), 0);
    (money == 1 ? m_currency : m_roubles)->setChecked(true);
    grid()->setItemDelegate(new TReportRowDelegate(
        table(), [this](QStyleOptionViewItem &opt, const QModelIndex &, int row) { styleGoodsPaymentRow(table(), opt, row); },
        grid()));
}

TOtc_opltovar::~TOtc_opltovar() = default;

bool TOtc_opltovar::dateFilter() const
{
    return ReportDateFilterSet();
}

// Column settings are kept under separate keys with and without dates, because the ageing columns
// start out visible in one case and hidden in the other.
QString TOtc_opltovar::layoutKey() const
{
    return dateFilter() ? QStringLiteral("OplTovarO") : QStringLiteral("OplTovarNODATE");
}

bool TOtc_opltovar::ageingVisible() const
{
    // Before the first build both show, as the layout has them by default.
    if (table().fieldCount() == 0)
        return true;
    // One visible ageing column is enough for the figures to be needed.
    return fieldVisible(table(), "TovarObor") || fieldVisible(table(), "zalegtovar");
}

QList<TFilteredReportWindow::Column> TOtc_opltovar::columns() const
{
    using mrl::data::FieldType;
    const QStringList names = GoodsPaymentFieldNames(), labels = GoodsPaymentFieldLabels();
    const bool dated = dateFilter();
    QList<Column> out;
    out.append({{names[0], FieldType::String, 100}, labels[0], 0, true, 50});
    out.append({{names[1], FieldType::String, 20}, labels[1], 0, true});
    for (int v = 0; v < GpValueCount; ++v) {
        const bool ageing = v == GpTovarObor || v == GpZalegTovar;
        const int moneyTag = m_builtCurrency ? 12 : 11;
        // The first test that holds decides: an ageing column without dates gets -1 and is hidden,
        // other quantities get 10, and sums get 12 in currency or 11 in roubles. With dates an
        // ageing column takes its tag like the rest.
        const int tag = ageing && !dated ? -1 : GoodsPaymentIsQuantity(v) ? 10 : moneyTag;
        out.append({{names[v + 2], FieldType::Float}, labels[v + 2], tag, !(ageing && !dated)});
    }
    return out;
}

// The currency flag is stored first because columns() picks the money tag from it. Rows are then
// loaded and laid out with the same ageing choice, so the layout doesn't expect figures that
// weren't requested.
QList<QVariantList> TOtc_opltovar::buildRows()
{
    m_builtCurrency = m_currency->isChecked();
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    TGoodsPaymentOptions options;
    options.currency = m_builtCurrency;
    options.ageing = ageingVisible();
    const TGoodsPaymentData data = LoadGoodsPayment(db, session.inputs, options);
    TGoodsPaymentLayout layout;
    layout.onlySuppliers = m_onlySuppliers->isChecked();
    layout.ageing = options.ageing;
    // Before the first build the table has no fields, and fieldVisible would report the name as
    // hidden; the field count check prevents that.
    layout.tovarHidden = table().fieldCount() > 0 && !fieldVisible(table(), "Tovar");
    QList<QVariantList> rows;
    for (const TGoodsPaymentRow &r : BuildGoodsPaymentRows(data, layout)) {
        QVariantList row{r.tovar, r.articul};
        // Headers, separators and empty rows get null cells in place of figures, so no zeros
        // appear in them and the row keeps its full width.
        const bool figures = r.kind != TGoodsPaymentRowKind::Header && r.kind != TGoodsPaymentRowKind::Separator
            && r.kind != TGoodsPaymentRowKind::Empty;
        for (double v : r.values)
            row.append(figures ? QVariant(v) : QVariant());
        rows.append(row);
    }
    return rows;
}

void TOtc_opltovar::afterBuild()
{
    // Row colours are worked out from the figures, so the whole visible area is repainted after
    // they change.
    grid()->viewport()->update();
}

// The visibility is noted before the dialog because the dialog changes it. A rebuild follows only
// when ageing goes from hidden to visible; hiding it leaves valid figures in the table, and a
// dialog result other than 1 ends here with false.
bool TOtc_opltovar::chooseColumns()
{
    const bool before = ageingVisible();
    if (ChooseDataSetColumns(table(), this) != 1)
        return false;
    // The ageing figures are computed only for visible columns.
    if (!before && ageingVisible())
        BuildReport();
    return true;
}

// Saves both options under the names the constructor reads, then passes the event on to the base
// class.
void TOtc_opltovar::closeEvent(QCloseEvent *event)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kGoodsPaymentSection);
    cfg.WriteBool(QStringLiteral("NOnlyPost"), m_onlySuppliers->isChecked());
    cfg.WriteInteger(QStringLiteral("RadioGroupRoubl"), m_currency->isChecked() ? 1 : 0);
    TFilteredReportWindow::closeEvent(event);
}

} // namespace tvrx
