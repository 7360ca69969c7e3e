#pragma once
// "Редактирование контактного лица": the row of a data set over
// CRM_CONTACT_PEOPLE being edited or inserted by the caller: the names,
// "Должность", "Отдел" and "Группа рассылки" offered from the values used,
// "Эл. почта" with "Отправить письмо", the dates and the four phones with
// their kinds.

#include "platform/db/Database.h"

#include <QDialog>

class QLineEdit;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace crm {

// The mailing groups already used, in order.
QStringList MailGroups(const mrl::db::Database &db);
// The persons grids edited in place: the four phone kinds picked from their
// book (in its order), the mailing group from the groups used; read again
// at each call.
void SetPersonPickLists(mrl::ui::DataGrid *grid, const mrl::db::Database &db);

class TfContactPeopleEdit : public QDialog {
    Q_OBJECT

public:
    TfContactPeopleEdit(mrl::data::DataSet &rows, QWidget *parent = nullptr);
    // The control of Column (a line edit or an editable combo box); null for none.
    QWidget *Control(const QString &column) const;
    // Posts the row when it changed (true), cancels it otherwise; a birth
    // date that is no date raises, the row kept.
    bool Save();
    // "Отправить письмо": the address typed, in the desktop's mail client.
    void SendMail();

    // Closed with changes: "Сохранить изменения?" (Yes saves, No drops them,
    // Cancel keeps the editor).
    void reject() override;

private:
    QString text(const char *column) const;
    // The controls' values put into the row; true when one differs.
    bool takeValues();

    mrl::data::DataSet &m_rows;
    QList<std::pair<const char *, QWidget *>> m_controls;
};

// Shows the editor on the current row (in edit or insert state); true when
// the row was posted.
bool EditContactPerson(mrl::data::DataSet &rows, QWidget *parent = nullptr);

// A contact person of the organisation Code chosen from its list: true with
// the chosen one's CP_ID, names and phone; false when cancelled or the
// organisation has none ("У организации <...> нет контактных лиц.").
struct TChosenContactPerson {
    int id = 0;
    QString name, name1, name2, phone;
};
bool SelectContactPersonOfOrg(mrl::db::Database db, const QString &code, TChosenContactPerson &chosen, QWidget *parent = nullptr);

} // namespace crm
