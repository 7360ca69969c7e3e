// tvrx_cs: the client program of the trade and warehouse accounting suite.

#include "tvrx_cs/bank/ClientBankWindow.h"
#include "tvrx_cs/catalogue/BooksRegistration.h"
#include "tvrx_cs/catalogue/Codval.h"
#include "tvrx_cs/catalogue/FiltersRegistration.h"
#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/goodscard/GoodsCardWindow.h"
#include "tvrx_cs/counterparties/EditGroups.h"
#include "tvrx_cs/dialogs/SmallDialogs.h"
#include "tvrx_cs/counterparties/Organiz.h"
#include "tvrx_cs/counterparties/SelOrganDlg.h"
#include "tvrx_cs/counterparties/SkidkiS.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/payments/PaymentEntry.h"
#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/registers/MovementJournal.h"
#include "tvrx_cs/shell/ClientProgram.h"

int main(int argc, char **argv)
{
    return tvrx::RunClientProgram(argc, argv, QStringLiteral(MAREL_VERSION), [] {
        tvrx::RegisterCatalogueBooks();
        tvrx::RegisterCurrencyBook();
        tvrx::RegisterCatalogueFilters();
        tvrx::RegisterGoodsListWindow();
        tvrx::RegisterGoodsCard();
        tvrx::RegisterCounterpartyRegister();
        tvrx::RegisterCounterpartyFilterDialog();
        tvrx::RegisterDiscountWindow();
        tvrx::RegisterCounterpartyGroupFilter();
        tvrx::RegisterClientBankImport();
        tvrx::RegisterSmallDialogs();
        tvrx::RegisterDocumentEntry();
        tvrx::RegisterPaymentEntry();
        tvrx::RegisterDocRegisterWindow();
        tvrx::RegisterMovementJournalWindow();
    });
}
