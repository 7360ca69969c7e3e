#include "server/partners/PartnerProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QVariant>

#include <limits>

namespace srv {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

const QStringList kPartnerSavedColumns = {
    "N_USER",     "NAME_USER",  "NAMEP_USER", "BANK_USER",  "SCT_B_USER", "COD_B_USER",  "TOWNB_USER", "PST_B_USER",
    "ADRES_USER", "INDEX_USER", "SCT_2_USER", "CP_1",       "CP_2",       "TEL1_USER",   "TEL2_USER",  "FAX_USER",
    "DATE1PRT",   "DATE2PRT",   "SALDDEB",    "SALDCRED",   "MARK",       "REALIZ",      "DOLG",       "REGIS_USER",
    "DOPRG_USER", "KNTRS_USER", "EMAIL_USER", "MY_ORGANIZ", "SKIDKAPRCNT", "DOLGVALUT",  "VALUTA",     "OKONH_USER",
    "OKPO_USER",  "KREDIT",     "PRIMECH",    "KPP",        "DOST_ADRESS"};

// Code references in the order they are re-pointed; the documents first.
const struct {
    const char *table;
    const char *column;
    bool document;
} kPartnerCodeReferences[] = {
    {"SCL_NAKL", "BRIEFORG", true},  {"SCL_MOVE", "ORG_PREDM", true}, {"SCL_PLAT", "ORG_PREDM", true},
    {"SCL_PLAT", "MY_ORG", true},    {"SCL_PMOV", "ORG_PREDM", true}, {"SCL_ADDP", "SOKR_ORG", true},
    {"SCL_PRIC", "N_USER", false},   {"SCL_SKID", "SALER", false},
    // The individual system's article scales and lot exclusions go with it.
    {"SCL_SKART", "SALER", false},
};

enum class PartnerGuardMode { CodeChange, Deletion };

bool partnerRowExists(Database &db, const QString &table, const QString &column, const QString &code)
{
    mrl::db::Query q(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :code ").arg(table, column) + db.dialect().limit(1));
    q.bind(QStringLiteral("code"), code);
    q.exec();
    return q.next();
}

// The guards of the CRM and supplier-order programs; a refusal raises.
void checkPartnerCrmLinks(Database &db, const QString &code, PartnerGuardMode mode)
{
    const QString reason = mode == PartnerGuardMode::CodeChange ? QStringLiteral("Коррекция краткого имени невозможна")
                                                                : QStringLiteral("Удаление организации невозможно");
    if (partnerRowExists(db, QStringLiteral("CRM_DOGOVOR_LINKS"), QStringLiteral("DL_PL_N_USER"), code))
        throw mrl::Error(QStringLiteral("По данной организации введены договора.\r") + reason);
    if (partnerRowExists(db, QStringLiteral("CRM_GROUP_LINKS"), QStringLiteral("GL_PL_N_USER"), code))
        throw mrl::Error(QStringLiteral("Данная организация прикреплена к группам.\r") + reason);
    if (mode != PartnerGuardMode::CodeChange)
        return;
    const struct {
        const char *sql;
        const char *message;
    } unlinks[] = {{"DELETE FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :code", "Данная организация используется в модуле CRM.\r"},
                   {"DELETE FROM scm_partner WHERE par_nuser = :code",
                    "Данная организация используется в модуле Заказ-поставка.\r"}};
    for (const auto &u : unlinks) {
        try {
            db.exec(QString::fromLatin1(u.sql), {{"code", code}});
        } catch (const mrl::db::SqlError &) {
            throw mrl::Error(QString::fromUtf8(u.message) + reason);
        }
    }
}

// The largest code that reads as a whole number, plus one. The counter row
// is locked first, so two workstations inserting at once wait for each
// other instead of taking the same number.
QString nextNumericPartnerCode(Database &db)
{
    const QString counter = QStringLiteral("_PARTNER.N_USER#numeric");
    db.exec(db.dialect().upsert(QStringLiteral("MRL_COUNTERS"), {QStringLiteral("CNT_NAME")}, {}), {{"CNT_NAME", counter}});
    db.exec(QStringLiteral("UPDATE MRL_COUNTERS SET CNT_VALUE = CNT_VALUE WHERE CNT_NAME = :n"), {{"n", counter}});
    mrl::db::Query q(db, QStringLiteral("SELECT N_USER FROM _PARTNER"));
    q.exec();
    qint64 largest = 0;
    while (q.next()) {
        bool ok = false;
        const qint64 value = q.value(0).toString().toLongLong(&ok);
        if (ok && value > largest)
            largest = value;
    }
    if (largest >= 99999999)
        throw mrl::Error(QStringLiteral("Числовые краткие имена организаций исчерпаны"));
    db.exec(QStringLiteral("UPDATE MRL_COUNTERS SET CNT_VALUE = :v WHERE CNT_NAME = :n"),
            {{"v", int(std::min<qint64>(largest + 1, std::numeric_limits<int>::max()))}, {"n", counter}});
    return QString::number(largest + 1);
}

void repointPartnerCode(Database &db, const QString &oldCode, const QString &newCode, bool documents)
{
    for (const QString &reference : PartnerCodeReferences(db, documents)) {
        const QString table = reference.section(QLatin1Char('.'), 0, 0);
        const QString column = reference.section(QLatin1Char('.'), 1, 1);
        db.exec(QStringLiteral("UPDATE %1 SET %2 = :new WHERE %2 = :old").arg(table, column), {{"new", newCode}, {"old", oldCode}});
    }
}

ProcResult partnerSave(ProcContext &c)
{
    Database &db = c.db();
    const QString oldCode = c.param(QStringLiteral("OLD_N_USER")).toString();
    QString code = c.param(QStringLiteral("N_USER")).toString().trimmed().toUpper();
    const bool inserting = oldCode.isEmpty();
    if (inserting && c.param(QStringLiteral("NUMERIC_CODE")).toBool() && code.isEmpty())
        code = nextNumericPartnerCode(db);
    if (code.isEmpty())
        throw mrl::Error(QStringLiteral("Не введено краткое имя организации!"));
    if (code.size() > 8)
        throw mrl::Error(QStringLiteral("Краткое имя организации длиннее 8 символов: %1").arg(code));

    QStringList columns;
    mrl::db::Params values;
    for (const QString &column : kPartnerSavedColumns) {
        if (column == QLatin1String("N_USER") || !c.hasParam(column))
            continue;
        columns << column;
        values.insert(column, c.param(column));
    }
    values.insert(QStringLiteral("N_USER"), code);
    if (inserting) {
        for (const char *zero : {"SALDDEB", "SALDCRED", "DOLG", "REGIS_USER", "SKIDKAPRCNT", "DOLGVALUT"})
            if (values.value(QLatin1String(zero)).isNull()) {
                if (!columns.contains(QLatin1String(zero)))
                    columns << QLatin1String(zero);
                values.insert(QLatin1String(zero), 0.0);
            }
        if (values.value(QStringLiteral("REALIZ")).isNull()) {
            if (!columns.contains(QStringLiteral("REALIZ")))
                columns << QStringLiteral("REALIZ");
            values.insert(QStringLiteral("REALIZ"), false);
        }
        columns.prepend(QStringLiteral("N_USER"));
        QStringList params;
        for (const QString &column : columns)
            params << QLatin1Char(':') + column;
        db.exec(QStringLiteral("INSERT INTO _PARTNER (%1) VALUES (%2)").arg(columns.join(QLatin1Char(',')), params.join(QLatin1Char(','))),
                values);
    } else {
        const bool codeChanged = code != oldCode;
        if (codeChanged) {
            checkPartnerCrmLinks(db, oldCode, PartnerGuardMode::CodeChange);
            if (partnerRowExists(db, QStringLiteral("_PARTNER_PL"), QStringLiteral("N_USER"), oldCode))
                throw mrl::Error(QStringLiteral("Не разрешается менять краткое имя организации при наличии дополнительных реквизитов!"));
            columns.prepend(QStringLiteral("N_USER"));
        }
        QStringList sets;
        for (const QString &column : columns)
            sets << QStringLiteral("%1 = :%1").arg(column);
        values.insert(QStringLiteral("OLD_N_USER"), oldCode);
        mrl::db::Query q(db, sets.isEmpty() ? QStringLiteral("UPDATE _PARTNER SET N_USER = N_USER WHERE N_USER = :OLD_N_USER")
                                           : QStringLiteral("UPDATE _PARTNER SET %1 WHERE N_USER = :OLD_N_USER").arg(sets.join(QLatin1Char(','))));
        q.bindAll(values);
        q.exec();
        if (q.numRowsAffected() == 0)
            throw mrl::Error(QStringLiteral("Организации \"%1\" уже нет в справочнике: её удалили с другого рабочего места").arg(oldCode));
        if (codeChanged)
            repointPartnerCode(db, oldCode, code, c.param(QStringLiteral("REPOINT_DOCS")).toBool());
    }
    ProcResult result;
    result.setOutput(QStringLiteral("N_USER"), code);
    return result;
}

ProcResult partnerDelete(ProcContext &c)
{
    Database &db = c.db();
    const QString code = c.param(QStringLiteral("N_USER")).toString();
    checkPartnerCrmLinks(db, code, PartnerGuardMode::Deletion);
    const mrl::db::Params p{{"code", code}};
    db.exec(QStringLiteral("DELETE FROM _PARTNER_PL WHERE N_USER = :code"), p);
    db.exec(QStringLiteral("DELETE FROM CRM_GROUP_LINKS WHERE GL_PL_N_USER = :code"), p);
    db.exec(QStringLiteral("DELETE FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :code"), p);
    db.exec(QStringLiteral("DELETE FROM scm_partner WHERE par_nuser = :code"), p);
    db.exec(QStringLiteral("DELETE FROM _PARTNER WHERE N_USER = :code"), p);
    return {};
}

} // namespace

const QStringList &PartnerSavedColumns()
{
    return kPartnerSavedColumns;
}

QStringList PartnerCodeReferences(mrl::db::Database db, bool documents)
{
    const mrl::db::Catalogue catalogue = db.catalogue();
    QStringList references;
    for (const auto &r : kPartnerCodeReferences) {
        if (r.document && !documents)
            continue;
        const QString table = QLatin1String(r.table);
        const QString column = QLatin1String(r.column);
        if (catalogue.columnExists(table, column))
            references << table + QLatin1Char('.') + column;
    }
    return references;
}

QString FindOrgWithSameInn(mrl::db::Database db, const QString &inn, const QString &code)
{
    if (inn.trimmed().isEmpty())
        return {};
    for (const char *table : {"_PARTNER", "_PARTNER_PL"}) {
        mrl::db::Query q(db, QStringLiteral("SELECT N_USER FROM %1 WHERE PST_B_USER = :inn AND N_USER <> :code ")
                                 .arg(QLatin1String(table)) +
                             db.dialect().limit(1));
        q.bind(QStringLiteral("inn"), inn);
        q.bind(QStringLiteral("code"), code);
        q.exec();
        if (q.next())
            return q.value(0).toString();
    }
    return {};
}

bool PartnerHasDocuments(mrl::db::Database db, const QString &code)
{
    return partnerRowExists(db, QStringLiteral("SCL_NAKL"), QStringLiteral("BRIEFORG"), code) ||
           partnerRowExists(db, QStringLiteral("SCL_PLAT"), QStringLiteral("ORG_PREDM"), code);
}

void RegisterPartnerProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("MRL_PARTNER_SAVE"), &partnerSave);
    registry.registerProcedure(QStringLiteral("MRL_PARTNER_DELETE"), &partnerDelete);
}

} // namespace srv
