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

void previewMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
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
    QWidget *title = w.elementWidget(w.document().findElement(QStringLiteral("LTitle")));
    previewMouse(title, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
    previewMouse(title, QEvent::MouseMove, {42, 2}, Qt::LeftButton);
    previewMouse(title, QEvent::MouseButtonRelease, {42, 2}, Qt::NoButton);
    w.insertElement(QStringLiteral("TQRLabel"));
    QWidget *band = w.elementWidget(w.document().findElement(QStringLiteral("Title")));
    previewMouse(band, QEvent::MouseButtonPress, {403, 30}, Qt::LeftButton);
    previewMouse(band, QEvent::MouseButtonRelease, {403, 30}, Qt::NoButton);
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
