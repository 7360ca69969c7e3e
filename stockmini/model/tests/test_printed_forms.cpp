// The entry window's printed forms filled into the build's templates: the
// cells each form writes (goldens read back by our own reader, and by
// openpyxl where it is installed), the page model's breaks, sums and
// captions, and templates that cannot serve, which write nothing.

#include "stockmini/model/CommonRoutines.h"
#include "stockmini/model/PrintedForms.h"
#include "stockmini/model/StorageCharge.h"
#include "stockmini/model/tests/CustodyDb.h"

#include "platform/base/Errors.h"
#include "platform/office/SheetReader.h"
#include "platform/office/XlsxTemplate.h"
#include "platform/office/testing/OutsideReader.h"

#include "server/DemoCompany.h"

#include "testing/BuildTree.h"
#include "testing/Golden.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace stockmini;
using mrl::office::XlsxTemplate;

QString templatesDir() { return marel::testing::BuildTreePath(QStringLiteral(STOCKMINI_TEMPLATES_FROM_BUILD)); }

// Every sheet of a written book as text: the cells by row and column, the
// row heights, the merged ranges and the page breaks.
QString dumpBook(const QString &path)
{
    XlsxTemplate t(path);
    QString out;
    for (int sheet = 1; sheet <= t.sheetCount(); ++sheet) {
        t.selectSheet(sheet);
        out += QStringLiteral("[%1]\n").arg(t.sheetName(sheet));
        // XlsxTemplate counts sheets, rows and columns from 1 and the reader counts from 0, hence
        // the subtraction here and in the comparison below.
        const mrl::office::SheetTable read = mrl::office::XlsxReader::readSheet(path, sheet - 1);
        for (int row = 1; row <= t.lastRow(); ++row) {
            QStringList cells;
            // The limit has to lie beyond the last column a form uses, since a value further right
            // would be missing from the golden without notice. The waybill's second sheet reaches
            // at least column 177.
            for (int column = 1; column <= 200; ++column) {
                const QString text = t.text(row, column);
                // Our sheet reader sees the same value.
                EXPECT_EQ(read.text(row - 1, column - 1), text) << row << ":" << column;
                // Empty cells are left out, but the row's own line is written even when it has
                // none, so the height of a blank row is also part of the golden.
                if (!text.isEmpty())
                    cells << QStringLiteral("%1=%2").arg(column).arg(text);
            }
            out += QStringLiteral("%1 h%2 %3\n").arg(row).arg(t.rowHeight(row)).arg(cells.join(QStringLiteral(" | ")));
        }
        QStringList merges;
        for (const mrl::office::CellRange &m : t.merges())
            merges << QStringLiteral("%1,%2-%3,%4").arg(m.firstRow).arg(m.firstColumn).arg(m.lastRow).arg(m.lastColumn);
        // Sorted as text, so that the order in which the book lists its merged ranges cannot
        // change the golden.
        merges.sort();
        out += QStringLiteral("merges %1\n").arg(merges.join(u' '));
        QStringList breaks;
        for (int b : t.rowBreaks())
            breaks << QString::number(b);
        out += QStringLiteral("breaks %1\n").arg(breaks.join(u' '));
    }
    return out;
}

// openpyxl reads the value we read in every filled cell of the first sheet.
void expectOpenpyxlAgrees(const QString &path)
{
    // Without openpyxl the check is passed over silently; the golden comparison of the same test
    // still counts.
    if (!mrl::officetest::hasOpenpyxl())
        return;
    // The script's answer is an object keyed by cell reference, with each cell's value under "v".
    const QJsonObject theirs = mrl::officetest::runPython(mrl::officetest::ReadXlsxScript, {path}).object();
    XlsxTemplate t(path);
    for (int row = 1; row <= t.lastRow(); ++row)
        for (int column = 1; column <= 60; ++column) {
            const QVariant v = t.value(row, column);
            if (v.isNull())
                continue;
            const QString ref = QStringLiteral("%1%2").arg(QChar(u'A' + (column - 1) % 26)).arg(row);
            // One letter names columns 1 to 26. Column 27 would come out as A again and be
            // compared with the wrong cell, so columns past Z are left out here.
            if (column > 26)
                continue;
            const QJsonValue cell = theirs[ref].toObject()[QStringLiteral("v")];
            // Numbers are compared as doubles with gtest's small tolerance, because they pass
            // through the book and JSON as decimal text; everything else is compared as strings.
            if (v.typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(cell.toDouble(), v.toDouble()) << ref.toStdString();
            else
                EXPECT_EQ(cell.toString(), v.toString()) << ref.toStdString();
        }
}

// Gives each test a private output folder, print settings and the table rows that the sample
// header refers to: both parties, the tariff, the direction and the driver. The page builders
// below are static and deterministic, so a golden or an expected sum can be worked out from the
// line numbers alone.
class PrintedFormsTest : public stockmini::testing::CustodyDbTest {
protected:
    // The folder and all books in it are deleted with the fixture, so a book has to be read before
    // its test ends.
    QTemporaryDir out;
    PrintSettings settings;

    void SetUp() override
    {
        CustodyDbTest::SetUp();
        if (IsSkipped())
            return;
        // A fatal failure in SetUp keeps gtest from running the test body, which would otherwise
        // print to an unusable folder.
        ASSERT_TRUE(out.isValid());
        settings.templatesDir = templatesDir();
        // Only the path is set; the subfolder is not created here. Printing has to make it, and
        // the test of unusable templates checks that a refused form leaves nothing in it.
        settings.outputDir = out.filePath(QStringLiteral("Формы"));
        settings.warehouse = w;
        settings.warehouseName = QStringLiteral("Склад ответственного хранения");
        // The literals are deduced as const char*, so both tuples have the same type whatever the
        // length of their texts. Each party lacks a different number: the keeper a second phone,
        // the depositor a fax.
        for (const auto &[code, name, address, phone, phone2, fax] :
             {std::tuple{"СКЛАД", "ООО \"Склад\"", "г. Тверь, ул. Складская, 1", "22-33-44", "", "22-33-45"},
              std::tuple{"AB", "ООО \"Аб\"", "г. Москва, пр. Мира, 10", "123-45-67", "123-45-68", ""}})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, ADRES_USER, TEL1_USER, TEL2_USER, FAX_USER)"
                      " VALUES (:n, :m, :a, :t1, :t2, :f)",
                      {{"n", code}, {"m", name}, {"a", address}, {"t1", phone}, {"t2", phone2}, {"f", fax}});
        db().exec("INSERT INTO EDIN_IZM (SIGNIFIC, FULLNAME, CODE) VALUES ('шт', 'штука', '796')");
        // AB's storage tariff carries a gross coefficient; others have none.
        db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, N_USER, DATE_PRICE, RUB_PRICE, RUB_PRICE2, VALT_PRICE,"
                  " COEF_PRICE, CONTRACT) VALUES ('ЕДИНХРАНЕНИЯ', :w, 'AB', :d, 40, 0, 0, 1.25, 'сутки')",
                  {{"w", w}, {"d", QDate(2024, 1, 1)}});
        // The ids 3 and 7 here and below are those that header() carries as text in directionId
        // and driverId; changing one side alone would leave the waybill without its direction or
        // driver.
        db().exec("INSERT INTO BIL_NAPR (ID, NAPR) VALUES (3, 'Тверь - Москва')");
        db().exec("INSERT INTO BIL_VOD (ID, FIO, M_AVTO, N_AVTO, M_PRICEP, N_PRICEP)"
                  " VALUES (7, 'Петров П.П.', 'КАМАЗ', 'А123ВС69', 'НЕФАЗ', 'АВ1234')");
    }

    // The party codes are those entered in SetUp. The keeper is also the consignee, and the two
    // person fields hold a name and a post divided by a colon, the form SplitPersonField takes
    // apart.
    static EntryHeader header()
    {
        EntryHeader h;
        h.number = QStringLiteral("12");
        h.date = QDate(2024, 3, 5);
        h.depositorName = QStringLiteral("ООО \"Аб\"");
        h.depositorCode = QStringLiteral("AB");
        h.keeperName = QStringLiteral("ООО \"Склад\"");
        h.keeperCode = QStringLiteral("СКЛАД");
        h.contractNumber = QStringLiteral("501/ОХ");
        h.contractDate = QStringLiteral("01.02.2024");
        h.basis = QStringLiteral("заявка № 3");
        h.through = QStringLiteral("Сидоров С.С.:экспедитор");
        h.passport = QStringLiteral("паспорт 2801 123456");
        h.responsible = QStringLiteral("Иванов И.И.:кладовщик");
        h.driverId = QStringLiteral("7");
        h.directionId = QStringLiteral("3");
        h.consigneeName = QStringLiteral("ООО \"Склад\"");
        h.consigneeCode = QStringLiteral("СКЛАД");
        return h;
    }

    static EntryLine good(int i, const QString &unit = QStringLiteral("шт"))
    {
        EntryLine l;
        l.name_predm = QStringLiteral("Т%1").arg(i);
        l.nametovar = QStringLiteral("Товар %1").arg(i);
        l.edin_izmer = unit;
        // Halves are exact in binary, so sums of these quantities carry no rounding error.
        l.kolc_predm = i + 0.5;
        l.cena_predm = 10;
        l.sum_predm = l.kolc_predm * 10;
        l.ves_edinic = 2;
        l.balls[0] = i;
        l.os_otm = QStringLiteral("20 °C");
        return l;
    }

    // The second line has another unit than the rest, so a form filled from at least two lines
    // meets a change of unit.
    static EntryPage goodsPage(int lines)
    {
        EntryPage p;
        p.header = header();
        for (int i = 1; i <= lines; ++i)
            p.goods << good(i, i == 2 ? QStringLiteral("рул") : QStringLiteral("шт"));
        return p;
    }

    // An act of AB over three days: the main lot each day, the second lot on
    // the second; one-time services on the second and third day and one
    // before the first.
    static EntryPage actPage()
    {
        EntryPage p;
        p.header = header();
        p.header.date = QDate(2024, 3, 3);
        auto storage = [&p](const char *day, const char *lot, double balance, double gross, double received,
                            double returned) {
            EntryLine l;
            l.name_predm = QStringLiteral("ЕДИНХРАНЕНИЯ");
            l.s75p = QString::fromLatin1(day);
            l.partia = QString::fromUtf8(lot);
            l.kolc_predm = balance;
            l.netto_brutto = gross;
            l.cena_predm = 40;
            // A coefficient of 0 stands for none and counts as 1. The first day gives 10 × 1.2 ×
            // 40 = 480, and the second day's main lot 6 × 1 × 40 = 240.
            l.sum_predm = RoundToStep(100, balance * (gross > 0 ? gross : 1) * 40);
            // In a storage line the first two places hold what was received and returned that day,
            // unlike a goods line, where good() puts the line number in the first.
            l.balls = {received, returned, 0, 0};
            p.storage << l;
        };
        storage("01.03.2024", "AB", 10, 1.2, 10, 0);
        storage("02.03.2024", "AB", 6, 0, 0, 4);
        storage("02.03.2024", "AB/2", 3, 0, 3, 0);
        storage("03.03.2024", "AB", 6, 0, 0, 0);
        auto service = [&p](const char *day, const char *code, double quantity, double sum) {
            EntryLine l;
            l.s75p = QString::fromLatin1(day);
            l.name_predm = QString::fromUtf8(code);
            l.kolc_predm = quantity;
            l.sum_predm = sum;
            p.services << l;
        };
        service("02.03.2024", "ОБМОТКА", 3, 30);
        // The same service as the line above but for letter case and surrounding spaces. The full
        // act has to add both together: 5 units for 50.
        service("02.03.2024", " обмотка ", 2, 20);
        service("02.03.2024", "ВОЗВРАТ_ТОВАРА", 4, 200);
        service("03.03.2024", "76", 1, 15.5);
        // A code that has no column of its own in the act; its 7 must still reach the day's
        // services and the total to pay.
        service("03.03.2024", "НЕТ_В_ТАБЛИЦЕ", 1, 7);
        // Lies a day before the first storage day. Its 10 units and its sum of 500 must not appear
        // in the full act's totals, so a missing lower bound on the date would be plain to see.
        service("29.02.2024", "ПРИЕМ_ТОВАРА", 10, 500);
        return p;
    }

    // Returns the path of the written book. The settings are read at the time of the call, so a
    // test may change the templates folder first, as the one with unusable templates does.
    QString print(const QString &form, const EntryPage &page)
    {
        return PrintDocumentForm(form, page, db(), settings);
    }

    // The form's cells as testing/golden/<Golden>/cells.txt holds them.
    void expectGolden(const char *form, const char *golden, const EntryPage &page)
    {
        // The book is printed once and read by several readers: dumpBook compares the two of our
        // own while it builds the text for the golden, and openpyxl checks the file independently.
        const QString path = print(QString::fromLatin1(form), page);
        EXPECT_TRUE(marel::testing::MatchesGolden(QString::fromLatin1(golden), QStringLiteral("cells.txt"),
                                                  dumpBook(path).toUtf8()))
            << form;
        expectOpenpyxlAgrees(path);
    }
};

TEST(PrintMenuTest, EachPageOffersItsForms)
{
    // Joins names and captions into one string, so that a missing, extra or reordered item shows
    // in a single comparison.
    auto names = [](int page) {
        QStringList n;
        for (const PrintMenuItem &i : PrintMenu(page))
            n << i.name + u'=' + i.caption;
        return n.join(u';');
    };
    EXPECT_EQ(names(AcceptPage), QStringLiteral("MX1=МХ-1;SCL_KVIT=Складская квитанция;Canc=Отмена"));
    EXPECT_EQ(names(ReturnPage), QStringLiteral("MX3=МХ-3;TTN=ТТН (стандарт);TTN_3=ТТН (1 лист);Canc=Отмена"));
    // The works page has no menu at all, not even the cancelling item that the other three end
    // with.
    EXPECT_EQ(names(WorksPage), QString());
    EXPECT_EQ(names(ActPage),
              QStringLiteral("AKT_ROU_KR=Акт выполненных работ (краткий);AKT_ROU=Акт выполненных работ(полный);Canc=Отмена"));
    // The return page's menu leaves nothing behind for the acceptance's.
    (void)names(ReturnPage);
    EXPECT_EQ(names(AcceptPage), QStringLiteral("MX1=МХ-1;SCL_KVIT=Складская квитанция;Canc=Отмена"));
}

TEST(PrintFieldsTest, PartiesAndPersonFields)
{
    const PartyRequisites r{QStringLiteral("г. Тверь"), QStringLiteral("1-2"), QString(), QStringLiteral("3-4")};
    // The missing second phone is left out together with its comma, giving "1-2, 3-4". The text
    // used for measuring keeps the places of empty parts, so the two must not be swapped.
    EXPECT_EQ(RequisitesLine(QStringLiteral("ООО А"), r), QStringLiteral("ООО А г. Тверь, тел/факс: 1-2, 3-4"));
    EXPECT_EQ(MeasureText(QStringLiteral("ООО А"), r), QStringLiteral("ООО А г. Тверь 1-2, , , 3-4"));
    // With no requisites at all the fixed wording and its spaces remain.
    EXPECT_EQ(RequisitesLine(QStringLiteral("Б"), {}), QStringLiteral("Б , тел/факс: "));
    using Split = std::pair<QString, QString>;
    // Only the first colon divides; a later one stays in the second part.
    EXPECT_EQ(SplitPersonField(QStringLiteral("Иванов:кладовщик:старший")), (Split{"Иванов", "кладовщик:старший"}));
    // Without a colon the name is empty and the whole text goes to the second part, cut from 120
    // characters to 100.
    EXPECT_EQ(SplitPersonField(QString(120, u'я')), (Split{QString(), QString(100, u'я')}));
    EXPECT_EQ(SplitPersonField(QStringLiteral("Иванов:")), (Split{"Иванов", ""}));
}

TEST_P(PrintedFormsTest, GoodsFormsFillTheirCells)
{
    EntryPage accept = goodsPage(3);
    EntryPage ret = goodsPage(2);
    EntryLine fee;
    fee.sum_predm = 150.5;
    ret.services << fee << fee;
    const struct {
        const char *form, *golden;
        // A reference, so the pages built above are not copied and must outlive the table.
        const EntryPage &page;
    } cases[] = {{"MX1", "stockmini-mx1", accept}, {"SCL_KVIT", "stockmini-sk", accept}, {"MX3", "stockmini-mx3", ret}};
    for (const auto &c : cases)
        expectGolden(c.form, c.golden, c.page);
}

TEST_P(PrintedFormsTest, ActsAndWaybillsFillTheirCells)
{
    const EntryPage act = actPage();
    EntryPage ret = goodsPage(3);
    ret.goods[2].kolc_predm = 0.25;
    const struct {
        const char *form, *golden;
        const EntryPage &page;
    } cases[] = {{"AKT_ROU", "stockmini-akt-rou", act},
                 {"AKT_ROU_KR", "stockmini-akt-rou-kr", act},
                 {"TTN", "stockmini-ttn", ret},
                 {"TTN_3", "stockmini-ttn-3", ret}};
    for (const auto &c : cases)
        expectGolden(c.form, c.golden, c.page);
}

TEST_P(PrintedFormsTest, TheFullActsTotalsAreItsColumnsSums)
{
    XlsxTemplate t(print(QStringLiteral("AKT_ROU"), actPage()));
    // Each storage line takes a row of its own, even when two lots share a day: the four lines of
    // actPage fill rows 8 to 11, and the totals follow in row 12.
    const int first = 8, last = 11, totals = 12;
    ASSERT_EQ(t.text(totals, 1), QStringLiteral("Итого"));
    for (int c = 2; c <= 47; ++c) {
        if (c == 7)
            continue;
        double sum = 0;
        // An empty cell converts to 0, so blank cells do not disturb the sum.
        for (int r = first; r <= last; ++r)
            sum += t.text(r, c).toDouble();
        EXPECT_NEAR(t.value(totals, c).toDouble(), sum, 1e-9) << c;
    }
    // 1.2 × 10 units; the two wrappings of the second day in one pair; the
    // second lot's line and the service before the first day count nothing.
    EXPECT_EQ(t.text(8, 6), QStringLiteral("12"));
    EXPECT_EQ(t.text(9, 43), QStringLiteral("5"));
    EXPECT_EQ(t.text(9, 44), QStringLiteral("50"));
    // 30 and 20 for the wrappings and 200 for the return make 250.
    EXPECT_EQ(t.text(9, 47), QStringLiteral("250"));
    // Row 10 is the second lot's line for 2 March. The day's services stand once, on the main
    // lot's row above; repeating them here would double them in the total.
    EXPECT_EQ(t.text(10, 47), QString());
    // The code without a column of its own is counted here. The service "76" has its own pair of
    // columns, so this is 1 and not 2 for the day.
    EXPECT_EQ(t.text(11, 45), QStringLiteral("1"));
    // Column 9 counts accepted units. The only acceptance was on 29 February, so the total is 0
    // and not 10.
    EXPECT_EQ(t.text(totals, 9), QStringLiteral("0"));
    // The four storage sums make 1080 and the services 272.5, together the 1352.50 to be paid.
    const double storage = 480 + 240 + 120 + 240, services = 250 + 22.5;
    EXPECT_EQ(t.value(totals, 8).toDouble(), storage);
    EXPECT_EQ(t.value(totals, 47).toDouble(), services);
    // SumInWords takes ten-thousandths of a rouble. The cast drops the half rouble, 1352 × 10000,
    // and the 5000 added afterwards restores it.
    EXPECT_EQ(t.text(totals + 2, 1), QStringLiteral("Итого к оплате: ") + SumInWords(std::int64_t(storage + services) * 10000 + 5000) +
                                         QStringLiteral("  (1352.50 руб.)"));
    // The period starts on the first storage day, not on the earlier day of the left-out service.
    EXPECT_EQ(t.text(3, 9), QStringLiteral("№ 12    с 01.03.2024 по 03.03.2024"));
}

TEST(MassInWordsTest, WholeTonnesAndThousandths)
{
    EXPECT_EQ(MassInWords(2.5), CountInWords(QStringLiteral("2")) + QStringLiteral(" тонн  ") + CountInWords(QStringLiteral("500")));
    EXPECT_EQ(MassInWords(2), CountInWords(QStringLiteral("2")) + QStringLiteral(" тонн  ") + CountInWords(QStringLiteral("0")));
    // 0.0995 t is 99.5 thousandths and is rounded up to 100.
    EXPECT_EQ(MassInWords(0.0995), CountInWords(QStringLiteral("0")) + QStringLiteral(" тонн  ") + CountInWords(QStringLiteral("100")));
    // Rounding has to come before the split: 1.9996 t becomes 2000 thousandths, that is 2 tonnes
    // and 0. Splitting first would give 1 tonne and 1000.
    EXPECT_EQ(MassInWords(1.9996), CountInWords(QStringLiteral("2")) + QStringLiteral(" тонн  ") + CountInWords(QStringLiteral("0")));
}

TEST_P(PrintedFormsTest, WaybillMassesTakeTheDepositorsGrossCoefficient)
{
    EntryPage ret = goodsPage(2); // 1.5 + 2.5 t
    // AB has the tariff with coefficient 1.25 from SetUp. The other code has no tariff, so its
    // masses must stay as they are, multiplied by 1.
    for (const auto &[depositor, coefficient] : {std::pair{"AB", 1.25}, std::pair{"НЕТ", 1.0}}) {
        ret.header.depositorCode = QString::fromUtf8(depositor);
        XlsxTemplate t(print(QStringLiteral("TTN"), ret));
        // The row of the second and last goods line; the cells below are counted from it, so they
        // move with the number of lines.
        const int last = 18;
        EXPECT_EQ(t.value(last + 3, 123).toDouble(), 4);
        // The net mass of 4 stays in the row checked above, and the gross mass is 4 × 1.25 = 5 for
        // AB. The same figure must then appear in words and on the second sheet.
        EXPECT_EQ(t.value(last + 5, 123).toDouble(), 4 * coefficient) << depositor;
        EXPECT_EQ(t.text(last + 6, 76), MassInWords(4 * coefficient));
        // Later reads refer to the selected sheet, so the checks above had to come first.
        t.selectSheet(2);
        EXPECT_EQ(t.value(28, 177).toDouble(), 4 * coefficient);
        // The second line alone: 2.5 × 1.25 = 3.125.
        EXPECT_EQ(t.value(27, 177).toDouble(), 2.5 * coefficient);
        // The header carries only the id 3; the name is looked up in BIL_NAPR.
        EXPECT_EQ(t.text(16, 98), QStringLiteral("Тверь - Москва"));
    }
}

TEST_P(PrintedFormsTest, WaybillsEndPagesOnBothSheets)
{
    // Rows of 13 points. Sheet 1: past 590 - 222 - 221 = 147 at the 12th
    // line, the page ends at the 29th, past 590 - 222 = 368; sheet 2 at the
    // 33rd, past 650 - 224 = 426.
    const EntryPage ret = goodsPage(35);
    XlsxTemplate t(print(QStringLiteral("TTN"), ret));
    // The 12th line passes the lower limit but ends no page, because more lines follow it. Only
    // the 29th, at 29 × 13 = 377 points against 368, moves on.
    ASSERT_EQ(t.rowBreaks().size(), 1);
    const int b = t.rowBreaks().first();
    EXPECT_EQ(t.text(b, 73), QStringLiteral("Наименование продукции, товара"));
    EXPECT_EQ(t.text(b + 1, 73), QStringLiteral("Товар 29"));
    EXPECT_EQ(t.text(b - 2, 73), QStringLiteral("Товар 28"));
    t.selectSheet(2);
    ASSERT_EQ(t.rowBreaks().size(), 1);
    const int b2 = t.rowBreaks().first();
    EXPECT_EQ(t.text(b2, 4), QStringLiteral("Наименование груза"));
    EXPECT_EQ(t.text(b2 + 1, 4), QStringLiteral("Товар 33"));
    EXPECT_EQ(t.text(b2 - 2, 4), QStringLiteral("Товар 32"));
    // The one-sheet layout's taller page holds them all.
    EXPECT_TRUE(XlsxTemplate(print(QStringLiteral("TTN_3"), ret)).rowBreaks().isEmpty());
}

TEST_P(PrintedFormsTest, Mx1PageEndsFollowThePageModel)
{
    // Line rows of 13 points: the first page's rows pass 770 - 442 - 250 = 78
    // at the 7th line and 770 - 442 = 328 at the 26th.
    struct Case {
        int lines;
        // From 7 to 25 lines only the last line moves, so that the form's ending has a goods line
        // with it on the second page: with 10 lines the 10th goes over. From 26 on the page is
        // full, and the 26th line moves however many follow.
        int movedLine; // the first line of the second page, 0 for none
    } cases[] = {{6, 0}, {7, 7}, {10, 10}, {25, 25}, {26, 26}, {40, 26}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        const QString path = print(QStringLiteral("MX1"), goodsPage(c.lines));
        XlsxTemplate t(path);
        if (c.movedLine == 0) {
            EXPECT_TRUE(t.rowBreaks().isEmpty());
            continue;
        }
        // The sums row, the header copy starting the page, then the moved line.
        const int sums = 29 + c.movedLine - 1;
        ASSERT_EQ(t.rowBreaks(), QList<int>{sums + 1});
        EXPECT_EQ(t.text(sums, 9), QStringLiteral("Итого"));
        double firstPage = 0, total = 0;
        // The conditional picks the variable that is added to. For 7 lines the first page collects
        // 1.5 to 6.5, which is 24, and the second 7.5. Despite its name, total holds the second
        // page only.
        for (int i = 1; i <= c.lines; ++i)
            (i < c.movedLine ? firstPage : total) += i + 0.5;
        EXPECT_DOUBLE_EQ(t.value(sums, 12).toDouble(), firstPage);
        EXPECT_EQ(t.text(sums + 1, 4), QStringLiteral("Наименование, характеристика"));
        EXPECT_EQ(t.text(sums + 2, 4), QStringLiteral("Товар %1").arg(c.movedLine));
        const int last = sums + 2 + (c.lines - c.movedLine);
        EXPECT_EQ(t.text(last, 4), QStringLiteral("Товар %1").arg(c.lines));
        EXPECT_DOUBLE_EQ(t.value(last + 1, 12).toDouble(), total);
        // The page's own sum comes first, and the sum of both pages stands in the row below it.
        EXPECT_DOUBLE_EQ(t.value(last + 2, 12).toDouble(), firstPage + total);
    }
}

TEST_P(PrintedFormsTest, AStorageReceiptOfThreePagesCountsTwoAddedSheets)
{
    const int lines = 110;
    const QString path = print(QStringLiteral("SCL_KVIT"), goodsPage(lines));
    XlsxTemplate t(path);
    const QList<int> breaks = t.rowBreaks();
    ASSERT_EQ(breaks.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(t.text(breaks[i], 2), QStringLiteral("Добавочный лист № %1      к складской квитанции № 12").arg(i + 1));
        EXPECT_EQ(t.text(breaks[i] - 1, 2), QStringLiteral("Итого по листу"));
        EXPECT_EQ(t.text(breaks[i] + 1, 2), QStringLiteral("Наименование товара"));
        // The added sheet's caption must have a format of its own and not take over the one of the
        // header row beneath it.
        EXPECT_NE(t.cellFormat(breaks[i], 2), t.cellFormat(breaks[i] + 1, 3));
    }
    // Goods start in row 19, and each of the two breaks adds three rows: the sheet's sum, the
    // caption and the repeated header. That gives 19 + 109 + 6 = 134.
    const int last = 19 + lines - 1 + 2 * 3;
    EXPECT_EQ(t.text(last, 2), QStringLiteral("Товар %1").arg(lines));
    EXPECT_EQ(t.text(last + 2, 2), QStringLiteral("Всего"));
    // Each line has a ves_edinic of 2, so 110 lines make 220.
    EXPECT_DOUBLE_EQ(t.value(last + 2, 4).toDouble(), 2.0 * lines);
    // Only the added sheets are counted; the receipt's first page is not one of them.
    EXPECT_EQ(t.text(last + 4, 4), QStringLiteral("2"));
    // The three pages' sums add up to the total.
    double pages = t.value(last + 1, 3).toDouble();
    for (int b : breaks)
        pages += t.value(b - 1, 3).toDouble();
    EXPECT_DOUBLE_EQ(pages, t.value(last + 2, 3).toDouble());
}

TEST_P(PrintedFormsTest, LibreOfficePrintsTheReceiptsPagesWhereTheyEnd)
{
    if (mrl::officetest::officeProgram().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    // Converting the book is slow and would only repeat the same check, so one engine is enough.
    if (isPostgres())
        GTEST_SKIP() << "the book is the same on both engines";
    const QString book = print(QStringLiteral("SCL_KVIT"), goodsPage(110));
    const QString pdf = mrl::officetest::officeConvert(book, QStringLiteral("pdf"), out.path(), out.filePath(QStringLiteral("lo")));
    ASSERT_FALSE(pdf.isEmpty());
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    // pdftotext ends every page with a form feed, also the last, so the split leaves an empty part
    // at the end that would otherwise count as a fourth page.
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    for (int sheet = 1; sheet <= 2; ++sheet) {
        // Index 0 is the receipt itself, so the added sheet's number is also its index, and the
        // page before it is the one closed by a sum.
        const QString page = pages[sheet];
        EXPECT_TRUE(page.contains(QStringLiteral("Добавочный лист № %1").arg(sheet))) << sheet;
        EXPECT_TRUE(page.contains(QStringLiteral("Наименование товара"))) << sheet;
        EXPECT_TRUE(pages[sheet - 1].contains(QStringLiteral("Итого по листу"))) << sheet;
    }
    // No line number up to 110 other than 41 and 42 themselves begins with those digits, so a
    // plain search for the text is exact here.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Товар 41")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Товар 42")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Всего")));
}

TEST_P(PrintedFormsTest, TemplatesThatCannotServeWriteNothing)
{
    QTemporaryDir bad;
    // A readable book under the wrong name: it opens, but lacks the row 19 where the receipt's
    // goods begin. No forma_mx1.xlt is put into the folder, which gives the first case its missing
    // file.
    QFile::copy(QDir(templatesDir()).filePath(QStringLiteral("forma_mx1.xlt")), bad.filePath(QStringLiteral("forma_sk.xlt")));
    {
        // The inner block closes the file, and so flushes it, before any form is printed from it.
        QFile f(bad.filePath(QStringLiteral("forma_mx3.xlt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Starts with the signature of a zip archive and then breaks off, so the file looks like a
        // book until its contents are read.
        f.write("PK\x03\x04 cut short");
    }
    settings.templatesDir = bad.path();
    const struct {
        const char *form, *reason;
    } cases[] = {{"MX1", "forma_mx1.xlt\": файл не найден"},
                 {"SCL_KVIT", "forma_sk.xlt\": нет строки 19"},
                 {"MX3", "forma_mx3.xlt\": архив книги повреждён"}};
    for (const auto &c : cases) {
        try {
            print(QString::fromLatin1(c.form), goodsPage(2));
            // Reached only when a form was printed in spite of its template; the other cases still
            // run.
            ADD_FAILURE() << c.form;
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error.\n"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
        }
    }
    // Creating the folder is allowed, but no file may be left in it after a refusal.
    EXPECT_FALSE(QDir(settings.outputDir).exists() && !QDir(settings.outputDir).isEmpty());
}

MAREL_DB_ENGINES(PrintedFormsTest);

class DemoActTest : public marel::testing::CompanyDbTest {};

// The demo company's closing act is what "Загрузить" bills for its month,
// and its full form shows the one-time services in their columns on the
// days they were done.
TEST_P(DemoActTest, TheDemoActBillsItsServicesOnTheirDays)
{
    srv::installProcedures();
    mrl::db::Database database = db();
    const QDate today(2024, 3, 15);
    srv::FillDemoCompany(database, today);
    const int w = db().scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE N_5 = 2").toInt();
    const QVariant act = db().scalar("SELECT UNICUM_NUM FROM SCL_NAKL WHERE ID_SCLAD = :w AND TYPE_DOC = 'С'", {{"w", w}});
    ASSERT_TRUE(act.isValid());
    TInpDocModel model(db(), w, QStringLiteral("demo"));
    int page = -1;
    // Load reports problems through its result, and an empty one means success. The page starts at
    // -1, which is none of the pages, so the value checked next must have been set by Load.
    EXPECT_TRUE(model.Load(act.toInt(), &page).isEmpty());
    ASSERT_EQ(page, ActPage);
    const EntryPage &saved = model.Page(ActPage);

    // The charge is computed again up to 29 February, the end of the month before the demo's day
    // of 15 March, and must match what the stored act holds line by line.
    const StorageCharge again = ComputeStorageCharge(db(), {QStringLiteral("ABC"), w, QDate(2024, 2, 29)});
    // Both sizes are asserted before the loop, which uses one index for the two lists.
    ASSERT_EQ(saved.storage.size(), again.storage.size());
    ASSERT_EQ(saved.storage.size(), 27); // 3 to 29 February
    for (qsizetype i = 0; i < again.storage.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(saved.storage[i].s75p, DateText(again.storage[i].day));
        EXPECT_DOUBLE_EQ(saved.storage[i].kolc_predm, again.storage[i].quantity);
        EXPECT_DOUBLE_EQ(saved.storage[i].sum_predm, again.storage[i].sum);
    }
    // Only the number of services is compared here; their quantities and sums are checked through
    // the printed cells below.
    ASSERT_EQ(saved.services.size(), again.services.size());

    QTemporaryDir out;
    PrintSettings settings;
    settings.templatesDir = templatesDir();
    settings.outputDir = out.filePath(QStringLiteral("Формы"));
    settings.warehouse = w;
    XlsxTemplate t(PrintDocumentForm(QStringLiteral("AKT_ROU"), saved, db(), settings));
    // Finds a day's row among the 27 storage rows from row 8 on. Sheet rows start at 1, so 0 can
    // mean not found, and the loop below asserts against it.
    const auto rowOf = [&](const char *day) {
        for (int r = 8; r < 8 + 27; ++r)
            if (t.text(r, 1) == QLatin1String(day))
                return r;
        return 0;
    };
    // Day, column, value: ПРИЕМ_ТОВАРА 9/10, ВОЗВРАТ_ТОВАРА 11/12, "10"
    // 13/14, "76" 17/18, ОБМОТКА 43/44 (day and night wrapping in one pair),
    // 47 the day's services.
    const struct {
        // The day's column sums the others: 900 + 1200 + 210 = 2310 on 3 February. On the 18th 180
        // + 40 leaves 150 of the 370 for the one accepted unit, the same price as 900 for 6. The
        // 4th had no services, and its cell must be blank, not "0".
        const char *day;
        int column;
        const char *value;
    } cells[] = {{"03.02.2024", 9, "6"},     {"03.02.2024", 10, "900"},  {"03.02.2024", 13, "1"},
                 {"03.02.2024", 14, "1200"}, {"03.02.2024", 43, "6"},    {"03.02.2024", 44, "210"},
                 {"03.02.2024", 47, "2310"}, {"12.02.2024", 11, "2"},    {"12.02.2024", 12, "300"},
                 {"18.02.2024", 9, "1"},     {"18.02.2024", 17, "40"},   {"18.02.2024", 18, "180"},
                 {"18.02.2024", 43, "1"},    {"18.02.2024", 44, "40"},   {"18.02.2024", 47, "370"},
                 {"04.02.2024", 47, ""}};
    for (const auto &c : cells) {
        const int row = rowOf(c.day);
        ASSERT_GT(row, 0) << c.day;
        EXPECT_EQ(t.text(row, c.column), QString::fromLatin1(c.value)) << c.day << " " << c.column;
    }
}

MAREL_DB_ENGINES(DemoActTest);

} // namespace
