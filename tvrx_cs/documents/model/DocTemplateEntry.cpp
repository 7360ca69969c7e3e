/*
 * Carries template values into a page header and finds caption names for header controls.
 * PutTemplateValue looks the column up in three small tables in turn (plain texts, combo texts,
 * switches) and writes through the matching member or setter. TemplateCaptionName goes the other
 * way, from a control's name through the control map to the name of its caption.
 */
#include "tvrx_cs/documents/model/DocTemplateEntry.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocTemplates.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"

namespace tvrx {

namespace {

bool is(const QString &column, const char *name)
{
    return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The template's columns of a header value and of the caption beside it.
const std::pair<const char *, const char *> kCaptionOf[] = {
    {"tm_komy", "tm_Lblkomy"}, {"tm_OtKogo", "tm_LblOtKogo"}, {"tm_CherezKogo", "tm_LblCherezKogo"},
    {"tm_Inf", "tm_LblInf"},   {"tm_Kontr", "tm_LblKontr"},   {"tm_Recl", "tm_LblRecl"},
    {"tm_Osnov", "tm_lblOsnov"},
};

} // namespace

bool PutTemplateValue(TDocEntryModel &entry, int page, const QString &column, const QVariant &value)
{
    TPageHeader &h = entry.header(page);
    const QString text = value.toString();
    using CT = TGoodsDocument::ComboText;
    // Member pointers let one loop serve all the plain texts; a new text column needs just one
    // more row.
    const std::pair<const char *, QString TPageHeader::*> texts[] = {
        {"tm_komy", &TPageHeader::recipient}, {"tm_OtKogo", &TPageHeader::sender},
        {"tm_CherezKogo", &TPageHeader::throughWhom}, {"tm_Num2", &TPageHeader::suffix},
        {"tm_Inf", &TPageHeader::info}, {"tm_Osnov", &TPageHeader::basis}, {"tm_BuhSch", &TPageHeader::account}};
    for (const auto &[name, field] : texts)
        if (is(column, name)) {
            h.*field = text;
            return true;
        }
    // These three are kept by the document rather than the header, so they go through
    // setComboText.
    const std::pair<const char *, CT> combos[] = {
        {"tm_VidOper", CT::OperationKind}, {"tm_Kontr", CT::Contract}, {"tm_Recl", CT::WhereLearned}};
    for (const auto &[name, which] : combos)
        if (is(column, name)) {
            entry.doc.setComboText(page, which, text);
            return true;
        }
    // A switch keeps the index of its radio button: 0 the first ("наличная", "учитыв", "рублях").
    const std::pair<const char *, bool TPageHeader::*> switches[] = {
        {"tm_Oplat", &TPageHeader::cash}, {"tm_Uch", &TPageHeader::accounted}, {"tm_Rub", &TPageHeader::inRoubles}};
    for (const auto &[name, field] : switches)
        if (is(column, name)) {
            const int index = value.toInt();
            // An index other than 0 or 1 leaves the header's switch as it was, yet the column
            // still counts as handled.
            if (index == 0 || index == 1)
                h.*field = index == 0;
            return true;
        }
    return false;
}

QString TemplateCaptionName(const QString &control)
{
    // The same header value may have a different control name on each page, so every page kind is
    // tried and the first match gives the caption of that same kind.
    for (int kind = 0; kind < DocPageCount; ++kind) {
        // The number field is tested apart because its caption is held under "tm_Num" itself, with
        // no pair in kCaptionOf.
        if (control.compare(HeaderControlName(THeaderItem::Number, kind), Qt::CaseInsensitive) == 0)
            return FindContlDoc(QStringLiteral("tm_Num"), kind).name;
        for (const auto &[value, caption] : kCaptionOf)
            if (control.compare(FindContlDoc(QLatin1String(value), kind).name, Qt::CaseInsensitive) == 0)
                return FindContlDoc(QLatin1String(caption), kind).name;
    }
    return {};
}

} // namespace tvrx
