#pragma once
// "Редактирование контактного лица": the row of a data set over
// CRM_CONTACT_PEOPLE being edited or inserted by the caller.

#include "platform/db/Database.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace mrl::data {
class DataSet;
}

namespace crm {

class TfContactPeopleEdit : public QDialog {
    Q_OBJECT

public:
    TfContactPeopleEdit(mrl::data::DataSet &rows, QWidget *parent = nullptr);
    // Posts the row when it changed (true), cancels it otherwise.
    bool Save();

private:
    mrl::data::DataSet &m_rows;
    QList<std::pair<const char *, QLineEdit *>> m_edits;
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
