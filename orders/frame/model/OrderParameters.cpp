/*
 * Loads the listed program parameters from scm_parametrs once, in the constructor, and keeps two
 * maps: the values as stored and the values as edited. A key in the stored map is what makes a
 * parameter configured, so Missing and SetValue both lean on it. Edits touch only the second map;
 * Save compares the two, updates the rows that differ and then makes the maps equal. Choices
 * queries the database at each call and looks at neither map.
 */
#include "orders/frame/model/OrderParameters.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

namespace orders {

const QList<TOrderParameterDef> &OrderParameterDefs()
{
    static const QList<TOrderParameterDef> defs{
        {QStringLiteral("id_sclad"), QStringLiteral("Склад прихода"), false},
        {QStringLiteral("USE_DOPREGN_SCL"), QStringLiteral("Использовать рег. номер поставщика как склад прихода"), true},
        {QStringLiteral("MyOrgCons"), QStringLiteral("Моя организация"), false},
        {QStringLiteral("NDS"), QStringLiteral("НДС"), false},
        {QStringLiteral("NSP"), QStringLiteral("НСП"), false},
        {QStringLiteral("VIBOR"), QStringLiteral("Параметр для выбора поставщика"), false},
        {QStringLiteral("USE_MYORG_PLAT"), QStringLiteral("Подставлять \"мою организацию в платеж\""), true},
    };
    return defs;
}

TOrderParameters::TOrderParameters(mrl::db::Database db) : m_db(db)
{
    // Rows of scm_parametrs outside this list are dropped, so Save never touches them. Names are
    // compared case-sensitively: a row named "nds" does not configure "NDS".
    QStringList names;
    for (const TOrderParameterDef &d : OrderParameterDefs())
        names << d.inside;
    mrl::db::Query q(m_db, QStringLiteral("SELECT INSIDE_NAME_NASTR, VALUE_NASTR FROM scm_parametrs"));
    q.exec();
    while (q.next()) {
        const QString inside = q.value(0).toString();
        if (names.contains(inside))
            m_loaded.insert(inside, q.value(1).toString());
    }
    m_values = m_loaded;
}

QStringList TOrderParameters::Missing() const
{
    QStringList out;
    for (const TOrderParameterDef &d : OrderParameterDefs())
        if (!IsConfigured(d.inside))
            out << QStringLiteral("Параметр %1 не настроен").arg(d.inside);
    return out;
}

void TOrderParameters::SetValue(const QString &inside, const QString &value)
{
    if (!IsConfigured(inside))
        throw mrl::Error(QStringLiteral("Параметр %1 не настроен").arg(inside));
    // The check above keeps both maps on the same keys. Save relies on that, since its UPDATE
    // would change nothing for a name without a row.
    m_values.insert(inside, value);
}

QList<TParamChoice> TOrderParameters::Choices(const QString &inside) const
{
    QString sql;
    QVariantMap params;
    if (inside == u"id_sclad") {
        sql = QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY NAME_SCLAD");
    } else if (inside == u"MyOrgCons") {
        sql = QStringLiteral("SELECT N_USER, NAME_USER FROM _PARTNER WHERE MY_ORGANIZ = :m ORDER BY NAME_USER");
        params.insert(QStringLiteral("m"), QStringLiteral("Я"));
    } else {
        // Any other name, a switch included, takes its list from scm_values; a name without rows
        // there gives an empty list.
        sql = QStringLiteral("SELECT VALUE_NAME_NASTR, COMMENT FROM scm_values WHERE INSIDE_NAME_NASTR = :i"
                             " ORDER BY VALUE_NAME_NASTR");
        params.insert(QStringLiteral("i"), inside);
    }
    mrl::db::Query q(m_db, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    QList<TParamChoice> out;
    while (q.next())
        out.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return out;
}

bool TOrderParameters::Modified() const
{
    return m_values != m_loaded;
}

void TOrderParameters::Save()
{
    if (!Modified())
        return;
    try {
        mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
        // With NDS loaded as "20" and set to "10", one UPDATE runs; a value changed and then set
        // back causes none.
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            if (m_loaded.value(it.key()) != it.value())
                m_db.exec(QStringLiteral("UPDATE scm_parametrs SET VALUE_NASTR = :v WHERE INSIDE_NAME_NASTR = :i"),
                          {{"v", it.value()}, {"i", it.key()}});
        tx.commit();
    } catch (const mrl::db::SqlError &e) {
        if (e.kind() == mrl::db::SqlError::Kind::AccessDenied)
            throw mrl::Error(QStringLiteral("Параметры программы меняет только администратор"));
        throw;
    }
    // Reached only after the commit. On a failure both maps stay as they were, so Modified still
    // holds and Save can be called again.
    m_loaded = m_values;
}

} // namespace orders
