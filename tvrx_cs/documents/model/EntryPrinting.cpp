/*
 * Takes a print command from its checks to the print hook. PrintDocument checks the page and turns
 * errors into messages, PrintEntryDocument walks the parts, and printPart fills one document and
 * sends its forms to the hooks. While a split document prints, the page's own header, LastSavedId
 * and shown lines are changed for each part, because the filling code reads them from the entry,
 * and they are put back at the end. PrintWithReportFile and PrintPacket take the same path after
 * setting a path hook or a section for the length of the call, while PrintReportFile skips both
 * the checks and the split.
 */
#include "tvrx_cs/documents/model/EntryPrinting.h"
#include "tvrx_cs/documents/model/ValueFunctions.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocSplit.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrintDoc.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"

#include <QScopeGuard>

namespace tvrx {

// This numbering is separate from PrintObjectKind: the bills page is 3 here and 2 there, the
// outgoing page 2 here and 0 there, so the two must not be swapped.
int ReportFileKind(int page)
{
    switch (page) {
    case PageOutgoing:
        return 2;
    case PageBill:
        return 3;
    case PageIncoming:
        return 1;
    default:
        return 4;
    }
}

bool CheckPrinterExists(const QString &name, const QStringList &installed,
                        const std::function<void(const QString &printer)> &select)
{
    if (name.isEmpty())
        return true;
    if (!installed.contains(name))
        return AskEntry({QStringLiteral("Принтер ") + name + QStringLiteral(" не найден. Печатать на принтер по умолчанию?"),
                         TPromptKind::Confirmation, {AnswerOk, AnswerCancel}}) == AnswerOk;
    select(name);
    return true;
}

void TEntryPrinting::PrintDocument(TDocEntryModel &entry, int page, bool preview)
{
    PrintDocument(entry, page, preview, Forms);
}

void TEntryPrinting::PrintDocument(TDocEntryModel &entry, int page, bool preview, Mode mode)
{
    // The number is required only when PulsM is set, and a number of blanks counts as empty.
    if (entry.settings.windowBool(QStringLiteral("PulsM")) && entry.header(page).number.trimmed().isEmpty()) {
        WarnEntry(QString::fromUtf8(kNoDocNumberText));
        return;
    }
    // An overdue debt of the counterparty may hold the document here too.
    if (entry.debtCheck && entry.debtCheck(page))
        return;
    // Both kinds of exception end here, so the caller gets no sign of whether anything printed.
    // Other exception types pass through.
    try {
        PrintEntryDocument(entry, page, preview, mode);
    } catch (const mrl::Abort &) {
        // Cancel in the copies dialog: nothing more is printed
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
}

void TEntryPrinting::PrintWithReportFile(TDocEntryModel &entry, int page, bool preview, const QString &path)
{
    // The hook is shared by later DopNakl prints, so the old one goes back on return and also on
    // an exception that PrintDocument lets through.
    const std::function<QString()> saved = hooks.dopNaklPath;
    hooks.dopNaklPath = [path] { return path; };
    try {
        PrintDocument(entry, page, preview, DopNakl);
    } catch (...) {
        hooks.dopNaklPath = saved;
        throw;
    }
    hooks.dopNaklPath = saved;
}

void TEntryPrinting::PrintPacket(TDocEntryModel &entry, int page, bool preview, const QString &section)
{
    m_packetSection = section;
    // printPart reads the section during the call; the guard clears it on every way out.
    const auto done = qScopeGuard([this] { m_packetSection.clear(); });
    PrintDocument(entry, page, preview, Packet);
}

bool TEntryPrinting::PrintReportFile(TDocEntryModel &entry, int page, const QString &path, bool preview)
{
    if (!hooks.print || path.trimmed().isEmpty())
        return false;
    mrl::db::Database db = m_database();
    // The scope object lives until the function returns, so it covers both the filling and the
    // printing.
    TPrintPageScope job(EntryValuePage(entry, page), mrl::eval::DocumentSums());
    std::unique_ptr<PrintableDocument> document;
    try {
        document = FillPrintDocFromForm(entry, page, db);
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
        return false;
    }
    TPrintRequest request;
    request.kind = PrintObjectKind(page);
    request.index = -1;
    request.path = path.trimmed();
    request.preview = preview;
    request.copies = std::max(1, entry.settings.pageInt(QStringLiteral("NPrnCopies"), page));
    hooks.print(*document, request);
    return true;
}

// The result says whether to go on to the next part, not whether this one printed: false comes
// only from a refused printer choice.
bool TEntryPrinting::printPart(TDocEntryModel &entry, int page, bool preview, Mode mode, int part, int key,
                               mrl::db::Database &db)
{
    // The document functions read the part printed, whatever page is in front.
    TPrintPageScope job(EntryValuePage(entry, page),
                        hooks.partSums ? hooks.partSums(page) : mrl::eval::DocumentSums());
    std::unique_ptr<PrintableDocument> document;
    try {
        document = FillPrintDocFromForm(entry, page, db);
    } catch (const mrl::Error &e) {
        // A part that cannot be filled is skipped; the others still print.
        ErrorEntry(e.message());
        return true;
    }
    const TInpDocSettings &set = entry.settings;
    TPrintRequest request;
    request.kind = PrintObjectKind(page);
    request.preview = preview;
    // A setting of 0 or below still prints one copy.
    request.copies = std::max(1, set.pageInt(QStringLiteral("NPrnCopies"), page));
    request.part = part;
    request.partKey = key;
    if (mode == Packet && hooks.printPacket && hooks.printPacket(*document, m_packetSection, page))
        return true;
    // This mode leaves before any printer is chosen, so the current printer stays and the second
    // form is not printed.
    if (mode == DopNakl) {
        request.index = -1;
        request.path = hooks.dopNaklPath ? hooks.dopNaklPath() : QString();
        hooks.print(*document, request);
        return true;
    }
    // Read before choosePrinter, which may change the printer; afterwards there would be nothing
    // to go back to.
    const QString previous = hooks.currentPrinter ? hooks.currentPrinter() : QString();
    if (!hooks.choosePrinter(set.pageText(QStringLiteral("PrinterName"), page)))
        return false;
    // Values below -1 become -1, which means a report file, so -5 on the bills page asks
    // reportDocPath for kind 3.
    request.index = std::max(-1, set.pageInt(QStringLiteral("FormaPrint"), page));
    if (request.index == -1 && hooks.reportDocPath)
        request.path = hooks.reportDocPath(ReportFileKind(page));
    try {
        hooks.print(*document, request);
    } catch (...) {
        if (hooks.restorePrinter)
            hooks.restorePrinter(previous);
        throw;
    }
    if (hooks.restorePrinter)
        hooks.restorePrinter(previous);

    // A leading "*" marks a second form that is switched off, and a leading "!" one that prints
    // once.
    QString second = set.pageText(QStringLiteral("Path2Form"), page).trimmed();
    if (second.isEmpty() || second.startsWith(QLatin1Char('*')))
        return true;
    if (!hooks.choosePrinter(set.pageText(QStringLiteral("Printer2Name"), page)))
        return false;
    // Joining the lots changes the page's lines, so it waits until the first form has printed, and
    // the document is filled again to pick up the joined lines.
    if (set.pageBool(QStringLiteral("PrintNoParty"), page) && hooks.mergeAllLots) {
        hooks.mergeAllLots(page);
        document = FillPrintDocFromForm(entry, page, db);
    }
    const bool once = second.startsWith(QLatin1Char('!'));
    if (once)
        second.remove(0, 1);
    request.index = -1;
    request.path = second;
    hooks.print(*document, request);
    // A form armed for one print is disarmed for the rest of the window's life.
    if (once)
        entry.settings.setPageValue(QStringLiteral("Path2Form"), page, QStringLiteral("*") + second);
    return true;
}

void TEntryPrinting::PrintEntryDocument(TDocEntryModel &entry, int page, bool preview, Mode mode)
{
    if (!hooks.print) {
        InformEntry(QString::fromUtf8(kNotAvailableYetText));
        return;
    }
    mrl::db::Database db = m_database();
    if (db.isNull())
        throw mrl::Error(QStringLiteral("Нет соединения с базой данных"));
    // A preview needs both the caller's request and the page's PrnPreview; otherwise the page goes
    // straight to print.
    preview = preview && entry.settings.pageBool(QStringLiteral("PrnPreview"), page);
    TPageState &state = entry.doc.state(page);
    TPageHeader &h = entry.header(page);
    const bool saved = state.Saved;
    const int lastSaved = state.LastSavedId;
    const QString number = h.number, suffix = h.suffix;
    const TInpDocSettings &set = entry.settings;
    const SplitBy by = PageSplitBy(entry, page);
    const bool mayBreak = by != SplitBy::None && !set.pageBool(QStringLiteral("MultiSchool"), page) &&
                          !set.windowBool(QStringLiteral("MultiPrint"));
    mrl::data::DataSet &lines = entry.doc.lines(page);
    bool split = false;
    int key = -1;
    if (mayBreak) {
        // Counted before the first part narrows the lines. If 2 of 5 lines remain the document is
        // split; if all 5 remain there is only one part, and the page is reset and printed whole.
        const int all = lines.recordCount();
        key = SplitFirstPart(entry, page);
        if (key < -1) {
            // an empty page has no part to print
            if (lines.recordCount() == 0)
                InformEntry(QString::fromUtf8(kNoLinesToPrintText));
            return;
        }
        split = lines.recordCount() < all;
        if (!split) {
            SplitReset(entry, page);
            key = -1;
        }
    }
    // Works from the suffix as typed, not from the header the loop rewrites. "A" gives "A/7" for
    // key 7 and then "A/9" for key 9; reading the header back, the second part would find a slash
    // and keep "A/7".
    const auto partSuffix = [&suffix](int k) {
        return suffix.contains(QLatin1Char('/')) ? suffix : suffix + QLatin1Char('/') + QString::number(k);
    };
    // With Shkol the parts were numbered on their own by the save: part i
    // takes the i-th number kept, the suffix staying as typed.
    const bool ownNumbers = set.windowInt(QStringLiteral("Shkol")) > 0;
    const QString savedNumbers = state.SavedNumbers;
    // The numbers lie end to end in fixed-width fields, so part 1 starts at 0 and part 3 at twice
    // the width; trimming drops the padding.
    const auto keptNumber = [&savedNumbers](int part) {
        return savedNumbers.mid((part - 1) * kSavedNumberWidth, kSavedNumberWidth).trimmed();
    };
    // Saved goes back whether or not the page was split; the header edits, LastSavedId and the
    // shown lines need it only after a split.
    const auto restore = [&] {
        if (split) {
            if (SplitCurrentKey(entry, page) >= 0)
                SplitReset(entry, page);
            h.number = number;
            h.suffix = suffix;
            state.LastSavedId = lastSaved;
        }
        state.Saved = saved;
    };
    try {
        bool askNext = true;
        for (int part = 1;; ++part) {
            if (split) {
                if (!ownNumbers)
                    h.suffix = partSuffix(key);
                else if (part == 1 && savedNumbers.isEmpty())
                    h.suffix = partSuffix(key);
                else if (savedNumbers.size() >= part * kSavedNumberWidth)
                    h.number = keptNumber(part);
                // Parts count from 1 and the ids from 0. This is how GetSavedDocId finds the
                // part's own id.
                if (part <= entry.SavedIds.size())
                    state.LastSavedId = entry.SavedIds.at(part - 1);
            }
            if (!printPart(entry, page, preview, mode, split ? part : 0, key, db) || !split)
                break;
            const int next = SplitNextPart(entry, page, key);
            // -1 is the normal end of the parts; any other negative result means some were left
            // unprinted, and the user is told.
            if (next < 0) {
                if (next != -1)
                    ErrorEntry(QString::fromUtf8(kNotAllPrintedText));
                break;
            }
            if (askNext) {
                // Asked before each further part until the answer is All. With no prompt handler
                // the first button, Yes, is taken and the parts print on.
                const int answer = AskEntry({by == SplitBy::TaxRate
                                                 ? QStringLiteral("Печатать документ для следующей ставки налога?")
                                                 : QStringLiteral("Печатать документ для следующего склада?"),
                                             TPromptKind::Confirmation, {AnswerYes, AnswerNo, AnswerAll}});
                if (answer == AnswerNo)
                    break;
                askNext = answer != AnswerAll;
            }
            key = next;
        }
    } catch (...) {
        // The page is put back before the exception travels on, so PrintDocument shows its message
        // over the restored page.
        restore();
        throw;
    }
    restore();
}

} // namespace tvrx
