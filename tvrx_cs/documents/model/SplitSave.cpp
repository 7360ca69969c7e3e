/*
 * Decides, before a save, whether the document goes whole, as the part on the screen, or part by
 * part. BeginSplitSave asks the user where needed and returns either a negative TSplitSaveStart
 * value or the key of the first part; ShownWarehouses lists the warehouses of the lines then
 * visible.
 */
#include "tvrx_cs/documents/model/SplitSave.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocSplit.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

namespace tvrx {

int BeginSplitSave(TDocEntryModel &entry, int page)
{
    // The server splits the stored document itself when MultiMich is set.
    if (entry.settings.windowInt(QStringLiteral("MultiMich")) > 0)
        return SplitSaveWhole;
    // A part shown to be saved on its own is the document now.
    if (SplitCurrentKey(entry, page) >= 0 && PartsSavedOneByOne(entry, page))
        return SplitSaveShownPart;
    if (!SplitNeeded(entry, page))
        return SplitSaveWhole;
    if (entry.doc.state(page).DocId > 0)
        return AskEntry({QString::fromUtf8(kSplitCorrectionText), TPromptKind::Confirmation, {AnswerOk, AnswerNo}}) ==
                       AnswerOk
                   ? SplitSaveWhole
                   : SplitSaveStop;
    // From here on the first part is what the page shows; a negative key ends the save.
    const int key = SplitFirstPart(entry, page);
    if (key < 0)
        return SplitSaveStop;
    if (!entry.settings.pageBool(QStringLiteral("MultiSchool"), page))
        return key;
    switch (AskEntry({QString::fromUtf8(kSplitShowFirstText), TPromptKind::Confirmation, {AnswerYes, AnswerNo, AnswerCancel}})) {
    case AnswerNo:
        return SplitSaveShownPart;
    case AnswerYes:
        return SplitSaveStop; // the first part stays shown for the user to correct
    default:
        // Cancel, unlike Yes, takes the prepared split back before the save stops.
        SplitReset(entry, page);
        return SplitSaveStop;
    }
}

QList<int> ShownWarehouses(TDocEntryModel &entry, int page, int *common)
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    QList<int> ids;
    for (lines.first(); !lines.eof(); lines.next()) {
        const int id = lines.fieldByName(QStringLiteral("ID_SCLAD")).asInteger();
        if (!ids.contains(id) && ids.size() < 32)
            ids << id;
    }
    lines.first();
    // Warehouses 5, 7, 5 give the list 5, 7 and common 0; 5, 5 give common 5. A page without lines
    // also gives 0. The walk leaves the first line current.
    if (common)
        *common = ids.size() == 1 ? ids.first() : 0;
    return ids;
}

} // namespace tvrx
