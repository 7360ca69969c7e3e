/*
 * Finds goods documents and payments whose lines lie in more than one warehouse. One shared
 * TDM_ViewScl owns three prepared queries and lives as long as its use count is above zero. The
 * yes-or-no checks run their own counting query, while the Open functions set the warehouse
 * parameter where there is one, run the query through openBusy() and then give the columns their
 * captions. Callers must hold a use of the module for as long as they read its data sets.
 */
#include "tvrx_cs/shell/ViewScl.h"

#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "client/DBPool.h"
#include "clientui/Routines.h"

#include <QScopeGuard>

namespace tvrx {

namespace {
// Owned through useCount, not by any one caller: GetViewScl() makes it and the last
// ReleaseViewScl() deletes it.
TDM_ViewScl *g_viewScl = nullptr;

// Documents with lines of the warehouse and of another one.
const QString kSharedDocs = QStringLiteral(
    "SELECT DISTINCT M.UNICUM_NUM FROM SCL_MOVE M WHERE M.ID_SCLAD = :ID_SCLAD"
    " AND EXISTS (SELECT 1 FROM SCL_MOVE O WHERE O.UNICUM_NUM = M.UNICUM_NUM AND O.ID_SCLAD <> :ID_SCLAD)");
// A payment with lines in warehouses 3 and 5 is found for ID_SCLAD 3 and for 5; one with lines in
// 3 only is found for neither.
const QString kSharedPayments = QStringLiteral(
    "SELECT DISTINCT M.UNICUM_PLT FROM SCL_PMOV M WHERE M.ID_SCLAD = :ID_SCLAD"
    " AND EXISTS (SELECT 1 FROM SCL_PMOV O WHERE O.UNICUM_PLT = M.UNICUM_PLT AND O.ID_SCLAD <> :ID_SCLAD)");

void label(mrl::data::DataSet &set, const char *field, const QString &caption)
{
    set.fieldByName(QString::fromLatin1(field)).setDisplayLabel(caption);
}

// Each query runs with the hourglass, put back whatever happens.
void openBusy(mrl::data::DataSet &set)
{
    SetScreenCursorMode(0);
    // The guard runs on an exception too, so a failing query does not leave the hourglass on.
    const auto restore = qScopeGuard([] { SetScreenCursorMode(1); });
    // The database is taken from the pool at every open, so the data set does not stay tied to the
    // one used before.
    if (auto *sql = qobject_cast<mrl::data::SqlDataSet *>(&set))
        sql->setDatabase(GetFreeDatabase());
    // Closing first makes a data set that is already open run again with its new parameter value.
    set.close();
    set.open();
}
} // namespace

TDM_ViewScl::TDM_ViewScl()
    : m_nakl(std::make_unique<mrl::data::SqlDataSet>(this)),
      m_plat(std::make_unique<mrl::data::SqlDataSet>(this)),
      m_multi(std::make_unique<mrl::data::SqlDataSet>(this))
{
    // COALESCE keeps the number when there is no suffix, since joining NULL would make all of
    // NOMER null. The 1 in ORDER BY stands for the first column, NOMER.
    static_cast<mrl::data::SqlDataSet &>(*m_nakl)
        .setSql(QStringLiteral("SELECT N.N_PLAT_POR || COALESCE(N.DOPN_SCHET, '') AS NOMER, N.DATE_P_POR, N.TYPE_DOC,"
                               " N.SUM_POR, N.OSNOVANIE, N.ORGANIZNKL, N.MY_ORGANIZ FROM SCL_NAKL N"
                               " WHERE N.UNICUM_NUM IN (")
                + kSharedDocs + QStringLiteral(") ORDER BY N.TYPE_DOC, 1, N.DATE_P_POR"));
    static_cast<mrl::data::SqlDataSet &>(*m_plat)
        .setSql(QStringLiteral("SELECT P.N_PLAT_POR, P.TYPE_POR, P.NOT_NAL, P.DATE_P_POR, P.SUM_POR, P.OSNOVANIE"
                               " FROM SCL_PLAT P WHERE P.UNICUM_PLT IN (")
                + kSharedPayments
                + QStringLiteral(") ORDER BY P.NOT_NAL, P.TYPE_POR, P.N_PLAT_POR, P.DATE_P_POR"));
    // Takes no parameter: each warehouse is tested against its own lines and is listed when it
    // shares a goods document or a payment with another.
    static_cast<mrl::data::SqlDataSet &>(*m_multi)
        .setSql(QStringLiteral(
            "SELECT R.ID_SCLAD, R.NAME_SCLAD FROM SCLAD_R R WHERE EXISTS (SELECT 1 FROM SCL_MOVE M"
            " WHERE M.ID_SCLAD = R.ID_SCLAD AND EXISTS (SELECT 1 FROM SCL_MOVE O WHERE O.UNICUM_NUM = M.UNICUM_NUM"
            " AND O.ID_SCLAD <> R.ID_SCLAD)) OR EXISTS (SELECT 1 FROM SCL_PMOV M WHERE M.ID_SCLAD = R.ID_SCLAD"
            " AND EXISTS (SELECT 1 FROM SCL_PMOV O WHERE O.UNICUM_PLT = M.UNICUM_PLT AND O.ID_SCLAD <> R.ID_SCLAD))"
            " ORDER BY R.ID_SCLAD"));
}

// Defined here because the header only declares DataSet, and the unique_ptr members need the full
// type to delete it.
TDM_ViewScl::~TDM_ViewScl() = default;

namespace {
// 1 when the query of shared rows finds any for the warehouse, else 0.
int anyShared(const QString &sharedRows, int idSclad)
{
    SetScreenCursorMode(0);
    const auto restore = qScopeGuard([] { SetScreenCursorMode(1); });
    // The shared-rows query becomes a subquery, so the server counts and a single number comes
    // back instead of the rows.
    const QVariant count = GetFreeDatabase().scalar(QStringLiteral("SELECT COUNT(*) FROM (") + sharedRows
                                                        + QStringLiteral(") S"),
                                                    {{"ID_SCLAD", idSclad}});
    return count.toInt() > 0 ? 1 : 0;
}
} // namespace

int TDM_ViewScl::InManyNakl(int idSclad)
{
    return anyShared(kSharedDocs, idSclad);
}

int TDM_ViewScl::InManyPlat(int idSclad)
{
    return anyShared(kSharedPayments, idSclad);
}

TDM_ViewScl *GetViewScl()
{
    if (!g_viewScl)
        g_viewScl = new TDM_ViewScl;
    ++g_viewScl->useCount;
    return g_viewScl;
}

void ReleaseViewScl(TDM_ViewScl *module)
{
    if (!module)
        return;
    if (--module->useCount <= 0) {
        // Cleared before the delete, so the next GetViewScl() builds a fresh module instead of
        // returning a dangling pointer.
        if (module == g_viewScl)
            g_viewScl = nullptr;
        delete module;
    }
}

void TestMultiWarehouseDocs(int idSclad, bool &inDocs, bool &inPayments)
{
    TDM_ViewScl *module = GetViewScl();
    // Gives the use back even when one of the two queries throws.
    const auto release = qScopeGuard([module] { ReleaseViewScl(module); });
    inDocs = module->InManyNakl(idSclad) > 0;
    inPayments = module->InManyPlat(idSclad) > 0;
}

void OpenMultiWarehouseDocs(TDM_ViewScl &module, int idSclad)
{
    // The parameter must be set before openBusy(), which runs the query at once.
    module.Q_Nakl().setParam(QStringLiteral("ID_SCLAD"), idSclad);
    openBusy(module.Q_Nakl());
    label(module.Q_Nakl(), "NOMER", QStringLiteral("Номер"));
    label(module.Q_Nakl(), "DATE_P_POR", QStringLiteral("Дата"));
    label(module.Q_Nakl(), "TYPE_DOC", QStringLiteral("Д"));
    label(module.Q_Nakl(), "SUM_POR", QStringLiteral("Сумма"));
    label(module.Q_Nakl(), "OSNOVANIE", QStringLiteral("Основание"));
    label(module.Q_Nakl(), "ORGANIZNKL", QStringLiteral("От кого"));
    label(module.Q_Nakl(), "MY_ORGANIZ", QStringLiteral("Кому"));
}

void OpenMultiWarehousePayments(TDM_ViewScl &module, int idSclad)
{
    module.Q_Plat().setParam(QStringLiteral("ID_SCLAD"), idSclad);
    openBusy(module.Q_Plat());
    label(module.Q_Plat(), "N_PLAT_POR", QStringLiteral("Номер"));
    label(module.Q_Plat(), "TYPE_POR", QStringLiteral("Тип док"));
    label(module.Q_Plat(), "NOT_NAL", QStringLiteral("Документ"));
    label(module.Q_Plat(), "DATE_P_POR", QStringLiteral("Дата"));
    label(module.Q_Plat(), "SUM_POR", QStringLiteral("Сумма"));
    label(module.Q_Plat(), "OSNOVANIE", QStringLiteral("Основание"));
}

void OpenMultiWarehouseList(TDM_ViewScl &module)
{
    openBusy(module.Q_MULTI());
    label(module.Q_MULTI(), "ID_SCLAD", QStringLiteral("Номер"));
    label(module.Q_MULTI(), "NAME_SCLAD", QStringLiteral("Название  склада"));
}

} // namespace tvrx
