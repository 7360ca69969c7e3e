// The report-file hooks of the catalogue editor that every program shares.

#include "clientui/ReportCatalogueEditor.h"

#include "platform/base/Errors.h"
#include "platform/print/FormElements.h"
#include "platform/print/StoredReportDocument.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Passes report bytes through the write and read hooks: a report made from nothing must load and
// carry the given name as its title, while damaged bytes must be refused.
TEST(ReportFileHooks, AnEmptyReportIsWrittenUnderItsNameAndOnlyReportsAreRead)
{
    const TCatalogueEditorHooks hooks = StoredReportFileHooks();
    EXPECT_FALSE(hooks.design); // no designer below the program
    const QByteArray empty = hooks.writeReportFile({}, false, QStringLiteral("Продажи за месяц"));
    EXPECT_EQ(hooks.readReportFile(empty, QStringLiteral("Продажи за месяц.rpt")), empty);
    const auto document = mrl::print::LoadStoredReportDocument(empty, true, QStringLiteral("Продажи"));
    QStringList titles;
    for (mrl::print::FormElement *e : document->allElements())
        if (const auto *report = qobject_cast<mrl::print::TQuickReport *>(e))
            titles << report->ReportTitle;
    EXPECT_EQ(titles, QStringList{"Продажи за месяц"});
    // Content that already exists comes back byte for byte, and the new name is not put into it.
    EXPECT_EQ(hooks.writeReportFile(empty, true, QStringLiteral("другое")), empty);

    // Three ways to be no report: foreign text, a real report cut in half, and no bytes at all.
    for (const QByteArray &bad : {QByteArray("not a report"), empty.left(empty.size() / 2), QByteArray()})
        EXPECT_THROW(hooks.readReportFile(bad, QStringLiteral("x.rpt")), mrl::Error) << bad.size();
}

} // namespace
} // namespace tvrx
