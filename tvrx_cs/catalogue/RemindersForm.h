#pragma once
// The goods reminders list (TstRmndFrm) with the responses to the current
// reminder, driven by TFormInpRmnd, which also asks a reminder's topic and
// its days in force ("Ввод напоминания").

#include "tvrx_cs/catalogue/AnySpr.h"
#include "tvrx_cs/catalogue/model/Reminders.h"

#include "platform/data/SqlDataSet.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QDateEdit;
class QLineEdit;
class QMenu;

namespace tvrx {

class TFormInpRmnd;

class TstRmndFrm : public TAnySprFrm {
    Q_OBJECT

public:
    using TAnySprFrm::TAnySprFrm;
    // The dialog that drives the list.
    QPointer<TFormInpRmnd> Editor;
};

class TFormInpRmnd : public QDialog {
    Q_OBJECT

public:
    // Marked: the goods list's marked articles.
    TFormInpRmnd(mrl::db::Database db, const QString &article, const QStringList &marked, QWidget *parent = nullptr);
    ~TFormInpRmnd() override;

    QLineEdit *Topic() const { return m_topic; }
    QDateEdit *FirstDay() const { return m_first; }
    QDateEdit *LastDay() const { return m_last; }

    RmndListState &state() { return m_state; }
    TstRmndFrm *list() const { return m_list; }
    mrl::data::SqlDataSet &reminders() { return *m_reminders; }
    mrl::data::SqlDataSet &responses() { return *m_responses; }
    QMenu *modeMenu() const { return m_modeMenu; }

    // Opens the list modally; afterwards a reminder still being edited is posted.
    void Run();
    // The items of the mode menu: 0..3 the modes, -1 the archive switch.
    void ChooseMode(int mode);
    // "Новый" (true) and "Корр" (false).
    void EditReminder(bool isNew);

private:
    void reopen();
    void openResponses();
    ReminderRow rowOf(const mrl::data::RowUpdate &u, bool old) const;
    void save(mrl::data::RowUpdate &u);

    mrl::db::Database m_db;
    RmndListState m_state;
    QDate m_today;
    std::unique_ptr<mrl::data::SqlDataSet> m_reminders;
    std::unique_ptr<mrl::data::SqlDataSet> m_responses;
    TstRmndFrm *m_list = nullptr;
    QMenu *m_modeMenu = nullptr;
    QLineEdit *m_topic = nullptr;
    QDateEdit *m_first = nullptr;
    QDateEdit *m_last = nullptr;
    bool m_withResponses = false;
};

// The goods list's "Напоминания" for Article.
void ShowRemindersEditor(const QString &article, const QStringList &marked, QWidget *parent = nullptr);

} // namespace tvrx
