/*
 * Shows the settlement history of an organisation in a modal grid window, or computes only its
 * debt without a window. The session's warehouses, settings and filter are gathered into a
 * context, from which TFormDilgHist loads its table before it binds the table's data set to the
 * grid. Toggling the offsets item closes the window with ReloadResult, on which ShowDebtHistory
 * builds a new window and loads again. The item's state passes from one window to the next through
 * the workstation's saved settings, written in done() and read in the constructor.
 */
#include "tvrx_cs/dialogs/DebtHistoryWindow.h"

#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "clientui/RowRules.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/base/Errors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tvrx {

namespace {

const QString kLayout = QStringLiteral("DolgHist");
const QString kSection = QStringLiteral("DolgHis");
const QString kShowOffsets = QStringLiteral("show_zv");

// Rows with a negative amount in maroon; the focused cell inverted.
class THistoryRowDelegate : public QStyledItemDelegate {
public:
    // Keeps the delegate the grid has at this moment as the inner one. It must therefore be
    // constructed before it is set on the grid, or it would wrap itself and paint without end.
    THistoryRowDelegate(mrl::ui::DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid), m_inner(grid->itemDelegate()) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        mrl::data::DataSet *rows = m_grid->dataSet();
        const mrl::data::Field *sum = rows ? rows->findField(QStringLiteral("SUM_POR")) : nullptr;
        const mrl::data::Field *val = rows ? rows->findField(QStringLiteral("SUM_VAL")) : nullptr;
        // Without a data set (LoadHistory detaches it for a while), without either sum column, or
        // for a row past the end, the inner delegate paints the cell unstyled.
        if (!sum || !val || index.row() >= rows->rowCount()) {
            m_inner->paint(painter, option, index);
            return;
        }
        // One negative sum is enough: 100 in SUM_POR with -5 in SUM_VAL makes the row maroon.
        const bool negative = rows->rowValue(index.row(), sum->slot()).toDouble() < 0
                              || rows->rowValue(index.row(), val->slot()).toDouble() < 0;
        const QColor ink = negative ? QColor(0x80, 0, 0) : QColor(Qt::black);
        // The focused cell swaps text and background, so in a negative row it is white on maroon
        // and in other rows white on black.
        const bool focused = index == m_grid->currentIndex();
        PaintCellStyled(painter, option, index, m_inner, option.font, focused ? QColor(Qt::white) : ink,
                        focused ? ink : QColor(Qt::white));
    }

private:
    mrl::ui::DataGrid *m_grid;
    QAbstractItemDelegate *m_inner;
};

// Fn over the main window's filter menu, or the session's without a main window.
template <class Fn>
auto withMainFilterMenu(Fn fn)
{
    // The adapter lives on the stack for this one call, so Fn must not keep the reference it gets.
    if (TForm512 *main = MainForm()) {
        TFormFilterMenu menu(*main);
        return fn(static_cast<IFilterMenu &>(menu));
    }
    return fn(static_cast<IFilterMenu &>(SessionFilterMenu()));
}

QString dateText(const QDate &d)
{
    // An invalid date gives an empty text, so an open end of the period prints as nothing.
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

TDebtHistoryContext DebtHistorySessionContext()
{
    TDebtHistoryContext c;
    const TConfigType &config = Config();
    c.allChosen = config.allWarehouses;
    // The ids are kept as texts in the configuration; one that is not a number becomes 0 here.
    for (const QString &id : config.warehouseIds)
        c.chosen << id.trimmed().toInt();
    c.warehouseNames = config.GetWarehouseNames();
    const auto &common = ProgramSettings().common;
    c.manyDoc = common.ManyDoc;
    c.sumDigits = common.Znak_drb;
    c.valDigits = common.Valt_drb;
    c.qtyDigits = common.Colc_drb;
    // The filter is read when the context is built. ShowDebtHistoryWithoutDateFilter relies on
    // this: its switch must still be in force at this call.
    c.filter = withMainFilterMenu([](IFilterMenu &menu) { return DebtHistoryFilterOf(menu, OtborValues()); });
    return c;
}

TFormDilgHist::TFormDilgHist(QWidget *parent) : TMarelSaveDialog(parent)
{
    setObjectName(QStringLiteral("FormDilgHist"));
    setWindowTitle(m_table.caption());
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    m_grid->verticalHeader()->hide();
    m_grid->setItemDelegate(new THistoryRowDelegate(m_grid));

    exitButton = new QPushButton(QStringLiteral("Выход"), this);
    exitButton->setObjectName(QStringLiteral("Button1"));
    exitButton->setDefault(true);
    printButton = new QPushButton(QStringLiteral("Печать"), this);
    printButton->setObjectName(QStringLiteral("Button2"));
    formButton = new QPushButton(QStringLiteral("Форма"), this);
    formButton->setObjectName(QStringLiteral("Button3"));
    formButton->setToolTip(QStringLiteral("Настройка колонок таблицы"));
    saveButton = new QPushButton(QStringLiteral("Сохранить"), this);
    saveButton->setObjectName(QStringLiteral("Button4"));
    saveButton->setToolTip(QStringLiteral("Сохранение формы таблицы"));
    // "График" has nothing to show.
    graphButton = new QPushButton(QStringLiteral("График"), this);
    graphButton->setObjectName(QStringLiteral("Button6"));
    graphButton->setVisible(false);

    auto *formMenu = new QMenu(this);
    formMenu->addAction(QStringLiteral("Настройка видимых колонок"), this,
                        [this] { ChooseDataSetColumns(m_table.display(), this); });
    offsetsItem = formMenu->addAction(QStringLiteral("Показывать платежи-зачеты возвратов"));
    offsetsItem->setObjectName(QStringLiteral("NZV"));
    offsetsItem->setCheckable(true);
    // Offsets are shown when nothing has been saved yet. ShowDebtHistory reads the same key with
    // the same default for the debt alone, and the two must agree.
    offsetsItem->setChecked(TSaveConfig::Create(DestWorkstation, kSection).ReadBool(kShowOffsets, true));
    // triggered comes from the user's choice and not from setChecked, so restoring the state does
    // not close the window. The check mark has already changed when it arrives, so done() saves
    // the new state.
    connect(offsetsItem, &QAction::triggered, this, [this] { done(ReloadResult); });
    QMenu *layouts = layoutMenu();

    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(printButton, &QPushButton::clicked, this, &TFormDilgHist::PrintHistory);
    connect(formButton, &QPushButton::clicked, this, [formMenu] { formMenu->exec(QCursor::pos() - QPoint(20, 10)); });
    connect(saveButton, &QPushButton::clicked, this, [layouts] { layouts->exec(QCursor::pos() - QPoint(20, 10)); });

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {exitButton, printButton, formButton, saveButton, graphButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(1250, 720);
    Loaded();
}

TFormDilgHist::~TFormDilgHist() = default;

QMenu *TFormDilgHist::layoutMenu()
{
    auto *menu = new QMenu(this);
    // Wraps a layout action so that an mrl::Error ends in a message; Qt does not support
    // exceptions that leave a slot.
    const auto guarded = [this](auto run) {
        return [this, run] {
            try {
                run();
            } catch (const mrl::Error &e) {
                ShowError(e.message());
            }
        };
    };
    // save and restore only build the action to run later. The name is captured by value because
    // these helpers are gone by the time the user picks an item.
    const auto save = [this](const QString &name) {
        return [this, name] { SaveGridLayout(*m_grid, name); };
    };
    const auto restore = [this](const QString &name) {
        return [this, name] { RestoreGridLayout(&m_table.display(), name); };
    };
    menu->addAction(QStringLiteral("&Сохранить текущую форму таблицы"), this, guarded(save(kLayout)));
    menu->addAction(QStringLiteral("&Загрузить исходную форму"), this, guarded(restore(kLayout)));
    // The templates are stored as "DolgHist1" to "DolgHist3", apart from the plain "DolgHist" that
    // LoadHistory restores and SaveSettings writes.
    for (int n = 1; n <= 3; ++n)
        menu->addAction(QStringLiteral("Загрузить форму из шаблона&%1").arg(n), this,
                        guarded(restore(kLayout + QString::number(n))));
    for (int n = 1; n <= 3; ++n)
        menu->addAction(QStringLiteral("Сохранить форму как шаблон%1").arg(n), this,
                        guarded(save(kLayout + QString::number(n))));
    return menu;
}

bool TFormDilgHist::showOffsets() const
{
    return offsetsItem->isChecked();
}

void TFormDilgHist::LoadHistory(mrl::db::Database db, const TDebtHistoryArgs &args, const TDebtHistoryContext &context)
{
    // Works on a copy, because the window's own menu item overrides the caller's showOffsets.
    TDebtHistoryArgs a = args;
    a.showOffsets = showOffsets();
    // The grid is detached while the table loads and its layout is restored, and gets the data set
    // back only when both are done.
    m_grid->setDataSet(nullptr);
    m_table.Load(db, a, context);
    // The context is not kept, so the period is remembered here for the heading in PrintHistory.
    m_dateFilter = context.filter.dates;
    m_from = context.filter.from;
    m_to = context.filter.to;
    setWindowTitle(m_table.caption());
    // In document mode the user's saved layout is not applied, so the caller of Reload finds the
    // columns as the table made them. In window mode a layout that fails to load does not stop the
    // history from being shown.
    if (!a.documentMode) {
        try {
            RestoreGridLayout(&m_table.display(), kLayout);
        } catch (const std::exception &) {
            // A layout store that cannot be read: the columns as they are.
        }
    }
    m_grid->setDataSet(&m_table.display());
    m_table.display().last();
}

// Passes no name and no dates. The offsets choice comes from this instance's own menu item, and
// nothing is caught here, so a failed load reaches the caller.
void TFormDilgHist::Reload(const QString &orgCode, bool allWarehouses, bool applyMainFilter)
{
    m_table.OfferContract();
    TDebtHistoryArgs a;
    a.orgCode = orgCode;
    a.allWarehouses = allWarehouses;
    a.applyMainFilter = applyMainFilter;
    a.documentMode = true;
    LoadHistory(GetFreeDatabase(), a, DebtHistorySessionContext());
}

void TFormDilgHist::PrintHistory()
{
    QStringList header{QStringLiteral("Карточка по организации"), m_table.displayName()};
    // The period line is added only if the loaded rows were limited by date; otherwise the heading
    // has two lines.
    if (m_dateFilter)
        header << QStringLiteral("за период с ") + dateText(m_from) + QStringLiteral(" по ") + dateText(m_to);
    PrintDBGrid(m_grid, QStringLiteral("Print:DolgHist"), windowTitle(), header);
}

void TFormDilgHist::SaveSettings()
{
    // With no data set the stored layout is left untouched, so a window that never loaded does not
    // overwrite it.
    if (m_grid->dataSet())
        SaveGridLayout(*m_grid, kLayout);
    TMarelSaveDialog::SaveSettings();
}

void TFormDilgHist::done(int result)
{
    // Saved and flushed before the base ends the dialog, since after ReloadResult the next window
    // reads this value in its constructor. QDialog's accept() and reject() call done() too, so an
    // ordinary close also stores the choice.
    TSaveConfig config = TSaveConfig::Create(DestWorkstation, kSection);
    config.WriteBool(kShowOffsets, showOffsets());
    config.Flush();
    TMarelSaveDialog::done(result);
}

void ShowDebtHistory(const QString &name, const QString &orgCode, bool debtOnly, const QDate &date1,
                     const QDate &date2, double &debtRub, double &debtVal, QString &debtCurrency, bool allWarehouses,
                     QWidget *parent)
{
    TDebtHistoryArgs args;
    args.name = name;
    args.orgCode = orgCode;
    args.date1 = date1;
    args.date2 = date2;
    args.allWarehouses = allWarehouses;
    // There is no menu item to ask here, so the offsets choice comes from the saved settings. The
    // three debt references are written only on this path; the window path leaves them as they
    // were.
    if (debtOnly) {
        args.showOffsets = TSaveConfig::Create(DestWorkstation, kSection).ReadBool(kShowOffsets, true);
        const TDebtOnlyAnswer a = LoadDebtOnly(GetFreeDatabase(), args, DebtHistorySessionContext());
        debtRub = a.rub;
        debtVal = a.val;
        debtCurrency = a.currency;
        return;
    }
    // Each pass uses a new window and a newly built context. ReloadResult (4) goes round again,
    // while Accepted (1) or Rejected (0) returns.
    for (;;) {
        TFormDilgHist window(parent);
        {
            // The block ends the wait cursor before exec(), so the open window has the normal one.
            mrl::ui::WaitCursor wait;
            window.LoadHistory(GetFreeDatabase(), args, DebtHistorySessionContext());
        }
        if (window.exec() != TFormDilgHist::ReloadResult)
            return;
    }
}

void ShowDebtHistoryWithoutDateFilter(const QString &name, const QString &orgCode, bool allWarehouses, QWidget *parent)
{
    withMainFilterMenu([&](IFilterMenu &menu) {
        const QString item = QLatin1String(filter_item::DatesOff);
        // The destructor puts the state back after the window has closed. The state is read before
        // the item is switched off, so a date filter that was already off stays off. The switch
        // also covers the reloads inside ShowDebtHistory, which build the context anew.
        struct TRestore {
            IFilterMenu &menu;
            QString item;
            bool enabled;
            ~TRestore() { menu.SetEnabled(item, enabled); }
        } restore{menu, item, menu.IsEnabled(item)};
        menu.SetEnabled(item, false);
        double rub = 0, val = 0;
        QString currency;
        ShowDebtHistory(name, orgCode, false, {}, {}, rub, val, currency, allWarehouses, parent);
    });
}

void RegisterDebtHistory()
{
    // Arguments: name, organisation code, then optionally all warehouses.
    const auto show = [](const TMenuCall &call) {
        // The window path does not fill these, so they only satisfy the signature. An argument
        // left out reads as an empty value: no third argument means allWarehouses is false.
        double rub = 0, val = 0;
        QString currency;
        ShowDebtHistory(call.args.value(0).toString(), call.args.value(1).toString(), false, {}, {}, rub, val,
                        currency, call.args.value(2).toBool(), call.form);
        return QVariant();
    };
    RegisterMenuOperation(QStringLiteral("ShowDebtHistory"), show);
    RegisterMenuOperation(QStringLiteral("ShowDebtHistoryFromJournal"), show);
}

} // namespace tvrx
