/*
 * Keeps the register of contact persons and carries out their edits, deletes and copies. The
 * register's constructor finds out which of the listed columns the database has; Rebuild then
 * makes a SELECT of those columns from the current filters and sort and reopens the rows. Changes
 * posted in the rows come back through the onModify and onDelete hooks, which address the person
 * by the old CP_ID. The register deletes through DeleteContactPerson, so a refusal there has the
 * same wording as elsewhere.
 */
#include "crm/records/model/ContactPersons.h"

#include "crm/shell/model/CrmFilterText.h"
#include "crm/shell/model/CrmFilterWhere.h"
#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/data/Field.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"
#include "platform/db/ServerErrorClass.h"
#include "server/partners/CrmPartnerLinks.h"

namespace crm {
namespace {


// Used both by the check before a delete and for a foreign key error from the delete itself, so
// the user reads one text in either case.
const QString kPersonUsed = QStringLiteral("Нельзя удалить контактное лицо.\n\rОно используется в контактах или истории.");

} // namespace

QString ContactPersonText(const QString &name, const QString &name1, const QString &name2, const QString &phone)
{
    // The phone part starts with its own blank and the pattern adds another: "A", "B", "C" and "5"
    // give "A B C  - телефон : 5" with two blanks before the dash.
    const QString phonePart = phone.isEmpty() ? QString() : QStringLiteral(" - телефон : ") + phone;
    return QStringLiteral("%1 %2 %3 %4").arg(name, name1, name2, phonePart);
}

const QList<TPersonColumn> &ContactPersonColumns()
{
    // A width of 0 keeps the field's own width. CP_ID has no label because it is hidden after
    // opening, but it must stay in the list: updates and deletes find the row by it.
    static const QList<TPersonColumn> columns{
        {"CP_PL_N_USER", "Краткое имя орг", 15}, {"CP_NAME", "Фамилия", 17},          {"CP_NAME1", "Имя", 9},
        {"CP_NAME2", "Отчество", 10},            {"CP_POSITION", "Должность", 12},    {"CP_DEP", "Отдел", 12},
        {"CP_PHONE_VID", "Вид телефона 1", 10},  {"CP_PHONE", "Телефон 1", 12},       {"CP_EMAIL", "Эл. почта", 12},
        {"CP_DESCR", "Описание", 14},            {"CP_DATEBRD", "Дата рождения", 0}, {"CP_DATE", "Дата", 12},
        {"CP_MAIL_GROUP", "Группа рассылки", 12}, {"CP_ID", "", 0},                   {"CP_PHONE_VID1", "Вид телефона 2", 10},
        {"CP_PHONE1", "Телефон 2", 12},          {"CP_PHONE_VID2", "Вид телефона 3", 10}, {"CP_PHONE2", "Телефон 3", 12},
        {"CP_PHONE_VID3", "Вид телефона 4", 10}, {"CP_PHONE3", "Телефон 4", 12},
    };
    return columns;
}

QString PersonDeleteMessage(const std::exception &error, bool onPage)
{
    // Goes from the most specific answer to the most general: a classified database error, the
    // program's own message, then what() read in the local 8-bit encoding.
    if (const auto *sql = dynamic_cast<const mrl::db::SqlError *>(&error)) {
        const mrl::db::ServerErrorClass c = mrl::db::ClassifyServerError(*sql);
        if (c.kind == mrl::db::ServerErrorKind::FkViolation)
            return kPersonUsed;
        // The "Неопознанная ошибка" opening needs both the page and an unknown kind; any other
        // combination starts with "Ошибка удаления". Column, table and server text follow in both
        // forms.
        return (onPage && c.kind == mrl::db::ServerErrorKind::Unknown ? QStringLiteral("Неопознанная ошибка поле < ")
                                                                       : QStringLiteral("Ошибка удаления < ")) + c.column + QStringLiteral(" > ") + QStringLiteral("\n\r") + QStringLiteral("таблица < ") +
               c.table + QStringLiteral(" >") + QStringLiteral("\n\r") + c.serverMessage;
    }
    if (const auto *e = dynamic_cast<const mrl::Error *>(&error))
        return e->message();
    return QString::fromLocal8Bit(error.what());
}

void DeleteContactPerson(mrl::db::Database db, int personId, bool onPage)
{
    // Opened before the count, so that the check and the delete belong to one transaction.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_CONTACT_LINKS WHERE CL_CP_ID = :id"), {{"id", personId}}).toInt() > 0)
        throw mrl::Error(kPersonUsed);
    try {
        // The count above covers CRM_CONTACT_LINKS alone. Another constraint can still refuse the
        // delete, and the catch turns that into a readable mrl::Error.
        db.exec(QStringLiteral("DELETE FROM CRM_CONTACT_PEOPLE WHERE CP_ID = :id"), {{"id", personId}});
    } catch (const mrl::db::SqlError &e) {
        throw mrl::Error(PersonDeleteMessage(e, onPage));
    }
    tx.commit();
}

int TakeOverContactPerson(mrl::db::Database db, int personId, const QString &code)
{
    // This order also fixes the positions in the SELECT below. CP_PL_N_USER is value 0 and
    // copied[i] is value i + 1, so CP_EMAIL, at index 6, is read from value 7.
    static const QStringList copied = {QStringLiteral("CP_NAME"),  QStringLiteral("CP_NAME1"),   QStringLiteral("CP_NAME2"),
                                       QStringLiteral("CP_POSITION"), QStringLiteral("CP_DEP"), QStringLiteral("CP_PHONE"),
                                       QStringLiteral("CP_EMAIL"), QStringLiteral("CP_DESCR"),   QStringLiteral("CP_DATE"),
                                       QStringLiteral("CP_DATEBRD")};
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    mrl::db::Query person(db, QStringLiteral("SELECT CP_PL_N_USER, %1 FROM CRM_CONTACT_PEOPLE WHERE CP_ID = :id")
                                  .arg(copied.join(QStringLiteral(", "))));
    person.bind(QStringLiteral("id"), personId);
    person.exec();
    // next() has to be tested first, as the code can be compared only when there is a row. Both a
    // missing person and one already under this organisation leave with 0 before anything is
    // written.
    if (!person.next() || person.value(0).toString() == code)
        return 0;
    // Called after the early return and inside the transaction, so what it writes through db is
    // committed together with the copy.
    srv::EnsureCrmPartnerLink(db, code);
    mrl::db::Params p{{"code", code}};
    QStringList names;
    for (qsizetype i = 0; i < copied.size(); ++i) {
        // The column name doubles as the parameter name: CP_NAME is inserted as :CP_NAME. One list
        // thus drives the columns, the placeholders and the values.
        names << u':' + copied[i];
        p.insert(copied[i], person.value(int(i) + 1));
    }
    mrl::db::Query insert(db, QStringLiteral("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, %1) VALUES (:code, %2)")
                                  .arg(copied.join(QStringLiteral(", ")), names.join(QStringLiteral(", "))));
    // The key column has to be named before exec for lastInsertId to give the new CP_ID
    // afterwards.
    insert.returnId(QStringLiteral("CP_ID"));
    insert.bindAll(p);
    insert.exec();
    const int id = insert.lastInsertId().toInt();
    tx.commit();
    return id;
}

// The sort check handed to the base class captures this, but the base is built before m_columns
// exists. It must not be called until the constructor body has filled that list.
TContactPeopleRegister::TContactPeopleRegister(TCrmOtbors &otbors, mrl::db::Database db)
    : TFilteredRegister(otbors, {"SecMyOrg", "OrgNU",  "OrgAU",  "OrgIU", "OrgDRNU", "OrgV",   "OrgPSTB", "OrgTB",
                                    "OrgCP2",   "OrgCP1", "OrgKS",  "OrgMORG", "OrgSR", "OrgSR2", "OrgSP",   "OrgSP2",
                                    "OrgP",     "OrgRD",  "OrgPT",  "OrgPLEV", "OrgPINIT", "OrgREGION", "OrgTOWN"},
                        {QStringLiteral("TfContactPeople"), QStringLiteral("CP_NAME"), [this](const QString &c) { return CanSortBy(c); }}),
      m_db(db)
{
    const mrl::db::Catalogue catalogue(db);
    QStringList select;
    // A column the database lacks is skipped, so the SELECT does not fail on it. The resulting
    // m_columns also decides what may be sorted by and what onModify writes.
    for (const TPersonColumn &c : ContactPersonColumns())
        if (catalogue.columnExists(QStringLiteral("CRM_CONTACT_PEOPLE"), QLatin1String(c.name))) {
            m_columns << QLatin1String(c.name);
            select << QStringLiteral("CRM_CONTACT_PEOPLE.") + QLatin1String(c.name);
        }
    // A plain statement to start with; nothing is opened here, and Rebuild replaces the text
    // before it opens the rows.
    m_rows = std::make_unique<tvrx::TUpdatedADOQuery>(db, QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
                                                              QStringLiteral(" FROM CRM_CONTACT_PEOPLE"));
    // Runs after each open, so labels and widths are set again on the fields of each rebuilt
    // query. findField gives null for columns skipped above.
    m_rows->hooks.afterOpen = [](mrl::data::DataSet &ds) {
        for (const TPersonColumn &c : ContactPersonColumns())
            if (mrl::data::Field *f = ds.findField(QLatin1String(c.name))) {
                f->setDisplayLabel(QString::fromUtf8(c.label));
                if (c.width > 0)
                    f->setDisplayWidth(c.width);
            }
        if (mrl::data::Field *f = ds.findField(QLatin1String("CP_ID"))) {
            f->setVisible(false);
            f->setReadOnly(true);
            f->setTag(-1);
        }
    };
    // No rows are added here; edits go to CRM_CONTACT_PEOPLE alone.
    m_rows->hooks.beforeInsert = [](mrl::data::DataSet &) { throw mrl::Abort(); };
    // Writes the changed columns only. If CP_DEP and CP_PHONE were edited, the statement sets
    // "CP_DEP = :cp_dep, CP_PHONE = :cp_phone"; CP_ID is never among them, since it is the key in
    // the WHERE.
    m_rows->Hooks().onModify = [this](mrl::data::RowUpdate &u) {
        QStringList sets;
        mrl::db::Params p{{"id", u.oldValue(QStringLiteral("CP_ID"))}};
        for (const QString &c : m_columns)
            if (c != QLatin1String("CP_ID") && u.isChanged(u.dataSet().fieldByName(c))) {
                sets << c + QStringLiteral(" = :") + c.toLower();
                p.insert(c.toLower(), u.newValue(c));
            }
        // With no changed column the SET list would be empty and the statement invalid, so none is
        // sent.
        if (!sets.isEmpty())
            m_db.exec(QStringLiteral("UPDATE CRM_CONTACT_PEOPLE SET ") + sets.join(QStringLiteral(", ")) +
                          QStringLiteral(" WHERE CP_ID = :id"),
                      p);
    };
    m_rows->Hooks().onDelete = [this](mrl::data::RowUpdate &u) { DeleteContactPerson(m_db, u.oldValue(QStringLiteral("CP_ID")).toInt()); };
}

TContactPeopleRegister::~TContactPeopleRegister() = default;

void TContactPeopleRegister::Rebuild()
{
    m_rows->close();
    // Starts with the register's own table and is passed to GetOtborWhere before GetOtborTables
    // turns it into joins; keep this order, so that the joins fit the conditions.
    TOtborTables tables = TablesOf({CrmTable::ContactPeople});
    TOtborParams params;
    QString where;
    GetOtborWhere(Vars(), tables, where, params, m_db.dialect());
    QStringList select;
    for (const QString &c : m_columns)
        select << QStringLiteral("CRM_CONTACT_PEOPLE.") + c;
    // Columns carry the table name because joined tables may have columns of the same name. "1 =
    // 1" gives AppendCondition a WHERE to add to even when no filter is set.
    m_sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM CRM_CONTACT_PEOPLE") +
            GetOtborTables(tables) + QStringLiteral("\r\nWHERE 1 = 1");
    AppendCondition(m_sql, where);
    // CP_ID as the last key gives persons with equal sort values a fixed order. The comma requires
    // OrderBy to have produced a clause.
    m_sql += m_sort.OrderBy(QStringLiteral("CRM_CONTACT_PEOPLE.")) + QStringLiteral(", CRM_CONTACT_PEOPLE.CP_ID");
    m_rows->SetSql(m_sql);
    // Parameters of the previous filters may have no place in the new text, so they are dropped
    // before the current ones are set.
    m_rows->clearParams();
    for (auto it = params.values.cbegin(); it != params.values.cend(); ++it)
        m_rows->setParam(it.key(), it.value());
    m_rows->open();
}

QString TContactPeopleRegister::Caption() const
{
    return QStringLiteral("Контактные лица ") + DescribeActiveOtbors(Vars());
}

} // namespace crm
