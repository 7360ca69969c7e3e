#include "server/orders/OrderSecurity.h"

namespace srv {

namespace {

TRECSecurity orderItem(int id, int parent, const char *descr, TNewItemGrant grant = TNewItemGrant::NewUsers)
{
    return TRECSecurity{id, QString::fromUtf8(descr), parent, grant == TNewItemGrant::Nobody ? 0 : 1, 0, grant};
}

} // namespace

const QList<TRECSecurity> &OrderSecurityItems()
{
    using namespace orderitem;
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

} // namespace srv
