#pragma once
// Printing print forms: a built-in or file template loaded as a document,
// given the workstation's page settings and the number of copies, then
// printed on the report printer or previewed.
//
//   TNacladnay doc;  doc.LinesDataSet = &lines;  doc.DocNumber = "15";
//   PrintNacladnay(doc, 0, 1, {}, true);      // NAKL1 (or NAKL1_V), preview
//
// Every failure is an mrl::Error with a message (a form the table lacks, a
// missing template, a damaged one, no printer); Cancel in the copies dialog
// is the silent mrl::Abort. Nothing counts as printed then.

#include "tvrx_cs/printforms/model/PrintFormChoice.h"

#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace mrl::print {
class BandReport;
class TIDesignForm;
class TQuickReport;
}

namespace tvrx {

// The document being printed and the lines a TScladDocument binds to; set
// for the time of a print.
TNacladnay *CurrentPrintDocument();
mrl::data::DataSet *CurrentPrintDataSet();

// Sets both for its lifetime and clears them on every way out.
class CurrentPrintScope {
public:
    CurrentPrintScope(TNacladnay *document, mrl::data::DataSet *lines);
    ~CurrentPrintScope();
    CurrentPrintScope(const CurrentPrintScope &) = delete;
    CurrentPrintScope &operator=(const CurrentPrintScope &) = delete;
};

// TNacladnay.Print: the form of Kind and Index (Index -1: the template Path).
void PrintNacladnay(TNacladnay &document, int kind, int index, const QString &path, bool preview);

// The session's connections as the templates name them ("MarelMain" in any
// case, MARELSCLAD, MarelPdx); PrintDocumentForm installs them.
void InstallPrintFormDatabases();

enum class PrintSource { Resource = 0, File = 1 };
// The document of a built-in form (Source Resource) or a template file, made
// as a TScladDocument when Sclad (bound to the current print data set).
std::unique_ptr<mrl::print::TIDesignForm> LoadPrintForm(PrintSource source, const QString &name, bool sclad);
void PrintDocumentForm(PrintSource source, const QString &name, bool sclad, bool preview);
// A document already loaded for running (Name for its script's messages);
// Report names the report element to run (empty: the first).
void PrintLoadedForm(mrl::print::TIDesignForm &document, const QString &name, bool preview,
                     const QString &report = QString());
void PrintResourceForm(const QString &name, bool preview);
void PrintResourceFormPlain(const QString &name, bool preview);
void PrintFileForm(const QString &path, bool preview);
void PrintFileFormPlain(const QString &path, bool preview);
// Index counts from 1 (From1) or from 0; outside the table nothing prints.
void PrintFormFromTable(const QStringList &table, int high, int index, bool preview);
void PrintPlainFormFromTable(const QStringList &table, int high, int index, bool preview);

// The workstation's settings onto the document's report (orientation,
// paper, margins instead of the template's offsets); Printer gives the
// default paper (a PDF printer: A4).
void ApplyReportPageSettings(mrl::print::TIDesignForm &document, const QPrinter &printer);
// The same onto one report of a document.
void ApplyReportPageSettings(mrl::print::TQuickReport &report, const QPrinter &printer);

// The copies of the next print: the setting 0 gives the printer's count
// without asking; else the dialog offers the setting and the number chosen
// becomes the setting for the run. Cancel raises mrl::Abort.
int AskPrintCopies();
// The dialog "Количество копий документа": offered number in, chosen out
// (none on Cancel). Tests replace it.
using CopiesDialog = std::function<std::optional<int>(int offered)>;
void SetCopiesDialog(CopiesDialog dialog); // empty: the real dialog

} // namespace tvrx
