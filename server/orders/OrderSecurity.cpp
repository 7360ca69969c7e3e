/*
 * Holds the table of order rights and seeds the demo's order users from it. The table is one
 * shared read-only list: seeding writes it to the database, then walks it again to hand out rights
 * per user. Logins come first, then one write transaction covers the items, the CRM user rows and
 * the grants.
 */
#include "server/orders/OrderSecurity.h"

#include "server/DemoCompany.h"

#include "platform/db/Logins.h"
#include "platform/db/Query.h"

namespace srv {

namespace {

// The fourth field becomes 0 only for Nobody; Administrators and NewUsers both give 1, so telling
// those two apart takes the grant value stored last.
TRECSecurity orderItem(int id, int parent, const char *descr, TNewItemGrant grant = TNewItemGrant::NewUsers)
{
    return TRECSecurity{id, QString::fromUtf8(descr), parent, grant == TNewItemGrant::Nobody ? 0 : 1, 0, grant};
}

} // namespace

const QList<TRECSecurity> &OrderSecurityItems()
{
    using namespace orderitem;
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. A parent of -1 marks a top-level item, and each parent stands before its children.
    static const QList<TRECSecurity> items{
        orderItem(OthersRecords, -1, "Записи других пользователей"),
        orderItem(ViewOthers, OthersRecords, "Просмотр предложений, созданных другими пользователями"),
        orderItem(RightsSetup, -1, "Настройка прав доступа", TNewItemGrant::Administrators),
        orderItem(Users, -1, "Управление пользователями", TNewItemGrant::Administrators),
        orderItem(DeleteDocuments, -1, "Удаление документов"),
        orderItem(DeleteRequest, DeleteDocuments, "Заявка покупателя"),
        orderItem(DeleteSupplierOrder, DeleteDocuments, "Заказ поставщику"),
        orderItem(DeleteConfirmed, DeleteDocuments, "Подтвержденный заказ"),
        orderItem(DeleteParcel, DeleteDocuments, "Посылка"),
        orderItem(Approval, -1, "Одобрение"),
        orderItem(ApproveRequest, Approval, "Заявка покупателя"),
        orderItem(ApproveSupplierOrder, Approval, "Заказ поставщику"),
        orderItem(Entry, -1, "Вход в цепочку поставок"),
        orderItem(AdminRegisterEdit, -1, "Административное редактирование реестров", TNewItemGrant::Nobody),
        orderItem(ViewOtherDepartments, OthersRecords, "Просмотр документов, созданных пользователями других отделов "),
    };
    return items;
}

QList<DemoStaffLogin> AddDemoOrderUsers(mrl::db::Database db, const QString &admin,
                                        const std::function<QString()> &newPassword, const QString &buyer,
                                        const QString &manager)
{
    using namespace orderitem;
    // The order matters: staff[u] is paired by index with users[u] further down, buyer first,
    // manager second.
    const QList<DemoStaffLogin> staff{{buyer, newPassword(), QStringLiteral("закупщик")},
                                      {manager, newPassword(), QStringLiteral("менеджер заявок")}};
    mrl::db::LoginCatalogue logins(db);
    for (const DemoStaffLogin &s : staff)
        logins.createLogin(s.login, s.password);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    WriteSecurityItems(db, OrderSecurityItems());
    // Looks for the user and item pair before inserting, so a right already held does not get a
    // second row.
    const auto grant = [&](const QVariant &user, int item) {
        if (!db.scalar(QStringLiteral("SELECT 1 FROM CRM_USERS_SECURITY WHERE USC_SC_ID = :i AND USC_US_ID = :u"),
                       {{"i", item}, {"u", user}})
                 .isValid())
            db.exec(QStringLiteral("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) VALUES (:i, :u)"),
                    {{"i", item}, {"u", user}});
    };
    // The admin's CRM row must exist by now, since its id is only looked up here.
    const QVariant adminId = db.scalar(QStringLiteral("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l"), {{"l", admin}});
    // The grant kind is not consulted, so the admin also receives the item marked Nobody.
    for (const TRECSecurity &i : OrderSecurityItems())
        grant(adminId, i.SC_ID);
    const struct {
        const char *name;
        const char *dep;
        // True withholds ViewOthers alone; ViewOtherDepartments is still granted.
        bool ownOnly;
    } users[] = {{"Закупкин Иван", "Отдел закупок", false}, {"Заявкина Мария", "Отдел продаж", true}};
    for (qsizetype u = 0; u < staff.size(); ++u) {
        db.exec(QStringLiteral("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_DEP, US_POSITION, US_ACTIVE, US_NEW_SECUR_ACTIVE)"
                               " VALUES (:l, :n, :d, :p, :a, :s)"),
                {{"l", staff[u].login}, {"n", QString::fromUtf8(users[u].name)}, {"d", QString::fromUtf8(users[u].dep)},
                 {"p", staff[u].who}, {"a", true}, {"s", false}});
        // The grants need the new row's US_ID, so it is read back by login.
        const QVariant id = db.scalar(QStringLiteral("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l"), {{"l", staff[u].login}});
        for (const TRECSecurity &i : OrderSecurityItems())
            if (i.grant == TNewItemGrant::NewUsers && !(users[u].ownOnly && i.SC_ID == ViewOthers))
                grant(id, i.SC_ID);
    }
    tx.commit();
    // Carries the generated passwords in plain form back to the caller.
    return staff;
}

} // namespace srv
