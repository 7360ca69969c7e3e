// Documents and payments exchanged as dBASE tables: invoice lines and bank
// orders read back by dbfread, a payment table written by python3-dbf
// checked whole before anything is imported, the previous export kept as
// ".bak".

#include "tvrx_cs/exchange/model/DocumentDbf.h"

#include "server/ProcedureRegistry.h"
#include "server/documents/tests/DocumentsDb.h"

#include "client/ConfigType.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "platform/base/Errors.h"
#include "platform/office/DbfTable.h"
#include "platform/office/testing/OutsideDbf.h"
#include "tvrx_cs/bank/model/ClientBankImport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

using mrl::officetest::ReadDbfScript;
using mrl::officetest::runPython;
using mrl::officetest::WriteDbfScript;

// Runs the import and export of payments, bank orders and invoice lines through dBASE files in a
// temporary folder and checks both the database and the files. Input is written in three ways: by
// python3-dbf for ordinary tables, by DbfWriter for a very large one, and by writeRaw for numeric
// texts a writer would not produce. Exported tables are read back by an outside reader, not by the
// code that wrote them. The partners seeded in SetUp decide the direction of a payment and which
// bank details match, so many expected values lead back to them.
class DocumentDbfTest : public docs_testing::DocumentsDbTest {
protected:
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        // The base SetUp reports a skip or failure without stopping this one, so the partners are
        // inserted only after asking.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The setting is reached through a global call, so every test points it at its own
        // temporary directory, which is deleted with the test.
        tvrx::Config().clientFolder = client.path();
        folder = dir.path() + QStringLiteral("/");
        // Only 00001 is marked as an own organisation, by 'Я'. 00007 is a partner with all three
        // bank values. 39015 has none and serves the retail tariff, and 00009 exists so that a
        // payment between two outsiders can be tried.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, NAMEP_USER, MY_ORGANIZ, COD_B_USER, SCT_B_USER, SCT_2_USER)"
                  " VALUES ('00001', 'Моя фирма', 'ООО «Моя фирма»', 'Я', '044525225', '40702810000000000001',"
                  " '30101810400000000225'), ('00007', 'Покупатель', 'ООО «Покупатель»', 'К', '044525593',"
                  " '40702810000000000007', '30101810200000000593'), ('39015', 'Магазин', 'ИП Магазин', 'К', '', '', ''),"
                  " ('00009', 'Чужой', 'ООО «Чужой»', 'К', '', '', '')");
    }
    // A table of the folder written by python3-dbf.
    void writeTable(const QString &file, const char *fields, const char *codepage, const char *rows)
    {
        // Fields, code page and rows travel to the script as one compact JSON argument. Rows that
        // do not parse as JSON give an empty array, so a typing mistake there shows up as a table
        // without rows and not as an error.
        QJsonObject spec;
        spec["spec"] = fields;
        spec["codepage"] = codepage;
        spec["rows"] = QJsonDocument::fromJson(rows).array();
        runPython(WriteDbfScript, {folder + file, QString::fromUtf8(QJsonDocument(spec).toJson(QJsonDocument::Compact))});
    }
    void writePayments(const char *rows)
    {
        // The faults number the fields from one in this order: SUMMA is field 5, DT field 9 and
        // NSP field 10.
        writeTable("plat_doc.dbf",
                   "KIND N(1,0); PAYER N(5,0); RCV C(5); TYPE C(3); SUMMA N(12,2); NAZN C(60); OSN C(60);"
                   " NUM N(8,0); DT D; NSP N(10,2)",
                   "cp1251", rows);
    }
    // A table whose Numeric columns hold the texts of Rows as they are,
    // what no writer of numbers puts there: written as text, then marked
    // numeric in the header. A column named in Dates holds "yyyy-MM-dd".
    void writeRaw(const QString &file, const QStringList &names, const QList<int> &numeric, const QList<int> &dates,
                  const QList<QStringList> &rows)
    {
        // Columns that will become numeric are 254 characters wide at first and keep that width,
        // which leaves room for a number of 250 digits.
        QList<mrl::office::DbfField> fields;
        for (int i = 0; i < names.size(); ++i)
            fields << (dates.contains(i) ? mrl::office::DbfField{names[i], mrl::office::DbfType::Date, 8, 0}
                                         : mrl::office::DbfField{names[i], mrl::office::DbfType::Character, 254, 0});
        {
            mrl::office::DbfWriter out(folder + file, fields);
            for (const QStringList &row : rows) {
                for (int i = 0; i < row.size(); ++i) {
                    if (dates.contains(i))
                        out.setDate(i, QDate::fromString(row[i], Qt::ISODate));
                    else
                        out.setText(i, row[i]);
                }
                out.appendRow();
            }
            out.close();
        }
        QFile f(folder + file);
        // A failed ASSERT leaves only this helper. The calling test goes on and would import a
        // table whose columns are still text.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        for (int column : numeric) {
            // A dBASE header has 32 bytes for the file and then 32 for each field, with the type
            // letter at byte 11 of the field. For column 4 that is 32 + 128 + 11 = 171. The
            // records are not touched, so their text now counts as a number.
            ASSERT_TRUE(f.seek(32 + 32 * column + 11));
            f.write("N");
        }
    }
    int payments() { return db().scalar("SELECT COUNT(*) FROM SCL_PLAT").toInt(); }
    QJsonObject read(const char *file) { return runPython(ReadDbfScript, {folder + file}).object(); }

    QTemporaryDir dir, client;
    QString folder;
};

TEST_P(DocumentDbfTest, APaymentTableWithFaultsImportsNothingAndListsEveryFault)
{
    // The first row has no fault, the second has five and the third one. The good first row must
    // not be imported either, which the count of payments at the end proves.
    writePayments(R"([[1, 7, "1", "П/П", 1500.5, "Оплата", "Счет 5", 12, "2026-03-15", 0],
                      [2, 70, "x", "ЧЕК", 10, "", "", 13, null, 0],
                      [0, 9, "7", "ПКО", 200, "", "", 14, "2026-03-16", 0]])");
    const tvrx::TDbfRunResult r = tvrx::ImportPaymentDocs(db(), folder, sclad[0]);
    EXPECT_FALSE(r.done);
    const QString text = r.protocol.join('\n');
    // Codes are filled up to five digits before the lookup, so 70 is reported as 00070. In the
    // third row both 00009 and 00007 exist, but neither is an own organisation. A missing date
    // leaves the brackets empty.
    for (const char *fault : {"Ошибка 1 (строка 2, поле 1) - неизвестный признак документа (2)",
                              "Ошибка 2 (строка 2, поле 2) - не найдена организации (00070)",
                              "Ошибка 3 (строка 2, поле 3) - неверный формат имени организации (x)",
                              "Ошибка 4 (строка 2, поле 4) - неверный тип документа (ЧЕК)",
                              "Ошибка 5 (строка 2, поле 9) - дата документа ()",
                              "Ошибка 6 (строка 3, поле 2) - нет \"моей организации\" (00009-00007)",
                              "Итого ошибок: 6", "Требуется корректировка, импорт не выполнялся!"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(fault))) << fault << "\n" << text.toStdString();
    EXPECT_EQ(payments(), 0);
}

// A table of a hundred thousand faults lists the first few hundred and
// counts the rest: the protocol stays readable and its size bounded.
TEST_P(DocumentDbfTest, APaymentTableOfManyFaultsListsTheFirstAndCountsTheRest)
{
    using mrl::office::DbfType;
    {
        mrl::office::DbfWriter out(folder + "plat_doc.dbf",
                                   {{"KIND", DbfType::Numeric, 1}, {"PAYER", DbfType::Numeric, 5},
                                    {"RCV", DbfType::Character, 5}, {"TYPE", DbfType::Character, 3},
                                    {"SUMMA", DbfType::Numeric, 12, 2}, {"NAZN", DbfType::Character, 60},
                                    {"OSN", DbfType::Character, 60}, {"NUM", DbfType::Numeric, 8},
                                    {"DT", DbfType::Date, 8}, {"NSP", DbfType::Numeric, 10, 2}});
        // Five faults a row that need no lookup: kind, both sides, type, date.
        for (int row = 0; row < 20000; ++row) {
            // PAYER and DT are left unset on purpose, as they supply two of the five faults.
            out.setNumber(0, 2);
            out.setText(2, u"x");
            out.setText(3, u"ЧЕК");
            out.setNumber(4, 10);
            out.setNumber(7, row + 1);
            out.appendRow();
        }
        out.close();
    }
    const tvrx::TDbfRunResult r = tvrx::ImportPaymentDocs(db(), folder, QVariant());
    EXPECT_FALSE(r.done);
    const QString text = r.protocol.join('\n');
    EXPECT_LT(text.count('\n'), 1000);
    // At five faults a row the 300th is the last one of row 60, its date in field 9. The table has
    // 20000 × 5 = 100000 faults, which leaves 99700 untold.
    EXPECT_TRUE(text.contains("Ошибка 300 (строка 60, поле 9)")) << text.right(2000).toStdString();
    EXPECT_FALSE(text.contains("Ошибка 301 ("));
    for (const char *told : {"Показаны первые 300, не показано ещё 99700", "Итого ошибок: 100000",
                             "было обнаружено 100000 ошибок", "Требуется корректировка, импорт не выполнялся!"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(told))) << told;
    EXPECT_EQ(payments(), 0);
}

// Sums no payment has: each is a fault of the checking pass naming row and
// field, and nothing is imported; a payment's sum must be above zero, its
// sales tax not below.
TEST_P(DocumentDbfTest, ImpossibleSumsAreFaultsOfThePaymentTable)
{
    // About 1e250 still fits a double, so this value tests the limit on sums and not a failure to
    // read the number.
    const QString digits250(250, u'9');
    // A sum must be below 100 000 000 000, and one that is not zero must be at least 0,0001. Zero
    // is refused as a sum but accepted as tax, otherwise the rows with tax "0" would show two
    // faults instead of one.
    const struct {
        QString sum, tax;
        const char *fault; // empty: imported
    } cases[] = {
        {"10000000000000000000", "0",
         "(строка 1, поле 5) - сумма по документу: вне допустимого (суммы меньше 100 000 000 000 по модулю)"
         " (10000000000000000000)"},
        {"1e308", "0", "(строка 1, поле 5) - сумма по документу: вне допустимого"},
        {"1e-300", "0", "(строка 1, поле 5) - сумма по документу: не ноль, но меньше 0,0001 по модулю (1e-300)"},
        {"-100", "0", "(строка 1, поле 5) - сумма по документу: не больше нуля (-100)"},
        {"0", "0", "(строка 1, поле 5) - сумма по документу: не больше нуля (0)"},
        {digits250, "0", "(строка 1, поле 5) - сумма по документу: вне допустимого"},
        {"nan", "0", "(строка 1, поле 5) - сумма по документу (nan)"},
        {"100", "-5", "(строка 1, поле 10) - сумма налога с продаж: меньше нуля (-5)"},
        {"100", "1e308", "(строка 1, поле 10) - сумма налога с продаж: вне допустимого"},
        {"1500.5", "6", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sum.left(30).toStdString() + " " + c.tax.toStdString());
        // Indexes count from zero here, while the expected faults count fields from one: column 4
        // is "поле 5" and column 9 is "поле 10".
        writeRaw("plat_doc.dbf", {"KIND", "PAYER", "RCV", "TYPE", "SUMMA", "NAZN", "OSN", "NUM", "DT", "NSP"},
                 {0, 1, 4, 7, 9}, {8}, {{"0", "7", "1", "ПКО", c.sum, "Оплата", "", "12", "2026-03-15", c.tax}});
        const tvrx::TDbfRunResult r = tvrx::ImportPaymentDocs(db(), folder, QVariant());
        const QString text = r.protocol.join('\n');
        // The importable case has to stay last, because its payment would break the expectation of
        // an empty register in any case after it.
        if (!*c.fault) {
            EXPECT_TRUE(r.done) << text.toStdString();
            // IS_NALPROD becomes 1 because the tax of 6 is above zero.
            EXPECT_EQ(rowsOf("SELECT SUM_POR, IS_NALPROD FROM SCL_PLAT"), "1500.5 1");
            continue;
        }
        EXPECT_FALSE(r.done);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.fault))) << text.toStdString();
        EXPECT_TRUE(text.contains("Итого ошибок: 1")) << text.toStdString();
        EXPECT_EQ(payments(), 0);
    }
}

// The client bank's table: a sum that is no payment's or a transfer kind
// of no meaning stops the import naming file, row and field; nothing is
// written. An add-in's order is checked alike.
TEST_P(DocumentDbfTest, ImpossibleClientBankSumsAndKindsStopTheImport)
{
    // The order of the names fixes the indexes given to writeRaw: E_SUM is 2, E_KOD is 18 and the
    // date E_DATADOC is 1.
    const QStringList names{"E_NDOC", "E_DATADOC", "E_SUM", "E_INNPAY", "E_ORGPAY", "E_ACPAY", "E_BNKPAY",
                            "E_BIKPAY", "E_KORPAY", "E_BNKRCV", "E_BIKRCV", "E_KORRCV", "E_INNRCV", "E_ORGRCV",
                            "E_ACRCV", "E_OSNV", "E_TABL4", "E_TABL3", "E_KOD"};
    // Both sides carry exactly the bank values seeded for 00001 and 00007, so only the sum or the
    // transfer kind can stop the import.
    const auto order = [](const QString &sum, const QString &kind) {
        return QStringList{"31", "2026-03-15", sum, "", "Моя фирма", "40702810000000000001", "Банк", "044525225",
                           "30101810400000000225", "Банк", "044525593", "30101810200000000593", "", "Покупатель",
                           "40702810000000000007", "Оплата", "5", "", kind};
    };
    const QString digits250(250, u'9');
    // The kind of sixteen digits does not fit 32 bits; the message must show it whole, so it may
    // not be cut down to some permitted kind first. The 250 digits, on the other hand, are
    // shortened with an ellipsis to keep the message readable.
    const struct {
        QString sum, kind;
        const char *message; // empty: imported
    } cases[] = {
        {"10000000000000000000", "0",
         "export.dbf\", строка 1, поле E_SUM: «10000000000000000000» вне допустимого (суммы меньше 100 000 000 000 по модулю)"},
        {"1e308", "0", "поле E_SUM: «1e308» вне допустимого"},
        {"1e-300", "0", "поле E_SUM: «1e-300» не ноль, но меньше 0,0001 по модулю"},
        {"-100", "0", "поле E_SUM: «-100» не больше нуля"},
        {"0", "0", "поле E_SUM: «0» не больше нуля"},
        {digits250, "0", "поле E_SUM: «9999999999999999999999999999999999999999…» вне допустимого"},
        {"nan", "0", "поле E_SUM: не число"},
        {"100", "1000000000000000", "поле E_KOD: тип перевода «1000000000000000» не 0, 1, 2 или 3"},
        {"100", "1", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sum.left(30).toStdString() + " " + c.kind.toStdString());
        writeRaw("export.dbf", names, {2, 18}, {1}, {order(c.sum, c.kind)});
        // This case also comes last, and its payment is still counted at the end of the test.
        // Transfer kind 1 is read back as a true PSTEL_POR.
        if (!*c.message) {
            EXPECT_TRUE(tvrx::ImportBankOrders(db(), folder, QVariant(), client.path() + "/myorgan.txt").done);
            EXPECT_EQ(rowsOf("SELECT P.SUM_POR, A.PSTEL_POR FROM SCL_PLAT P JOIN SCL_ADDP A ON A.UNICUM_PLT = P.UNICUM_PLT"),
                      "100 true");
            continue;
        }
        try {
            // Unlike the payment table, which lists its faults in a protocol, this import throws
            // at the first one; arriving at the next line is therefore a failure.
            tvrx::ImportBankOrders(db(), folder, QVariant(), client.path() + "/myorgan.txt");
            ADD_FAILURE() << "imported";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        EXPECT_EQ(payments(), 0);
    }

    tvrx::TMyRow addIn;
    addIn.number = "32";
    addIn.date = QDate(2026, 3, 15).startOfDay();
    // The sum is a whole number of ten-thousandths. The largest 64-bit value, 9223372036854775807,
    // therefore reads as 922337203685477.5807 in the message, far above the limit.
    addIn.sum = std::numeric_limits<qint64>::max();
    addIn.payerAccount = "40702810000000000001";
    try {
        tvrx::ImportClientBankRows(db(), {addIn}, QVariant(), client.path() + "/myorgan.txt");
        ADD_FAILURE() << "imported";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Строка 1: сумма «922337203685477.5807» вне допустимого (суммы меньше 100 000 000 000 по"
                               " модулю)\nИзменения в базе отменены");
    }
    // The one payment is the last case's import above; the add-in's order has left nothing behind.
    EXPECT_EQ(payments(), 1);
}

TEST_P(DocumentDbfTest, PaymentsGoInTheirDirectionAndARepeatedTableIsSkipped)
{
    // In the first row the own organisation 00001 receives, so the payment is incoming and its
    // partner is 00007. In the second the sides are swapped and it is outgoing with the same
    // partner. The third is a cash order with a tax of 6, which sets IS_NALPROD.
    writePayments(R"([[1, 7, "1", "П/П", 1500.5, "Оплата", "Счет 5", 12, "2026-03-15", 0],
                      [1, 1, "7", "П/П", 300, "Возврат", "", 13, "2026-03-15", 0],
                      [0, 1, "7", "ПКО", 200, "", "", 14, "2026-03-16", 6]])");
    const tvrx::TDbfRunResult r = tvrx::ImportPaymentDocs(db(), folder, QVariant());
    ASSERT_TRUE(r.done) << r.protocol.join('\n').toStdString();
    EXPECT_EQ(rowsOf("SELECT N_PLAT_POR, TYPE_POR, NOT_NAL, ORG_PREDM, SUM_POR, VID_DOC, IS_NALPROD FROM SCL_PLAT"
                     " ORDER BY N_PLAT_POR"),
              "12 true true 00007 1500.5 ПРИХОД 0 | 13 false true 00007 300 РАСХОД 0 | 14 true false 00001 200 ПРИХОД 1");
    EXPECT_EQ(rowsOf("SELECT PLATEL_POR, POLCH_POR, SOKR_ORG, NAZNPL_POR FROM SCL_ADDP WHERE N_PLAT_POR = 12"),
              "ООО «Покупатель» ООО «Моя фирма» 00001 Оплата");
    EXPECT_TRUE(r.protocol.join('\n').contains("  платежных поручений вход.  -       1 (      1 позиций)"));

    // The same file is read once more: each of its three rows is recognised as already stored and
    // counted as skipped, and the register stays at three.
    const tvrx::TDbfRunResult again = tvrx::ImportPaymentDocs(db(), folder, QVariant());
    EXPECT_TRUE(again.protocol.join('\n').contains("  Пропущено строк            -       3"));
    EXPECT_EQ(payments(), 3);
}

TEST_P(DocumentDbfTest, InvoiceLinesAreExportedAndThePreviousFileKept)
{
    ASSERT_EQ(docs_testing::save(db(), srv::KindOutgoing, {docs_testing::goodsLine(1, "A1", 4, sclad[0])},
                                 {{"brieforg", "39015"}, {"dopn_schet", "а/2"}, {"n_plat_por", 12}, {"prcnt_por", -20}})
                  .returnValue,
              0);
    // A return is also an outgoing document. It gets a row in the table, but the protocol still
    // counts one outgoing invoice with one position.
    ASSERT_EQ(docs_testing::save(db(), srv::KindOutgoing, {docs_testing::goodsLine(1, "A2", 1, sclad[0])},
                                 {{"brieforg", "00007"}, {"n_plat_por", 13}, {"vozvrat_pr", true}})
                  .returnValue,
              0);
    // The second run is what creates the ".bak": only then is there an earlier file to keep.
    for (int run = 0; run < 2; ++run) {
        const tvrx::TDbfRunResult r =
            tvrx::ExportInvoiceLines(db(), tvrx::TDbfExchangeKind::OutgoingInvoices, folder, {{sclad[0]}, {}, {}});
        ASSERT_TRUE(r.done);
        EXPECT_TRUE(r.protocol.join('\n').contains("  расходных накладных   -       1 (      1 позиций)"))
            << r.protocol.join('\n').toStdString();
    }
    EXPECT_TRUE(QFile::exists(folder + "ras_nakl.bak"));
    const QJsonArray rows = read("ras_nakl.dbf")["rows"].toArray();
    ASSERT_EQ(rows.size(), 2);
    // The values trace back to the first saved document: number 12, the part of "а/2" before the
    // slash, quantity 4, and the percentage -20 written without its sign as "НДС 20%". Its partner
    // 39015 makes the tariff retail, while 00007 in the second row gets the main one.
    const QJsonObject first = rows[0].toObject();
    EXPECT_EQ(first["FLD1"].toString(), "НАКЛ");
    EXPECT_EQ(first["FLD2"].toString(), "12");
    EXPECT_EQ(first["FLD3"].toString(), "а");
    EXPECT_EQ(first["FLD5"].toString(), "Расход");
    EXPECT_EQ(first["FLD8"].toString(), "Розничный");
    EXPECT_EQ(first["FLD11"].toDouble(), 4);
    EXPECT_EQ(first["FLD12"].toString(), "НДС 20%");
    EXPECT_EQ(rows[1].toObject()["FLD5"].toString(), "Возвращаем мы");
    EXPECT_EQ(rows[1].toObject()["FLD8"].toString(), "Основной");
}

TEST_P(DocumentDbfTest, BankOrdersGoToTheClientBankAndComeBack)
{
    writePayments(R"([[1, 1, "7", "П/П", 300, "Возврат", "", 13, "2026-03-15", 0]])");
    ASSERT_TRUE(tvrx::ImportPaymentDocs(db(), folder, QVariant()).done);
    const tvrx::TDbfRunResult out = tvrx::ExportBankPayments(db(), folder, {});
    EXPECT_TRUE(out.protocol.join('\n').contains("  платежных документов -       1"));
    const QJsonObject order = read("nsb.dbf")["rows"].toArray()[0].toObject();
    EXPECT_EQ(order["E_NDOC"].toString(), "13");
    // The table held only the code 7 for the receiver, so this account has been looked up from the
    // partner seeded in SetUp.
    EXPECT_EQ(order["E_ACRCV"].toString(), "40702810000000000007");
    EXPECT_EQ(order["E_KOD"].toInt(), 2);

    // The client bank's answer, the same order under another number.
    QFile::copy(folder + "nsb.dbf", folder + "export.dbf");
    const tvrx::TDbfRunResult in = tvrx::ImportBankOrders(db(), folder, QVariant(), client.path() + "/myorgan.txt");
    EXPECT_TRUE(in.done);
    EXPECT_EQ(payments(), 1) << in.protocol.join('\n').toStdString(); // imported before: skipped
}

// The exports take what the journal's and the payment register's filters
// show: here the period, which leaves out the documents of the 15th.
TEST_P(DocumentDbfTest, ExportsTakeTheRegistersFilters)
{
    ASSERT_EQ(docs_testing::save(db(), srv::KindOutgoing, {docs_testing::goodsLine(1, "A1", 4, sclad[0])},
                                 {{"brieforg", "00007"}, {"n_plat_por", 12}})
                  .returnValue,
              0);
    ASSERT_EQ(docs_testing::save(db(), srv::KindOutgoing, {docs_testing::goodsLine(1, "A2", 1, sclad[0])},
                                 {{"brieforg", "00007"}, {"n_plat_por", 13}, {"date_p_por", "20.03.2026"}})
                  .returnValue,
              0);
    writePayments(R"([[1, 1, "7", "П/П", 300, "Возврат", "", 21, "2026-03-15", 0],
                      [1, 1, "7", "П/П", 400, "Аванс", "", 22, "2026-03-20", 0]])");
    ASSERT_TRUE(tvrx::ImportPaymentDocs(db(), folder, QVariant()).done);

    tvrx::TFilterMenuState menu; // the date filter is on while "Снять отбор по дате" is enabled
    tvrx::TOtborValues values;
    // The range from the 18th to the 31st lets the documents of the 20th through, number 13 among
    // the invoices and 22 among the payments.
    values.DateFrom = QDate(2026, 3, 18);
    values.DateTo = QDate(2026, 3, 31);
    tvrx::TDbfExportFilter filter;
    filter.journal.emplace();
    // The filter holds plain pointers to the dialect, the menu and the values, so these locals
    // have to live until the last export below.
    filter.journal->dialect = &db().dialect();
    filter.journal->menu = &menu;
    filter.journal->values = &values;
    filter.journal->allWarehouses = true;
    filter.payments.emplace();
    // Only the base part of the payment filter is assigned; whatever the derived type adds keeps
    // the value emplace gave it. The members are the same ones set one by one for the journal
    // above.
    static_cast<tvrx::TRegisterFilterSession &>(*filter.payments) =
        tvrx::TRegisterFilterSession{&db().dialect(), &menu, &values, true, {}};

    ASSERT_TRUE(tvrx::ExportInvoiceLines(db(), tvrx::TDbfExchangeKind::OutgoingInvoices, folder, filter).done);
    QJsonArray rows = read("ras_nakl.dbf")["rows"].toArray();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject()["FLD2"].toString(), "13");
    // Outgoing documents only: the incoming export of the same filter is empty.
    ASSERT_TRUE(tvrx::ExportInvoiceLines(db(), tvrx::TDbfExchangeKind::IncomingInvoices, folder, filter).done);
    // The file is written even when nothing passes the filter, with its fields and no rows, so it
    // can be read back.
    EXPECT_EQ(read("pri_nakl.dbf")["rows"].toArray().size(), 0);

    ASSERT_TRUE(tvrx::ExportBankPayments(db(), folder, filter).done);
    rows = read("nsb.dbf")["rows"].toArray();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject()["E_NDOC"].toString(), "22");
}

// Each side is the organisation with its bank code, account and
// correspondent account all equal; the account alone finds nothing.
TEST_P(DocumentDbfTest, ClientBankOrdersFindOrganisationsByAllThreeBankValues)
{
    // Both orders name the same receiving account. The first also has the bank code and
    // correspondent account of 00007, while the second differs in both, so the account on its own
    // must not lead to 00007.
    writeTable("export.dbf",
               "E_NDOC C(6); E_DATADOC D; E_SUM N(9,2); E_INNPAY C(20); E_ORGPAY C(180); E_ACPAY C(20);"
               " E_BNKPAY C(180); E_BIKPAY C(25); E_KORPAY C(20); E_BNKRCV C(180); E_BIKRCV C(25); E_KORRCV C(20);"
               " E_INNRCV C(20); E_ORGRCV C(180); E_ACRCV C(20); E_OSNV C(216); E_TABL4 C(6); E_TABL3 C(10); E_KOD N(1,0)",
               "cp866", R"([
        ["31", "2026-03-15", 100, "", "Моя фирма", "40702810000000000001", "Банк", "044525225", "30101810400000000225",
         "Банк", "044525593", "30101810200000000593", "", "Покупатель", "40702810000000000007", "Оплата", "5", "", 0],
        ["32", "2026-03-15", 200, "", "Моя фирма", "40702810000000000001", "Банк", "044525225", "30101810400000000225",
         "Другой банк", "044525999", "30101810200000000999", "", "Новый получатель", "40702810000000000007", "Оплата", "5", "", 0]
    ])");
    const tvrx::TDbfRunResult in = tvrx::ImportBankOrders(db(), folder, QVariant(), client.path() + "/myorgan.txt");
    ASSERT_TRUE(in.done) << in.protocol.join('\n').toStdString();
    // The unmatched receiver is created as a new partner. Its code is the first eight characters
    // of "Новый получатель" in upper case, with the space counted.
    EXPECT_EQ(rowsOf("SELECT N_PLAT_POR, ORG_PREDM, TYPE_POR FROM SCL_PLAT ORDER BY N_PLAT_POR"),
              "31 00007 false | 32 НОВЫЙ ПО false");
    EXPECT_EQ(rowsOf("SELECT COD_B_USER, SCT_B_USER FROM _PARTNER WHERE N_USER = 'НОВЫЙ ПО'"),
              "044525999 40702810000000000007");
}

TEST_P(DocumentDbfTest, BadTablesAreRefusedByName)
{
    EXPECT_THROW(tvrx::ImportPaymentDocs(db(), folder, QVariant()), mrl::Error); // no file
    // Two of the ten fields and no rows: the table is refused for its structure, before there is
    // any data to look at.
    writeTable("plat_doc.dbf", "KIND N(1,0); PAYER N(5,0)", "cp1251", "[]");
    try {
        tvrx::ImportPaymentDocs(db(), folder, QVariant());
        ADD_FAILURE();
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Структура таблицы plat_doc.dbf не соответствует описанию формата!");
    }
    // The same short table now stands in for the client bank's file and has to be refused there as
    // well.
    QFile::copy(folder + "plat_doc.dbf", folder + "export.dbf");
    EXPECT_THROW(tvrx::ImportBankOrders(db(), folder, QVariant(), client.path() + "/log.txt"), mrl::Error);
    EXPECT_EQ(payments(), 0);
}

TEST(DocumentDbfTexts, TaxGroupsAndTariffs)
{
    // The examples show that the sign of the rate is dropped, that 0.3 counts as no tax, and that
    // the spelling varies: whole percent in "НДС 10%", one decimal in "НДС 18.0%", and "+НСП"
    // without the inner space for 20.
    EXPECT_EQ(tvrx::DbfTaxGroup(0.3, false, false), "Без НДС");
    EXPECT_EQ(tvrx::DbfTaxGroup(-10, false, true), "НДС 10%");
    EXPECT_EQ(tvrx::DbfTaxGroup(20, true, true), "НДС20%+НСП");
    EXPECT_EQ(tvrx::DbfTaxGroup(18, true, false), "НДС 18.0%");
    // The retail tariff goes to 39015; 3901, one digit shorter, and 49015, with another first
    // digit, both fall back to the main one.
    EXPECT_EQ(tvrx::DbfTariff("39015"), "Розничный");
    EXPECT_EQ(tvrx::DbfTariff("3901"), "Основной");
    EXPECT_EQ(tvrx::DbfTariff("49015"), "Основной");
}

// Only the database tests run through this line. The texts test above is a plain TEST and runs
// once without a database.
MAREL_DB_ENGINES(DocumentDbfTest);

} // namespace
