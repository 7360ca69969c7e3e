/*
 * Three windows reuse one base class that turns loaded rows into grid rows, while each subclass
 * supplies a column list and its own loadRows(). A build runs through buildRows(), which opens a
 * filter session, notes how the grid is laid out and hands both to loadRows(). Values reach their
 * columns by position alone, so the order of a row's values has to match the column list. The
 * first two columns are the goods name and the article, and the rest are numbers.
 */
#include "tvrx_cs/reports/sales/GoodsPaymentShipmentWindows.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/GridColumns.h"
#include "tvrx_cs/core/model/DateFilter.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/OwnFirm.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace tvrx {

namespace {

const QString kPaidGoodsSection = QStringLiteral("Datoplat");
const QString kShipmentBalanceSection = QStringLiteral("Oplotgr2");

// A field that does not exist counts as hidden, so a caller has to tell a table without fields
// apart first.
bool payShipFieldVisible(const mrl::data::DataSet &t, const QString &name)
{
    const mrl::data::Field *f = t.findField(name);
    return f && f->isVisible();
}

} // namespace

TPayShipReportWindow::TPayShipReportWindow(const QString &menuItem, const QList<TPayShipColumn> &columns, QWidget *parent)
    : TFilteredReportWindow(menuItem, parent), m_columns(columns)
{
    // The current row's goods name under the grid.
    auto *current = new QLabel(this);
    current->setObjectName(QStringLiteral("DBText1"));
    // The label goes in just before the panel's last item: with four items it lands at index 3.
    panel()->insertWidget(panel()->count() - 1, current);
    table().hooks.afterScroll = [current](mrl::data::DataSet &t) {
        const mrl::data::Field *f = t.findField(QStringLiteral("Tovar"));
        // The row count check clears the label when a build gives no rows.
        current->setText(f && t.recordCount() > 0 ? f->asString() : QString());
    };
}

QList<TFilteredReportWindow::Column> TPayShipReportWindow::columns() const
{
    using mrl::data::FieldType;
    QList<Column> out;
    // The first two entries are read without a size check, so every column list needs at least
    // two. A list of six gives two text columns and four Float ones, and only the Float ones carry
    // the entry's tag.
    out.append({{m_columns[0].field, FieldType::String, 100}, m_columns[0].caption, 0, true, 50});
    out.append({{m_columns[1].field, FieldType::String, 20}, m_columns[1].caption, 0, true});
    for (int i = 2; i < m_columns.size(); ++i)
        out.append({{m_columns[i].field, FieldType::Float}, m_columns[i].caption, m_columns[i].tag});
    return out;
}

QList<QVariantList> TPayShipReportWindow::buildRows()
{
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    TPayShipLayout layout;
    // Before the first build the table has no fields, and without the fieldCount() check the name
    // column would count as hidden. Later builds follow what the user has hidden.
    layout.tovarHidden = table().fieldCount() > 0 && !payShipFieldVisible(table(), m_columns[0].field);
    QList<QVariantList> out;
    const int values = int(m_columns.size()) - 2;
    for (const TPayShipRow &r : loadRows(db, session, layout)) {
        QVariantList row{r.tovar, r.articul};
        row += r.values;
        // Short rows are filled up with nulls to the full column count. With seven columns values
        // is 5, so a row with three numbers starts at size 5 and gets two nulls.
        while (row.size() < values + 2)
            row.append(QVariant());
        out.append(row);
    }
    return out;
}

QStringList TPayShipReportWindow::printHeader() const
{
    // The firm name is cut to 50 characters, the warehouse names are not.
    return {OwnFirm().Name_User.left(50) + QLatin1Char(' ') + Config().GetWarehouseNames()};
}

void TPayShipReportWindow::restoreDefaultColumns()
{
    const QList<Column> defaults = columns();
    for (int i = 0; i < defaults.size(); ++i) {
        mrl::data::Field *f = table().findField(defaults[i].info.name);
        // A column missing from the table is skipped, but i still advances, so the others keep the
        // index they have in the default list.
        if (!f)
            continue;
        f->setVisible(defaults[i].visible);
        f->setDisplayLabel(defaults[i].label);
        f->setIndex(i);
    }
    // Detaching and attaching the table again makes the grid take up the changed visibility,
    // captions and order.
    grid()->setDataSet(nullptr);
    grid()->setDataSet(&table());
}

// --- by payment dates ----------------------------------------------------

TOtc_opltovardat::TOtc_opltovardat(QWidget *parent)
    : TPayShipReportWindow(QStringLiteral("NopltovarDat"), PaidGoodsColumns(), parent)
{
    setWindowTitle(QStringLiteral("Отчет об оплате товаров в соответствии с диапазоном оплат"));
    m_prepayment = settingsMenu()->addAction(QStringLiteral("Отчет по предоплате и оплате до конца периода  "));
    m_prepayment->setObjectName(QStringLiteral("NPredopl"));
    m_prepayment->setCheckable(true);
    // The item starts unchecked when nothing was saved; closeEvent() writes the same key in the
    // same section.
    m_prepayment->setChecked(
        TSaveConfig::Create(DestWorkstation, kPaidGoodsSection).ReadBool(QStringLiteral("NPredopl"), false));
}

QList<TPayShipRow> TOtc_opltovardat::loadRows(const mrl::db::Database &db, const TReportFilterSession &session,
                                              const TPayShipLayout &layout)
{
    // Read once, so that the rows and the caption describe the same choice.
    const bool prepayment = m_prepayment->isChecked();
    QList<TPayShipRow> rows = LoadPaidGoodsByDates(db, session.inputs, prepayment, layout);
    // The caption changes only with a build that succeeded.
    TDateFilter dates(const_cast<IFilterMenu &>(session.menu()), OtborValues(), {});
    // The period text is taken from the session that also gave the loader its inputs, so the
    // caption names the filter the rows were built with.
    setWindowTitle(PaidGoodsCaption(session.menu(), OtborValues(), prepayment, dates.DateFilterText()));
    return rows;
}

void TOtc_opltovardat::closeEvent(QCloseEvent *event)
{
    // Saved before the base class handles the event, and under the key the constructor reads.
    TSaveConfig::Create(DestWorkstation, kPaidGoodsSection).WriteBool(QStringLiteral("NPredopl"), m_prepayment->isChecked());
    TPayShipReportWindow::closeEvent(event);
}

// --- shipped in the period ---------------------------------------------

TOtc_oplotgrtovar::TOtc_oplotgrtovar(QWidget *parent)
    : TPayShipReportWindow(QStringLiteral("NOPLOTGRTOVAR"), ShippedGoodsColumns(), parent)
{
    setWindowTitle(QStringLiteral("Отчет об оплате товаров"));
}

QList<TPayShipRow> TOtc_oplotgrtovar::loadRows(const mrl::db::Database &db, const TReportFilterSession &session,
                                               const TPayShipLayout &layout)
{
    return LoadShippedAndPaidGoods(db, session.inputs, layout);
}

bool TOtc_oplotgrtovar::chooseColumns()
{
    // Any result other than 1 leaves the rows as they are. After a 1 the rows must be loaded
    // again, because the name column's visibility goes into the loader through TPayShipLayout and
    // hiding the column alone would not change rows already in the grid.
    if (ChooseDataSetColumns(table(), this) != 1)
        return false;
    // Header rows fill "Артикул" when "Имя товара" is hidden.
    BuildReport();
    return true;
}

// --- the balance at the period's end -------------------------------------

TOtc_opltovardat2::TOtc_opltovardat2(QWidget *parent)
    : TPayShipReportWindow(QStringLiteral("NOPLOTGRTOVAR2"), ShipmentBalanceColumns(), parent)
{
    setWindowTitle(QStringLiteral("Отчет об оплате отгруженной продукции"));
    m_contract = new QLineEdit(this);
    m_contract->setObjectName(QStringLiteral("Edit1"));
    m_contract->setPlaceholderText(QStringLiteral("Контракт"));
    m_contract->setMaximumWidth(220);
    m_contract->setText(TSaveConfig::Create(DestWorkstation, kShipmentBalanceSection).ReadString(QStringLiteral("Kontrakt"), QString()));
    panel()->insertWidget(2, m_contract);
    settingsMenu()->addSeparator();
    QAction *defaults = settingsMenu()->addAction(QStringLiteral("Настройка колонок по умолчанию"));
    defaults->setObjectName(QStringLiteral("N5"));
    connect(defaults, &QAction::triggered, this, [this] { restoreDefaultColumns(); });
}

TOtc_opltovardat2::~TOtc_opltovardat2()
{
    // The edit is a child widget, which Qt deletes only after this body has run, so its text can
    // still be read here.
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kShipmentBalanceSection);
    cfg.WriteString(QStringLiteral("Kontrakt"), m_contract->text());
}

QList<TPayShipRow> TOtc_opltovardat2::loadRows(const mrl::db::Database &db, const TReportFilterSession &session,
                                               const TPayShipLayout &layout)
{
    const QString contract = m_contract->text();
    // An empty edit becomes nullopt, meaning no contract at all, instead of a contract with an
    // empty name. Other text goes on as typed.
    return LoadShipmentPaymentBalance(db, session.inputs, contract.isEmpty() ? std::nullopt : std::optional<QString>(contract),
                                      layout);
}

} // namespace tvrx
