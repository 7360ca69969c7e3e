/*
 * Builds the list of the program's functions as rows of code, parent code and caption, and passes
 * it to the server layer to be stored. The rows come from two sources: the main menu definition,
 * which brings its own hierarchy and captions, and the two constant code lists, whose codes are
 * placed under one common node. The menu is read first, because its names decide which codes from
 * the lists are still to be added. A code added to either list gets its row without further
 * changes.
 */
#include "tvrx_cs/shell/model/FunctionTree.h"

#include "tvrx_cs/shell/model/MainMenuDefinition.h"

#include "platform/db/Database.h"

#include <QSet>

namespace tvrx {

namespace {

// The codes the windows test that are not menu items.
constexpr const char *kWindowCodes[] = {
    "AllButDOPR_USER", "AllowMinus", "AllowSchetMinus", "CHAT_OTM_SCLDOC", "CH_OTM_ALL_SCLDOC", "CLOSEPERIOD",
    "CORRDEL_CLOSE_UCH", "CORR_BRIEFNAMEORG", "CORR_CLOSE", "CORR_CLOSE_NOTSCHET", "CORR_OTDEL_S", "CORR_OTGR",
    "CORR_OTHER_S", "CORR_OTMPLATDOC", "CORR_OTMSCLDOC", "CORR_OTM_SCH", "CORR_PRIH_DAY", "CORR_PRNAKL",
    "CORR_RASH_DAY", "CORR_RHNAKL", "CORR_SBORKA", "CORR_SBOR_DAY", "CORR_SCHET", "CORR_SHET_DAY", "CORR_STATION",
    "CORR_with_NZDNAKL", "ChooseSpecCompl", "ClosePeriod", "ColTvr", "CorSprav", "CorrTransSpr", "DELETE_NAKL",
    "DELETE_PLATDOC", "DELETE_SCHET", "DELETE_SCLDOC", "DELMOVEPART", "DELNOMOVEPART", "DEL_ORGDOC",
    "DEL_SCLDOC_DAY", "DElPlatWithNakl", "DO_VBSCRIPT", "DelNaklWithSCh", "Delete_Org", "EXCEL_ZAGRUZ", "ExpExcel",
    "ExtArtEditCorr", "MAR_DTS_DEL", "FormNakl", "FormSclad-BtnVid", "IARCDELETE_PRNAKL", "IARCDELETE_RHNAKL",
    "IARCDELETE_SBORKA", "IARCDELETE_SCHET", "IDELETE_PRNAKL", "IDELETE_RHNAKL", "IDELETE_SBORKA", "IDELETE_SCHET",
    "InpDatOtgr", "InvoiceToNakl", "MngDraw", "N116Org", "N86_only_uch_prh", "N86_only_uch_rsh", "N86_only_uch_sch",
    "NARCPRIHNAKL", "NARCRASHNAKL", "NARCSBORNAKL", "NARCSCHNAKL", "NEWORG", "NOTZAKRORG", "NOTZAKROTCHET",
    "NOTZAKRREESTR", "NPRIHCORRNAKLVOZVR", "NSpect_doc", "NSpect_org_otd_view", "NSpect_org_view", "NSpect_otdel",
    "NTipPart_add", "NvvodOrg", "OPENSETCLOSE", "OPENSETPRINT", "ORGANIZ_COR", "ORGGRPCORR", "ORGGRPLINK",
    "OTMET_PLATDOC", "OTMET_SCLDOC", "OTM_ALL_SCLDOC", "OplatReestr", "OrgDil", "OrgEditCityBank",
    "OrgEditDopRegNum", "OrgEditKredit", "OrgMoi", "OrgPart", "OrgPokup", "OrgPost", "OrgPrintAll", "OrgVse",
    "Organiz_Cor", "Organiz_CorKart", "Organiz_CorReestr", "Organiz_SetupOtbor", "Organiz_cor_dolg", "PrnTermo",
    "RIK_PRKS_DAY", "RIK_RSNK_DAY", "Reestr_show_itog", "SNYAT_OTMET_PLATDOC", "SaveOrgNoFields", "SetColumns",
    "TZDMEDIT", "TransSpr", "TvrView", "USTAN_OTCHET", "VRA", "ViewClosePeriodNakl", "VozvrReestr", "VyborSprav",
    "ZAKRYTFORM", "corr_scl_cmpl", "grp_edit_locked", "use_designer",
    // The overdue-debt hold of new invoices and bills.
    "OutCntrlSrok", "OutCntrlSrokRzv", "OutCntrlSrokRzvCr0",
    // Checked by the warehouse chooser before a rename or a deletion.
    "FormSclad-BtnEdit", "FormSclad-BtnDel",
};

// The codes the goods-document entry window and its save test.
constexpr const char *kEntryCodes[] = {
    "NvvodOrg", "OplSchOnly", "OtmSchOnly", "FromScanOnly", "CorrHeadNkl", "CreNUSch", "ChngNoUch",
    "InpOldDate", "OtherDayS", "IdNumDat", "IdNumPrh", "ChngSchNum", "InpNumSD", "Corr_CntrlSrok", "CORR_CLOSE",
    "CORR_CLOSE_NOTSCHET", "CORRDEL_CLOSE_UCH", "CorrLastDay_R", "CorrLastDay_S", "CorrLastDay_P",
    "CorrLastDay_B", "RIK_RSNK_DAY", "CorrReestr", "CorrOplDoc", "CorrOplDocZagr", "CORR_OTMSCLDOC",
    "CORR_OTM_SCH", "ICORR_RHNAKL", "ICORR_SCHET", "ICORR_PRNAKL", "ICORR_SBORKA", "NEW_RHNAKL", "NEW_SCHET",
    "NEW_PRNAKL", "NEW_SBORKA", "CorrSchInf", "CreNuRsh", "CreRshNotSch", "CorrUchDoc", "IdNoContr",
    "RshNoContr", "IdNoVidOp", "IdNoInfo", "IdNoInfoRS", "IdNoBuhSch", "IdNoRecl_S", "IdNoRecl_R",
    "IdNoDateOtd", "IdNoOtgrDate", "IdNoOtgrDateR", "CalcSkid", "SaveWithoutParty", "SaveWithoutPartySch",
    "SaveWithoutPartyPrh", "SavRsh0Price", "SavPrh0Price", "SavePrhWithoutS75P", "NVball1", "NVball2",
    "NVball3", "NVball4", "RSH_NORM", "SCH_NORM", "PRH_NORM", "SBR_NORM", "RSH_PEREM", "RSH_ARC", "PRH_ARC",
    "SBR_ARC", "RSH_VOZVR", "PRH_VOZVR", "SBR_VOZVR", "SBR_RASH", "RSH_PERVZV", "RSH_PERRSH", "SCH_UCH",
    "SCH_UCHARC", "SaveUstn", "SavWoDgv", "OTMET_SCLDOC", "OplatReestr", "CorrReeNoArc", "SchNoAskOpl",
    "LowPrice", "LowPriceUch", "RshOverCred", "RshOverCredSch", "InpMultiS", "SaveToMinus", "NumNotUnic",
    "NumNotUnicPrh", "LoadNuSchToRsh", "RshStopOrg", "SchStopOrg", "Sch2NaklOsn", "CH_KOL_FIX_CELLS",
    "CH_KOL_ZAGR_R", "CH_KOL_ZAGR_S", "CH_KOL_ZAGR_P", "CH_KOL_ZAGR_B", "CH_KOL_ZAGR_SR", "CH_KOL_CORR_R",
    "CH_KOL_CORR_S", "CH_KOL_CORR_P", "CH_KOL_CORR_B", "CorrKolic", "DrbFasSclZakz", "INTFAS_RSH", "INTFAS_SCH",
    "INTFAS_PRH", "INTFAS_SBR", "RshOverSvob", "TST_ZAP_RSH", "TST_ZAP_SCH", "TipOpOnlySpr", "ContrOnlySpr",
    "ReclOnlySpr", "ReclOnlySpr_R", "ZaprVidOper", "IstInfVvod", "InpRubVal", "ZM_CEN_R", "ZM_CEN_S",
    "ZM_CEN_P", "ZM_CEN_B", "CorrPriceNkl", "CorrPriceOnlyNUSch", "CorrPriceNac", "CorrMarkedPrNkl",
    "CenaGrUch", "SubstUC", "SET_NAC_ALL_R", "SET_NAC_ALL_S", "SET_NAC_ALL_P", "SET_NAC_ALL_B",
    "INC_NAC_BAS_PR_R", "INC_NAC_BAS_PR_S", "INC_NAC_BAS_PR_P", "INC_NAC_BAS_PR_B", "DecPriceByNDS_R",
    "DecPriceByNDS_S", "DecPriceByNDS_P", "DecPriceByNDS_B", "GetPriceFromSpr_R", "GetPriceFromSpr_S",
    "GetPriceFromSpr_P", "GetPriceFromSpr_B", "WriteUPriceToSpr_R", "WriteUPriceToSpr_S", "WriteUPriceToSpr_P",
    "WriteUPriceToSpr_B", "ShowUchPrices", "ShowBalls1", "ShowBalls2", "ShowBalls3", "ShowBalls4", "ShowBalls5",
    "BtnNalogSD", "RasprSum_R", "RasprSum_S", "RasprSum_P", "RasprSum_B", "CheckContrPrice", "FullFormNakl",
    "FrmVvodOnlyPrn", "ChOrgNoTvr", "ChOrgNoTvrNakl", "ChOuterOrgNoTvr", "ChOuterOrgNoTvrNakl",
    "CORR_StopListOrg", "OuterOrgMainRekv", "InpWithoutContrR", "InpWithoutContrS", "ShowDolgOrg", "SchInf0",
    "SchInf1", "SchInf2", "SchInf3", "SchInf4", "SchInf5", "SchInf6", "SchInf7", "SchInf8", "SchInf9",
    "AutoSkidR", "AutoSkidS", "CalcSkidR", "CalcSkidS", "TableSkid", "ChngPart", "UstnParty", "SET_DOP_RASH_R",
    "SET_DOP_RASH_S", "SET_DOP_RASH_P", "SET_DOP_RASH_B", "DROP_DOP_RASH_R", "DROP_DOP_RASH_S",
    "DROP_DOP_RASH_P", "DROP_DOP_RASH_B", "PrnBefSave", "CorrStCoef",
};

} // namespace

// Gives parents before their children: a menu item is accepted when its parent already has a row,
// and the common node is added before the codes below it. The list is built anew on each call, and
// rows keep the order of the menu definition and then of the code lists.
QList<srv::FunctionTreeRow> ProgramFunctionTree()
{
    QList<srv::FunctionTreeRow> rows;
    // Names of the menu items accepted so far. It serves twice: to test parents during the menu
    // pass and to keep the same name from being added again as a window code.
    QSet<QString> items;
    for (const TMenuItemDef &item : MainMenuDefinition()) {
        // An empty parent marks a top-level item. Skipped items do not enter the set, so
        // everything below a popup menu drops out level by level. For the same reason an item
        // listed ahead of its parent in the definition would be lost.
        const QString parent = QString::fromLatin1(item.parent);
        // Popup menus and their items are not the main menu's; separators are no function.
        if (item.kind == TMenuKind::Popup || QLatin1String(item.caption) == QLatin1String("-")
            || (!parent.isEmpty() && !items.contains(parent)))
            continue;
        items.insert(QString::fromLatin1(item.name));
        // The ampersand marks the shortcut letter in a menu and is taken out of the caption, so
        // "&Файл" is stored as "Файл". Captions are read as UTF-8, as they hold Russian text;
        // names are read as Latin-1.
        rows.append({QString::fromLatin1(item.name), parent, QString::fromUtf8(item.caption).remove(u'&')});
    }
    // This node is added whatever the menu holds, and its empty parent puts it at the top level
    // beside the main menus.
    const QString windows = QString::fromLatin1(WindowFunctionsCode);
    rows.append({windows, QString(), QStringLiteral("Операции в окнах программы")});
    QSet<QString> codes;
    // The parameter is a reference to an array of any length. The two lists differ in size and so
    // in type, and passing them as pointers would lose the length the loop needs.
    const auto addCodes = [&](const auto &list) {
        for (const char *code : list) {
            const QString name = QString::fromLatin1(code);
            // A code both windows test appears once under them.
            if (!items.contains(name) && !codes.contains(name)) {
                // Comparison is by exact letter case, so "CLOSEPERIOD" and "ClosePeriod" both get
                // a row.
                codes.insert(name);
                // The lists hold no captions, so the code itself is shown as the text.
                rows.append({name, windows, name});
            }
        }
    };
    // The order decides where a shared code stands: "NvvodOrg" is in both lists and keeps its
    // place among the window codes.
    addCodes(kWindowCodes);
    addCodes(kEntryCodes);
    return rows;
}

// Hands the complete list over in one call and returns the number that FillFunctionTree gives
// back, unchanged.
int FillProgramFunctionTree(mrl::db::Database db)
{
    return srv::FillFunctionTree(db, ProgramFunctionTree());
}

} // namespace tvrx
