#pragma once
// Printing the document of an entry page: the number and the counterparty's
// overdue debt checked first, then the page's built-in form (or the report
// file of its kind) and its second form, part by part when the page splits
// its document by warehouse or by tax rate. Each part shows its lines and
// carries its suffix ("/" + the warehouse id or the rate) while it prints;
// the page's number edits and saved state come back afterwards.
//
//   auto printing = std::make_shared<TEntryPrinting>(database);
//   printing->hooks.print = [](PrintableDocument &doc, const TPrintRequest &r) { ... };
//   EntryServices().printing = printing;

#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/printforms/model/PrintableDocument.h"

#include "client/Evaluator.h"
#include "platform/db/Database.h"

#include <QStringList>

#include <functional>

namespace tvrx {

// One form to print for one document (or part).
struct TPrintRequest {
    int kind = 0;   // print object kind (2 bills, 0 the others)
    int index = 1;  // built-in form, from 1; -1 the file Path
    QString path;   // report file
    bool preview = true;
    int copies = 1;
    int part = 0;   // 1, 2, ... for the parts of a split document; 0 not split
    int partKey = -1;
};

struct TEntryPrintHooks {
    // Prints (or previews) the form; raises mrl::Error when it cannot.
    std::function<void(PrintableDocument &document, const TPrintRequest &request)> print;
    // Chooses the named printer (an empty name keeps the current one);
    // false ends the print command.
    std::function<bool(const QString &printer)> choosePrinter = [](const QString &) { return true; };
    // The report printer in use, and putting it back after the first form.
    std::function<QString()> currentPrinter;
    std::function<void(const QString &printer)> restorePrinter;
    // The file of section ReportDoc, key Path + the page's report-file kind.
    std::function<QString(int reportKind)> reportDocPath;
    // "dopnakl.rpt" of the working folder, else of the client folder.
    std::function<QString()> dopNaklPath = [] { return QStringLiteral("dopnakl.rpt"); };
    // Joins the lots of all the page's lines (the window's "join all"
    // command); with PrintNoParty the second form prints the joined lines.
    std::function<void(int page)> mergeAllLots;
    // The document sums of the part shown (SUM_PLAT and the others read
    // them while it prints); none: the sums as they are.
    std::function<mrl::eval::EvalDocumentSums(int page)> partSums;
    // Prints the document with the forms of a print-packet section; false
    // when the section has no form (the page's own forms print then).
    std::function<bool(PrintableDocument &document, const QString &section, int page)> printPacket;
};

// Chooses the printer of a page's setting: an empty name keeps the one in
// use; a name not installed asks whether to print on the default one (OK
// keeps the one in use, Cancel gives false); an installed one is selected.
bool CheckPrinterExists(const QString &name, const QStringList &installed,
                        const std::function<void(const QString &printer)> &select);

class TEntryPrinting final : public IDocPrinting {
public:
    explicit TEntryPrinting(std::function<mrl::db::Database()> database) : m_database(std::move(database)) {}
    TEntryPrintHooks hooks;

    enum Mode { Forms = 0, DopNakl = 1, Packet = 3 };
    // "Печать документа" (Forms) or "Печать из файла DopNakl.rpt": the
    // checks, then the page printed; a failure is said, a cancel is silent.
    void PrintDocument(TDocEntryModel &entry, int page, bool preview) override;
    void PrintDocument(TDocEntryModel &entry, int page, bool preview, Mode mode);
    // The page printed, part by part when split: its forms (the first and
    // the second), or the file dopnakl.rpt.
    void PrintEntryDocument(TDocEntryModel &entry, int page, bool preview, Mode mode = Forms);
    // The page printed through a report file of the user's instead of
    // dopnakl.rpt (the main window's generated reports).
    void PrintWithReportFile(TDocEntryModel &entry, int page, bool preview, const QString &path);
    // The page printed with a print packet's forms (its section), part by
    // part when split, as the page's forms print.
    void PrintPacket(TDocEntryModel &entry, int page, bool preview, const QString &section);
    // One report file over the whole page, never split: an outside form,
    // PrnBeforeSave, PrnAfterSave. False when the page could not be filled
    // (said) or nothing prints.
    bool PrintReportFile(TDocEntryModel &entry, int page, const QString &path, bool preview);

private:
    bool printPart(TDocEntryModel &entry, int page, bool preview, Mode mode, int part, int key, mrl::db::Database &db);
    std::function<mrl::db::Database()> m_database;
    QString m_packetSection;
};

// The report-file kind of a page (section ReportDoc): 2 outgoing, 3 bills,
// 1 receipt, 4 assembly.
int ReportFileKind(int page);

inline constexpr const char *kNoDocNumberText = "Не введен номер документа";
inline constexpr const char *kNoLinesToPrintText = "В документе нет товаров";
inline constexpr const char *kNotAllPrintedText = "Документы напечатаны не все!";

} // namespace tvrx
