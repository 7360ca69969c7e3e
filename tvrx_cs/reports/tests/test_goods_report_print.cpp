// The printed goods report (unified form ТОРГ-29) from a small set of rows:
// A4 portrait, the title block with the firm, codes, keepers and period,
// one line per row, the count of documents in the summary; the page's text
// is a golden file.

#include "tvrx_cs/reports/GoodsReportPrint.h"

#include "tvrx_cs/core/model/NumberFormats.h"

#include <QScopeGuard>

#include "platform/print/FormDocument.h"
#include "platform/print/Report.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Makes one report row. The texts come in as UTF-8 literals, and rows that are not documents pass
// 0 as their number.
TGoodsReportRow torg29Row(TGoodsReportRowKind kind, int nn, const char *number, const char *date, const char *org,
                          double accounting, double tare)
{
    TGoodsReportRow r;
    r.kind = kind;
    r.nn = nn;
    r.nomDoc = QString::fromUtf8(number);
    r.dateDoc = QString::fromUtf8(date);
    r.orgName = QString::fromUtf8(org);
    r.figures.accounting = accounting;
    r.figures.tareSum = tare;
    // Whether a row has figures follows from its kind, not from its values: document 13 has zero
    // in both sums and still counts as a row with figures, while blank and header rows do not.
    r.hasFigures = kind != TGoodsReportRowKind::Blank && kind != TGoodsReportRowKind::Header;
    return r;
}

// The figures agree with each other: 310 + 1280.5 = 1590.5 and 1590.5 - 45 = 1545.5, and for tare
// 10 + 20 = 30. Keep this when changing a row. Numbering starts again at 1 in the second section,
// so the document count has to come from the rows, 3 + 1 = 4, and not from the last number.
QList<TGoodsReportRow> torg29Rows()
{
    using K = TGoodsReportRowKind;
    return {
        torg29Row(K::Balance, 0, "", "28.02.2026", "ОСТАТОК НА: ", 310, 10),
        torg29Row(K::Blank, 0, "", "", "", 0, 0),
        torg29Row(K::Header, 0, "", "", "ПРИХОД", 0, 0),
        torg29Row(K::Document, 1, "11", "02.03.2026", "ООО \"Поставщик\"", 1280.5, 0),
        torg29Row(K::Document, 2, "12", "03.03.2026", "ООО \"Поставщик\"", 0, 20),
        torg29Row(K::Document, 3, "13", "04.03.2026", "Перевозчик", 0, 0),
        torg29Row(K::Blank, 0, "", "", "", 0, 0),
        torg29Row(K::Total, 0, "", "", "ИТОГО ПРИХОД", 1280.5, 20),
        torg29Row(K::Total, 0, "", "", "ВСЕГО С ОСТАТКОМ", 1590.5, 30),
        torg29Row(K::Blank, 0, "", "", "", 0, 0),
        torg29Row(K::Header, 0, "", "", "РАСХОД", 0, 0),
        torg29Row(K::Document, 1, "21/а", "06.03.2026", "Покупатель", 45, 0),
        torg29Row(K::Blank, 0, "", "", "", 0, 0),
        torg29Row(K::Total, 0, "", "", "ИТОГО РАСХОД", 45, 0),
        torg29Row(K::Balance, 0, "", "01.04.2026", "ОСТАТОК НА: ", 1545.5, 30),
    };
}

} // namespace

// Prints the same rows with and without keepers, then a form with no rows at all. Single captions
// are checked before the golden, so that a failure names the missing text.
TEST(GoodsReportPrint, TheFormHoldsTitleRowsAndDocumentCount)
{
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    mrl::print::RegisterElementClasses();
    // The decimals are process-wide: later tests of this program expect the
    // ones their session set up.
    const TDecimalsSettings saved = DecimalsSettings();
    // The guard is set before the settings change, so they are put back on every way out of the
    // test.
    const auto restore = qScopeGuard([&] { SetDecimalsSettings(saved); });
    // Default settings make the printed decimals independent of earlier tests; the text "1280.50"
    // below relies on them.
    SetDecimalsSettings({});
    TGoodsReportHead head;
    head.firm = QStringLiteral("ООО \"Торговый дом\"");
    head.okpo = QStringLiteral("12345678");
    head.okonh = QStringLiteral("71100");
    head.number = QStringLiteral("7");
    head.from = QDate(2026, 3, 1);
    head.to = QDate(2026, 3, 31);
    const struct {
        const char *name, *keepers, *golden;
    } cases[] = {
        {"with keepers", "Иванова А.П.", "form.txt"},
        {"without keepers", "", "no_keepers.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the keepers differ between the cases. The second case leaves them empty, and the
        // form without rows after the loop uses the head in that state.
        head.keepers = QString::fromUtf8(c.keepers);
        TPrintTvrOtc form(head, torg29Rows());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("torg29.pdf"));
        mrl::print::exportPdf(form.report(), pdf);
        EXPECT_TRUE(marel::testing::PdfPageIsA4(pdf, false));
        const QString text = QString::fromUtf8(marel::testing::PdfLayoutText(pdf));
        // The texts cover fixed captions, codes and dates from the head, and one figure from the
        // rows. The word after the document count does not change with the number.
        for (const char *caption : {"Унифицированная форма №ТОРГ - 29", "0330229", "ТОВАРНЫЙ ОТЧЕТ №", "12345678", "71100",
                                    "01.03.2026", "31.03.2026", "4 документов", "Страница 1", "1280.50"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption;
        // An empty string starts with its terminating zero, so !*c.keepers means "no keepers". The
        // limit caption must appear in exactly that case.
        EXPECT_EQ(text.contains(QStringLiteral("Лимит остатка товаров")), !*c.keepers);
        if (*c.keepers) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.keepers)));
        }
        EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("torg29"), QString::fromLatin1(c.golden),
                                                  marel::testing::PdfLayoutText(pdf)));
    }

    // No rows (a build that failed): the form still prints its title block.
    TPrintTvrOtc empty(head, {});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("empty.pdf"));
    mrl::print::exportPdf(empty.report(), pdf);
    const QString text = QString::fromUtf8(marel::testing::PdfLayoutText(pdf));
    EXPECT_TRUE(text.contains(QStringLiteral("ТОВАРНЫЙ ОТЧЕТ №"))) << text.toStdString();
    // A form without rows prints a count of zero rather than leaving the place blank.
    EXPECT_TRUE(text.contains(QStringLiteral("0 документов"))) << text.toStdString();
}
