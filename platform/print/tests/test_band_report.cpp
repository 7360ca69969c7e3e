// The banded engine over small templates and rows in memory: what goes on
// which page, at which moment program elements are worked out, and that
// the data walk leaves the rows where they were.

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormFixture.h"
#include "platform/print/PreparedReport.h"
#include "platform/print/tests/PdfText.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <numeric>

namespace {

namespace pr = mrl::print;

// Rows of one group stand together. The quantities add up to 5, 6.5 and 10 per group and 21.5 in
// all, the figures the tests below expect.
const char *const goodsRows = "[Source1]\n"
                              "GRP:S\tNAME:S\tQTY:F\n"
                              "Молочное\tМолоко\t2\n"
                              "Молочное\tКефир\t3\n"
                              "Хлеб\tБатон\t5\n"
                              "Хлеб\tРжаной\t1.5\n"
                              "Чай\tЗеленый\t10\n";

// A band of Type, Height pixels, holding Elements (text form lines).
QString bandText(const QString &name, const QString &type, int height, const QString &elements,
                 const QString &extra = {})
{
    // The last arg call fills %3 to %5 in one pass, so a percent sign inside the elements is not
    // taken for a place marker. Extra properties come before the elements because a band's own
    // properties precede its child objects.
    return QStringLiteral("  object %1: TQRBand\n    Left = 0\n    Width = 700\n    Height = %2\n"
                          "    BandType = %3\n%4%5  end\n")
        .arg(name)
        .arg(height)
        .arg(type, extra, elements);
}

QString textElement(const QString &cls, const QString &name, int left, const QString &props)
{
    // Top is the same for all elements made here, which is what lets pageLines join the elements
    // of one band into one line. Props must bring their own indentation and line ends.
    return QStringLiteral("    object %1: %2\n      Left = %3\n      Top = 2\n      Width = 150\n"
                          "      Height = 17\n%4    end\n")
        .arg(name, cls)
        .arg(left)
        .arg(props);
}

QString dbText(const QString &name, int left, const QString &field)
{
    // The source is fixed to Source1; elements over other rows are made with textElement directly.
    return textElement(QStringLiteral("TQRDBText"), name, left,
                       QStringLiteral("      DataSource = Source1\n      DataField = '%1'\n").arg(field));
}

QString label(const QString &name, int left, const QString &caption, const QString &more = {})
{
    // The caption is put between the quotes as it stands, so it must not hold an apostrophe
    // itself.
    return textElement(QStringLiteral("TProgLabel"), name, left,
                       QStringLiteral("      Caption = '%1'\n%2").arg(caption, more));
}

QByteArray formText(const QString &bands, const QString &reportProps = {}, const QString &more = {})
{
    // Bands are siblings of the report object, not its children, and what More adds (groups,
    // links, further sources) follows them. The text is encoded in cp1251, so Cyrillic captions
    // reach the loader as single bytes. It must end in exactly "end\n", as twoReports cuts that
    // line off by length.
    return mrl::codepage::toCp1251(QStringLiteral("object TIDesignForm\n"
                                                  "  object QuickReport1: TQuickReport\n"
                                                  "    DataSource = Source1\n"
                                                  "    TopOffsetMM = 10\n    LeftOffsetMM = 10\n"
                                                  "    BottomOffsetMM = 10\n%1"
                                                  "  end\n"
                                                  "  object Source1: TDataSource\n  end\n%2%3end\n")
                                       .arg(reportProps, bands, more));
}

// Page lines as one text, so a failure shows them.
std::string joinedLines(const QStringList &lines) { return lines.join(u" / ").toStdString(); }
std::string joinedLines(std::initializer_list<const char *> lines)
{
    // The literals are UTF-8 and are decoded here, so that expected and actual lines go through
    // the same joining.
    QStringList out;
    for (const char *l : lines)
        out.append(QString::fromUtf8(l));
    return joinedLines(out);
}

// Members are destroyed in reverse order: the report goes before the rows and the document it was
// built on. Keep the declarations in this order.
struct Rendered {
    std::unique_ptr<pr::TIDesignForm> doc;
    std::unique_ptr<pr::FormFixture> rows;
    std::unique_ptr<pr::BandReport> report;
};

Rendered render(const QByteArray &form, const char *fixture)
{
    // The order matters: element classes are registered before the text is loaded, and the rows
    // are bound before the report is laid out over them. A section name of the fixture, such as
    // [Source1], is the name of a TDataSource on the form.
    pr::RegisterElementClasses();
    Rendered r;
    r.doc = pr::LoadRunDocument(form, false, QStringLiteral("test.txt"));
    r.rows = std::make_unique<pr::FormFixture>(QByteArray(fixture));
    r.rows->bind(*r.doc);
    r.report = std::make_unique<pr::BandReport>(*r.doc);
    r.report->layoutOnPage();
    return r;
}

// The texts of a page top to bottom, left to right, one string per line.
QStringList pageLines(const pr::LaidPage &page)
{
    // The pointers lead into the caller's page, so they hold only while that page lives; the
    // result contains copies of the texts.
    QList<const pr::PageItem *> texts;
    for (const pr::PageItem &item : page.items)
        if (item.kind == pr::PageItem::Text)
            texts.append(&item);
    // Tops no more than 1 apart count as one line, and then the left edge decides: items at tops
    // 100 and 100.5 with lefts 300 and 20 come out with the second one first. This needs real
    // lines to stand clearly further apart than 1, as bands 20 high do.
    std::stable_sort(texts.begin(), texts.end(), [](const pr::PageItem *a, const pr::PageItem *b) {
        if (std::abs(a->rect.top() - b->rect.top()) > 1)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList lines;
    qreal top = -100;
    for (const pr::PageItem *t : texts) {
        // Each item is compared with the one before it, not with the first of its line. Items on
        // one line are joined by a bar, so a name and its quantity read "Молоко|2". The check for
        // an empty list makes sure that the first item opens a line wherever it lies.
        if (std::abs(t->rect.top() - top) > 1 || lines.isEmpty())
            lines.append(t->text);
        else
            lines.last() += u'|' + t->text;
        top = t->rect.top();
    }
    return lines;
}

QByteArray groupedReport(int detailHeight = 20)
{
    // Both sums share these properties. GS adds ResetBand and so starts again after each group
    // footer; TS has none and runs on to the summary.
    const QString sumProps = QStringLiteral("      DataSource = Source1\n      DataField = 'QTY'\n"
                                            "      PrintMask = '#,##0.00'\n");
    return formText(
        bandText(QStringLiteral("PageHead"), QStringLiteral("rbPageHeader"), 20,
                 textElement(QStringLiteral("TQRSysData"), QStringLiteral("PageNo"), 500,
                             QStringLiteral("      Data = qrsPageNumber\n      Text = 'Стр. '\n")))
            + bandText(QStringLiteral("GroupHead"), QStringLiteral("rbGroupHeader"), 20,
                       dbText(QStringLiteral("G"), 0, QStringLiteral("GRP")))
            + bandText(QStringLiteral("Detail"), QStringLiteral("rbDetail"), detailHeight,
                       dbText(QStringLiteral("N"), 20, QStringLiteral("NAME"))
                           + dbText(QStringLiteral("Q"), 300, QStringLiteral("QTY")))
            + bandText(QStringLiteral("GroupFoot"), QStringLiteral("rbGroupFooter"), 20,
                       label(QStringLiteral("GL"), 20, QStringLiteral("Итого"))
                           + textElement(QStringLiteral("TQRDBCalc"), QStringLiteral("GS"), 300,
                                         sumProps + QStringLiteral("      ResetBand = GroupFoot\n")))
            + bandText(QStringLiteral("Total"), QStringLiteral("rbSummary"), 20,
                       label(QStringLiteral("TL"), 20, QStringLiteral("Всего"))
                           + textElement(QStringLiteral("TQRDBCalc"), QStringLiteral("TS"), 300, sumProps)),
        {},
        QStringLiteral("  object Group1: TQRGroup\n    DataSource = Source1\n    DataField = 'GRP'\n"
                       "    HeaderBand = GroupHead\n    FooterBand = GroupFoot\n  end\n"));
}

TEST(BandReport, GroupSumsResetPerGroupAndTheSummaryTotals)
{
    // Plain fields print without a mask, so 1.5 stays "1.5", while the sums go through '#,##0.00':
    // 2 + 3 gives "5.00", 5 + 1.5 gives "6.50" and the total is "21.50".
    const Rendered r = render(groupedReport(), goodsRows);
    ASSERT_EQ(r.report->pageCount(), 1);
    EXPECT_EQ(joinedLines(pageLines(r.report->pages()[0])),
              joinedLines({"Стр. 1", "Молочное", "Молоко|2", "Кефир|3", "Итого|5.00", "Хлеб", "Батон|5", "Ржаной|1.5",
                           "Итого|6.50", "Чай", "Зеленый|10", "Итого|10.00", "Всего|21.50"}));
}

TEST(BandReport, PagesBreakAndNumberThemselves)
{
    // detail bands of 400 pixels: two fit on a page of A4 with the headers
    const Rendered r = render(groupedReport(400), goodsRows);
    // Five rows at two to a page need at least three pages. The exact count is left open, as the
    // group bands and the summary take room too.
    ASSERT_GE(r.report->pageCount(), 3);
    for (int i = 0; i < r.report->pageCount(); ++i)
        EXPECT_EQ(pageLines(r.report->pages()[i]).value(0), QStringLiteral("Стр. %1").arg(i + 1));
    // The total still covers all rows, so the running sum must survive the page breaks.
    EXPECT_TRUE(pageLines(r.report->pages().last()).contains(QStringLiteral("Всего|21.50")));
}

// Two report pages: the grouped goods, then a price list over rows of its
// own with its own title, detail numbers and total.
const char *const twoReportRows = "[Source1]\n"
                                  "GRP:S\tNAME:S\tQTY:F\n"
                                  "Молочное\tМолоко\t2\n"
                                  "Молочное\tКефир\t3\n"
                                  "Хлеб\tБатон\t5\n"
                                  "Хлеб\tРжаной\t1.5\n"
                                  "Чай\tЗеленый\t10\n"
                                  "[Source2]\n"
                                  "ITEM:S\tPRICE:F\n"
                                  "Соль\t12\n"
                                  "Сахар\t80.5\n";

// The first form is decoded, loses its last four characters ("end\n") so that the form stays open,
// and is encoded again together with the second report's objects. A detail height of 400 makes the
// first report run over several pages.
QByteArray twoReports(int firstDetailHeight = 20)
{
    // the grouped report without its closing line, then the second
    const QString first = mrl::codepage::fromCp1251(groupedReport(firstDetailHeight)).chopped(4);
    // No band names the report it belongs to: the bands of each report stand after its own
    // TQuickReport object, so the order of these pieces matters. ReportTitle occurs only in this
    // second report, and tests use that line as the place to insert further properties.
    const QString second =
        QStringLiteral("  object QuickReport2: TQuickReport\n    DataSource = Source2\n"
                       "    TopOffsetMM = 10\n    LeftOffsetMM = 10\n    BottomOffsetMM = 10\n"
                       "    ReportTitle = 'Цены'\n  end\n")
        + bandText(QStringLiteral("PageHead2"), QStringLiteral("rbPageHeader"), 20,
                   textElement(QStringLiteral("TQRSysData"), QStringLiteral("PageNo2"), 500,
                               QStringLiteral("      Data = qrsPageNumber\n      Text = 'Лист '\n")))
        + bandText(QStringLiteral("Title2"), QStringLiteral("rbTitle"), 20,
                   textElement(QStringLiteral("TQRSysData"), QStringLiteral("T2"), 20,
                               QStringLiteral("      Data = qrsReportTitle\n")))
        + bandText(QStringLiteral("Detail2"), QStringLiteral("rbDetail"), 20,
                   textElement(QStringLiteral("TQRSysData"), QStringLiteral("No2"), 0,
                               QStringLiteral("      Data = qrsDetailNo\n"))
                       + textElement(QStringLiteral("TQRDBText"), QStringLiteral("I2"), 20,
                                     QStringLiteral("      DataSource = Source2\n      DataField = 'ITEM'\n"))
                       + textElement(QStringLiteral("TQRDBText"), QStringLiteral("P2"), 300,
                                     QStringLiteral("      DataSource = Source2\n      DataField = 'PRICE'\n")))
        + bandText(QStringLiteral("Total2"), QStringLiteral("rbSummary"), 20,
                   label(QStringLiteral("TL2"), 20, QStringLiteral("Позиций"))
                       + textElement(QStringLiteral("TQRDBCalc"), QStringLiteral("TC2"), 300,
                                     QStringLiteral("      DataSource = Source2\n      DataField = 'PRICE'\n"
                                                    "      Operation = qrcCount\n      PrintMask = '0'\n")))
        + QStringLiteral("  object Source2: TDataSource\n  end\n");
    return mrl::codepage::toCp1251(first + second + QStringLiteral("end\n"));
}

// Each report page lays out its own bands over its own data, from a new
// page, the page numbers running on; none of its bands shows on the other.
TEST(BandReport, ReportPagesLayOutOneAfterAnother)
{
    {
        const Rendered r = render(twoReports(), twoReportRows);
        // The first report fits on one page at the default height, so the second must open page 2.
        // There the page number runs on ("Лист 2"), while the detail numbers start at 1 over the
        // second report's own rows. TC2 counts rows, hence 2 and not the sum 92.5.
        ASSERT_EQ(r.report->pageCount(), 2);
        EXPECT_EQ(joinedLines(pageLines(r.report->pages()[0])),
                  joinedLines({"Стр. 1", "Молочное", "Молоко|2", "Кефир|3", "Итого|5.00", "Хлеб", "Батон|5",
                               "Ржаной|1.5", "Итого|6.50", "Чай", "Зеленый|10", "Итого|10.00", "Всего|21.50"}));
        EXPECT_EQ(joinedLines(pageLines(r.report->pages()[1])),
                  joinedLines({"Лист 2", "Цены", "1|Соль|12", "2|Сахар|80.5", "Позиций|2"}));
    }
    // the first report running over pages: the second starts after its
    // last page, its title once, the numbers running on
    const Rendered r = render(twoReports(400), twoReportRows);
    const int pages = r.report->pageCount();
    // At least three pages for the first report, as in the test of page breaks, and one for the
    // second.
    ASSERT_GE(pages, 4);
    for (int i = 0; i < pages - 1; ++i)
        EXPECT_EQ(pageLines(r.report->pages()[i]).value(0), QStringLiteral("Стр. %1").arg(i + 1));
    // The last page belongs to the second report, so the first one's total has to be on the page
    // before it, at index pages - 2.
    EXPECT_TRUE(pageLines(r.report->pages()[pages - 2]).contains(QStringLiteral("Всего|21.50")));
    const QStringList last = pageLines(r.report->pages()[pages - 1]);
    EXPECT_EQ(last.value(0), QStringLiteral("Лист %1").arg(pages));
    EXPECT_EQ(last.count(QStringLiteral("Цены")), 1);
    EXPECT_TRUE(last.contains(QStringLiteral("Позиций|2"))) << joinedLines(last);
}

// A landscape report page after a portrait one prints on landscape paper;
// a page of a paper the engine does not know is refused before anything
// is written.
TEST(BandReport, EachReportPageKeepsItsPaper)
{
    QByteArray form = twoReports();
    // Only the second report has a ReportTitle line, so the orientation lands there alone and the
    // first report keeps the default.
    form.replace("    ReportTitle = '", "    Orientation = poLandscape\n    ReportTitle = '");
    const Rendered r = render(form, twoReportRows);
    ASSERT_EQ(r.report->pageCount(), 2);
    EXPECT_EQ(r.report->pageSetupOf(0).orientation, QPageLayout::Portrait);
    EXPECT_EQ(r.report->pageSetupOf(1).orientation, QPageLayout::Landscape);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("two.pdf"));
    pr::exportPdf(*r.report, path);
    const QStringList sizes = mrl::printtest::pdfPageSizes(path);
    if (sizes.isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    // Sizes are rounded points: A4 is 595.276 x 841.89, so 595x842 upright and the same figures
    // swapped when it lies on its side. The file must hold a size per page, not one for the whole
    // document.
    EXPECT_EQ(sizes, (QStringList{QStringLiteral("595x842"), QStringLiteral("842x595")}));
    const QStringList pages = mrl::printtest::pdfPages(path);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Сахар"))) << pages[1].toStdString();

    QByteArray unknown = twoReports();
    unknown.replace("    ReportTitle = '", "    PaperSize = 'Z9'\n    ReportTitle = '");
    pr::RegisterElementClasses();
    // The document is loaded by hand, without rows, because the constructor itself has to raise:
    // the paper is checked before any data or layout is needed. The message names QuickReport2,
    // the one report of the two that was changed.
    const auto doc = pr::LoadRunDocument(unknown, false, QStringLiteral("test.txt"));
    try {
        pr::BandReport report(*doc);
        ADD_FAILURE() << "made a report";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Неизвестный размер бумаги «Z9» на странице QuickReport2 отчета"));
    }
}

// A prepared report saved and opened again, without its rows, prints the
// same text on the same papers; a file that is none is refused, naming it.
TEST(BandReport, APreparedReportSavedAndLoadedPrintsTheSame)
{
    QByteArray form = twoReports();
    form.replace("    ReportTitle = '", "    Orientation = poLandscape\n    ReportTitle = '");
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("two.mrp"));
    // The second PDF is made from the loaded file alone, the first from the live report, and the
    // two are compared at the end.
    const QString first = dir.filePath(QStringLiteral("first.pdf")), again = dir.filePath(QStringLiteral("again.pdf"));
    {
        // The inner scope destroys the report, its document and its rows before the file is
        // loaded, so nothing but the saved file can supply the pages.
        const Rendered r = render(form, twoReportRows);
        pr::exportPdf(*r.report, first);
        pr::SavePreparedReport(*r.report, saved);
    }
    pr::PreparedReport loaded = pr::PreparedReport::Load(saved);
    EXPECT_EQ(loaded.pageCount(), 2);
    pr::exportPdf(loaded, again);
    const QStringList before = mrl::printtest::pdfPages(first);
    if (before.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The text is compared page by page with its layout, the paper sizes separately, since the two
    // pages differ in orientation.
    EXPECT_EQ(mrl::printtest::pdfPages(again), before);
    EXPECT_EQ(mrl::printtest::pdfPageSizes(again), mrl::printtest::pdfPageSizes(first));

    QFile other(dir.filePath(QStringLiteral("other.mrp")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("MRLPREP"); // cut short
    other.close();
    // Two kinds of wrong file: one that ends after a few bytes, and a complete file of another
    // format, the PDF written above. Both must give the same message with the path in it.
    for (const QString &bad : {other.fileName(), first}) {
        try {
            pr::PreparedReport::Load(bad);
            ADD_FAILURE() << "loaded " << bad.toStdString();
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Файл %1 не является подготовленным отчетом").arg(bad));
        }
    }
}

TEST(BandReport, BandTallerThanThePagePrintsOnceCut)
{
    const Rendered r = render(formText(bandText(QStringLiteral("Detail"), QStringLiteral("rbDetail"), 5000,
                                                dbText(QStringLiteral("N"), 20, QStringLiteral("NAME")))),
                              goodsRows);
    // Each of the five rows fills a page, and what does not fit is cut, not carried over. A band
    // that kept asking for a new page to fit on would never finish. Index 4 is therefore the fifth
    // row.
    EXPECT_EQ(r.report->pageCount(), 5); // one page per row, no endless pages
    EXPECT_EQ(pageLines(r.report->pages()[4]), QStringList{"Зеленый"});
}

TEST(BandReport, StretchingMemoContinuesOnTheNextPage)
{
    QString lines;
    for (int i = 1; i <= 80; ++i)
        lines += QStringLiteral("        'Строка %1'\n").arg(i);
    // The last line end is chopped so that the closing bracket follows the last string directly.
    // StretchBand lets the band of 20 grow with the memo's 80 lines.
    const QString memo = QStringLiteral("    object M: TProgMemo\n      Left = 20\n      Top = 0\n      Width = 400\n"
                                        "      Height = 17\n      StretchBand = True\n      Lines.Strings = (\n%1)\n"
                                        "    end\n")
                             .arg(lines.chopped(1));
    // The fixture has a heading but no rows, so the title band is all there is to lay out.
    const Rendered r = render(formText(bandText(QStringLiteral("Title"), QStringLiteral("rbTitle"), 20, memo)),
                              "[Source1]\nX:S\n");
    ASSERT_EQ(r.report->pageCount(), 2);
    const QString first = pageLines(r.report->pages()[0]).join(u'\n');
    const QString second = pageLines(r.report->pages()[1]).join(u'\n');
    EXPECT_TRUE(first.startsWith(QStringLiteral("Строка 1\n")));
    EXPECT_FALSE(first.contains(QStringLiteral("Строка 80")));
    EXPECT_TRUE(second.endsWith(QStringLiteral("Строка 80")));
    // every line once
    for (int i = 1; i <= 80; ++i)
        EXPECT_EQ((first + u'\n' + second).count(QRegularExpression(QStringLiteral("^Строка %1$").arg(i),
                                                                    QRegularExpression::MultilineOption)),
                  1)
            << i;
}

TEST(BandReport, DetailLinkPrintsTheLinesOfEachMasterRow)
{
    // The section heading links the rows: a line belongs to the Source1 row whose ID equals its
    // DOC. Document 1 has two lines and document 2 has one.
    const char *rows = "[Source1]\nID:I\tNAME:S\n1\tНакладная 1\n2\tНакладная 2\n"
                       "[Lines master=Source1:ID>DOC]\nDOC:I\tGOODS:S\n1\tМолоко\n1\tХлеб\n2\tСыр\n";
    const QString lineBand = bandText(QStringLiteral("LineBand"), QStringLiteral("rbSubDetail"), 20,
                                      textElement(QStringLiteral("TQRDBText"), QStringLiteral("LG"), 40,
                                                  QStringLiteral("      DataSource = Lines\n"
                                                                 "      DataField = 'GOODS'\n")));
    // Link1 joins the parts: it names the rows (Lines), the band that prints them (LineBand) and
    // the report whose rows lead (QuickReport1). The lines must follow their own master row
    // instead of being printed together at the end.
    const Rendered r = render(
        formText(bandText(QStringLiteral("Detail"), QStringLiteral("rbDetail"), 20,
                          dbText(QStringLiteral("N"), 0, QStringLiteral("NAME")))
                     + lineBand,
                 {},
                 QStringLiteral("  object Lines: TDataSource\n  end\n"
                                "  object Link1: TQRDetailLink\n    DataSource = Lines\n    DetailBand = LineBand\n"
                                "    Master = QuickReport1\n  end\n")),
        rows);
    EXPECT_EQ(joinedLines(pageLines(r.report->pages()[0])),
              joinedLines({"Накладная 1", "Молоко", "Хлеб", "Накладная 2", "Сыр"}));
}

TEST(BandReport, ColumnsFlowDownThenAcross)
{
    const Rendered r = render(formText(bandText(QStringLiteral("Detail"), QStringLiteral("rbDetail"), 400,
                                                dbText(QStringLiteral("N"), 0, QStringLiteral("NAME"))),
                                       QStringLiteral("    Columns = 2\n    ColumnMarginMM = 5\n")),
                              goodsRows);
    // Bands of 400 fit twice in a column, so two columns take four rows and the fifth needs a
    // second page.
    ASSERT_EQ(r.report->pageCount(), 2);
    QList<QPointF> at;
    for (const pr::PageItem &item : r.report->pages()[0].items)
        at.append(item.rect.topLeft());
    // One item per row, in the order they were laid out; the indexes below rely on there being
    // four.
    ASSERT_EQ(at.size(), 4);
    EXPECT_EQ(at[0].x(), at[1].x());  // down the first column
    EXPECT_GT(at[2].x(), at[0].x() + 300); // then the second
    // The second column starts at the height of the first row again, not below the second.
    EXPECT_EQ(at[2].y(), at[0].y());
}

TEST(BandReport, ProgramElementsAreWorkedOutAtTheirMoments)
{
    const QString elements =
        label(QStringLiteral("A"), 0, QStringLiteral("<<report>>"), QStringLiteral("      PrintEvent = peBeforeReport\n"))
        + label(QStringLiteral("B"), 200, QStringLiteral("<<print>>"))
        + label(QStringLiteral("C"), 400, QStringLiteral("<<after>>"),
                QStringLiteral("      PrintEvent = peAfterBand\n      TargetBand = Detail\n"));
    // Built by hand because render() lays the report out at once, and the hook has to be in place
    // before the first layout.
    const Rendered r = [&] {
        pr::RegisterElementClasses();
        Rendered out;
        out.doc = pr::LoadRunDocument(formText(bandText(QStringLiteral("Detail"), QStringLiteral("rbDetail"), 20,
                                                        elements)),
                                      false);
        out.rows = std::make_unique<pr::FormFixture>("[Source1]\nX:I\n1\n2\n");
        out.rows->bind(*out.doc);
        out.report = std::make_unique<pr::BandReport>(*out.doc);
        return out;
    }();
    QStringList moments;
    // Each call is noted as element:moment:band, with "-" where there is no band. The list is
    // captured by reference, so it has to outlive the layout.
    r.report->setCalcHook([&](pr::FormProgElement &e, pr::PrintEvent event, pr::TQRBand *band) {
        moments.append(QStringLiteral("%1:%2:%3").arg(e.objectName()).arg(int(event)).arg(band ? band->objectName()
                                                                                                 : QStringLiteral("-")));
    });
    mrl::data::DataSet *rows = r.rows->dataSet(QStringLiteral("Source1"));
    // The rows stand on the second of two when the layout starts, which makes both effects
    // visible: the walk still begins at the first row, and it has to come back to index 1
    // afterwards.
    rows->last();
    r.report->layoutOnPage();
    // A is worked out once, before the report and outside any band. B and C come once per row, B
    // as the band prints (2) and C after it (3), so two rows give five calls.
    EXPECT_EQ(moments, QStringList({"A:0:-", "B:2:Detail", "C:3:Detail", "B:2:Detail", "C:3:Detail"}));
    // markers print raw until the evaluator comes
    EXPECT_EQ(pageLines(r.report->pages()[0]).value(0), QStringLiteral("<<report>>|<<print>>"));
    // the walk leaves the rows on the row they were on
    EXPECT_EQ(rows->currentRow(), 1);
}

TEST(BandReport, PdfShowsThePagesOfTheLayout)
{
    const Rendered r = render(groupedReport(), goodsRows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("goods.pdf"));
    pr::exportPdf(*r.report, path);
    const QStringList pages = mrl::printtest::pdfPages(path);
    if (pages.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_EQ(pages.size(), 1);
    // Only fragments are looked for, as pdftotext sets the gaps between columns itself.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Ржаной"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("21.50")));
}

// A page drawn small enough to compare quickly.
QImage pageImage(const pr::Report::PagePaint &paint)
{
    // At a scale of a quarter the image covers 800 x 1132 units of the page. It has to be filled
    // first: a new QImage holds undefined pixels, which would make equal pages compare as
    // different.
    QImage image(200, 283, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(0.25, 0.25);
    paint(painter);
    return image;
}

// Printing takes each page as it is laid out and keeps none; the pages are
// the ones the preview's whole layout shows, in order, page numbers, group
// sums, cut bands and memos continued on the next page included.
TEST(BandReport, StreamedPagesAreThoseOfTheWholeLayout)
{
    QString memoLines;
    for (int i = 1; i <= 80; ++i)
        memoLines += QStringLiteral("        'Строка %1'\n").arg(i);
    const QString memo = QStringLiteral("    object M: TProgMemo\n      Left = 20\n      Top = 0\n      Width = 400\n"
                                        "      Height = 17\n      StretchBand = True\n      Lines.Strings = (\n%1)\n"
                                        "    end\n")
                             .arg(memoLines.chopped(1));
    struct Case {
        const char *what;
        QByteArray form;
        const char *rows;
    };
    // Most cases carry something over a page break: page numbers, running sums or the rest of a
    // memo. These are what a page by page run could lose while a single page still looked right.
    const Case cases[] = {
        {"one page", groupedReport(), goodsRows},
        {"page breaks with headers, numbers and sums", groupedReport(400), goodsRows},
        {"bands taller than the page", formText(bandText(QStringLiteral("Detail"), QStringLiteral("rbDetail"), 5000,
                                                         dbText(QStringLiteral("N"), 20, QStringLiteral("NAME")))),
         goodsRows},
        {"two report pages", twoReports(400), twoReportRows},
        {"memo continued", formText(bandText(QStringLiteral("Title"), QStringLiteral("rbTitle"), 20, memo)), "[Source1]\nX:S\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Rendered r = render(c.form, c.rows);
        // The pages of the whole layout are painted before streaming starts, because streaming
        // leaves the report without kept pages.
        QList<QImage> kept;
        for (int i = 0; i < r.report->pageCount(); ++i)
            kept.append(pageImage([&](QPainter &p) { r.report->paintPage(p, i); }));
        ASSERT_FALSE(kept.isEmpty());
        QList<int> order;
        QList<QImage> streamed;
        // The callback paints at once and keeps only the image: the page behind the paint function
        // is not held once the run has moved on. The return value is the number of pages.
        const int pages = r.report->streamPages(r.report->pageSetup().printableSize(),
                                                [&](int index, const pr::Report::PagePaint &paint) {
                                                    order.append(index);
                                                    streamed.append(pageImage(paint));
                                                });
        EXPECT_EQ(pages, kept.size());
        // Expected indexes are 0, 1, 2 and so on, which catches a page that is skipped, repeated
        // or delivered out of order.
        QList<int> expected(pages);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(order, expected);
        // The loop below reads both lists by the same index, so a difference in length has to stop
        // the test here.
        ASSERT_EQ(streamed.size(), kept.size());
        for (int i = 0; i < pages; ++i)
            EXPECT_TRUE(streamed[i] == kept[i]) << "page " << i + 1;
        EXPECT_TRUE(r.report->pages().isEmpty()) << "pages kept after printing";
    }
}

// Pages From..To of Copies collated copies, each page as it is laid out.
TEST(BandReport, PrintingARangeInCopiesPaintsThosePages)
{
    // From and To count from 1, and 0 leaves that end open. Painted is the number of pages over
    // all copies.
    struct Case {
        int from, to, copies;
        int painted;
    };
    const Rendered r = render(groupedReport(400), goodsRows);
    const int pages = r.report->pageCount();
    // The case 2..3 needs a third page to exist.
    ASSERT_GE(pages, 3);
    // Pages 2 and 3 in two copies give 4, and 2 to the end gives pages - 1. A To beyond the last
    // page is cut back, so the last page in three copies gives 3. A From beyond the last page
    // paints nothing and is no error.
    const Case cases[] = {
        {0, 0, 1, pages}, {2, 3, 2, 4}, {2, 0, 1, pages - 1}, {pages, pages + 5, 3, 3}, {pages + 1, 0, 2, 0},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << ".." << c.to << " x" << c.copies);
        QPdfWriter writer(dir.filePath(QStringLiteral("range.pdf")));
        EXPECT_EQ(pr::renderReport(*r.report, writer, c.from, c.to, c.copies), c.painted);
    }
}

TEST(BandReport, FormWithoutReportIsRefused)
{
    pr::RegisterElementClasses();
    // The empty form loads without complaint; it is the report's constructor that refuses it.
    const auto doc = pr::LoadRunDocument("object TIDesignForm\nend\n", false);
    try {
        pr::BandReport report(*doc);
        ADD_FAILURE() << "made a report";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Нет элемента \"Отчет\" на форме"));
    }
}

// A listener that sizes an element's font at the detail's moment, row by
// row (a long number in a smaller font), is drawn in that font.
TEST(BandReport, AFontChangedAtABandMomentIsTheOneDrawn)
{
    // Sets sizes 6, 7, 8, 9 and 10 for the five rows, each just before its detail band. It is
    // called for other bands too, hence the check of the type.
    struct Sizer : pr::PrintEvents {
        pr::FormControl *name = nullptr;
        int next = 6;
        bool beforeBand(pr::TQRBand &band) override
        {
            if (band.BandType == QLatin1String("rbDetail"))
                name->font()->setSize(next++);
            return true;
        }
    };
    const QByteArray form = formText(bandText(QStringLiteral("Detail"), QStringLiteral("rbDetail"), 20,
                                              dbText(QStringLiteral("Name"), 0, QStringLiteral("NAME"))));
    Rendered r = render(form, goodsRows);
    Sizer sizer;
    sizer.name = qobject_cast<pr::FormControl *>(r.doc->findElement(QStringLiteral("Name")));
    // The cast gives null for a missing element as well as for one of another class; the listener
    // uses the pointer unchecked.
    ASSERT_NE(sizer.name, nullptr);
    // Without this the element would take its parent's font rather than the size set on its own.
    sizer.name->ParentFont = false;
    // The report gets a bare pointer, so the listener has to live through the layout. render() has
    // already laid the report out once without it; the sizes read below come from the second
    // layout.
    r.report->setEvents(&sizer);
    r.report->layoutOnPage();
    QList<int> sizes;
    for (const pr::PageItem &item : r.report->pages().value(0).items)
        if (item.kind == pr::PageItem::Text)
            sizes << item.font.pixelSize();
    ASSERT_EQ(sizes.size(), 5);
    // Strictly rising sizes show that each item holds the font as it was at its own row. Items
    // sharing the element's live font would all show the last size.
    for (int i = 1; i < sizes.size(); ++i)
        EXPECT_GT(sizes[i], sizes[i - 1]) << i;
}

TEST(BandReport, FontsAndMasks)
{
    // The lower-case name shows that case does not matter in the lookup. The Liberation families
    // have the same character widths as the fonts they replace, so texts keep their length.
    EXPECT_EQ(pr::BandReport::fontFamilyFor(QStringLiteral("arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(pr::BandReport::fontFamilyFor(QStringLiteral("Times New Roman")), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(pr::BandReport::fontFamilyFor(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
    struct Case {
        double value;
        const char *mask;
        const char *text;
    };
    // The cases cover thousands groups with rounding to two places, a minus sign, a small negative
    // that rounds to zero and loses its sign, an empty mask that prints the plain number, and
    // 999.5, which rounds up to 1000 and so gains a separator.
    for (const Case &c : {Case{1234567.891, "#,##0.00", "1,234,567.89"}, Case{-5, "0.0", "-5.0"},
                          Case{-0.001, "0.00", "0.00"}, Case{21.5, "", "21.5"}, Case{999.5, "#,##0", "1,000"}})
        EXPECT_EQ(pr::FormatPrintMask(c.value, QString::fromLatin1(c.mask)), QString::fromUtf8(c.text)) << c.mask;
}

} // namespace
