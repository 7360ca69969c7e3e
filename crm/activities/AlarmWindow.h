#pragma once
// "Будильник": the window of what has fallen due, one page per kind, with
// the jump to the organisation or the contract stage, the contact and task
// editors, the move of a contact into the history and the export. The
// program's one TAlarmClock owns the timer and the window, made by the
// first check that finds anything and hidden, not freed, when closed.

#include "crm/activities/model/AlarmClock.h"
#include "crm/shell/model/CrmSession.h"

#include <QDialog>
#include <QIcon>

#include <memory>

class QCheckBox;
class QDateEdit;
class QTabWidget;
class QToolBar;

namespace mrl::ui {
class DataGrid;
}

namespace crm {

class TfBudulnik : public QDialog {
    Q_OBJECT

public:
    TfBudulnik(TCrmSession &session, TAlerter &alerter, QWidget *parent = nullptr);
    ~TfBudulnik() override;

    // Opens the four lists; false when all are empty (the pages stay empty).
    bool Refresh();
    TAlarmQueries &Queries() { return *m_queries; }
    QTabWidget *Pages() const { return m_pages; }
    mrl::ui::DataGrid *Grid(int page) const { return m_grids[page]; }
    QAction *Action(const char *caption) const;
    // A page's tab picture: something due on it, or quiet.
    QIcon TabIcon(bool due) const;
    TAlarmRange Range() const;

    void Jump();
    void EditCurrent();
    void MoveToHistory();

protected:
    void done(int result) override;

private:
    void updateTools();
    TCrmSession &m_session;
    TAlerter &m_alerter;
    std::unique_ptr<TAlarmQueries> m_queries;
    QToolBar *m_tools;
    QCheckBox *m_closeOnJump;
    QTabWidget *m_pages;
    mrl::ui::DataGrid *m_grids[4];
    QDateEdit *m_start, *m_end;
    QCheckBox *m_byDate;
};

class TAlarmClock {
public:
    explicit TAlarmClock(TCrmSession &session, QWidget *mainWindow);
    ~TAlarmClock();
    TAlerter &Alerter() { return m_alerter; }
    // The settings of section "Common" applied (at start, after the settings dialog).
    void ApplySettings();
    TfBudulnik *Window() const { return m_window.get(); }

private:
    void check();
    TCrmSession &m_session;
    QWidget *m_main;
    TAlerter m_alerter;
    std::unique_ptr<TfBudulnik> m_window;
};

} // namespace crm
