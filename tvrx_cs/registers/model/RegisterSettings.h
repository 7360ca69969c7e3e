#pragma once
// How the user left the register, kept per workstation in section
// "ReestrNakl:common" of variraze.ini: the tab, the sort, the panes and
// totals shown, and the quick filters that outlive the window. Values out
// of range read as their defaults.

#include <QDate>
#include <QString>

namespace tvrx {

struct TRegisterView {
    int sort = 0; // "ComboBox1", 0 to 5
    int page = 0; // "Page", 0 to 4
    int seeArchive = 0; // "SeeArchiv": 1 deleted and corrected, 2 received bills, else all
    bool lines = true;  // "N19"
    bool linesKeepHeight = false; // "N20": the list, not the lines, takes the window's growth
    bool actualTotals = true; // "NITOG"
    bool retailTotals = false; // "NROZN"
    bool accountingTotals = false; // "Nuchet"
    bool packTotals = false; // "NITOGKOLFAS"
    bool salesTaxTotals = false; // "NITOGNALPR"
    bool taxTotals = false; // "NITOGNALOG"
    bool payDates = false; // "NDatOpl"
    QDate payFrom = QDate::currentDate(), payTo = QDate::currentDate();
    bool number = false; // "OtbNumDoc"
    QString numberText;  // "OtbNumStr"
    bool payments = false;        // "NPlatDoc"
    bool allPayments = false;     // "NPlatAll"
    bool currencyTotals = false;  // "NITOGVALUT"
    QString totalsCurrency = QStringLiteral("USD"); // "CODITOGVALUT"
    bool missingControl = true;   // "NContrSrok"
    bool unpaidDates = false;     // "NNEOPL"
    bool volume = false;          // "NVolume"
    bool discount = false;        // "Ndorva_nac"
    bool billInfo = false;        // "NDOPINF"
    bool note = false;            // "ndopinf_po"
    bool fixedOrgName = false;    // "NChangeNameOrg"
    bool keepSizes = true;        // "NSaverazmer": the pane heights below are kept
    int listHeight = 100;         // "PanelReestr"
    int linesHeight = 100;        // "Panelsoderg"
    int paymentsHeight = 150;     // "Panelplat"
    bool accountedStrip = false;  // "nUCH"
    bool billsShipControl = false;    // "NschContr"
    bool invoicesShipControl = false; // "NRNContr"
};

extern const QString RegisterSettingsSection; // "ReestrNakl:common"

TRegisterView LoadRegisterView();
void SaveRegisterView(const TRegisterView &view);

} // namespace tvrx
