/*
 * Builds and runs the settings dialog of the goods list. The constructor fills the controls from
 * the list's settings and state, and accept writes them back. The buttons for columns, fonts,
 * layouts and complex sorts work on the open list at once, so Cancel does not undo what they did.
 * Two flags record whether the goods or the lots query has to be rebuilt; they are set by
 * comparing with the values found at the start or by a confirmed choice of columns.
 */
#include "tvrx_cs/catalogue/GoodsSettingsDialog.h"
#include "tvrx_cs/catalogue/GoodsRowColours.h"
#include "clientui/RowRulesEditor.h"

#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/catalogue/GoodsListPanes.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "client/SaveConfig.h"
#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/ui/DataGrid.h"
#include "clientui/HelpTopics.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Shared by all dialogs of the process and tested when a menu item is chosen, so a change also
// takes effect in a dialog that is already open.
GoodsRowRulesEditor g_rowRulesEditor;

// Sort indexes 0 to 7 are the fixed orders, 8 to 12 the user's own. The latter are stored in
// complexSorts at sort - 8, so sort 12 is element 4.
constexpr int FirstComplexSort = 8;

// Without a stored name the sort is numbered from one: sort 8 becomes "Сортировка 1", sort 12
// "Сортировка 5".
QString complexSortName(int sort)
{
    return TSaveConfig::Create(DestWorkstation, GoodsSettingsSection)
        .ReadString(QStringLiteral("STOrderNames%1").arg(sort), QStringLiteral("Сортировка %1").arg(sort - 7));
}

} // namespace

void SetGoodsRowRulesEditor(GoodsRowRulesEditor editor)
{
    // Passing an empty function brings back the standard rules editor.
    g_rowRulesEditor = std::move(editor);
}

// Wraps the action so that the program's own exceptions do not escape from a Qt slot, where they
// could not be handled properly. Abort ends the action silently, while an Error is shown to the
// user. The button still has to be put into a layout by the caller.
QPushButton *TFormUstnST::addButton(const QString &caption, const QString &hint, const std::function<void()> &run)
{
    auto *b = new QPushButton(caption, this);
    b->setToolTip(hint);
    connect(b, &QPushButton::clicked, this, [this, run] {
        try {
            run();
        } catch (const mrl::Abort &) {
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    });
    return b;
}

TFormUstnST::TFormUstnST(TForm202 *list) : QDialog(list), m_list(list)
{
    setObjectName(QStringLiteral("TFormUstnST"));
    setWindowTitle(QStringLiteral("Установки справочника товаров"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    m_searchField = new QComboBox(this);
    m_searchField->addItems(TForm202::SearchFieldItems());
    m_searchField->setCurrentIndex(list->searchField());
    form->addRow(QStringLiteral(" Поиск по "), m_searchField);

    auto *match = new QGroupBox(this);
    auto *matchLayout = new QVBoxLayout(match);
    m_match = new QButtonGroup(this);
    const char *const matches[] = {"Поиск по первым символам", "Поиск по вхождению", "Поиск по совпадению"};
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(QString::fromUtf8(matches[i]), match);
        m_match->addButton(r, i);
        matchLayout->addWidget(r);
    }
    // The button ids equal the stored values 0 to 2. The clamp turns a stored 7 into 2; without it
    // button(7) would return null and the next line would crash.
    const int mode = std::clamp(list->goodsSetting(QStringLiteral("PoiskFirstSym1"), 0), 0, 2);
    m_match->button(mode)->setChecked(true);
    layout->addWidget(match);

    auto *shown = new QGroupBox(QStringLiteral("Панель поиска показывать"), this);
    auto *shownLayout = new QHBoxLayout(shown);
    m_searchShown = new QButtonGroup(this);
    const char *const shownItems[] = {"Всегда", "При вводе первой буквы"};
    for (int i = 0; i < 2; ++i) {
        auto *r = new QRadioButton(QString::fromUtf8(shownItems[i]), shown);
        m_searchShown->addButton(r, i);
        shownLayout->addWidget(r);
    }
    // Id 0 stands for always showing the search panel; accept compares with the same id.
    m_searchShown->button(list->searchLineShown() ? 0 : 1)->setChecked(true);
    layout->addWidget(shown);

    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("ComboSort"));
    m_sort->addItems({QStringLiteral("По артикулам"), QStringLiteral("По наименованиям"),
                      QStringLiteral("По группам и наименованиям"), QStringLiteral("По коду ОКДП"),
                      QStringLiteral("По наименованию и цене"), QStringLiteral("По описанию"),
                      QStringLiteral("По валютной цене"), QStringLiteral("По свободному остатку")});
    // These items follow the eight fixed ones, so the position in the box is the sort index
    // itself. Inserting an item above would shift the meaning of the indexes kept in the list's
    // state.
    for (int sort = FirstComplexSort; sort <= 12; ++sort)
        m_sort->addItem(complexSortName(sort));
    const int current = list->state().sortIndex;
    // An index outside 0 to 12 falls back to the first order; accept then sees a difference from
    // the state and asks for a rebuild.
    m_sort->setCurrentIndex(current >= 0 && current <= 12 ? current : 0);
    // Remembers the text of the complex order in force, because it can be edited without changing
    // the index. For a fixed order it stays empty.
    if (current >= FirstComplexSort && current <= 12)
        m_sortAtStart = list->state().complexSorts[std::size_t(current - FirstComplexSort)];
    auto *sortRow = new QHBoxLayout;
    sortRow->addWidget(m_sort, 1);
    sortRow->addWidget(addButton(QStringLiteral("..."), QStringLiteral("Настройка дополнительных способов сортировки"),
                                 [this] { editComplexSort(); }));
    form->addRow(QStringLiteral("Способ упорядочивания товаров"), sortRow);
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so filling
    // the box above opens no editor. Choosing a complex sort that has no order yet opens the
    // editor at once.
    connect(m_sort, &QComboBox::activated, this, [this](int sort) {
        if (sort >= FirstComplexSort &&
            m_list->state().complexSorts[std::size_t(sort - FirstComplexSort)].trimmed().isEmpty())
            editComplexSort();
    });

    m_lots = new QComboBox(this);
    m_lots->setObjectName(QStringLiteral("ComboLots"));
    m_lots->addItems({QStringLiteral("Не нужен"), QStringLiteral("По партиям"), QStringLiteral("По срокам"),
                      QStringLiteral("По остатку")});
    // The clamped value is kept for the comparison in accept: a stored 5 is shown as 3 and is not
    // rewritten unless another order is chosen.
    m_lotsAtStart = std::clamp(list->goodsSetting(QStringLiteral("PartOrder"), 0), 0, 3);
    m_lots->setCurrentIndex(m_lotsAtStart);
    form->addRow(QStringLiteral("Способ упорядочивания партий"), m_lots);

    const QString groupSuffix = list->goodsSetting(QStringLiteral("CorrAllGroup"), 0) == 1 ? QStringLiteral(" группы") : QString();
    m_allScl = new QCheckBox(QStringLiteral("Распространять изменения на все склады") + groupSuffix, this);
    m_allScl->setObjectName(QStringLiteral("CheckCorrAllScl"));
    m_allScl->setChecked(list->goodsSetting(QStringLiteral("CorrAllScl"), 0) != 0);
    m_allNew = new QCheckBox(QStringLiteral("Добавлять карточку нового товара на все склады ") + groupSuffix, this);
    m_allNew->setObjectName(QStringLiteral("CheckCorrAllSclNew"));
    m_allNew->setChecked(list->goodsSetting(QStringLiteral("CorrAllScl_new"), 0) != 0);
    // Without this right the first box keeps its state but cannot be changed, so accept writes it
    // back as it was read. The second is cleared and hidden, so accept stores 0 for it.
    if (!StartupSteps().IsFunctionAllowed(QStringLiteral("N99"))) {
        m_allScl->setEnabled(false);
        m_allNew->setChecked(false);
        m_allNew->setVisible(false);
    }
    layout->addWidget(m_allScl);
    layout->addWidget(m_allNew);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addButton(QStringLiteral("Колонки"), QStringLiteral("Перечень отображаемых  данных о товаре"), [this] {
        // The right is tested first, so without it the column chooser does not open. Result 1
        // means a confirmed choice, and the goods query must then be rebuilt.
        if (StartupSteps().IsFunctionAllowed(QStringLiteral("ColTvr")) &&
            ChooseDataSetColumns(m_list->table().dataSet(), this) == 1)
            m_goodsChanged = true;
    }));
    buttons->addWidget(addButton(QStringLiteral("Шрифт загл."), QStringLiteral("Выбор шрифта заголовков колонок"), [this] {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, m_list->grid()->horizontalHeader()->font(), this);
        // Set directly on the visible grid, so the new font shows while the dialog is still open.
        if (ok)
            m_list->grid()->horizontalHeader()->setFont(f);
    }));
    buttons->addWidget(addButton(QStringLiteral("Шрифт табл."), QStringLiteral("Выбор шрифта таблицы"), [this] {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, m_list->grid()->font(), this);
        if (ok)
            m_list->grid()->setFont(f);
    }));

    auto *saveMenu = new QMenu(this);
    // Saves what the list holds now; values changed in this dialog's boxes reach the list only in
    // accept.
    saveMenu->addAction(QStringLiteral("Сохранить все текущие &установки"), this, [this] { m_list->SaveSettings(); });
    // Layout 0 is the current form, while names 1 to 5 below are the templates.
    saveMenu->addAction(QStringLiteral("Сохранить &текущую форму таблицы"), this,
                        [this] { SaveGridLayout(&m_list->table().dataSet(), QStringLiteral("SpravTovar0")); });
    QMenu *asTemplate = saveMenu->addMenu(QStringLiteral("Сохранить текущую форму как &шаблон"));
    auto *restoreMenu = new QMenu(this);
    restoreMenu->addAction(QStringLiteral("Перейти к стандартной форме таблицы"), this, [this] {
        m_list->ResetDefaultColumns();
        // Must follow the reset, since putting the standard columns back could make the accounting
        // prices visible again. Restoring a template below needs the same step.
        TForm202::HideAccountingPrices(m_list->table().dataSet());
        m_list->grid()->setFont(QFont(QStringLiteral("MS Sans Serif"), 9));
    });
    QMenu *fromTemplate = restoreMenu->addMenu(QStringLiteral("Выбрать шаблон сохраненной формы"));
    for (int i = 1; i <= 5; ++i) {
        // The actions run long after the loop has ended, so they capture the name by value.
        const QString name = QStringLiteral("SpravTovar%1").arg(i);
        asTemplate->addAction(QStringLiteral("Форма &%1").arg(i), this,
                              [this, name] { SaveGridLayout(&m_list->table().dataSet(), name); });
        fromTemplate->addAction(QStringLiteral("Форма &%1").arg(i), this, [this, name] {
            RestoreGridLayout(&m_list->table().dataSet(), name);
            TForm202::HideAccountingPrices(m_list->table().dataSet());
        });
    }
    restoreMenu->addAction(QStringLiteral("Отмена"));
    const QPoint menuAt(-50, 20);
    // The position is counted from the dialog's corner, not from the button: with the corner at
    // (300, 200) the menu opens at (250, 220). Since popup returns at once, the menu belongs to
    // the dialog and not to this call.
    buttons->addWidget(addButton(QStringLiteral("Сохранить"), QStringLiteral("Сохранить текущие настройки"),
                                 [this, saveMenu, menuAt] { saveMenu->popup(mapToGlobal(QPoint(0, 0)) + menuAt); }));
    buttons->addWidget(addButton(QStringLiteral("Загрузить"), QStringLiteral("Установить сохраненные ранее настройки"),
                                 [this, restoreMenu, menuAt] { restoreMenu->popup(mapToGlobal(QPoint(0, 0)) + menuAt); }));
    // No topic of its own: the contents.
    buttons->addWidget(addButton(QStringLiteral("Помощь"), QString(), [] { ShowHelpContext(0); }));
    // The colouring button exists only if the goods database has SCL_DRAW.
    if (IsTableOrView(QStringLiteral("SCL_DRAW"), m_list->goodsDatabase())) {
        auto *rules = new QMenu(this);
        rules->addAction(QStringLiteral("Справочника товаров"), this, [this] {
            if (g_rowRulesEditor)
                g_rowRulesEditor(m_list->grid(), GoodsRuleGrid, this);
            else
                EditRowRules(m_list->grid(), GoodsRuleGrid, m_list->goodsDatabase());
        });
        rules->addAction(QStringLiteral("Партии товара"), this, [this] {
            // While the list has no panes, there is no lots grid and the chosen editor is called
            // with a null grid.
            mrl::ui::DataGrid *lots = m_list->panes() ? m_list->panes()->lotsGrid() : nullptr;
            if (g_rowRulesEditor)
                g_rowRulesEditor(lots, LotsRuleGrid, this);
            else
                EditRowRules(lots, LotsRuleGrid, m_list->goodsDatabase());
        });
        buttons->addWidget(addButton(QStringLiteral("Подсветка"), QString(), [rules] { rules->popup(QCursor::pos()); }));
    }
    layout->addLayout(buttons);

    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // QDialog::accept is virtual, so the connection ends in this class's accept and the settings
    // are written.
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

// Edits the order and name of the complex sort chosen in the box. It works on copies, so leaving
// the editor without confirming changes nothing. A confirmed order goes into the list's state and
// the workstation settings at once, without waiting for OK.
void TFormUstnST::editComplexSort()
{
    const int sort = m_sort->currentIndex();
    if (sort < FirstComplexSort)
        return;
    QString order = m_list->state().complexSorts[std::size_t(sort - FirstComplexSort)];
    QString name = m_sort->itemText(sort);
    if (ChooseSortOrder(m_list->table().dataSet(), order, name, true, this) != 1)
        return;
    m_list->state().complexSorts[std::size_t(sort - FirstComplexSort)] = order;
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, GoodsSettingsSection);
    cfg.WriteString(QStringLiteral("STNewOrder%1").arg(sort), order);
    // The same key is read by complexSortName when the dialog is next built.
    cfg.WriteString(QStringLiteral("STOrderNames%1").arg(sort), name);
    m_sort->setItemText(sort, name);
}

// Hands the controls' values to the list and works out which queries are out of date. The flags
// are set before the base class closes the dialog, so the caller can read them as soon as it
// returns.
void TFormUstnST::accept()
{
    m_list->setSearchField(m_searchField->currentIndex());
    m_list->setGoodsSetting(QStringLiteral("PoiskFirstSym1"), m_match->checkedId());
    m_list->setSearchLineShown(m_searchShown->checkedId() == 0);
    m_list->setGoodsSetting(QStringLiteral("SrchVisible"), m_searchShown->checkedId() == 0 ? 1 : 0);
    GoodsQueryState &state = m_list->state();
    const int sort = m_sort->currentIndex();
    // Catches an order edited under an unchanged index: sort 9 going from "A" to "A,B" needs a
    // rebuild though the index is still 9. Editing sort 9 and then going back to sort 2, which was
    // in force, needs none.
    const bool complexChanged =
        sort >= FirstComplexSort && state.complexSorts[std::size_t(sort - FirstComplexSort)] != m_sortAtStart;
    if (sort != state.sortIndex || complexChanged) {
        state.sortIndex = sort;
        m_goodsChanged = true;
    }
    m_list->setGoodsSetting(QStringLiteral("CorrAllScl"), m_allScl->isChecked() ? 1 : 0);
    m_list->setGoodsSetting(QStringLiteral("CorrAllScl_new"), m_allNew->isChecked() ? 1 : 0);
    if (m_lots->currentIndex() != m_lotsAtStart) {
        m_list->setGoodsSetting(QStringLiteral("PartOrder"), m_lots->currentIndex());
        m_lotsChanged = true;
    }
    QDialog::accept();
}

} // namespace tvrx
