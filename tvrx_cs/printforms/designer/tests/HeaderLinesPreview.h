#pragma once
// For the tests of the buttons that open the designer: the preview of a
// form of one header value ("Номер <<НОМЕР>>") and one line field
// (NAME_PREDM), read back as text. It runs once the button has switched the
// designer on, and leaves the mode off and the print context empty.
//
//   ASSERT_TRUE(button());
//   const QString text = PreviewHeaderLinesForm(dir.path());

#include "tvrx_cs/printforms/designer/FormDesigner.h"
#include "tvrx_cs/printforms/designer/PrintFormEditor.h"

#include "platform/base/CodePage.h"
#include "platform/print/Report.h"
#include "platform/print/ReportPrinter.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"

#include <QFile>
#include <QString>

namespace tvrx::testing {

// Empty when the form could not be written or the designer did not open it.
inline QString PreviewHeaderLinesForm(const QString &folder)
{
    namespace pr = mrl::print;
    // kept as a user keeps it, in Windows-1251
    const QString path = folder + QStringLiteral("/header_lines_form.txt");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(mrl::codepage::toCp1251(QString::fromUtf8(
            marel::testing::ReadGolden(QStringLiteral("designer_preview"), QStringLiteral("header_lines_form.txt")))));
    }
    TIFormDesigner *designer = OpenDesignDocumentFile(path);
    QString text;
    if (designer) {
        const QString pdf = folder + QStringLiteral("/header_lines_preview.pdf");
        pr::reportPrinter().setPreviewHandler([&pdf](pr::Report &report) { pr::exportPdf(report, pdf); });
        designer->previewReport();
        pr::reportPrinter().setPreviewHandler({});
        text = QString::fromUtf8(marel::testing::PdfLayoutText(pdf));
        QFile::remove(pdf);
    }
    SetDesignerActive(false);
    SetDesignerPrintContext(nullptr, nullptr, {});
    return text;
}

} // namespace tvrx::testing
