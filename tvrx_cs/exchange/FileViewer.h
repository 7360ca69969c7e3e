#pragma once
// The data file viewer "Посмотр ранее сохранённых данных": DBF tables of a
// folder (a packet's among them), SELECTs over them or over the company
// database, any table of the schema chosen from "Объекты сервера", and
// other addresses handed to the desktop program.

#include "tvrx_cs/exchange/model/FileViewer.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QMainWindow>
#include <QPersistentModelIndex>

#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace tvrx {

// The rows of one opened address; a local table's cells are editable and
// each edit is written back to its file.
class TViewResultModel : public QAbstractTableModel {
    Q_OBJECT

public:
    TViewResultModel(TViewerLocalTables &local, QObject *parent = nullptr);
    void setResult(TViewResult result);
    const TViewResult &result() const { return m_result; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    TViewerLocalTables &m_local;
    TViewResult m_result;
};

// The tree of server objects: "база", its tables, their columns.
class TFrmSchema : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSchema(mrl::db::Database db, QWidget *parent = nullptr);
    QTreeWidget *Tree = nullptr;
    QLabel *Status = nullptr;
    QString chosenTable() const { return m_chosen; }
    // "Выбор": a table or column gives its table; the root keeps the window open.
    void choose();

private:
    void expand(QTreeWidgetItem *item);
    mrl::db::Database m_db;
    QString m_chosen;
};

// The chosen table, or empty when cancelled.
QString ChooseServerTable(QWidget *parent);

class TFrmView : public QMainWindow {
    Q_OBJECT

public:
    explicit TFrmView(QWidget *parent = nullptr);
    ~TFrmView() override;

    QComboBox *Urls = nullptr;
    QTableView *Grid = nullptr;
    QLabel *Panel0 = nullptr;
    QLabel *Panel1 = nullptr;
    TViewResultModel *Model = nullptr;

    // Opens the address line's text by the rules of OpenViewerAddress.
    void Execute();
    void OpenFile();
    void SaveResult();
    void ShowServerObjects();
    void EditSql();
    // "Текстовое поле": the current cell in a window of its own, following
    // the grid; an edit is written back (with the table) when the cell
    // changes or the window closes.
    void ToggleTextField();
    QPlainTextEdit *textField() const { return m_text; }
    void Back();
    void Forward();
    QAction *action(const QString &caption) const;

    const TViewerHistory &history() const { return m_history; }
    void setInitialDir(const QString &folder) { m_history.initialDir = folder; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void open(const QString &address);
    void navigate(const QString &address);
    void rememberAddress(const QString &address);
    void updateActions();
    void bindTextField();
    void commitTextField();

    TViewerLocalTables m_local;
    TViewerHistory m_history;
    QStringList m_visited;
    int m_visitedIndex = -1;
    QDialog *m_textWindow = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QPersistentModelIndex m_textIndex;
    bool m_textEdited = false;
};

// Shows the viewer (not modal); a non-empty Folder becomes the kept folder.
TFrmView *ShowFileViewer(const QString &folder = {}, QWidget *parent = nullptr);

// Registers "ShowFileViewer" (its argument: the folder).
void RegisterFileViewer();

} // namespace tvrx
