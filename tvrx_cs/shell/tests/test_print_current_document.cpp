// The generated reports' print dispatcher: each kind goes to the window
// whose document it prints.

#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/ValueFunctionServices.h"

#include "client/Evaluator.h"
#include "platform/base/Errors.h"

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// The three target operations are replaced by recorders, so only the dispatcher's choice is
// checked: kinds 1 to 4 go to one operation, 5 and 6 to the next, 7 to the last.
TEST(PrintCurrentDocument, EachKindGoesToTheWindowThatPrintsIt)
{
    // The evaluator hooks belong to the whole process, so the ones found here are put back at the
    // end.
    const mrl::eval::EvalHooks kept = mrl::eval::ProgramEvalHooks();
    InstallValueFunctionServices();
    QStringList calls;
    for (const char *name : {"PrintEntryDocumentFile", "PrintPaymentDocumentFile", "TvRptOnly"})
        RegisterMenuOperation(QString::fromLatin1(name), [&calls, name](const TMenuCall &call) {
            calls << QString::fromLatin1(name) + u' ' + call.args.value(0).toString();
            return QVariant();
        });
    struct Case {
        int kind;
        const char *operation;
    };
    const Case cases[] = {
        {1, "PrintEntryDocumentFile"},   {2, "PrintEntryDocumentFile"},   {3, "PrintEntryDocumentFile"},
        {4, "PrintEntryDocumentFile"},   {5, "PrintPaymentDocumentFile"}, {6, "PrintPaymentDocumentFile"},
        {7, "TvRptOnly"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // The comparison is with a one-entry list, so a leftover or a second call would fail the
        // case.
        calls.clear();
        RunMenuOperation(QStringLiteral("PrintCurrentDocument"), {nullptr, nullptr, {c.kind, "/r/x.rpt"}});
        EXPECT_EQ(calls, QStringList{QString::fromLatin1(c.operation) + " /r/x.rpt"});
    }
    // The recorders hold a reference to the local calls list and must not outlive it.
    UnregisterMenuOperation("PrintEntryDocumentFile");
    UnregisterMenuOperation("PrintPaymentDocumentFile");
    UnregisterMenuOperation("TvRptOnly");
    mrl::eval::SetProgramEvalHooks(kept);
}

} // namespace
