#pragma once
// What the report windows over the global filter share: a grid over the
// window's result table, the panel "Печать", "Настройка", "Выход", the
// grid's menu "Обновление отчета" (Alt+F10), the settings menu with the
// column chooser and the saving of the columns, the tick of the window's
// report menu item while it is open, and the rebuild on a filter change.
//
//   class Trelzdays : public TFilteredReportWindow { ... BuildReport() ... };
//
// The result table is replaced on every build; a build that fails shows
// its error and leaves the table empty, so a part never reads as the report.

#include "clientui/MarelChild.h"
#include "tvrx_cs/shell/FilterCommands.h"

#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/data/DataProvider.h"

#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVariantList>

#include <functional>
#include <memory>

class QAction;
class QHBoxLayout;
class QMenu;
class QPushButton;

namespace mrl::data {
class DataSet;
}
namespace mrl::db {
class Database;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class IFilterMenu;

// The session's filter for a report: the main window's items (the
// session's own without one), values, warehouses and rights. The menu
// lives as long as the returned inputs are used.
struct TReportFilterSession {
    TReportFilterSession(const mrl::db::Database &db);
    ~TReportFilterSession();
    TJournalFilterInputs inputs;
    const IFilterMenu &menu() const { return *inputs.menu; }

private:
    std::unique_ptr<IFilterMenu> m_menu;
};

// The grid menu's "Обновление отчета" (Alt+F10) running Rebuild.
QAction *AddReportRefreshItem(QWidget *grid, const std::function<void()> &rebuild);

// Whether the global filter has a date range ("Снять отбор по дате" enabled).
bool ReportDateFilterSet();

class TFilteredReportWindow : public TMarelSave, public IFilteredWindow {
    Q_OBJECT

public:
    // MenuItem: the report menu item ticked while the window is open.
    TFilteredReportWindow(const QString &menuItem, QWidget *parent = nullptr);
    ~TFilteredReportWindow() override;

    // Rebuilds the whole table (errors shown, the table left empty).
    void BuildReport();
    // The first build and "Обновление отчета": BuildReport() unless the
    // window resets some of its choices first.
    virtual void RefreshReport() { BuildReport(); }
    void RefreshForFilter() override { BuildReport(); }

    mrl::data::DataSet &table() const { return *m_table; }
    mrl::ui::DataGrid *grid() const { return m_grid; }
    QMenu *settingsMenu() const { return m_settingsMenu; }
    QPushButton *settingsButton() const { return m_settings; }
    QPushButton *printButton() const { return m_print; }
    // The print with the window's key, title and header lines, as the button.
    void PrintReport();

protected:
    // The rows of the table; raises on a database error. A window that
    // overrides buildProvider() needs none (the default raises).
    virtual QList<QVariantList> buildRows();
    // The table's provider of the rows of a build, over the fields of
    // columns() in their order: by default buildRows() held in memory. A
    // report that keeps its rows in their columns' types hands them over
    // whole (mrl::data::StoredRowsProvider).
    virtual std::shared_ptr<mrl::data::DataProvider> buildProvider();
    // The table's columns in their order, with labels and tags.
    struct Column {
        mrl::data::ColumnInfo info;
        QString label;
        int tag = 0;
        bool visible = true;
        int width = 0; // characters; 0: by the size
    };
    virtual QList<Column> columns() const = 0;
    // After the rows are in: visibility, labels, caption.
    virtual void afterBuild() {}
    // A failed build shows its error and, when this is true, leaves the
    // rows of the build before in place (else the table is emptied).
    virtual bool keepRowsOnError() const { return false; }
    virtual QString layoutKey() const = 0;
    virtual QString printKey() const = 0;
    // The print's title: the caption unless the window says otherwise.
    virtual QString printTitle() const { return windowTitle(); }
    virtual QStringList printHeader() const;
    virtual QStringList printFooter() const { return {}; }
    // The panel's own controls go here, before "Выход".
    QHBoxLayout *panel() const { return m_panel; }
    // Column chooser; true when the user confirmed.
    virtual bool chooseColumns();
    void closeEvent(QCloseEvent *event) override;
    // The first show builds the report, unless the window builds on request only.
    void showEvent(QShowEvent *event) override;
    virtual bool BuildsOnOpening() const { return true; }

private:
    std::shared_ptr<mrl::data::DataProvider> memoryRows(const QList<QVariantList> &rows) const;
    void fill(std::shared_ptr<mrl::data::DataProvider> rows);

    QString m_menuItem;
    std::unique_ptr<mrl::data::DataSet> m_table;
    mrl::ui::DataGrid *m_grid = nullptr;
    QHBoxLayout *m_panel = nullptr;
    QMenu *m_settingsMenu = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_settings = nullptr;
    bool m_built = false;
};

// Draws a report grid's cells after Style has set their font and colours
// from the row of the window's table (Row: the table's row of the cell).
class TReportRowDelegate : public QStyledItemDelegate {
public:
    using Style = std::function<void(QStyleOptionViewItem &option, const QModelIndex &index, int row)>;
    TReportRowDelegate(const mrl::data::DataSet &table, Style style, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const mrl::data::DataSet &m_table;
    Style m_style;
};

// Registers the report windows with the main window's factory.
void RegisterReportWindows();

} // namespace tvrx
