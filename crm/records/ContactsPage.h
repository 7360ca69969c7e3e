#pragma once
// Pages "История" and "Планируемые контакты" of the organisations window:
// the current organisation's contacts that took place or are planned, added,
// corrected and deleted through the contact editor and the contact data
// sets; a planned contact moves into the history here, with the follow-up
// the window's options ask for.

#include "crm/records/model/ContactRecords.h"
#include "crm/shell/model/CrmSession.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;

namespace mrl::ui {
class DataGrid;
}

namespace crm {

class TDetailFilters;

class TContactsPage : public QWidget {
    Q_OBJECT

public:
    TContactsPage(TCrmSession &session, bool history, QWidget *parent = nullptr);
    ~TContactsPage() override;
    bool IsHistory() const { return m_history; }
    void SetOrganization(const QString &code);
    TContactQuery &Rows() { return *m_rows; }
    mrl::ui::DataGrid *Grid() const { return m_grid; }
    // With the technique setting: the current contact's machinery; null without it.
    mrl::ui::DataGrid *TechniqueGrid() const { return m_techniqueGrid; }
    QLabel *Status() const { return m_status; }
    // "Добавить", "Правка", "Удалить"; "Перенести контакт в историю" (planned only).
    void AddContact();
    void EditCurrent();
    void DeleteCurrent();
    void MoveToHistory();
    // "Вложения": the current contact's files on their own; enabled while it has any.
    void ShowCurrentAttachments();
    QAction *AttachmentsAction() const { return m_attach; }
    // A column title clicked: the rows by that column (false for one that
    // cannot be sorted by, the order kept).
    bool SortBy(const QString &column);
    // The organisations window's option by its key ("nSortDetail", ...); none: all off.
    std::function<bool(const QString &key)> Option;

private:
    bool option(const char *key) const;
    void reload(int locateId = 0);
    void openEditor(bool allowed);
    bool mayCorrectCurrent() const;
    void updateAttachments();
    TCrmSession &m_session;
    bool m_history;
    std::unique_ptr<TDetailFilters> m_filters;
    QString m_code;
    QString m_sortField = QStringLiteral("CN_DATE");
    std::unique_ptr<TContactQuery> m_rows;
    mrl::ui::DataGrid *m_grid = nullptr;
    QLabel *m_status = nullptr;
    QAction *m_attach = nullptr;
    mrl::data::SqlDataSet *m_technique = nullptr;
    mrl::ui::DataGrid *m_techniqueGrid = nullptr;
};

} // namespace crm
