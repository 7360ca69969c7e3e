/*
 * Maps a template field and a document kind to the name of a form control through a constant table
 * that FindContlDoc searches from the top. The table is the sole source of the answer: control
 * names follow no rule that code could derive, since some carry the kind in their name, such as
 * "EditRshInf", and others are just numbered, such as "Label13". The names are plain text, so the
 * compiler does not notice when a control is renamed on the form. A new field needs one row for
 * each kind that has a control.
 */
#include "tvrx_cs/shell/model/DocControlTable.h"

namespace tvrx {

namespace {

// One row per field and kind, in the table's order; a kind without a
// control has no row.
const TContlDoc kContlDoc[] = {
    {"tm_BuhSch", 0, "MaskEditRshBuhSch", false},
    {"tm_BuhSch", 1, "EditSchBuhSch", false},
    {"tm_BuhSch", 2, "MaskEditPrhBuhSch", false},
    {"tm_BuhSch", 3, "MaskEditSbrBuhSch", false},
    {"tm_CherezKogo", 0, "EditRshCherezKogo", false},
    {"tm_CherezKogo", 1, "EditSchCherezKogo", false},
    {"tm_CherezKogo", 2, "EditPrhCherezKogo", false},
    {"tm_CherezKogo", 3, "EditSbrCherezKogo", false},
    {"tm_Inf", 0, "EditRshInf", false},
    {"tm_Inf", 1, "EditSchInf", false},
    {"tm_Inf", 2, "EditPrhInf", false},
    {"tm_Inf", 3, "EditSbrInf", false},
    {"tm_komy", 0, "EditRshkomy", false},
    {"tm_komy", 1, "EditSchkomy", false},
    {"tm_komy", 2, "EditPrhkomy", false},
    {"tm_komy", 3, "EditSbrkomy", false},
    {"tm_Kontr", 0, "DBLookupComboRshKontr", false},
    {"tm_Kontr", 1, "DBLookupComboSchKontr", false},
    {"tm_Kontr", 2, "DBLookupComboPrhKontr", false},
    {"tm_Kontr", 3, "DBLookupComboSbrKontr", false},
    {"tm_Num2", 0, "EditRshNum2", false},
    {"tm_Num2", 1, "EditSchNum2", false},
    {"tm_Num2", 2, "EditPrhNum2", false},
    {"tm_Num2", 3, "EditSbrNum2", false},
    {"tm_Oplat", 0, "RadioGroupRshOplat", false},
    {"tm_Oplat", 1, "RadioGroupSchOplat", false},
    {"tm_Oplat", 2, "RadioGroupPrhOplat", false},
    {"tm_Oplat", 3, "RadioGroupSbrOplat", false},
    {"tm_Osnov", 0, "EditRshOsnov", false},
    {"tm_Osnov", 1, "EditSchOsnov", false},
    {"tm_Osnov", 2, "EditPrhOsnov", false},
    {"tm_Osnov", 3, "EditSbrOsnov", false},
    {"tm_OtKogo", 0, "EditRshOtKogo", false},
    {"tm_OtKogo", 1, "EditSchOtKogo", false},
    {"tm_OtKogo", 2, "EditPrhOtKogo", false},
    {"tm_OtKogo", 3, "EditSbrOtKogo", false},
    {"tm_Recl", 0, "DBLookupComboRshRecl", false},
    {"tm_Recl", 1, "DBLookupComboSchRecl", false},
    {"tm_Recl", 2, "DBLookupComboPrhRecl", false},
    {"tm_Rub", 0, "RadioGroupRshRub", false},
    {"tm_Rub", 1, "RadioGroupSchRub", false},
    {"tm_Rub", 2, "RadioGroupPrhRub", false},
    {"tm_Rub", 3, "RadioGroupSbrRub", false},
    {"tm_Uch", 0, "RadioGroupRshUch", false},
    {"tm_Uch", 1, "RadioGroupSchUch", false},
    {"tm_Uch", 2, "RadioGroupPrhUch", false},
    {"tm_Uch", 3, "RadioGroupSbrUch", false},
    {"tm_VidOper", 0, "DBLookupComboRshVidOper", false},
    {"tm_VidOper", 1, "DBLookupComboSchVidOper", false},
    {"tm_VidOper", 2, "DBLookupComboPrhVidOper", false},
    {"tm_VidOper", 3, "DBLookupComboSbrVidOper", false},
    {"tm_LblCherezKogo", 0, "LabelRshCherezkogo", true},
    {"tm_LblCherezKogo", 1, "LabelSchCherezkogo", true},
    {"tm_LblCherezKogo", 2, "Label13", true},
    {"tm_LblCherezKogo", 3, "LabelSbrCherezkogo", true},
    {"tm_Lblkomy", 0, "LabelRshKomy", true},
    {"tm_Lblkomy", 1, "Label18", true},
    {"tm_Lblkomy", 2, "Label10", true},
    {"tm_Lblkomy", 3, "Label40", true},
    {"tm_LblInf", 0, "LabelRshInf", true},
    {"tm_LblInf", 1, "Label23", true},
    {"tm_LblInf", 2, "Label3", true},
    {"tm_LblInf", 3, "Label31", true},
    {"tm_LblOtKogo", 0, "LabelRshOtKogo", true},
    {"tm_LblOtKogo", 1, "Label19", true},
    {"tm_LblOtKogo", 2, "Label11", true},
    {"tm_LblOtKogo", 3, "Label41", true},
    {"tm_LblKontr", 0, "Label45", true},
    {"tm_LblKontr", 1, "Label46", true},
    {"tm_LblKontr", 2, "Label47", true},
    {"tm_LblKontr", 3, "Label48", true},
    {"tm_LblRecl", 0, "LabelRshRecl", true},
    {"tm_LblRecl", 1, "Label25", true},
    {"tm_LblRecl", 2, "Label5", true},
    {"tm_LblRecl", 3, "Label33", true},
    {"tm_lblOsnov", 0, "LabelRshOsnov", true},
    {"tm_lblOsnov", 2, "Label12", true},
    {"tm_lblOsnov", 3, "Label42", true},
    {"tm_Num", 0, "LabelRshNum", true},
    {"tm_Num", 1, "Label15", true},
    {"tm_Num", 2, "Label7", true},
    {"tm_Num", 3, "Label37", true},
};

} // namespace

// Matches the whole field name, so "tm_Num" does not find "tm_Num2". For example "TM_KONTR" with
// kind 2 gives "DBLookupComboPrhKontr" and isLabel false. The same field can have a control in one
// kind and none in another: "tm_Recl" has rows for kinds 0 to 2, so kind 3 gives false.
bool FindContlDoc(const QString &fieldName, quint8 kind, QString &controlName, int &valueMode, bool &isLabel)
{
    // The kind is compared first, which spares the text comparison for rows of other kinds. Field
    // and kind together occur once in the table, so the order of rows does not change the result.
    for (const TContlDoc &row : kContlDoc)
        if (row.kind == kind && fieldName.compare(QLatin1String(row.field), Qt::CaseInsensitive) == 0) {
            controlName = QString::fromLatin1(row.control);
            valueMode = 0;
            // The flag comes from the row and cannot be told from the field name: "tm_Num" is a
            // label although its name lacks "Lbl".
            isLabel = row.isLabel;
            return true;
        }
    // The three output arguments are left as the caller set them, so they may be read just after a
    // true result.
    return false;
}

} // namespace tvrx
