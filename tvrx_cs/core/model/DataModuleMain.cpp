/*
 * Keeps one module object for the process and runs the shared stored procedures through it. Each
 * call asks MainDatabase() or PooledDatabase() for its connection at that moment, so a changed
 * accessor takes effect at the next call, and a null connection raises mrl::Error before a
 * procedure starts. GetDataModuleMain() has to come first, as DataModuleMain() only hands out the
 * pointer. The scratch query is the one piece of database state kept between calls, and it is tied
 * to the main connection it was made for.
 */
#include "tvrx_cs/core/model/DataModuleMain.h"

#include "client/DBPool.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace tvrx {

namespace {

TDataModuleMain *g_module = nullptr;

} // namespace

TDataModuleMain::TDataModuleMain(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DataModuleMain"));
}

// Defined here because the header only declares Query, and unique_ptr needs the complete type to
// delete it.
TDataModuleMain::~TDataModuleMain() = default;

void TDataModuleMain::SetMainDatabase(DatabaseAccessor accessor)
{
    m_main = std::move(accessor);
    // The scratch query belongs to the former connection. References taken from QueryTmp() earlier
    // end here; the next call makes a new query.
    m_queryTmp.reset();
}

void TDataModuleMain::SetPooledDatabase(DatabaseAccessor accessor)
{
    m_pooled = std::move(accessor);
}

mrl::db::Database TDataModuleMain::MainDatabase() const
{
    mrl::db::Database db = m_main ? m_main() : mrl::db::Database::find(MainDatabaseName);
    if (db.isNull())
        throw mrl::Error(QStringLiteral("Нет соединения с базой данных %1").arg(MainDatabaseName));
    return db;
}

mrl::db::Database TDataModuleMain::PooledDatabase() const
{
    mrl::db::Database db = m_pooled ? m_pooled() : GetFreeDatabase();
    if (db.isNull())
        throw mrl::Error(QStringLiteral("Нет свободного соединения с базой данных"));
    return db;
}

void TDataModuleMain::SetQuestionHook(QuestionHook hook)
{
    m_question = std::move(hook);
}

mrl::db::Query &TDataModuleMain::QueryTmp()
{
    mrl::db::Database db = MainDatabase();
    // Comparing the connections catches a main connection that changed without SetMainDatabase,
    // for example when the accessor starts to return another one.
    if (!m_queryTmp || m_queryTmp->database() != db) {
        m_queryTmp = std::make_unique<mrl::db::Query>(db);
        // Prepared only when the query is made. Later callers get the query with whatever text its
        // last user left.
        m_queryTmp->prepare(QStringLiteral("select * from _partner"));
    }
    return *m_queryTmp;
}

int TDataModuleMain::SpSecur(const QString &cod, const QString &group)
{
    return mrl::db::callProcedure(PooledDatabase(), QStringLiteral("dbo.B_PARENT"),
                                  {{QStringLiteral("cod"), cod}, {QStringLiteral("group"), group}})
        .returnValue;
}

QStringList TDataModuleMain::SpAllMenu(const QString &group)
{
    const mrl::db::ProcResult r = mrl::db::callProcedure(PooledDatabase(), QStringLiteral("dbo.B_SEC_GROUP"),
                                                         {{QStringLiteral("GROUP"), group}});
    QStringList items;
    // No result set, or one without the column "item", gives an empty list, which the caller can't
    // tell from a group with no items.
    if (r.resultSets.empty())
        return items;
    const mrl::db::ResultTable &t = r.resultSet(0);
    const int column = t.indexOf(QStringLiteral("item"));
    if (column < 0)
        return items;
    for (const QVariantList &row : t.rows)
        items.append(row.value(column).toString());
    return items;
}

int TDataModuleMain::SpRecalcArt(const QString &sidSclad)
{
    return mrl::db::callProcedure(PooledDatabase(), QStringLiteral("dbo.B_ALL_CALC_ARTIC"),
                                  {{QStringLiteral("SID_SCLAD"), sidSclad}})
        .returnValue;
}

int TDataModuleMain::SpRecalPartia(const QString &sidSclad)
{
    return mrl::db::callProcedure(PooledDatabase(), QStringLiteral("dbo.B_RECALC_PARTIA"),
                                  {{QStringLiteral("SID_SCLAD"), sidSclad}})
        .returnValue;
}

int TDataModuleMain::StoredProcCheck(const QString &nameSclad, bool bNew)
{
    return mrl::db::callProcedure(MainDatabase(), QStringLiteral("dbo.B_CHECK_SCLAD"),
                                  {{QStringLiteral("NAME_SCLAD"), nameSclad}, {QStringLiteral("BNEW"), bNew}})
        .returnValue;
}

TLoginUser TDataModuleMain::SpLoginToUser(const QString &loginName)
{
    const mrl::db::ProcResult r = mrl::db::callProcedure(PooledDatabase(), QStringLiteral("dbo.B_LoginToUser"),
                                                         {{QStringLiteral("Loginname"), loginName}});
    TLoginUser user;
    user.result = r.returnValue;
    user.userName = r.output(QStringLiteral("USERNAME")).toString();
    const QVariant uid = r.output(QStringLiteral("UId"));
    const QVariant suid = r.output(QStringLiteral("SUId"));
    // An invalid or null id becomes -1, while a returned 0 stays 0, so test for -1 and not for 0.
    user.uid = uid.isValid() && !uid.isNull() ? uid.toInt() : -1;
    user.suid = suid.isValid() && !suid.isNull() ? suid.toInt() : -1;
    user.group = r.output(QStringLiteral("GROUP")).toString();
    return user;
}

int TDataModuleMain::SpUpdate()
{
    return mrl::db::callProcedure(PooledDatabase(), QStringLiteral("dbo.A_UPDATE_STAT")).returnValue;
}

int TDataModuleMain::SpRozn(const QString &sidSclad)
{
    return mrl::db::callProcedure(MainDatabase(), QStringLiteral("dbo.B_ROZN"),
                                  {{QStringLiteral("sID_SCLAD"), sidSclad}})
        .returnValue;
}

void TDataModuleMain::CheckWarehouse()
{
    StoredProcCheck(CheckWarehouseName, false);
}

bool GetDataModuleMain()
{
    if (!g_module)
        g_module = new TDataModuleMain();
    // Runs on each call, also when the module already exists. If it throws, the module stays
    // created and the next call reuses it.
    g_module->CheckWarehouse();
    return true;
}

TDataModuleMain *DataModuleMain()
{
    return g_module;
}

void FreeDataModuleMain()
{
    delete g_module;
    // Cleared so that DataModuleMain() returns no dangling pointer and GetDataModuleMain() can
    // create a new module. Accessors and the hook set on the old one are gone with it.
    g_module = nullptr;
}

} // namespace tvrx
