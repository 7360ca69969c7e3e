/*
 * Builds the parts register windows share: drop-down menus on the tool bar, status labels, sorting
 * by a title click, the colouring of overdue contracts, and grid layouts that survive reopening
 * and closing. StartRegister and StopRegister bracket a window's life: the first reads the sort
 * and the columns, the second writes them back. Where rows are reopened while the window stays,
 * TKeptGridLayout hooks their open event and shares its State with that hook. Menus and hooks hold
 * references to the session, the rows and the grid, so these must outlive their use.
 */
#include "crm/records/RegisterTools.h"

#include "clientui/ExcelExport.h"
#include "clientui/FieldSearch.h"
#include "clientui/GridColumnsFile.h"
#include "clientui/HelpTopics.h"
#include "clientui/ToolbarLook.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DualList.h"
#include "platform/ui/GridSearch.h"
#include "platform/ui/WidgetServices.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace crm {

// A field missing from the rows appears under its bare name: an unknown DG_DATE gives "поле
// <DG_DATE>".
QString sortText(const mrl::data::DataSet &rows, const QString &field, bool desc)
{
    const mrl::data::Field *f = rows.findField(field);
    return (desc ? QStringLiteral("Cорт. по убыванию поле <") : QStringLiteral("Cорт. по возрастанию поле <")) +
           (f ? f->displayLabel() : field) + QStringLiteral(">");
}

// Both labels come back through the reference parameters; the bar owns them once added, so callers
// must not delete them.
QStatusBar *statusBar(QWidget *parent, QLabel *&first, QLabel *&second)
{
    auto *bar = new QStatusBar(parent);
    first = new QLabel(parent);
    first->setMinimumWidth(300);
    second = new QLabel(parent);
    second->setMinimumWidth(300);
    bar->addWidget(first);
    bar->addWidget(second);
    return bar;
}

QMenu *addDropDown(QToolBar *tools, const QString &caption)
{
    auto *button = new QToolButton(tools);
    button->setText(caption);
    button->setToolTip(caption);
    button->setPopupMode(QToolButton::InstantPopup);
    // A button put on the bar as a widget takes the bar's look only when told.
    button->setToolButtonStyle(tools->toolButtonStyle());
    QObject::connect(tools, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
    // The button owns the menu and the bar owns the button, so the returned pointer is good only
    // as long as the bar.
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    tools->addWidget(button);
    return menu;
}

QMenu *addFindMenu(QToolBar *tools, TCrmSession &session, mrl::data::DataSet &rows)
{
    QMenu *find = addDropDown(tools, QStringLiteral("Найти"));
    // Refilling on each opening keeps the entries in step with the column chooser and with rows
    // whose fields were made anew; entries built once could refer to fields that are gone.
    QObject::connect(find, &QMenu::aboutToShow, find, [find, &session, &rows] {
        find->clear();
        tvrx::FillFieldSearchPopup(*find, rows, [&](mrl::data::Field &f) { tvrx::ShowFieldSearch(session.Store(), f, rows, true); });
    });
    return find;
}

QMenu *addSetupMenu(QToolBar *tools, mrl::ui::DataGrid *grid, mrl::data::DataSet &rows, int look)
{
    // Read once here, so the bar needs its parent before this call.
    QWidget *owner = tools->parentWidget();
    QMenu *setup = addDropDown(tools, QStringLiteral("Настройка"));
    if (look > 0)
        tvrx::AddToolbarLookItems(setup, tools, look);
    setup->addAction(QStringLiteral("Настройка видимых колонок ..."), owner, [owner, grid, &rows] {
        // Dragged widths are taken from the grid first, because an accepted dialog binds the data
        // set again, which could otherwise lose them.
        grid->storeColumnWidths();
        mrl::ui::TDualListDlg dialog(owner);
        dialog.SetRegisterColumnMode(rows);
        if (tvrx::ExecModal(dialog) == QDialog::Accepted)
            grid->setDataSet(&rows);
    });
    return setup;
}

void addColumnSearch(mrl::ui::DataGrid *grid)
{
    auto *search = new QAction(QStringLiteral("Поиск по колонке"), grid);
    search->setObjectName(QStringLiteral("SearchColumn"));
    search->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // The shortcut works only while the focus is in this grid, so several grids of one window can
    // each have their own Ctrl+F without ambiguity.
    search->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(search, &QAction::triggered, grid, [grid] {
        if (grid->selectedField())
            mrl::ui::SearchGrid(*grid);
    });
    grid->addAction(search);
}

QMenu *addPrintMenu(QToolBar *tools, const QString &printCaption, std::function<void()> printRecord, const QString &excelCaption,
                    std::function<void()> exportToExcel)
{
    QWidget *owner = tools->parentWidget();
    QMenu *print = addDropDown(tools, QStringLiteral("Печатать"));
    // An empty caption leaves the item out and printRecord unused, which lets the shorter
    // addRegisterTools pass an empty function.
    if (!printCaption.isEmpty())
        print->addAction(printCaption, owner, std::move(printRecord));
    print->addAction(excelCaption, owner, std::move(exportToExcel));
    return print;
}

void addRegisterTools(QToolBar *tools, TCrmSession &session, mrl::ui::DataGrid *grid, mrl::data::DataSet &rows,
                      const QString &printCaption, std::function<void()> printRecord, const QString &excelCaption,
                      std::function<void()> exportToExcel)
{
    addFindMenu(tools, session, rows);
    addSetupMenu(tools, grid, rows);
    addPrintMenu(tools, printCaption, std::move(printRecord), excelCaption, std::move(exportToExcel));
    addColumnSearch(grid);
}

void addHelpAndExit(QToolBar *tools, QWidget *window, int helpContext)
{
    tvrx::AddHelpAction(tools, window, helpContext, mrl::ui::StandardIcon(window, QStyle::SP_DialogHelpButton));
    addExit(tools, window);
}

void addExit(QToolBar *tools, QWidget *window)
{
    tools->addAction(mrl::ui::StandardIcon(window, QStyle::SP_DialogCloseButton), QStringLiteral("Выход"), window,
                     [window] { mrl::ui::CloseOwnFrame(window); });
}

void saveLayout(tvrx::TValueStore &store, mrl::ui::DataGrid *grid, const std::function<void(mrl::IniFile &)> &save)
{
    // The widths are stored whatever the setting says; the setting decides only about the file.
    grid->storeColumnWidths();
    if (!tvrx::TIniSettings(store).GetSaveDBGridColumn())
        return;
    // Finding the path, opening the file and writing it all run inside the try, so an mrl::Error
    // from any of them reaches the store and not the closing window.
    try {
        mrl::IniFile file(tvrx::GridColumnsPath(store));
        save(file);
    } catch (const mrl::Error &e) {
        store.WriteFailed(e.message());
    }
}

struct TKeptGridLayout::State {
    tvrx::TValueStore &store;
    mrl::ui::DataGrid *grid;
    mrl::data::DataSet &rows;
    QString section, prefix;
    bool opened = false;
    bool taken = false; // by BeforeClose since the last open
    QList<const mrl::data::Field *> fields; // as they were at the last open, in no order
    QStringList names;
    // What a reopen falls back on when the fields themselves no longer carry the user's layout;
    // written by BeforeClose and after each open.
    tvrx::TGridLayout layout;
};

namespace {

// A data set's fields and their names apart from their order (the user moves them).
QList<const mrl::data::Field *> fieldSet(const mrl::data::DataSet &ds)
{
    QList<const mrl::data::Field *> fields;
    for (const mrl::data::Field *f : ds.fields())
        fields << f;
    // Sorting by address removes the display order, so a column the user moved does not make the
    // set look different.
    std::sort(fields.begin(), fields.end());
    return fields;
}

// Compared beside the pointers, because a new field may be created at the address of a freed one.
QStringList nameSet(const mrl::data::DataSet &ds)
{
    QStringList names;
    for (const mrl::data::Field *f : ds.fields())
        names << f->name();
    names.sort();
    return names;
}

} // namespace

TKeptGridLayout::TKeptGridLayout(tvrx::TValueStore &store, mrl::ui::DataGrid *grid, mrl::data::DataSet &rows, QString section,
                                 QString prefix)
    : m_state(std::make_shared<State>(State{store, grid, rows, std::move(section), std::move(prefix)}))
{
    // The hook already on the rows is wrapped, not replaced, so it must be set before this object
    // is made; one assigned later would drop the layout keeping.
    rows.hooks.afterOpen = [kept = m_state, own = std::move(rows.hooks.afterOpen)](mrl::data::DataSet &ds) {
        // Judged before the earlier hook runs, since that hook may reset captions and widths.
        // Untouched fields still hold the user's latest changes and are read directly; after
        // BeforeClose, or with new fields, the remembered layout is used.
        const bool same = kept->opened && !kept->taken && fieldSet(ds) == kept->fields && nameSet(ds) == kept->names;
        const tvrx::TGridLayout chosen = same ? tvrx::GridLayoutOf(ds) : kept->layout;
        if (own)
            own(ds);
        // Applied after the earlier hook so that the user's layout wins. Only the first open reads
        // the file.
        if (kept->opened)
            tvrx::ApplyGridLayout(chosen, ds);
        else
            guarded([&] { tvrx::LoadGridColumns(mrl::IniFile(tvrx::GridColumnsPath(kept->store)), kept->section, kept->prefix, ds); });
        kept->opened = true;
        kept->taken = false;
        kept->fields = fieldSet(ds);
        kept->names = nameSet(ds);
        kept->layout = tvrx::GridLayoutOf(ds);
    };
}

void TKeptGridLayout::BeforeClose()
{
    State &kept = *m_state;
    if (!kept.opened || !kept.rows.isActive())
        return;
    // The grid may be showing another data set, whose widths must not be written into these rows.
    if (kept.grid->dataSet() == &kept.rows)
        kept.grid->storeColumnWidths();
    kept.layout = tvrx::GridLayoutOf(kept.rows);
    kept.taken = true;
}

void TKeptGridLayout::Save()
{
    if (!m_state->opened)
        return; // never opened: what was stored stays
    // Brings the remembered layout up to date first; rows closed by now have no fields to save
    // from, so the file is left as it is.
    BeforeClose();
    if (!m_state->rows.isActive())
        return;
    saveLayout(m_state->store, m_state->grid, [this](mrl::IniFile &file) { SaveInto(file); });
}

void TKeptGridLayout::SaveInto(mrl::IniFile &file) const
{
    const State &kept = *m_state;
    if (!kept.opened)
        return;
    if (kept.grid->dataSet() == &kept.rows)
        kept.grid->storeColumnWidths();
    tvrx::SaveGridColumns(file, kept.section, kept.prefix, kept.rows);
}

QString exportGrid(mrl::ui::DataGrid *grid)
{
    try {
        return tvrx::ExportGridToExcel(grid);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    return {};
}

void StartRegister(TCrmSession &session, TFilteredRegister &reg, mrl::data::DataSet &rows, mrl::ui::DataGrid *grid,
                   const QString &section, const QString &prefix, const std::function<void()> &refresh)
{
    // The reg is held by reference and must outlive the grid's clicks, while refresh is copied. It
    // runs here only when SortBy reports true.
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, grid, [grid, &reg, refresh](int column) {
        if (const mrl::data::Field *f = grid->fieldAt(column))
            guarded([&] {
                if (reg.SortBy(f->name()))
                    refresh();
            });
    });
    // The stored sort has to be in place before the first Rebuild, and the columns are loaded
    // before the grid is bound, so that it starts with the stored layout.
    reg.LoadSort(session.Store());
    reg.OnRebuilt = refresh;
    guarded([&] { reg.Rebuild(); });
    guarded([&] { tvrx::LoadGridColumns(mrl::IniFile(tvrx::GridColumnsPath(session.Store())), section, prefix, rows); });
    grid->setDataSet(&rows);
    refresh();
}

void StopRegister(TCrmSession &session, const TFilteredRegister &reg, const mrl::data::DataSet &rows, mrl::ui::DataGrid *grid,
                  const QString &section, const QString &prefix)
{
    // The sort is saved regardless of the setting that governs the column layout.
    reg.SaveSort(session.Store());
    saveLayout(session.Store(), grid, [&](mrl::IniFile &file) { tvrx::SaveGridColumns(file, section, prefix, rows); });
}

void showContactTechnique(mrl::data::SqlDataSet &technique, mrl::ui::DataGrid *grid, mrl::data::DataSet &contacts)
{
    guarded([&] {
        technique.close();
        // CN_ID is read only when a current contact exists.
        technique.setParam(QStringLiteral("id"), contacts.isActive() && !contacts.isEmpty()
                                                     ? QString::number(contacts.fieldByName(QStringLiteral("CN_ID")).asInteger())
                                                     : QString());
        technique.open();
        // The captions are set again after each open, and a column absent from the result is
        // skipped.
        for (const auto &[field, label] : {std::pair{"VIN", "Вид товара"}, {"ID_TEH", "ID техники"}})
            if (mrl::data::Field *f = technique.findField(QLatin1String(field)))
                f->setDisplayLabel(QString::fromUtf8(label));
        grid->setDataSet(&technique);
    });
}

// The comparison is strict: an end of 12:00 is not overdue at 12:00 but is at 12:01. Null, invalid
// and unconvertible values count as no end at all.
bool IsContractOverdue(const QVariant &end, const QDateTime &now)
{
    if (end.isNull() || !end.isValid())
        return false;
    const QDateTime at = end.toDateTime();
    return at.isValid() && at.date().year() > 0 && at < now;
}

void PaintOverdueEnd(mrl::ui::DataGrid *grid, const QString &column)
{
    // Asked per cell with the clock read each time, so a contract running out while the window is
    // open turns red on a later repaint. An empty result leaves the cell's usual look.
    grid->setFieldStyleHook([grid, column](int row, const mrl::data::Field &field, bool selected)
                                -> std::optional<mrl::ui::DataGrid::TCellStyle> {
        if (field.name().compare(column, Qt::CaseInsensitive) != 0 || !grid->dataSet())
            return std::nullopt;
        if (!IsContractOverdue(grid->dataSet()->rowValue(row, field.slot()), QDateTime::currentDateTime()))
            return std::nullopt;
        return mrl::ui::DataGrid::TCellStyle{selected ? QColor(Qt::darkMagenta) : QColor(Qt::red), QColor(Qt::white)};
    });
}

} // namespace crm
