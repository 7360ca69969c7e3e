#pragma once
// The two pages of the export window that keep the entry templates:
// "Стандартные операции" browses them by section, subsection, kind of
// operation or transfer group, "Ввод новой и коррекция" edits one. The
// export window puts both pages among its own (listPage(), editPage()); on
// their own they show in a tab widget of their own.

#include "tvrx_cs/exchange/model/EntryTemplateStore.h"

#include "platform/db/Database.h"

#include <QWidget>

#include <array>
#include <map>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QAction;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TEntryTemplatePages : public QWidget {
    Q_OBJECT
public:
    enum EditMode { EditNone, EditNew, EditCorrection };

    explicit TEntryTemplatePages(mrl::db::Database db, QWidget *parent = nullptr);

    // The two pages, for a window that shows them among its own.
    QWidget *listPage() const { return m_listPage; }
    QWidget *editPage() const { return m_editPage; }
    QTabWidget *tabs() const { return m_tabs; }
    // The page of the edit page's own tabs shown (operation, documents, analytics).
    int editSubPage() const;

    void ShowTemplateList(exchange::TTemplateListMode mode);
    // "Операц": the templates of the current row of the current mode.
    void ShowRowTemplates();
    // Into the edit page: the current template, or a new one.
    void EnterEditPage();
    void NewTemplate();
    void CopyTemplate();
    void DeleteTemplate();
    // "Ввести": true when the template was stored.
    bool PostTemplate();
    void CancelEdit();
    void ChooseFunction();
    void ChooseGoodsType();

    EditMode editMode() const { return m_editMode; }
    // Whether the edit page holds anything not posted since it was filled.
    bool IsModified() const;
    exchange::TTemplateListMode listMode() const { return m_mode; }
    QString listCaption() const;
    int listRowCount() const;
    void setCurrentListRow(int row);
    int currentListRow() const;
    // The list's data set and grid (the column set-up and the search work on them).
    mrl::data::DataSet &listData() const { return *m_listData; }
    mrl::ui::DataGrid *listGrid() const { return m_list; }
    // "Поиск" (Ctrl+F) of the list's pop-up menu.
    QAction *searchAction() const { return m_search; }
    // "Сохранение текущей формы показа": the templates list's layout "ExpBuh".
    void SaveListLayout();
    // The templates list read again, on the template numbered Id, or else
    // on the one with the largest number.
    void ReopenKeepingPosition(const QVariant &id);
    // The list shown again on leaving the edit page: on the template just
    // corrected or posted.
    void ReturnToList() { ReopenKeepingPosition(m_keepId); }
    // The control of a column on the edit page (for the window's tests).
    QWidget *control(const QString &column) const;
    // The window whose caption gets "(встав.)" and "(корр.)": the one that
    // shows the pages (else the top-level window of these pages).
    void setCaptionWindow(QWidget *window) { m_captionWindow = window; }

signals:
    // Page, one of the two, is to be shown by the window that holds them.
    void pageWanted(QWidget *page);
    // The edit page's caption for the edit mode ("Ввод новой операции" ...).
    void editPageCaptionChanged(const QString &caption);

private:
    void buildListPage();
    void buildEditPage();
    void fillEdit(const exchange::TTemplateRow &row);
    exchange::TTemplateRow readEdit() const;
    void refillCombos();
    void setEditMode(EditMode mode);
    void updateCaption();
    void pageChanged(int index);
    void showPage(QWidget *page);
    void showFormMenu();
    void fillList(const QStringList &names, const QStringList &titles);

    exchange::TEntryTemplateStore m_store;
    exchange::TTemplateListMode m_mode = exchange::ListSections;
    exchange::TTemplateFilter m_filter;
    std::vector<exchange::TTemplateListRow> m_rows;
    EditMode m_editMode = EditNone;
    exchange::TTemplateRow m_edited = exchange::TTemplateRow::Fresh();
    QString m_lastGoodsType;
    // The template the list returns to when it is shown again.
    QVariant m_keepId;
    // The edit page's values as last filled or posted.
    QHash<QString, QVariant> m_shown;

    QTabWidget *m_tabs = nullptr;
    QTabWidget *m_editTabs = nullptr;
    QWidget *m_captionWindow = nullptr;
    QWidget *m_listPage = nullptr, *m_editPage = nullptr;
    QGroupBox *m_listBox = nullptr;
    mrl::data::DataSet *m_listData = nullptr;
    mrl::ui::DataGrid *m_list = nullptr;
    QAction *m_search = nullptr;
    QPushButton *m_delete = nullptr, *m_form = nullptr, *m_new = nullptr, *m_copy = nullptr;
    QPushButton *m_post = nullptr, *m_cancel = nullptr;
    QLabel *m_editCaption = nullptr, *m_number = nullptr;
    QLineEdit *m_name = nullptr, *m_debit = nullptr, *m_credit = nullptr, *m_formula = nullptr;
    QComboBox *m_section = nullptr, *m_subsection = nullptr, *m_group = nullptr, *m_kind = nullptr,
              *m_warehouse = nullptr;
    QButtonGroup *m_nal = nullptr, *m_avto = nullptr;
    std::map<QString, QCheckBox *> m_flags;
    std::array<QComboBox *, 10> m_analytics{};
};

} // namespace tvrx
