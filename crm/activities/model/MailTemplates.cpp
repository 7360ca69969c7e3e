/*
 * Lists, saves and deletes the mail templates of CRM_MAIL_TEMPLATE and turns a template's text
 * into a finished letter. Lists are read with plain queries, while saving and deleting go through
 * two stored procedures that receive the acting user's id. The placeholder catalogue comes from a
 * text file, and substitution asks GetBookmarkValue for each name it meets. Nothing is kept
 * between calls: a function works from its arguments alone.
 */
#include "crm/activities/model/MailTemplates.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QFile>
#include <QStringDecoder>

namespace crm {

QList<TMailTemplate> VisibleMailTemplates(mrl::db::Database db, int user)
{
    // Rows are built by position below, so this column order must stay the field order of
    // TMailTemplate. COALESCE lets null and empty groups sort together instead of leaving nulls
    // where the engine puts them.
    mrl::db::Query q(db, QStringLiteral("SELECT MT_ID, MT_GROUP, MT_DESCR, MT_SUBJ, MT_BODY, MT_PRIVATE FROM CRM_MAIL_TEMPLATE"
                                        " WHERE MT_PRIVATE IS NULL OR MT_PRIVATE = :user"
                                        " ORDER BY COALESCE(MT_GROUP, ''), MT_DESCR, MT_SUBJ"));
    q.bind(QStringLiteral("user"), user);
    q.exec();
    QList<TMailTemplate> out;
    // A null MT_PRIVATE reads as 0 through toInt, which is the mark of a shared template in owner.
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                    q.value(5).toInt()});
    return out;
}

namespace {

QStringList distinctTexts(mrl::db::Database db, const QString &sql)
{
    mrl::db::Query q(db, sql);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    // Sorted here rather than in SQL, so the order does not hang on the database's collation. Case
    // is ignored for the order only; whether two spellings count as one group is decided by
    // DISTINCT.
    out.sort(Qt::CaseInsensitive);
    return out;
}

} // namespace

QStringList MailTemplateGroups(mrl::db::Database db)
{
    return distinctTexts(db, QStringLiteral("SELECT DISTINCT MT_GROUP FROM CRM_MAIL_TEMPLATE WHERE MT_GROUP IS NOT NULL AND MT_GROUP <> ''"));
}

QStringList ContactMailGroups(mrl::db::Database db)
{
    return distinctTexts(db, QStringLiteral("SELECT DISTINCT CP_MAIL_GROUP FROM CRM_CONTACT_PEOPLE WHERE CP_MAIL_GROUP IS NOT NULL"
                                            " AND CP_MAIL_GROUP <> ''"));
}

int SaveMailTemplate(mrl::db::Database db, const TMailTemplateEdit &edit, int user)
{
    // Ownership travels as the isPrivate flag together with the user id. The owner field of
    // edit.row is not sent, so changing it alone stores nothing.
    mrl::db::Params p{{"@MT_ID", edit.row.id},        {"@MT_GROUP", edit.row.group}, {"@MT_DESCR", edit.row.descr},
                      {"@MT_SUBJ", edit.row.subject}, {"@MT_BODY", edit.row.body},   {"@MT_PRIVATE", edit.isPrivate},
                      {"@US_ID", user}};
    // Without attachChanged the procedure gets no file parameters, even when files or removed hold
    // something.
    if (edit.attachChanged)
        AddAttachParams(p, edit.files, edit.removed);
    // The id is taken from the procedure's output, not from edit.row.id, so the caller learns the
    // id of a newly stored template.
    return mrl::db::callProcedure(db, QStringLiteral("CRM_MAIL_TEMPLATE_SAVE"), p).output(QStringLiteral("MT_ID")).toInt();
}

void DeleteMailTemplate(mrl::db::Database db, int id, int user)
{
    mrl::db::callProcedure(db, QStringLiteral("CRM_MAIL_TEMPLATE_DELETE"), {{"@MT_ID", id}, {"@US_ID", user}});
}

QList<TFuncRecord> ReadMailBookmarks(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Не могу прочитать список закладок \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // Stateless makes a sequence cut off at the end of the file count as an error too, instead of
    // being held back for more input. The Windows-1251 fallback depends on that error flag.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = mrl::codepage::fromCp1251(bytes);
    // A byte order mark left in place would become the first character of the first entry's
    // docType.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(u'\n');
    // Splitting at the line feed leaves the carriage return of Windows line ends on each line; it
    // would end up inside names and break their comparison.
    for (QString &l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the line end of the last line
    QList<TFuncRecord> out;
    // Seven lines give two entries, from i = 0 and i = 3; at i = 6 the test 8 < 7 fails and the
    // seventh line is dropped. Blank lines inside the file count as lines, so a stray one shifts
    // all entries after it.
    for (qsizetype i = 0; i + 2 < lines.size(); i += 3)
        out.append({lines[i], lines[i + 1], lines[i + 2]});
    return out;
}

QString ReplacePlaceholders(const QString &text, const TDsArray &ds, const TPrintSources &sources, QStringList &unmatched)
{
    QString out = text;
    // Each round removes one "<<" (a value may bring new ones); the bound
    // keeps a value that names itself from going round for ever.
    for (int round = 0; round < 10000; ++round) {
        // The search starts from the beginning each round, which is why placeholders brought in by
        // a value are expanded as well.
        const qsizetype open = out.indexOf(QStringLiteral("<<"));
        if (open < 0)
            break;
        // When no ">>" follows the first "<<", none can follow a later one either, so the rest of
        // the text stays as it is.
        const qsizetype close = out.indexOf(QStringLiteral(">>"), open + 2);
        if (close < 0)
            break;
        // In "Hi <<A>>!" open is 3 and close is 6: the name is the one character at 5, and five
        // characters from 3 on are replaced.
        const QString name = out.mid(open + 2, close - open - 2);
        QString value;
        if (!GetBookmarkValue(name, ds, sources, value)) {
            // A name that fails in several places is added once for each of them. The single
            // brackets around it keep the next round from finding the same placeholder again.
            unmatched << name;
            value = u'<' + name + u'>';
        }
        out.replace(open, close + 2 - open, value);
    }
    return out;
}

void FillDemoMailTemplates(mrl::db::Database db, int user)
{
    // A one-page PDF price list, small enough to read in a test.
    const QByteArray pdf = "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                           "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Contents 4 0 R/Resources<</Font<</F1 5 0 R>>>>>>endobj\n"
                           "4 0 obj<</Length 44>>stream\nBT /F1 18 Tf 72 770 Td (Price list 2027) Tj ET\nendstream endobj\n"
                           "5 0 obj<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";
    const struct {
        const char *group, *descr, *subject, *body;
        bool own;
        bool withPdf;
    } rows[] = {
        {"Рассылки", "Прайс-лист на новый год", "Прайс-лист для <<ОРГ_ПОЛНОЕ>>",
         "Здравствуйте!\r\n\r\nНаправляем <<ОРГ_ПОЛНОЕ>> (<<ОРГ_КРАТКО>>) наш прайс-лист на 2027 год.\r\n\r\n"
         "С уважением, <<МОЯОРГ_ПОЛНОЕ>>, тел. <<МОЯОРГ_ТЕЛОДИН>>",
         false, true},
        {"Рассылки", "Напоминание о долге", "Задолженность <<ОРГ_КРАТКО>>",
         "Уважаемые коллеги!\r\n\r\nЗа <<ОРГ_ПОЛНОЕ>> числится долг <<ОРГ_ДОЛГ>> руб. Просим погасить его до конца месяца.\r\n",
         false, false},
        {"Личные", "Мой ответ на звонок", "Ответ на ваш звонок",
         "Добрый день, <<КТЛ_ФИО>>!\r\n\r\nКак договорились по телефону, высылаю условия.\r\n", true, false},
    };
    // One transaction holds all rows, so the templates and the attached file are committed
    // together. Nothing looks for rows of an earlier run.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    for (const auto &r : rows) {
        mrl::db::Query q(db);
        q.prepare(QStringLiteral("INSERT INTO CRM_MAIL_TEMPLATE (MT_GROUP, MT_DESCR, MT_SUBJ, MT_BODY, MT_PRIVATE)"
                                 " VALUES (:group, :descr, :subj, :body, :owner)"));
        // Asked for before the insert runs, because the file row below needs the new template's id
        // from lastInsertId.
        q.returnId(QStringLiteral("MT_ID"));
        q.bindAll({{"group", QString::fromUtf8(r.group)}, {"descr", QString::fromUtf8(r.descr)}, {"subj", QString::fromUtf8(r.subject)},
                   {"body", QString::fromUtf8(r.body)}, {"owner", r.own ? QVariant(user) : QVariant()}});
        q.exec();
        if (r.withPdf)
            db.exec(QStringLiteral("INSERT INTO CRM_MAIL_TEMPLATE_FILES (MF_MT_ID, MF_DESCR, MF_FILENAME, MF_FILE)"
                                   " VALUES (:mt, 'Прайс-лист', 'price-2027.pdf', :file)"),
                    {{"mt", q.lastInsertId()}, {"file", pdf}});
    }
    tx.commit();
}

} // namespace crm
