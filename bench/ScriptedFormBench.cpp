// bench_scripted_form: what a print form's script costs against the same
// work in a C++ calculation hook.
//
// 1,000 lines in memory (--rows=N for another count); the detail band's
// BeforePrint numbers each line, formats its sum (quantity × price, two
// decimals, thousands grouped) into a label and adds it to the total; the
// summary shows the total and the total in words. Timed, best of three, in
// the same run, each a whole layout of the report:
//
//   script   the form's JavaScript through the script host (a fresh engine,
//            the elements wrapped, the script run, its events called)
//   hook     the same texts set by a C++ listener of the same print events
//
// The heap is set as tvrx_cs sets it at its start (--system-heap leaves
// glibc's). The aim: the script within 2x of the hook.

#include "bench/BenchArgs.h"
#include "client/NumberWords.h"
#include "platform/base/Allocator.h"
#include "platform/base/CodePage.h"
#include "platform/data/DataSet.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormFixture.h"
#include "tvrx_cs/printforms/PrintScripter.h"
#include "tvrx_cs/printforms/ScriptObjects.h"

#include <QGuiApplication>

#include <cmath>
#include <cstdio>

namespace {

namespace pr = mrl::print;

const char *const BenchScript[] = {
    "var n = 0, total = 0;",
    "var qty = DS.Fields.Item('QTY'), price = DS.Fields.Item('PRICE');",
    "function money(v) {",
    "  var t = (Math.round(Math.abs(v) * 100) / 100).toFixed(2);",
    "  var head = t.substring(0, t.length - 3), out = t.substring(t.length - 3);",
    "  while (head.length > 3) {",
    "    out = ',' + head.substring(head.length - 3) + out;",
    "    head = head.substring(0, head.length - 3);",
    "  }",
    "  return (v < 0 ? '-' : '') + head + out;",
    "}",
    "Detail.BeforePrint = function (Sender) {",
    "  n = n + 1;",
    "  var sum = Math.round(qty.Value * price.Value * 100) / 100;",
    "  total = total + sum;",
    "  RowNo.Caption = n + '.';",
    "  RowSum.Caption = money(sum);",
    "  return true;",
    "};",
    "Summary.BeforePrint = function (Sender) {",
    "  TotalSum.Caption = money(total);",
    "  TotalWords.Caption = FUNC.NumSpell(total);",
    "  return true;",
    "};",
};

QByteArray benchForm()
{
    QString script;
    for (const char *line : BenchScript)
        script += QStringLiteral("      '%1'\n").arg(QString::fromUtf8(line).replace(u'\'', QStringLiteral("''")));
    const QString form = QStringLiteral(
                             "object TIDesignForm\n"
                             "  object Report: TQRScripter\n    DataSource = DS\n    ScriptLanguage = 'JScript'\n"
                             "    Lines.Strings = (\n%1)\n  end\n"
                             "  object Detail: TQRBand\n    Height = 19\n    BandType = rbDetail\n"
                             "    object RowNo: TProgLabel\n      Caption = ''\n    end\n"
                             "    object Name: TQRDBText\n      Left = 50\n      DataSource = DS\n      DataField = 'NAME'\n    end\n"
                             "    object RowSum: TProgLabel\n      Left = 400\n      Caption = ''\n    end\n"
                             "  end\n"
                             "  object Summary: TQRBand\n    Height = 40\n    BandType = rbSummary\n"
                             "    object TotalSum: TProgLabel\n      Left = 400\n      Caption = ''\n    end\n"
                             "    object TotalWords: TProgLabel\n      Top = 20\n      Caption = ''\n    end\n"
                             "  end\n  object DS: TDataSource\n  end\nend\n")
                             .arg(script);
    return mrl::codepage::toCp1251(form);
}

QString benchMoney(double v)
{
    QString t = QString::number(std::round(std::fabs(v) * 100) / 100, 'f', 2);
    for (qsizetype i = t.size() - 6; i > 0; i -= 3)
        t.insert(i, u',');
    return v < 0 ? u'-' + t : t;
}

// The same work as the script, in C++, at the same print events.
class BenchHook : public pr::PrintEvents {
public:
    explicit BenchHook(pr::TIDesignForm &doc, mrl::data::DataSet &rows)
        : m_rows(rows), m_detail(doc.findElement(QStringLiteral("Detail"))),
          m_summary(doc.findElement(QStringLiteral("Summary"))),
          m_rowNo(qobject_cast<pr::TProgLabel *>(doc.findElement(QStringLiteral("RowNo")))),
          m_rowSum(qobject_cast<pr::TProgLabel *>(doc.findElement(QStringLiteral("RowSum")))),
          m_totalSum(qobject_cast<pr::TProgLabel *>(doc.findElement(QStringLiteral("TotalSum")))),
          m_totalWords(qobject_cast<pr::TProgLabel *>(doc.findElement(QStringLiteral("TotalWords"))))
    {
    }
    bool beforeReport() override
    {
        m_n = 0;
        m_total = 0;
        return true;
    }
    bool beforeBand(pr::TQRBand &band) override
    {
        if (&band == m_detail) {
            ++m_n;
            const double sum = std::round(m_rows.findField(QStringLiteral("QTY"))->asFloat()
                                          * m_rows.findField(QStringLiteral("PRICE"))->asFloat() * 100)
                               / 100;
            m_total += sum;
            m_rowNo->Caption = QString::number(m_n) + u'.';
            m_rowSum->Caption = benchMoney(sum);
        } else if (&band == m_summary) {
            m_totalSum->Caption = benchMoney(m_total);
            m_totalWords->Caption = mrl::words::FormatMoneyInWords(m_total);
        }
        return true;
    }

private:
    mrl::data::DataSet &m_rows;
    QObject *m_detail, *m_summary;
    pr::TProgLabel *m_rowNo, *m_rowSum, *m_totalSum, *m_totalWords;
    int m_n = 0;
    double m_total = 0;
};

} // namespace

int main(int argc, char **argv)
{
    bench::UseOffscreenUnlessChosen();
    if (!bench::FlagArgument(argc, argv, "--system-heap"))
        mrl::base::KeepLargeBlocksInTheHeap();
    QGuiApplication app(argc, argv);
    const int rows = bench::RowsArgument(argc, argv, 1000);
    pr::RegisterElementClasses();
    tvrx::InstallScriptObjects();
    const auto doc = pr::LoadRunDocument(benchForm(), false);
    pr::FormFixture fixture(pr::InvoiceLineRows("DS", rows));
    fixture.bind(*doc);

    QStringList scriptTexts, hookTexts;
    tvrx::TQRScripterRun run(*doc, QStringLiteral("bench"), {});
    const double script = bench::BestOfThree([&] {
        pr::BandReport report(*doc);
        report.setEvents(&run);
        report.layoutOnPage();
        scriptTexts = pr::LaidOutTexts(report);
    });
    BenchHook hook(*doc, *fixture.dataSet(QStringLiteral("DS")));
    const double plain = bench::BestOfThree([&] {
        pr::BandReport report(*doc);
        report.setEvents(&hook);
        report.layoutOnPage();
        hookTexts = pr::LaidOutTexts(report);
    });
    if (scriptTexts != hookTexts)
        std::printf("the texts differ!\n");
    std::printf("rows %d\nscript %.4f s\nhook   %.4f s\nratio  %.2f\n", rows, script, plain, script / plain);
    return scriptTexts == hookTexts ? 0 : 1;
}
