/*
 * Imports goods of the chosen warehouses into the catalogue through the procedure
 * SCM_CATALOG_INTAKE. Prepare must come first: it collects article and warehouse pairs in m_rows
 * and refuses a selection with repeated articles. Run then passes those rows on, in one call or
 * one call each, and adds up the counts returned. The switches filter the rows, go to the
 * procedure or decide how the calls are split, and are stored between uses by the load and save
 * functions.
 */
#include "orders/catalog/model/WarehouseIntake.h"

#include "client/IniStorage.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDateTime>

namespace orders {

namespace {

const QString kIntakeSection = QStringLiteral("ImportFromSCL_To_CRM");

} // namespace

TIntakeSwitches LoadIntakeSwitches(tvrx::TValueStore &store)
{
    // A switch that was never stored reads as off. The key names must match those in
    // SaveIntakeSwitches.
    const tvrx::TIniStorage ini(store, kIntakeSection);
    return {ini.ReadBool(QStringLiteral("isManuf"), false), ini.ReadBool(QStringLiteral("PL"), false),
            ini.ReadBool(QStringLiteral("AP"), false), ini.ReadBool(QStringLiteral("TR"), false)};
}

void SaveIntakeSwitches(tvrx::TValueStore &store, const TIntakeSwitches &switches)
{
    tvrx::TIniStorage ini(store, kIntakeSection);
    ini.WriteBool(QStringLiteral("isManuf"), switches.isManuf);
    ini.WriteBool(QStringLiteral("PL"), switches.PL);
    ini.WriteBool(QStringLiteral("AP"), switches.AP);
    ini.WriteBool(QStringLiteral("TR"), switches.TR);
}

QList<TIntakeWarehouse> IntakeWarehouses(mrl::db::Database db)
{
    mrl::db::Query q(db, QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY NAME_SCLAD, ID_SCLAD"));
    q.exec();
    QList<TIntakeWarehouse> out;
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return out;
}

QString NoWarehouseChosenText()
{
    return QStringLiteral("Не выбран(ы) склад(ы)");
}

QString DuplicateArticlesText()
{
    return QStringLiteral("Есть товары с одинаковыми артикулами !!! \n\rИмпорт отменяется.");
}

QString IntakeQuestionText(int rows)
{
    return QStringLiteral("Подготовленно к импорту товаров : %1\n\rПродолжить?").arg(rows);
}

QString IntakeResultText(int rows, int added, int updated)
{
    return QStringLiteral("Всего обработанно товаров : %1\n\rИз них добавленно : %2\n\rИзменено : %3").arg(rows).arg(added).arg(updated);
}

TWarehouseIntake::TWarehouseIntake(mrl::db::Database db, QList<int> warehouses, bool allChosen, TIntakeSwitches switches)
    : m_db(std::move(db)), m_warehouses(std::move(warehouses)), m_all(allChosen), m_switches(switches)
{
}

// Builds the WHERE text and its parameters together. With PL set and warehouses 3 and 7 chosen, it
// gives " WHERE PRICE_LIST = :pl AND ID_SCLAD IN (:w0,:w1)" with w0 = 3 and w1 = 7. With all
// chosen and PL off it is empty and adds no parameters.
QString TWarehouseIntake::condition(mrl::db::Params &params) const
{
    QStringList parts;
    if (m_switches.PL) {
        parts << QStringLiteral("PRICE_LIST = :pl");
        params.insert(QStringLiteral("pl"), true);
    }
    if (!m_all) {
        // The chosen ids are bound, one parameter each.
        QStringList marks;
        for (int i = 0; i < m_warehouses.size(); ++i) {
            marks << QStringLiteral(":w%1").arg(i);
            params.insert(QStringLiteral("w%1").arg(i), m_warehouses.at(i));
        }
        // An empty IN list is an error in many databases, so no warehouses becomes a condition
        // that matches nothing.
        parts << (marks.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("ID_SCLAD IN (") + marks.join(u',') + u')');
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

int TWarehouseIntake::Prepare()
{
    m_rows.clear();
    mrl::db::Params params;
    const QString where = condition(params);
    // Counts the different articles under the same condition as the select below. Articles A, A
    // and B give 3 rows but 2 different ones, and the import is refused; the same article in two
    // chosen warehouses is enough for that.
    const int distinct =
        m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT COD_ARTIC FROM SCL_ARTC%1) D").arg(where), params).toInt();
    mrl::db::Query q(m_db, QStringLiteral("SELECT COD_ARTIC, ID_SCLAD FROM SCL_ARTC%1 ORDER BY NGROUP_TVR, NGROUP_TV2, NGROUP_TV3,"
                                          " NGROUP_TV4, NGROUP_TV5, NGROUP_TV6, COD_ARTIC, ID_SCLAD")
                               .arg(where));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    while (q.next())
        m_rows.append({q.value(0).toString(), q.value(1).toInt()});
    if (m_rows.size() != distinct) {
        // Cleared before the throw, so a Run after a refused Prepare has no rows to pass on.
        m_rows.clear();
        throw mrl::Error(DuplicateArticlesText());
    }
    return int(m_rows.size());
}

TIntakeResult TWarehouseIntake::Run(const std::function<void(int, int)> &progress)
{
    TIntakeResult r;
    r.rows = int(m_rows.size());
    // Taken once, so each call of this run gets the same start time, however long the run takes.
    const QDateTime start = QDateTime::currentDateTime();
    const auto call = [&](const QVariantList &rows) {
        const mrl::db::ProcResult p = mrl::db::callProcedure(m_db, QStringLiteral("SCM_CATALOG_INTAKE"),
                                                             {{"rows", rows},
                                                              {"is_manuf", m_switches.isManuf},
                                                              {"add_supplier", m_switches.AP},
                                                              {"start", start}});
        // Added up rather than assigned, as without TR each call reports only its own row.
        r.added += p.output(QStringLiteral("added")).toInt();
        r.updated += p.output(QStringLiteral("updated")).toInt();
    };
    const auto rowOf = [](const Row &row) {
        return QVariantMap{{QStringLiteral("article"), row.article}, {QStringLiteral("warehouse"), row.warehouse}};
    };
    // With TR the whole list goes in a single call, so it succeeds or fails as one, and progress
    // is reported only once at the end.
    if (m_switches.TR) {
        QVariantList all;
        for (const Row &row : m_rows)
            all << rowOf(row);
        call(all);
        if (progress)
            progress(r.rows, r.rows);
        return r;
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        // An error at the fifth row ends the loop by its exception, when the first four have
        // already been passed on in calls of their own. The counts gathered so far are then not
        // returned.
        call({rowOf(m_rows.at(i))});
        if (progress)
            progress(i + 1, r.rows);
    }
    return r;
}

} // namespace orders
