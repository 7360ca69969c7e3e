#include "crm/records/RegisterTools.h"

#include "clientui/ExcelExport.h"
#include "clientui/FieldSearch.h"
#include "clientui/GridColumnsFile.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DualList.h"
#include "platform/ui/GridSearch.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace crm {

QString sortText(const mrl::data::DataSet &rows, const QString &field, bool desc)
{
    const mrl::data::Field *f = rows.findField(field);
    return (desc ? QStringLiteral("Cорт. по убыванию поле <") : QStringLiteral("Cорт. по возрастанию поле <")) +
           (f ? f->displayLabel() : field) + QStringLiteral(">");
}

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

void addRegisterTools(QToolBar *tools, TCrmSession &session, mrl::ui::DataGrid *grid, mrl::data::DataSet &rows,
                      const QString &printCaption, std::function<void()> printRecord, const QString &excelCaption,
                      std::function<void()> exportToExcel)
{
    QWidget *owner = tools->parentWidget();
    const auto dropDown = [&](const QString &caption) {
        auto *button = new QToolButton(tools);
        button->setText(caption);
        button->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(button);
        button->setMenu(menu);
        tools->addWidget(button);
        return menu;
    };
    QMenu *find = dropDown(QStringLiteral("Найти"));
    QObject::connect(find, &QMenu::aboutToShow, find, [find, &session, &rows] {
        find->clear();
        tvrx::FillFieldSearchPopup(*find, rows, [&](mrl::data::Field &f) { tvrx::ShowFieldSearch(session.Store(), f, rows, true); });
    });
    QMenu *setup = dropDown(QStringLiteral("Настройка"));
    setup->addAction(QStringLiteral("Настройка видимых колонок ..."), owner, [owner, grid, &rows] {
        grid->storeColumnWidths();
        mrl::ui::TDualListDlg dialog(owner);
        dialog.SetRegisterColumnMode(rows);
        if (tvrx::ExecModal(dialog) == QDialog::Accepted)
            grid->setDataSet(&rows);
    });
    QMenu *print = dropDown(QStringLiteral("Печатать"));
    if (!printCaption.isEmpty())
        print->addAction(printCaption, owner, std::move(printRecord));
    print->addAction(excelCaption, owner, std::move(exportToExcel));
    // The grid's context menu: the search in its selected column.
    auto *search = new QAction(QStringLiteral("Поиск по колонке"), grid);
    search->setObjectName(QStringLiteral("SearchColumn"));
    search->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    search->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(search, &QAction::triggered, grid, [grid] {
        if (grid->selectedField())
            mrl::ui::SearchGrid(*grid);
    });
    grid->addAction(search);
}

void saveLayout(tvrx::TValueStore &store, mrl::ui::DataGrid *grid, const std::function<void(mrl::IniFile &)> &save)
{
    grid->storeColumnWidths();
    if (!tvrx::TIniSettings(store).GetSaveDBGridColumn())
        return;
    try {
        mrl::IniFile file(tvrx::GridColumnsPath(store));
        save(file);
    } catch (const mrl::Error &e) {
        store.WriteFailed(e.message());
    }
}

TKeptGridLayout::TKeptGridLayout(tvrx::TValueStore &store, mrl::ui::DataGrid *grid, mrl::data::DataSet &rows, QString section,
                                 QString prefix)
    : m_store(store), m_grid(grid), m_rows(rows), m_section(std::move(section)), m_prefix(std::move(prefix))
{
    rows.hooks.afterOpen = [this, own = std::move(rows.hooks.afterOpen)](mrl::data::DataSet &ds) {
        if (own)
            own(ds);
        if (m_opened)
            tvrx::ApplyGridLayout(m_layout, ds);
        else
            guarded([&] { tvrx::LoadGridColumns(mrl::IniFile(tvrx::GridColumnsPath(m_store)), m_section, m_prefix, ds); });
        m_opened = true;
    };
}

void TKeptGridLayout::BeforeClose()
{
    if (!m_opened || !m_rows.isActive())
        return;
    if (m_grid->dataSet() == &m_rows)
        m_grid->storeColumnWidths();
    m_layout = tvrx::GridLayoutOf(m_rows);
}

void TKeptGridLayout::Save()
{
    if (!m_opened)
        return; // never opened: what was stored stays
    BeforeClose();
    if (!m_rows.isActive())
        return;
    saveLayout(m_store, m_grid, [this](mrl::IniFile &file) { tvrx::SaveGridColumns(file, m_section, m_prefix, m_rows); });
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
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, grid, [grid, &reg, refresh](int column) {
        if (const mrl::data::Field *f = grid->fieldAt(column))
            guarded([&] {
                if (reg.SortBy(f->name()))
                    refresh();
            });
    });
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
    reg.SaveSort(session.Store());
    saveLayout(session.Store(), grid, [&](mrl::IniFile &file) { tvrx::SaveGridColumns(file, section, prefix, rows); });
}

void showContactTechnique(mrl::data::SqlDataSet &technique, mrl::ui::DataGrid *grid, mrl::data::DataSet &contacts)
{
    guarded([&] {
        technique.close();
        technique.setParam(QStringLiteral("id"), contacts.isActive() && !contacts.isEmpty()
                                                     ? QString::number(contacts.fieldByName(QStringLiteral("CN_ID")).asInteger())
                                                     : QString());
        technique.open();
        for (const auto &[field, label] : {std::pair{"VIN", "Вид товара"}, {"ID_TEH", "ID техники"}})
            if (mrl::data::Field *f = technique.findField(QLatin1String(field)))
                f->setDisplayLabel(QString::fromUtf8(label));
        grid->setDataSet(&technique);
    });
}

bool IsContractOverdue(const QVariant &end, const QDateTime &now)
{
    if (end.isNull() || !end.isValid())
        return false;
    const QDateTime at = end.toDateTime();
    return at.isValid() && at.date().year() > 0 && at < now;
}

void PaintOverdueEnd(mrl::ui::DataGrid *grid, const QString &column)
{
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
