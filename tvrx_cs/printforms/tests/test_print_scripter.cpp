// Scripted print forms: the script's events in the engine's order over
// three rows, a BeforePrint that cancels, errors and their five lines, an
// endless loop stopped by the watchdog, a fresh engine per print, VBScript
// refused, and what an image may load.

#include "client/ScriptHost.h"
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormFixture.h"
#include "platform/print/ReportPrinter.h"
#include "testing/BuildTree.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/PrintScripter.h"
#include "tvrx_cs/printforms/ScriptObjects.h"
#include "tvrx_cs/printforms/model/PrintProgress.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace pr = mrl::print;
using namespace tvrx;

QByteArray scripterFormText(const QString &language, bool implBinding)
{
    const QString text = QStringLiteral("object TIDesignForm\n"
                                        "  object Report: TQRScripter\n"
                                        "    DataSource = DS\n"
                                        "    ScriptLanguage = '%1'\n"
                                        "    ImplBinding = %2\n"
                                        "  end\n"
                                        "  object DS: TDataSource\n"
                                        "  end\n"
                                        "  object Detail: TQRBand\n"
                                        "    Height = 20\n"
                                        "    BandType = rbDetail\n"
                                        "    object RowNo: TProgLabel\n"
                                        "      Caption = ''\n"
                                        "    end\n"
                                        "    object N: TQRDBText\n"
                                        "      Left = 200\n"
                                        "      DataSource = DS\n"
                                        "      DataField = 'NAME'\n"
                                        "    end\n"
                                        "  end\n"
                                        "  object Summary: TQRBand\n"
                                        "    Height = 20\n"
                                        "    BandType = rbSummary\n"
                                        "    object Total: TProgLabel\n"
                                        "      Caption = 'итог'\n"
                                        "    end\n"
                                        "  end\n"
                                        "  object Img: TImage\n"
                                        "  end\n"
                                        "end\n")
                             .arg(language, implBinding ? QStringLiteral("True") : QStringLiteral("False"));
    return mrl::codepage::toCp1251(text);
}

const QByteArray ScripterRows = "[DS]\nNAME:S\tPRICE:F\n"
                                "Молоко\t10.5\n"
                                "Хлеб\t20\n"
                                "Сыр\t300.25\n";

// One case: a script, whether the elements are bound, and what the pages
// show (texts joined by "|"), or the first line of the error it raises.
struct ScripterCase {
    const char *name;
    bool implBinding;
    QStringList script;
    QString printed;
    QString error;
};

class PrintScripterTest : public ::testing::TestWithParam<ScripterCase> {
protected:
    void SetUp() override
    {
        pr::RegisterElementClasses();
        ASSERT_TRUE(m_folder.isValid());
    }

    std::unique_ptr<pr::TIDesignForm> form(const QStringList &script, bool implBinding = false,
                                           const QString &language = QStringLiteral("JScript"))
    {
        std::unique_ptr<pr::TIDesignForm> doc = pr::LoadRunDocument(scripterFormText(language, implBinding), false);
        qobject_cast<pr::TQRScripter *>(doc->FindReport())->lines()->Strings = script;
        m_fixture = std::make_unique<pr::FormFixture>(ScripterRows);
        m_fixture->bind(*doc);
        return doc;
    }

    // The texts of one layout; -1 pages when the script cancelled.
    QString layOut(pr::TIDesignForm &doc, TQRScripterRun &run, int *pages = nullptr)
    {
        pr::BandReport report(doc);
        report.setEvents(&run);
        const int n = report.layoutOnPage();
        if (pages)
            *pages = n;
        return pr::LaidOutTexts(report).join(u'|');
    }

    QTemporaryDir m_folder;
    std::unique_ptr<pr::FormFixture> m_fixture;
};

TEST_P(PrintScripterTest, ScriptAtThePrintEvents)
{
    const ScripterCase &c = GetParam();
    std::unique_ptr<pr::TIDesignForm> doc = form(c.script, c.implBinding);
    TQRScripterRun run(*doc, QStringLiteral("test.txt"), m_folder.path());
    run.setTimeout(300);
    if (c.error.isEmpty()) {
        EXPECT_EQ(layOut(*doc, run), c.printed);
    } else {
        try {
            layOut(*doc, run);
            ADD_FAILURE() << "no error";
        } catch (const ScriptError &e) {
            const QStringList lines = e.message().split(QStringLiteral("\r\n"));
            ASSERT_EQ(lines.size(), 5) << qPrintable(e.message());
            EXPECT_EQ(lines[0], c.error);
            EXPECT_EQ(lines[1], QStringLiteral("Source \"test.txt\""));
            if (e.info().code == ScriptSyntaxError) { // the line that does not parse
                EXPECT_EQ(lines[3], QStringLiteral("Source line \"function (\""));
                EXPECT_EQ(lines[4].left(15), QStringLiteral("Line number 2, "));
            }
        }
    }
    // after the layout, whatever its end, no engine stays open
    EXPECT_FALSE(run.running());
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PrintScripterTest,
    ::testing::Values(
        ScripterCase{"RowCounterInBeforePrint",
                     false,
                     {"var n = 0;", "Detail.BeforePrint = function (Sender) {", "  n++; RowNo.Caption = n + '.';",
                      "  return true;", "};"},
                     "1.|Молоко|2.|Хлеб|3.|Сыр|итог",
                     {}},
        ScripterCase{"EventOrderOverThreeRows",
                     false,
                     {"var log = [];", "Report.OnStartPage = function () { log.push('page'); };",
                      "Report.BeforeDetail = function () { log.push('bd'); };",
                      "Report.AfterDetail = function () { log.push('ad'); };",
                      "Detail.BeforePrint = function () { log.push('bp:' + DS.Fields.Item('NAME').Value); return true; };",
                      "Detail.AfterPrint = function (s, printed) { log.push('ap:' + printed); };",
                      "Summary.BeforePrint = function () { Total.Caption = log.join(','); return true; };"},
                     "Молоко|Хлеб|Сыр|page,bd,bp:Молоко,ap:true,ad,bd,bp:Хлеб,ap:true,ad,bd,bp:Сыр,ap:true,ad",
                     {}},
        ScripterCase{"BandBeforePrintFalseSkipsTheBand",
                     false,
                     {"Detail.BeforePrint = function () { return DS.Fields.Item(1).Value > 15; };"},
                     "Хлеб|Сыр|итог",
                     {}},
        ScripterCase{"AFunctionWithoutAnAnswerPrintsNothing",
                     false,
                     {"Detail.BeforePrint = function () { };"},
                     "итог",
                     {}},
        ScripterCase{"FilterRecordAndOnPrint",
                     false,
                     {"Report.OnFilterRecord = function () { return DS.Fields.Item('NAME').Value != 'Хлеб'; };",
                      "N.OnPrint = function (Sender, text) { return '<' + text + '>'; };"},
                     "<Молоко>|<Сыр>|итог",
                     {}},
        ScripterCase{"BoundGlobalsRunAfterTheProperty",
                     true,
                     {"var seen = [];", "Detail.BeforePrint = function () { seen.push('prop'); return true; };",
                      "function Detail_BeforePrint(Sender, print) { seen.push('sink'); return seen.length < 4; }",
                      "function Summary_BeforePrint() { Total.Caption = seen.join(','); }"},
                     "Молоко|prop,sink,prop,sink,prop,sink",
                     {}},
        ScripterCase{"UnboundGlobalsAreNotEvents",
                     false,
                     {"function Detail_BeforePrint() { return false; }"},
                     "Молоко|Хлеб|Сыр|итог",
                     {}},
        ScripterCase{"NoRawElementNorItsParent",
                     false,
                     {"Summary.BeforePrint = function () {",
                      "  Total.Caption = ['parent' in Detail, 'element' in Detail, 'Fields' in DS,",
                      "                   'OnPrint' in RowNo, 'OnPrint' in Detail].join(',');",
                      "  return true; };"},
                     "Молоко|Хлеб|Сыр|false,false,true,true,false",
                     {}},
        ScripterCase{"SyntaxErrorHasFiveLines",
                     false,
                     {"var a = 1;", "function (", "}"},
                     {},
                     "Ошибка 1002"},
        ScripterCase{"RunTimeErrorInAnEvent",
                     false,
                     {"Detail.BeforePrint = function () { return nothing.here; };"},
                     {},
                     "Ошибка 5000"},
        ScripterCase{"MissingFieldNameFails",
                     false,
                     {"Detail.BeforePrint = function () { return DS.Fields.Item('NOPE').Value; };"},
                     {},
                     "Ошибка 5000"},
        ScripterCase{"EndlessLoopIsStopped",
                     false,
                     {"Detail.BeforePrint = function () { while (true) {} };"},
                     {},
                     "Ошибка 5001"},
        ScripterCase{"AValueThrownInAnEventIsAnError",
                     false,
                     {"Detail.BeforePrint = function () { throw 'x'; };"},
                     {},
                     "Ошибка 5022"},
        ScripterCase{"AValueThrownAtTheTopIsAnError",
                     false,
                     {"var a = 1;", "throw 'x';"},
                     {},
                     "Ошибка 5022"},
        ScripterCase{"AnErrorThrownInAnEventKeepsItsMessage",
                     false,
                     {"Detail.BeforePrint = function () { throw new Error('нет цены'); };"},
                     {},
                     "Ошибка 5000"},
        ScripterCase{"AThrowCaughtByTheScriptPrints",
                     false,
                     {"Detail.BeforePrint = function () { try { throw 'x'; } catch (e) { return true; } };"},
                     "Молоко|Хлеб|Сыр|итог",
                     {}}),
    [](const ::testing::TestParamInfo<ScripterCase> &info) { return std::string(info.param.name); });

// What the user reads of a thrown value: the value, and the line of a throw
// at the top of the script.
TEST_F(PrintScripterTest, AThrownValueIsToldWithItsLine)
{
    std::unique_ptr<pr::TIDesignForm> doc = form({"var a = 1;", "throw 'нет данных';"});
    TQRScripterRun run(*doc, QStringLiteral("test.txt"), m_folder.path());
    try {
        layOut(*doc, run);
        ADD_FAILURE() << "the form printed";
    } catch (const ScriptError &e) {
        EXPECT_EQ(e.info().description, QStringLiteral("Исключение не перехвачено: нет данных"));
        EXPECT_EQ(e.info().line, 2);
        EXPECT_EQ(e.info().sourceLine, QStringLiteral("throw 'нет данных';"));
    }
}

// The memory a script may take, and the time of all its calls in one print
// together: each stops the print with its own error, and no engine stays.
TEST_F(PrintScripterTest, ScriptsStopAtTheMemoryCeilingAndTheTimeOfTheWholePrint)
{
    struct {
        const char *name;
        ScriptLimits limits;
        QStringList script;
        const char *error;
        const char *told;
    } const cases[] = {
        {"memory", {10000, 0, 64},
         {"var kept = [];", "Detail.BeforePrint = function () {",
          "  for (;;) kept.push(new Array(100000).fill(kept.length)); };"},
         "Ошибка 5002", "Скрипт занял больше 64 МБ памяти и прерван"},
        {"whole print", {300, 500, 0},
         {"Detail.BeforePrint = function () {", "  var end = Date.now() + 200; while (Date.now() < end) {}",
          "  return true; };"},
         "Ошибка 5001", "Скрипты печати выполнялись в сумме дольше 0.5 с и прерваны"},
    };
    for (const auto &c : cases) {
        std::unique_ptr<pr::TIDesignForm> doc = form(c.script);
        TQRScripterRun run(*doc, QStringLiteral("test.txt"), m_folder.path());
        run.setLimits(c.limits);
        try {
            layOut(*doc, run);
            ADD_FAILURE() << c.name << ": the form printed";
        } catch (const ScriptError &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.error))) << c.name << qPrintable(e.message());
            EXPECT_EQ(e.info().description, QString::fromUtf8(c.told)) << c.name;
        }
        EXPECT_FALSE(run.running()) << c.name;
    }
}

// "Прервать" during a long print: the window shows once the print has
// lasted a moment, and the next call of the script stops the print.
TEST_F(PrintScripterTest, TheUsersStopEndsThePrintAtTheScriptsNextCall)
{
    struct Window final : TPrintProgress::View {
        void show(const QString &caption) override { said << caption; }
        void pump() override
        {
            if (++pumps == 2)
                progress->abort(); // the user's press
        }
        void hide() override { said << QStringLiteral("hidden"); }
        TPrintProgress *progress = nullptr;
        int pumps = 0;
        QStringList said;
    } window;
    TPrintProgress::Clock::time_point now{};
    TPrintProgress progress(QStringLiteral("Счет"), window, [&now] { return now += std::chrono::milliseconds(400); });
    window.progress = &progress;

    std::unique_ptr<pr::TIDesignForm> doc =
        form({"var n = 0;", "Detail.BeforePrint = function () { n++; return true; };"});
    TQRScripterRun run(*doc, QStringLiteral("test.txt"), m_folder.path());
    run.setProgress(&progress);
    try {
        layOut(*doc, run);
        ADD_FAILURE() << "the form printed";
    } catch (const ScriptError &e) {
        EXPECT_EQ(e.info().code, ScriptStoppedError);
    }
    EXPECT_FALSE(run.running());
    EXPECT_EQ(window.said, (QStringList{QStringLiteral("Печать формы «Счет»..."), QStringLiteral("hidden")}));
}

TEST_F(PrintScripterTest, ReportBeforePrintFalsePrintsNothingAndLeavesNoEngine)
{
    for (const char *script : {"Report.BeforePrint = function (Sender) { Sender.PrintReport = false; };",
                               "function Report_BeforePrint() { return false; }"}) {
        std::unique_ptr<pr::TIDesignForm> doc = form({QString::fromUtf8(script)}, true);
        TQRScripterRun run(*doc, QStringLiteral("test.txt"), m_folder.path());
        int pages = -1;
        EXPECT_EQ(layOut(*doc, run, &pages), QString()) << script;
        EXPECT_EQ(pages, 0) << script;
        EXPECT_FALSE(run.running());
    }
}

TEST_F(PrintScripterTest, EveryPrintHasAFreshEngine)
{
    std::unique_ptr<pr::TIDesignForm> doc =
        form({"if (typeof printed === 'undefined') printed = 0;", "printed++;",
              "Summary.BeforePrint = function () { Total.Caption = 'печать ' + printed; return true; };"});
    TQRScripterRun run(*doc, QStringLiteral("test.txt"), m_folder.path());
    EXPECT_TRUE(layOut(*doc, run).endsWith(QStringLiteral("печать 1")));
    EXPECT_TRUE(layOut(*doc, run).endsWith(QStringLiteral("печать 1")));
}

TEST_F(PrintScripterTest, TheHostsOwnHelpersAreMadeOnceAnEngine)
{
    const QString code = QStringLiteral("made = (typeof made === 'number' ? made : 0) + 1");
    ScriptHost host(QStringLiteral("test.txt"));
    EXPECT_EQ(host.madeOnce(code).toInt(), 1);
    EXPECT_EQ(host.madeOnce(code).toInt(), 1);
    EXPECT_EQ(host.global(QStringLiteral("made")).toInt(), 1);
    host.stop();
    EXPECT_TRUE(host.madeOnce(code).isUndefined());
    ScriptHost next(QStringLiteral("test.txt"));
    EXPECT_EQ(next.madeOnce(code).toInt(), 1); // a new engine makes its own
}

TEST_F(PrintScripterTest, OnlyJScriptRuns)
{
    for (const char *language : {"JScript", "jscript", "JavaScript"}) {
        std::unique_ptr<pr::TIDesignForm> doc = form({}, false, QString::fromLatin1(language));
        EXPECT_NO_THROW(TQRScripterRun(*doc, QStringLiteral("f"), {})) << language;
    }
    for (const char *language : {"VBScript", "PerlScript", ""}) {
        std::unique_ptr<pr::TIDesignForm> doc = form({}, false, QString::fromLatin1(language));
        try {
            TQRScripterRun(*doc, QStringLiteral("отчет.txt"), {});
            ADD_FAILURE() << language;
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"отчет.txt\""))) << qPrintable(e.message());
            if (*language) {
                EXPECT_TRUE(e.message().contains(QString::fromLatin1(language))) << qPrintable(e.message());
            }
        }
    }
}

TEST_F(PrintScripterTest, VBScriptFormIsRefusedBeforeAnythingPrints)
{
    const QString path = m_folder.filePath(QStringLiteral("vb.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(scripterFormText(QStringLiteral("VBScript"), false));
    }
    const QString pdf = m_folder.filePath(QStringLiteral("out.pdf"));
    QPrinter &printer = pr::reportPrinter().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    EXPECT_THROW(PrintFileFormPlain(path, false), mrl::Error);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintScripterTest, LoadFromFileOpensOnlyTheReportFolder)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(m_folder.filePath(QStringLiteral("logo.png"))));
    QTemporaryDir outside;
    ASSERT_TRUE(picture.save(outside.filePath(QStringLiteral("x.png"))));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("x.png")), m_folder.filePath(QStringLiteral("link.png"))));
    const QString outsideName = QDir(m_folder.path()).relativeFilePath(outside.filePath(QStringLiteral("x.png")));

    struct {
        QString file;
        bool loads;
    } const cases[] = {
        {QStringLiteral("logo.png"), true},
        {m_folder.filePath(QStringLiteral("logo.png")), true},
        {QStringLiteral("../x"), false},
        {outsideName, false},
        {QStringLiteral("link.png"), false},
        {outside.filePath(QStringLiteral("x.png")), false},
        {QStringLiteral("missing.png"), false},
    };
    for (const auto &c : cases) {
        std::unique_ptr<pr::TIDesignForm> doc =
            form({QStringLiteral("var said = 'загружен';"),
                  QStringLiteral("try { Img.LoadFromFile('%1'); } catch (e) { said = e.message; }").arg(c.file),
                  QStringLiteral("Summary.BeforePrint = function () { Total.Caption = said; return true; };")});
        TQRScripterRun run(*doc, QStringLiteral("test.txt"), m_folder.path());
        const QString text = layOut(*doc, run);
        auto *image = qobject_cast<pr::TImage *>(doc->findElement(QStringLiteral("Img")));
        if (c.loads) {
            EXPECT_TRUE(text.endsWith(QStringLiteral("загружен"))) << qPrintable(c.file) << qPrintable(text);
            EXPECT_EQ(image->image().size(), QSize(4, 3)) << qPrintable(c.file);
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("вне папки отчетов"))) << qPrintable(c.file) << qPrintable(text);
            EXPECT_TRUE(image->image().isNull()) << qPrintable(c.file);
        }
    }
}

} // namespace

namespace {

// The demo's two copies of one form in the reports folder of the source tree.
TEST_F(PrintScripterTest, TheDemoJavaScriptFormPrintsAndItsVBScriptCopyIsRefused)
{
    const QString js = marel::testing::BuildTreePath(QStringLiteral("../demo/reports/SCRIPT_JS.txt"));
    std::unique_ptr<pr::TIDesignForm> doc = pr::OpenRunDocumentFile(js);
    pr::FormFixture rows("[Query1]\nNAME_ARTIC:S\tKON_KOLCH:F\tCENA_ARTIC:F\n"
                         "Молоко\t10\t55.5\n"
                         "Хлеб\t4\t30.25\n"
                         "Сыр\t2\t500\n");
    rows.bind(*doc);
    InstallScriptObjects();
    const auto noObjects = qScopeGuard([] { SetScriptNamedItemsHook({}); });
    TQRScripterRun run(*doc, js, m_folder.path());
    const QString text = layOut(*doc, run);
    for (const char *part : {"|1.|Молоко|10|55.5|555.00|", "|2.|Хлеб|4|30.25|121.00|", "|3.|Сыр|2|500|1,000.00|",
                             "|Итого по 3 строкам: 1,676.00|Одна тысяча шестьсот семьдесят шесть рублей 00 копеек|"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << qPrintable(text);

    const QString vb = marel::testing::BuildTreePath(QStringLiteral("../demo/reports/SCRIPT_VB.txt"));
    std::unique_ptr<pr::TIDesignForm> copy = pr::OpenRunDocumentFile(vb);
    try {
        TQRScripterRun refused(*copy, QStringLiteral("SCRIPT_VB.txt"), m_folder.path());
        ADD_FAILURE() << "VBScript ran";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("VBScript"))) << qPrintable(e.message());
    }
}

} // namespace
