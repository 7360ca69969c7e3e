#include "server/documents/MarkProcedures.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/SaveProcedures.h"
#include "server/security/SecurityProcedures.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDate>

#include <algorithm>

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

const QString kAccessDenied = QStringLiteral("Вам не разрешается доступ к данной функции программы!");

struct MarkedTable {
    const char *table;
    const char *key;
    const char *lines;       // the lines marked with their header; empty: none
    const char *markRight;   // empty: no right of its own
    const char *unmarkRight;
    const char *markRefused;
    const char *unmarkRefused;
};

constexpr MarkedTable kMarkedTables[] = {
    {"SCL_MOVE", "RECNO", "", "", "", "", ""},
    {"SCL_PLAT", "UNICUM_PLT", "", "OTMET_PLATDOC", "SNYAT_OTMET_PLATDOC", "Отметка платежных документов Вам запрещена",
     "Снятие отметок платежных документов Вам запрещено"},
    {"SCL_NAKL", "UNICUM_NUM", "SCL_MOVE", "OTMET_SCLDOC", "CHAT_OTM_SCLDOC", "", ""},
    {"SCL_ARCN", "UNICUM_NUM", "SCL_ARCM", "OTMET_SCLDOC", "CHAT_OTM_SCLDOC", "", ""},
};

bool allows(Database &db, const char *code)
{
    return ConnectionLoginAllows(db, QString::fromLatin1(code));
}

QString refusal(const char *text)
{
    return *text ? QString::fromUtf8(text) : kAccessDenied;
}

// The keys of the call: @keys (a list) or the one @key.
QList<int> keysOf(ProcContext &c)
{
    QList<int> keys;
    const QVariantList given = c.hasParam(QStringLiteral("keys")) ? c.param(QStringLiteral("keys")).toList()
                                                                   : QVariantList{c.param(QStringLiteral("key"))};
    for (const QVariant &v : given) {
        bool ok = false;
        const int k = v.toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Неверный ключ записи: «%1»").arg(v.toString()));
        keys << k;
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// A goods document of Head (or the archive's) changed in place: its row
// locked, and refused in a closed period as its correction would be.
// False when it has gone.
bool lockDocumentInOpenPeriod(Database &db, const QString &head, const QString &lines, int doc)
{
    mrl::db::Query q(db, QStringLiteral("SELECT TYPE_DOC, DATE_P_POR, STND_UCHET FROM %1 WHERE UNICUM_NUM = :u").arg(head) +
                             db.dialect().forUpdate());
    q.bind("u", doc);
    q.exec();
    if (!q.next())
        return false;
    const bool bill = q.value(0).toString().trimmed() == KindBill;
    const QDate date = DateOfValue(q.value(1));
    const bool accounted = q.value(2).toBool();
    q.finish();
    QList<int> warehouses;
    mrl::db::Query w(db, QStringLiteral("SELECT ID_SCLAD FROM %1 WHERE UNICUM_NUM = :u UNION SELECT ID_SCLAD FROM %2"
                                        " WHERE UNICUM_NUM = :u")
                             .arg(head, lines));
    w.bind("u", doc);
    w.exec();
    while (w.next())
        if (!w.isNull(0) && w.value(0).toInt() != 0)
            warehouses << w.value(0).toInt();
    CheckDocClosedPeriod(db, date, bill, accounted, warehouses);
    return true;
}

// The header and the lines of document Doc: Column set to Value.
int setDocumentColumn(Database &db, const QString &head, const QString &lines, const QString &column, int doc,
                      const QVariant &value)
{
    db.exec(QStringLiteral("UPDATE %1 SET %2 = :v WHERE UNICUM_NUM = :u").arg(lines, column), {{"v", value}, {"u", doc}});
    return db.exec(QStringLiteral("UPDATE %1 SET %2 = :v WHERE UNICUM_NUM = :u").arg(head, column), {{"v", value}, {"u", doc}});
}

ProcResult setMark(ProcContext &c)
{
    Database &db = c.db();
    const QString name = c.param(QStringLiteral("table")).toString().trimmed().toUpper();
    const MarkedTable *t = nullptr;
    for (const MarkedTable &m : kMarkedTables)
        if (name == QLatin1String(m.table))
            t = &m;
    if (!t)
        throw mrl::Error(QStringLiteral("Отметки таблицы «%1» не ведутся").arg(name));
    const bool value = c.param(QStringLiteral("value")).toBool();
    const QList<int> keys = keysOf(c);
    const char *right = value ? t->markRight : t->unmarkRight;
    if (*right && !allows(db, right))
        throw mrl::Error(refusal(value ? t->markRefused : t->unmarkRefused));
    const QString table = QString::fromLatin1(t->table), lines = QString::fromLatin1(t->lines);
    // Documents marked by the selection: both rights and the one of the whole selection.
    if (!lines.isEmpty() && keys.size() > 1 &&
        (!allows(db, "OTMET_SCLDOC") || !allows(db, "CHAT_OTM_SCLDOC") ||
         !allows(db, value ? "OTM_ALL_SCLDOC" : "CH_OTM_ALL_SCLDOC")))
        throw mrl::Error(kAccessDenied);
    int rows = 0;
    for (int key : keys) {
        if (lines.isEmpty()) {
            rows += db.exec(QStringLiteral("UPDATE %1 SET OTMETKA = :v WHERE %2 = :k").arg(table, QLatin1String(t->key)),
                            {{"v", value}, {"k", key}});
        } else if (lockDocumentInOpenPeriod(db, table, lines, key)) {
            rows += setDocumentColumn(db, table, lines, QStringLiteral("OTMETKA"), key, value);
        }
    }
    ProcResult out;
    out.setOutput(QStringLiteral("rows"), rows);
    return out;
}

QString headOf(ProcContext &c)
{
    return c.param(QStringLiteral("archive")).toBool() ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL");
}

QString linesOf(ProcContext &c)
{
    return c.param(QStringLiteral("archive")).toBool() ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
}

ProcResult setReturn(ProcContext &c)
{
    Database &db = c.db();
    if (!allows(db, "VozvrReestr"))
        throw mrl::Error(QStringLiteral("Вам не разрешается производить возврат!"));
    const int doc = c.param(QStringLiteral("unicum_num")).toInt();
    int rows = 0;
    if (lockDocumentInOpenPeriod(db, headOf(c), linesOf(c), doc))
        rows = setDocumentColumn(db, headOf(c), linesOf(c), QStringLiteral("VOZVRAT_PR"), doc,
                                 c.param(QStringLiteral("value")).toBool());
    ProcResult out;
    out.setOutput(QStringLiteral("rows"), rows);
    return out;
}

// The register's payment mark: every line paid whole, the document paid on @opltdate.
ProcResult setPaid(ProcContext &c)
{
    Database &db = c.db();
    if (!allows(db, "OplatReestr"))
        throw mrl::Error(QStringLiteral("Вам не разрешается проводить оплату!"));
    const int doc = c.param(QStringLiteral("unicum_num")).toInt();
    const QDate date = OptionalDateOfValue(c.param(QStringLiteral("opltdate")), QStringLiteral("Неверная дата оплаты:"));
    ProcResult out;
    out.setOutput(QStringLiteral("rows"), 0);
    if (!db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE UNICUM_NUM = :u").arg(headOf(c)) + db.dialect().forUpdate(),
                   {{"u", doc}})
             .isValid())
        return out;
    db.exec(QStringLiteral("UPDATE %1 SET OPLATA_SCH = :t, KOLC_OPL = KOLC_PREDM, SUM_OPL = SUM_PREDM, SUMVAL_OPL = SUM_VALUT"
                           " WHERE UNICUM_NUM = :u")
                .arg(linesOf(c)),
            {{"t", true}, {"u", doc}});
    out.setOutput(QStringLiteral("rows"),
                  db.exec(QStringLiteral("UPDATE %1 SET CHAST_OPLT = :f, OPLATA_SCH = :t, OPLTDATE = :d WHERE UNICUM_NUM = :u")
                              .arg(headOf(c)),
                          {{"f", false}, {"t", true}, {"d", date.isValid() ? QVariant(date) : QVariant()}, {"u", doc}}));
    return out;
}

} // namespace

void RegisterMarkProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_SET_OTMETKA"), &setMark);
    registry.registerProcedure(QStringLiteral("I_SET_VOZVRAT"), &setReturn);
    registry.registerProcedure(QStringLiteral("I_OPLATA_ON"), &setPaid);
}

} // namespace srv
