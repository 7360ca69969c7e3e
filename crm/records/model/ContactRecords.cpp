/*
 * Reads and writes contacts in CRM_CONTACTS, both planned ones and history, together with their
 * persons, employees, files and machines. The hooks of TContactQuery fill new rows, check rights
 * and hand posted rows to writeRow, which checks the references, writes the contact and then
 * stores the changed lists of m_pending, all in one transaction. Those lists therefore have to be
 * in place before the post. MoveContactToHistory uses the same path, and a second time for a
 * follow-up, whose CN_OWNER_ID points back to the contact; NextInChain and PreviousInChain follow
 * that link.
 */
#include "crm/records/model/ContactRecords.h"

#include "server/crm/TechniqueLinks.h"

#include "client/CrmUsers.h"
#include "client/ServerCommands.h"
#include "crm/records/model/FieldLooks.h"
#include "crm/shell/model/CrmSettings.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/ServerErrorClass.h"
#include "server/crm/TechniqueLinks.h"
#include "server/partners/CrmPartnerLinks.h"

namespace crm {
namespace {

// The directory references of a contact: column, directory, its key.
struct Directory {
    // Table and key names are put into the SQL text by exists(), so they belong in this constant
    // table and not in data.
    const char *column, *table, *key;
};
// checkReferences goes through these in order and stops at the first bad one, so the order decides
// which field a message names when several are wrong.
constexpr Directory kDirectories[] = {
    {"CN_PR_VALUE", "CRM_SPR_PRIOR", "PR_VALUE"},
    {"CN_CV_VALUE", "CRM_SPR_CONTACT_VID", "CV_VALUE"},
    {"CN_IN_VALUE", "CRM_SPR_INITIATOR", "IN_VALUE"},
};

// Labels and widths of the columns the windows show; the others are service.
constexpr FieldLook kLooks[] = {
    {"CN_DATE", "Дата", 12},
    {"CN_CV_VALUE", "Вид", 10},
    {"CN_DESCR", "Описание", 25},
    {"CN_PURPOSE", "Цель", 12},
    {"CN_NOTE", "Примечание", 12},
    {"CN_RESULT", "Результат", 15},
    {"CN_SPECIAL_MARKS", "Особые отметки", 12},
    {"CN_IN_VALUE", "Инициатор", 12},
    {"CN_PR_VALUE", "Приоритет", 10},
    {"CN_CREATE_USER", "Кто создал", 11},
    {"CN_CORR_USER", "Кто корректировал", 17},
    {"CN_DATE_CREATE", "Дата создания", 0},
    {"CN_DATE_CORR", "Дата коррекции", 0},
    {"CN_ID", "Идент.", 10},
    {"NAME_USER", "Имя организации", 17},
    {"TEL1_USER", "Телефон1", 10},
    {"TEL2_USER", "Телефон2", 10},
    {"DG_NUMBER", "№ договора", 0},
    {"ST_NUMBER", "№ этапа договора", 0},
    {"CONTACTING", "Контактное лицо", 30},
};
// Passed to ApplyFieldLooks in a second call, after the labels have been given out.
constexpr const char *kService[] = {"CN_ID", "CN_HISTORY", "CN_OWNER_ID", "CN_CREATE_US_ID", "CN_CORR_US_ID",
                                    "CN_ST_ID", "CN_FIN", "CN_ALERT", "CN_RUNTIME"};

// NULL for a null or zero reference.
QVariant reference(const QVariant &v)
{
    // A reference of 0 would make the foreign key look for a row with key 0, so "none chosen" has
    // to be stored as NULL: 0 gives NULL, 15 stays 15. Text that is no number converts to 0 and
    // gives NULL as well.
    return v.isNull() || v.toInt() == 0 ? QVariant() : QVariant(v.toInt());
}

// The same for directories keyed by text: an empty string becomes NULL, otherwise it would have to
// exist as a directory value.
QVariant directoryValue(const QVariant &v)
{
    return v.toString().isEmpty() ? QVariant() : QVariant(v.toString());
}

// Only the value is bound; table and column become part of the statement, so callers pass names
// fixed in the program.
bool exists(mrl::db::Database db, const QString &table, const QString &column, const QVariant &value)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :v").arg(table, column), {{"v", value}}).toInt() > 0;
}

// Built in the same form as the foreign key message in writeRow, so a reference caught by the
// check beforehand reads like one refused by the server.
QString chainText(const char *table, const char *column, const char *constraint)
{
    return QStringLiteral("Ошибка поле <%1>, таблица <%2> , ограничение <%3>")
        .arg(QLatin1String(column), QLatin1String(table), QLatin1String(constraint));
}

// Own transaction unless the caller holds one.
class OwnTransaction {
public:
    // m_db must be declared before m_own, because members are initialised in declaration order and
    // m_own asks m_db. The parameter db has already been moved from at that point and must not be
    // used.
    explicit OwnTransaction(mrl::db::Database db) : m_db(std::move(db)), m_own(!m_db.inTransaction())
    {
        if (m_own)
            m_db.begin(mrl::db::TxMode::Write);
    }
    // Covers each way out without commit(), exceptions included. Inside a caller's transaction
    // nothing is rolled back here: the exception reaches the caller, who decides.
    ~OwnTransaction()
    {
        if (m_own && !m_done)
            m_db.rollback();
    }
    void commit()
    {
        // Inside a caller's transaction this writes nothing final. If the database's commit
        // throws, m_done is still false and the destructor rolls back.
        if (m_own)
            m_db.commit();
        m_done = true;
    }

private:
    mrl::db::Database m_db;
    bool m_own;
    bool m_done = false;
};

} // namespace

TContactDefaults TContactDefaults::Load(mrl::db::Database db, tvrx::TValueStore &store)
{
    TContactDefaults d;
    // Looks the key up in the list of known defaults. An unknown key and a failed lookup both give
    // an empty string, which directoryValue later stores as NULL, so a missing default does not
    // stop a new contact.
    const auto value = [&](const char *key) {
        for (const TCrmDefault &def : CrmDefaults())
            if (def.key == QLatin1String(key)) {
                try {
                    return CrmDefaultValue(db, store, def);
                } catch (const mrl::Error &) {
                    return QString(); // an empty book: no default
                }
            }
        return QString();
    };
    d.kind = value("defVid");
    d.priority = value("defPrior");
    d.initiator = value("defInitiator");
    // Read from the settings section TfContactsEdit; false when nothing has been stored there.
    d.newIsAlert = tvrx::TIniStorage(store, QStringLiteral("TfContactsEdit")).ReadBool(QStringLiteral("NewIsAlert"), false);
    return d;
}

TContactQuery::TContactQuery(bool history, mrl::db::Database db, const tvrx::TSecurityRights &rights,
                             const TContactDefaults &defaults, const QString &sql, QObject *parent)
    : SqlDataSet(std::move(db), sql, parent), m_history(history), m_rights(rights), m_defaults(defaults)
{
    setPostStrategy(m_hooks);
    // The handlers in hooks act on the data set while a row is being created, edited or deleted;
    // those in m_hooks further down do the database writes when a change is posted.
    hooks.onNewRecord = [this](mrl::data::DataSet &) { newRecord(); };
    hooks.afterOpen = [this](mrl::data::DataSet &) { labelFields(); };
    // The right depends on who created the row, so CN_CREATE_US_ID has to be among the selected
    // columns. The check runs before editing starts, so a refusal leaves the row as it was.
    hooks.beforeEdit = [this](mrl::data::DataSet &) { m_rights.CheckEditOwnRecord(fieldByName(QStringLiteral("CN_CREATE_US_ID")).asInteger()); };
    // Two separate rights are needed: one for this creator's record and one for deleting in this
    // kind of list, history or planned. Either check can refuse.
    hooks.beforeDelete = [this](mrl::data::DataSet &) {
        m_rights.CheckDeleteOwnRecord(fieldByName(QStringLiteral("CN_CREATE_US_ID")).asInteger());
        m_rights.CheckDeleteRight(m_history);
    };
    // Inserts and edits share writeRow, which tells them apart by u.kind().
    m_hooks->onInsert = m_hooks->onModify = [this](mrl::data::RowUpdate &u) { writeRow(u); };
    m_hooks->onDelete = [this](mrl::data::RowUpdate &u) { removeRow(u); };
}

QString TContactQuery::label(const QString &column) const
{
    // Lets messages name a field as the user sees it, for example "Вид" for CN_CV_VALUE. A column
    // that is not in the query is named as it stands.
    if (const mrl::data::Field *f = findField(column))
        return f->displayLabel();
    return column;
}

void TContactQuery::labelFields()
{
    ApplyFieldLooks(*this, kLooks, {});
    // Handled apart from kLooks because its label depends on the list: history and planned
    // contacts name it differently, and only the planned list sets a width.
    if (mrl::data::Field *f = findField(QLatin1String("CN_PL_N_USER"))) {
        f->setDisplayLabel(m_history ? QStringLiteral("Организация") : QStringLiteral("Организация краткое"));
        if (!m_history)
            f->setDisplayWidth(17);
    }
    // A contact without a date shows an empty cell, never the zero date.
    if (mrl::data::Field *f = findField(QLatin1String("CN_DATE")))
        f->setOnGetText([](const mrl::data::Field &, const QVariant &v, bool) {
            // The comparison is strict: 1 January 1900 itself gives an empty cell and the
            // following day is the first one shown. This changes the displayed text only; the
            // stored value stays.
            const QDateTime d = v.toDateTime();
            return d.isValid() && d.date() > QDate(1900, 1, 1) ? d.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
        });
    ApplyFieldLooks(*this, {}, kService);
}

void TContactQuery::newRecord()
{
    // Runs before the defaults, so whatever it sets in a field filled below is overwritten. Fields
    // not set below, such as CN_PL_N_USER or CN_OWNER_ID, keep its value.
    if (OnNewRecord)
        OnNewRecord(*this);
    const auto set = [this](const char *name, const QVariant &v) {
        // A query need not select each of these columns; a missing one is passed over.
        if (mrl::data::Field *f = findField(QLatin1String(name)))
            f->setValue(v);
    };
    // A history row gets no alert or runtime flag here, matching writeRow, which leaves those two
    // columns out of a history insert.
    if (m_history) {
        set("CN_HISTORY", true);
    } else {
        set("CN_ALERT", m_defaults.newIsAlert);
        set("CN_HISTORY", false);
        set("CN_RUNTIME", false);
    }
    set("CN_CV_VALUE", m_defaults.kind);
    set("CN_PR_VALUE", m_defaults.priority);
    set("CN_IN_VALUE", m_defaults.initiator);
    // The server's clock is used, so contacts entered on different workstations compare correctly.
    // It is read once, so that the three date columns of a new row are equal.
    const QDateTime now = tvrx::GetServerDate(Database());
    set("CN_DATE", now);
    set("CN_DATE_CREATE", now);
    set("CN_DATE_CORR", now);
    set("CN_CREATE_US_ID", m_rights.UserId());
    set("CN_CORR_US_ID", m_rights.UserId());
    set("CN_FIN", false);
}

void TContactQuery::checkReferences(mrl::data::RowUpdate &u)
{
    mrl::db::Database db = Database();
    for (const Directory &d : kDirectories) {
        // An empty directory field is accepted at this point; whether it may be empty is left to
        // the database, whose NULL violation writeRow translates.
        const QVariant v = directoryValue(u.newValue(QLatin1String(d.column)));
        if (!v.isNull() && !exists(db, QLatin1String(d.table), QLatin1String(d.key), v))
            throw mrl::Error(QStringLiteral("Поле < ") + label(QLatin1String(d.column)) + QStringLiteral(" >") +
                             QStringLiteral(" должно содержать значение существующее в справочнике."));
    }
    // Zero counts as no previous contact and skips the lookup; any other value must be the CN_ID
    // of an existing contact. The stage below is treated the same way.
    const QVariant owner = reference(u.newValue(QStringLiteral("CN_OWNER_ID")));
    if (!owner.isNull() && !exists(db, QStringLiteral("CRM_CONTACTS"), QStringLiteral("CN_ID"), owner))
        throw mrl::Error(chainText("CRM_CONTACTS", "CN_OWNER_ID", "FK_CRM_CONTACTS_OWNER"));
    const QVariant stage = reference(u.newValue(QStringLiteral("CN_ST_ID")));
    if (!stage.isNull() && !exists(db, QStringLiteral("CRM_STAGE"), QStringLiteral("ST_ID"), stage))
        throw mrl::Error(chainText("CRM_STAGE", "CN_ST_ID", "FK_CRM_STAGE_CRM_CONTACTS"));
}

void TContactQuery::writeRow(mrl::data::RowUpdate &u)
{
    mrl::db::Database db = Database();
    const auto value = [&](const char *name) { return u.newValue(QLatin1String(name)); };
    const auto text = [&](const char *name) { return value(name).toString(); };
    try {
        // Opened before the reference checks, so the checks, the contact and its lists belong to
        // one transaction, or join the one the caller already holds.
        OwnTransaction tx(db);
        checkReferences(u);
        // Values used by both the UPDATE and the INSERT; each branch adds its own. Optional
        // references pass through the helpers so that empty ones arrive as NULL.
        mrl::db::Params p{
            {"pr", directoryValue(value("CN_PR_VALUE"))}, {"cv", directoryValue(value("CN_CV_VALUE"))},
            {"in", directoryValue(value("CN_IN_VALUE"))}, {"descr", text("CN_DESCR")},
            {"date", value("CN_DATE").toDateTime()},      {"purpose", text("CN_PURPOSE")},
            {"note", text("CN_NOTE")},                    {"marks", text("CN_SPECIAL_MARKS")},
            {"result", text("CN_RESULT")},                {"owner", reference(value("CN_OWNER_ID"))},
            {"fin", value("CN_FIN").toBool()},            {"stage", reference(value("CN_ST_ID"))},
        };
        // Goes into the UPDATE at %1 for planned contacts. An edit in the history list leaves the
        // three flags alone, and they are bound only when they can be named.
        const QString planned = QStringLiteral(", CN_HISTORY = :history, CN_ALERT = :alert, CN_RUNTIME = :runtime");
        if (!m_history) {
            p.insert(QStringLiteral("history"), value("CN_HISTORY").toBool());
            p.insert(QStringLiteral("alert"), value("CN_ALERT").toBool());
            p.insert(QStringLiteral("runtime"), value("CN_RUNTIME").toBool());
        }
        int id = 0;
        if (u.kind() == mrl::data::UpdateKind::Modify) {
            const QDateTime now = tvrx::GetServerDate(db);
            // The row is found by its old key. CN_PL_N_USER is not in the UPDATE, so an edit does
            // not move a contact to another organisation.
            id = u.oldValue(QStringLiteral("CN_ID")).toInt();
            p.insert(QStringLiteral("id"), id);
            p.insert(QStringLiteral("corr"), m_rights.UserId());
            p.insert(QStringLiteral("now"), now);
            db.exec(QStringLiteral("UPDATE CRM_CONTACTS SET CN_PR_VALUE = :pr, CN_CV_VALUE = :cv, CN_IN_VALUE = :in,"
                                   " CN_CORR_US_ID = :corr, CN_DATE_CORR = :now, CN_DESCR = :descr, CN_DATE = :date,"
                                   " CN_PURPOSE = :purpose, CN_NOTE = :note, CN_SPECIAL_MARKS = :marks%1, CN_RESULT = :result,"
                                   " CN_OWNER_ID = :owner, CN_FIN = :fin, CN_ST_ID = :stage WHERE CN_ID = :id")
                        .arg(m_history ? QString() : planned),
                    p);
            // Puts the corrector and time just written back into the row, so the data set shows
            // what is stored without being read again.
            u.setNewValue(QStringLiteral("CN_CORR_US_ID"), m_rights.UserId());
            u.setNewValue(QStringLiteral("CN_DATE_CORR"), now);
        } else {
            const QString code = text("CN_PL_N_USER");
            // Done before the insert and on the same database object, so its work and the new
            // contact share a transaction. Without an organisation there is nothing to link, and
            // the code goes in as NULL.
            if (!code.isEmpty())
                srv::EnsureCrmPartnerLink(db, code);
            p.insert(QStringLiteral("code"), code.isEmpty() ? QVariant() : QVariant(code));
            p.insert(QStringLiteral("creator"), value("CN_CREATE_US_ID"));
            p.insert(QStringLiteral("corr"), value("CN_CORR_US_ID"));
            p.insert(QStringLiteral("created"), value("CN_DATE_CREATE").toDateTime());
            p.insert(QStringLiteral("corrected"), value("CN_DATE_CORR").toDateTime());
            // For planned contacts "history" was already bound above from the row itself; here it
            // is fixed to true, whatever the row holds.
            if (m_history)
                p.insert(QStringLiteral("history"), true);
            // %1 adds columns and %2 their values, so they must change together: both empty for
            // history, both with alert and runtime for planned contacts.
            mrl::db::Query q(db, QStringLiteral("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_PR_VALUE, CN_CV_VALUE, CN_IN_VALUE,"
                                                " CN_CREATE_US_ID, CN_CORR_US_ID, CN_DATE_CREATE, CN_DATE_CORR, CN_HISTORY, CN_DESCR,"
                                                " CN_DATE, CN_PURPOSE, CN_NOTE, CN_SPECIAL_MARKS%1, CN_RESULT, CN_OWNER_ID, CN_FIN,"
                                                " CN_ST_ID) VALUES (:code, :pr, :cv, :in, :creator, :corr, :created, :corrected,"
                                                " :history, :descr, :date, :purpose, :note, :marks%2, :result, :owner, :fin, :stage)")
                                     .arg(m_history ? QString() : QStringLiteral(", CN_ALERT, CN_RUNTIME"),
                                          m_history ? QString() : QStringLiteral(", :alert, :runtime")));
            q.returnId(QStringLiteral("CN_ID"));
            q.bindAll(p);
            q.exec();
            id = q.lastInsertId().toInt();
            // Gives the row its real key; MoveContactToHistory reads the follow-up's CN_ID from it
            // after the post.
            u.setNewValue(QStringLiteral("CN_ID"), id);
        }
        // The lists come after the contact because a new one has no id before its insert. Each
        // flag separates "not touched" from "now empty": an empty person list with the flag set
        // removes all links.
        if (m_pending.personsChanged)
            SaveContactLinks(db, m_pending.persons, id);
        if (m_pending.employeesChanged)
            tvrx::SaveContactUsers(db, m_pending.employees, id);
        // New files are read here, inside the transaction, so a file that is gone or too large
        // also undoes the contact written above. The result of FindAttachKind is used unchecked,
        // so the server's list must contain CRM_CONTACT_FILES.
        if (m_pending.filesChanged)
            SaveAttachFiles(db, *FindAttachKind(QStringLiteral("CRM_CONTACT_FILES")), id, m_pending.files, m_pending.removedFiles);
        if (m_pending.techniqueChanged)
            SaveContactTechnique(db, m_pending.technique, id);
        tx.commit();
    } catch (const mrl::db::SqlError &e) {
        // By now tx has been destroyed and its own transaction rolled back. Errors raised by
        // checkReferences are no SqlError and pass by with their text unchanged.
        const mrl::db::ServerErrorClass c = mrl::db::ClassifyServerError(e);
        if (c.kind == mrl::db::ServerErrorKind::NullViolation)
            throw mrl::Error(QStringLiteral("Поле < ") + label(c.column) + QStringLiteral(" > должно быть не пустым."));
        if (c.kind == mrl::db::ServerErrorKind::FkViolation)
            throw mrl::Error(QStringLiteral("Ошибка поле <%1>, таблица <%2> , ограничение <%3>").arg(c.column, c.table, c.constraint));
        throw;
    }
    // Reached only when all went well. After an error the lists stay pending, so a corrected row
    // can be posted again without choosing them anew.
    m_pending = {};
}

void TContactQuery::removeRow(mrl::data::RowUpdate &u)
{
    mrl::db::Database db = Database();
    const int id = u.oldValue(QStringLiteral("CN_ID")).toInt();
    // Declared before the check, so that the count of followers and the deletes see one
    // transaction; the refusal below leaves through its rollback.
    OwnTransaction tx(db);
    // Checked first: SQLite would name no key.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_CONTACTS WHERE CN_OWNER_ID = :id"), {{"id", id}}).toInt() > 0)
        throw mrl::Error(QStringLiteral("Нельзя удалять контакт из цепочки контактов (На него есть ссылка)."));
    const mrl::db::Params p{{"id", id}};
    // Rows that refer to the contact go first, the contact last; the other way round a foreign key
    // could refuse the delete.
    db.exec(QStringLiteral("DELETE FROM CRM_CONTACT_USERS WHERE CU_CN_ID = :id"), p);
    db.exec(QStringLiteral("DELETE FROM CRM_CONTACT_LINKS WHERE CL_CN_ID = :id"), p);
    db.exec(QStringLiteral("DELETE FROM CRM_CONTACT_FILES WHERE CF_CN_ID = :id"), p);
    db.exec(QStringLiteral("DELETE FROM CRM_CONTACTS WHERE CN_ID = :id"), p);
    tx.commit();
}

QString SingleContactSql(int contactId)
{
    return QStringLiteral("SELECT CRM_CONTACTS.*, NAME_USER, TEL1_USER, TEL2_USER, CAST(NULL AS INTEGER) AS DG_NUMBER,"
                          " CAST(NULL AS INTEGER) AS ST_NUMBER, CAST('' AS VARCHAR(500)) AS CONTACTING FROM CRM_CONTACTS"
                          " JOIN _PARTNER ON N_USER = CN_PL_N_USER WHERE CN_ID = %1")
        .arg(contactId);
}

void SaveContactLinks(mrl::db::Database db, const QList<int> &persons, int contactId)
{
    // Replaces the whole set rather than comparing it: old links go, then one is inserted per
    // listed person. It opens no transaction, so the caller should hold one, as writeRow does;
    // otherwise a failed insert could leave the contact with part of its links.
    db.exec(QStringLiteral("DELETE FROM CRM_CONTACT_LINKS WHERE CL_CN_ID = :cn"), {{"cn", contactId}});
    for (int person : persons)
        db.exec(QStringLiteral("INSERT INTO CRM_CONTACT_LINKS (CL_CP_ID, CL_CN_ID) VALUES (:cp, :cn)"), {{"cp", person}, {"cn", contactId}});
}

QString ContactTechniqueSql()
{
    return LinkedTechniqueSql(QStringLiteral("CONTACTS"));
}

QString LinkedTechniqueSql(const QString &tableLink)
{
    // The kind is one of the program's fixed ones.
    return QStringLiteral("SELECT VTP.VIN, VTP.ID_TEH FROM VID_TOVR_PROP VTP JOIN TOVR_PROP_LINK TPL ON VTP.VIN = TPL.ID_TEH"
                          " WHERE TPL.TableLink = '%1' AND TPL.ID_V = :id ORDER BY TPL.TPL_ID")
        .arg(tableLink);
}

QList<TContactMachine> LoadContactTechnique(mrl::db::Database db, int contactId)
{
    return LoadLinkedTechnique(db, QStringLiteral("CONTACTS"), contactId);
}

QList<TContactMachine> LoadLinkedTechnique(mrl::db::Database db, const QString &tableLink, int recordId)
{
    mrl::db::Query q(db, LinkedTechniqueSql(tableLink));
    // The record id is bound as text, 15 as "15", for the comparison with ID_V.
    q.bind(QStringLiteral("id"), QString::number(recordId));
    q.exec();
    QList<TContactMachine> out;
    while (q.next())
        out << TContactMachine{q.value(0).toString(), q.value(1).toString()};
    return out;
}

void SaveContactTechnique(mrl::db::Database db, const QStringList &vins, int contactId)
{
    srv::SaveTechniqueLinks(db, QStringLiteral("CONTACTS"), contactId, vins);
}

int MoveContactToHistory(TQueryContacts &contacts, const TMoveToHistory &options)
{
    // Organisation, id and final mark are read before the post, so the follow-up does not depend
    // on where the cursor stands afterwards.
    const QString code = contacts.fieldByName(QStringLiteral("CN_PL_N_USER")).asString();
    const int id = contacts.fieldByName(QStringLiteral("CN_ID")).asInteger();
    const bool final = contacts.fieldByName(QStringLiteral("CN_FIN")).asBoolean();
    // A row already being edited or inserted is not opened again; its unsaved changes are posted
    // together with the move.
    if (contacts.state() == mrl::data::DataSetState::Browse)
        contacts.edit();
    contacts.fieldByName(QStringLiteral("CN_HISTORY")).setValue(true);
    contacts.fieldByName(QStringLiteral("CN_ALERT")).setValue(false);
    contacts.fieldByName(QStringLiteral("CN_RUNTIME")).setValue(false);
    // This post and the follow-up's each run in a transaction of their own, unless the caller
    // holds one around both.
    contacts.post();
    // A contact marked final ends its chain, so no follow-up is made even when one was asked for;
    // 0 tells the caller that there is none.
    if (!options.followUp || final)
        return 0;
    // No contact is expected under id -1, so this opens an empty set that still has all the
    // fields, ready for the append.
    TQueryContacts next(contacts.Database(), contacts.Rights(), contacts.Defaults(), SingleContactSql(-1));
    next.open();
    // Triggers newRecord, which fills in the defaults. The values below must come after it, as
    // CN_ALERT would otherwise be reset to the default.
    next.append();
    next.fieldByName(QStringLiteral("CN_PL_N_USER")).setValue(code);
    next.fieldByName(QStringLiteral("CN_OWNER_ID")).setValue(id);
    next.fieldByName(QStringLiteral("CN_DESCR")).setValue(options.followUpDescr);
    next.fieldByName(QStringLiteral("CN_ALERT")).setValue(options.followUpAlert);
    // Without a stage the field stays unset and writeRow stores NULL.
    if (options.followUpStage > 0)
        next.fieldByName(QStringLiteral("CN_ST_ID")).setValue(options.followUpStage);
    next.post();
    return next.fieldByName(QStringLiteral("CN_ID")).asInteger();
}

} // namespace crm

namespace crm {

int NextInChain(mrl::db::Database db, int contactId)
{
    // Several contacts may point to the same one; the lowest id is taken. If 12 and 15 both have
    // owner 7, the next after 7 is 12. With no follower MIN gives NULL, hence -1.
    const QVariant v = db.scalar(QStringLiteral("SELECT MIN(CN_ID) FROM CRM_CONTACTS WHERE CN_OWNER_ID = :id"), {{"id", contactId}});
    return v.isNull() ? -1 : v.toInt();
}

int PreviousInChain(mrl::db::Database db, int contactId)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT CN_OWNER_ID FROM CRM_CONTACTS WHERE CN_ID = :id"), {{"id", contactId}});
    // The start of a chain, with its owner NULL or 0, and a contact that does not exist all give
    // -1.
    return v.isNull() || v.toInt() == 0 ? -1 : v.toInt();
}

bool IsHistoryContact(mrl::db::Database db, int contactId)
{
    // A contact that does not exist counts as not in history.
    return db.scalar(QStringLiteral("SELECT CN_HISTORY FROM CRM_CONTACTS WHERE CN_ID = :id"), {{"id", contactId}}).toBool();
}

QString ContactStageText(mrl::db::Database db, const QVariant &stageId)
{
    // No stage, whether NULL or 0, gives an empty text without a query. So does a stage whose row
    // or contract is not found, because of the inner join.
    if (reference(stageId).isNull())
        return {};
    mrl::db::Query q(db, QStringLiteral("SELECT ST_NUMBER, ST_DATE_BEGIN, ST_DATE_END, ST_SD_VALUE, DG_NUMBER, DG_DOPNUMBER, DG_DATE"
                                        " FROM CRM_STAGE JOIN CRM_DOGOVORS ON ST_DG_ID = DG_ID WHERE ST_ID = :id"));
    q.bind(QStringLiteral("id"), stageId.toInt());
    q.exec();
    if (!q.next())
        return {};
    // A missing date converts to an invalid QDate, whose text is empty, so the label stays with
    // nothing after it.
    const auto date = [&](int i) { return q.value(i).toDate().toString(QStringLiteral("dd.MM.yyyy")); };
    // The contract's additional number follows its number without a blank: 15 and "/1 " read
    // "Договора № 15/1".
    return QStringLiteral("Этап №") + QString::number(q.value(0).toInt()) + QStringLiteral(" Дата начала:") + date(1) +
           QStringLiteral(" Дата окончания:") + date(2) + QStringLiteral(" Статус этапа - ") + q.value(3).toString() +
           QStringLiteral(" Договора № ") + QString::number(q.value(4).toInt()) + q.value(5).toString().trimmed() + QStringLiteral(" от ") +
           date(6);
}

} // namespace crm
