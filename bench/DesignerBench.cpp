// bench_designer: opening a print form of 500 elements in the designer and
// saving it, against the bare codec reading and writing the same stream.
//
// The form: 10 bands of 45 labels each, a report, 20 queries with their
// data sources and 19 more shapes (500 elements), as a binary template in
// memory. Times are the best of twenty runs (steadier on a busy machine), offscreen unless
// QT_QPA_PLATFORM says otherwise; both write into a temporary folder:
//
//   designer  the document loaded for editing, its design window built and
//             shown (the page with its elements and holders, grab handles), an
//             element selected with its handles placed and its selection
//             signal answered, then "Сохранить" through the safe write
//   bare      readFormResource and writeFormResource of the same bytes and
//             the bytes written to a file
//
// The aim: the designer within 2x of the bare codec.

#include "bench/BenchArgs.h"
#include "platform/base/CodePage.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormStream.h"
#include "tvrx_cs/printforms/designer/FormDesigner.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

QByteArray designerBenchForm()
{
    QString text = QStringLiteral("object TIDesignForm\n  Width = 1200\n  Height = 2400\n"
                                  "  object QuickReport1: TQuickReport\n    DataSource = DataSource1\n  end\n");
    int elements = 1;
    for (int b = 0; b < 10; ++b) {
        text += QStringLiteral("  object Band%1: TQRBand\n    Top = %2\n    Width = 1100\n    Height = 200\n"
                               "    BandType = rbDetail\n")
                    .arg(b)
                    .arg(b * 208);
        ++elements;
        for (int l = 0; l < 45; ++l, ++elements)
            text += QStringLiteral("    object L%1_%2: TProgLabel\n      Left = %3\n      Top = %4\n      Width = 96\n"
                                   "      Height = 16\n      Font.Name = 'Arial'\n      Font.Height = -11\n"
                                   "      Caption = 'Текст <<НОМЕР>> %1.%2'\n    end\n")
                        .arg(b)
                        .arg(l)
                        .arg((l % 9) * 120)
                        .arg((l / 9) * 24 + 40);
        text += QStringLiteral("  end\n");
    }
    for (int q = 1; q <= 20; ++q, elements += 2)
        text += QStringLiteral("  object Query%1: TQuery\n    DatabaseName = 'MarelMain'\n    SQL.Strings = (\n"
                               "      'select * from SCL_ARTC where ID = :p%1')\n    Left = %2\n    Top = 8\n  end\n"
                               "  object DataSource%1: TDataSource\n    DataSet = Query%1\n    Left = %2\n    Top = 40\n  end\n")
                    .arg(q)
                    .arg(q * 40);
    for (; elements < 500; ++elements)
        text += QStringLiteral("  object Shape%1: TQRShape\n    Left = %1\n    Top = 2200\n    Width = 8\n    Height = 8\n  end\n")
                    .arg(elements);
    text += QStringLiteral("end\n");
    return mrl::codepage::toCp1251(text);
}

} // namespace

int main(int argc, char **argv)
{
    bench::UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    mrl::print::RegisterElementClasses();
    const QByteArray bytes = mrl::print::formTextToResource(designerBenchForm());
    QTemporaryDir dir;
    const QString designerFile = dir.filePath(QStringLiteral("DESIGNER.RPT"));
    const QString bareFile = dir.filePath(QStringLiteral("BARE.RPT"));

    int elements = 0;
    const auto best = [](const std::function<void()> &run) {
        double t = 1e30;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer timer;
            timer.start();
            run();
            t = std::min(t, timer.nsecsElapsed() / 1e9);
        }
        return t;
    };
    const double designer = best([&] {
        auto *w = new tvrx::TIFormDesigner(mrl::print::LoadDesignDocument(bytes, true));
        elements = int(w->document().allElements().size());
        w->show();
        int answered = 0;
        QObject::connect(w, &tvrx::TIFormDesigner::selectionChanged, w,
                         [&answered](const QList<QObject *> &s) { answered += int(s.size()); });
        w->select(w->document().findElement(QStringLiteral("L5_20")));
        QCoreApplication::processEvents();
        w->document().SetDocumentPath(designerFile);
        w->setModified(true);
        if (!w->save(false) || answered != 1)
            std::fprintf(stderr, "the designer's run failed\n");
        delete w;
    });
    const double bare = best([&] {
        const mrl::print::FormObject root = mrl::print::readFormResource(bytes);
        const QByteArray written = mrl::print::writeFormResource(root, "BARE.RPT");
        QFile f(bareFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(written) != written.size())
            std::fprintf(stderr, "the bare write failed\n");
    });
    if (bench::FlagArgument(argc, argv, "--parts")) {
        const double load = best([&] { (void)mrl::print::LoadDesignDocument(bytes, true); });
        std::unique_ptr<mrl::print::TIDesignForm> kept = mrl::print::LoadDesignDocument(bytes, true);
        const double save = best([&] { (void)kept->save(true, "A.RPT"); });
        const double window = best([&] {
            auto *w = new tvrx::TIFormDesigner(mrl::print::LoadDesignDocument(bytes, true));
            w->show();
            QCoreApplication::processEvents();
            delete w;
        });
        std::printf("parts: load %.2f ms, save %.2f ms, load + window %.2f ms\n", load * 1000, save * 1000, window * 1000);
    }
    QFile saved(designerFile);
    const bool same = saved.open(QIODevice::ReadOnly)
                      && mrl::print::readFormResource(saved.readAll()) == mrl::print::readFormResource(bytes);
    std::printf("form: %d elements, %lld bytes; saved unchanged: %s\n", elements, qlonglong(bytes.size()),
                same ? "yes" : "NO");
    std::printf("designer open + select + save: %8.2f ms\n", designer * 1000);
    std::printf("bare codec read + write:       %8.2f ms\n", bare * 1000);
    std::printf("ratio: %.2f (aim: within 2)\n", designer / bare);
    return 0;
}
