// bench_markers: what the markers of an invoice form cost against computing
// the same texts in plain C++.
//
// 1,000 invoice lines in memory (--rows=N for another count); per line five
// program labels: the goods name, the sum through FFORMAT, a choice by IF,
// a running total in Reserv0 and the sum in words; at the end the total in
// words. Timed, best of three, in the same run:
//
//   markers  each label's text worked out as the engine does when it prints
//            (CalcElementLine: evaluator, document variables, components,
//            registers)
//   plain    the same strings from the same data set in a C++ loop
//
// The aim: the markers within 2x of the plain loop.

#include "bench/BenchArgs.h"
#include "client/NumberWords.h"
#include "platform/base/CodePage.h"
#include "platform/data/DataSet.h"
#include "platform/data/DisplayFormat.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormFixture.h"
#include "tvrx_cs/printforms/PrintTexts.h"
#include "tvrx_cs/printforms/model/DocVariables.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <functional>

namespace {

const char *const Markers[] = {
    "<<DS@NAME>>",
    "<<FFORMAT(DS@QTY * DS@PRICE, '#,##0.00')>>",
    "<<IF(DS@QTY > 10, 'опт', 'розница')>>",
    "<<Reserv0 := Reserv0 + DS@QTY * DS@PRICE, ''>>",
    "<<NUMSPELL(DS@QTY * DS@PRICE)>>",
};

QByteArray benchForm()
{
    QString labels;
    int i = 0;
    for (const char *marker : Markers)
        labels += QStringLiteral("    object L%1: TProgLabel\n      Caption = '%2'\n    end\n")
                      .arg(i++)
                      .arg(QString::fromUtf8(marker).replace(u'\'', QStringLiteral("''")));
    const QString form = QStringLiteral("object TIDesignForm\n  object QuickReport1: TQuickReport\n"
                                        "    DataSource = DS\n  end\n"
                                        "  object Detail: TQRBand\n    Height = 19\n    BandType = rbDetail\n%1  end\n"
                                        "  object Total: TQRBand\n    BandType = rbSummary\n"
                                        "    object T: TProgLabel\n      Caption = '<<NUMSPELL(Reserv0)>>'\n    end\n"
                                        "  end\n  object DS: TDataSource\n  end\nend\n")
                             .arg(labels);
    return mrl::codepage::toCp1251(form);
}

} // namespace

int main(int argc, char **argv)
{
    bench::UseOffscreenUnlessChosen();
    QGuiApplication app(argc, argv);
    const int rows = bench::RowsArgument(argc, argv, 1000);
    mrl::print::RegisterElementClasses();
    tvrx::InstallPrintTextHooks();
    const auto doc = mrl::print::LoadRunDocument(benchForm(), false);
    mrl::print::FormFixture fixture(mrl::print::InvoiceLineRows("DS", rows));
    fixture.bind(*doc);
    mrl::data::DataSet &lines = *fixture.dataSet(QStringLiteral("DS"));
    QList<mrl::print::FormProgElement *> labels;
    for (int i = 0; i < int(std::size(Markers)); ++i)
        labels << qobject_cast<mrl::print::FormProgElement *>(doc->findElement(QStringLiteral("L%1").arg(i)));
    auto *total = qobject_cast<mrl::print::TProgLabel *>(doc->findElement(QStringLiteral("T")));

    QStringList markerTexts, plainTexts;
    const double markers = bench::BestOfThree([&] {
        markerTexts.clear();
        tvrx::PrintRegister(0).number = 0;
        for (lines.first(); !lines.eof(); lines.next())
            for (mrl::print::FormProgElement *label : labels) {
                QString out;
                bool printIt = true;
                tvrx::CalcElementLine(*label, qobject_cast<mrl::print::TProgLabel *>(label)->Caption, out, printIt);
                markerTexts << out;
            }
        QString out;
        bool printIt = true;
        tvrx::CalcElementLine(*total, total->Caption, out, printIt);
        markerTexts << out;
    });

    const double plain = bench::BestOfThree([&] {
        plainTexts.clear();
        const mrl::data::Field *name = lines.findField(QStringLiteral("NAME"));
        const mrl::data::Field *qty = lines.findField(QStringLiteral("QTY"));
        const mrl::data::Field *price = lines.findField(QStringLiteral("PRICE"));
        long double sum = 0;
        for (lines.first(); !lines.eof(); lines.next()) {
            const long double q = qty->asFloat(), amount = q * price->asFloat();
            plainTexts << name->asString()
                       << mrl::data::format::formatFloat(QStringLiteral("#,##0.00"), double(amount))
                       << (q > 10 ? QStringLiteral("опт") : QStringLiteral("розница")) << QString()
                       << mrl::words::FormatMoneyInWords(amount);
            sum += amount;
        }
        plainTexts << mrl::words::FormatMoneyInWords(sum);
    });
    if (markerTexts != plainTexts)
        std::printf("the texts differ!\n");
    std::printf("rows %d, markers per row %d\nmarkers %.4f s\nplain   %.4f s\nratio   %.2f\n", rows,
                int(std::size(Markers)), markers, plain, markers / plain);
    return markerTexts == plainTexts ? 0 : 1;
}
