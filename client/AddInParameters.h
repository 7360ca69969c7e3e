#pragma once
// The company's add-in parameters as the administrator edits them in
// "Настройки": every row of scm_parametrs with the explanation of its value,
// where a list parameter (TYPE_NASTR 1) takes one of its allowed values of
// scm_values and any other is typed. Only the value is written, and only to
// scm_parametrs; rows are neither added nor removed.

#include "client/UpdatedQuery.h"

#include <QList>
#include <QString>

namespace tvrx {

class TAddInParameters {
public:
    explicit TAddInParameters(mrl::db::Database db);

    // NAME_NASTR, INSIDE_NAME_NASTR, VALUE_NASTR, TYPE_NASTR and COMMENT (of
    // the value) in the order of their names; the current row is the
    // parameter the choices belong to.
    TUpdatedADOQuery &Parameters() { return m_params; }
    void Open();

    // The current parameter's value is chosen from its list.
    bool IsList() const;
    struct TChoice {
        QString value;
        QString comment;
    };
    // The allowed values of the current list parameter; empty for another.
    QList<TChoice> Choices() const;
    // Stores the Index-th of Choices() as the current parameter's value.
    void SetChoice(int index);

private:
    mrl::db::Database m_db;
    TUpdatedADOQuery m_params;
};

} // namespace tvrx
