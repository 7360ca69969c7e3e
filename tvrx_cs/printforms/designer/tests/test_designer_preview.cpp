// A form edited in the designer and previewed: the preview prints a copy
// with the caller's lines and factory, shows the edits, and leaves the
// form being edited as it was (golden testing/golden/designer_preview/).

#include "tvrx_cs/printforms/designer/FormDesigner.h"
#include "tvrx_cs/printforms/designer/PrintFormEditor.h"

#include "platform/base/CodePage.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormFixture.h"
#include "platform/print/Report.h"
#include "platform/print/ReportPrinter.h"
#include "clientui/MessageDlg.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"
#include "tvrx_cs/printforms/ScladDocument.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace pr = mrl::print;
using namespace tvrx;

// Pos counted from the top left of the element named Name.
void previewMouse(TIFormDesigner &w, const char *name, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const QPointF at(w.elementRect(w.document().findElement(QLatin1String(name))).topLeft() + pos);
    QMouseEvent e(type, at, w.page()->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w.page(), &e);
}

TEST(DesignerPreview, AnEditedFormPreviewsWithTheCallersLinesAndStaysAsItWas)
{
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    pr::RegisterElementClasses();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const pr::FormFixture rows(marel::testing::ReadGolden(QStringLiteral("designer_preview"), QStringLiteral("lines.txt")));
    SetDesignerPrintContext(nullptr, rows.dataSet(QStringLiteral("Lines")), CreateScladDocument);
    std::unique_ptr<pr::TIDesignForm> doc;
    {
        const pr::DocumentFactoryScope factory(CreateScladDocument);
        // the form is kept in UTF-8 here; templates are in Windows-1251
        const QByteArray text = marel::testing::ReadGolden(QStringLiteral("designer_preview"), QStringLiteral("form.txt"));
        doc = pr::LoadDesignDocument(mrl::codepage::toCp1251(QString::fromUtf8(text)), false);
    }
    TIFormDesigner w(std::move(doc));
    w.show();

    // the title moved 40 right; a label inserted under it, given its text
    // (pressed past the report's holder over its left end)
    previewMouse(w, "LTitle", QEvent::MouseButtonPress, {40, 2}, Qt::LeftButton);
    previewMouse(w, "LTitle", QEvent::MouseMove, {80, 2}, Qt::LeftButton);
    previewMouse(w, "LTitle", QEvent::MouseButtonRelease, {80, 2}, Qt::NoButton);
    w.insertElement(QStringLiteral("TQRLabel"));
    previewMouse(w, "Title", QEvent::MouseButtonPress, {403, 30}, Qt::LeftButton);
    previewMouse(w, "Title", QEvent::MouseButtonRelease, {403, 30}, Qt::NoButton);
    QObject *added = w.document().findElement(QStringLiteral("ProgLabel1"));
    ASSERT_TRUE(added);
    added->setProperty("Caption", QStringLiteral("Склад: Основной"));
    added->setProperty("Width", 200);
    w.elementChanged(added);

    const QByteArray before = w.document().save(true, "DESIGN.RPT");
    const QString pdf = dir.filePath(QStringLiteral("preview.pdf"));
    pr::reportPrinter().setPreviewHandler([&pdf](pr::Report &report) { pr::exportPdf(report, pdf); });
    w.previewReport();
    pr::reportPrinter().setPreviewHandler({});
    SetDesignerPrintContext(nullptr, nullptr, {});

    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("designer_preview"), QStringLiteral("preview.txt"),
                                              marel::testing::PdfLayoutText(pdf)));
    EXPECT_EQ(w.document().save(true, "DESIGN.RPT"), before) << "the preview printed a copy";
    EXPECT_TRUE(w.document().designing());
    w.setModified(false);
}

} // namespace
