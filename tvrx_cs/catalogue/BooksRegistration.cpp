#include "tvrx_cs/catalogue/BooksRegistration.h"

#include "tvrx_cs/catalogue/Spravoch.h"
#include "tvrx_cs/catalogue/VidTovrBook.h"
#include "tvrx_cs/catalogue/model/BooksVidTovr.h"

#include "client/DBPool.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

namespace tvrx {

void RegisterCatalogueBooks()
{
    SetVidTovrConnection([] { return GetFreeDatabase(); });
    // Args: kind, whether "Выбор" is enabled, the caption of the cancel button.
    RegisterMenuOperation(QStringLiteral("TSpravochnik"), [](const TMenuCall &call) {
        QString value = call.args.value(3).toString();
        if (!LookSpravochnik(call.args.value(0).toInt(), value, call.args.value(1).toBool(),
                             call.args.value(2).toString()))
            return QVariant();
        return QVariant(value);
    });
    // The goods kinds with properties, for the windows that pick a kind when
    // VID_TOVR_PR exists. Args: whether "Выбор" is offered. The chosen kind,
    // or nothing.
    RegisterMenuOperation(QStringLiteral("ChooseVidTovr"), [](const TMenuCall &call) {
        const QString kind = ChooseVidTovr(call.args.value(0).toBool());
        return kind.isEmpty() ? QVariant() : QVariant(kind);
    });
}

} // namespace tvrx
