#pragma once
// The staff windows of the customer-relations programs over client/CrmUsers.h:
// the list "Сотрудники" (a child window, or a modal chooser), the employee
// card "Карточка сотрудника" and the password dialog "Смена пароля".
//
//   auto *w = new TfUsers(db, rights, store);           // the list as a child window
//   int id; QString login; if (SelectUserLogin(db, rights, store, id, login)) ...

#include "client/CrmUsers.h"
#include "client/IniStorage.h"

#include <QDialog>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace mrl::data {
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

// The list keeps the columns as the user arranged them (shown, order,
// titles, widths) through a new order, and from one opening to the next:
// widths and the toolbar's view in the value store, the rest in Columns.ini
// beside it while SaveDBGridColumn is on.
class TfUsers : public QWidget {
    Q_OBJECT

public:
    TfUsers(mrl::db::Database db, const TSecurityRights &rights, TValueStore &store, bool picker = false,
            QWidget *parent = nullptr);
    ~TfUsers() override;

    // The list again, the row of UserId current when it is there.
    void Reopen(int userId = 0);
    int CurrentUserId() const;
    QString CurrentValue(const QString &column) const;
    // "Добавить", "Коррекция ", "Удаление" (with its question).
    void AddUser();
    void EditUser();
    void DeleteUser();
    // "Упорядочить по полю": the same field again turns the order round.
    void SortBy(const QString &field);
    const QString &SortField() const { return m_sort; }
    bool Descending() const { return m_desc; }

    // Only these columns, in this order (the rights setup's pane); empty: all.
    void ShowColumns(const QStringList &columns);
    // "Передать список сотрудников в Excel": the file written.
    QString ToExcel();
    QAction *SortAction() const { return m_sortAction; }
    QAction *FindAction() const { return m_findAction; }
    mrl::ui::DataGrid *Grid() const { return m_grid; }
    QAction *ExitAction() const { return m_exit; }
    QLabel *StatusLabel() const { return m_status; }
    QPushButton *ChooseButton() const { return m_choose; }
    bool Chosen() const { return m_chosen; }

signals:
    void chosen();

private:
    void updateStatus();
    // The menu items name the selected column.
    void updateCaptions();
    // Columns.ini's layout (when SaveDBGridColumn) and the widths "qUU<column>".
    void restoreLayout();
    void saveSettings();

    mrl::db::Database m_db;
    TSecurityRights m_rights;
    TValueStore &m_store;
    mrl::data::SqlDataSet *m_data = nullptr;
    mrl::ui::DataGrid *m_grid = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_choose = nullptr;
    QAction *m_exit = nullptr;
    QAction *m_sortAction = nullptr;
    QAction *m_findAction = nullptr;
    QString m_sort;
    QStringList m_shown;
    QStringList m_shownBefore;
    int m_prop = 1;
    bool m_desc = false;
    bool m_chosen = false;
};

// The card of one employee; Save() posts it (a refusal is shown and the
// card stays open).
class TfUserCard : public QDialog {
    Q_OBJECT

public:
    TfUserCard(mrl::db::Database db, const TSecurityRights &rights, const TCrmUser &user, QWidget *parent = nullptr);
    // The values of the controls; a date not understood raises mrl::Error.
    TCrmUser User() const;
    // Checks, writes; true when written (the new id in User().id).
    bool Save();
    int SavedId() const { return m_user.id; }

    QLineEdit *Edit(const QString &column) const { return m_edits.value(column); }
    QComboBox *Combo(const QString &column) const { return m_combos.value(column); }
    QCheckBox *ActiveBox() const { return m_active; }
    QCheckBox *NewItemsBox() const { return m_newItems; }

protected:
    void reject() override;

private:
    QString text(const QString &column) const;

    mrl::db::Database m_db;
    TSecurityRights m_rights;
    TCrmUser m_user;
    TCrmUser m_loaded;
    QHash<QString, QLineEdit *> m_edits;
    QHash<QString, QComboBox *> m_combos;
    QCheckBox *m_active = nullptr;
    QCheckBox *m_newItems = nullptr;
};

// "Смена пароля" for Login: the current password is asked when it is the
// connection's own login.
class TfChangePassword : public QDialog {
    Q_OBJECT

public:
    TfChangePassword(mrl::db::Database db, const QString &login, QWidget *parent = nullptr);
    // Checks and writes; a refusal is shown and the dialog stays.
    bool Save();
    QLineEdit *Current() const { return m_current; }
    QLineEdit *Password() const { return m_password; }
    QLineEdit *Confirm() const { return m_confirm; }

private:
    mrl::db::Database m_db;
    QString m_login;
    bool m_own = true;
    QLineEdit *m_current = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirm = nullptr;
};

// The card for the list's current employee or a new one; true when saved.
bool EditUserCard(mrl::db::Database db, const TSecurityRights &rights, TCrmUser &user, QWidget *parent = nullptr);
// The password dialog for the logged-in user.
void ChangeOwnPassword(mrl::db::Database db, QWidget *parent = nullptr);
// The list as a modal chooser: true when a row was chosen.
bool SelectUserLogin(mrl::db::Database db, const TSecurityRights &rights, TValueStore &store, int &id, QString &login);
bool SelectUserName(mrl::db::Database db, const TSecurityRights &rights, TValueStore &store, QString &id, QString &name);
// The employee of US_ID as the card edits him.
TCrmUser LoadCrmUser(mrl::db::Database db, int userId);

} // namespace tvrx
