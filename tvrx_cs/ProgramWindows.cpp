/*
 * Ties the program's separate modules together by calling their registration functions one after
 * another from a single function. The print element classes go first, then the catalogue,
 * counterparty, document, payment, register, exchange and report modules, mostly through calls
 * that take no arguments. Two places do more than that: they hand a callback or a group of actions
 * from one module to another, so that the receiving side can use them without this function being
 * involved again. Nothing is returned or kept here, so whatever a registration leaves behind lives
 * in the module that was called.
 */
#include "tvrx_cs/ProgramWindows.h"
#include "tvrx_cs/reports/debts/DebtReportsRegistration.h"
#include "tvrx_cs/reports/sales/SalesSplitRegistration.h"

#include "tvrx_cs/bank/ClientBankWindow.h"
#include "tvrx_cs/catalogue/BooksRegistration.h"
#include "tvrx_cs/catalogue/CertificatesForm.h"
#include "tvrx_cs/catalogue/Codval.h"
#include "tvrx_cs/catalogue/FiltersRegistration.h"
#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/counterparties/EditGroups.h"
#include "tvrx_cs/counterparties/Organiz.h"
#include "tvrx_cs/counterparties/SelOrganDlg.h"
#include "tvrx_cs/counterparties/SkidkiS.h"
#include "tvrx_cs/dialogs/DebtHistoryWindow.h"
#include "tvrx_cs/dialogs/LedgoraLogin.h"
#include "tvrx_cs/dialogs/PaymentSideDialogs.h"
#include "tvrx_cs/dialogs/Searching.h"
#include "tvrx_cs/dialogs/SmallDialogs.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/LineDialogs.h"
#include "tvrx_cs/ecr/FiscalPrinter.h"
#include "tvrx_cs/exchange/BuhExportWindow.h"
#include "tvrx_cs/exchange/FileViewer.h"
#include "tvrx_cs/exchange/PosExchangeCommands.h"
#include "tvrx_cs/exchange/TransferDbf.h"
#include "tvrx_cs/exchange/TransferWindow.h"
#include "tvrx_cs/ecr/SalesHallWindow.h"
#include "tvrx_cs/exchange/ExchangeEntries.h"
#include "tvrx_cs/goodscard/ChainArticlesWindow.h"
#include "tvrx_cs/goodscard/GoodsCardWindow.h"
#include "tvrx_cs/goodscard/LotsWindow.h"
#include "tvrx_cs/payments/PaymentEntry.h"
#include "tvrx_cs/period/AccountingPriceDialog.h"
#include "tvrx_cs/period/NewPeriodWindow.h"
#include "tvrx_cs/printforms/catalogue/StoredReports.h"
#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/registers/MovementJournal.h"
#include "tvrx_cs/registers/PaymentRegisterWindow.h"
#include "tvrx_cs/registers/RegisterPrintMenu.h"
#include "tvrx_cs/printforms/PrnSetupDialog.h"
#include "tvrx_cs/printforms/olap/cubes/ReportView.h"
#include "tvrx_cs/registers/RegisterSearch.h"
#include "tvrx_cs/reports/movement/MoveReportDialog.h"
#include "tvrx_cs/printforms/genreports/GeneratedReportWindows.h"
#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/reports/debts/SettlementDebtWindows.h"
#include "tvrx_cs/reports/sales/AbcAnalysisWindow.h"
#include "tvrx_cs/reports/sales/DailySalesWindow.h"
#include "tvrx_cs/reports/sales/SalesStockWindow.h"
#include "tvrx_cs/reports/sales/StockTurnoverWindow.h"
#include "tvrx_cs/reports/stock/CatalogueTestWindow.h"
#include "tvrx_cs/reports/stock/IdleGoodsWindows.h"
#include "tvrx_cs/reports/stock/WarehousePlansDialog.h"
#include "tvrx_cs/reports/stock/CustomerPurchasesWindow.h"
#include "tvrx_cs/reports/stock/KitMaterialsWindow.h"
#include "tvrx_cs/reports/stock/LotSalesWindow.h"
#include "tvrx_cs/reports/stock/ProductionWindows.h"
#include "tvrx_cs/reports/tax/IncomeBookDialog.h"
#include "tvrx_cs/reports/tax/VatRatesWindow.h"
#include "tvrx_cs/reports/vatbook/VatBookWindow.h"
#include "tvrx_cs/reports/vatprint/VatBookActions.h"
#include "tvrx_cs/reports/tax/CurrencyRecalcCommands.h"
#include "tvrx_cs/reports/tax/EmployeeDebtsWindow.h"
#include "tvrx_cs/reports/tax/InvoiceRegistryWindow.h"
#include "tvrx_cs/settlement/OrgReportView.h"
#include "tvrx_cs/printforms/books/BooksRegistration.h"

#include "platform/print/FormDocument.h"

namespace tvrx {

// The calls run strictly in the order written, and no result is checked. An exception from one of
// them would leave this function at once, with the earlier registrations done and the later ones
// not run. No flag records that it has run, so a second call would repeat the whole list. A new
// module needs both its header above and its call here; the header alone registers nothing.
void RegisterProgramWindows()
{
    // The report elements the print forms are made of.
    mrl::print::RegisterElementClasses();
    // These are direct calls, not static objects registering themselves, so the order does not
    // hang on how the source files are initialised. They also make the linker bring in each
    // module's code when it sits in a static library.
    RegisterCatalogueBooks();
    RegisterCurrencyBook();
    RegisterCatalogueFilters();
    RegisterGoodsListWindow();
    // A print list that asks for certificates opens those of the printed lines.
    SetDocCertificatesOpener([](mrl::data::DataSet &lines) { CollectCertLines(lines, true); });
    RegisterGoodsCard();
    RegisterTransferWindow();
    RegisterChainArticleWindows();
    RegisterLotsWindow();
    RegisterCounterpartyRegister();
    RegisterCounterpartyFilterDialog();
    RegisterDiscountWindow();
    RegisterCounterpartyGroupFilter();
    RegisterClientBankImport();
    RegisterPosExchangeCommands();
    RegisterFileViewer();
    RegisterTransferDbf();
    RegisterStoredReports();
    RegisterSmallDialogs();
    RegisterDebtHistory();
    RegisterSearchCommands();
    RegisterDocumentEntry();
    RegisterEntrySaveDialogs();
    RegisterPaymentEntry();
    RegisterDocRegisterWindow();
    RegisterPaymentRegisterWindow();
    RegisterMovementJournalWindow();
    RegisterMovementReport();
    RegisterSettlementReport();
    RegisterAccountingPriceRecalc();
    RegisterNewPeriod();
    RegisterRegisterSearches();
    RegisterRegisterPrintOperations();
    RegisterFiscalPrinter();
    RegisterBuhExportWindow();
    RegisterSalesHalls();
    RegisterPaymentSideDialogs();
    RegisterAccountingLink();
    RegisterExchangeEntries();
    RegisterReportWindows();
    RegisterPaymentReportWindows();
    RegisterSettlementDebtWindows();
    RegisterSalesSplitWindows();
    RegisterIdleGoodsWindows();
    RegisterWarehousePlans();
    RegisterCatalogueTestWindow();
    RegisterPrintFormBooks();
    RegisterOlapReports();
    RegisterGeneratedReports();
    RegisterVatBookOperations();
    RegisterCurrencyRecalcOperations();
    RegisterEmployeeDebtsReport();
    RegisterIncomeBookDialog();
    RegisterVatRatesWindow();
    RegisterInvoiceRegistryWindow();
    RegisterAbcAnalysisWindow();
    RegisterDailySalesWindow();
    RegisterSalesStockWindow();
    RegisterStockTurnoverWindow();
    RegisterLotSalesWindow();
    RegisterKitMaterialsWindow();
    RegisterProductionWindows();
    RegisterCustomerPurchasesWindow();
    // The four actions are named, not called: they are handed over to be run later. The braces
    // fill the receiving value by position, so the order of print, export, print settings and
    // numbering matters; if two members share a type, swapping their entries would still compile
    // and would run the wrong action.
    SetVatBookActions({PrintVatBookAction, ExportVatBookAction, PrintSettingsVatBookAction, NumberVatBookAction});
}

} // namespace tvrx
