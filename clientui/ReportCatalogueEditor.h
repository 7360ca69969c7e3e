#pragma once
// TFastReportForm "Настройка отчетов": the editor of the stored-report
// catalogue. The left half keeps the report folders and the reports of the
// selected folder, the right half the menus of the call places; reports and
// folders are put into a menu by dragging them onto it. Every command
// writes at once through TReportCatalogueEdit and updates the trees to
// match; a refused or failed command shows its message and leaves the
// trees as they were.
//
//   TFastReportForm form(edit, hooks);     // the program's setup and hooks
//   ExecModal(form);
//
// What the program adds through the hooks: reading a report file into the
// stored stream (refusing another format), writing one out, the designer,
// and what happens when the editor closes (tvrx_cs rebuilds "Мои отчеты").

#include "client/ReportCatalogueEdit.h"

#include <QDialog>
#include <QTreeWidget>

#include <functional>

class QAction;
class QLabel;
class QListWidget;
class QSplitter;
class QToolBar;

namespace tvrx {

struct TCatalogueEditorHooks {
    // The stored stream of a report file's bytes; raises mrl::Error for a
    // file that holds no report of ours.
    std::function<QByteArray(const QByteArray &file, const QString &fileName)> readReportFile;
    // The file bytes of a report (HasData false: an empty report named Name).
    std::function<QByteArray(const QByteArray &data, bool hasData, const QString &name)> writeReportFile;
    // Opens the report in the designer, which writes it back itself.
    std::function<void(TReportCatalogueEdit &edit, int report, const QString &caption)> design;
    std::function<void()> closed;
};

// The report-file hooks every program shares: a file is read whole before
// it is stored, an empty report is written as a new report of its name.
TCatalogueEditorHooks StoredReportFileHooks();

// A tree that takes drops from the editor's own views, asking the editor.
class TCatalogueTreeView : public QTreeWidget {
    Q_OBJECT

public:
    using TDropCheck = std::function<bool(QObject *source, QTreeWidgetItem *target)>;
    using TDrop = std::function<void(QObject *source, QTreeWidgetItem *target)>;
    explicit TCatalogueTreeView(QWidget *parent = nullptr);
    void setDropHandlers(TDropCheck check, TDrop drop);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    TDropCheck m_check;
    TDrop m_drop;
};

class TFastReportForm : public QDialog {
    Q_OBJECT

public:
    TFastReportForm(TReportCatalogueEdit &edit, TCatalogueEditorHooks hooks, QWidget *parent = nullptr);
    ~TFastReportForm() override;

    // Folder commands.
    void RTreeRenItemClick();
    void RTreeNewItemClick();
    void RTreeDelItemClick();
    void RTreeRefreshItemClick();
    void TreeExpAllItemClick();
    // Report commands.
    void RepRenItemClick();
    void RepNewItemClick();
    void RepDelItemClick();
    void RepRefreshItemClick();
    void RepLoadItemClick();
    void RepSaveItemClick();
    void RepDesignItemClick();
    // The two halves of loading and saving, without the file dialogs.
    void LoadReportFile(const QString &path);
    void SaveReportFile(const QString &path);
    // Menu commands.
    void MenuRenItemClick();
    void MenuNewItemClick();
    void MenuNewSepItemClick();
    void MenuDelItemClick();
    void MenuRefreshItemClick();
    void MenuExpAllItemClick();
    void MenuMoveUpItemClick();
    void MenuMoveDownItemClick();
    void MenuSetRightsItemClick();
    void MenuCopyItemClick();

    // Drops, as the views ask them: Source is the view the drag started in,
    // its current item being dragged.
    bool CanDropOnFolder(QObject *source, QTreeWidgetItem *target) const;
    void DropOnFolder(QObject *source, QTreeWidgetItem *target);
    bool CanDropOnMenu(QObject *source, QTreeWidgetItem *target) const;
    void DropOnMenu(QObject *source, QTreeWidgetItem *target);

    // The current call place (0: none).
    int CurrentPlace() const;
    // The views and the commands, for the tests and the keyboard.
    QTreeWidget *RepTreeView() const { return m_folders; }
    QTreeWidget *RepListView() const { return m_reports; }
    QListWidget *PlaceListBox() const { return m_places; }
    QTreeWidget *MenuTreeView() const { return m_menu; }
    QLabel *MenuRepLabel() const { return m_menuReport; }
    QAction *command(const QString &name) const;
    void updateCommands();

    static int idOf(const QTreeWidgetItem *item);
    static int reportOf(const QTreeWidgetItem *item);

private:
    void build();
    QAction *addCommand(QToolBar *bar, QWidget *menuOwner, const char *name, const QString &caption,
                        const QKeySequence &key, void (TFastReportForm::*slot)());
    void loadFolderChildren(QTreeWidgetItem *node);
    void reloadReports();
    QTreeWidgetItem *addFolderNode(QTreeWidgetItem *parent, const TCatalogueEntry &e);
    QTreeWidgetItem *addReportItem(const TCatalogueEntry &e);
    void selectReportNear(int row);
    void loadPlaces();
    void reloadMenu();
    void loadMenuChildren(QTreeWidgetItem *node);
    QTreeWidgetItem *addMenuNode(QTreeWidgetItem *parent, const TCatalogueEntry &e);
    void showMenuReport();
    void newMenuItem(bool separator);
    void stepMenuItem(bool up);
    void expandAllLoading(QTreeWidget *tree, void (TFastReportForm::*load)(QTreeWidgetItem *));
    void onItemEdited(QTreeWidgetItem *item, TReportCatalogueEdit::Kind kind);
    void moveFolderNode(QTreeWidgetItem *node, QTreeWidgetItem *target);
    bool isMenuSubmenu(const QTreeWidgetItem *item) const;
    int openReportRow(int report, QByteArray *data, bool *hasData) const;

    TReportCatalogueEdit &m_edit;
    TCatalogueEditorHooks m_hooks;
    QSplitter *m_halves = nullptr;
    QSplitter *m_leftSplit = nullptr;
    QSplitter *m_rightSplit = nullptr;
    TCatalogueTreeView *m_folders = nullptr;
    TCatalogueTreeView *m_reports = nullptr;
    QListWidget *m_places = nullptr;
    TCatalogueTreeView *m_menu = nullptr;
    QLabel *m_menuReport = nullptr;
    QHash<QString, QAction *> m_commands;
    bool m_filling = false;
};

} // namespace tvrx
