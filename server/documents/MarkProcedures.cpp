#include "server/documents/MarkProcedures.h"

#include "server/ProcedureRegistry.h"
#include "server/security/SecurityProcedures.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

namespace srv {

namespace {

using mrl::db::ProcContext;
using mrl::db::ProcResult;

struct MarkedTable {
    const char *table;
    const char *key;
    const char *markRight;   // empty: no right of its own
    const char *unmarkRight;
    const char *markRefused;
    const char *unmarkRefused;
};

constexpr MarkedTable kMarkedTables[] = {
    {"SCL_MOVE", "RECNO", "", "", "", ""},
    {"SCL_PLAT", "UNICUM_PLT", "OTMET_PLATDOC", "SNYAT_OTMET_PLATDOC", "Отметка платежных документов Вам запрещена",
     "Снятие отметок платежных документов Вам запрещено"},
};

ProcResult setMark(ProcContext &c)
{
    const QString name = c.param(QStringLiteral("table")).toString().trimmed().toUpper();
    const MarkedTable *t = nullptr;
    for (const MarkedTable &m : kMarkedTables)
        if (name == QLatin1String(m.table))
            t = &m;
    if (!t)
        throw mrl::Error(QStringLiteral("Отметки таблицы «%1» не ведутся").arg(name));
    const bool value = c.param(QStringLiteral("value")).toBool();
    const QString right = QString::fromLatin1(value ? t->markRight : t->unmarkRight);
    if (!right.isEmpty() && !ConnectionLoginAllows(c.db(), right))
        throw mrl::Error(QString::fromUtf8(value ? t->markRefused : t->unmarkRefused));
    const int rows = c.db().exec(QStringLiteral("UPDATE %1 SET OTMETKA = :v WHERE %2 = :k")
                                     .arg(QLatin1String(t->table), QLatin1String(t->key)),
                                 {{"v", value}, {"k", c.param(QStringLiteral("key"))}});
    ProcResult out;
    out.setOutput(QStringLiteral("rows"), rows);
    return out;
}

} // namespace

void RegisterMarkProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_SET_OTMETKA"), &setMark);
}

} // namespace srv
