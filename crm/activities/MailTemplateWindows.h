#pragma once
// "Настройка шаблонов писем": the templates the user sees, their editor
// "Редактирование шаблона письма" with its files, and the placeholder
// picker "Выбор закладки" over bookmarks.txt.
//
//   showChild(new TfMailTemplate(session));

#include "crm/activities/model/MailTemplates.h"
#include "crm/shell/model/CrmSession.h"

#include <QDialog>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolBar;
class QTreeWidget;

namespace mrl::data {
class DataSet;
}

namespace crm {

// The tool bar: "Правка", "Найти" (the field search over the list's
// columns), "Настройка" (the tool bar's look, kept on closing), "Печатать"
// (the list to a workbook), "Помощь" and "Выход".
class TfMailTemplate : public QWidget {
    Q_OBJECT

public:
    explicit TfMailTemplate(TCrmSession &session, QWidget *parent = nullptr);
    ~TfMailTemplate() override;

    void RefreshTemplates();
    void AddTemplate();
    void EditCurrent();
    void DeleteCurrent(); // asks "Удалить запись?"

    // "Печатать": the workbook written, empty after "Отмена" or a failure.
    QString PrintList();
    // "Найти" on the column of Field ("MT_SUBJ", ...): the template found is made current.
    void FindIn(const QString &field);

    QTreeWidget *List() const { return m_list; }
    QToolBar *ToolBar() const { return m_toolbar; }
    const QList<TMailTemplate> &Templates() const { return m_rows; }
    // The list's rows as the search and the workbook read them.
    mrl::data::DataSet &Rows() { return *m_set; }

private:
    void edit(TMailTemplateEdit edit);

    TCrmSession &m_session;
    QTreeWidget *m_list = nullptr;
    QToolBar *m_toolbar = nullptr;
    QList<TMailTemplate> m_rows;
    std::unique_ptr<mrl::data::DataSet> m_set;
};

// The editor of one template; Save stores it through the procedure and
// closes. Closing otherwise with changes asks "Сохранить изменения?".
class TfMailTemplateEdit : public QDialog {
    Q_OBJECT

public:
    TfMailTemplateEdit(TCrmSession &session, TMailTemplateEdit edit, QWidget *parent = nullptr);

    // The editor's texts, flag and files as they would be stored.
    TMailTemplateEdit Current() const;
    bool Changed() const;
    // Stores; a refusal is shown and the dialog stays. The id after it.
    bool Save();
    int SavedId() const { return m_edit.row.id; }

    void AddFile(const QString &path, const QString &descr);
    void RemoveCurrentFile();
    void InsertBookmark(bool intoBody, const QString &text);

    QTreeWidget *Files() const { return m_files; }
    QLineEdit *Subject() const { return m_subject; }
    QPlainTextEdit *Body() const { return m_body; }
    QComboBox *Group() const { return m_group; }
    QLineEdit *Descr() const { return m_descr; }
    QCheckBox *Private() const { return m_private; }

    void reject() override;

private:
    int storedFileId() const; // 0 with a message for one not stored
    void saveFileToDisk();
    void openFile();

    TCrmSession &m_session;
    TMailTemplateEdit m_edit;
    const TMailTemplateEdit m_start;
    QComboBox *m_group = nullptr;
    QLineEdit *m_descr = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_body = nullptr;
    QCheckBox *m_private = nullptr;
    QTreeWidget *m_files = nullptr;
};

// "Выбор закладки" over Entries: "<<name>>" of the chosen name, empty when
// cancelled or none chosen.
class TfMailTemplateFunction : public QDialog {
    Q_OBJECT

public:
    explicit TfMailTemplateFunction(QList<TFuncRecord> entries, QWidget *parent = nullptr);

    QString Chosen() const;
    QComboBox *Types() const { return m_types; }
    QListWidget *Names() const { return m_names; }
    QString Description() const;

private:
    void fillNames();
    void showDescription();

    QList<TFuncRecord> m_entries;
    QComboBox *m_types = nullptr;
    QListWidget *m_names = nullptr;
    QPlainTextEdit *m_descr = nullptr;
};

// The picker over the templates folder's bookmarks.txt; empty when
// cancelled. A missing catalogue raises naming the file.
QString SelectMailBookmark(QWidget *parent = nullptr);

} // namespace crm
