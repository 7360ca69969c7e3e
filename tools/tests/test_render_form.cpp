// The render tool as an outside reader sees its output: the sample template
// with rows in memory, checked with poppler (text, page image, fonts, page
// size) against the golden files of testing/golden/goods_by_group.

#include "testing/BuildTree.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using marel::testing::BuildTreePath;
using marel::testing::GoldenPath;
using marel::testing::MatchesGolden;

// Runs the render tool and checks what it writes. The fixture prints the sample template to a PDF
// anew before each of its tests, which then compare that file's text, first page, fonts and page
// size with what is expected. The tests outside the fixture need no poppler: they give the tool
// bad input, or convert the sample between its two forms. All runs go through renderFormRun, which
// joins both output streams and hands back the exit code on request.
QByteArray renderFormRun(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    // On a failed start or a timeout *exitCode is left as it was, so a caller should preset it to
    // a value its check rejects: -1 where 0 is expected, 0 where 1 is.
    if (!p.waitForFinished(120000))
        return {};
    if (exitCode)
        *exitCode = p.exitCode();
    return p.readAllStandardOutput() + p.readAllStandardError();
}

class RenderFormTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the poppler programs the test is skipped, not failed, and its body does not run.
        if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(m_dir.isValid());
        m_pdf = m_dir.filePath(QStringLiteral("goods.pdf"));
        int code = -1;
        // The data file and the --now time are fixed, so the printed page does not depend on a
        // database or on the day of the run, and can be held against stored files.
        const QByteArray out = renderFormRun(
            BuildTreePath(QStringLiteral(MAREL_RENDER_FORM)),
            {BuildTreePath(QStringLiteral(MAREL_DEMO_REPORTS)) + QStringLiteral("/GOODS_BY_GROUP.txt"),
             QStringLiteral("--data"), GoldenPath(QStringLiteral("goods_by_group"), QStringLiteral("data.txt")),
             QStringLiteral("--now"), QStringLiteral("17.12.2026 10:00"), QStringLiteral("--pdf"), m_pdf},
            &code);
        ASSERT_EQ(code, 0) << out.toStdString();
    }

    // A new fixture object is made for each test, so each has a directory and a PDF of its own,
    // removed when the test ends.
    QTemporaryDir m_dir;
    QString m_pdf;
};

TEST_F(RenderFormTool, TextOfTheSampleIsTheGoldenText)
{
    const QByteArray text = marel::testing::PdfLayoutText(m_pdf);
    EXPECT_TRUE(MatchesGolden(QStringLiteral("goods_by_group"), QStringLiteral("goods.txt"), text));
    // group sums reset per group, and the grand total
    EXPECT_TRUE(text.contains("2,799.500")) << text.toStdString();
    // Shows that the rows ran on to a second page and that its number was printed.
    EXPECT_TRUE(text.contains("Страница 2"));
}

TEST_F(RenderFormTool, FirstPageLooksLikeTheGoldenImage)
{
    // With -singlefile pdftoppm adds only .png to this prefix and no page number. Its exit code is
    // not looked at: a failed run shows as a null image below.
    const QString prefix = m_dir.filePath(QStringLiteral("page"));
    renderFormRun(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"),
                                               QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                               QStringLiteral("-png"), QStringLiteral("-singlefile"), m_pdf, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    const QString golden = GoldenPath(QStringLiteral("goods_by_group"), QStringLiteral("page1.png"));
    // With MAREL_UPDATE_GOLDEN set to 1 the new page replaces the golden image and is then read
    // back, so the comparison below is of the page with itself.
    if (qEnvironmentVariableIntValue("MAREL_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(page.save(golden));
    }
    const QImage expected(golden);
    // The loop reads both images at the same coordinates, so the sizes must agree first. A missing
    // golden image has size 0 by 0 and stops the test here.
    ASSERT_EQ(page.size(), expected.size());
    // anti-aliasing and font hinting move single pixels, not lines
    qint64 differ = 0;
    // A pixel counts only when its gray value, 0 to 255, is off by more than 96: 200 against 110
    // passes, 200 against 100 counts.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (std::abs(qGray(page.pixel(x, y)) - qGray(expected.pixel(x, y))) > 96)
                ++differ;
    // Fewer than one pixel in 200 may differ. An A4 page at 40 dpi is about 331 by 468 pixels,
    // 154908 in all, so the limit is 774.
    EXPECT_LT(differ, qint64(page.width()) * page.height() / 200) << differ << " pixels differ";
}

TEST_F(RenderFormTool, FontsAreEmbeddedAndThePageIsA4Portrait)
{
    int listed = 0;
    EXPECT_EQ(marel::testing::PdfFontsNotEmbedded(m_pdf, &listed), QStringList());
    // An empty list of fonts that are not embedded would also come from a PDF with no fonts at
    // all; this rules that out.
    EXPECT_GT(listed, 0);
    for (const QString &line : marel::testing::PdfFontLines(m_pdf))
        EXPECT_TRUE(line.contains(QLatin1String("Liberation"))) << line.toStdString();
    const QString info = marel::testing::PdfInfo(m_pdf);
    EXPECT_TRUE(marel::testing::PdfPageIsA4(m_pdf, false)) << info.toStdString();
    // The newline in the pattern makes the count exactly 2, since "Pages: 20" would otherwise
    // match as well.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
}

TEST(RenderFormToolInput, BadTemplateIsAMessageAndNoFile)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    int code = 0;
    const QByteArray out = renderFormRun(BuildTreePath(QStringLiteral(MAREL_RENDER_FORM)),
                                         {dir.filePath(QStringLiteral("none.rpt")), QStringLiteral("--pdf"), pdf}, &code);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(QString::fromLocal8Bit(out).contains(QStringLiteral("none.rpt"))) << out.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

// A marker that fails stops a run without --preview with its message on
// standard error, exit code 1 and no file, instead of waiting on a box.
TEST(RenderFormToolInput, MarkerErrorsGoToStandardErrorAndStopThePrint)
{
    struct Case {
        const char *what;
        QByteArray caption; // as the template text writes it
        const char *message;
    };
    // The first case refers to itself because the label in the template below is named Title, so
    // its caption asks for its own text. The 7,000 parentheses must end in a message and exit code
    // 1, not in a crash from deep recursion.
    const Case cases[] = {
        {"self-reference", "'<<Title>>'", "Выражение <<Title>> раскрывается бесконечно"},
        {"unknown function", "'<<NOSUCH(1)>>'", "Функция не найдена"},
        {"division by zero", "'<<1/0>>'", "Деление на ноль в позиции 3"},
        {"unterminated string", "'<<\"abc>>'", "Незакрытая строка"},
        {"7,000 nested parentheses", "'<<" + QByteArray(7000, '(') + "1" + QByteArray(7000, ')') + ">>'",
         "Выражение вложено слишком глубоко"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString form = dir.filePath(QStringLiteral("form.txt"));
        {
            // The inner block closes the file, and so writes it out, before the tool opens it.
            QFile f(form);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The caption is joined in as it stands, so each case brings its own quotes.
            f.write("object TIDesignForm\n  PixelsPerInch = 96\n  object QuickReport1: TQuickReport\n  end\n"
                    "  object TitleBand: TQRBand\n    Height = 44\n    BandType = rbTitle\n"
                    "    object Title: TProgLabel\n      Width = 690\n      Height = 17\n      Caption = "
                    + c.caption + "\n    end\n  end\nend\n");
        }
        for (const char *output : {"--pdf", "--png"}) {
            SCOPED_TRACE(output);
            // Both options get the same name without an extension, so only the option tells the
            // tool which kind of output is wanted.
            const QString file = dir.filePath(QStringLiteral("out"));
            int code = 0;
            const QString out = QString::fromLocal8Bit(
                renderFormRun(BuildTreePath(QStringLiteral(MAREL_RENDER_FORM)), {form, QLatin1String(output), file}, &code));
            EXPECT_EQ(code, 1) << out.toStdString();
            // The message must name the element that holds the bad marker as well as the error.
            EXPECT_TRUE(out.contains(QStringLiteral("Элемент Title"))) << out.toStdString();
            EXPECT_TRUE(out.contains(QString::fromUtf8(c.message))) << out.toStdString();
            EXPECT_FALSE(QFile::exists(file));
        }
    }
}

} // namespace

namespace {

// The sample's two forms are the same template: converting either gives the other.
TEST(RenderFormToolInput, SampleTemplateRptAndTxtAgree)
{
    QTemporaryDir dir;
    const QString demo = BuildTreePath(QStringLiteral(MAREL_DEMO_REPORTS)) + QStringLiteral("/GOODS_BY_GROUP");
    const QString txt = dir.filePath(QStringLiteral("GOODS_BY_GROUP.txt"));
    const QString rpt = dir.filePath(QStringLiteral("GOODS_BY_GROUP.rpt"));
    int code = -1;
    renderFormRun(BuildTreePath(QStringLiteral(MAREL_RENDER_FORM)), {demo + QStringLiteral(".rpt"), QStringLiteral("--save"), txt}, &code);
    ASSERT_EQ(code, 0);
    renderFormRun(BuildTreePath(QStringLiteral(MAREL_RENDER_FORM)), {demo + QStringLiteral(".txt"), QStringLiteral("--save"), rpt}, &code);
    ASSERT_EQ(code, 0);
    const auto bytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The comparison is byte for byte, so a change in how the tool writes either form, even in
    // spacing or property order, means both sample files must be saved again together.
    EXPECT_EQ(bytes(txt), bytes(demo + QStringLiteral(".txt")));
    EXPECT_EQ(bytes(rpt), bytes(demo + QStringLiteral(".rpt")));
}

} // namespace
