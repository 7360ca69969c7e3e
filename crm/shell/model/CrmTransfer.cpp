/*
 * Copies the company's tables from one database into another, table by table, within one write
 * transaction on the target. Two fixed lists give the tables and their order: the warehouse
 * tables, when asked for, go before the CRM ones, and deletion runs through the same order
 * backwards. For each table only the columns both databases know are copied, and on PostgreSQL the
 * identity counters are then moved past the copied ids. Run does not call CheckTransferTarget, so
 * the caller has to do it beforehand. The progress callback is also the way to cancel: when it
 * returns false, Abort is thrown.
 */
#include "crm/shell/model/CrmTransfer.h"

#include "platform/base/Errors.h"
#include "platform/db/BatchInsert.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Logins.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSet>

namespace crm {

namespace {

// Captions hold Cyrillic and are decoded as UTF-8, while table names are plain Latin. An empty
// query means the table is read whole with SELECT *.
TRecExportCRM entry(const char *table, const char *caption, const QString &query = {})
{
    return {QString::fromLatin1(table), QString::fromUtf8(caption), query};
}

QString quoted(const QString &caption)
{
    return QLatin1Char('"') + caption + QLatin1Char('"');
}

// Groups level by level from the roots: a group whose parent is missing is not copied.
const QString kProductGroups = QStringLiteral(
    "WITH RECURSIVE G (PG_GROUPNAME, PG_GROUPID, PG_PARENT, LVL) AS ("
    " SELECT PG_GROUPNAME, PG_GROUPID, PG_PARENT, 0 FROM crm_productgroups WHERE PG_PARENT IS NULL"
    " UNION ALL SELECT C.PG_GROUPNAME, C.PG_GROUPID, C.PG_PARENT, G.LVL + 1"
    " FROM crm_productgroups C JOIN G ON C.PG_PARENT = G.PG_GROUPID)"
    " SELECT PG_GROUPNAME, PG_GROUPID, PG_PARENT FROM G ORDER BY LVL, PG_GROUPID");

constexpr int kBatchRows = 200;
// Rows between two progress calls, each of which is also a chance to cancel. It is independent of
// the batch size.
constexpr int kReportEvery = 500;

} // namespace

// The order is part of the data: rows are copied from top to bottom and deleted from bottom to
// top. A table whose rows refer to another's therefore belongs below it, as CRM_GROUP_LINKS stands
// below CRM_GROUPS. The names go into SQL text as they are, so they must stay constants of the
// program.
const QList<TRecExportCRM> &CrmTransferTables()
{
    static const QList<TRecExportCRM> tables{
        entry("CRM_PARTNER_LINKS", "Связка партнеров с CRM таблицами"),
        entry("CRM_CONFIG", "Настройки CRM"),
        entry("CRM_SECURITY", "Пункты секретности"),
        entry("CRM_USERS", "Сотрудники"),
        entry("CRM_USERS_SECURITY", "Секретность по сотрудникам"),
        entry("CRM_PRINT_FORM", "Печатные формы"),
        entry("CRM_SPR_PERSPECTIVE", "Справочник \"перспектива\""),
        entry("CRM_SPR2_SOURCE_INFO", "Источник (группы)"),
        entry("CRM_SPR2_SOURCE_INFO2", "Источник (подгруппы)"),
        entry("CRM_SPR2_SPHERE", "Отрасль (группы)"),
        entry("CRM_SPR2_SPHERE2", "Отрасль (подгруппы)"),
        entry("CRM_SPR_CONTACT_VID", "Вид контакта"),
        entry("CRM_SPR_COUNTRY", "Страна"),
        entry("CRM_SPR_INITIATOR", "Инициатор контакта"),
        entry("CRM_SPR_PARTNER_TYPES", "Тип фирмы"),
        entry("CRM_SPR_PRIOR", "Приоритеты контакта"),
        entry("CRM_SPR_PURPOSE", "Цели контакта"),
        entry("CRM_SPR_REGION", "Область"),
        entry("CRM_SPR_SPECIAL_MARKS", "Особые отметки"),
        entry("CRM_SPR_STAGE_DESCR", "Описание этапа"),
        entry("CRM_SPR_STATUS_DOGOVORA", "Статус договора"),
        entry("CRM_SPR_TYPE_DOGOVORA", "Тип договора"),
        entry("CRM_PARTNER_INFO", "Общие сведения об организации"),
        entry("CRM_GROUPS", "Группы огранизаций"),
        entry("CRM_GROUP_LINKS", "Связка групп с организацией"),
        entry("CRM_CONTACT_PEOPLE", "Контактные лица"),
        entry("CRM_DOGOVORS", "Договора"),
        entry("CRM_DOGOVOR_FILES", "Прикрепленные файлы договоров"),
        entry("CRM_DOGOVOR_LINKS", "Связка договора и партнера"),
        entry("CRM_STAGE", "Этапы договора"),
        entry("CRM_STAGE_FILES", "Прикрепленные файлы этапов"),
        entry("CRM_CONTACTS", "Контакты и история"),
        entry("CRM_CONTACT_LINKS", "Контактные лица(в контактах)"),
        entry("CRM_CONTACT_USERS", "Наши сотрудники(в контактах)"),
        entry("CRM_CONTACT_FILES", "Прикрепленные файлы контактов"),
        entry("CRM_PRODUCT_EQUIVALENT", "Группы взаимозаменяемых товаров"),
        entry("CRM_MANUFACTURE", "Производители"),
        entry("CRM_PRODUCTGROUPS", "Группы товаров", kProductGroups),
        entry("TIP_TOVR", "Справочник типов (назначений) товара"),
        entry("CRM_PRODUCT", "Товары"),
        entry("crm_product_analog", "Товары-аналоги"),
        entry("SCM_PRICENAME", "Названия дополнительных цен"),
        entry("CRM_OURPRICE", "Наши цены товара"),
        entry("CRM_OURDOPPRICE", "Наши дополнительные цены товара"),
        entry("SCM_STATION", "Справочник станций"),
        entry("SCM_PARTNER", "Связка партнеров с каталогом товаров"),
        entry("SCM_ARTCMAP", "Цены и условия поставки товара поставщиком"),
        entry("CRM_FOREIGNPRICE", "Дополнительные цены поставщика"),
        entry("CRM_EVENTS", "События этапов"),
        entry("CRM_OPLATA", "Оплата этапов"),
        entry("CRM_TVR", "Товары"),
        entry("CRM_SPR_TYPE_TASK", "Справочник типов задач"),
        entry("CRM_TASKS", "Задачи"),
        entry("CRM_TASK_FILES", "Прикрепленные файлы задач"),
        entry("CRM_PARTNER_PEOPLE", "Ответственные лица организаций"),
        entry("CRM_MANAGERS", "Менеджеры работающие с организациями"),
    };
    return tables;
}

// Copied before the CRM tables and deleted after them, so CRM rows may refer to these but not the
// other way round.
const QList<TRecExportCRM> &WarehouseTransferTables()
{
    static const QList<TRecExportCRM> tables{
        entry("_PARTNER", "Партнеры"),
        entry("TIP_ORG", "Тип контактов"),
        entry("VID_DEAT", "Вид деятельности"),
        entry("_KONTRCT", "Контракты"),
        entry("VALUTCOD", "Валюта"),
        entry("GOROD", "Город"),
        entry("SCL_CONFIG", "Настройки склада(Модули расширения)"),
        entry("_PARTNER_PL", "Партнеры(дополнительные реквизиты)"),
    };
    return tables;
}

namespace {

// Where a server name leads: "this machine" for no host, a socket folder, a
// loopback address or one of this machine's own; else the addresses the
// name resolves to, or the name itself when it resolves to none.
QSet<QString> placesOf(const QString &host)
{
    // The brackets and the space keep this mark from matching a real host name or address.
    static const QString kThisMachine = QStringLiteral("(this machine)");
    const QString name = host.trimmed();
    // A name starting with "/" is a folder of Unix sockets, which can only lead to this machine.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return {kThisMachine};
    const QHostAddress literal(name);
    // An address written out is used directly. A name is looked up, and the call blocks until the
    // resolver answers.
    const QList<QHostAddress> addresses = literal.isNull() ? QHostInfo::fromName(name).addresses() : QList{literal};
    const QList<QHostAddress> own = QNetworkInterface::allAddresses();
    QSet<QString> places;
    for (QHostAddress address : addresses) {
        bool v4 = false;
        if (const quint32 ip = address.toIPv4Address(&v4); v4)
            address = QHostAddress(ip);
        places << (address.isLoopback() || own.contains(address) ? kThisMachine : address.toString());
    }
    // Two unresolvable names can still match as text, in lower case because host names ignore
    // case.
    if (places.isEmpty())
        places << name.toLower();
    return places;
}

} // namespace

// Tells whether two sets of parameters lead to the same data, even when they are spelled
// differently. It works from the parameters alone and opens no connection.
bool IsSameDatabase(const mrl::db::ConnectionParams &a, const mrl::db::ConnectionParams &b)
{
    if (a.engine != b.engine)
        return false;
    if (a.engine == mrl::db::Engine::SQLite) {
        const QString fa = QFileInfo(a.path).canonicalFilePath(), fb = QFileInfo(b.path).canonicalFilePath();
        // The canonical path follows symbolic links, so a link and its file are seen as one. It is
        // empty for a file that does not exist, and then the absolute paths are compared instead.
        return !fa.isEmpty() ? fa == fb : QFileInfo(a.path).absoluteFilePath() == QFileInfo(b.path).absoluteFilePath();
    }
    // One shared address is enough, since a host may have several. Database names are compared
    // without case, so "Firm" and "firm" count as the same, which errs on the side of refusing.
    return a.port == b.port && a.database.compare(b.database, Qt::CaseInsensitive) == 0
        && placesOf(a.host).intersects(placesOf(b.host));
}

// Returns quietly when the transfer may start and throws with a message for the user otherwise. It
// changes nothing in either database.
void CheckTransferTarget(mrl::db::Database source, mrl::db::Database target)
{
    if (IsSameDatabase(source.params(), target.params()))
        throw mrl::Error(QStringLiteral("Нельзя переносить в саму себя."));
    // The presence of CRM_USERS stands for the whole set of company tables; the others are not
    // checked here.
    if (!target.catalogue().tableExists(QStringLiteral("CRM_USERS")))
        throw mrl::Error(QStringLiteral("В базе %1 нет таблиц фирмы: перенос возможен только в базу, созданную программой установки.")
                             .arg(target.params().describe()));
    // The administrator check applies to PostgreSQL only; for another engine the condition stops
    // before the login catalogue is created.
    if (target.engine() == mrl::db::Engine::PostgreSQL && !mrl::db::LoginCatalogue(target).isAdministrator())
        throw mrl::Error(QStringLiteral("Переносить данные в базу %1 может только её администратор.").arg(target.params().describe()));
}

TCrmTransfer::TCrmTransfer(mrl::db::Database source, mrl::db::Database target) : m_source(source), m_target(target) {}

// A table missing on either side is left out of the copy without an error and does not appear in
// m_copied.
bool TCrmTransfer::present(const QString &table) const
{
    return m_source.catalogue().tableExists(table) && m_target.catalogue().tableExists(table);
}

// May be called again, as the result list starts empty each time. After an exception m_copied
// still lists the tables handled up to then, so it does not by itself show that the transfer
// succeeded.
void TCrmTransfer::Run(bool copyWarehouse, bool deleteFirst, const TTransferProgress &progress)
{
    m_copied.clear();
    // Opened before the deletion so that emptying and filling the tables belong to one
    // transaction. An error or a cancel leaves before the commit at the end.
    mrl::db::Transaction tx(m_target, mrl::db::TxMode::Write);
    if (deleteFirst) {
        // Exactly the copying order reversed: the CRM tables from last to first, then the
        // warehouse tables from last to first. Rows that refer to others thus go before the rows
        // they refer to.
        QList<TRecExportCRM> order(CrmTransferTables().rbegin(), CrmTransferTables().rend());
        if (copyWarehouse)
            order += QList<TRecExportCRM>(WarehouseTransferTables().rbegin(), WarehouseTransferTables().rend());
        for (const TRecExportCRM &t : order) {
            // Asks the target alone, unlike present, so a table is emptied even when the source
            // does not have it.
            if (!m_target.catalogue().tableExists(t.table))
                continue;
            // Zero for both numbers means that no row count is known for this step.
            if (!progress(QStringLiteral("Удаление записей в таблице : ") + quoted(t.caption), QString(), 0, 0))
                throw mrl::Abort();
            // The table is one of the lists' own.
            m_target.exec(QStringLiteral("DELETE FROM ") + t.table);
        }
    }
    if (copyWarehouse)
        for (const TRecExportCRM &t : WarehouseTransferTables())
            copyTable(t, progress);
    for (const TRecExportCRM &t : CrmTransferTables())
        copyTable(t, progress);
    tx.commit();
}

// Copies one table and records its row count. It relies on the transaction opened by Run and does
// not commit anything itself.
void TCrmTransfer::copyTable(const TRecExportCRM &t, const TTransferProgress &progress)
{
    if (!present(t.table))
        return;
    const QString status = QStringLiteral("Обработка таблицы : ") + quoted(t.caption);
    if (!progress(status, QStringLiteral("Открытие источника данных"), 0, 0))
        throw mrl::Abort();
    // Counted beforehand so that the progress can show "n of total".
    const int total = m_source.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t.table).toInt();
    if (total == 0) {
        // An empty table is recorded with 0, which tells it apart from one skipped because a side
        // lacks it.
        m_copied.append({t.table, 0});
        return;
    }
    mrl::db::Query src(m_source, t.query.isEmpty() ? QStringLiteral("SELECT * FROM ") + t.table : t.query);
    src.exec();
    // The columns both schemas have, by the target's names.
    QStringList columns;
    // Runs parallel to columns: from[k] is the source field that fills columns[k]. With source
    // fields ID, OLD, NAME and target columns name, id, columns becomes id, name and from becomes
    // 0, 2. A source field unknown to the target is dropped, and a target column unknown to the
    // source is not named in the insert.
    QList<int> from;
    const QList<mrl::db::ColumnInfo> targetColumns = m_target.catalogue().columns(t.table);
    for (int i = 0; i < src.fieldCount(); ++i)
        for (const mrl::db::ColumnInfo &c : targetColumns)
            if (c.name.compare(src.fields()[i].name, Qt::CaseInsensitive) == 0) {
                columns << c.name;
                from << i;
                break;
            }
    int count = 0;
    // Reading the source rows happens inside this block too, so a database error there is reported
    // with the same table caption.
    try {
        mrl::db::BatchInsert insert(m_target, t.table, columns, kBatchRows);
        QVariantList values;
        while (src.next()) {
            values.clear();
            for (int i : from)
                values << src.value(i);
            insert.add(values);
            // A table of 1200 rows reports at 500, 1000 and 1200.
            if (++count % kReportEvery == 0 || count == total)
                if (!progress(status, QStringLiteral("Добавляется %1 из %2").arg(count).arg(total), count, total))
                    throw mrl::Abort();
        }
        // Has to come before the identity step, which reads the largest id back from the target.
        insert.flush();
        if (m_target.engine() == mrl::db::Engine::PostgreSQL) {
            // An identity goes on after the ids copied, or the next insert repeats one.
            mrl::db::Query ids(m_target, QStringLiteral("SELECT column_name FROM information_schema.columns"
                                                        " WHERE table_schema = current_schema() AND table_name = lower(:t)"
                                                        " AND is_identity = 'YES'"));
            // Bound as text and lowered by the query, because PostgreSQL keeps unquoted names in
            // lower case while the lists write them mostly in capitals.
            ids.bind(QStringLiteral("t"), t.table);
            ids.exec();
            // The column name is put into the SQL below without quotes, so only names that need
            // none are accepted. One with capitals or spaces is passed over.
            static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
            while (ids.next()) {
                const QString c = ids.value(0).toString();
                if (!plain.match(c).hasMatch())
                    continue;
                // With 57 as the largest id, the next generated one is 58. The maximum is taken
                // from the target, so rows that were there before the copy count too. A column
                // without values yields no row, and its counter stays as it is.
                m_target.scalar(QStringLiteral("SELECT setval(pg_get_serial_sequence(:t, :c), m) FROM (SELECT MAX(%1) AS m FROM %2) X"
                                               " WHERE m IS NOT NULL")
                                    .arg(c, t.table),
                                {{"t", t.table.toLower()}, {"c", c}});
            }
        }
    } catch (const mrl::db::SqlError &e) {
        // A duplicate key means the target already holds such records, so the user is told to run
        // the transfer with deletion. Other database errors carry the engine's own message.
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
            throw mrl::Error(QStringLiteral("Такие записи в таблице ") + quoted(t.caption)
                             + QStringLiteral(" уже есть в базе! Сделайте удаление."));
        throw mrl::Error(QStringLiteral("Ошибка при переносе в таблицу ") + quoted(t.caption) + QStringLiteral(".\n\n") + e.message()
                         + QStringLiteral("\n\nОбратитесь к разработчику."));
    }
    // Reached only when every row was added and the counters were set.
    m_copied.append({t.table, count});
}

} // namespace crm
