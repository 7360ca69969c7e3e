// bench_export: what the grid exports cost over the library that writes
// the workbook.
//
// A goods-like data set of 10 visible columns (ids, codes, Russian names,
// prices and quantities with display formats, dates, a few NULLs) and
// 50,000 rows (--rows=N for another count) is kept in memory. Timed, best of
// three runs each, files in a temporary folder:
//
//   xlsx (text)    WriteDataSetWorkbook with NumberFormat on (every cell "@")
//   xlsx (numbers) the same with NumberFormat off (number cells)
//   bare xlsx      the same cells written with libxlsxwriter alone: the
//                  texts, numbers and formats computed beforehand, only the
//                  library's calls timed
//   tab text       ExportDataSetToTabFile (UTF-8, with its catalogue line)
//   own .xls       ExportDxGridToXls, the BIFF cell-record file
//
// The aim: the workbook export within 1.5x of the bare library.

#include "bench/BenchArgs.h"
#include "platform/base/TimeZone.h"
#include "platform/data/DataSet.h"
#include "platform/data/DisplayFormat.h"
#include "platform/data/MemoryProvider.h"
#include "client/ConfigType.h"
#include "clientui/GridExport.h"
#include "clientui/GroupingGrid.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using mrl::data::DataSet;
using mrl::data::Field;
using mrl::data::FieldType;

namespace {

// The row count when --rows=N is not given. Changing it shifts the absolute times, so only figures
// taken with the same count compare directly.
constexpr int DefaultRows = 50000;
constexpr int Runs = 3;
// Only printed above the table: a ratio over it marks no row and leaves the exit code at 0.
constexpr double Aim = 1.5;

using Clock = std::chrono::steady_clock;

// Returns the shortest run in milliseconds. The minimum is taken rather than the mean because
// interruptions from the rest of the system can only lengthen a run.
double bestOf(const std::function<void()> &run)
{
    // Larger than a real run could take, so the first run always replaces it.
    double best = 1e100;
    for (int i = 0; i < Runs; ++i) {
        const Clock::time_point start = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

// Builds the same rows for the same count, with nothing random, so separate runs of the bench time
// the same content.
void fillGoods(DataSet &ds, int rows)
{
    // The order of these columns is the order of the values in addRow below; a column added here
    // needs its value at the same place there.
    auto table = std::make_shared<mrl::data::MemoryProvider>(QList<mrl::data::ColumnInfo>{
        {"ID", FieldType::Integer},
        {"CODE", FieldType::String, 10},
        {"NAME", FieldType::String, 60},
        {"GRP", FieldType::String, 30},
        {"PRICE", FieldType::Float},
        {"QTY", FieldType::Float},
        {"SUMMA", FieldType::Currency},
        {"DATE_IN", FieldType::Date},
        {"UNIT", FieldType::String, 6},
        {"NOTE", FieldType::String, 40},
    });
    static const char *const names[] = {"Молоко пастеризованное 3,2%", "Хлеб «Бородинский» нарезка",
                                        "Сыр «Российский» весовой", "Масло сливочное 82,5%",
                                        "Кефир 1% 900 г"};
    static const char *const groups[] = {"Молочные продукты", "Хлебобулочные изделия", "Сыры"};
    const QDate base(2024, 1, 1);
    // Row 8, for example, gets price 10 + 8 * 1.37 = 20.96, quantity 8 * 0.5 = 4 and sum 83.84.
    // The row number ends each name, so no two names are equal, while the groups and notes repeat.
    // Every seventh row, starting with row 0, has a NULL note.
    for (int i = 0; i < rows; ++i) {
        const double price = 10 + (i % 997) * 1.37;
        const double qty = (i % 50) * 0.5;
        table->addRow({i + 1, QString("A%1").arg(i, 6, 10, QChar('0')), QString::fromUtf8(names[i % 5]) + " " + QString::number(i),
                       QString::fromUtf8(groups[i % 3]), price, qty, price * qty, base.addDays(i % 365),
                       QStringLiteral("шт"), i % 7 ? QVariant(QStringLiteral("поставка №%1").arg(i % 100)) : QVariant()});
    }
    ds.setProvider(table);
    ds.open();
    // These settings have to be in place before prepareBare runs, as it takes the cell texts and
    // column widths from the fields.
    ds.fieldByName("PRICE").setDisplayFormat("#,##0.00");
    ds.fieldByName("QTY").setDisplayFormat("0.###");
    ds.fieldByName("NAME").setDisplayWidth(40);
}

// The cells of the workbook export, computed before the bare library run.
struct BareCell {
    std::string text;
    double number = 0;
    // Also tells which member counts: text for kind 1, number for kind 2, neither for a blank.
    int kind = 0; // 0 blank, 1 text, 2 number
    // Index into the six formats of writeBare, numbered as prepareBare describes.
    int format = 0;
};

struct BareSheet {
    std::vector<std::string> captions;
    std::vector<int> widths;
    // Holds 0 or 1, since writeBare uses it directly as the index of the caption format.
    std::vector<int> alignRight;
    std::vector<BareCell> cells; // row by row
    int rows = 0;
    // Visible columns only, the width of a row in cells: the cell of row r and column c is at r *
    // columns + c.
    int columns = 0;
    // Counts hidden fields too; it only sets how far the autofilter reaches.
    int fields = 0;
};

// Does the formatting and parsing outside the timed part, so that writeBare is left with library
// calls. With allText it matches the export with NumberFormat on, without it the one with
// NumberFormat off.
BareSheet prepareBare(const DataSet &ds, bool allText)
{
    BareSheet s;
    std::vector<Field *> fields;
    for (Field *f : ds.fields())
        if (f->isVisible())
            fields.push_back(f);
    s.columns = int(fields.size());
    s.fields = ds.fieldCount();
    s.rows = ds.rowCount();
    for (Field *f : fields) {
        s.captions.push_back(f->displayLabel().toStdString());
        s.widths.push_back(f->displayWidth());
        s.alignRight.push_back(mrl::data::isNumericType(f->type()));
    }
    s.cells.reserve(std::size_t(s.rows) * std::size_t(s.columns));
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c) {
            const Field &f = *fields[std::size_t(c)];
            const QVariant v = ds.rowValue(r, f.slot());
            BareCell cell;
            const QString text = f.formatValue(v);
            const bool numeric = mrl::data::isNumericType(f.type());
            // Formats: 0/1 left/right text, 2/3 left/right general, 4/5 blank.
            if (v.isNull() && text.isEmpty()) {
                // Reached only when the value is NULL and its text is empty too; a NULL that the
                // field shows as some text goes on to the branches below. An empty numeric cell
                // gets format 5, an empty note format 4.
                cell.kind = 0;
                cell.format = 4 + int(numeric);
            } else if (allText || !numeric) {
                cell.kind = 1;
                cell.text = text.toStdString();
                // A price written as text gets format 1, a name format 0.
                cell.format = int(numeric);
            } else {
                cell.kind = 2;
                // The number comes from the formatted text, not from the raw value, so the cell
                // holds what the display format shows, with its rounding. Text that does not parse
                // becomes 0 and still costs a number cell.
                cell.number = mrl::data::format::parseNumber(text).value_or(0);
                cell.format = 2 + int(numeric);
            }
            s.cells.push_back(std::move(cell));
        }
    return s;
}

void writeBare(const BareSheet &s, const std::string &path)
{
    lxw_workbook *wb = workbook_new(path.c_str());
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    // The workbook owns the formats and frees them when it is closed.
    lxw_format *formats[6];
    for (int i = 0; i < 6; ++i) {
        formats[i] = workbook_add_format(wb);
        // Odd indexes align right, which is why prepareBare adds int(numeric) to an even base.
        format_set_align(formats[i], (i % 2) ? LXW_ALIGN_RIGHT : LXW_ALIGN_LEFT);
        format_set_border(formats[i], LXW_BORDER_THIN);
        if (i < 2)
            format_set_num_format(formats[i], "@");
    }
    lxw_format *caption[2];
    for (int i = 0; i < 2; ++i) {
        caption[i] = workbook_add_format(wb);
        format_set_bold(caption[i]);
        format_set_border(caption[i], LXW_BORDER_THIN);
        format_set_align(caption[i], i ? LXW_ALIGN_RIGHT : LXW_ALIGN_LEFT);
    }
    for (int c = 0; c < s.columns; ++c) {
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), s.widths[std::size_t(c)], nullptr);
        worksheet_write_string(ws, 0, lxw_col_t(c), s.captions[std::size_t(c)].c_str(), caption[s.alignRight[std::size_t(c)]]);
    }
    // Runs on across rows in step with the row-by-row order of the cells; data row r lands on
    // sheet row r + 1, below the captions.
    std::size_t i = 0;
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c, ++i) {
            const BareCell &cell = s.cells[i];
            lxw_format *f = formats[cell.format];
            if (cell.kind == 1)
                worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), cell.text.c_str(), f);
            else if (cell.kind == 2)
                worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), cell.number, f);
            else
                worksheet_write_blank(ws, lxw_row_t(r + 1), lxw_col_t(c), f);
        }
    // The range starts at the caption row and ends at the last data row: for 50,000 rows and 10
    // fields, rows 0 to 50,000 and columns 0 to 9.
    worksheet_autofilter(ws, 0, 0, lxw_row_t(s.rows), lxw_col_t(s.fields - 1));
    // The library assembles and compresses the file here, so the close belongs in the timed part.
    // It also releases the workbook, which must not be used afterwards.
    if (workbook_close(wb) != LXW_NO_ERROR)
        throw std::runtime_error("libxlsxwriter could not write " + path);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin when constructed.
    bench::UseOffscreenUnlessChosen();
    const int rows = bench::RowsArgument(argc, argv, DefaultRows);
    QApplication app(argc, argv);
    mrl::FixTimeZoneLookup();
    try {
        QTemporaryDir dir;
        if (!dir.isValid())
            throw std::runtime_error("cannot create a temporary folder");
        // Both configured folders point into the temporary one, which is deleted with its contents
        // when dir goes out of scope.
        tvrx::Config().clientFolder = dir.path();
        tvrx::Config().reportFolder = dir.path();
        DataSet ds;
        std::fprintf(stderr, "filling %d rows...\n", rows);
        fillGoods(ds, rows);
        // Made once, ahead of the timings, so its construction is in none of the figures.
        const tvrx::ExportSource source(ds);

        const QString xlsx = dir.filePath("export.xlsx");
        const double xlsxText = bestOf([&] { tvrx::WriteDataSetWorkbook(xlsx, "Товары", {}, source, true); });
        const double xlsxNumbers = bestOf([&] { tvrx::WriteDataSetWorkbook(xlsx, "Товары", {}, source, false); });
        // The last argument matches the one given to WriteDataSetWorkbook above, so each ratio
        // compares text with text and numbers with numbers.
        const BareSheet textCells = prepareBare(ds, true);
        const BareSheet numberCells = prepareBare(ds, false);
        const std::string bare = dir.filePath("bare.xlsx").toStdString();
        const double bareText = bestOf([&] { writeBare(textCells, bare); });
        const double bareNumbers = bestOf([&] { writeBare(numberCells, bare); });
        const double tab = bestOf([&] { tvrx::ExportDataSetToTabFile(dir.filePath("export.txt"), source, {}, "Товары"); });
        const double xls = bestOf([&] { tvrx::ExportDxGridToXls(source, dir.filePath("export.xls"), {}, false); });

        std::printf("\nGrid export of %d rows x %d columns, best of %d runs (ms)\n", rows, int(source.columns().size()),
                    Runs);
        std::printf("Aim: the workbook within %gx of libxlsxwriter alone\n\n", Aim);
        std::printf("%-16s %10s %14s %8s\n", "export", "ms", "bare xlsx, ms", "ratio");
        // The ratio is export over bare: 600 ms against 400 ms prints 1.50, exactly the aim.
        std::printf("%-16s %10.1f %14.1f %8.2f\n", "xlsx (text)", xlsxText, bareText, xlsxText / bareText);
        std::printf("%-16s %10.1f %14.1f %8.2f\n", "xlsx (numbers)", xlsxNumbers, bareNumbers, xlsxNumbers / bareNumbers);
        // The last two exports have no bare counterpart, hence the dashes.
        std::printf("%-16s %10.1f %14s %8s\n", "tab text", tab, "-", "-");
        std::printf("%-16s %10.1f %14s %8s\n", "own .xls", xls, "-", "-");
    } catch (const std::exception &e) {
        // Also receives the exception writeBare throws when the library cannot write; by then the
        // temporary folder has been destroyed.
        std::fprintf(stderr, "bench_export: %s\n", e.what());
        return 1;
    }
    return 0;
}
