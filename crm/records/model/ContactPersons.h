#pragma once
// The contact persons of customer organisations (CRM_CONTACT_PEOPLE): the
// register of all of them over the filter variables, its sort, the text a
// chooser shows for a person and the refusal of a delete that contacts
// still use. Edits in the register write CRM_CONTACT_PEOPLE alone, whatever
// tables the filters join.

#include "client/UpdatedQuery.h"
#include "crm/records/model/RegisterSort.h"
#include "crm/shell/model/CrmFilterVars.h"

#include <memory>

namespace crm {

// "Фамилия Имя Отчество" + " - телефон : " + phone when there is one; the
// parts joined as "%s %s %s %s", so an empty phone leaves a final blank.
QString ContactPersonText(const QString &name, const QString &name1, const QString &name2, const QString &phone);

// The register's columns in the grid's order with their labels.
struct TPersonColumn {
    const char *name;
    const char *label;
    int width;
};
const QList<TPersonColumn> &ContactPersonColumns();

// The message of a refused person delete: a reference from a contact gives
// "Нельзя удалить контактное лицо.\n\rОно используется в контактах или
// истории.", any other the column, the table and the server's text.
// The organisations window's page (OnPage) names an unknown error
// "Неопознанная ошибка поле < ... >".
QString PersonDeleteMessage(const std::exception &error, bool onPage = false);
// Deletes a person; raises mrl::Error with PersonDeleteMessage's text when
// contacts still link it (checked first, so both engines say the same).
void DeleteContactPerson(mrl::db::Database db, int personId, bool onPage = false);

// "Добавить контактное лицо из списка существующих": person PersonId
// copied under organisation Code (names, position, department, the first
// phone, e-mail, description and both dates; no other phones, kinds or
// mailing group). Gives the copy's CP_ID, or 0 when the person is already
// Code's (or gone): nothing is added then.
int TakeOverContactPerson(mrl::db::Database db, int personId, const QString &code);

class TContactPeopleRegister : public TFilteredRegister {
public:
    TContactPeopleRegister(TCrmOtbors &otbors, mrl::db::Database db);
    ~TContactPeopleRegister() override;
    tvrx::TUpdatedADOQuery &Rows() { return *m_rows; }

    bool CanSortBy(const QString &column) const { return m_columns.contains(column.toUpper()); }

    void Rebuild() override;
    const QString &Sql() const { return m_sql; }
    QString Caption() const;

private:
    void CloseRows() override { m_rows->close(); }
    mrl::db::Database m_db;
    std::unique_ptr<tvrx::TUpdatedADOQuery> m_rows;
    QStringList m_columns; // those of the list the database has
    QString m_sql;
};

} // namespace crm
