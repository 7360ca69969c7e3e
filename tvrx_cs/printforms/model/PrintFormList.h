#pragma once
// Print-form lists: for a kind of document, a register page or an
// organisation, the form files to print, each with its printer, copies,
// preview switch and whether it prints the invoice or the tax invoice. A
// list is one section of variraze.ini.
//
//   TSetRptFileData set;
//   set.Load(OrgPrintListSection("ROM", "Расх"));   // usable entries only
//   for (int i = 0; i < set.Count(); ++i) ... set.Item(i).fileName ...
//
// Organisation texts become section names as they are, except "]" (which
// would end the section's header line) and "%", written "%5D" and "%25";
// values keep their quotes and outer blanks.

#include <QList>
#include <QString>

#include <functional>

namespace tvrx {

// One entry's settings.
struct TRptData {
    QString printer;      // empty: the default printer
    bool isDocNakl = true; // the invoice; false: the tax invoice
    bool preview = true;
    int copies = 1;
};

struct TRptFileData : TRptData {
    QString fileName;
};

// The usable entries of a list (allowed, with a file name) and NeedPrnSert.
class TSetRptFileData {
public:
    void Load(const QString &section);
    int Count() const { return int(m_items.size()); }
    const TRptFileData &Item(int index) const { return m_items.at(index); }
    bool NeedPrnSert() const { return m_needPrnSert; }
    bool HasInvoiceForms() const;
    bool HasTaxInvoiceForms() const;
    void Add(const TRptFileData &item) { m_items << item; }

private:
    QList<TRptFileData> m_items;
    bool m_needPrnSert = false;
};

// An entry as the setup dialog lists it.
struct TPrintFormEntry {
    QString description; // "Форма N" by default
    QString fileName;
    bool allowed = true;
    TRptData data;
};

// Every entry of a section, 1 .. ListCounter.
QList<TPrintFormEntry> ReadPrintFormList(const QString &section);
// "ListCounter" and the keys of every entry, numbered from 1 in list order.
void WritePrintFormList(const QString &section, const QList<TPrintFormEntry> &entries);
// Counts the saves and removals of lists in this run, so that what was
// learnt of a list can be read again after a change.
int PrintFormListChanges();
// Deletes the keys of entry Number (from 1); "ListCounter" stays.
void RemovePrintFormEntryKeys(const QString &section, int number);
// Writes back one entry's file, printer, copies and preview.
void WritePrintFormEntryPrinting(const QString &section, int number, const TRptFileData &entry);
// The text of "rname<Number>" of the section.
QString ReadPrintFormFileName(const QString &section, int number);
// The default description of entry Number.
QString DefaultPrintFormDescription(int number);
// The status line after saving: "Накл -1; Счф-0 ".
QString PrintFormListStatus(const TSetRptFileData &set);

// The section of an organisation's list of a kind: text, "\", kind section.
QString OrgPrintListSection(const QString &organisation, const QString &kindSection);
// The list section of a document-entry page (0 to 3) and of a register page
// (1 to 4; page 0 and others have none: empty).
QString EntryPrintListSection(int page);
QString RegisterPrintListSection(int page);
// The entry kind (0 to 3) of a register page.
int RegisterPageDocKind(int page);

// Printing a whole document with the usable entries of a list.
struct TListPrintHooks {
    // True when a printer of that name is installed.
    std::function<bool(const QString &printer)> installed;
    QString defaultPrinter;
    // "Выбранный ранее принтер ... не найден! ... по умолчанию?": true for Yes.
    std::function<bool(const QString &saved, const QString &fallback)> askDefaultPrinter;
    // Selects the printer for the next prints (empty: the default one).
    std::function<void(const QString &printer)> selectPrinter;
    // Prints one copy of the invoice (true) or the tax invoice with the file.
    std::function<void(bool invoice, const QString &file, bool preview)> print;
};
// Each entry in order: a saved printer not installed is asked about, No
// skips the entry; fewer than 1 copy skips it; else it prints its copies.
// Returns the number of prints made.
int PrintListEntries(const TSetRptFileData &set, const TListPrintHooks &hooks);

} // namespace tvrx
