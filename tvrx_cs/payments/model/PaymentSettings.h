#pragma once
// Section InpPlat of variraze.ini: what the payment window reads when it is
// made and writes back, each key only where it differs from the file, when
// its settings are saved. Keys of one page end in the page digit
// ("Nalog1Proc2"); the member initialisers are the defaults of the keys.

#include "tvrx_cs/payments/model/PaymentPage.h"

#include <QString>

#include <array>

namespace tvrx {

class TSectionIni;

struct TInpPlatPage {
    int form = 1;                    // FormPlat: print form
    QString tax1Name, tax2Name;      // Nalog1Name, Nalog2Name
    double tax1Rate = 0, tax2Rate = 0; // Nalog1Proc, Nalog2Proc (number as text; negative: contained)
    bool salesTaxDefault = false;    // NalProdDef
    int marginModeDefault = -1;      // NDS_TNDefP
    bool checkTaxCondition = false;  // CheckNlgReg: the tax-accounting condition is needed to save
    QString autoSelectAnswer;        // AutoBSVal: written only, once the automatic selection set it
};

struct TInpPlatSettings {
    std::array<TInpPlatPage, PaymentPageCount> pages;
    QString basisPrefix = QStringLiteral("Оплата за товар по"); // StndOsnov
    QString taxInvoiceDelimiter;      // DelimNumSFinOsn
    bool dueDateToday = false;        // DefSrok
    bool alwaysKopecks = false;       // KopShow
    bool taxByRates = false;          // rNDS
    bool preview = true;              // PltPreview
    int transferKind = 3;             // Def_PsTel
    QString director, accountant, cashier, directorTitle; // famRuk, famBuh, famKass, dlzRuk
    QString excludedOperations;       // ExcVOPstv
    int page = 0;                     // PagePlat
    int paintCurs = 0;                // PaintCurs
    bool correctTaxRounding = true;   // CNDS
    bool correctSumRounding = true;   // CSum
    bool unroundedSalesGross = false; // DRS
    bool oldAuto = false;             // OldAuto
    int currencyPriceMode = 0;        // ValNac
    bool supplierSelection = false;   // PodborPost
    bool loadGoods = false;           // ZagrTovar
    bool orgFillsInfoSource = false;  // TypCont2Inf (default: SLCTSPRKTK)
    int printedTaxDecimals = 2;       // PrnNDSDrb
    bool skipQCopy = false;           // SkipQCopy
    bool datesToAttachment = false;   // Dates2Pril
    bool corrAfterSave = false;       // CorrAfterSave
    int checkOrg = 1;                 // CheckOrg
    int keepPrecision = 1;            // KeepPrec
    QString priceByFasov;             // PriceByFasov, kept with a comma at both ends
    bool sumTovProportional = false;  // SumTovPrp
    bool showAllTaxInvoices = false;  // SFShowAll
    int taxInvoiceForm = 4;           // FormSF
};

struct TInpPlatContext {
    bool specialMode = false; // SLCTSPRKTK of section Common
    QString ownOrg;           // the current own organisation: its signatures come first
};

TInpPlatSettings ReadInpPlatSettings(const TSectionIni &section, const TInpPlatContext &context);
// Writes the keys the window keeps (not those it only reads).
void SaveInpPlatSettings(TSectionIni &section, const TInpPlatSettings &settings);

} // namespace tvrx
