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

} // namespace

QList<srv::FunctionTreeRow> ProgramFunctionTree()
{
    QList<srv::FunctionTreeRow> rows;
    QSet<QString> items;
    for (const TMenuItemDef &item : MainMenuDefinition()) {
        const QString parent = QString::fromLatin1(item.parent);
        // Popup menus and their items are not the main menu's; separators are no function.
        if (item.kind == TMenuKind::Popup || QLatin1String(item.caption) == QLatin1String("-")
            || (!parent.isEmpty() && !items.contains(parent)))
            continue;
        items.insert(QString::fromLatin1(item.name));
        rows.append({QString::fromLatin1(item.name), parent, QString::fromUtf8(item.caption).remove(u'&')});
    }
    const QString windows = QString::fromLatin1(WindowFunctionsCode);
    rows.append({windows, QString(), QStringLiteral("Операции в окнах программы")});
    for (const char *code : kWindowCodes)
        rows.append({QString::fromLatin1(code), windows, QString::fromLatin1(code)});
    return rows;
}

int FillProgramFunctionTree(mrl::db::Database db)
{
    return srv::FillFunctionTree(db, ProgramFunctionTree());
}

} // namespace tvrx
