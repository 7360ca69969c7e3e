// bench_stockmini_forms: what filling a form's template costs over writing
// its final workbook in one pass.
//
// An acceptance of 5,000 lines (--rows=N for another count) printed as МХ-1
// from the build's "Шаблоны" (page ends, page sums and header copies of the
// page model included), against libxlsxwriter alone writing the same final
// cells, row heights, merged ranges and page breaks (read from the printed
// book beforehand; only the library's calls timed), best of three runs each,
// on a SQLite company file. The aim: within 1.5x.

#include "bench/BenchArgs.h"
#include "bench/BenchCompany.h"
#include "platform/office/XlsxTemplate.h"
#include "stockmini/model/PrintedForms.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int DefaultRows = 5000;
// Decides only the printed verdict; the exit code is 0 either way.
constexpr double Aim = 1.5;

double bestOf(const std::function<void()> &run) { return bench::BestOfThree(run) * 1000; }

// The printed book's final content, as the bare writer takes it.
struct FinalBook {
    // Rows and columns count from 1; writeBare takes 1 off for the library. number says which of
    // value and text holds the content, and text is UTF-8, the encoding libxlsxwriter takes.
    struct Cell {
        int row, column;
        bool number;
        double value;
        QByteArray text;
    };
    std::vector<Cell> cells;
    std::vector<std::pair<int, double>> heights;
    std::vector<mrl::office::CellRange> merges;
    std::vector<lxw_row_t> breaks;
};

// Copies the printed book into plain vectors, so that no reading or parsing falls into the timed
// part of writeBare.
FinalBook readFinal(const QString &path)
{
    mrl::office::XlsxTemplate t(path);
    FinalBook b;
    for (int row = 1; row <= t.lastRow(); ++row) {
        b.heights.push_back({row, t.rowHeight(row)});
        // Only columns 1 to 19 are read; a form with content further right would need a larger
        // bound, or the bare writer would be given less work than the template.
        for (int column = 1; column <= 19; ++column) {
            const QVariant v = t.value(row, column);
            if (v.isNull())
                continue;
            // Only a double goes out as a number; other variants, integers and dates included, are
            // written as their text.
            const bool number = v.typeId() == QMetaType::Double;
            b.cells.push_back({row, column, number, number ? v.toDouble() : 0, number ? QByteArray() : v.toString().toUtf8()});
        }
    }
    for (const mrl::office::CellRange &m : t.merges())
        b.merges.push_back(m);
    for (int r : t.rowBreaks())
        b.breaks.push_back(lxw_row_t(r - 1));
    // The library finds the end of the array by this 0, so it is pushed last, also for a book
    // without breaks.
    b.breaks.push_back(0);
    return b;
}

void writeBare(const FinalBook &b, const QString &path)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Лист1");
    lxw_format *boxed = workbook_add_format(book);
    format_set_border(boxed, LXW_BORDER_THIN);
    format_set_font_name(boxed, "Arial");
    format_set_font_size(boxed, 8);
    for (const auto &[row, height] : b.heights)
        worksheet_set_row(sheet, lxw_row_t(row - 1), height, nullptr);
    // Merges go before the cells: worksheet_merge_range writes its own empty string into the top
    // left cell, and the later write replaces it. The other way round, merged captions would come
    // out blank.
    for (const mrl::office::CellRange &m : b.merges)
        worksheet_merge_range(sheet, lxw_row_t(m.firstRow - 1), lxw_col_t(m.firstColumn - 1), lxw_row_t(m.lastRow - 1),
                              lxw_col_t(m.lastColumn - 1), "", boxed);
    for (const FinalBook::Cell &c : b.cells) {
        if (c.number)
            worksheet_write_number(sheet, lxw_row_t(c.row - 1), lxw_col_t(c.column - 1), c.value, boxed);
        else
            worksheet_write_string(sheet, lxw_row_t(c.row - 1), lxw_col_t(c.column - 1), c.text.constData(), boxed);
    }
    worksheet_set_h_pagebreaks(sheet, const_cast<lxw_row_t *>(b.breaks.data()));
    // Here the file is put together and written, and the workbook with its sheet and format freed,
    // so this call has to stay inside the timed function.
    workbook_close(book);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = bench::RowsArgument(argc, argv, DefaultRows);
    // Declared before db, so the folder is removed only after the database handle is gone.
    QTemporaryDir dir;
    mrl::db::Database db = bench::CreateCompanyFile(dir);
    db.exec("INSERT INTO _PARTNER (N_USER, NAME_USER, ADRES_USER, TEL1_USER) VALUES"
            " ('AB', 'ООО \"Аб\"', 'г. Москва, пр. Мира, 10', '123-45-67'),"
            " ('СКЛАД', 'ООО \"Склад\"', 'г. Тверь, ул. Складская, 1', '22-33-44')");
    db.exec("INSERT INTO EDIN_IZM (SIGNIFIC, CODE) VALUES ('шт', '796')");

    stockmini::EntryPage page;
    page.header.number = QStringLiteral("12");
    page.header.date = QDate(2024, 3, 5);
    page.header.depositorName = QStringLiteral("ООО \"Аб\"");
    page.header.depositorCode = QStringLiteral("AB");
    page.header.keeperName = QStringLiteral("ООО \"Склад\"");
    page.header.keeperCode = QStringLiteral("СКЛАД");
    for (int i = 1; i <= rows; ++i) {
        stockmini::EntryLine l;
        l.nametovar = QStringLiteral("Товар поклажедателя № %1").arg(i);
        l.edin_izmer = QStringLiteral("шт");
        l.kolc_predm = i % 17 + 0.5;
        l.cena_predm = 12.5;
        l.sum_predm = l.kolc_predm * 12.5;
        page.goods << l;
    }
    stockmini::PrintSettings s;
    // Taken from the executable's folder, so the current directory does not matter but the build's
    // layout does.
    s.templatesDir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../stockmini/Шаблоны"));
    s.outputDir = dir.filePath(QStringLiteral("out"));

    QString printed;
    const double form = bestOf([&] { printed = stockmini::PrintDocumentForm(QStringLiteral("MX1"), page, db, s); });
    const FinalBook final = readFinal(printed);
    const QString bare = dir.filePath(QStringLiteral("bare.xlsx"));
    const double direct = bestOf([&] { writeBare(final, bare); });
    const double ratio = form / direct;
    // The closing 0 is not a page break, hence the 1 taken off.
    std::printf("МХ-1 of %d lines (%zu page breaks): template %.1f ms, bare libxlsxwriter %.1f ms, ratio %.2f (aim %.1f) %s\n",
                rows, final.breaks.size() - 1, form, direct, ratio, Aim, ratio <= Aim ? "met" : "NOT met");
    return 0;
}
