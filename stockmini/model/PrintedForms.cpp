/*
 * Fills spreadsheet templates with a document's data and saves each result as a new file in the
 * output folder. PrintDocumentForm picks a form by its menu code; that form's function opens its
 * template, writes the fixed cells, lets runLines lay out the goods or storage lines, writes the
 * totals relative to the last line and ends in finish. The order matters, since the line rows are
 * inserted into the sheet and push down what lies below them. Fixed cells are thus addressed by
 * template row before the lines, and totals by offset after them. The forms share no state: sums,
 * caches and page counters live in one print call.
 */
#include "stockmini/model/PrintedForms.h"

#include "stockmini/model/CommonRoutines.h"
#include "stockmini/model/StorageCharge.h"

#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/office/XlsxTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <cmath>
#include <functional>

namespace stockmini {

using mrl::office::XlsxTemplate;

namespace {

const QString kHeaderFont = QStringLiteral("Times New Roman");
constexpr double kLaterHeader = 13;

// Gives the shortest text that reads back as the same number, with a point whatever the locale, so
// 12.50 becomes "12.5".
QString numberText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// The scale SumInWords is given its amounts in: 1234.56 roubles go in as 12345600. Rounding rather
// than truncating keeps a product that falls a hair short of the integer from losing a unit.
std::int64_t tenThousandths(double roubles) { return std::llround(roubles * 10000); }

// The whole roubles of a rounded amount and its kopecks.
std::pair<QString, double> roublesAndKopecks(double amount)
{
    // Splitting an integer count of kopecks avoids a fraction such as 0.3399 turning into 33. A
    // rounded 12.34 becomes 1234, then "12" and 34.
    const std::int64_t kopecks = std::llround(RoundToStep(100, amount) * 100);
    return {QString::number(kopecks / 100), double(kopecks % 100)};
}

// Goods lines tend to repeat their units, so each distinct unit is looked up once per cache. A
// unit without a row is cached as an empty code too and isn't queried again.
QString unitCode(mrl::db::Database db, const QString &unit, QHash<QString, QString> &cache)
{
    if (const auto it = cache.constFind(unit); it != cache.cend())
        return it.value();
    mrl::db::Query q(db, QStringLiteral("SELECT CODE FROM EDIN_IZM WHERE SIGNIFIC = :u"));
    q.bind(QStringLiteral("u"), unit);
    q.exec();
    const QString code = q.next() ? ValueText(q.value(0)) : QString();
    cache.insert(unit, code);
    return code;
}

struct Driver {
    QString fio, car, carNumber, trailer, trailerNumber;
};

Driver readDriver(mrl::db::Database db, const QString &id)
{
    Driver d;
    mrl::db::Query q(db, QStringLiteral("SELECT FIO, M_AVTO, N_AVTO, M_PRICEP, N_PRICEP FROM BIL_VOD WHERE ID = :id"));
    // An empty or non-numeric id converts to 0. When the query finds no row, the fields stay empty
    // and the form prints blanks instead of failing.
    q.bind(QStringLiteral("id"), id.toInt());
    q.exec();
    if (q.next())
        d = {ValueText(q.value(0)), ValueText(q.value(1)), ValueText(q.value(2)), ValueText(q.value(3)),
             ValueText(q.value(4))};
    return d;
}

QString readDirection(mrl::db::Database db, const QString &id)
{
    mrl::db::Query q(db, QStringLiteral("SELECT NAPR FROM BIL_NAPR WHERE ID = :id"));
    q.bind(QStringLiteral("id"), id.toInt());
    q.exec();
    return q.next() ? ValueText(q.value(0)) : QString();
}

// The template of a form, with the rows its form writes into checked.
std::unique_ptr<XlsxTemplate> openTemplate(const PrintSettings &s, const QString &file, const QList<int> &rows, int sheet = 1)
{
    const QString path = QDir(s.templatesDir).filePath(file);
    auto t = std::make_unique<XlsxTemplate>(path);
    if (t->sheetCount() < sheet)
        throw mrl::Error(QStringLiteral("Error.\nШаблон \"%1\": нет листа %2").arg(QDir::toNativeSeparators(path)).arg(sheet));
    for (int row : rows)
        if (!t->hasRow(row))
            throw mrl::Error(QStringLiteral("Error.\nШаблон \"%1\": нет строки %2, в которую пишет форма")
                                 .arg(QDir::toNativeSeparators(path))
                                 .arg(row));
    return t;
}

// A party's cell, its row sized by the measure text against two lengths.
void writeParty(XlsxTemplate &t, mrl::db::Database db, int row, int column, const QString &name, const QString &code,
                int firstLength, double firstHeight, int secondLength, double secondHeight)
{
    const PartyRequisites r = ReadPartyRequisites(db, code);
    t.setText(row, column, RequisitesLine(name, r));
    // The height depends on the length of MeasureText, not of the line just written, so the
    // thresholds passed in are tuned to that text. With 60, 25, 120 and 37, a length of 70 gives
    // height 25 and 130 gives 37, the second test overriding the first; up to 60 the template's
    // height stays.
    const qsizetype length = MeasureText(name, r).size();
    if (length > firstLength)
        t.setRowHeight(row, firstHeight);
    if (length > secondLength)
        t.setRowHeight(row, secondHeight);
}

enum class PageEnd {
    Subtotals, // a sums row before the header copy
    Caption,   // and a caption row "Добавочный лист № " between them
    Plain,     // the row below copied in, no sums
    Inserted,  // an empty row inserted, no sums
};

// Carries a form's callbacks and page geometry into runLines and brings the page state back out.
// used and header are set when the run ends, while sheets counts the caption rows made. Each run
// needs a fresh one, because sheets goes on from its current value.
struct LineRun {
    PageModel model;
    PageEnd end = PageEnd::Subtotals;
    std::function<void(int row, int index)> write;
    // The page's sums without the moved line, into Row; then the next page's
    // sums start with that line.
    std::function<void(int row, int movedLine)> subtotals;
    std::function<QString(int sheetNo)> caption;
    bool clearBelow = false; // the acts clear the row a copy pushed down
    bool paged = true;
    // Out: the pages' state after the last line.
    double used = 0, header = 0;
    int sheets = 0;
};

// Writes the lines one row each from the first line row; returns the last
// line's row (the first line row when there are none).
int runLines(XlsxTemplate &t, LineRun &run, int count)
{
    int row = run.model.firstLineRow;
    double u = 0, h = run.model.h0;
    for (int i = 0; i < count; ++i) {
        // The line is written before the page test, so by the time a page end is found the
        // callback has already added it to the page sums. This is why subtotals has to take the
        // moved line out again.
        run.write(row, i);
        u += t.rowHeight(row);
        const bool last = i == count - 1;
        // A middle line starts a new page when it overflows by itself; the last one also does when
        // the space f no longer fits under it. Say H is 770, h is 442, f is 250 and u reaches 100:
        // the lines need 542, which fits, but 792 with f, so that line moves to a new page if it
        // is the last and stays otherwise.
        if (run.paged && u + h + run.model.f > run.model.H && (u + h > run.model.H || last)) {
            if (run.end == PageEnd::Inserted)
                t.insertRows(row, 1);
            else
                t.insertRowCopy(row + 1, row); // the sums row's copy; the line one lower
            // The header copy goes between the sums row and the moved line, which now stands at
            // row + 2. The source index stays right through all the insertions, because they
            // happen below the header row.
            t.insertRowCopy(run.model.headerRow, row + 1);
            int step = 2;
            if (run.end == PageEnd::Caption) {
                // A second header copy merely makes room: it is emptied and becomes the caption,
                // the first copy slides to row + 2 and the line to row + 3, hence the step of 3.
                t.insertRowCopy(run.model.headerRow, row + 1);
                t.clearRow(row + 1);
                t.setText(row + 1, 2, run.caption(++run.sheets));
                t.setRowFont(row + 1, true, kHeaderFont);
                step = 3;
            }
            // Runs after the insertions, when row is the new sums row above the break. Called
            // earlier, it would write over the goods line.
            if (run.subtotals && run.end != PageEnd::Plain && run.end != PageEnd::Inserted)
                run.subtotals(row, i);
            t.addRowBreak(row + 1);
            h = kLaterHeader;
            u = t.rowHeight(row);
            row += step;
        }
        if (!last) {
            // Duplicating the finished row gives the next line the same formatting, and the row it
            // moves to still holds this line's values. A callback must therefore write all its
            // cells for each line, or the run must set clearBelow, as the acts do because they
            // leave zero amounts blank. No copy is made after the last line, so the template's own
            // next row follows it directly.
            t.insertRowCopy(row, row);
            ++row;
            if (run.clearBelow)
                t.clearRowContents(row);
        }
    }
    run.used = u;
    run.header = h;
    return row;
}

QString formBaseName(const QString &form, const EntryHeader &h)
{
    return h.number.isEmpty() ? form : form + QStringLiteral(" № ") + h.number;
}

QString finish(XlsxTemplate &t, const PrintSettings &s, const QString &form, const EntryHeader &h, int clearRow = 1)
{
    // Empties one cell in column 1 before saving. The default is row 1; the receipt and the two
    // acts pass 2, since their cell in row 1 holds the keeper's name and would be lost.
    t.clearContents(clearRow, 1);
    return t.saveUnique(s.outputDir, formBaseName(form, h));
}

// Page sums of the goods forms: quantity, weight, sum.
struct Sums {
    double quantity = 0, weight = 0, sum = 0;
    void add(const EntryLine &l)
    {
        quantity += l.kolc_predm;
        weight += l.ves_edinic;
        sum += l.sum_predm;
    }
    void take(const EntryLine &l)
    {
        quantity -= l.kolc_predm;
        weight -= l.ves_edinic;
        sum -= l.sum_predm;
    }
};

// The columns of an act's goods lines.
struct GoodsColumns {
    int number, name, unit, code, quantity, price, sum;
};

// МХ-1's and МХ-3's lines with their page ends, the last page's sums and the
// totals; the last line's row.
int writeGoodsActLines(XlsxTemplate &t, mrl::db::Database db, const EntryPage &page, const GoodsColumns &c, LineRun &run)
{
    QHash<QString, QString> codes;
    Sums pageSums, total;
    auto writeSums = [&](int row, const Sums &v) {
        t.setNumber(row, c.quantity, v.quantity);
        t.setNumber(row, c.sum, v.sum);
    };
    run.write = [&](int row, int i) {
        const EntryLine &l = page.goods[i];
        t.setNumber(row, c.number, i + 1);
        t.setText(row, c.name, l.nametovar);
        t.setText(row, c.unit, l.edin_izmer);
        t.setText(row, c.code, unitCode(db, l.edin_izmer, codes));
        t.setText(row, c.quantity, numberText(l.kolc_predm));
        t.setNumber(row, c.price, l.cena_predm);
        t.setNumber(row, c.sum, l.sum_predm);
        pageSums.add(l);
        total.add(l);
    };
    // Closes a page. With quantities 5, 7 and 3 where the third line overflows, the page sum
    // stands at 15 on entry, 12 is printed, and the next page starts from 3. The form's total
    // isn't touched and keeps 15.
    run.subtotals = [&](int row, int moved) {
        const EntryLine &l = page.goods[moved];
        pageSums.take(l);
        writeSums(row, pageSums);
        pageSums = {};
        pageSums.add(l);
    };
    // The callbacks stored in run refer to the local sums and cache of this function, so they hold
    // for this call of runLines and not after the return. The callers read just run.used and
    // run.header later.
    const int last = runLines(t, run, int(page.goods.size()));
    // The two rows after the last line are the template's sums and totals rows. With no goods they
    // follow the empty first line row and get zeros.
    writeSums(last + 1, pageSums);
    writeSums(last + 2, total);
    return last;
}

// The head and foot cells are filled while the template's row numbers still hold; the goods lines
// come last, because each added row shifts the basis, proxy and signature rows beneath them.
QString printMx1(const EntryPage &page, mrl::db::Database db, const PrintSettings &s)
{
    const PageModel pm{770, 442, 250, 28, 29};
    auto t = openTemplate(s, QStringLiteral("forma_mx1.xlt"), {pm.headerRow, pm.firstLineRow, 30, 31});
    const EntryHeader &h = page.header;
    writeParty(*t, db, 10, 3, h.depositorName, h.depositorCode, 60, 25, 120, 37);
    writeParty(*t, db, 6, 3, h.keeperName, h.keeperCode, 60, 25, 120, 37);
    t->setText(18, 8, h.number);
    t->setText(18, 15, DateText(h.date));
    t->setText(13, 17, h.contractNumber);
    t->setText(14, 17, h.contractDate);
    t->setText(35, 5, h.basis);
    t->setText(36, 1, QStringLiteral("Доверенность выдана: ") + h.through);
    t->setText(37, 1, h.passport);
    const auto [mo1, mo2] = SplitPersonField(h.responsible);
    t->setText(42, 4, mo1);
    t->setText(42, 9, mo2);
    const auto [th1, th2] = SplitPersonField(h.through);
    t->setText(39, 4, th1);
    t->setText(39, 9, th2);
    LineRun run{pm};
    writeGoodsActLines(*t, db, page, {2, 4, 7, 9, 12, 16, 19}, run);
    return finish(*t, s, QStringLiteral("МХ-1"), h);
}

QString printStorageReceipt(const EntryPage &page, mrl::db::Database db, const PrintSettings &s)
{
    const PageModel pm{770, 226, 120, 18, 19};
    auto t = openTemplate(s, QStringLiteral("forma_sk.xlt"), {pm.headerRow, pm.firstLineRow, 20, 21});
    const EntryHeader &h = page.header;
    t->setText(6, 1, RequisitesLine(h.depositorName, ReadPartyRequisites(db, h.depositorCode)));
    t->setText(1, 1, h.keeperName);
    // The keeper's line without his name.
    t->setText(11, 1, RequisitesLine(QString(), ReadPartyRequisites(db, h.keeperCode)).mid(1));
    t->setText(3, 5, h.number);
    t->setText(5, 3, DateText(h.date));
    t->setText(8, 1, QStringLiteral("на основании договора складского хранения № ") + h.contractNumber +
                         QStringLiteral(" от ") + h.contractDate);
    t->setText(33, 2, h.responsible);
    t->setText(27, 2, h.through);
    t->setText(28, 2, h.basis);
    Sums pageSums, total;
    // The one form that uses the caption page end: each further page opens with a numbered caption
    // row, and run.sheets ends up as the number of such pages.
    LineRun run{pm, PageEnd::Caption};
    run.write = [&](int row, int i) {
        const EntryLine &l = page.goods[i];
        t->setNumber(row, 1, i + 1);
        t->setText(row, 2, l.nametovar);
        t->setText(row, 3, numberText(l.kolc_predm));
        t->setNumber(row, 4, l.ves_edinic);
        t->setNumber(row, 5, l.sum_predm);
        pageSums.add(l);
        total.add(l);
    };
    auto writeSums = [&](int row, const Sums &v) {
        t->setNumber(row, 3, v.quantity);
        t->setNumber(row, 4, v.weight);
        t->setNumber(row, 5, v.sum);
    };
    run.subtotals = [&](int row, int moved) {
        const EntryLine &l = page.goods[moved];
        pageSums.take(l);
        writeSums(row, pageSums);
        pageSums = {};
        pageSums.add(l);
    };
    run.caption = [&](int sheetNo) {
        return QStringLiteral("Добавочный лист № %1      к складской квитанции № %2").arg(sheetNo).arg(h.number);
    };
    const int last = runLines(*t, run, int(page.goods.size()));
    writeSums(last + 1, pageSums);
    writeSums(last + 2, total);
    // Must follow runLines, which does the counting. A receipt that fits on one page prints 0
    // here.
    t->setNumber(last + 4, 4, run.sheets);
    return finish(*t, s, QStringLiteral("Складская квитанция"), h, 2);
}

QString printMx3(const EntryPage &page, mrl::db::Database db, const PrintSettings &s)
{
    const PageModel pm{770, 440, 30, 30, 31};
    auto t = openTemplate(s, QStringLiteral("forma_mx3.xlt"), {pm.headerRow, pm.firstLineRow, 32, 33, 41});
    const EntryHeader &h = page.header;
    writeParty(*t, db, 11, 1, h.depositorName, h.depositorCode, 80, 13, 160, 26);
    writeParty(*t, db, 6, 1, h.keeperName, h.keeperCode, 80, 25, 160, 37);
    t->setText(22, 9, h.number);
    t->setText(22, 16, DateText(h.date));
    t->setText(15, 18, h.contractNumber);
    t->setText(16, 18, h.contractDate);
    t->setText(53, 3, h.basis);
    t->setText(54, 1, QStringLiteral("Доверенность выдана: ") + h.through);
    t->setText(55, 1, h.passport);
    const auto [mo1, mo2] = SplitPersonField(h.responsible);
    for (int row : {49, 61}) {
        t->setText(row, 3, mo1);
        t->setText(row, 11, mo2);
    }
    t->setText(51, 3, QStringLiteral("водитель"));
    const Driver driver = readDriver(db, h.driverId);
    t->setText(51, 16, driver.fio);
    t->setText(58, 7, driver.fio);
    // The fee: the return's one-time services.
    double fee = 0;
    for (const EntryLine &l : page.services)
        fee += l.sum_predm;
    // The fee is rounded first, the tax is taken from the rounded fee, and the total is built from
    // the two rounded figures, so the three printed amounts agree with each other. At a rate of
    // 20, services of 1000 and 500 give 1500, 300 and 1800.
    fee = RoundToStep(100, fee);
    const double rate = s.vatRate / 100;
    const double vat = RoundToStep(100, fee * rate), withVat = RoundToStep(100, fee + vat);
    t->setNumber(41, 17, fee);
    t->setNumber(42, 17, vat);
    t->setNumber(43, 17, withVat);
    t->setText(44, 3, SumInWords(tenThousandths(withVat)));
    const auto [whole, kop] = roublesAndKopecks(withVat);
    t->setText(46, 1, CountInWords(whole));
    t->setNumber(46, 19, kop);
    const auto [vatWhole, vatKop] = roublesAndKopecks(vat);
    t->setText(47, 3, CountInWords(vatWhole));
    t->setNumber(47, 19, vatKop);
    LineRun run{pm};
    const int last = writeGoodsActLines(*t, db, page, {1, 2, 7, 9, 12, 15, 18}, run);
    // The act's closing part on a page of its own when it would not fit.
    if (pm.H < run.used + run.header + 428)
        t->addRowBreak(last + 3);
    return finish(*t, s, QStringLiteral("МХ-3"), h);
}


// ---- service acts ----------------------------------------------------------

double grossOf(const EntryLine &l) { return l.netto_brutto > 0 ? l.netto_brutto : 1; }

// The column pair (quantity) of a one-time service code in the full act.
int serviceColumn(const QString &code)
{
    static const QStringList codes{
        QStringLiteral("ПРИЕМ_ТОВАРА"), QStringLiteral("ВОЗВРАТ_ТОВАРА"), QStringLiteral("10"), QStringLiteral("11"),
        QStringLiteral("76"), QStringLiteral("ВЫГР2550"), QStringLiteral("79"), QStringLiteral("3"),
        QStringLiteral("74"), QStringLiteral("82"), QStringLiteral("84"), QStringLiteral("75"),
        QStringLiteral("78"), QStringLiteral("81"), QStringLiteral("83"), QStringLiteral("72"),
        QStringLiteral("26"), QStringLiteral("ОБМОТКА")};
    const qsizetype i = codes.indexOf(code.trimmed().toUpper());
    return 9 + 2 * int(i < 0 ? codes.size() : i);
}

constexpr int kActFirstLine = 8;
constexpr int kActServicesColumn = 47;

QString actPeriod(const EntryPage &page)
{
    return QStringLiteral("№ ") + page.header.number + QStringLiteral("    с ") + page.storage.first().s75p +
           QStringLiteral(" по ") + DateText(page.header.date);
}

QString amountDue(double storage, double services)
{
    // Each part is rounded before the addition, so the amount due equals the sum of the two
    // rounded figures. For 1200.50 and 300 the bracket reads 1500.50.
    const double due = RoundToStep(100, storage) + RoundToStep(100, services);
    return SumInWords(tenThousandths(due)) + QStringLiteral("  (") + QString::number(due, 'f', 2) + QStringLiteral(" руб.)");
}

// The acts' lines: one row each from row 8, the row a copy pushed down
// cleared; no page ends.
int runActLines(XlsxTemplate &t, int count, const std::function<void(int, int)> &write)
{
    // With paging off only the first line row of the model matters, so the rest are zeros.
    // clearBelow is on because the acts write some cells just for positive or nonzero amounts, and
    // a skipped cell would otherwise show the previous line's figure.
    LineRun run{{0, 0, 0, 0, kActFirstLine}};
    run.paged = false;
    run.clearBelow = true;
    run.write = write;
    return runLines(t, run, count);
}

QString printFullAct(const EntryPage &page, const PrintSettings &s)
{
    auto t = openTemplate(s, QStringLiteral("forma_akt_rou.xlt"), {kActFirstLine, kActFirstLine + 1});
    const EntryHeader &h = page.header;
    for (const auto &[row, column, text] : {std::tuple{1, 1, h.keeperName}, std::tuple{14, 1, h.keeperName},
                                            std::tuple{4, 1, h.depositorName}, std::tuple{14, 10, h.depositorName}})
        t->setText(row, column, text);
    const QString secondLot = h.depositorCode + QStringLiteral("/2");
    // Indexed by the sheet's column number, hence the extra element: index 47 must exist, while 0
    // and 1 stay unused.
    std::vector<double> totals(kActServicesColumn + 1, 0.0);
    const int last = runActLines(*t, int(page.storage.size()), [&](int row, int i) {
        const EntryLine &l = page.storage[i];
        if (i == 0)
            t->setText(3, 9, actPeriod(page));
        const double gross = grossOf(l);
        t->setText(row, 1, l.s75p);
        for (int k = 0; k < 4; ++k) {
            // Amounts are scaled by the line's gross factor. One that isn't positive leaves its
            // cell blank, yet it still enters the column total.
            const double v = l.balls[size_t(k)] * gross;
            if (v > 0)
                t->setNumber(row, 2 + k, v);
            totals[size_t(2 + k)] += v;
        }
        t->setNumber(row, 6, l.kolc_predm * gross);
        totals[6] += l.kolc_predm * gross;
        t->setText(row, 7, numberText(l.cena_predm));
        t->setText(row, 8, numberText(l.sum_predm));
        totals[8] += l.sum_predm;
        // Services are matched to storage lines by day. If a depositor has lines of both lots for
        // one day, skipping them on the "/2" line keeps the same services from being printed and
        // totalled twice. The return comes after the storage columns, so the second lot's charge
        // still counts.
        if (l.partia.contains(secondLot, Qt::CaseInsensitive))
            return;
        // Collects the day's services by column first, since several of them may share one, above
        // all the pair for unlisted codes. Two services of one code on that day end up as a single
        // quantity and a single sum.
        std::vector<double> day(kActServicesColumn + 1, 0.0);
        for (const EntryLine &service : page.services)
            if (service.s75p == l.s75p) {
                const int c = serviceColumn(service.name_predm);
                day[size_t(c)] += service.kolc_predm;
                day[size_t(c + 1)] += service.sum_predm;
                day[kActServicesColumn] += service.sum_predm;
            }
        for (int c = 9; c <= kActServicesColumn; ++c) {
            totals[size_t(c)] += day[size_t(c)];
            if (c < kActServicesColumn && day[size_t(c)] != 0)
                t->setNumber(row, c, day[size_t(c)]);
        }
        if (day[kActServicesColumn] != 0)
            t->setText(row, kActServicesColumn, numberText(day[kActServicesColumn]));
    });
    // Column 7 holds a price, for which a total has no meaning, so its cell is left as it is.
    for (int c = 2; c <= kActServicesColumn; ++c)
        if (c != 7)
            t->setNumber(last + 1, c, totals[size_t(c)]);
    t->setText(last + 3, 1, QStringLiteral("Итого к оплате: ") + amountDue(totals[8], totals[kActServicesColumn]));
    return finish(*t, s, QStringLiteral("Акт выполненных работ"), h, 2);
}

// Covers storage alone: four of the full act's measures are kept, the one-time services are left
// out, and the amount due is computed with 0 for them. For the same document the two acts can
// therefore show different amounts.
QString printShortAct(const EntryPage &page, const PrintSettings &s)
{
    auto t = openTemplate(s, QStringLiteral("forma_akt_rou_kr.xlt"), {kActFirstLine, kActFirstLine + 1});
    const EntryHeader &h = page.header;
    for (const auto &[row, column, text] : {std::tuple{1, 1, h.keeperName}, std::tuple{15, 1, h.keeperName},
                                            std::tuple{1, 5, s.warehouseName}, std::tuple{4, 1, h.depositorName},
                                            std::tuple{15, 4, h.depositorName}})
        t->setText(row, column, text);
    double received = 0, returned = 0, units = 0, charge = 0;
    const int last = runActLines(*t, int(page.storage.size()), [&](int row, int i) {
        const EntryLine &l = page.storage[i];
        if (i == 0)
            t->setText(3, 4, actPeriod(page));
        const double gross = grossOf(l);
        t->setText(row, 1, l.s75p);
        if (l.balls[0] * gross > 0)
            t->setNumber(row, 2, l.balls[0] * gross);
        if (l.balls[1] * gross > 0)
            t->setNumber(row, 3, l.balls[1] * gross);
        t->setNumber(row, 4, l.kolc_predm * gross);
        t->setText(row, 5, numberText(l.cena_predm));
        t->setText(row, 6, numberText(l.sum_predm));
        received += l.balls[0] * gross;
        returned += l.balls[1] * gross;
        units += l.kolc_predm * gross;
        charge += l.sum_predm;
    });
    t->setNumber(last + 1, 2, received);
    t->setNumber(last + 1, 3, returned);
    t->setNumber(last + 1, 4, units);
    t->setNumber(last + 1, 6, charge);
    t->setText(last + 3, 1, QStringLiteral("Итого к оплате: "));
    t->setText(last + 4, 1, u' ' + amountDue(charge, 0));
    return finish(*t, s, QStringLiteral("Акт выполненных работ (краткий)"), h, 2);
}

// ---- waybills --------------------------------------------------------------

QString dateParts(const QDate &date, int part)
{
    static const QStringList months{QStringLiteral("января"), QStringLiteral("февраля"), QStringLiteral("марта"),
                                    QStringLiteral("апреля"), QStringLiteral("мая"),     QStringLiteral("июня"),
                                    QStringLiteral("июля"),   QStringLiteral("августа"), QStringLiteral("сентября"),
                                    QStringLiteral("октября"), QStringLiteral("ноября"), QStringLiteral("декабря")};
    if (!date.isValid())
        return QString();
    switch (part) {
    case 0: return QString::number(date.day()) + u' ';
    case 1: return months[date.month() - 1] + u' ';
    default: return QString::number(date.year()) + u' ';
    }
}

// Expects three columns in the order day, month, year.
void writeDate(XlsxTemplate &t, int row, const QList<int> &columns, const QDate &date)
{
    for (int i = 0; i < 3; ++i)
        t.setText(row, columns[i], dateParts(date, i));
}

QString printWaybill(const EntryPage &page, mrl::db::Database db, const PrintSettings &s, bool twoSheets)
{
    // The two variants differ in page geometry, template and the number of sheets demanded; the
    // first sheet is filled by the same code for both. Its goods table has no page sums, so its
    // page end is Plain.
    const PageModel first = twoSheets ? PageModel{590, 222, 221, 16, 17} : PageModel{1590, 147, 297, 16, 17};
    const PageModel second{650, 224, 306, 25, 26};
    auto t = openTemplate(s, twoSheets ? QStringLiteral("forma_1t_ks.xlt") : QStringLiteral("forma_1t_ks_3.xlt"),
                          {first.headerRow, first.firstLineRow}, twoSheets ? 2 : 1);
    const EntryHeader &h = page.header;
    const double coefficient = StorageGrossCoefficient(db, s.warehouse, h.depositorCode, h.date);
    const Driver driver = readDriver(db, h.driverId);
    const auto [mo1, mo2] = SplitPersonField(h.responsible);
    t->setText(10, 22, RequisitesLine(h.consigneeName, ReadPartyRequisites(db, h.consigneeCode)));
    t->setText(12, 22, RequisitesLine(h.depositorName, ReadPartyRequisites(db, h.depositorCode)));
    t->setText(8, 22, RequisitesLine(h.keeperName, ReadPartyRequisites(db, h.keeperCode)));
    t->setText(6, 169, h.number);
    t->setText(7, 169, DateText(h.date));
    t->setText(26, 103, h.basis);
    t->setText(28, 115, h.through);
    t->setText(32, 20, mo1);
    t->setText(35, 23, mo1);
    t->setText(32, 39, mo2);
    t->setText(35, 57, mo2);
    writeDate(*t, 39, {57, 65, 85}, h.date);
    t->setText(29, 132, QStringLiteral("водитель"));
    t->setText(29, 158, driver.fio);
    // Summed by the line callback, so they are complete only after runLines, and what uses them
    // must come later, including the second sheet's weights.
    double quantity = 0, places = 0, sum = 0;
    LineRun run{first, PageEnd::Plain};
    run.write = [&](int row, int i) {
        const EntryLine &l = page.goods[i];
        t->setNumber(row, 1, i + 1);
        t->setText(row, 45, numberText(l.kolc_predm));
        t->setNumber(row, 57, l.cena_predm);
        t->setText(row, 73, l.nametovar);
        t->setText(row, 112, l.edin_izmer);
        t->setText(row, 134, numberText(l.balls[0]));
        t->setNumber(row, 145, l.kolc_predm);
        t->setNumber(row, 159, l.sum_predm);
        t->setText(row, 170, l.os_otm);
        quantity += l.kolc_predm;
        places += l.balls[0];
        sum += l.sum_predm;
    };
    const int lines = int(page.goods.size());
    const int last = runLines(*t, run, lines);
    const QString count = CountInWords(QString::number(lines));
    // These cells belong to the closing part, which the inserted lines have pushed down, so they
    // are addressed from the last line. With no goods, last is the first line row and the offsets
    // still lead to the template's own cells.
    t->setText(last + 2, 15, count);
    t->setText(last + 4, 25, count);
    t->setText(last + 4, 76, MassInWords(quantity));
    t->setNumber(last + 3, 123, quantity);
    // The same quantity scaled by the storage coefficient: 10 with a coefficient of 1.05 is given
    // as 10.5, in words here and as a number in the next line.
    t->setText(last + 6, 76, MassInWords(quantity * coefficient));
    t->setNumber(last + 5, 123, quantity * coefficient);
    // A fractional number of places is cut, not rounded: 7.8 is written out as 7.
    t->setText(last + 6, 15, CountInWords(QString::number(std::llround(std::trunc(places)))));
    t->setText(last + 11, 19, SumInWords(tenThousandths(sum)));
    if (twoSheets) {
        t->selectSheet(2);
        writeDate(*t, 4, {24, 30, 49}, h.date);
        t->setText(9, 24, RequisitesLine(h.depositorName, ReadPartyRequisites(db, h.depositorCode)));
        t->setText(3, 172, h.number);
        t->setText(29, 17, MassInWords(quantity * coefficient));
        t->setText(7, 14, driver.car);
        t->setText(7, 113, driver.carNumber);
        t->setText(11, 12, driver.fio);
        t->setText(36, 27, driver.fio);
        t->setText(18, 81, driver.trailer);
        t->setText(18, 129, driver.trailerNumber);
        t->setText(16, 98, readDirection(db, h.directionId));
        t->setText(31, 34, mo2);
        t->setNumber(27, 177, quantity * coefficient);
        if (!page.goods.isEmpty())
            t->setText(26, 107, page.goods.first().os_otm);
        // A separate run with its own geometry, so the page counting starts afresh on this sheet.
        // Its callback adds nothing to the sums, which the first sheet has already completed. Each
        // weight is scaled by the coefficient, in line with the total written above.
        LineRun transport{second, PageEnd::Inserted};
        transport.write = [&](int row, int i) {
            const EntryLine &l = page.goods[i];
            t->setNumber(row, 1, i + 1);
            t->setText(row, 4, l.nametovar);
            t->setText(row, 91, numberText(l.balls[0]));
            t->setNumber(row, 177, l.kolc_predm * coefficient);
        };
        runLines(*t, transport, lines);
        // finish clears a cell on the selected sheet alone, so this sheet's cell is emptied here,
        // and sheet 1 is selected again for finish to act on it.
        t->clearContents(1, 1);
        t->selectSheet(1);
    }
    return finish(*t, s, twoSheets ? QStringLiteral("ТТН") : QStringLiteral("ТТН (1 лист)"), h);
}

} // namespace

QString MassInWords(double tonnes)
{
    const double value = std::fabs(tonnes);
    std::int64_t whole = std::int64_t(std::floor(value));
    std::int64_t thousandths = std::llround((value - double(whole)) * 1000);
    // Rounding the fraction can yield a full 1000: 2.9996 gives 2 and 1000, which is carried over
    // to 3 and 0.
    if (thousandths >= 1000) {
        ++whole;
        thousandths -= 1000;
    }
    // The fraction is passed on as three digits with leading zeros, so 5.05 tonnes hands over
    // "050", while an exact zero is a single "0". The sign was dropped above, so -2 and 2 read the
    // same.
    return CountInWords(QString::number(whole)) + QStringLiteral(" тонн  ") +
           CountInWords(thousandths == 0 ? QStringLiteral("0") : QStringLiteral("%1").arg(thousandths, 3, 10, QChar(u'0')));
}

// Except for "Canc", the codes are the ones PrintDocumentForm compares against, so a new item
// needs a branch there. "Canc" has none and would raise its error, which means the caller has to
// deal with it first. A page without forms gets an empty list.
QList<PrintMenuItem> PrintMenu(int page)
{
    const PrintMenuItem cancel{QStringLiteral("Canc"), QStringLiteral("Отмена")};
    switch (page) {
    case AcceptPage:
        return {{QStringLiteral("MX1"), QStringLiteral("МХ-1")},
                {QStringLiteral("SCL_KVIT"), QStringLiteral("Складская квитанция")},
                cancel};
    case ReturnPage:
        return {{QStringLiteral("MX3"), QStringLiteral("МХ-3")},
                {QStringLiteral("TTN"), QStringLiteral("ТТН (стандарт)")},
                {QStringLiteral("TTN_3"), QStringLiteral("ТТН (1 лист)")},
                cancel};
    case ActPage:
        return {{QStringLiteral("AKT_ROU_KR"), QStringLiteral("Акт выполненных работ (краткий)")},
                {QStringLiteral("AKT_ROU"), QStringLiteral("Акт выполненных работ(полный)")},
                cancel};
    default: return {};
    }
}

PrintSettings ReadPrintSettings(const QString &iniPath, const QString &programDir, int warehouse, const QString &warehouseName)
{
    const mrl::IniFile ini(iniPath);
    PrintSettings s;
    s.templatesDir = QDir(programDir).filePath(QStringLiteral("Шаблоны"));
    s.outputDir = ini.readString(QStringLiteral("Print"), QStringLiteral("OutputDir"), QString()).trimmed();
    // A missing or blank OutputDir falls back to "Формы" next to the ini file, whereas the
    // templates are looked for under the program's folder.
    if (s.outputDir.isEmpty())
        s.outputDir = QFileInfo(iniPath).absoluteDir().filePath(QStringLiteral("Формы"));
    s.vatRate = ini.readFloat(QStringLiteral("Print"), QStringLiteral("VatRate"), 20);
    // Replaces a rate that is not finite or lies outside 0 to 100 with the default. Zero is
    // accepted, and МХ-3 then prints a tax of 0.
    if (!std::isfinite(s.vatRate) || s.vatRate < 0 || s.vatRate > 100)
        s.vatRate = 20;
    s.warehouse = warehouse;
    s.warehouseName = warehouseName;
    return s;
}

PartyRequisites ReadPartyRequisites(mrl::db::Database db, const QString &code)
{
    PartyRequisites r;
    mrl::db::Query q(db, QStringLiteral("SELECT ADRES_USER, TEL1_USER, TEL2_USER, FAX_USER FROM _PARTNER WHERE N_USER = :n"));
    q.bind(QStringLiteral("n"), code);
    q.exec();
    if (q.next())
        r = {ValueText(q.value(0)), ValueText(q.value(1)), ValueText(q.value(2)), ValueText(q.value(3))};
    return r;
}

// The second phone and the fax bring their own comma, so a missing one leaves no gap: address "Б",
// phone "1" and fax "3" after name "А" give "А Б, тел/факс: 1, 3". The address and first phone
// have no such test, and without them the fixed text between them remains.
QString RequisitesLine(const QString &name, const PartyRequisites &r)
{
    QString line = name + u' ' + r.address + QStringLiteral(", тел/факс: ") + r.phone1;
    if (!r.phone2.isEmpty())
        line += QStringLiteral(", ") + r.phone2;
    if (!r.fax.isEmpty())
        line += QStringLiteral(", ") + r.fax;
    return line;
}

// Used for its length, never printed by the forms here. The separators stand even for missing
// parts and double up for present ones: "А", "Б", "1" and a second phone "2" without a fax give "А
// Б 1, , 2, ". Tidying them would shift the lengths that writeParty compares with its thresholds.
QString MeasureText(const QString &name, const PartyRequisites &r)
{
    const QString second = r.phone2.isEmpty() ? QString() : QStringLiteral(", ") + r.phone2;
    const QString fax = r.fax.isEmpty() ? QString() : QStringLiteral(", ") + r.fax;
    return name + u' ' + r.address + u' ' + r.phone1 + QStringLiteral(", ") + second + QStringLiteral(", ") + fax;
}

std::pair<QString, QString> SplitPersonField(const QString &text)
{
    // Splits at the first colon into the position and the name. "Кладовщик: Фамилия Имя" gives
    // "Кладовщик" and " Фамилия Имя", the blank after the colon being kept. Text without a colon
    // is taken as a name with no position. The name is cut at 100 characters, the position isn't.
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return {QString(), text.left(100)};
    return {text.left(colon), text.mid(colon + 1, 100)};
}

QString PrintDocumentForm(const QString &item, const EntryPage &page, mrl::db::Database db, const PrintSettings &s)
{
    if (item == QLatin1String("MX1"))
        return printMx1(page, db, s);
    if (item == QLatin1String("SCL_KVIT"))
        return printStorageReceipt(page, db, s);
    if (item == QLatin1String("MX3"))
        return printMx3(page, db, s);
    if (item == QLatin1String("AKT_ROU"))
        return printFullAct(page, s);
    if (item == QLatin1String("AKT_ROU_KR"))
        return printShortAct(page, s);
    if (item == QLatin1String("TTN") || item == QLatin1String("TTN_3"))
        return printWaybill(page, db, s, item == QLatin1String("TTN"));
    // Reached by any code without a branch above, so a mistyped or new menu code shows up as an
    // error and not as a silently missing printout.
    throw mrl::Error(QStringLiteral("Нет печатной формы \"%1\"").arg(item));
}

} // namespace stockmini
