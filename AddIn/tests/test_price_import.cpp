// A supplier's price list read by our CSV reader and saved by the row
// importer, on both engines: the files are written by Python's csv module;
// what lands in SCM_ARTCMAP, SCM_PRICENAME and CRM_FOREIGNPRICE is read back
// by plain SQL.

#include "AddIn/AddInHost.h"
#include "AddIn/AddInLoader.h"
#include "AddIn/PriceImport.h"
#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Runs supplier price lists from file to database: a Python script writes the file, the reader
// library parses it, the row importer saves it, and plain SQL shows the result. In the fixture,
// run() turns the test's answers into hooks and passes them to runOn(), which builds the importer,
// the options, the host and the reader for one import, and stored() flattens the saved rows into
// one string. The fixture's fields carry state between runs of one test: the asked articles and
// the questions pile up until cleared, and the switches for stopping, cancelling and the memory
// limit stay as set.
class SilentHost : public TAddInHostInfoBase {
protected:
    MRL_HRESULT Announce(const QString &, const QUuid &, const QByteArray &) override { return MRL_S_OK; }
};

using Rows = QList<QStringList>;

// Each test starts with one partner and three products but no supplier row, so the first import
// also has to create the supplier.
class PriceImportTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        folders = std::make_unique<TAddInFolders>(dir.path() + "/exp");
        QDir().mkpath(folders->Folders()[1]);
        // The copy gets the name that runOn() passes to the wrapper; the two have to stay the
        // same.
        ASSERT_TRUE(QFile::copy(marel::testing::BuildTreePath(PRICE_READER), folders->Folders()[1] + "libcsvprice.so"));
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ХИМБЫТ', 'ООО «Химбыт»')");
        for (const char *a : {"П-1", "П-2", "П-3"})
            db().exec("INSERT INTO crm_product (pr_articul, pr_name) VALUES (:a, :a)", {{"a", a}});
    }
    // Ids are given out by the database, so the tests look them up by article and never write them
    // as numbers.
    int product(const char *article) { return db().scalar("SELECT pr_id FROM crm_product WHERE pr_articul = :a", {{"a", article}}).toInt(); }
    // The file as Python's csv module writes it.
    // The rows as an openpyxl book, numbers as numbers.
    QString writeBook(const Rows &rows)
    {
        // Text that parses as a number becomes a float, so "2.00005" and "32767" are numeric
        // cells, while a value starting with 0 or not parsing stays text. An empty string becomes
        // None, that is, a cell without a value.
        return pythonWrites(rows, "/usr/bin/python3", "price.xlsx",
                            "import json, sys, openpyxl\n"
                            "wb = openpyxl.Workbook(); ws = wb.active\n"
                            "for row in json.load(sys.stdin):\n"
                            "    out = []\n"
                            "    for v in row:\n"
                            "        try: out.append(float(v) if v.strip() and v[0] != '0' else v)\n"
                            "        except ValueError: out.append(v)\n"
                            "    ws.append([None if x == '' else x for x in out])\n"
                            "wb.save(sys.argv[1])\n");
    }
    // Rows as JSON into Script of Python, which writes File of the test's folder.
    QString pythonWrites(const Rows &rows, const char *python, const char *file, const QString &script)
    {
        // The path depends only on the file name, so a second call with the same name overwrites
        // the first file. Write it just before the import that reads it.
        const QString path = dir.path() + "/" + file;
        QJsonArray json;
        for (const QStringList &r : rows)
            json.append(QJsonArray::fromStringList(r));
        QProcess process;
        // Script and path go as separate arguments without a shell, and the rows go through
        // standard input, so quotes, line breaks and Cyrillic in them need no escaping.
        process.start(python, {"-c", script, path});
        process.write(QJsonDocument(json).toJson());
        // json.load reads to the end of its input; without closing the channel Python would wait
        // for more until the timeout.
        process.closeWriteChannel();
        // EXPECT and not ASSERT, since ASSERT can only be used in a function returning void.
        EXPECT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return path;
    }
    QString write(const Rows &rows, const char *encoding = "utf-8", const char *delimiter = ";")
    {
        // The empty newline argument leaves line ends to the csv writer, so a line break inside a
        // quoted field is kept as it is. Encoding and delimiter are pasted into the script text
        // and must be valid inside its single quotes.
        return pythonWrites(rows, "python3", "price.csv",
                            QStringLiteral("import csv, json, sys\n"
                                           "rows = json.load(sys.stdin)\n"
                                           "with open(sys.argv[1], 'w', newline='', encoding='%1') as f:\n"
                                           "    csv.writer(f, delimiter='%2').writerows(rows)\n")
                                .arg(encoding, delimiter));
    }
    // Runs the reader over File by Layout; New answers the articles not mapped
    // (absent: skipped); Save answers the question.
    void run(const QString &file, const QList<QPair<int, QString>> &layout, const QByteArray &init,
             const QMap<QString, int> &answers = {}, bool save = true, const QString &stopAt = {})
    {
        // The hooks capture this function's parameters by reference, which holds because the
        // import is finished before run() returns.
        TPriceImportHooks hooks;
        hooks.askProduct = [&](const QString &article, const QString &name, bool &stop) -> std::optional<int> {
            asked << article + "/" + name;
            if (article == stopAt) {
                // Stopping also returns no product, so the row at which the user stops is not
                // taken itself.
                stop = true;
                return std::nullopt;
            }
            if (!answers.contains(article))
                return std::nullopt;
            return answers.value(article);
        };
        hooks.confirm = [&](const QString &q) {
            questions << q;
            return save;
        };
        // Messages go into the same list as questions: a completed save leaves two entries, a
        // refused one leaves only the question.
        hooks.inform = [&](const QString &t) { questions << t; };
        hooks.saveProgress = [&](int, int) { return !stopSaving; };
        // Zero never cancels. With 5 the hook agrees for rows 1 to 4 and refuses at the fifth.
        hooks.progress = [&](int read) { return cancelAfter == 0 || read < cancelAfter; };
        runOn(db(), file, layout, init, hooks);
    }
    // The connection is a parameter so that a second thread can import over its own connection
    // instead of the fixture's.
    void runOn(mrl::db::Database on, const QString &file, const QList<QPair<int, QString>> &layout, const QByteArray &init,
               const TPriceImportHooks &hooks)
    {
        TRowImporterSave importer(on, "ХИМБЫТ", hooks);
        // Set before the import starts, so that the limit holds from the first prepared row.
        importer.SetRowsInMemory(rowsInMemory);
        TPriceOptions options({"ХИМБЫТ", "libcsvprice.so", init, "", file, layout});
        TAddInRef<IMrlAddInHostInfo> host((new SilentHost)->Interface());
        TaddInWrapper wrapper("libcsvprice.so", init, *folders, host.get());
        // Declared last, so the reader is released before the wrapper it came from.
        const auto reader = TAddInRef<IMrlUnknown>::Borrow(wrapper.AddIn()).As<IMrlPriceReader>(MRL_IID_PRICE_READER);
        RunPriceImport(reader.get(), wrapper.AddIn(), importer, options.Interface(), host.get());
    }
    // Mappings come before the slash and recorded prices after it, so an untouched database gives
    // " / ". A null shows as nothing between two spaces: "2  6" is price 2, no currency, pack 6.
    QString stored()
    {
        return rowsOf("SELECT pr_articul, sam_artc, sam_name, sam_price, SAM_CODVAL, sam_pieceperpack, sam_minpartia, sam_deliverydelay"
                      " FROM scm_artcmap JOIN crm_product ON pr_id = sam_pr_id ORDER BY pr_articul")
            + " / " + rowsOf("SELECT pr_articul, PRN_NAME, FP_PRICE FROM CRM_FOREIGNPRICE JOIN crm_product ON pr_id = FP_PR_ID"
                             " JOIN SCM_PRICENAME ON PRN_ID = FP_PRN_ID ORDER BY pr_articul");
    }
    QTemporaryDir dir;
    std::unique_ptr<TAddInFolders> folders;
    QStringList asked, questions;
    bool stopSaving = false; // "Прервать импорт" while the rows are written
    int cancelAfter = 0;     // "Прервать импорт" after this many rows read
    int rowsInMemory = 500;  // the rest of the prepared rows wait in the temporary table
    // Columns are counted from 0 here but from 1 in the error messages, so column 5 is reported as
    // "колонка 6".
    const QList<QPair<int, QString>> full{{0, "АРТИКУЛ_ПОСТАВЩИКА"}, {1, "ИМЯ_ТОВАРА"}, {2, "ЦЕНА"}, {3, "ВАЛЮТА"},
                                          {4, "КОЛВО_В_УПАК"}, {5, "ЗАДЕРЖКА_ВЫПОЛНЕНИЯ"}};
};

TEST_P(PriceImportTest, MappedNewAndSkippedArticlesAreSavedInOneGo)
{
    // The supplier is new: it gets its row with the save.
    const QString file = write({{"А-1", "Гель «Ласка»", "2.00005", "", "6", "3"},
                                {"Н-1", "Порошок", "2.00015", "USD", "12", "1"},
                                {"С-1", "Пропущенный", "9", "", "1", "1"}});
    // The setting holds the encoding and then the name under which prices are recorded. That name
    // has no row yet, so the import has to create it.
    run(file, full, "utf-8|Опт", {{"А-1", product("П-1")}, {"Н-1", product("П-2")}});
    EXPECT_EQ(asked, QStringList({"А-1/Гель «Ласка»", "Н-1/Порошок", "С-1/Пропущенный"}));
    EXPECT_EQ(questions, QStringList({"Подготовленно товаров : 2\n\rЖелаете сохранить их в базу?", "Сохранение законченно."}));
    // Ties to even at the fourth place; an empty currency is none.
    EXPECT_EQ(stored(), "П-1 А-1 Гель «Ласка» 2  6 1 3 | П-2 Н-1 Порошок 2.0002 USD 12 1 1 / П-1 Опт 2 | П-2 Опт 2.0002");

    // Again with a file without pack, lot and delay: mapped articles ask
    // nothing and keep what the file does not carry.
    asked.clear();
    // The decimal comma in "3,5" is read as 3.5; the fields are parted by semicolons, so the two
    // do not clash.
    run(write({{"А-1", "Гель", "3,5"}, {"Н-1", "Порошок", "4"}}), {{0, "АРТИКУЛ_ПОСТАВЩИКА"}, {1, "ИМЯ_ТОВАРА"}, {2, "ЦЕНА"}},
        "utf-8|Розница");
    EXPECT_TRUE(asked.isEmpty());
    // Currency differs from pack, lot and delay: Н-1 had USD, and a file without that column
    // clears it. The prices under "Опт" stay beside the new ones under "Розница".
    EXPECT_EQ(stored(), "П-1 А-1 Гель 3.5  6 1 3 | П-2 Н-1 Порошок 4  12 1 1"
                        " / П-1 Опт 2 | П-1 Розница 3.5 | П-2 Опт 2.0002 | П-2 Розница 4");
    // The second import found the supplier made by the first and added no other.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_partner WHERE par_nuser = 'ХИМБЫТ'"), "1");
}

TEST_P(PriceImportTest, AStoppedOrRefusedImportWritesOnlyWhatTheUserSaves)
{
    const Rows rows{{"А-1", "Первый", "1"}, {"Н-1", "Второй", "2"}, {"Н-2", "Третий", "3"}};
    const QList<QPair<int, QString>> layout{{0, "АРТИКУЛ_ПОСТАВЩИКА"}, {1, "ИМЯ_ТОВАРА"}, {2, "ЦЕНА"}};
    // "Прервать импорт" at the second row: the first is offered.
    run(write(rows), layout, "utf-8", {{"А-1", product("П-1")}, {"Н-2", product("П-3")}}, true, "Н-1");
    // Н-2 has an answer ready but is never asked about, since reading ended at the row before it.
    EXPECT_EQ(asked, QStringList({"А-1/Первый", "Н-1/Второй"}));
    // Without their columns a new mapping gets pack 1, lot 1 and delay 0. Nothing follows the
    // slash because the setting names no price to record under.
    EXPECT_EQ(stored(), "П-1 А-1 Первый 1  1 1 0 / ");
    // No to the question: nothing, not even the new supplier's row.
    db().exec("DELETE FROM scm_artcmap");
    // The supplier goes as well, so that the next run can show that a refused save does not create
    // it.
    db().exec("DELETE FROM scm_partner");
    questions.clear();
    run(write(rows), layout, "utf-8", {{"А-1", product("П-1")}}, false);
    // Only the question itself: the message about a finished save must not follow a refusal.
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(stored(), " / ");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_partner"), "0");
    // Stopped while writing: nothing stays.
    stopSaving = true;
    // A stop during the save arrives as mrl::Abort, unlike a refusal, after which the import
    // returns normally.
    EXPECT_THROW(run(write(rows), layout, "utf-8", {{"А-1", product("П-1")}}), mrl::Abort);
    EXPECT_EQ(stored(), " / ");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_partner"), "1") << "the supplier's row is made before the save";
    stopSaving = false;
    // Nothing accepted: no question at all.
    questions.clear();
    run(write(rows), layout, "utf-8");
    EXPECT_TRUE(questions.isEmpty());
}

TEST_P(PriceImportTest, ABadFileNamesItsRowAndColumnAndSavesNothing)
{
    const QList<QPair<int, QString>> layout{{0, "АРТИКУЛ_ПОСТАВЩИКА"}, {1, "ИМЯ_ТОВАРА"}, {2, "ЦЕНА"}};
    // In the first three cases row 1 is good and its article has an answer, so an empty database
    // afterwards shows that rows accepted before the bad one are dropped too. The article of a
    // single space counts as empty.
    const struct {
        const char *what;
        Rows rows;
        const char *encoding;
        const char *message;
    } cases[] = {
        {"fewer columns", {{"А-1", "Гель", "1"}, {"Н-1", "Порошок"}}, "utf-8",
         "Строка 2, колонка 3: в строке 2 колонок, нет значения ЦЕНА"},
        {"a price that is no number", {{"А-1", "Гель", "1"}, {"Н-1", "Порошок", "12 руб"}}, "utf-8",
         "Строка 2, колонка 3: «12 руб» не число"},
        {"an empty article", {{"А-1", "Гель", "1"}, {" ", "Порошок", "2"}}, "utf-8", "Строка 2, колонка 1: пустой артикул"},
        {"another code page", {{"А-1", "Гель", "1"}}, "cp1251", "Строка 1: текст не в кодировке UTF-8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Caught by hand because the whole message is compared, not just the type of the
        // exception.
        try {
            run(write(c.rows, c.encoding), layout, "utf-8", {{"А-1", product("П-1")}, {"Н-1", product("П-2")}});
            ADD_FAILURE() << "imported";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(stored(), " / ");
    }
    // The same cp1251 file through the cp1251 reader, commas apart.
    run(write({{"А-1", "Гель «Ласка», 1 л", "1"}}, "cp1251", ","), layout, "cp1251", {{"А-1", product("П-1")}});
    EXPECT_EQ(stored(), "П-1 А-1 Гель «Ласка», 1 л 1  1 1 0 / ");
}

TEST_P(PriceImportTest, TheConfiguredImportsAreSharedAndOnlyAnAdministratorWritesThem)
{
    EXPECT_TRUE(LoadPriceImports(db()).isEmpty());
    // The layout leaves out column 1, so the stored form must keep the column numbers and not just
    // the order of the names.
    const QList<TFPPrice> prices{{"ХИМБЫТ", "libcsvprice.so", "cp1251|Опт", "Прайс-лист CSV (Windows-1251)", "химбыт.csv",
                                  {{0, "АРТИКУЛ_ПОСТАВЩИКА"}, {2, "ЦЕНА"}}}};
    StorePriceImports(db(), prices);
    StorePriceImports(db(), prices); // the one row replaced
    // The loaded list is compared as a whole, layout and description included.
    EXPECT_EQ(LoadPriceImports(db()), prices);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_CONFIG WHERE CF_TYPE = 2"), "1");
    db().exec("UPDATE SCL_CONFIG SET CF_UST = 'не поток' WHERE CF_TYPE = 2");
    // Unreadable content is an error and not an empty list; otherwise a damaged setting would look
    // as if nothing had been configured.
    EXPECT_THROW(LoadPriceImports(db()), mrl::Error);
    // The part below needs real logins with their own rights and runs on PostgreSQL only.
    if (!isPostgres())
        return;
    installLogins();
    const QString seller = addLogin(QStringLiteral("seller"), QStringLiteral("pw-seller"));
    mrl::db::Database sellers = connectAs(seller, QStringLiteral("pw-seller"));
    try {
        // An empty list would wipe the shared setting if the write were let through.
        StorePriceImports(sellers, {});
        ADD_FAILURE() << "a seller wrote the shared imports";
    } catch (const mrl::Error &e) {
        // Only a part of the text is checked here, the word stem for rights.
        EXPECT_TRUE(e.message().contains(QStringLiteral("прав"))) << e.message().toStdString();
    }
    // The row still holds the text put there by the UPDATE above, so the refused write changed
    // nothing.
    EXPECT_EQ(rowsOf("SELECT CF_UST FROM SCL_CONFIG WHERE CF_TYPE = 2"), "не поток");
}

TEST_P(PriceImportTest, ABookReadsAsTheCsvFileWithItsFirstRowsPassedOver)
{
    // A header row the setting passes over; numbers kept as the book's numbers.
    const Rows rows{{"Артикул", "Название", "Цена", "Валюта", "Упак", "Задержка"},
                    {"А-1", "Гель «Ласка»", "2.00005", "", "6", "32767"},
                    {"Н-1", "Порошок", "2.00015", "USD", "12", "1"},
                    {"С-1", "Пропущенный", "9", "", "1", "1"}};
    const QMap<QString, int> answers{{"А-1", product("П-1")}, {"Н-1", product("П-2")}};
    // A book's row ends at its last value: the empty cells after it are empty values.
    Rows shortRows = rows;
    // Only the skipped article is shortened. A CSV row with missing columns is an error, but in a
    // book the missing cells read as empty.
    shortRows[3] = {"С-1", "Пропущенный", "9"};
    // The fields of the setting are the format, the price name, the delimiter, left empty for a
    // book, and the first row to read, counted from 1. With 2 the header is passed over and А-1 is
    // the first article.
    run(writeBook(shortRows), full, "xlsx|Опт||2", answers);
    const QString fromBook = stored();
    EXPECT_EQ(fromBook, "П-1 А-1 Гель «Ласка» 2  6 1 32767 | П-2 Н-1 Порошок 2.0002 USD 12 1 1 / П-1 Опт 2 | П-2 Опт 2.0002");
    // stored() shows a null and an empty string alike, so the empty currency is checked here to be
    // a real null.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_artcmap WHERE sam_codval IS NULL"), "1");
    db().exec("DELETE FROM CRM_FOREIGNPRICE");
    // The mappings have to go as well: with them left in place the CSV run would ask nothing and
    // could keep values from the book.
    db().exec("DELETE FROM scm_artcmap");
    // The same rows as a CSV file with a byte-order mark.
    run(write(rows, "utf-8-sig"), full, "utf-8|Опт|;|2", answers);
    // Compared with the book's own result, so both readers must agree on rounding, empty cells and
    // the largest delay.
    EXPECT_EQ(stored(), fromBook);
}

TEST_P(PriceImportTest, WhatASourceCannotHoldIsRefusedNamingItsRowAndColumn)
{
    const QMap<QString, int> answers{{"А-1", product("П-1")}, {"Н-1", product("П-2")}};
    // 32767 in the first row is the largest delay that passes and 32768 in the second is the first
    // that does not, so the limit is tested from both sides.
    const Rows tooLong{{"А-1", "Гель", "1", "", "1", "32767"}, {"Н-1", "Порошок", "2", "", "1", "32768"}};
    const struct {
        const char *what;
        // A function and not a path, because three of the cases write the same price.csv. Written
        // while the table is built, they would all read the last file.
        std::function<QString()> file;
        const char *init;
        const char *message;
    } cases[] = {
        {"a delay of three bytes in a CSV file", [&] { return write(tooLong); }, "utf-8",
         "Строка 2, колонка 6: ЗАДЕРЖКА_ВЫПОЛНЕНИЯ 32768 больше 32767"},
        {"a delay of three bytes in a book", [&] { return writeBook(tooLong); }, "xlsx",
         "Строка 2, колонка 6: ЗАДЕРЖКА_ВЫПОЛНЕНИЯ 32768 больше 32767"},
        {"a UTF-8 file for the cp1251 reader", [&] { return write(tooLong, "utf-8-sig"); }, "cp1251", nullptr},
        {"no spreadsheet", [&] { return write(tooLong); }, "xlsx", "Файл \"price.csv\" не является книгой Excel (.xls, .xlsx)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = c.file();
        try {
            run(file, full, c.init, answers);
            ADD_FAILURE() << "imported";
        } catch (const mrl::Error &e) {
            // A case without a message accepts any text that mentions UTF-8.
            if (c.message)
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            else
                EXPECT_TRUE(e.message().contains("UTF-8")) << e.message().toStdString();
        }
        EXPECT_EQ(stored(), " / ");
    }
    // A quoted field keeps its separator, quotes and line break.
    run(write({{"А-1", "Гель; \"Ласка\"\nновый", "1"}}), {{0, "АРТИКУЛ_ПОСТАВЩИКА"}, {1, "ИМЯ_ТОВАРА"}, {2, "ЦЕНА"}}, "utf-8",
        answers);
    // Read directly, since the line break and quotes matter here character by character.
    EXPECT_EQ(db().scalar("SELECT sam_name FROM scm_artcmap").toString(), "Гель; \"Ласка\"\nновый");
}

TEST_P(PriceImportTest, ADelayAReaderHandsBeyondTwoBytesStopsTheImport)
{
    // Any reader may hand 32 bits: the importer itself refuses what its
    // two-byte columns cannot hold, naming the row.
    TPriceImportHooks hooks;
    hooks.askProduct = [&](const QString &, const QString &, bool &) -> std::optional<int> { return product("П-1"); };
    TRowImporterSave importer(db(), "ХИМБЫТ", hooks);
    // The importer is driven by hand, one row per value. 32767 and -32768 are the limits and pass,
    // 40000 fails as the third row, and the good row after it must not clear the failure.
    for (const int delay : {32767, -32768, 40000, 7}) {
        importer.StartRow();
        importer.AssignProduct("А-1", mrl::Fixed4::fromUnits(10000), "");
        // The refusal is not thrown here but kept in the importer, where Failure() returns it.
        importer.SetInteger(MRL_PRICE_CHAIN_DELAY, delay);
    }
    EXPECT_EQ(importer.Failure(), "Строка 3: ВРЕМЯ_В_ПУТИ 40000 больше 32767");
}

TEST_P(PriceImportTest, TwoImportsOfOneSupplierWriteOneAfterTheOther)
{
    // The supplier exists beforehand, so that both imports meet at the same row to lock.
    db().exec("INSERT INTO scm_partner (par_nuser) VALUES ('ХИМБЫТ')");
    const int supplier = db().scalar("SELECT par_id FROM scm_partner WHERE par_nuser = 'ХИМБЫТ'").toInt();
    const QString file = write({{"А-1", "Гель", "5"}});
    const QList<QPair<int, QString>> layout{{0, "АРТИКУЛ_ПОСТАВЩИКА"}, {1, "ИМЯ_ТОВАРА"}, {2, "ЦЕНА"}};
    // The first import is in its save: the supplier's row locked, its
    // article written but not yet committed.
    db().begin(mrl::db::TxMode::Write);
    db().scalar("SELECT par_id FROM scm_partner WHERE par_nuser = 'ХИМБЫТ'" + db().dialect().forUpdate());
    // Same product and supplier as the second import will write, but with another article and
    // price, so the final row tells whose values won.
    db().exec("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc, sam_price) VALUES (:p, :s, 'А-0', 4)",
              {{"p", product("П-1")}, {"s", supplier}});
    // Set by the second import's thread when its work is over; atomic because this thread reads it
    // meanwhile.
    std::atomic<bool> done{false};
    QString failure;
    std::thread second = startConcurrentWork(
        [&](mrl::db::Database &conn) {
            TPriceImportHooks hooks;
            hooks.askProduct = [&](const QString &, const QString &, bool &) -> std::optional<int> { return product("П-1"); };
            // An exception leaving the thread would end the whole process, so its text is carried
            // out in a variable.
            try {
                runOn(conn, file, layout, "utf-8|Опт", hooks);
            } catch (const mrl::Error &e) {
                failure = e.message();
            }
        },
        done);
    EXPECT_FALSE(done) << "the second import wrote beside the first";
    // Only the commit lets the second import go on, so joining before it would wait forever.
    db().commit();
    // The thread uses local variables by reference, and its message may be read only after the
    // join.
    second.join();
    // It waited, then found the first one's row and replaced its values.
    EXPECT_EQ(failure, "");
    // One row and not two: article А-0 at price 4 became А-1 at price 5, with defaults for what
    // the file lacks.
    EXPECT_EQ(stored(), "П-1 А-1 Гель 5  1 1 0 / П-1 Опт 5");
}

TEST_P(PriceImportTest, RowsWaitingInTheTemporaryTableSaveAsThoseKeptInMemory)
{
    // Repeated articles and products: the later row wins, as in the order of
    // the file, whether the earlier one waited in memory or in the table.
    const Rows rows{{"А-1", "Гель", "1.5", "", "6", "3"},   {"Н-1", "Порошок", "2", "USD", "", ""},
                    {"С-1", "Пропущенный", "9", "", "1", "1"}, {"А-1", "Гель новый", "1.25", "EUR", "", "4"},
                    {"Н-2", "Порошок 2", "2.00015", "", "12", ""}, {"Н-3", "Мыло", "7", "", "", ""},
                    {"А-1", "Гель последний", "1.75", "", "", ""}};
    const QMap<QString, int> answers{{"А-1", product("П-1")}, {"Н-1", product("П-2")}, {"Н-2", product("П-2")}, {"Н-3", product("П-3")}};
    const QString file = write(rows);
    const QString expected = "П-1 А-1 Гель последний 1.75  6 1 4 | П-2 Н-2 Порошок 2 2.0002  12 1 0 | П-3 Н-3 Мыло 7  1 1 0"
                             " / П-1 Опт 1.75 | П-2 Опт 2.0002 | П-3 Опт 7";
    // 500 keeps all the rows in memory and serves as the reference; the small limits send part of
    // the six prepared rows through the table.
    for (const int inMemory : {500, 1, 2, 4}) {
        SCOPED_TRACE(inMemory);
        rowsInMemory = inMemory;
        questions.clear();
        run(file, full, "utf-8|Опт", answers);
        // Six of the seven rows have an answer. The count is of rows, not of products, of which
        // only three result.
        EXPECT_EQ(questions.value(0), "Подготовленно товаров : 6\n\rЖелаете сохранить их в базу?");
        EXPECT_EQ(stored(), expected);
        db().exec("DELETE FROM CRM_FOREIGNPRICE");
        // Otherwise the next pass would find pack and delay already saved, and a value lost on the
        // way would go unnoticed.
        db().exec("DELETE FROM scm_artcmap");
    }

    // Rows already moved to the table when the import fails, is cancelled
    // or is not saved: nothing of them reaches the company's tables.
    rowsInMemory = 2;
    Rows badNumber = rows;
    // Index 5 is the sixth row, so more than two rows have been prepared before the failure.
    badNumber[5][2] = "7,0,1";
    // A null message means that the import must end without an exception. The flag for saving
    // matters only where the question is reached.
    const struct {
        const char *what;
        Rows rows;
        int cancelAfter;
        bool save;
        const char *message;
    } cases[] = {
        {"a price that is no number at row 6", badNumber, 0, true, "Строка 6, колонка 3: «7,0,1» не число"},
        {"cancelled after five rows", rows, 5, true, nullptr},
        {"No to the question", rows, 0, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        cancelAfter = c.cancelAfter;
        questions.clear();
        try {
            run(write(c.rows), full, "utf-8|Опт", answers, c.save);
            EXPECT_FALSE(c.message) << "imported";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        // Neither the bad row nor cancelling while reading leads to the question, so only the
        // refused import leaves an entry. This differs from stopping at an article, where the
        // earlier rows are still offered.
        EXPECT_EQ(questions.size(), c.save ? 0 : 1);
        EXPECT_EQ(stored(), " / ");
    }
    // A long file: the rows move many at a time.
    Rows many;
    QMap<QString, int> manyAnswers;
    for (int i = 0; i < 130; ++i) {
        const QString article = QStringLiteral("Т-%1").arg(i);
        db().exec("INSERT INTO crm_product (pr_articul, pr_name) VALUES (:a, :a)", {{"a", article}});
        // Each article gets a product of its own, so no row replaces another and the count must be
        // 130.
        manyAnswers.insert(article, db().scalar("SELECT pr_id FROM crm_product WHERE pr_articul = :a", {{"a", article}}).toInt());
        many << QStringList{article, QStringLiteral("Товар %1").arg(i), QString::number(i / 100.0, 'f', 2), i % 3 ? "" : "USD",
                            QString::number(i % 7 + 1), QString::number(i % 5)};
    }
    cancelAfter = 0;
    QString kept;
    // The first pass holds all 130 rows in memory and its result becomes the measure for the
    // second, where only 60 may stay there.
    for (const int inMemory : {500, 60}) {
        SCOPED_TRACE(inMemory);
        rowsInMemory = inMemory;
        run(write(many), full, "utf-8|Опт", manyAnswers);
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_artcmap"), "130");
        if (kept.isEmpty())
            kept = stored();
        else
            EXPECT_EQ(stored(), kept);
        db().exec("DELETE FROM CRM_FOREIGNPRICE");
        db().exec("DELETE FROM scm_artcmap");
    }
    // Row 129 traced: 129 / 100 is 1.29, 129 % 3 is 0 and gives USD, 129 % 7 + 1 is 4 for the
    // pack, and 129 % 5 is 4 for the delay; the lot is the default 1.
    EXPECT_TRUE(kept.contains("Т-129 Т-129 Товар 129 1.29 USD 4 1 4")) << kept.toStdString();

    // The next import on the connection saves its own rows only.
    run(write({{"Н-3", "Мыло", "8"}}), {{0, "АРТИКУЛ_ПОСТАВЩИКА"}, {1, "ИМЯ_ТОВАРА"}, {2, "ЦЕНА"}}, "utf-8|Опт", answers);
    // Any row left in the temporary table by the imports before would turn up here beside Н-3.
    EXPECT_EQ(stored(), "П-3 Н-3 Мыло 8  1 1 0 / П-3 Опт 8");
}

MAREL_DB_ENGINES(PriceImportTest);

} // namespace
} // namespace tvrx
