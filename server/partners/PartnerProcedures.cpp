/*
 * Creates, edits, renames and deletes counterparties in _PARTNER and keeps the tables that hold
 * their codes in step. Two families of procedures do this: the MRL_PARTNER_* ones, where a code
 * change rewrites the key in place, and the CRM_* ones, where the row is copied under a new key
 * and the old one removed. Both find the dependent columns through one list, filtered by what the
 * database has. Handlers check first and write afterwards, and refuse mostly by throwing, relying
 * on the caller's single transaction to undo earlier statements. Code generation and ИНН checks
 * are serialised by locked rows of MRL_COUNTERS.
 */
#include "server/partners/PartnerProcedures.h"
#include "server/partners/PayerRows.h"

#include "server/ProcedureRegistry.h"
#include "server/crm/CrmSecurity.h"
#include "server/partners/CrmPartnerLinks.h"
#include "server/security/SecurityProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"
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

// Works as the whitelist of partnerSave: a parameter whose name is not here never becomes a column
// of the INSERT or UPDATE. These names are pasted into the SQL text, so they must stay plain
// column names. N_USER is listed but handled apart, because it is the key.
const QStringList kPartnerSavedColumns = {
    "N_USER",     "NAME_USER",  "NAMEP_USER", "BANK_USER",  "SCT_B_USER", "COD_B_USER",  "TOWNB_USER", "PST_B_USER",
    "ADRES_USER", "INDEX_USER", "SCT_2_USER", "CP_1",       "CP_2",       "TEL1_USER",   "TEL2_USER",  "FAX_USER",
    "DATE1PRT",   "DATE2PRT",   "SALDDEB",    "SALDCRED",   "MARK",       "REALIZ",      "DOLG",       "REGIS_USER",
    "DOPRG_USER", "KNTRS_USER", "EMAIL_USER", "MY_ORGANIZ", "SKIDKAPRCNT", "DOLGVALUT",  "VALUTA",     "OKONH_USER",
    "OKPO_USER",  "KREDIT",     "PRIMECH",    "KPP",        "DOST_ADRESS"};

// Every column that holds a counterparty code, in the order a code change
// re-points them: the documents first. Owned rows go with a deleted
// organisation; Where narrows a column shared by several owners.
// The organisation program's items of adding, editing, deleting and renaming.
constexpr int kCrmDeleteItem = 4;
constexpr int kCrmRenameItem = 17;

// Document columns follow a code change only on request. Always and Owned columns follow every
// change. Only Owned rows are deleted by crmDeletePartner.
enum class CodeUse { Document, Always, Owned };
// CRM_PARTNER_LINKS is not in the list because it acts as a second key: the rename copies and
// deletes its row around the re-pointing, and the deletions remove it after the rows that hang on
// it. A new table that stores the code belongs here, with the use that decides its fate.
const struct {
    const char *table;
    const char *column;
    CodeUse use;
    const char *where;
} kPartnerCodeReferences[] = {
    {"SCL_NAKL", "BRIEFORG", CodeUse::Document, nullptr},
    {"SCL_MOVE", "ORG_PREDM", CodeUse::Document, nullptr},
    {"SCL_PLAT", "ORG_PREDM", CodeUse::Document, nullptr},
    {"SCL_PLAT", "MY_ORG", CodeUse::Document, nullptr},
    {"SCL_PMOV", "ORG_PREDM", CodeUse::Document, nullptr},
    {"SCL_ADDP", "SOKR_ORG", CodeUse::Document, nullptr},
    {"SCL_PRIC", "N_USER", CodeUse::Always, nullptr},
    {"SCL_SKID", "SALER", CodeUse::Always, nullptr},
    // The individual system's article scales and lot exclusions go with it.
    {"SCL_SKART", "SALER", CodeUse::Always, nullptr},
    // A contract of the own firm is not the organisation's to delete.
    {"CRM_DOGOVORS", "DG_MYORG_N_USER", CodeUse::Always, nullptr},
    {"CRM_DOGOVOR_LINKS", "DL_PL_N_USER", CodeUse::Owned, nullptr},
    {"CRM_CONTACTS", "CN_PL_N_USER", CodeUse::Owned, nullptr},
    {"CRM_PARTNER_INFO", "PI_PL_N_USER", CodeUse::Owned, nullptr},
    {"CRM_MANAGERS", "MN_PL_N_USER", CodeUse::Owned, nullptr},
    {"CRM_CONTACT_PEOPLE", "CP_PL_N_USER", CodeUse::Owned, nullptr},
    {"CRM_TASKS", "TSK_PL_N_USER", CodeUse::Owned, nullptr},
    {"CRM_GROUP_LINKS", "GL_PL_N_USER", CodeUse::Owned, nullptr},
    {"CRM_PARTNER_PEOPLE", "PP_PL_N_USER", CodeUse::Owned, nullptr},
    {"TOVR_PROP_LINK", "ID_V", CodeUse::Owned, "TableLink = '_Partner'"},
    {"_PARTNER_PL", "N_USER", CodeUse::Owned, nullptr},
    {"scm_partner", "par_nuser", CodeUse::Owned, nullptr},
};

// A list entry confirmed to exist in this database, with its extra condition ready to be appended
// to a WHERE clause.
struct CodeColumn {
    QString table;
    QString column;
    CodeUse use;
    QString where; // " AND ..." or empty
};

// The columns of the list the database has.
QList<CodeColumn> partnerCodeColumns(Database &db)
{
    const mrl::db::Catalogue catalogue = db.catalogue();
    QList<CodeColumn> out;
    for (const auto &r : kPartnerCodeReferences) {
        const QString table = QLatin1String(r.table);
        const QString column = QLatin1String(r.column);
        // Databases differ in which modules they have, so an absent table or column is dropped
        // here; otherwise the loops over the list would fail on their first statement naming it.
        if (catalogue.columnExists(table, column))
            out.append({table, column, r.use, r.where ? QStringLiteral(" AND ") + QLatin1String(r.where) : QString()});
    }
    return out;
}

// Returns the error instead of raising it, so the callers' own throw shows where control ends.
mrl::Error partnerGone(const QString &code)
{
    return mrl::Error(QStringLiteral("Организации \"%1\" уже нет в справочнике: её удалили с другого рабочего места").arg(code));
}

// Chooses the closing sentence of the refusal, and whether checkPartnerCrmLinks also removes the
// link rows.
enum class PartnerGuardMode { CodeChange, Deletion };

// Table and column become part of the SQL text, so pass constants only; the code itself is bound.
// The blank at the end of the statement keeps it apart from the dialect's row limit.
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
    // Contracts and groups block both a code change and a deletion, and are tested before anything
    // is removed.
    if (partnerRowExists(db, QStringLiteral("CRM_DOGOVOR_LINKS"), QStringLiteral("DL_PL_N_USER"), code))
        throw mrl::Error(QStringLiteral("По данной организации введены договора.\r") + reason);
    if (partnerRowExists(db, QStringLiteral("CRM_GROUP_LINKS"), QStringLiteral("GL_PL_N_USER"), code))
        throw mrl::Error(QStringLiteral("Данная организация прикреплена к группам.\r") + reason);
    // A deletion stops here: partnerDelete has document checks still to make and removes the link
    // rows itself afterwards.
    if (mode != PartnerGuardMode::CodeChange)
        return;
    const struct {
        const char *sql;
        const char *message;
    } unlinks[] = {{"DELETE FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :code", "Данная организация используется в модуле CRM.\r"},
                   {"DELETE FROM scm_partner WHERE par_nuser = :code",
                    "Данная организация используется в модуле Заказ-поставка.\r"}};
    // Here the deletion is itself the test. If the database refuses it, the module still uses the
    // organisation and the error becomes a readable refusal. If it succeeds, the link rows are
    // gone, not carried over to the new code.
    for (const auto &u : unlinks) {
        try {
            db.exec(QString::fromLatin1(u.sql), {{"code", code}});
        } catch (const mrl::db::SqlError &) {
            // The message holds Cyrillic and must be decoded as UTF-8, while the SQL beside it is
            // plain ASCII.
            throw mrl::Error(QString::fromUtf8(u.message) + reason);
        }
    }
}

// Takes the counter row's lock for the rest of the transaction (it waits
// while another transaction holds it).
void lockCounterRow(Database &db, const QString &counter)
{
    // The row must exist before it can be locked: an UPDATE that matches no row would hold nobody
    // back. No columns are given to update, so an existing value is kept.
    db.exec(db.dialect().upsert(QStringLiteral("MRL_COUNTERS"), {QStringLiteral("CNT_NAME")}, {}), {{"CNT_NAME", counter}});
    // Assigning the value to itself changes nothing, but as a write it takes the row's lock until
    // the transaction ends.
    db.exec(QStringLiteral("UPDATE MRL_COUNTERS SET CNT_VALUE = CNT_VALUE WHERE CNT_NAME = :n"), {{"n", counter}});
}

// The largest code that reads as a whole number, plus one. The counter row
// is locked first, so two workstations inserting at once wait for each
// other instead of taking the same number.
QString nextNumericPartnerCode(Database &db)
{
    // checkContragent and the code-from-name branch of partnerSave lock the same counter, so the
    // different ways of making a code also wait for each other. Renaming it in one place would
    // break that.
    const QString counter = QStringLiteral("_PARTNER.N_USER#numeric");
    lockCounterRow(db, counter);
    mrl::db::Query q(db, QStringLiteral("SELECT N_USER FROM _PARTNER"));
    q.exec();
    // Codes are text, so they are parsed here one by one, and those that are not numbers are
    // skipped. With "7", "0012" and "ABC" the largest is 12 and the new code is "13"; with no
    // numeric code at all it is "1".
    qint64 largest = 0;
    while (q.next()) {
        bool ok = false;
        const qint64 value = q.value(0).toString().toLongLong(&ok);
        if (ok && value > largest)
            largest = value;
    }
    // A code has at most 8 characters and 99999999 is the last number that fits. From 99999998 the
    // next code is still given; from 99999999 it would need nine digits.
    if (largest >= 99999999)
        throw mrl::Error(QStringLiteral("Числовые краткие имена организаций исчерпаны"));
    // The number kept in the counter is not read back in this function: the scan above decides
    // each new code, so codes typed by hand are taken into account.
    db.exec(QStringLiteral("UPDATE MRL_COUNTERS SET CNT_VALUE = :v WHERE CNT_NAME = :n"),
            {{"v", int(std::min<qint64>(largest + 1, std::numeric_limits<int>::max()))}, {"n", counter}});
    return QString::number(largest + 1);
}

// The row under the new code must already exist when this runs, or a foreign key on one of the
// columns would refuse the update. Without Documents the document rows keep the old code.
void repointPartnerCode(Database &db, const QString &oldCode, const QString &newCode, bool documents)
{
    for (const CodeColumn &c : partnerCodeColumns(db)) {
        if (c.use == CodeUse::Document && !documents)
            continue;
        // For the shared property table this gives UPDATE TOVR_PROP_LINK SET ID_V = :new WHERE
        // ID_V = :old AND TableLink = '_Partner', so other owners' rows with an equal ID_V are not
        // touched.
        db.exec(QStringLiteral("UPDATE %1 SET %2 = :new WHERE %2 = :old%3").arg(c.table, c.column, c.where),
                {{"new", newCode}, {"old", oldCode}});
    }
}

// The row of OldCode copied under NewCode; false when there is no such row.
// Empty columns are left to the new row's own NULL, so a login that may
// not write a column (the credit limit) renames an organisation without one.
bool copyRowUnderCode(Database &db, const QString &table, const QString &key, const QString &oldCode, const QString &newCode)
{
    // Reading every column means that columns this code does not know by name are copied too.
    mrl::db::Query read(db, QStringLiteral("SELECT * FROM %1 WHERE %2 = :old").arg(table, key));
    read.bind(QStringLiteral("old"), oldCode);
    read.exec();
    if (!read.next())
        return false;
    QStringList columns, markers;
    mrl::db::Params values;
    for (int i = 0; i < read.fieldCount(); ++i) {
        const QString name = read.fields().at(i).name;
        if (read.value(i).isNull())
            continue;
        // Markers are numbered by position (c0, c1, ...), so they do not depend on how a column is
        // named.
        const QString marker = QStringLiteral("c%1").arg(i);
        columns << name;
        markers << u':' + marker;
        // Only the key column takes the new code. Its name is compared without regard to case
        // because a database may report it in another case than the constant.
        values.insert(marker, name.compare(key, Qt::CaseInsensitive) == 0 ? QVariant(newCode) : read.value(i));
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), markers.join(u',')), values);
    return true;
}

void checkPartnerCodeLength(const QString &code)
{
    // Used by the rename only, with one message for both an empty and a too long code; partnerSave
    // tells the two apart.
    if (code.isEmpty() || code.size() > 8)
        throw mrl::Error(QStringLiteral("Краткое имя должно быть не больше 8 символов."));
}

// The rename of the organisation program: the new key first, then every
// column of the list, the old key last, so the foreign keys hold all along.
ProcResult crmUpdatePartnerCode(ProcContext &c)
{
    Database &db = c.db();
    const QString oldCode = c.param(QStringLiteral("pOldN_USER")).toString();
    // Only the new code is normalised. The old one is used exactly as given, since it has to match
    // the stored key.
    const QString newCode = NormalizePartnerCode(c.param(QStringLiteral("pNewN_USER")).toString());
    if (!ConnectionCrmUserHolds(db, kCrmRenameItem))
        throw mrl::Error(QStringLiteral("Вам запрещено изменение краткого имени организации."));
    checkPartnerCodeLength(newCode);
    // A code that differs only in case, quotes or outer blanks may normalise to the old one.
    // Nothing is written then, and the output parameter is not set.
    if (newCode == oldCode)
        return {};
    // Asked before the copy, so a taken code gives this message and not a key violation from the
    // INSERT.
    if (partnerRowExists(db, QStringLiteral("_PARTNER"), QStringLiteral("N_USER"), newCode))
        throw mrl::Error(QStringLiteral("Организация с таким кратким именем уже есть. Измените имя."));
    if (!copyRowUnderCode(db, QStringLiteral("_PARTNER"), QStringLiteral("N_USER"), oldCode, newCode))
        throw partnerGone(oldCode);
    // CRM rows may refer to this link row and not to _PARTNER, so it too needs a copy under the
    // new code before they are re-pointed. The old link can go only after that; the flag remembers
    // whether there was one.
    const bool linked = copyRowUnderCode(db, QStringLiteral("CRM_PARTNER_LINKS"), QStringLiteral("PL_N_USER"), oldCode, newCode);
    repointPartnerCode(db, oldCode, newCode, c.param(QStringLiteral("pRepointDocs")).toBool());
    if (linked)
        db.exec(QStringLiteral("DELETE FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :old"), {{"old", oldCode}});
    db.exec(QStringLiteral("DELETE FROM _PARTNER WHERE N_USER = :old"), {{"old", oldCode}});
    ProcResult result;
    result.setOutput(QStringLiteral("pNewN_USER"), newCode);
    return result;
}

// The organisation with every row it owns. Contracts keep it (answer 1,
// nothing deleted), as the warehouse program's deletion refuses them.
ProcResult crmDeletePartner(ProcContext &c)
{
    Database &db = c.db();
    const QString code = c.param(QStringLiteral("pN_USER")).toString();
    // Either right is enough: the general delete item, or being the curator of this very
    // organisation.
    if (!ConnectionCrmUserHolds(db, kCrmDeleteItem) && !ConnectionCrmUserIsCurator(db, code))
        throw mrl::Error(QStringLiteral("Вам запрещено удаление организации."));
    // Contracts are looked for on both sides, as the linked party and as the own firm of a
    // contract. The refusal is a return value, not an error, so callers must look at it to know
    // that nothing was deleted.
    if (partnerRowExists(db, QStringLiteral("CRM_DOGOVOR_LINKS"), QStringLiteral("DL_PL_N_USER"), code) ||
        partnerRowExists(db, QStringLiteral("CRM_DOGOVORS"), QStringLiteral("DG_MYORG_N_USER"), code)) {
        ProcResult refused;
        refused.returnValue = 1;
        return refused;
    }
    const mrl::db::Params p{{"code", code}};
    // These rows carry the contact's id, not the organisation's code, so they are found through
    // CRM_CONTACTS. They must go before the loop below empties that table, or the subselect would
    // find nothing.
    db.exec(QStringLiteral("DELETE FROM CRM_CONTACT_USERS WHERE CU_CN_ID IN (SELECT CN_ID FROM CRM_CONTACTS WHERE CN_PL_N_USER = :code)"), p);
    db.exec(QStringLiteral("DELETE FROM CRM_CONTACT_FILES WHERE CF_CN_ID IN (SELECT CN_ID FROM CRM_CONTACTS WHERE CN_PL_N_USER = :code)"), p);
    // Links of its contacts and links of other contacts to its persons.
    db.exec(QStringLiteral("DELETE FROM CRM_CONTACT_LINKS WHERE CL_CN_ID IN (SELECT CN_ID FROM CRM_CONTACTS WHERE CN_PL_N_USER = :code)"
                           " OR CL_CP_ID IN (SELECT CP_ID FROM CRM_CONTACT_PEOPLE WHERE CP_PL_N_USER = :code)"), p);
    for (const CodeColumn &col : partnerCodeColumns(db)) {
        if (col.use != CodeUse::Owned)
            continue;
        try {
            db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :code%3").arg(col.table, col.column, col.where), p);
        } catch (const mrl::db::SqlError &e) {
            // Only a foreign key refusal on the supplier-order table has a message of its own;
            // every other database error goes on unchanged.
            if (col.table == QLatin1String("scm_partner") && e.kind() == mrl::db::SqlError::Kind::ForeignKey)
                throw mrl::Error(QStringLiteral("Нельзя удалить организацию.\n\rОна используется в модуле \"заказ-поставка\"."));
            throw;
        }
    }
    db.exec(QStringLiteral("DELETE FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :code"), p);
    // No row deleted means somebody else removed the organisation first. The error also undoes the
    // deletions made above in this transaction.
    if (db.exec(QStringLiteral("DELETE FROM _PARTNER WHERE N_USER = :code"), p) == 0)
        throw partnerGone(code);
    return {};
}

// The orders card's checks, under the code counter's lock so that two
// workstations naming one firm at once are told apart.
void checkContragent(Database &db, ProcContext &c, bool inserting, const QString &code, const QString &oldCode)
{
    lockCounterRow(db, QStringLiteral("_PARTNER.N_USER#numeric"));
    // Only a typed code is checked here. An empty one is made later by ContragentBrief, which
    // looks for a free one itself.
    if (inserting && !code.isEmpty()) {
        const QString holder = db.scalar(QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :c"), {{"c", code}}).toString();
        if (!holder.isEmpty())
            throw mrl::Error(QStringLiteral("Заданое краткое имя (\"%1\") уже используется для контрагента \"%2\"").arg(code, holder));
    }
    const QString name = c.param(QStringLiteral("NAME_USER")).toString();
    if (name.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Не задано полное название контрагента"));
    // The name is compared as the database compares text. An update leaves out its own row by the
    // old code, so saving an unchanged name passes.
    mrl::db::Query same(db, QStringLiteral("SELECT N_USER FROM _PARTNER WHERE NAME_USER = :n AND N_USER <> :own ") + db.dialect().limit(1));
    same.bindAll({{"n", name}, {"own", inserting ? QString() : oldCode}});
    same.exec();
    if (same.next())
        throw mrl::Error(QStringLiteral("Контрагент с полным названием \"%1\"\nуже существует (Краткое имя \"%2\")")
                             .arg(name, same.value(0).toString().trimmed()));
}

// An empty OLD_N_USER makes this an insert. A code typed by the user wins; otherwise the first
// requested generator that yields one is used, in the order numeric, brief, from name. All checks
// come before the first write to _PARTNER, and the group, curator, audit and supplier-order links
// come after it, because they need the final code.
ProcResult partnerSave(ProcContext &c)
{
    Database &db = c.db();
    const QString oldCode = c.param(QStringLiteral("OLD_N_USER")).toString();
    QString code = NormalizePartnerCode(c.param(QStringLiteral("N_USER")).toString());
    const bool inserting = oldCode.isEmpty();
    if (inserting && c.param(QStringLiteral("NUMERIC_CODE")).toBool() && code.isEmpty())
        code = nextNumericPartnerCode(db);
    const bool contragent = c.param(QStringLiteral("CONTRAGENT")).toBool();
    // Must stay ahead of ContragentBrief below: it takes the counter's lock, under which the free
    // code is then searched and inserted.
    if (contragent)
        checkContragent(db, c, inserting, code, oldCode);
    if (inserting && contragent && code.isEmpty())
        code = ContragentBrief(db, c.param(QStringLiteral("NAME_USER")).toString());
    if (inserting && c.param(QStringLiteral("CODE_FROM_NAME")).toBool() && code.isEmpty()) {
        // Under the counter's lock, so two workstations naming one firm at once get two codes.
        lockCounterRow(db, QStringLiteral("_PARTNER.N_USER#numeric"));
        code = PartnerCodeFromName(db, c.param(QStringLiteral("NAME_USER")).toString());
    }
    // Applies to updates as well: a blank N_USER is refused, not read as "keep the old code".
    if (code.isEmpty())
        throw mrl::Error(QStringLiteral("Не введено краткое имя организации!"));
    if (code.size() > 8)
        throw mrl::Error(QStringLiteral("Краткое имя организации длиннее 8 символов: %1").arg(code));
    // A CRM user's own items decide whichever program saves, on the values the row is left with.
    {
        // The check needs the values as they will be after the save, so the stored ones are loaded
        // first and then replaced by the parameters that were passed. An update that omits CP_2 is
        // judged by the CP_2 already in the row.
        TCrmPartnerSave save{inserting, oldCode, {}, {}};
        if (!inserting) {
            mrl::db::Query row(db, QStringLiteral("SELECT MY_ORGANIZ, CP_2 FROM _PARTNER WHERE N_USER = :c"));
            row.bind(QStringLiteral("c"), oldCode);
            row.exec();
            if (row.next()) {
                save.myOrganiz = row.value(0).toString();
                save.contactType = row.value(1).toString();
            }
        }
        if (c.hasParam(QStringLiteral("MY_ORGANIZ")))
            save.myOrganiz = c.param(QStringLiteral("MY_ORGANIZ")).toString();
        if (c.hasParam(QStringLiteral("CP_2")))
            save.contactType = c.param(QStringLiteral("CP_2")).toString();
        // The refusal comes back as its message text; an empty text means the save is allowed.
        if (const QString refusal = CrmPartnerSaveRefusal(db, save); !refusal.isEmpty())
            throw mrl::Error(refusal);
    }

    // While a code is being changed the row is still stored under the old one, so that is the code
    // to leave out of the search; otherwise the organisation would clash with itself.
    if (c.param(QStringLiteral("INN_UNIQUE")).toBool() && c.hasParam(QStringLiteral("PST_B_USER")))
        RefuseTakenInn(db, c.param(QStringLiteral("PST_B_USER")).toString(), inserting ? code : oldCode);

    QStringList columns;
    mrl::db::Params values;
    for (const QString &column : kPartnerSavedColumns) {
        // A column without a parameter is left out of the statement, which is what keeps its value
        // in an update. One passed as NULL is written as NULL.
        if (column == QLatin1String("N_USER") || !c.hasParam(column))
            continue;
        columns << column;
        values.insert(column, c.param(column));
    }
    values.insert(QStringLiteral("N_USER"), code);
    if (inserting) {
        // In a new row both a missing and a NULL amount become 0. The column is added to the list
        // only when it is not there yet, since naming it twice would make the INSERT invalid.
        // KREDIT is not among them and may stay NULL, which TPartnerDebt reads as no credit limit.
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
            // Both guards look at the old code and run before the UPDATE, so a refused change has
            // not touched the row.
            checkPartnerCrmLinks(db, oldCode, PartnerGuardMode::CodeChange);
            if (partnerRowExists(db, QStringLiteral("_PARTNER_PL"), QStringLiteral("N_USER"), oldCode))
                throw mrl::Error(QStringLiteral("Не разрешается менять краткое имя организации при наличии дополнительных реквизитов!"));
            columns.prepend(QStringLiteral("N_USER"));
        }
        QStringList sets;
        // The one argument fills both places: TEL1_USER gives TEL1_USER = :TEL1_USER.
        for (const QString &column : columns)
            sets << QStringLiteral("%1 = :%1").arg(column);
        // The old code needs its own marker: in a code change the same statement sets N_USER to
        // the new value and finds the row by the old one.
        values.insert(QStringLiteral("OLD_N_USER"), oldCode);
        // With no column to set, the key is assigned to itself, so the affected row count still
        // tells whether the organisation exists.
        mrl::db::Query q(db, sets.isEmpty() ? QStringLiteral("UPDATE _PARTNER SET N_USER = N_USER WHERE N_USER = :OLD_N_USER")
                                           : QStringLiteral("UPDATE _PARTNER SET %1 WHERE N_USER = :OLD_N_USER").arg(sets.join(QLatin1Char(','))));
        q.bindAll(values);
        q.exec();
        if (q.numRowsAffected() == 0)
            throw partnerGone(oldCode);
        // Comes after the UPDATE, when the new code is already a valid key for the other tables to
        // point to.
        if (codeChanged)
            repointPartnerCode(db, oldCode, code, c.param(QStringLiteral("REPOINT_DOCS")).toBool());
    }
    // The memo is written by the final code, so one statement serves a new row, a changed code and
    // a plain edit.
    if (c.hasParam(QStringLiteral("INFORM_PAR")))
        db.exec(QStringLiteral("UPDATE _PARTNER SET INFORM_PAR = :t WHERE N_USER = :c"),
                {{"t", c.param(QStringLiteral("INFORM_PAR"))}, {"c", code}});
    // The organisation program's links of a new row, in the same transaction.
    if (const int group = c.param(QStringLiteral("CRM_GROUP")).toInt(); inserting && group > 0) {
        // A database error here becomes a message naming the group. It is still an error, so the
        // new organisation is not kept without the group it was meant to join.
        try {
            AddPartnerToCrmGroup(db, code, group);
        } catch (const mrl::db::SqlError &) {
            throw mrl::Error(QStringLiteral("Ошибка прикрепления организации к группе <%1>").arg(group));
        }
    }
    if (inserting && c.param(QStringLiteral("CRM_CURATOR")).toBool())
        MakeCrmCurator(db, code, mrl::db::LoginCatalogue(db).currentUser());
    if (c.param(QStringLiteral("CRM_AUDIT")).toBool())
        WriteCrmPartnerAudit(db, code, inserting, mrl::db::LoginCatalogue(db).currentUser());
    ProcResult result;
    // The supplier-order id is returned only on request, and asking for it creates the row if
    // there is none.
    if (c.param(QStringLiteral("SCM_PARTNER")).toBool())
        result.setOutput(QStringLiteral("PAR_ID"), EnsureScmPartner(db, code));
    result.setOutput(QStringLiteral("N_USER"), code);
    return result;
}

ProcResult partnerDelete(ProcContext &c)
{
    Database &db = c.db();
    const QString code = c.param(QStringLiteral("N_USER")).toString();
    checkPartnerCrmLinks(db, code, PartnerGuardMode::Deletion);
    // Documents and payments name it: kept for @REFUSE_USED, else only for
    // a login that may delete organisations with documents.
    if (PartnerHasDocuments(db, code)) {
        // REFUSE_USED is tested first, so a caller that sets it gets a refusal even for a login
        // that holds DEL_ORGDOC.
        if (c.param(QStringLiteral("REFUSE_USED")).toBool())
            throw mrl::Error(QStringLiteral("Удаление не возможно, имеются документы с этой организацией!"));
        if (!ConnectionLoginAllows(db, QStringLiteral("DEL_ORGDOC")))
            throw mrl::Error(QStringLiteral("Удаление организации, по которой есть документы, Вам запрещено"));
    }
    const mrl::db::Params p{{"code", code}};
    // These two tables may be missing from a database and are looked up first. The ones below are
    // deleted from without asking and so have to exist.
    for (const auto &[table, column] : {std::pair{"CRM_PARTNER_PEOPLE", "PP_PL_N_USER"},
                                        std::pair{"CRM_CONTACT_PEOPLE", "CP_PL_N_USER"}})
        if (db.catalogue().tableExists(QLatin1String(table)))
            db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :code").arg(QLatin1String(table), QLatin1String(column)), p);
    // Dependent rows go first and _PARTNER last, so foreign keys to it are already free of this
    // code.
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

QString NormalizePartnerCode(const QString &typed)
{
    QString code = typed;
    // Quotes go before the trimming, so blanks just inside them are removed too: the text " ab "
    // typed with its quotes becomes AB.
    code.remove(QLatin1Char('"'));
    return code.trimmed().toUpper();
}

QString PartnerCodeFromName(mrl::db::Database db, const QString &name)
{
    const auto taken = [&](const QString &code) { return partnerRowExists(db, QStringLiteral("_PARTNER"), QStringLiteral("N_USER"), code); };
    // The name is cut before it is cleaned, so quotes and blanks use up places: "Alpha" Trade,
    // with its quotes, gives ALPHA, and when that is taken its first five characters give ALPH000.
    QString code = NormalizePartnerCode(name.left(8));
    // An empty result, from a name that starts with nothing but quotes and blanks, is handed back
    // as it is; partnerSave then refuses it as a missing code.
    if (code.isEmpty() || !taken(code))
        return code;
    // Five characters leave room for the three digits within the limit of 8: Vostokstroy gives
    // VOSTOKST, then VOSTO000, VOSTO001 and so on.
    const QString stem = NormalizePartnerCode(name.left(5));
    for (int n = 0; n <= 999; ++n) {
        code = stem + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        if (!taken(code))
            break;
    }
    return code;
}

QString ContragentBriefBase(const QString &name)
{
    static const QString removed = QStringLiteral("\r\n \"'+=-_;:,.\\/");
    QString base;
    for (const QChar ch : name)
        if (!removed.contains(ch))
            base += ch;
    // Unlike PartnerCodeFromName, this cuts after cleaning, so dropped characters cost no places:
    // ООО "Ромашка-Юг" gives ОООРОМАШ.
    return base.toUpper().left(8);
}

QString ContragentBriefCandidate(const QString &base, int n)
{
    if (n == 0)
        return base;
    const QString digits = QString::number(n);
    // The number replaces the tail only as far as the 8 places require: base ABC with n = 12 stays
    // whole and gives ABC12.
    return base.left(8 - digits.size()) + digits;
}

QString ContragentBrief(mrl::db::Database db, const QString &name)
{
    const QString base = ContragentBriefBase(name);
    // The loop has no upper limit and ends at the first free candidate. A name made up of removed
    // characters has an empty base, so n = 0 is passed over and the codes tried are 1, 2 and so
    // on. The answer holds only while the caller keeps the counter locked, as partnerSave does.
    for (int n = 0;; ++n) {
        const QString candidate = ContragentBriefCandidate(base, n);
        if (!candidate.isEmpty() && !partnerRowExists(db, QStringLiteral("_PARTNER"), QStringLiteral("N_USER"), candidate))
            return candidate;
    }
}

int EnsureScmPartner(mrl::db::Database db, const QString &code)
{
    const QVariant id = db.scalar(QStringLiteral("SELECT par_id FROM scm_partner WHERE par_nuser = :c"), {{"c", code}});
    // NULL stands for no row yet; an existing id is returned without writing anything.
    if (!id.isNull())
        return id.toInt();
    mrl::db::Query ins(db, QStringLiteral("INSERT INTO scm_partner (par_nuser) VALUES (:c)"));
    ins.returnId(QStringLiteral("par_id"));
    ins.bind(QStringLiteral("c"), code);
    ins.exec();
    return ins.lastInsertId().toInt();
}

// Built from the same filtered list as repointPartnerCode, so what it reports matches what a code
// change updates. Extra conditions are not shown: TOVR_PROP_LINK.ID_V appears although only its
// partner rows are changed.
QStringList PartnerCodeReferences(mrl::db::Database db, bool documents)
{
    QStringList references;
    for (const CodeColumn &c : partnerCodeColumns(db))
        if (documents || c.use != CodeUse::Document)
            references << c.table + QLatin1Char('.') + c.column;
    return references;
}

void RefuseTakenInn(mrl::db::Database db, const QString &inn, const QString &code)
{
    // Leaves before taking the lock: organisations without an ИНН are not compared, so they need
    // not wait for each other.
    if (inn.trimmed().isEmpty())
        return;
    // This counter is separate from the one for codes. partnerSave may already hold the code
    // counter when it gets here, so code that needs both should lock them in that order; the
    // reverse could end in a deadlock.
    lockCounterRow(db, QStringLiteral("_PARTNER.PST_B_USER#unique"));
    const QString other = FindOrgWithSameInn(db, inn, code);
    if (!other.isEmpty())
        throw mrl::Error(InnTakenMessage(inn, other));
}

QString InnTakenMessage(const QString &inn, const QString &other)
{
    return QStringLiteral("Такой ИНН-\"%1\" уже введён для организации \"%2\".").arg(inn, other);
}

QString FindOrgWithSameInn(mrl::db::Database db, const QString &inn, const QString &code)
{
    // Repeated here because the search can also be called directly, without RefuseTakenInn.
    if (inn.trimmed().isEmpty())
        return {};
    // The main rows are searched before the payer rows and the first hit is returned. Leaving out
    // the code in both tables lets an organisation share its ИНН with its own payer rows.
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
    // Goods documents, archived documents and payments are asked in turn, and the first hit ends
    // the search.
    return partnerRowExists(db, QStringLiteral("SCL_NAKL"), QStringLiteral("BRIEFORG"), code) ||
           partnerRowExists(db, QStringLiteral("SCL_ARCN"), QStringLiteral("BRIEFORG"), code) ||
           partnerRowExists(db, QStringLiteral("SCL_PLAT"), QStringLiteral("ORG_PREDM"), code);
}

namespace {

// MRL_PARTNER_SET_OWN_FIRM
ProcResult setOwnFirm(ProcContext &c)
{
    Database &db = c.db();
    const QString code = c.param(QStringLiteral("N_USER")).toString();
    // Checked before the mark is taken off the other rows; otherwise a wrong code would leave the
    // warehouse without an own firm.
    if (!partnerRowExists(db, QStringLiteral("_PARTNER"), QStringLiteral("N_USER"), code))
        throw partnerGone(code);
    // Only the marker: an INDEX_USER that is another code's additional index stays.
    db.exec(QStringLiteral("UPDATE _PARTNER SET INDEX_USER = '' WHERE INDEX_USER = N_USER AND N_USER <> :code"),
            {{"code", code}});
    // Whatever additional index this row had is replaced by its own code, since the one column
    // serves both purposes.
    db.exec(QStringLiteral("UPDATE _PARTNER SET INDEX_USER = N_USER WHERE N_USER = :code"), {{"code", code}});
    return {};
}

} // namespace

// Callers reach the handlers by these names, so a name changed here has to change in the programs
// that call it.
void RegisterPartnerProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("MRL_PARTNER_SAVE"), &partnerSave);
    registry.registerProcedure(QStringLiteral("MRL_PARTNER_PL_SAVE"), &PayerRowSaveProcedure);
    registry.registerProcedure(QStringLiteral("MRL_PARTNER_DELETE"), &partnerDelete);
    registry.registerProcedure(QStringLiteral("MRL_PARTNER_SET_OWN_FIRM"), &setOwnFirm);
    registry.registerProcedure(QStringLiteral("CRM_UPDATE_PARTNER_N_USER"), &crmUpdatePartnerCode);
    registry.registerProcedure(QStringLiteral("CRM_DELETE_PARTNER"), &crmDeletePartner);
}

} // namespace srv
