/*
 * Puts one menu item per payment template after a given item and opens a new payment entry when
 * one is clicked. Each item carries its template and kind, and PaymentTemplateOfItem and
 * PaymentKindOfItem read them back, so the click handler needs no list of its own.
 * RegisterPaymentTemplateMenu offers the filling as a named menu operation.
 */
#include "tvrx_cs/payments/PaymentTemplateMenu.h"

#include "tvrx_cs/documents/DocTemplateMenuItems.h"
#include "tvrx_cs/payments/PaymentEntry.h"
#include "tvrx_cs/registers/model/PaymentTemplates.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "client/DBPool.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace tvrx {

namespace {

const char *const kKindProperty = "paymentTemplateKind";

} // namespace

void FillPaymentTemplateMenu(const mrl::db::Database &db, QAction *anchor,
                             const std::function<void(QAction *item)> &click)
{
    RemoveItemsAfter(anchor, true);
    QMenu *menu = MenuOfItem(anchor);
    if (!menu)
        return;
    QAction *last = anchor;
    for (const TPaymentTemplateRow &t : PaymentTemplateRows(db)) {
        const QList<QAction *> items = menu->actions();
        auto *item = new QAction(t.name, menu);
        item->setObjectName(QStringLiteral("nNewdocplt%1").arg(t.id));
        // Stored 3 higher than the id, and PaymentTemplateOfItem takes the 3 off again: id 7 is
        // kept as 10.
        item->setData(t.id + 3);
        item->setProperty(kKindProperty, t.kind);
        // Inserting before the item that follows the last one keeps the rows' order; at the menu's
        // end that item is null, which appends.
        menu->insertAction(items.value(items.indexOf(last) + 1, nullptr), item);
        if (click)
            QObject::connect(item, &QAction::triggered, item, [item, click] { click(item); });
        last = item;
    }
}

int PaymentTemplateOfItem(const QAction *item)
{
    return item && item->objectName().startsWith(QLatin1String("nNewdocplt")) ? item->data().toInt() - 3 : -1;
}

int PaymentKindOfItem(const QAction *item)
{
    // Null gives -1, but an item without the property gives 0, since an invalid QVariant converts
    // to 0.
    return item ? item->property(kKindProperty).toInt() : -1;
}

void RegisterPaymentTemplateMenu()
{
    RegisterMenuOperation(QStringLiteral("FillPaymentTemplateMenu"), [](const TMenuCall &call) {
        // The click handlers outlive this call, so the form is held by a QPointer, which turns
        // null once the form is deleted.
        QPointer<TForm512> form = call.form ? call.form : MainForm();
        if (!form)
            return QVariant();
        FillPaymentTemplateMenu(GetFreeDatabase(), form->menuItem(QStringLiteral("N115")), [form](QAction *item) {
            try {
                OpenNewPaymentEntry(PaymentKindOfItem(item), PaymentTemplateOfItem(item));
            } catch (...) {
                if (form)
                    form->HandleException(std::current_exception());
            }
        });
        return QVariant();
    });
}

} // namespace tvrx
