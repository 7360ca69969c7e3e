#include "server/crm/MailTemplateProcedures.h"

#include "server/ProcedureRegistry.h"
#include "server/crm/AttachRows.h"
#include "server/crm/CrmSecurity.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace srv {

namespace {

using mrl::db::ProcContext;
using mrl::db::ProcResult;

const TAttachTable kFiles{QStringLiteral("CRM_MAIL_TEMPLATE_FILES"), QStringLiteral("MF"), QStringLiteral("MF_MT_ID")};

const int kTemplatesItem = 21; // "Настройка шаблонов писем"

// A stored template the user may not see is treated as gone: its owner's
// alone.
void checkVisible(ProcContext &c, int user, int id)
{
    const QVariant owner = c.db().scalar(QStringLiteral("SELECT COALESCE(MT_PRIVATE, 0) FROM CRM_MAIL_TEMPLATE WHERE MT_ID = :id"),
                                         {{"id", id}});
    if (!owner.isValid() || (owner.toInt() != 0 && owner.toInt() != user))
        throw mrl::Error(QStringLiteral("Шаблон письма %1 не найден: его удалили или он чужой личный.").arg(id));
}

// The templates are changed by holders of the menu item that opens them.
int templatesUser(ProcContext &c)
{
    const int user = ProcedureCrmUser(c);
    if (!ConnectionCrmUserHolds(c.db(), kTemplatesItem))
        throw mrl::Error(QStringLiteral("Вам запрещена настройка шаблонов писем."));
    return user;
}

QVariant textOrNull(const ProcContext &c, const char *name)
{
    const QString text = c.param(QLatin1String(name)).toString();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

ProcResult templateSave(ProcContext &c)
{
    const int user = templatesUser(c);
    int id = c.param(QStringLiteral("MT_ID")).toInt();
    if (id != 0)
        checkVisible(c, user, id);
    const mrl::db::Params values{{"group", textOrNull(c, "MT_GROUP")},
                                 {"descr", textOrNull(c, "MT_DESCR")},
                                 {"subj", textOrNull(c, "MT_SUBJ")},
                                 {"body", textOrNull(c, "MT_BODY")},
                                 {"owner", c.param(QStringLiteral("MT_PRIVATE")).toBool() ? QVariant(user) : QVariant()},
                                 {"id", id}};
    const QList<int> removed = RemovedAttachIds(c);
    if (id != 0) {
        c.db().exec(QStringLiteral("UPDATE CRM_MAIL_TEMPLATE SET MT_GROUP = :group, MT_DESCR = :descr, MT_SUBJ = :subj,"
                                   " MT_BODY = :body, MT_PRIVATE = :owner WHERE MT_ID = :id"),
                    values);
    } else {
        mrl::db::Query q(c.db());
        q.prepare(QStringLiteral("INSERT INTO CRM_MAIL_TEMPLATE (MT_GROUP, MT_DESCR, MT_SUBJ, MT_BODY, MT_PRIVATE)"
                                 " VALUES (:group, :descr, :subj, :body, :owner)"));
        q.returnId(QStringLiteral("MT_ID"));
        q.bindAll(values);
        q.exec();
        id = q.lastInsertId().toInt();
    }
    WriteAttachRows(c.db(), kFiles, id, AddedAttachRows(c), removed);
    ProcResult r;
    r.setOutput(QStringLiteral("MT_ID"), id);
    return r;
}

ProcResult templateDelete(ProcContext &c)
{
    const int user = templatesUser(c);
    const int id = c.param(QStringLiteral("MT_ID")).toInt();
    checkVisible(c, user, id);
    c.db().exec(QStringLiteral("DELETE FROM CRM_MAIL_TEMPLATE_FILES WHERE MF_MT_ID = :id"), {{"id", id}});
    c.db().exec(QStringLiteral("DELETE FROM CRM_MAIL_TEMPLATE WHERE MT_ID = :id"), {{"id", id}});
    return {};
}

} // namespace

void RegisterCrmMailTemplateProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("CRM_MAIL_TEMPLATE_SAVE"), &templateSave);
    registry.registerProcedure(QStringLiteral("CRM_MAIL_TEMPLATE_DELETE"), &templateDelete);
}

} // namespace srv
