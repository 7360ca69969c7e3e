#include "tvrx_cs/shell/RegisterFilterSession.h"

#include "client/ConfigType.h"
#include "client/ProgramSettings.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/db/Db.h"

#include <QPointer>

#include <memory>

namespace tvrx {

void FillRegisterFilterSession(TRegisterFilterSession &in, const mrl::db::Database &db)
{
    FillRegisterFilterSession(in);
    in.dialect = &db.dialect();
}

void FillRegisterFilterSession(TRegisterFilterSession &in)
{
    // One adapter per main window: sessions filled earlier keep pointing at
    // it, so a second fill must not replace it under them.
    static TFilterMenuState noMenu;
    static std::unique_ptr<TFormFilterMenu> menu;
    // Guarded: a main window closed and another opened gets its own adapter.
    static QPointer<TForm512> menuOwner;
    if (TForm512 *main = MainForm()) {
        if (!menu || menuOwner != main) {
            menu = std::make_unique<TFormFilterMenu>(*main);
            menuOwner = main;
        }
        in.menu = menu.get();
    } else {
        in.menu = &noMenu;
    }
    in.values = &OtborValues();
    in.allWarehouses = Config().allWarehouses;
    in.warehouseIds = Config().warehouseIds;
    in.manyDoc = ProgramSettings().common.ManyDoc;
}

TPaymentFilterInputs PaymentFilterSession(const mrl::db::Database &db)
{
    TPaymentFilterInputs in;
    FillRegisterFilterSession(in, db);
    in.sellerIsPaymentUser = ProgramSettings().filter.option(QStringLiteral("sel_prodplat"));
    in.contractLinks = db.catalogue().tableExists(QStringLiteral("CRM_DOGOVOR_SCLDOC"));
    return in;
}

} // namespace tvrx
