// bench_printform: what the banded engine costs over painting the cells
// straight onto a PDF.
//
// A print form of 10 data columns with a group header, a group footer with
// a sum and a summary band, over 1,000 rows in memory (--rows=N for another
// count) in 10 groups. Timed, best of three, files in a temporary folder:
//
//   engine   the template loaded, laid out and written with exportPdf
//   bare     the same texts, computed beforehand, drawn with QPainter on a
//            QPdfWriter at the same places, a new page every 50 rows
//
// The aim: the engine within 2x of the bare painting.

#include "bench/BenchArgs.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormFixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr int benchColumns = 10;

QByteArray benchTemplate()
{
    QString cells;
    for (int c = 0; c < benchColumns; ++c)
        cells += QStringLiteral("    object T%1: TQRDBText\n      Left = %2\n      Top = 1\n      Width = 68\n"
                                "      Height = 17\n      DataSource = Source1\n      DataField = 'C%1'\n    end\n")
                     .arg(c)
                     .arg(c * 70);
    const QString form = QStringLiteral(
        "object TIDesignForm\n"
        "  object QuickReport1: TQuickReport\n    DataSource = Source1\n    TopOffsetMM = 10\n"
        "    LeftOffsetMM = 10\n    BottomOffsetMM = 10\n  end\n"
        "  object Head: TQRBand\n    Height = 20\n    BandType = rbGroupHeader\n"
        "    object G: TQRDBText\n      DataSource = Source1\n      DataField = 'GRP'\n    end\n  end\n"
        "  object Detail: TQRBand\n    Height = 19\n    BandType = rbDetail\n%1  end\n"
        "  object Foot: TQRBand\n    Height = 20\n    BandType = rbGroupFooter\n"
        "    object S: TQRDBCalc\n      Left = 630\n      DataSource = Source1\n      DataField = 'C9'\n"
        "      PrintMask = '#,##0.00'\n      ResetBand = Foot\n    end\n  end\n"
        "  object Total: TQRBand\n    Height = 20\n    BandType = rbSummary\n"
        "    object TS: TQRDBCalc\n      Left = 630\n      DataSource = Source1\n      DataField = 'C9'\n"
        "      PrintMask = '#,##0.00'\n    end\n  end\n"
        "  object Group1: TQRGroup\n    DataSource = Source1\n    DataField = 'GRP'\n"
        "    HeaderBand = Head\n    FooterBand = Foot\n  end\n"
        "  object Source1: TDataSource\n  end\n"
        "end\n")
                             .arg(cells);
    return form.toUtf8();
}

QByteArray benchRows(int rows)
{
    QByteArray text = "[Source1]\nGRP:S";
    for (int c = 0; c < benchColumns - 1; ++c)
        text += "\tC" + QByteArray::number(c) + ":S";
    text += "\tC9:F\n";
    for (int r = 0; r < rows; ++r) {
        text += QStringLiteral("Группа %1").arg(r * 10 / rows + 1).toUtf8();
        for (int c = 0; c < benchColumns - 1; ++c)
            text += QStringLiteral("\tТовар %1-%2").arg(r).arg(c).toUtf8();
        text += "\t" + QByteArray::number(r * 1.25, 'f', 2) + "\n";
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    bench::UseOffscreenUnlessChosen();
    QGuiApplication app(argc, argv);
    const int rows = bench::RowsArgument(argc, argv, 1000);
    QTemporaryDir dir;
    mrl::print::RegisterElementClasses();
    const QByteArray form = benchTemplate();
    const QByteArray data = benchRows(rows);

    const double engine = bench::BestOfThree([&] {
        const auto doc = mrl::print::LoadRunDocument(form, false);
        mrl::print::FormFixture fixture(data);
        fixture.bind(*doc);
        mrl::print::BandReport report(*doc);
        mrl::print::exportPdf(report, dir.filePath(QStringLiteral("engine.pdf")));
    });

    // the cells, computed beforehand
    QList<QStringList> cells;
    for (const QByteArray &line : data.split('\n').mid(2))
        if (!line.isEmpty())
            cells.append(QString::fromUtf8(line).split(u'\t'));
    const double bare = bench::BestOfThree([&] {
        QPdfWriter writer(dir.filePath(QStringLiteral("bare.pdf")));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins({});
        QPainter painter(&writer);
        painter.scale(600 / 96.0, 600 / 96.0);
        QFont font;
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        font.setPixelSize(13);
        painter.setFont(font);
        for (int r = 0; r < cells.size(); ++r) {
            if (r > 0 && r % 50 == 0)
                writer.newPage();
            const qreal y = 38 + (r % 50) * 19;
            for (int c = 0; c < benchColumns; ++c)
                painter.drawText(QRectF(38 + c * 70, y, 68, 17), Qt::AlignLeft | Qt::AlignTop, cells[r].value(c + 1));
        }
    });
    std::printf("rows %d, columns %d\nengine  %.3f s\nbare    %.3f s\nratio   %.2f\n", rows, benchColumns, engine,
                bare, engine / bare);
    return 0;
}
