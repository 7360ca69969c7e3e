#pragma once
// The texts of print forms: every "<<...>>" of a program label or memo is
// worked out by the expression evaluator while the report engine prints.
// Besides the evaluator's own functions a marker may name the document
// variables of the current print document, the multi-line lists (a memo
// line "<<ПРИМ>>" becomes the document's note lines), other components of
// the form ("DataSource1@RUB_CEN", "QRLabel3"), the registers Reserv0..29
// and PRINTIT (assigning a false value keeps the element off the page), and
// two component methods, Query@PARAMSBYNAME(name, value, ...) and
// StoredProc@ALLOTBOR().
//
//   InstallPrintTextHooks();   // once at start: the engine's callbacks
//
// A marker's error shows "Элемент <name>" with the message, then stops the
// print silently (mrl::Abort).

#include "client/Evaluator.h"
#include "clientui/PrintFormTexts.h"

#include <QStringList>

#include <utility>

namespace mrl::print {
class FormElement;
class FormProgElement;
class FormDataSet;
class TIDesignForm;
class TQuery;
class TStoredProc;
}

namespace tvrx {

// The engine's two callbacks (labels, memos).
void CalcElementLine(mrl::print::FormProgElement &element, const QString &text, QString &out, bool &printIt);
void CalcElementLines(mrl::print::FormProgElement &element, const QStringList &lines, QStringList &out,
                      bool &printIt);
// Installs both into the report engine and sets the registers to 0.
void InstallPrintTextHooks();

// Every marker of Text of the element being calculated.
void ExpandElementText(QString &text);

// The names and calls of print-form texts.
bool ResolvePrintName(const QString &name, mrl::eval::TEvalValue &value);
bool CallComponentMethod(const QString &name, mrl::eval::TEvalArgs &args);
bool ResolveMultiLineName(const QString &name);
void SetQueryParamsByName(mrl::print::TQuery &query, const mrl::eval::TEvalArgs &args);
// DOC_BAR1 (0) and DOC_BAR2 (1) of the current print document with their
// check digit; empty without a document.
QString BuildDocBarcode(int kind);

// StoredProc@ALLOTBOR: the global filter's values go into the procedure's
// parameters (through the main window's GlobalFilterHook, when installed)
// and the procedure reads again when it was open.
void ApplyGlobalFilterTo(mrl::print::TStoredProc &procedure);

// The element being calculated and its form (kept after it, as the engine
// leaves them).
mrl::print::TIDesignForm *CurrentPrintForm();
mrl::print::FormProgElement *CurrentPrintElement();

} // namespace tvrx
