/*
 * Holds the catalogue of CRM rights, writes it into CRM_SECURITY with the first grants, and
 * answers whether a login may carry out a given action. Registration runs from a cheap comparison
 * through a login check to a write transaction, and each stage can end it with nothing written.
 * The rights questions look up the connection's login in CRM_USERS and then its rows in
 * CRM_USERS_SECURITY or CRM_MANAGERS. The refusal functions turn those answers into a message,
 * where an empty string means allowed; two of them take the answers as callbacks, so that the rule
 * itself needs no database.
 */
#include "server/crm/CrmSecurity.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QHash>

namespace srv {

namespace {

// The grant is not set here, so it keeps the struct's default, NewUsers: a catalogue item new to a
// database goes to the users with US_NEW_SECUR_ACTIVE. SC_ALLOWED is 1 throughout.
TRECSecurity item(int id, const char *descr, int parent, int paramType = 0)
{
    return TRECSecurity{id, QString::fromUtf8(descr), parent, 1, paramType};
}

} // namespace

const QList<TRECSecurity> &CrmSecurityItems()
{
    // The numbers are the keys that stored grants refer to, so a renumbered item would count as a
    // new one and be granted afresh. Captions are compared exactly, including the trailing space
    // some of them carry; a changed caption is written again at the next registration. Each parent
    // stands before its children, and since the list order is the order of writing, its row exists
    // first. Taking an entry out of the list does not delete its stored row.
    static const QList<TRECSecurity> items{
        item(1, "Коррекция организации ", -1),
        item(2, "Добавление организации", 1),
        item(3, "Правка организации (На куратора не действует)", 1),
        item(4, "Удаление организации (На куратора не действует)", 1),
        item(5, "Записи других пользователей", -1),
        item(6, "Коррекция записей других пользователей", 5),
        item(7, "Правка записей других пользователей", 6),
        item(8, "Удаление записей других пользователей", 6),
        item(9, "Просмотр записей других пользователей", 5),
        item(10, "Изменение настройки прав доступа", -1),
        item(11, "Доступ к закладкам", -1, 2),
        item(12, "Коррекция справочников", -1),
        item(13, "Добавление записей справочников", 12),
        item(14, "Правка записей справочников", 12),
        item(15, "Удаление записей справочников", 12),
        item(16, "Изменение куратора организации ", -1),
        item(17, "Изменение краткого имени организации ", 1),
        item(18, "Сохранение организации на стандартную закладку", 1),
        item(19, "Сохранение организации без \"Типа контактов\"", 1),
        item(35, "Коррекция Региона", 1),
        item(36, "Коррекция Города", 1),
        item(20, "Установки программы", -1),
        item(21, "Настройка шаблонов писем", 20),
        item(22, "Настройка печатных форм", 20),
        item(23, "Настройка модулей расширения", 20),
        item(24, "Настройка действий программы", 20),
        item(25, "Настройка импортов прайс листов", 20),
        item(26, "Настройка параметров модулей расширения", 20),
        item(27, "Настройка закладок", 20),
        item(28, "Перенос данных в новую базу", 20),
        item(63, "Настройка параметров расчета доставки", 20),
        item(29, "Удаление истории", -1),
        item(30, "Удаление планируемого контакта", -1),
        item(31, "Справочник сотрудников", -1),
        item(32, "Смена отдела у сотрудника", 31),
        item(33, "Смена должности у сотрудника", 31),
        item(34, "Вход в CRM", -1),
        item(37, "Отчеты", -1),
        item(38, "Анализ основных экономических показателей продаж", 37),
        item(39, "Товары Заказанные, Отгруженные, Оплаченные", 37),
        item(40, "Оплата и отгрузка планируемая и фактическая", 37),
        item(41, "Наценки и выгоды", 37),
        item(42, "Менеджеры и их контакты", 37),
        item(47, "Количество контактов сотрудников", 37),
        item(50, "КолЦентр", -1),
        item(51, "Отслеживание звонков", 50),
        item(52, "Массовый обзвон", 50),
        item(53, "Просмотр примечаний контактов", 50),
        item(65, "Запрашивать создание истории контакта", 50),
        item(56, "Организации", -1),
        item(54, "Карточка организации", 56),
        item(55, "Работа со счетами", 56),
        item(57, "Создание неучитываемого счета", 55),
        item(58, "Создание неуч. счета на основе другого", 55),
        item(59, "Редактирование неучитываемого счета", 55),
        item(60, "Перевод неуч. счета в учитываемые", 55),
        item(61, "Удаление неучитываемого счета", 55),
        item(62, "Настройка параметров счетов", 55),
        item(48, "Программы", -1),
        item(49, "Марел CRM FTP", 48),
        item(43, "Передача списка организаций в Excel", -1),
        item(44, "Товары", -1),
        item(45, "Каталог товаров поставщиков", 44),
        item(46, "Наш каталог товаров", 44),
        item(64, "Настройка отчетов", -1),
    };
    return items;
}

// Reads the whole table into a hash by SC_ID and then walks Items, so the result keeps their
// order. Stored rows that Items does not name, such as another program's, are ignored.
QList<TRECSecurity> PendingSecurityItems(mrl::db::Database db, const QList<TRECSecurity> &items)
{
    QHash<int, TRECSecurity> stored;
    mrl::db::Query q(db, QStringLiteral("SELECT SC_ID, SC_DESCR, SC_PARENT_ID, SC_ALLOWED, SC_PARAM_TYPE FROM CRM_SECURITY"));
    q.exec();
    while (q.next())
        stored.insert(q.value(0).toInt(), TRECSecurity{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(),
                                                       q.value(3).toInt(), q.value(4).toInt()});
    QList<TRECSecurity> pending;
    for (const TRECSecurity &i : items) {
        const auto it = stored.constFind(i.SC_ID);
        // The test for a missing row must come first, because the iterator may not be dereferenced
        // at the end. The grant has no column in CRM_SECURITY, so changing only an item's grant
        // does not make it pending.
        if (it == stored.cend() || it->SC_DESCR != i.SC_DESCR || it->SC_PARENT_ID != i.SC_PARENT_ID
            || it->SC_ALLOWED != i.SC_ALLOWED || it->SC_PARAM_TYPE != i.SC_PARAM_TYPE)
            pending << i;
    }
    return pending;
}

int WriteSecurityItems(mrl::db::Database db, const QList<TRECSecurity> &items)
{
    // Checked before the comparison, which selects from this table and would fail without it.
    if (!mrl::db::Catalogue(db).tableExists(QStringLiteral("CRM_SECURITY")))
        return 0;
    const QList<TRECSecurity> pending = PendingSecurityItems(db, items);
    for (const TRECSecurity &i : pending) {
        const mrl::db::Params p{{"id", i.SC_ID}, {"descr", i.SC_DESCR}, {"parent", i.SC_PARENT_ID},
                                {"allowed", i.SC_ALLOWED}, {"ptype", i.SC_PARAM_TYPE}};
        // The number of rows changed tells a stored item from a missing one. A stored item ends
        // its turn here, before the grants, so a right that was withdrawn from a user does not
        // come back when a caption changes.
        if (db.exec(QStringLiteral("UPDATE CRM_SECURITY SET SC_DESCR = :descr, SC_PARENT_ID = :parent, SC_ALLOWED = :allowed,"
                                   " SC_PARAM_TYPE = :ptype WHERE SC_ID = :id"),
                    p)
            > 0)
            continue;
        db.exec(QStringLiteral("INSERT INTO CRM_SECURITY (SC_ID, SC_DESCR, SC_PARENT_ID, SC_ALLOWED, SC_PARAM_TYPE)"
                               " VALUES (:id, :descr, :parent, :allowed, :ptype)"),
                p);
        // The grants go to users present at this moment; later users get nothing from here. The
        // Administrators case reads the holders of item 10 from the same table this loop fills, so
        // when both are new, item 10 has to come earlier in Items or its new holders are missed.
        if (i.grant == TNewItemGrant::NewUsers)
            db.exec(QStringLiteral("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID)"
                                   " SELECT :id, US_ID FROM CRM_USERS WHERE US_NEW_SECUR_ACTIVE = :yes"),
                    {{"id", i.SC_ID}, {"yes", true}});
        else if (i.grant == TNewItemGrant::Administrators)
            db.exec(QStringLiteral("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID)"
                                   " SELECT :id, US_ID FROM CRM_USERS WHERE US_NEW_SECUR_ACTIVE = :yes AND US_ID IN"
                                   " (SELECT USC_US_ID FROM CRM_USERS_SECURITY WHERE USC_SC_ID = :admin)"),
                    {{"id", i.SC_ID}, {"yes", true}, {"admin", crmitem::RightsSetup}});
    }
    return int(pending.size());
}

int RegisterSecurityItems(mrl::db::Database db, const QList<TRECSecurity> &items)
{
    // The routine commits by itself, so it refuses to start inside a transaction whose end belongs
    // to the caller. Such callers use WriteSecurityItems.
    if (db.inTransaction())
        throw mrl::Error(QStringLiteral("Всё очень плохо!!!\n\rОбратитесь к разработчикам."));
    // Opened before the comparison, so that finding the pending items and writing them belong to
    // one transaction. An exception leaves the function without reaching the commit.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    const int written = WriteSecurityItems(db, items);
    tx.commit();
    return written;
}

int RegisterSecurityItemsIfAllowed(mrl::db::Database db, const QList<TRECSecurity> &items)
{
    // On an ordinary start nothing differs, and the function ends after one read, with no login
    // check and no write transaction.
    if (PendingSecurityItems(db, items).isEmpty())
        return 0;
    const mrl::db::LoginCatalogue logins(db);
    // The administrator's right is demanded only where the login catalogue is installed. A result
    // of 0 therefore means either that nothing was pending or that this login may not write it.
    if (logins.isInstalled() && !logins.isAdministrator())
        return 0;
    // The pending items are worked out again inside the transaction; the list read above only
    // decides whether to go on.
    return RegisterSecurityItems(db, items);
}

int RegisterCrmSecurityItemsIfAllowed(mrl::db::Database db)
{
    return RegisterSecurityItemsIfAllowed(db, CrmSecurityItems());
}

bool ConnectionCrmUserHolds(mrl::db::Database db, int item)
{
    const mrl::db::LoginCatalogue logins(db);
    if (logins.isOwner() || logins.isSuperuser())
        return true;
    // The query yields a row only when login, active flag and item all match; with no row the
    // value is invalid, which reads as a no.
    return db
        .scalar(QStringLiteral("SELECT 1 FROM CRM_USERS U JOIN CRM_USERS_SECURITY S ON S.USC_US_ID = U.US_ID"
                               " WHERE U.US_LOGIN = :l AND U.US_ACTIVE = :a AND S.USC_SC_ID = :i"),
                {{"l", logins.currentUser()}, {"a", true}, {"i", item}})
        .isValid();
}

bool ConnectionCrmUserIsCurator(mrl::db::Database db, const QString &partnerCode)
{
    return db
        .scalar(QStringLiteral("SELECT 1 FROM CRM_MANAGERS M JOIN CRM_USERS U ON U.US_ID = M.MN_US_ID"
                               " WHERE U.US_LOGIN = :l AND M.MN_PL_N_USER = :c AND M.MN_KURATOR = :k"),
                {{"l", mrl::db::LoginCatalogue(db).currentUser()}, {"c", partnerCode}, {"k", true}})
        .isValid();
}

// The creator is compared first, so Holds is not asked about one's own records. With creator 4 and
// user 9, an edit asks for item 7 and a delete for item 8; holding one does not help with the
// other.
QString OwnRecordRefusal(TRecordChange change, int creator, int user, const std::function<bool(int)> &holds)
{
    if (creator == user)
        return {};
    if (change == TRecordChange::Edit)
        return holds(crmitem::EditOthers) ? QString() : QStringLiteral("Вам запрещена коррекция записей других пользователей.");
    return holds(crmitem::DeleteOthers) ? QString() : QStringLiteral("Вам запрещено удаление записей других пользователей.");
}

int ConnectionCrmUserId(mrl::db::Database db)
{
    // A database without the CRM tables answers 0, the same as a login that is no CRM user,
    // instead of failing on the query.
    if (!mrl::db::Catalogue(db).tableExists(QStringLiteral("CRM_USERS")))
        return 0;
    return db
        .scalar(QStringLiteral("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l AND US_ACTIVE = :a"),
                {{"l", mrl::db::LoginCatalogue(db).currentUser()}, {"a", true}})
        .toInt();
}

int ProcedureCrmUser(mrl::db::ProcContext &c)
{
    // The login's own id is taken before the parameter is looked at, so a CRM user cannot write
    // under another's US_ID, even when he is also the owner.
    if (const int own = ConnectionCrmUserId(c.db()))
        return own;
    const mrl::db::LoginCatalogue logins(c.db());
    if (logins.isOwner() || logins.isSuperuser())
        return c.param(QStringLiteral("US_ID")).toInt();
    throw mrl::Error(QStringLiteral("Пользователь '%1' не имеет доступа. Обратитесь к администратору.").arg(logins.currentUser()));
}

bool ConnectionIsCrmUser(mrl::db::Database db)
{
    return ConnectionCrmUserId(db) != 0;
}

QString CrmPartnerSaveRefusal(mrl::db::Database db, const TCrmPartnerSave &save)
{
    if (!ConnectionIsCrmUser(db))
        return {};
    // The answers are passed as functions, so each query runs only if the rule gets that far. The
    // curatorship is looked up by the old code, the one the stored row has before the save.
    return CrmPartnerSaveRefusal(
        save, [&](int item) { return ConnectionCrmUserHolds(db, item); },
        [&] { return ConnectionCrmUserIsCurator(db, save.oldCode); });
}

// The rules are tried in order and the first one broken gives the message. A curator without item
// 3 who edits an organisation of category Д passes the second rule, then needs item 18, and with a
// contact type of spaces only also item 19.
QString CrmPartnerSaveRefusal(const TCrmPartnerSave &save, const std::function<bool(int item)> &holds,
                              const std::function<bool()> &curator)
{
    if (save.inserting && !holds(crmitem::AddOrganization))
        return QStringLiteral("Вам запрещено добавление организации.");
    if (!save.inserting && !holds(crmitem::EditOrganization) && !curator())
        return QStringLiteral("Вам запрещено редактирование организации.");
    if (IsStandardPartnerType(save.myOrganiz) && !holds(crmitem::StandardTabSave))
        return QStringLiteral("Вам запрещено сохранение организации на стандартную закладку.");
    if (save.contactType.trimmed().isEmpty() && !holds(crmitem::SaveWithoutContactType))
        return QStringLiteral("Вам запрещено сохранение организации без типа контактов");
    return {};
}

bool IsStandardPartnerType(const QString &myOrganiz)
{
    // The categories of the five standard tab pages.
    static const QString standard = QStringLiteral("ПДТКЯ");
    // The empty test guards at(0). Only the first character counts, and case matters: "К1" is
    // standard, "к" is not.
    return !myOrganiz.isEmpty() && standard.contains(myOrganiz.at(0));
}

} // namespace srv
