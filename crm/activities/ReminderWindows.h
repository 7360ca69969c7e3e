#pragma once
// "Блокнот (Личные записи)", the user's own dated notes edited in a grid,
// and the birthday reminders of the start: the greeting on the user's own
// birthday and "Дни рождения" listing colleagues and client contact persons.

#include "crm/activities/model/Reminders.h"
#include "crm/shell/model/CrmSession.h"

#include <QWidget>

#include <memory>

namespace mrl::ui {
class DataGrid;
}

namespace crm {

class TfScheduler : public QWidget {
    Q_OBJECT

public:
    explicit TfScheduler(TCrmSession &session, QWidget *parent = nullptr);
    ~TfScheduler() override;
    TSchedulerQuery &Notes() { return *m_notes; }
    mrl::ui::DataGrid *Grid() const { return m_grid; }
    void AddNote();
    void DeleteNote();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // A note left in edit: "Сохранить изменения?"; false when the post failed.
    bool confirmPending();
    TCrmSession &m_session;
    std::unique_ptr<TSchedulerQuery> m_notes;
    mrl::ui::DataGrid *m_grid;
};

// The greeting, then the lists (none shown when nobody is to be listed).
// Today is the workstation's day; a birth date that is none is passed over.
void ShowBirthdayReminders(TCrmSession &session, QWidget *parent = nullptr, const QDate &today = QDate::currentDate());

} // namespace crm
