/*
 * Builds the SQL of the reminder list and of the responses, and carries out the inserts, updates,
 * deletes and copies on SCL_RMND. A list row stands either for one reminder, reached by its ID, or
 * for a merged group, reached by its dates, text and warehouses; targetOf makes that choice for
 * updates and deletes. The two query builders return text and parameters for the caller to run,
 * while the writers run their own statements in a write transaction and return a count of
 * reminders. Dates pass through dateOrNull on the way in, so stored values, group matching and
 * expiry work on plain days. The answers about table existence are kept in a map shared by every
 * call.
 */
#include "tvrx_cs/catalogue/model/Reminders.h"

#include "tvrx_cs/documents/model/DocRoutines.h"
#include "client/RightsModel.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"

#include <QHash>

namespace tvrx {

using mrl::db::Params;
using mrl::db::Query;
using mrl::db::SqlCondition;

namespace {

// Joins the engine and the four location values into one text, so equal table names in two
// databases get separate entries in cachedTableExists.
QString databaseKey(const mrl::db::Database &db)
{
    const mrl::db::ConnectionParams &p = db.params();
    return QStringLiteral("%1|%2|%3|%4|%5").arg(int(p.engine)).arg(p.host).arg(p.port).arg(p.database, p.path);
}

bool cachedTableExists(mrl::db::Database db, const QString &table)
{
    // Both answers are kept, a "no" as well as a "yes": a table created while the program runs is
    // not noticed under the same key. The database is asked once per key.
    static QHash<QString, bool> answers;
    const QString key = databaseKey(db) + u'|' + table;
    if (const auto it = answers.constFind(key); it != answers.cend())
        return *it;
    const bool exists = IsTableOrView(table, db);
    answers.insert(key, exists);
    return exists;
}

// Brings a value from a list row or the database to a plain day. A date with a time loses the
// time, so 05.03 14:30 becomes 05.03; null, invalid or unreadable input becomes a null variant
// without a type, which likeGroup tells from an empty text by that missing type.
QVariant dateOrNull(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return d.isValid() ? QVariant(d) : QVariant();
}

// The reminders like Row: its four values, NULL matching NULL.
QString likeGroup(const ReminderRow &row, Params &p, const QString &prefix = QString())
{
    // These four columns are the ones the merged list groups by in BuildReminderQuery. Adding a
    // column there without adding it here would let a write on one merged row reach reminders
    // shown in another.
    const std::pair<const char *, QVariant> values[] = {{"F_DATE", dateOrNull(row.firstDay)},
                                                        {"L_DATE", dateOrNull(row.lastDay)},
                                                        {"RM_TEXT", row.text},
                                                        {"SCL_IDS", row.warehouses}};
    QStringList parts;
    for (const auto &[column, value] : values) {
        const QString c = prefix + QString::fromLatin1(column);
        // The g_ prefix keeps the old values apart from the new ones of rowParams, since
        // UpdateReminder puts both in one set: :g_F_DATE picks the rows and :F_DATE is what they
        // receive.
        const QString name = QStringLiteral("g_") + QString::fromLatin1(column);
        // An empty value gets no parameter, because "= NULL" is never true in SQL. An empty text
        // matches both NULL and '', an empty date matches NULL.
        const bool empty = value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
        if (empty && value.typeId() == QMetaType::QString)
            parts << QStringLiteral("COALESCE(%1, '') = ''").arg(c);
        else if (empty)
            parts << c + QStringLiteral(" IS NULL");
        else {
            parts << QStringLiteral("%1 = :%2").arg(c, name);
            p.insert(name, value);
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

// The reminders a write of Row reaches: the row by its ID, or its group.
QString targetOf(const ReminderRow &row, bool merged, Params &p)
{
    // Adds its parameters to those already in the set, so the caller must run the returned
    // condition with that same set. With merged false the row needs its ID: a null one equals
    // nothing and reaches no reminder.
    if (merged)
        return likeGroup(row, p);
    p.insert(QStringLiteral("rm_id"), row.id);
    return QStringLiteral("ID = :rm_id");
}

Params rowParams(const ReminderRow &row)
{
    // The names equal the column names in the INSERT and UPDATE texts. The UPDATE does not set
    // ARTIC, so each reminder of a merged group keeps its own article.
    return {{QStringLiteral("ARTIC"), row.article},
            {QStringLiteral("RM_TEXT"), row.text},
            {QStringLiteral("F_DATE"), dateOrNull(row.firstDay)},
            {QStringLiteral("L_DATE"), dateOrNull(row.lastDay)},
            {QStringLiteral("SCL_IDS"), row.warehouses}};
}

} // namespace

bool ScladRmndExists(mrl::db::Database db)
{
    return cachedTableExists(db, QStringLiteral("SCL_RMND"));
}

bool ReminderResponsesExist(mrl::db::Database db)
{
    return cachedTableExists(db, QStringLiteral("SCL_RM_COMM"));
}

bool IsFullAccessUser(mrl::db::Database db)
{
    return TRightsModel(db).IsAdministrator();
}

QString EndedRemindersWarning(mrl::db::Database db, const QDate &today)
{
    Query q(db);
    // The half-open day also catches a last day stored with a time. With today 10.03 the range
    // runs from 09.03 up to but not including 10.03. An article with two reminders that ended then
    // is listed twice.
    q.exec(QStringLiteral("SELECT ARTIC FROM SCL_RMND WHERE L_DATE >= :from AND L_DATE < :to ORDER BY ARTIC"),
           {{QStringLiteral("from"), today.addDays(-1)}, {QStringLiteral("to"), today}});
    QStringList articles;
    while (q.next())
        articles << q.value(0).toString().trimmed();
    if (articles.isEmpty())
        return {};
    // The cut applies to the whole message, opening words included, so a long list may end in the
    // middle of an article.
    return (QStringLiteral("Закончилось действие напоминаний для арт. ") + articles.join(QStringLiteral(", "))).left(255);
}

QString ReminderListCaption(const RmndListState &s)
{
    QString caption = QStringLiteral("Напоминания ");
    switch (s.mode) {
    case RmndMode::Article: caption += QStringLiteral("арт.") + s.article; break;
    case RmndMode::Marked: caption += QStringLiteral("отмеченных товаров"); break;
    case RmndMode::All: caption += QStringLiteral("всех товаров"); break;
    case RmndMode::Merged: caption += QStringLiteral("всех товаров (разные)"); break;
    }
    // Goes with the L_DATE condition that BuildReminderQuery adds under the same flag.
    if (!s.archive)
        caption += QStringLiteral(" (акт.)");
    return caption;
}

RmndStatement BuildReminderQuery(const mrl::db::Dialect &dialect, const RmndListState &s, const QDate &today,
                                 const QString &whereText, const Params &whereParams, const QString &sort)
{
    RmndStatement st;
    // The user filter's parameters go in first and the list's own are added beside them. The
    // list's names start with rm_, so a filter must not use rm_art, rm_today, rm_lt or rm_gt.
    st.params = whereParams;
    SqlCondition where;
    if (s.mode == RmndMode::Article)
        where.add(SqlCondition::equals(QStringLiteral("ARTIC"), s.article, QStringLiteral("rm_art")));
    else if (s.mode == RmndMode::Marked) {
        QVariantList codes;
        for (const QString &c : s.marked)
            codes << c;
        where.add(SqlCondition::in(QStringLiteral("ARTIC"), codes, QStringLiteral("rm_art")));
    }
    // A reminder whose last day is today, or that has no last day, is still in force.
    if (!s.archive)
        where.add(SqlCondition::anyOf({SqlCondition::text(QStringLiteral("L_DATE IS NULL")),
                                       SqlCondition::compare(QStringLiteral("L_DATE"), SqlCondition::Comparison::GreaterOrEqual,
                                                             today, QStringLiteral("rm_today"))}));
    QString condition = where.render(dialect, st.params);
    // The brackets hold the user filter together: without them an OR inside it would bypass the
    // mode and archive conditions joined by AND.
    if (!whereText.trimmed().isEmpty())
        condition += (condition.isEmpty() ? QString() : QStringLiteral(" AND ")) + u'(' + whereText + u')';
    const QString whereClause = condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
    // A merged row has no ID and shows the size of its group in place of the article, for example
    // <3> for three equal reminders. The conditions apply before grouping, so the number counts
    // the reminders that pass them. The outer SELECT gives the computed columns ordinary names,
    // which lets a sort on ARTIC work here as in the other modes, though it compares the counts as
    // text.
    if (s.mode == RmndMode::Merged) {
        st.params.insert(QStringLiteral("rm_lt"), QStringLiteral("<"));
        st.params.insert(QStringLiteral("rm_gt"), QStringLiteral(">"));
        st.sql = QStringLiteral("SELECT ID, ARTIC, F_DATE, L_DATE, RM_TEXT, SCL_IDS FROM (SELECT CAST(NULL AS INTEGER) AS ID, ") +
                 dialect.concat({QStringLiteral(":rm_lt"), QStringLiteral("CAST(COUNT(*) AS VARCHAR(12))"),
                                 QStringLiteral(":rm_gt")}) +
                 QStringLiteral(" AS ARTIC, F_DATE, L_DATE, RM_TEXT, SCL_IDS FROM SCL_RMND") + whereClause +
                 QStringLiteral(" GROUP BY F_DATE, L_DATE, RM_TEXT, SCL_IDS) g");
    } else {
        st.sql = QStringLiteral("SELECT ID, ARTIC, F_DATE, L_DATE, RM_TEXT, SCL_IDS FROM SCL_RMND") + whereClause;
    }
    // The sort text enters the statement as it is, so it must be a valid ORDER BY list over the
    // selected columns.
    st.sql += QStringLiteral(" ORDER BY ") + (sort.trimmed().isEmpty() ? QStringLiteral("F_DATE DESC") : sort);
    return st;
}

RmndStatement BuildResponsesQuery(const ReminderRow &row, bool merged)
{
    RmndStatement st;
    const QString columns = QStringLiteral("SELECT c.ID_RMND, c.C_DATE, c.C_WHO, c.COMM_TEXT, c.C_ORG FROM SCL_RM_COMM c");
    // The responses hold just the reminder's ID, so a merged group is reached through a join. The
    // r. prefix ties the group's columns to the reminder table.
    if (merged)
        st.sql = columns + QStringLiteral(" JOIN SCL_RMND r ON r.ID = c.ID_RMND WHERE ") + likeGroup(row, st.params, QStringLiteral("r."));
    else {
        st.sql = columns + QStringLiteral(" WHERE c.ID_RMND = :rm_id");
        st.params.insert(QStringLiteral("rm_id"), row.id.isNull() ? QVariant(-1) : row.id);
    }
    st.sql += QStringLiteral(" ORDER BY c.C_DATE DESC");
    return st;
}

int InsertReminder(mrl::db::Database db, ReminderRow &row)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    Query q(db, QStringLiteral("INSERT INTO SCL_RMND (ARTIC, RM_TEXT, F_DATE, L_DATE, SCL_IDS)"
                               " VALUES (:ARTIC, :RM_TEXT, :F_DATE, :L_DATE, :SCL_IDS)"));
    // Must come before exec, as the ID is asked for together with the insert; lastInsertId then
    // hands it to the caller's row.
    q.returnId(QStringLiteral("ID"));
    q.bindAll(rowParams(row));
    q.exec();
    const int n = q.numRowsAffected();
    row.id = q.lastInsertId();
    tx.commit();
    return n;
}

int UpdateReminder(mrl::db::Database db, const ReminderRow &old, const ReminderRow &now, bool merged)
{
    // The new values come from now and the condition from old. Building the condition from now
    // would look for rows that already carry the change.
    Params p = rowParams(now);
    const QString where = targetOf(old, merged, p);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    const int n = db.exec(QStringLiteral("UPDATE SCL_RMND SET RM_TEXT = :RM_TEXT, F_DATE = :F_DATE, L_DATE = :L_DATE,"
                                         " SCL_IDS = :SCL_IDS WHERE ") + where,
                          p);
    tx.commit();
    return n;
}

int DeleteReminder(mrl::db::Database db, const ReminderRow &row, bool merged)
{
    Params p;
    const QString where = targetOf(row, merged, p);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // The subquery finds the responses through their reminders, so this has to run while those
    // still exist. The response table may be absent, in which case the step is skipped. The
    // returned number counts reminders, not responses.
    if (ReminderResponsesExist(db))
        db.exec(QStringLiteral("DELETE FROM SCL_RM_COMM WHERE ID_RMND IN (SELECT ID FROM SCL_RMND WHERE ") + where + u')', p);
    const int n = db.exec(QStringLiteral("DELETE FROM SCL_RMND WHERE ") + where, p);
    tx.commit();
    return n;
}

int CopyReminderToArticles(mrl::db::Database db, const ReminderRow &row, const QStringList &marked)
{
    QStringList codes;
    // Empty codes, the reminder's own article and repeats drop out before a transaction is opened.
    // With row A and the marks A, B, B, C, the codes B and C remain.
    for (const QString &c : marked)
        if (!c.isEmpty() && c != row.article && !codes.contains(c))
            codes << c;
    if (codes.isEmpty())
        return 0;
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    Query known(db, QStringLiteral("SELECT COUNT(*) FROM SCL_ARTC WHERE COD_ARTIC = :code"));
    Query insert(db, QStringLiteral("INSERT INTO SCL_RMND (ARTIC, RM_TEXT, F_DATE, L_DATE, SCL_IDS)"
                                    " VALUES (:ARTIC, :RM_TEXT, :F_DATE, :L_DATE, :SCL_IDS)"));
    int inserted = 0;
    for (const QString &code : codes) {
        known.bind(QStringLiteral("code"), code);
        known.exec();
        // An article missing from SCL_ARTC is passed over without an error. If C is missing in
        // that example, the result is 1.
        if (known.scalar().toInt() == 0)
            continue;
        // The copy still carries the source's id, but rowParams leaves it out, so the insert
        // creates a new reminder.
        ReminderRow copy = row;
        copy.article = code;
        insert.bindAll(rowParams(copy));
        insert.exec();
        inserted += insert.numRowsAffected();
    }
    tx.commit();
    return inserted;
}

ExpiryState ReminderExpiryOf(const QVariant &lastDay, const QDate &today)
{
    const QVariant d = dateOrNull(lastDay);
    if (d.isNull())
        return ExpiryState::None;
    const QDate last = d.toDate();
    // With today 10.03, a last day of 11.03 gives None, 10.03 gives Ending and 09.03 gives Ended.
    // A reminder without a last day never gets a highlight.
    if (last >= today.addDays(1))
        return ExpiryState::None;
    return last < today ? ExpiryState::Ended : ExpiryState::Ending;
}

} // namespace tvrx
