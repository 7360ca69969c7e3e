// Reference books and the goods catalogue taken from a remote warehouse's
// EXP tables: keys and required fields decide, a refused record is dropped
// alone, stock columns come only from the ledger.

#include "tvrx_cs/exchange/model/CatalogueImport.h"

#include "server/ProcedureRegistry.h"

#include "platform/data/DataSet.h"
#include "platform/office/DbfTable.h"
#include "testing/CompanyDb.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using mrl::office::DbfType;
using mrl::office::DbfWriter;

// Feeds dBASE tables written into a temporary folder to ImportGeneralCatalogues and
// ImportGoodsCatalogue and compares the database afterwards. SetUp seeds one warehouse, one
// partner and one article and writes three tables; a test imports those, overwrites them under the
// same names, or points the import at a folder of its own. The cases of a loop share one database,
// so most loops first put the rows back, and the one that does not relies on what the case before
// it stored. Results come back through rowsOf as one text, columns parted by a space and rows by "
// | ", so the expected strings depend on ORDER BY.
class CatalogueImportTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked about here; otherwise the seeding below would run without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        warehouse = insertWarehouse(QStringLiteral("Основной"));
        // Only the name is filled and it differs from the file's, so a test can tell a kept
        // partner from a replaced one.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ORG1', 'Старое имя')");
        // Stock is 5 in all three columns, while the file brings 99 and 1000 for the same article;
        // a figure leaking from the file would show at once.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, CENA_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH)"
                  " VALUES ('A1', :w, 'Гвозди', 10, 5, 5, 5)",
                  {{"w", warehouse}});
        // The slash belongs to the value: the file names are appended to folder directly, here and
        // in the tests.
        folder = dir.path() + "/";
        // NAMEP_USE is one letter shorter than the column NAMEP_USER. It reaches that column only
        // when the import is told to accept shortened names, which is what the shortNames cases
        // switch.
        DbfWriter parts(folder + "EXP_PART.dbf", {{"N_USER", DbfType::Character, 8},
                                                  {"NAME_USER", DbfType::Character, 40},
                                                  {"NAMEP_USE", DbfType::Character, 60}});
        // ORG1 is known, ORG2 is new, and the third row has no code, so it must never turn up
        // among the partners.
        for (const auto &[code, name] : {std::pair{"ORG1", "Новое имя"}, std::pair{"ORG2", "Вторая"}, std::pair{"", "Без кода"}}) {
            parts.setText(0, QString::fromUtf8(code));
            parts.setText(1, QString::fromUtf8(name));
            parts.setText(2, QString::fromUtf8(name) + " полностью");
            parts.appendRow();
        }
        parts.close();
        // The second bar code repeats the first: the unique index refuses it.
        DbfWriter codes(folder + "exp_code.dbf", {{"ARTIC", DbfType::Character, 20}, {"BARCODE", DbfType::Character, 20},
                                                  {"CODE", DbfType::Numeric, 10}});
        for (const auto &[article, barcode] : {std::pair{"A1", "4600001"}, std::pair{"A2", "4600001"}}) {
            codes.setText(0, QString::fromUtf8(article));
            codes.setText(1, QString::fromUtf8(barcode));
            codes.setInteger(2, 1001);
            codes.appendRow();
        }
        codes.close();
        // One row of this table feeds two database tables: the name and opening stock are read
        // back from SCL_ARTC, COUNTRY from ALL_ARTC.
        DbfWriter goods(folder + "EXP_ARTC.dbf", {{"COD_ARTIC", DbfType::Character, 20},
                                                  {"NAME_ARTIC", DbfType::Character, 60},
                                                  {"NACH_KOLCH", DbfType::Numeric, 12, 3},
                                                  {"KON_KOLCH", DbfType::Numeric, 12, 3},
                                                  {"COUNTRY", DbfType::Character, 30}});
        // The code is in lower case on purpose: "a1" has to be recognised as the stored A1, not
        // added as a second article. N1 is unknown and brings an opening stock of 7.
        for (const auto &[code, name, stock] : {std::tuple{"a1", "Гвозди 100 мм", 99.0}, std::tuple{"N1", "Новинка", 7.0}}) {
            goods.setText(0, QString::fromUtf8(code));
            goods.setText(1, QString::fromUtf8(name));
            goods.setNumber(2, stock);
            // The closing stock of 1000 is a decoy. N1 is expected with 7 in KON_KOLCH and
            // REZ_KOLCH, the opening figure, so this number must not arrive anywhere.
            goods.setNumber(3, 1000);
            goods.setText(4, u"Россия");
            goods.appendRow();
        }
        goods.close();
    }
    QTemporaryDir dir;
    QString folder;
    int warehouse = 0;
};

TEST_P(CatalogueImportTest, ReferenceBooksByTheirKeys)
{
    const struct {
        bool replace, shortNames;
        // An empty NAMEP_USER prints as nothing after its separating space, so the double space
        // after the old name and the one at the end of the first string are significant.
        const char *partners;
    } cases[] = {
        {false, false, "ORG1 Старое имя  | ORG2 Вторая "},
        {true, true, "ORG1 Новое имя Новое имя полностью | ORG2 Вторая Вторая полностью"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.partners);
        // ORG1 itself stays and only loses its changes, because the first case needs a known
        // partner to leave alone and the second one to replace.
        db().exec("DELETE FROM _PARTNER WHERE N_USER <> 'ORG1'");
        db().exec("UPDATE _PARTNER SET NAME_USER = 'Старое имя', NAMEP_USER = NULL");
        // Without this the bar code taken by the first case would make even the file's first row a
        // duplicate in the second case.
        db().exec("DELETE FROM SCL_CODE");
        const tvrx::TCatalogueResult r =
            tvrx::ImportGeneralCatalogues(db(), folder, {c.replace, c.shortNames, warehouse});
        EXPECT_EQ(rowsOf("SELECT N_USER, NAME_USER, COALESCE(NAMEP_USER, '') FROM _PARTNER ORDER BY N_USER"),
                  QString::fromUtf8(c.partners));
        // Of the two rows with bar code 4600001 the first stays and only the second is lost, so a
        // refused row does not undo its neighbours.
        EXPECT_EQ(rowsOf("SELECT ARTIC, BARCODE FROM SCL_CODE"), "A1 4600001");
        const QString log = r.log.join('\n');
        // SetUp writes no EXP_KONT table. The missing file becomes a log line, and the partners
        // and bar codes checked above still come in.
        EXPECT_TRUE(log.contains("таблица EXP_KONT ошибка файл не найден")) << log.toStdString();
        EXPECT_TRUE(log.contains("таблица SCL_CODE ошибка")) << log.toStdString();
    }
}

TEST_P(CatalogueImportTest, TheSendersRowIdsAreNotTakenHere)
{
    // The remote warehouse's bar codes carry its own row ids: one is the id of
    // a bar code here, the other the next this table would give.
    db().exec("DELETE FROM SCL_CODE");
    db().exec("INSERT INTO SCL_CODE (ARTIC, BARCODE) VALUES ('A9', '4600999')");
    // If the row just inserted got id 1, the file below carries 1 and 2: the first would clash
    // with A9 at once, the second with the next row the table numbers itself.
    const int here = db().scalar("SELECT MAX(ID) FROM SCL_CODE").toInt();
    DbfWriter codes(folder + "exp_code.dbf", {{"ID", DbfType::Numeric, 10}, {"ARTIC", DbfType::Character, 20},
                                              {"BARCODE", DbfType::Character, 20}});
    for (const auto &[id, article, barcode] : {std::tuple{here, "A1", "4600002"}, std::tuple{here + 1, "A2", "4600003"}}) {
        codes.setInteger(0, id);
        codes.setText(1, QString::fromUtf8(article));
        codes.setText(2, QString::fromUtf8(barcode));
        codes.appendRow();
    }
    codes.close();
    const tvrx::TCatalogueResult r = tvrx::ImportGeneralCatalogues(db(), folder, {false, false, warehouse});
    EXPECT_FALSE(r.log.join('\n').contains("таблица SCL_CODE ошибка")) << r.log.join('\n').toStdString();
    // All three rows side by side show that the file's first row, carrying A9's id, neither
    // replaced A9 nor was refused.
    EXPECT_EQ(rowsOf("SELECT ARTIC, BARCODE FROM SCL_CODE ORDER BY ARTIC"), "A1 4600002 | A2 4600003 | A9 4600999");
    // The table's own numbering goes on past them.
    db().exec("INSERT INTO SCL_CODE (ARTIC, BARCODE) VALUES ('A4', '4600004')");
    // Four rows must have four different ids. Had the file's second id been stored as it came, the
    // insert of A4 could have been given the same number.
    EXPECT_EQ(rowsOf("SELECT COUNT(DISTINCT ID) FROM SCL_CODE"), "4");
}

// What a reference book leaves behind is logged: fields with no column of
// their name and rows with blank keys, counted. A text longer than its
// column or a number no sum is refuses the whole table in Russian, the
// same on both engines, naming file, row and field.
TEST_P(CatalogueImportTest, ReferenceBooksLogWhatTheyLeaveAndRefuseWhatNoColumnKeeps)
{
    const struct {
        const char *what;
        QString name;  // NAME_USER of the second partner
        double pack;   // KOLC of the bar code
        // The two expectations are independent: an overlong partner name leaves the bar code in
        // place, and an impossible pack leaves the partners in place, so a refusal stops at its
        // own table.
        const char *partners, *codes;
        QStringList logged;
    } cases[] = {
        {"fitting", "Третья", 2, "ORG1 Старое имя | ORG3 Первая | ORG4 Третья", "A1 2",
         {"таблица _PARTNER поле NOSUCH не принято: такого столбца в таблице нет",
          "таблица _PARTNER пропущено строк с пустыми ключевыми полями: 2"}},
        {"a text of 65000 characters", QString(65000, u'я'), 2, "ORG1 Старое имя", "A1 2",
         {"EXP_PART.dbf\", строка 3, поле NAME_USER: текст в 65000 знаков не помещается в 50"}},
        {"a pack of 1e308", "Третья", 1e308, "ORG1 Старое имя | ORG3 Первая | ORG4 Третья", "",
         {"exp_code.dbf\", строка 1, поле KOLC: «1e+308» вне допустимого (суммы меньше 100 000 000 000 по модулю)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // ORG1 needs no reset of its name here, since none of the files below contains it, even
        // though the import runs with replacement on.
        db().exec("DELETE FROM _PARTNER WHERE N_USER <> 'ORG1'");
        db().exec("DELETE FROM SCL_CODE");
        {
            // NAME_USER is a memo because a character field could not hold the 65000 letters.
            // NOSUCH is there to be reported as a field without a column.
            DbfWriter parts(folder + "EXP_PART.dbf", {{"N_USER", DbfType::Character, 8},
                                                      {"NAME_USER", DbfType::Memo, 10},
                                                      {"NOSUCH", DbfType::Character, 10}});
            // Row 3 carries the name under test, hence "строка 3" in the expected message. Rows 2
            // and 4 have an empty key and one of a single space; both count as blank, which gives
            // the logged 2. When row 3 is refused, ORG3 from row 1 must be missing too.
            for (const auto &[code, name] : {std::pair{QString("ORG3"), QString("Первая")}, std::pair{QString(), QString("Без кода")},
                                             std::pair{QString("ORG4"), c.name}, std::pair{QString(" "), QString("Пробел")}}) {
                parts.setText(0, code);
                parts.setText(1, name);
                parts.setText(2, u"лишнее");
                parts.appendRow();
            }
            parts.close();
            // KOLC is a binary double, so 1e308 reaches the import as a real number and is refused
            // for its size, not for how it is written.
            DbfWriter codes(folder + "exp_code.dbf", {{"ARTIC", DbfType::Character, 20},
                                                      {"BARCODE", DbfType::Character, 20},
                                                      {"KOLC", DbfType::Double, 8}});
            codes.setText(0, u"A1");
            codes.setText(1, u"4600001");
            codes.setNumber(2, c.pack);
            codes.appendRow();
            codes.close();
        }
        const tvrx::TCatalogueResult r = tvrx::ImportGeneralCatalogues(db(), folder, {true, false, warehouse});
        const QString log = r.log.join('\n');
        for (const QString &line : c.logged)
            EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();
        EXPECT_EQ(rowsOf("SELECT N_USER, NAME_USER FROM _PARTNER ORDER BY N_USER"), QString::fromUtf8(c.partners));
        EXPECT_EQ(rowsOf("SELECT ARTIC, KOLC FROM SCL_CODE"), QString::fromUtf8(c.codes));
    }
}

TEST_P(CatalogueImportTest, GoodsAddedAndReplacedWithoutTouchingStock)
{
    const struct {
        bool addMissing, replace, acceptMismatch;
        const char *goods;
        // One question is expected in each case, about the name, although the file's stock figures
        // differ from the stored ones as well: 99 and 1000 against 5.
        int asked;
        const char *common;
    } cases[] = {
        {false, false, true, "A1 Гвозди 5 5", 1, ""},
        {true, true, false, "A1 Гвозди 5 5 | N1 Новинка 7 7", 1, "N1 Россия"},
        {true, true, true, "A1 Гвозди 100 мм 5 5 | N1 Новинка 7 7", 1, "A1 Россия | N1 Россия"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.goods);
        // N1 added by the case before must go, or it would be a known article and the test of
        // adding it would prove nothing.
        db().exec("DELETE FROM SCL_ARTC WHERE COD_ARTIC <> 'A1'");
        db().exec("UPDATE SCL_ARTC SET NAME_ARTIC = 'Гвозди'");
        db().exec("DELETE FROM ALL_ARTC");
        int asked = 0;
        tvrx::TGoodsImportOptions o;
        o.warehouses = {warehouse};
        o.addMissing = c.addMissing;
        o.compare = true;
        o.replace = c.replace;
        // The lambda holds asked and c by reference, which works because the import calls it
        // before returning. The code arrives as A1 although the file says "a1", and the field name
        // is compared in upper case so that its spelling does not matter.
        o.mismatch = [&](const QString &code, const QString &field, const QString &stored, const QString &incoming) {
            ++asked;
            EXPECT_EQ(code, "A1");
            EXPECT_EQ(field.toUpper(), "NAME_ARTIC");
            EXPECT_EQ(stored + " > " + incoming, "Гвозди > Гвозди 100 мм");
            return c.acceptMismatch ? tvrx::TGoodsAnswer::Ok : tvrx::TGoodsAnswer::No;
        };
        tvrx::ImportGoodsCatalogue(db(), folder, o);
        EXPECT_EQ(asked, c.asked);
        // With No the article keeps its old name while N1 is still added, so the answer concerns
        // only the article asked about. In the first case a difference is reported, but with both
        // adding and replacing off nothing is written.
        EXPECT_EQ(rowsOf("SELECT COD_ARTIC, NAME_ARTIC, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY COD_ARTIC"),
                  QString::fromUtf8(c.goods));
        // A refused replacement also holds back the common data: after No there is a row for N1
        // and none for A1.
        EXPECT_EQ(rowsOf("SELECT COD_ARTIC, COUNTRY FROM ALL_ARTC ORDER BY COD_ARTIC"), QString::fromUtf8(c.common));
    }
}

// A file of the articles as they are stored, its fields of their own types
// (a logical, a number of two decimals): nothing is asked or replaced; a
// real difference is asked once and counted once per article, whatever
// the number of warehouses.
TEST_P(CatalogueImportTest, AnUnchangedArticleIsNeitherAskedAboutNorReplaced)
{
    const int second = insertWarehouse(QStringLiteral("Второй"));
    // 89.9 has no exact binary form, and the file holds it as text with two decimals. Comparing
    // the two must not see a difference where only the representation differs.
    db().exec("UPDATE SCL_ARTC SET CENA_ARTIC = :p, PRIZN_VALT = :f", {{"p", 89.9}, {"f", false}});
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, CENA_ARTIC, PRIZN_VALT) VALUES ('A1', :w, 'Гвозди', :p, :f)",
              {{"w", second}, {"p", 89.9}, {"f", false}});
    // Overwrites the table from SetUp, so the import sees this single article and N1 plays no
    // part.
    const auto file = [&](double price) {
        DbfWriter goods(folder + "EXP_ARTC.dbf", {{"COD_ARTIC", DbfType::Character, 20},
                                                  {"NAME_ARTIC", DbfType::Character, 60},
                                                  {"CENA_ARTIC", DbfType::Numeric, 12, 2},
                                                  {"PRIZN_VALT", DbfType::Logical, 1}});
        goods.setText(0, u"A1");
        goods.setText(1, u"Гвозди");
        goods.setNumber(2, price);
        goods.setLogical(3, false);
        goods.appendRow();
        goods.close();
    };
    // The cases are a chain and must keep their order. The first finds 89.90 on both sides; the
    // second stores 89.95 in both warehouses; the third offers 89.90 again, which is a difference
    // only because of the second. With Ok there are two questions for the two warehouses but one
    // replaced article; Cancel stops after the first question.
    const struct {
        double price;
        tvrx::TGoodsAnswer answer;
        QStringList asked;
        int replaced;
        bool cancelled;
    } cases[] = {
        {89.9, tvrx::TGoodsAnswer::Ok, {}, 0, false},
        {89.95, tvrx::TGoodsAnswer::Ok, {"CENA_ARTIC 89.90 > 89.95", "CENA_ARTIC 89.90 > 89.95"}, 1, false},
        {89.9, tvrx::TGoodsAnswer::Cancel, {"CENA_ARTIC 89.95 > 89.90"}, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.price);
        file(c.price);
        tvrx::TGoodsImportOptions o;
        o.warehouses = {warehouse, second};
        o.addMissing = o.compare = o.replace = true;
        QStringList asked;
        o.mismatch = [&](const QString &, const QString &field, const QString &stored, const QString &incoming) {
            // Prices reach the callback as text with the column's two decimals, so 89.9 is
            // expected as "89.90".
            asked << field.toUpper() + " " + stored + " > " + incoming;
            return c.answer;
        };
        const tvrx::TGoodsImportResult r = tvrx::ImportGoodsCatalogue(db(), folder, o);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(r.added, 0);
        EXPECT_EQ(r.replaced, c.replaced);
        EXPECT_EQ(r.cancelled, c.cancelled);
        // The protocol stays empty exactly when nothing was replaced, and that includes the
        // cancelled run.
        EXPECT_EQ(r.protocol.isEmpty(), c.replaced == 0) << r.protocol.join('\n').toStdString();
    }
    // Shows both that the second case wrote to each warehouse and that the cancelled third case
    // left its price alone.
    EXPECT_EQ(rowsOf("SELECT CENA_ARTIC FROM SCL_ARTC ORDER BY ID_SCLAD"), "89.95 | 89.95");
}

// Cancel on the first article ends the import for one target warehouse
// and only that article for all of them.
TEST_P(CatalogueImportTest, CancelEndsTheImportOrOnlyTheArticle)
{
    const int second = insertWarehouse(QStringLiteral("Второй"));
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC) VALUES ('A1', :w, 'Гвозди')", {{"w", second}});
    const struct {
        bool all;
        const char *goods;
    } cases[] = {
        {false, "A1 Гвозди | A1 Гвозди"},
        {true, "A1 Гвозди | A1 Гвозди | N1 Новинка | N1 Новинка"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.goods);
        db().exec("DELETE FROM SCL_ARTC WHERE COD_ARTIC <> 'A1'");
        tvrx::TGoodsImportOptions o;
        // The file and the answer are the same in both cases; only the number of target warehouses
        // decides whether the import goes on to N1.
        o.warehouses = c.all ? QList<int>{warehouse, second} : QList<int>{warehouse};
        o.addMissing = o.compare = o.replace = true;
        int asked = 0;
        o.mismatch = [&](const QString &, const QString &, const QString &, const QString &) {
            ++asked;
            return tvrx::TGoodsAnswer::Cancel;
        };
        tvrx::ImportGoodsCatalogue(db(), folder, o);
        // For two warehouses one Cancel also covers A1 in the other one, so no second question
        // follows.
        EXPECT_EQ(asked, 1);
        // The query is not limited to the target warehouse, so A1 appears twice in both cases; N1
        // appears twice only when both warehouses were targets.
        EXPECT_EQ(rowsOf("SELECT COD_ARTIC, NAME_ARTIC FROM SCL_ARTC ORDER BY COD_ARTIC, ID_SCLAD"), QString::fromUtf8(c.goods));
    }
}

// The comparison set names what is asked about and the names incoming
// fields may carry; the replacement set what is written over a known article.
TEST_P(CatalogueImportTest, ColumnSetsChooseComparedAndReplacedColumns)
{
    const QStringList offered = tvrx::GoodsReplaceColumns(db());
    EXPECT_TRUE(offered.contains("COUNTRY") && offered.contains("CENA_ARTIC"));
    // Stock figures and the warehouse id are not even offered for replacement, so no choice of
    // columns can overwrite them.
    EXPECT_FALSE(offered.contains("KON_KOLCH") || offered.contains("NACH_KOLCH") || offered.contains("ID_SCLAD"));

    QTemporaryDir labelled;
    // The key and the name come under ART and NAZV, which are no column names. The import can only
    // recognise them through the display labels given further down.
    DbfWriter goods(labelled.path() + "/EXP_ARTC.dbf", {{"ART", DbfType::Character, 20},
                                                        {"NAZV", DbfType::Character, 60},
                                                        {"CENA_ARTIC", DbfType::Numeric, 12, 2},
                                                        {"COUNTRY", DbfType::Character, 30}});
    goods.setText(0, u"a1");
    goods.setText(1, u"Гвозди новые");
    goods.setNumber(2, 12);
    goods.setText(3, u"Китай");
    goods.appendRow();
    goods.close();

    // In the first case the name is asked about but not written, while the price goes from 10 to
    // 12 without a question and the country stays. In the second nothing is compared, so nothing
    // is asked, and all three columns are written.
    const struct {
        const char *compared, *replaced;
        int asked;
        const char *goods, *common;
    } cases[] = {
        {"NAME_ARTIC", "CENA_ARTIC", 1, "A1 Гвозди 12", "A1 Россия"},
        {"", "CENA_ARTIC NAME_ARTIC COUNTRY", 0, "A1 Гвозди новые 12", "A1 Китай"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.replaced);
        db().exec("UPDATE SCL_ARTC SET NAME_ARTIC = 'Гвозди', CENA_ARTIC = 10");
        db().exec("DELETE FROM ALL_ARTC");
        // Cleared so that the correction mark checked at the end comes from this case and not from
        // the one before.
        db().exec("DELETE FROM ds_artc");
        db().exec("INSERT INTO ALL_ARTC (COD_ARTIC, COUNTRY) VALUES ('A1', 'Россия')");
        mrl::data::DataSet compare, replace;
        tvrx::OpenGoodsColumnSet(compare, tvrx::GoodsCompareColumns(db()));
        tvrx::OpenGoodsColumnSet(replace, offered);
        // Skipping empty parts matters for the case that compares nothing: an empty text would
        // otherwise split into one empty name.
        const QStringList compared = QString(c.compared).split(' ', Qt::SkipEmptyParts);
        const QStringList replaced = QString(c.replaced).split(' ', Qt::SkipEmptyParts);
        // A field stands for a column: visible means chosen, and the display label is the name
        // looked for in the file. COD_ARTIC ends up hidden in both cases, yet its label must still
        // lead to the key.
        for (mrl::data::Field *f : compare.fields()) {
            f->setVisible(compared.contains(f->name()));
            if (f->name() == "COD_ARTIC")
                f->setDisplayLabel("ART");
            if (f->name() == "NAME_ARTIC")
                f->setDisplayLabel("NAZV");
        }
        for (mrl::data::Field *f : replace.fields())
            f->setVisible(replaced.contains(f->name()));
        tvrx::TGoodsImportOptions o;
        o.warehouses = {warehouse};
        o.compare = o.replace = true;
        // Has to follow the loops above, because it carries their visibility and labels into the
        // options.
        tvrx::TakeGoodsColumnSets(compare, replace, o);
        int asked = 0;
        o.mismatch = [&](const QString &, const QString &field, const QString &stored, const QString &incoming) {
            ++asked;
            EXPECT_EQ(field + " " + stored + " > " + incoming, "NAME_ARTIC Гвозди > Гвозди новые");
            return tvrx::TGoodsAnswer::Ok;
        };
        const tvrx::TGoodsImportResult r = tvrx::ImportGoodsCatalogue(db(), labelled.path(), o);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(r.replaced, 1);
        EXPECT_EQ(rowsOf("SELECT COD_ARTIC, NAME_ARTIC, CENA_ARTIC FROM SCL_ARTC"), QString::fromUtf8(c.goods));
        EXPECT_EQ(rowsOf("SELECT COD_ARTIC, COUNTRY FROM ALL_ARTC"), QString::fromUtf8(c.common));
        // The replaced article of the one warehouse carries its correction mark.
        EXPECT_EQ(rowsOf("SELECT ar_cod_artic, CASE WHEN ar_corr_date IS NULL OR ar_who_corr IS NULL THEN 0 ELSE 1 END"
                         " FROM ds_artc"),
                  "A1 1");
    }
}

// The TEST_P bodies above are run through this line, once for each engine it names.
MAREL_DB_ENGINES(CatalogueImportTest);

} // namespace
