#pragma once
// The bases of report windows that show one query in a grid.
//
// TRptFrmBase is what every report window promises: it rebuilds on demand
// (QRefresh) and after a change of the global filter (AfterChangedOtbor).
// TRptFrm is a whole report window on it: the query, a read-only grid, a
// toolbar with refresh, search, print and settings, a quick-search box,
// ordering by a column, column settings, print and export of the grid and
// automatic refresh on document changes. A concrete report supplies its
// title and SQL:
//
//   class TMyReport : public TRptFrm {
//       void set_param() override { FTitle = "Мой отчёт"; TRptFrm::set_param(); }
//       void DoQueryBeforeOpen(mrl::data::SqlDataSet &q) override
//       {
//           TRptFrm::DoQueryBeforeOpen(q);
//           q.setSql("SELECT ... FROM ..." + OrderClause(" order by NAME"));
//       }
//       bool IsFieldOrderBy(const QString &) const override { return true; }
//   public:
//       TMyReport() { Init(); }
//   };
//
// The grid never writes back: what the user types in a cell is not kept.
// A field name enters ORDER BY only when the last result has that field.

#include "clientui/MarelChild.h"

#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;

namespace mrl::data {
class SqlDataSet;
}
namespace mrl::db {
class Database;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TQueryList;

class TRptFrmBase : public TMarelSave {
    Q_OBJECT

public:
    explicit TRptFrmBase(QWidget *parent = nullptr) : TMarelSave(parent) {}
    // Rebuilds and reopens the report.
    virtual void QRefresh() = 0;
    virtual void AfterChangedOtbor() { QRefresh(); }
};

class TRptFrm : public TRptFrmBase {
    Q_OBJECT

public:
    using DbNameProc = std::function<QString()>;
    // Proc names a free connection; unset: the pool's (GetFreeDatabaseName).
    explicit TRptFrm(QWidget *parent = nullptr, DbNameProc proc = {});
    ~TRptFrm() override;

    void QRefresh() override;
    void AfterChangedSclad() override { QRefresh(); }
    void RefreshChanges() override;

    // Runs one statement on Query's connection; errors go to the caller.
    void ExecSQL(const QString &sql, const QVariantMap &params = {});
    // From now on Query and ExecSQL share one pooled connection, so the
    // temporary tables a report makes are visible to its query.
    void UseListConnection();
    void RestoreLayout();
    void SaveLayout();
    // The search of Edit1's trimmed text, from the last hit on.
    void QuickSearch(const QString &text);
    // Orders by the field (again: the other way round) and refreshes.
    virtual void OrderByField(const QString &fieldName);
    void SetToolbarMode(int style);

    mrl::data::SqlDataSet &Query() const { return *m_query; }
    mrl::ui::DataGrid *DBGrid() const { return m_grid; }
    QLineEdit *Edit1() const { return m_edit; }
    QString statusText() const;
    QString SectionName() const { return FSectionName; }
    int ToolbarStyle() const { return FToolbarStyle; }
    QString OrderField() const { return FOrderField; }
    QAction *autoRefreshItem() const { return m_autoRefresh; }
    QAction *orderItem() const { return m_orderBy; }
    QAction *selectItem() const { return m_select; }
    // PopupMenu1's OnPopup: the order and select items for the grid's field.
    void PopupMenu1Popup();
    // "Восстановить название колонок".
    void RestoreColumnTitles();
    // "Колонка не видимая".
    void HideColumn();

protected:
    // FormCreate: settings, toolbar, connection, set_param, hooks. A concrete
    // window calls it at the end of its constructor.
    void Init();
    virtual void set_param();
    virtual void DoQueryBeforeOpen(mrl::data::SqlDataSet &query);
    virtual void DoQueryAfterOpen(mrl::data::SqlDataSet &query);
    virtual void DoQueryBeforeClose(mrl::data::SqlDataSet &query);
    virtual bool IsFieldOrderBy(const QString &) const { return false; }
    virtual bool IsFieldOtbor(const QString &) const { return false; }
    // " order by " + FOrderField (+ " desc ") when the last result has that
    // field, else Default.
    QString OrderClause(const QString &defaultOrder = {}) const;
    void closeEvent(QCloseEvent *event) override;
    // The status bar's second panel.
    void setStatus(const QString &text);

    QString FTitle;
    QString FOrderField;
    QString FOrderDescText;
    QToolButton *Tb_find = nullptr;
    QLabel *Label1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;

private:
    void openQuery();
    void closeQuery();
    QString selectedField() const;

    bool FSearchChanged = false;
    int FSearchColumn = 0;
    bool FSkipLayoutRestore = false;
    bool FUseListConnection = false;
    QString FSectionName;
    int FToolbarStyle = 1;
    bool FOrderDesc = false;
    DbNameProc m_proc;
    std::unique_ptr<TQueryList> FQueryList;
    std::unique_ptr<mrl::data::SqlDataSet> m_query;
    QSet<QString> m_resultFields; // upper case
    mrl::ui::DataGrid *m_grid = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLineEdit *m_edit = nullptr;
    QLabel *m_status[2] = {nullptr, nullptr};
    QAction *m_styles[3] = {nullptr, nullptr, nullptr};
    QAction *m_autoRefresh = nullptr, *m_orderBy = nullptr, *m_select = nullptr;
};

} // namespace tvrx
