/*
 * Edits parameters through a joined query whose writes are replaced by hooks: a changed row
 * becomes an update of scm_parametrs, and an insert or delete raises an error. Choosing a list
 * value posts through the same hook. Open must come first, since without a current row there are
 * no choices to pick from.
 */
#include "client/AddInParameters.h"

#include "client/ServerCommands.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"

namespace tvrx {

TAddInParameters::TAddInParameters(mrl::db::Database db)
    : m_db(db),
      m_params(db, QStringLiteral("SELECT P.NAME_NASTR, P.INSIDE_NAME_NASTR, P.VALUE_NASTR, P.TYPE_NASTR, V.COMMENT"
                                  " FROM scm_parametrs P LEFT JOIN scm_values V ON V.INSIDE_NAME_NASTR = P.INSIDE_NAME_NASTR"
                                  " AND V.VALUE_NAME_NASTR = P.VALUE_NASTR ORDER BY P.NAME_NASTR"))
{
    // The hook captures this, so the object must stay in place while the query can post.
    m_params.Hooks().onModify = [this](mrl::data::RowUpdate &u) {
        ExecSQLCmd(m_db, QStringLiteral("UPDATE scm_parametrs SET VALUE_NASTR = :v WHERE INSIDE_NAME_NASTR = :i"),
                   {{"v", u.newValue(QStringLiteral("VALUE_NASTR"))}, {"i", u.oldValue(QStringLiteral("INSIDE_NAME_NASTR"))}});
    };
    const auto refuse = [](mrl::data::RowUpdate &) {
        throw mrl::Error(QStringLiteral("Параметры модулей расширения не добавляются и не удаляются"));
    };
    m_params.Hooks().onInsert = refuse;
    m_params.Hooks().onDelete = refuse;
}

void TAddInParameters::Open()
{
    m_params.close();
    m_params.open();
}

bool TAddInParameters::IsList() const
{
    // The field is read only once the query is known to be open and to have a row.
    return m_params.isActive() && !m_params.isEmpty() && m_params.fieldByName(QStringLiteral("TYPE_NASTR")).asInteger() == 1;
}

QList<TAddInParameters::TChoice> TAddInParameters::Choices() const
{
    QList<TChoice> choices;
    if (!IsList())
        return choices;
    mrl::db::Query q(m_db, QStringLiteral("SELECT VALUE_NAME_NASTR, COMMENT FROM scm_values WHERE INSIDE_NAME_NASTR = :i"
                                          " ORDER BY VALUE_NAME_NASTR"));
    q.bind(QStringLiteral("i"), m_params.fieldByName(QStringLiteral("INSIDE_NAME_NASTR")).asString());
    q.exec();
    while (q.next())
        choices.append({q.value(0).toString(), q.value(1).toString()});
    return choices;
}

void TAddInParameters::SetChoice(int index)
{
    const QList<TChoice> choices = Choices();
    // This also stops parameters that are not lists, since their choices are empty.
    if (index < 0 || index >= choices.size())
        return;
    m_params.edit();
    m_params.fieldByName(QStringLiteral("VALUE_NASTR")).setValue(choices[index].value);
    // COMMENT changes only in the loaded row, as the hook writes VALUE_NASTR alone.
    m_params.fieldByName(QStringLiteral("COMMENT")).setValue(choices[index].comment);
    try {
        m_params.post();
    } catch (...) {
        // Cancelling takes the row out of editing before the caller gets the error.
        m_params.cancel();
        throw;
    }
}

} // namespace tvrx
