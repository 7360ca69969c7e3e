/*
 * Holds the layout side of the payment register: columns, saved forms, sort order, panel sizes and
 * the state of the popup items. Since reopening a dataset may lose what the user did to its
 * columns, they are noted just before and given back just after, driven by the form's signals.
 * Sorting has two rival sources, the combo box with its menu items and a column picked in the
 * grid, and choosing the first drops the second. Commands that change the order reopen the
 * register and return to the earlier order if that fails.
 */
#include "tvrx_cs/registers/PaymentRegisterTools.h"
#include "clientui/RowRulesEditor.h"

#include "tvrx_cs/registers/ChartWindow.h"
#include "tvrx_cs/registers/PaidDocumentsPanes.h"
#include "tvrx_cs/registers/PaymentRegisterWindow.h"

#include "client/SaveConfig.h"
#include "clientui/GridColumns.h"
#include "clientui/MarelChild.h"
#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"
#include "tvrx_cs/core/model/FieldSetup.h"
#include "tvrx_cs/shell/FrmProp.h"

#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>

namespace tvrx {

namespace {

// The position is the sort order and the combo box index, so N8 stands for order 1.
const char *const PaySortItems[] = {"N7", "N8", "N26"};
// In the order of the splitter's panels, since they are saved and restored by index.
const char *const PayPanelHeights[] = {"HeightReestr", "HeightSoderg", "HeightNakl"};

QAction *payToolItem(const TForm101 &form, const char *name)
{
    return form.findChild<QAction *>(QLatin1String(name));
}

} // namespace

// A closed dataset or one without fields leaves the earlier snapshot as it is, so a failed opening
// does not wipe the columns already noted.
void TKeptColumns::Take(const mrl::data::DataSet &rows)
{
    if (!rows.isActive() || rows.fieldCount() == 0)
        return;
    m_columns.clear();
    for (const mrl::data::Field *f : rows.fields())
        m_columns.append({f->name(), f->displayLabel(), f->isVisible(), f->displayWidth()});
}

void TKeptColumns::GiveBack(mrl::data::DataSet &rows) const
{
    // Counts only the fields that are found, which keeps the positions without gaps. With A, B and
    // C noted and B now missing, A goes to 0 and C to 1.
    int at = 0;
    for (const Column &c : m_columns) {
        mrl::data::Field *f = rows.findField(c.name);
        if (!f)
            continue;
        f->setDisplayLabel(c.label);
        f->setVisible(c.visible);
        // A noted width of 0 is not applied, and the field keeps the width it has.
        if (c.width > 0)
            f->setDisplayWidth(c.width);
        f->setIndex(at++);
    }
}

QString PaymentSettingsRefusalText()
{
    return QStringLiteral("Для открытия другого окна нет необходимости закрывать это, работа при этом замедляется, "
                          "поэтому Вам не разрешается закрывать это окно!");
}

TPaymentRegisterTools::TPaymentRegisterTools(TForm101 &form) : QObject(&form), m_form(form)
{
    // Must come first, because placePanels at the end of the constructor reads the item N20
    // created here.
    buildLayoutItems();
    // "Форма" asks for the right before its menu opens.
    if (auto *button = form.findChild<QToolButton *>(QStringLiteral("Button5"))) {
        // With a menu attached the button would open it by itself and pass over the check in
        // OpenSettingsMenu.
        button->setMenu(nullptr);
        button->setPopupMode(QToolButton::DelayedPopup);
        connect(button, &QToolButton::clicked, this, [this] { OpenSettingsMenu(); });
    }
    // A choice in the combo box replaces an order by column. SetSort blocks this signal and does
    // the same work itself.
    if (auto *sort = form.findChild<QComboBox *>(QStringLiteral("ComboBox1")))
        connect(sort, &QComboBox::currentIndexChanged, this, [this] {
            dropColumnOrder();
            syncSortItems();
        });
    connect(&form, &TForm101::aboutToReopen, this, [this] { m_kept.Take(m_form.listData()); });
    connect(&form, &TForm101::registerOpened, this, [this] { opened(); });
    mrl::data::SqlDataSet &goods = form.paidGoodsData();
    connect(&goods, &mrl::data::DataSet::aboutToReset, this, [this, &goods] { m_keptGoods.Take(goods); });
    connect(&goods, &mrl::data::DataSet::stateChanged, this, [this, &goods](mrl::data::DataSetState state) {
        if (state == mrl::data::DataSetState::Inactive) {
            // Remembers that the goods were closed. The columns are then restored once per opening
            // and not at each change between other states, such as browsing and editing.
            m_goodsClosed = true;
        } else if (m_goodsClosed) {
            m_goodsClosed = false;
            // The stored layout the first time, then what the user made of it.
            if (m_keptGoods.isEmpty())
                RestorePaymentLayout(goods, PaymentPaidGoodsLayoutName(QStringLiteral("0")));
            else
                m_keptGoods.GiveBack(goods);
        }
    });
    connect(form.menuItem(QStringLiteral("N19")), &QAction::toggled, this, [this] { placePanels(); });
    placePanels();
}

void TPaymentRegisterTools::buildLayoutItems()
{
    QMenu *settings = m_form.settingsMenu();
    const auto add = [this, settings](QMenu *menu, const char *name, const QString &caption, auto handler) {
        QAction *a = menu->addAction(caption);
        // The settings menu owns every item, including those shown in its submenus.
        a->setParent(settings);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    settings->addSeparator();
    // The empty handler is intended: the check mark is only read when the panel sizes are saved.
    add(settings, "NSaverazmer", QStringLiteral("Восстанавливать все размеры"), [] {})->setCheckable(true);
    QAction *height = add(settings, "N20", QStringLiteral("Изменять высоту реестра(содержания)"), [] {});
    height->setCheckable(true);
    connect(height, &QAction::toggled, this, [this] { placePanels(); });

    QMenu *columns = settings->addMenu(QStringLiteral("Настройка видимых колонок "));
    add(columns, "N10", QStringLiteral("Платежные документы"), [this] { chooseColumns(m_form.list(), true); });
    add(columns, "N13", QStringLiteral("Оплаченные товары"), [this] { chooseColumns(m_form.paidGoodsPane(), false); });
    add(columns, "N6", QStringLiteral("Накладные "),
        [this] { chooseColumns(m_form.paidDocuments()->documentGrid(), false); });
    add(columns, "N9", QStringLiteral("Товары по накладной или счету"),
        [this] { chooseColumns(m_form.paidDocuments()->linesGrid(), false); });

    QMenu *choose = settings->addMenu(QStringLiteral("Выбрать шаблон сохраненной формы"));
    QMenu *save = settings->addMenu(QStringLiteral("Сохранить текущую форму как шаблон"));
    // Each pair holds the item that loads a form and the item that saves it. N21 loads form 2 and
    // N22 saves it, while "0" is the layout in current use.
    const char *const templates[][2] = {{"N11", "N12"}, {"N21", "N22"}, {"N31", "N32"}};
    for (int t = 0; t < 3; ++t) {
        const QString digit = QString::number(t + 1);
        add(choose, templates[t][0], digit, [this, digit] { useTemplate(digit); });
        add(save, templates[t][1], digit, [this, digit] { m_form.SaveLayouts(digit); });
    }
    add(settings, "NStandSetupJournal", QStringLiteral("Перейти к стандартной форме таблицы"), [this] { useStandardForm(); });
    add(settings, "NSaveSetupJournal", QStringLiteral("Сохранить текущую форму таблицы"),
        [this] { m_form.SaveLayouts(QStringLiteral("0")); });
    add(settings, "NSetDraw", QStringLiteral("Настройка подсветки"), [this] {
        EditRowRules(m_form.list(), QStringLiteral("Платежных документов"), m_form.listData().database());
    })->setVisible(ScladDrawExists(m_form.listData().database()));
}

// Runs after each opening of the register. Normally it gives the noted columns back, but after a
// request for the standard form it applies the defaults instead.
void TPaymentRegisterTools::opened()
{
    mrl::data::SqlDataSet &rows = m_form.listData();
    if (m_standardPending) {
        // Cleared at once, so that the next ordinary opening keeps the user's columns.
        m_standardPending = false;
        ApplyPaymentListDefaults(rows);
        // The kind only where both kinds are listed.
        if (mrl::data::Field *kind = rows.findField(QStringLiteral("D_POR")))
            kind->setVisible(m_form.currentPage() == 0);
        // The snapshot is replaced once the defaults are complete, otherwise the next reopening
        // would bring the old columns back.
        m_kept.Take(rows);
        if (IsAutoSaveOn())
            m_form.SaveLayouts(QStringLiteral("0"));
        return;
    }
    m_kept.GiveBack(rows);
}

void TPaymentRegisterTools::chooseColumns(mrl::ui::DataGrid *grid, bool registerGrid)
{
    // Any result but 1 from the dialog leaves everything unchanged.
    if (!grid || !grid->dataSet() || ChooseDataSetColumns(*grid->dataSet(), &m_form) != 1)
        return;
    if (registerGrid)
        dropColumnOrder();
    if (IsAutoSaveOn())
        m_form.SaveLayouts(QStringLiteral("0"));
    if (registerGrid)
        m_form.ReopenRegister();
}

void TPaymentRegisterTools::useTemplate(const QString &digit)
{
    m_form.RestoreLayouts(digit);
    if (IsAutoSaveOn())
        m_form.SaveLayouts(QStringLiteral("0"));
    m_form.ReopenRegister();
}

// The request is set before the reopening because opened() reads it during that call. After a
// failure it is withdrawn, or a later opening would reset the columns unasked.
void TPaymentRegisterTools::useStandardForm()
{
    m_standardPending = true;
    if (!m_form.ReopenRegister())
        m_standardPending = false;
}

void TPaymentRegisterTools::SetSort(int order)
{
    auto *combo = m_form.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    const int previous = combo->currentIndex();
    // Nothing has to be reread here, but the click may have unchecked the item, so the checks are
    // set again.
    if (order == previous && m_form.model().orderColumn().isEmpty()) {
        syncSortItems();
        return;
    }
    const QString column = m_form.model().orderColumn();
    const bool descending = m_sortDescending;
    m_form.model().SetOrderColumn(QString());
    // The signal is blocked because the reopening is done explicitly below, where its failure can
    // be handled.
    combo->blockSignals(true);
    combo->setCurrentIndex(order);
    combo->blockSignals(false);
    // On failure the combo box and the column order return to their earlier values. The sort
    // members are cleared only on success, so they need no restoring.
    if (!m_form.ReopenRegister()) {
        combo->blockSignals(true);
        combo->setCurrentIndex(previous);
        combo->blockSignals(false);
        m_form.model().SetOrderColumn(column, descending);
    } else {
        dropColumnOrder();
    }
    syncSortItems();
}

void TPaymentRegisterTools::dropColumnOrder()
{
    m_sortColumn = 0;
    m_sortDescending = false;
    m_form.model().SetOrderColumn(QString());
}

void TPaymentRegisterTools::syncSortItems()
{
    const auto *combo = m_form.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    for (int k = 0; k < 3; ++k)
        if (QAction *a = payToolItem(m_form, PaySortItems[k]))
            a->setChecked(combo && combo->currentIndex() == k);
}

// Sorts by the selected column, or turns the direction when it is chosen again. The new state is
// worked out in local copies and stored only after the register has reopened, so a failure leaves
// the earlier order in place.
void TPaymentRegisterTools::OrderBySelected()
{
    const mrl::data::Field *f = m_form.list()->selectedField();
    if (!f || !TPaymentRegisterModel::IsOrderColumn(f->name()))
        return;
    int column = m_sortColumn;
    bool descending = m_sortDescending;
    QString suffix;
    ToggleSortOrder(*f, column, descending, suffix);
    const QString previous = m_form.model().orderColumn();
    const bool previousDescending = m_sortDescending;
    m_form.model().SetOrderColumn(f->name(), descending);
    if (!m_form.ReopenRegister()) {
        m_form.model().SetOrderColumn(previous, previousDescending);
        return;
    }
    m_sortColumn = column;
    m_sortDescending = descending;
}

void TPaymentRegisterTools::HideSelectedColumn(mrl::ui::DataGrid *grid)
{
    // The list's snapshot includes visibility, so a column hidden there stays hidden after the
    // register is reopened.
    if (mrl::data::Field *f = grid ? grid->selectedField() : nullptr)
        f->setVisible(false);
}

void TPaymentRegisterTools::FindValue(mrl::ui::DataGrid *grid)
{
    if (grid && grid->selectedField())
        mrl::ui::SearchGrid(*grid);
}

void TPaymentRegisterTools::ShowProperties(mrl::ui::DataGrid *grid)
{
    if (grid && grid->dataSet())
        ShowDataSetProperties(*grid->dataSet());
}

void TPaymentRegisterTools::ShowChart()
{
    if (auto *chart = m_form.findChild<QPushButton *>(QStringLiteral("Button2")))
        chart->click();
}

void TPaymentRegisterTools::OpenSettingsMenu()
{
    if (!m_form.allowed(QStringLiteral("ZAKRYTFORM"))) {
        BeepAlarm();
        MessageDlg(PaymentSettingsRefusalText(), TMsgKind::Warning, QMessageBox::Ok);
        return;
    }
    const int page = m_form.currentPage();
    // Set at each opening because it depends on the page: the item shows on pages 0, 1 and 4.
    m_form.menuItem(QStringLiteral("NShowAvans"))->setVisible(page == 0 || page == 1 || page == 4);
    m_form.settingsMenu()->popup(QCursor::pos());
}

// Names the selected column in the two items that act on it and hides them when they do not apply.
// Ordering is offered only in the payment list and for columns the model can sort by.
void TPaymentRegisterTools::PreparePopup(mrl::ui::DataGrid *grid)
{
    const mrl::data::Field *f = grid ? grid->selectedField() : nullptr;
    if (QAction *find = payToolItem(m_form, "NFind")) {
        find->setVisible(f != nullptr);
        find->setText(QStringLiteral("Найти значение ") + (f ? f->displayLabel() : QString()));
    }
    if (QAction *order = payToolItem(m_form, "NORDERBY")) {
        const bool shown = f && grid == m_form.list() && TPaymentRegisterModel::IsOrderColumn(f->name());
        order->setVisible(shown);
        order->setText(QStringLiteral("Упорядочить по ") + (shown ? f->displayLabel() : QString()));
    }
}

// Qt ignores the shortcut of a hidden action. Both items are shown again on closing, so Ctrl+F and
// Ctrl+D work from the keyboard whatever the last popup hid.
void TPaymentRegisterTools::PopupClosed()
{
    for (const char *name : {"NFind", "NORDERBY"})
        if (QAction *a = payToolItem(m_form, name))
            a->setVisible(true);
}

void TPaymentRegisterTools::placePanels()
{
    // The panel that keeps its height: the paid goods at the bottom, or the
    // register at the top.
    const bool goodsKeep = m_form.menuItem(QStringLiteral("N20"))->isChecked()
        || !m_form.menuItem(QStringLiteral("N19"))->isChecked();
    QSplitter *split = m_form.panels();
    // On resizing, the panel with factor 0 keeps its height and the other takes up the change.
    // With N19 checked and N20 not, the register keeps its height.
    split->setStretchFactor(0, goodsKeep ? 1 : 0);
    split->setStretchFactor(1, goodsKeep ? 0 : 1);
}

void SavePaymentPanelSizes(TForm101 &form, TSaveConfig &cfg)
{
    const bool keep = form.menuItem(QStringLiteral("NSaverazmer"))->isChecked();
    cfg.WriteBool(QStringLiteral("NSaverazmer"), keep);
    cfg.WriteBool(QStringLiteral("N20"), form.menuItem(QStringLiteral("N20"))->isChecked());
    // Sizes stored earlier are left untouched when they are not to be kept.
    if (!keep)
        return;
    const QList<int> sizes = form.panels()->sizes();
    // value(i) gives 0 for a panel the splitter does not have, so three entries are written in any
    // case.
    for (int i = 0; i < 3; ++i)
        cfg.WriteInteger(QLatin1String(PayPanelHeights[i]), sizes.value(i));
}

void RestorePaymentPanelSizes(TForm101 &form, const TSaveConfig &cfg)
{
    const bool keep = cfg.ReadBool(QStringLiteral("NSaverazmer"), true);
    form.menuItem(QStringLiteral("NSaverazmer"))->setChecked(keep);
    // Changing this check emits toggled, which sets the stretch factors before the sizes are
    // applied.
    form.menuItem(QStringLiteral("N20"))->setChecked(cfg.ReadBool(QStringLiteral("N20"), false));
    if (!keep)
        return;
    QList<int> sizes;
    for (const char *key : PayPanelHeights)
        sizes << std::max(0, cfg.ReadInteger(QLatin1String(key), 0));
    // Missing or negative entries become 0. A register height of 0 means there is nothing usable,
    // and the splitter keeps its present sizes.
    if (sizes[0] > 0)
        form.panels()->setSizes(sizes);
}

} // namespace tvrx
