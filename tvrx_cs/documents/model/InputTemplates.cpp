/*
 * Fills the header of a document page from a named section of the settings file. A fixed table
 * links each role of a header value to the control name used as its key on each page, and a switch
 * sends the text for that role either to a field of the page header or to a combo text of the
 * document. ApplyDefaultInputTemplate first looks up the page's template name, checks that its
 * section exists and then runs the same path as an explicit choice.
 */
#include "tvrx_cs/documents/model/InputTemplates.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"

#include "platform/base/IniFile.h"

#include <QHash>

namespace tvrx {

namespace {

enum class TTemplateRole {
    Account, ThroughWhom, Info, Recipient, Suffix, Basis, Sender, ByBill, Director, Accountant, Contract,
    WhereLearned, OperationKind
};

// The names are indexed by page, so their order must follow the page indexes. An empty name makes
// ApplyInputTemplate skip the role on that page, which leaves the value there untouched.
struct TTemplateControl {
    TTemplateRole role;
    const char *names[DocPageCount]; // "" where the page has none
};

const TTemplateControl kTemplateControls[] = {
    {TTemplateRole::Account, {"MaskEditRshBuhSch", "", "MaskEditPrhBuhSch", "MaskEditSbrBuhSch"}},
    {TTemplateRole::ThroughWhom, {"EditRshCherezKogo", "EditSchCherezKogo", "EditPrhCherezKogo", "EditSbrCherzKogo"}},
    {TTemplateRole::Info, {"EditRshInf", "EditSchInf", "EditPrhInf", "EditSbrInf"}},
    {TTemplateRole::Recipient, {"EditRshKOmy", "EditSchKomy", "EditPrhKomy", "EditSbrKomy"}},
    {TTemplateRole::Suffix, {"EditRshNum2", "EditSchNum2", "EditPrhNum2", "EditSbrNum2"}},
    {TTemplateRole::Basis, {"EditRshOsnov", "EditSchOsnov", "EditPrhOsnov", "EditSbrOsnov"}},
    {TTemplateRole::Sender, {"EditRshOtkogo", "EditSchOtKogo", "EditPrhOtKogo", "EditSbrOtKogo"}},
    {TTemplateRole::ByBill, {"EditRshSch", "EditSchSch", "EditPrhSch", "EditSbrSch"}},
    {TTemplateRole::Director, {"", "EditSchDir", "", ""}},
    {TTemplateRole::Accountant, {"", "EditSchBuhg", "", ""}},
    {TTemplateRole::Contract, {"DBLookupComboRshKontr", "DBLookupComboSchKontr", "DBLookupComboPrhKontr",
                               "DBLookupComboSbrKontr"}},
    {TTemplateRole::WhereLearned, {"DBLookupComboRshRecl", "DBLookupComboSchRecl", "DBLookupComboPrhRecl",
                                   "DBLookupComboSbrRecl"}},
    {TTemplateRole::OperationKind, {"DBLookupComboRshVidOper", "DBLookupComboSchVidOper", "DBLookupComboPrhVidOper",
                                    "DBLookupComboSbrVidOper"}},
};

// The name is put in last, so a percent sign inside it is not taken for a placeholder. Page 0 with
// the name A gives InputDoc:0\tmpl:A.
QString templateSection(int page, const QString &name)
{
    return QStringLiteral("InputDoc:%1\\tmpl:%2").arg(page).arg(name);
}

void putTemplateValue(TDocEntryModel &entry, int page, TTemplateRole role, const QString &text)
{
    TPageHeader &h = entry.header(page);
    using CT = TGoodsDocument::ComboText;
    // There is no default branch, so a new role needs its own case here as well as a row in
    // kTemplateControls; without the case its text would go nowhere.
    switch (role) {
    case TTemplateRole::Account: h.account = text; break;
    case TTemplateRole::ThroughWhom: h.throughWhom = text; break;
    case TTemplateRole::Info: h.info = text; break;
    case TTemplateRole::Recipient: h.recipient = text; break;
    case TTemplateRole::Suffix: h.suffix = text; break;
    case TTemplateRole::Basis: h.basis = text; break;
    case TTemplateRole::Sender: h.sender = text; break;
    case TTemplateRole::ByBill: h.byBill = text; break;
    case TTemplateRole::Director: h.director = text; break;
    case TTemplateRole::Accountant: h.accountant = text; break;
    case TTemplateRole::Contract: entry.doc.setComboText(page, CT::Contract, text); break;
    case TTemplateRole::WhereLearned: entry.doc.setComboText(page, CT::WhereLearned, text); break;
    case TTemplateRole::OperationKind: entry.doc.setComboText(page, CT::OperationKind, text); break;
    }
}

} // namespace

void ApplyInputTemplate(TDocEntryModel &entry, int page, const mrl::IniFile &ini, const QString &name)
{
    if (page < 0 || page >= DocPageCount)
        return;
    const QString section = templateSection(page, name);
    // Control names are matched without regard to case.
    QHash<QString, QString> values;
    // Keys that differ only in case fall together here, and the one read last wins.
    for (const QString &key : ini.readSection(section))
        values.insert(key.toUpper(), ini.readString(section, key, QString()));
    for (const TTemplateControl &c : kTemplateControls) {
        const char *control = c.names[page];
        if (*control)
            putTemplateValue(entry, page, c.role, values.value(QString::fromLatin1(control).toUpper()));
    }
}

bool GetDefaultTemplateName(const mrl::IniFile &ini, int page, QString &name)
{
    // This text is exactly 20 characters long, so the comparison below asks whether a section name
    // begins with it, in any case; longer names match too.
    const QString select = QStringLiteral("InputDoc\\tmpl:Select");
    for (const QString &section : ini.readSections())
        if (section.left(20).compare(select.left(20), Qt::CaseInsensitive) == 0) {
            // The first matching section decides, even when it has no entry for the page. The name
            // is handed over untrimmed, and it is overwritten even when the answer is false.
            name = ini.readString(section, QString::number(page), QString());
            return !name.trimmed().isEmpty();
        }
    return false;
}

bool ApplyDefaultInputTemplate(TDocEntryModel &entry, int page, const mrl::IniFile &ini)
{
    QString name;
    if (!GetDefaultTemplateName(ini, page, name) || !ini.sectionExists(templateSection(page, name)))
        return false;
    ApplyInputTemplate(entry, page, ini, name);
    return true;
}

} // namespace tvrx
