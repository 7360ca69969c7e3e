/*
 * Fills the demo CRM with persons and contacts and builds the small OpenDocument file attached to
 * one of those contacts. FillDemoCrmContacts first has the directories filled, then takes the
 * first three partner codes and writes its own rows in one write transaction. Keys returned by one
 * insert feed the next ones: persons are collected per organisation, and a contact is tied to a
 * person from its own organisation's list. The contacts vary by a running number, not by chance,
 * so the same partners and date give the same data.
 */
#include "server/crm/DemoContacts.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/office/ZipFolder.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace srv {
namespace {

// Runs one INSERT and returns the new row's key, which the callers need for the rows that refer to
// it. The key column is named before exec and the key is read after it.
int insertId(mrl::db::Database db, const QString &sql, const QString &id, const mrl::db::Params &params)
{
    mrl::db::Query q(db, sql);
    q.returnId(id);
    q.bindAll(params);
    q.exec();
    return q.lastInsertId().toInt();
}

} // namespace

// Joins the XML by hand, packs it into a zip on disk and returns the bytes of that zip.
QByteArray DemoOdtDocument(const QString &text)
{
    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">\n"
        " <manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>\n"
        " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
        "</manifest:manifest>\n";
    // The text goes straight into the XML below, so &, < and > must become entities: "A & B" is
    // written as "A &amp; B", and unescaped it would leave content.xml malformed.
    QString escaped = text.toHtmlEscaped();
    const QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
        "<office:body><office:text><text:p>" + escaped.toUtf8() + "</text:p></office:text></office:body></office:document-content>\n";
    // The package is written to a path, hence the detour through a temporary folder. The file
    // object is declared after the folder, so it is closed before the folder's destructor deletes
    // everything.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.odt"));
    // OpenDocument wants the mimetype entry first in the package, so keep this order. Its media
    // type must stay equal to the one the manifest gives for "/".
    mrl::office::ZipPackage(path, {{QStringLiteral("mimetype"), QByteArray("application/vnd.oasis.opendocument.text")},
                                   {QStringLiteral("META-INF/manifest.xml"), manifest},
                                   {QStringLiteral("content.xml"), content}});
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Persons and contacts are inserted without a check for earlier ones, so a second run would add
// them again. The directories are committed in their own transaction before this one opens.
void FillDemoCrmContacts(mrl::db::Database db, const DemoCrmUsers &users, const QDate &today)
{
    FillDemoCrmBooks(db);
    mrl::db::Query orgs(db, QStringLiteral("SELECT N_USER FROM _PARTNER ORDER BY N_USER ") + db.dialect().limit(3));
    orgs.exec();
    QStringList codes;
    while (orgs.next())
        codes << orgs.value(0).toString();
    // The tables below index three organisations directly, so with fewer partners nothing beyond
    // the directories is written.
    if (codes.size() < 3)
        return;
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    for (const QString &code : codes)
        if (!db.scalar(QStringLiteral("SELECT 1 FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :c"), {{"c", code}}).isValid())
            db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)"), {{"c", code}});
    // The org field is an index into codes and persons, from 0 to 2. Each organisation needs at
    // least one person here, because a contact picks its person by the remainder of dividing by
    // the list's size.
    const struct {
        int org;
        const char *name, *name1, *name2, *position, *email, *group;
    } people[] = {
        {0, "Иванов", "Иван", "Петрович", "Директор", "ivanov@example.org", "Клиенты"},
        {0, "Смирнова", "Ольга", "Викторовна", "Главный бухгалтер", "smirnova@example.org", "Клиенты"},
        {1, "Кузнецов", "Андрей", "Сергеевич", "Менеджер по закупкам", "kuznetsov@example.org", "Партнёры"},
        {1, "Попова", "Елена", "Николаевна", "Офис-менеджер", "popova@example.org", "Партнёры"},
        {2, "Соколов", "Дмитрий", "Алексеевич", "Коммерческий директор", "sokolov@example.org", "Клиенты"},
    };
    QList<QList<int>> persons(3);
    for (const auto &p : people)
        persons[p.org] << insertId(db,
                                   QStringLiteral("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME, CP_NAME1, CP_NAME2, CP_POSITION,"
                                                  " CP_EMAIL, CP_MAIL_GROUP, CP_DATE) VALUES (:o, :n, :n1, :n2, :pos, :e, :g, :d)"),
                                   QStringLiteral("CP_ID"),
                                   {{"o", codes[p.org]}, {"n", QString::fromUtf8(p.name)}, {"n1", QString::fromUtf8(p.name1)},
                                    {"n2", QString::fromUtf8(p.name2)}, {"pos", QString::fromUtf8(p.position)},
                                    {"e", QString::fromUtf8(p.email)}, {"g", QString::fromUtf8(p.group)},
                                    {"d", QDateTime(today.addDays(-60), QTime(9, 0))}});
    const QStringList kinds{QStringLiteral("ЗВОНОК"), QStringLiteral("ВСТРЕЧА"), QStringLiteral("ПИСЬМО")};
    const QStringList topics{QStringLiteral("Согласование цены"), QStringLiteral("Отгрузка партии"), QStringLiteral("Сверка расчётов"),
                             QStringLiteral("Презентация новинок"), QStringLiteral("Рекламация")};
    // Writes one contact with its user and its person, and returns its key. Everything that varies
    // comes from n: 7 gives the seller, the second organisation, ВСТРЕЧА, СРЕДНИЙ, the topic
    // "Сверка расчётов (8)" and the second person of that organisation. An alert is set just for
    // planned contacts whose n divides by 3.
    const auto contact = [&](int n, bool history, const QDateTime &at, const QVariant &owner, bool final) {
        const int user = n % 2 ? users.seller : users.admin;
        const int id = insertId(
            db,
            QStringLiteral("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_PR_VALUE, CN_CV_VALUE, CN_IN_VALUE, CN_CREATE_US_ID, CN_CORR_US_ID,"
                           " CN_DATE_CREATE, CN_DATE_CORR, CN_HISTORY, CN_DESCR, CN_DATE, CN_PURPOSE, CN_NOTE, CN_SPECIAL_MARKS,"
                           " CN_ALERT, CN_RUNTIME, CN_RESULT, CN_OWNER_ID, CN_FIN) VALUES (:o, :pr, :cv, :in, :u, :u, :at, :at, :h,"
                           " :descr, :at, :purpose, '', '', :alert, :no, :result, :owner, :fin)"),
            QStringLiteral("CN_ID"),
            {{"o", codes[n % 3]},
             {"pr", n % 4 ? QStringLiteral("СРЕДНИЙ") : QStringLiteral("ВЫСОКИЙ")},
             {"cv", kinds[n % 3]},
             {"in", n % 2 ? QStringLiteral("КЛИЕНТ") : QStringLiteral("МЫ")},
             {"u", user},
             {"at", at},
             {"h", history},
             {"descr", topics[n % topics.size()] + QStringLiteral(" (%1)").arg(n + 1)},
             {"purpose", n % 2 ? QStringLiteral("ПЕРЕГОВОРЫ") : QStringLiteral("ПРЕЗЕНТАЦИЯ")},
             {"alert", !history && n % 3 == 0},
             {"no", false},
             {"result", history ? QStringLiteral("Договорились") : QString()},
             {"owner", owner},
             {"fin", final}});
        db.exec(QStringLiteral("INSERT INTO CRM_CONTACT_USERS (CU_CN_ID, CU_US_ID) VALUES (:c, :u)"), {{"c", id}, {"u", user}});
        const QList<int> &own = persons[n % 3];
        db.exec(QStringLiteral("INSERT INTO CRM_CONTACT_LINKS (CL_CN_ID, CL_CP_ID) VALUES (:c, :p)"), {{"c", id}, {"p", own[n % own.size()]}});
        return id;
    };
    // The dates run in steps of three days from 90 days ago to 3 days ago, so the whole history
    // lies in the past. The planned contacts that follow take the next ten days, one a day.
    for (int n = 0; n < 30; ++n)
        contact(n, true, QDateTime(today.addDays(-90 + 3 * n), QTime(9 + n % 8, 30)), QVariant(), false);
    for (int n = 0; n < 10; ++n)
        contact(n, false, QDateTime(today.addDays(1 + n), QTime(10 + n % 6, 0)), QVariant(), false);
    // A chain of three at the first organisation: two done, the last planned.
    const int first = contact(0, true, QDateTime(today.addDays(-14), QTime(11, 0)), QVariant(), false);
    // The numbers 0, 3 and 6 all leave remainder 0 by 3, which keeps the chain at one
    // organisation. Each step passes the previous contact's key as its owner.
    const int second = contact(3, true, QDateTime(today.addDays(-7), QTime(11, 0)), first, false);
    const int third = contact(6, false, QDateTime(today.addDays(7), QTime(11, 0)), second, false);
    // The chain's last contact with both persons of its organisation and the offer attached.
    db.exec(QStringLiteral("INSERT INTO CRM_CONTACT_LINKS (CL_CN_ID, CL_CP_ID) VALUES (:c, :p)"), {{"c", third}, {"p", persons[0].value(1)}});
    // The offer belongs to the second contact, the one dated a week ago, not to the planned third.
    db.exec(QStringLiteral("INSERT INTO CRM_CONTACT_FILES (CF_CN_ID, CF_DESCR, CF_FILENAME, CF_FILE) VALUES (:c, :d, :n, :f)"),
            {{"c", second},
             {"d", QStringLiteral("Коммерческое предложение")},
             {"n", QStringLiteral("Коммерческое предложение.odt")},
             {"f", DemoOdtDocument(QStringLiteral("Коммерческое предложение на поставку фильтров, действует 30 дней."))}});
    tx.commit();
}

} // namespace srv
