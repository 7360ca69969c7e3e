/*
 * Finds catalogue rows that differ from a reference warehouse's rows of the same code, and gives
 * chosen rows new codes. The criterion number ties the parts together: the compared columns, the
 * display columns and the user's flags all meet in catalogueCriterionOn. The criteria narrow the
 * query's condition but not its select list, so a caller hides the unneeded columns with
 * CatalogueTestColumnShown. Renaming does not depend on the query; it takes plain pairs of
 * warehouse and code.
 */
#include "tvrx_cs/reports/model/CatalogueTest.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/Procedure.h"

namespace tvrx {

namespace {

// Reference and row columns compared; text columns with nulls taken as ''.
struct CatalogueCompared {
    const char *column;
    int criterion;
    // The text is pasted into the SQL as a literal, so a string must bring its own quotes.
    const char *nullAs; // nullptr: compared as they are (a null is no difference)
};
// With "0" for CENA_BZNAL, a null price equals a price of 0 but differs from 5. NGROUP_TV3 to
// NGROUP_TV6 have no substitute: a null on either side makes <> unknown, and the pair is not
// reported.
const CatalogueCompared kCatalogueCompared[] = {
    {"DOP2_ARTIC", 3, "''"}, {"NAME_ARTIC", 1, "''"}, {"NGROUP_TVR", 2, "''"}, {"NGROUP_TV2", 2, "''"},
    {"NGROUP_TV3", 2, nullptr}, {"NGROUP_TV4", 2, nullptr}, {"NGROUP_TV5", 2, nullptr}, {"NGROUP_TV6", 2, nullptr},
    {"RAZM_IZMER", 4, "''"}, {"EDIN_IZMER", 4, "''"}, {"OKDP_ARTIC", 5, "''"}, {"CENA_BZNAL", 6, "0"},
};

// Criterion 0 belongs to columns shown whatever is chosen; a number outside 0 to 6 counts as off.
bool catalogueCriterionOn(const TCatalogueCriteria &c, int criterion)
{
    switch (criterion) {
    case 0: return true;
    case 1: return c.name;
    case 2: return c.groups;
    case 3: return c.supplier;
    case 4: return c.units;
    case 5: return c.okdp;
    case 6: return c.wholesale;
    }
    return false;
}

} // namespace

const QList<TCatalogueTestColumn> &CatalogueTestColumns()
{
    // Field names must match the column names and M_ aliases of BuildCatalogueTestSql, and the
    // numbers those in kCatalogueCompared.
    static const QList<TCatalogueTestColumn> columns = {
        {"ID_SCLAD", "Номер Скл", 0},
        {"COD_ARTIC", "Артикул", 0},
        {"M_DOP2_ARTIC", "Поставщик в ЭС", 3},
        {"DOP2_ARTIC", "Поставщик", 3},
        {"M_NAME_ARTIC", "Название  товара в ЭС", 1},
        {"NAME_ARTIC", "Название", 1},
        {"M_NGROUP_TVR", "Группа товара в ЭС", 2},
        {"NGROUP_TVR", "Группа", 2},
        {"M_NGROUP_TV2", "Подгруппа 1 в ЭС", 2},
        {"NGROUP_TV2", "Подгруппа 1", 2},
        {"M_NGROUP_TV3", "Подгруппа 2 в ЭС", 2},
        {"NGROUP_TV3", "Подгруппа 2", 2},
        {"M_NGROUP_TV4", "Подгруппа 3 в ЭС", 2},
        {"NGROUP_TV4", "Подгруппа 3", 2},
        {"M_NGROUP_TV5", "Подгруппа 4 в ЭС", 2},
        {"NGROUP_TV5", "Подгруппа 4", 2},
        {"M_NGROUP_TV6", "Подгруппа 5 в ЭС", 2},
        {"NGROUP_TV6", "Подгруппа 5", 2},
        {"M_RAZM_IZMER", "Един. измер в ЭС", 4},
        {"RAZM_IZMER", "Един. Измер", 4},
        {"M_EDIN_IZMER", "Един. измерения в ЭС", 4},
        {"EDIN_IZMER", "Един. измерения", 4},
        {"M_OKDP_ARTIC", "Код по ОКДП в ЭС", 5},
        {"OKDP_ARTIC", "Код по ОКДП", 5},
        {"M_CENA_BZNAL", "Оптовая цена ЭС", 6},
        {"CENA_BZNAL", "Оптовая цена ", 6},
    };
    return columns;
}

bool CatalogueTestColumnShown(const TCatalogueTestColumn &column, const TCatalogueCriteria &criteria)
{
    return catalogueCriterionOn(criteria, column.criterion);
}

TReportSql BuildCatalogueTestSql(const TCatalogueCriteria &criteria, int reference)
{
    TReportSql q;
    QStringList select{QStringLiteral("a.ID_SCLAD"), QStringLiteral("a.COD_ARTIC")};
    QStringList differs;
    for (const CatalogueCompared &c : kCatalogueCompared) {
        const QString col = QLatin1String(c.column);
        // Both values are selected before the criterion is tested, so the result has the same
        // columns for every choice of criteria.
        select << QStringLiteral("m.%1 AS M_%1").arg(col) << QStringLiteral("a.%1").arg(col);
        if (!catalogueCriterionOn(criteria, c.criterion))
            continue;
        differs << (c.nullAs ? QStringLiteral("COALESCE(a.%1, %2) <> COALESCE(m.%1, %2)").arg(col, QLatin1String(c.nullAs))
                             : QStringLiteral("a.%1 <> m.%1").arg(col));
    }
    // With no criterion chosen the brackets in the WHERE would stay empty, which is not valid SQL;
    // this condition gives an empty result instead.
    if (differs.isEmpty())
        differs << QStringLiteral("1 = 0");
    // The inner join leaves out articles whose code the reference warehouse does not hold. One
    // differing column is enough to list a row.
    q.sql = QStringLiteral("SELECT %1 FROM SCL_ARTC a JOIN SCL_ARTC m ON m.COD_ARTIC = a.COD_ARTIC AND m.ID_SCLAD = :ID_MAIN"
                           " WHERE a.ID_SCLAD <> :ID_MAIN_A AND (%2) ORDER BY a.COD_ARTIC, a.ID_SCLAD")
                .arg(select.join(QStringLiteral(", ")), differs.join(QStringLiteral(" OR ")));
    q.params = {{QStringLiteral("ID_MAIN"), reference}, {QStringLiteral("ID_MAIN_A"), reference}};
    return q;
}

// For "  abcdefgh" the base is "ABCDEF", tried as ABCDEF1, ABCDEF2 and so on. The code found is
// not reserved, so it has to be used before the next one is asked for.
QString NewArticleCode(const mrl::db::Database &db, int warehouse, const QString &old)
{
    QString trimmed = old;
    while (!trimmed.isEmpty() && trimmed.front().isSpace())
        trimmed.remove(0, 1);
    const QString base = trimmed.left(6).toUpper();
    mrl::db::Database d = db;
    for (qint64 n = 1;; ++n) {
        const QString code = base + QString::number(n);
        // The counter only grows, so once a code passes 20 characters no later one can fit.
        if (code.size() > 20)
            throw mrl::Error(QStringLiteral("Нет свободного артикула для \"%1\"").arg(old));
        if (!d.scalar(QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :c AND ID_SCLAD = :s"),
                      {{"c", code}, {"s", warehouse}})
                 .isValid())
            return code;
    }
}

int RenameTestedArticles(const mrl::db::Database &db, const QList<TArticleRow> &rows)
{
    int done = 0;
    for (const TArticleRow &r : rows) {
        // Looked up inside the loop, after the previous row's call: two rows of one warehouse that
        // share their first six characters would otherwise be offered the same code.
        const QString code = NewArticleCode(db, r.warehouse, r.code);
        // The old and the new warehouse are the same here; only the code changes.
        mrl::db::callProcedure(db, QStringLiteral("B_UPDATE_TOVAR"),
                               {{"COD_ARTIC", code}, {"old_artic", r.code}, {"ID_SCLAD", r.warehouse},
                                {"old_sclad", r.warehouse}});
        ++done;
    }
    return done;
}

} // namespace tvrx
