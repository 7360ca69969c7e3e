// A saved document loaded for printing: the free.db line from one row of the
// lines procedure (prices before mark-up and taxes, packing, assembly signs,
// the tax split), the count of items in words, and on both engines the
// demo company's documents through the load procedures with the document
// sums that go back when the print module goes.

#include "tvrx_cs/documents/model/DocForPrint.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrintDoc.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/ShipperRequisites.h"

#include "client/NumberWords.h"
#include "client/ProgramSettings.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"
#include "platform/office/testing/OutsideReader.h"
#include "server/DemoCompany.h"
#include "server/DemoInvoices.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// A rouble line of four at 120 with 80 of VAT in it, no mark-up.
QVariantMap printLineRow()
{
    // The numbers fit together so results can be followed by hand: 80 of tax over 4 pieces is 20
    // each, which leaves 100 of the price of 120 and 400 of the sum of 480. COUNTRY and NDS_TORGN
    // are left out, so the cases also cover columns with no value.
    return {{"TYPDOCM_PR", "Р"},  {"NAME_PREDM", "A1"},   {"NAME_ARTIC", "Сахар"}, {"KOLC_PREDM", 4.0},
            {"KOLTREB_PR", 4.0},  {"CENA_PREDM", 120.0},  {"SUM_PREDM", 480.0},    {"NALOGMONEY", 80.0},
            {"NAL_PR_RUB", 0.0},  {"VALUT_CENA", 0.0},    {"SUM_VALUT", 0.0},      {"NALOGVALUT", 0.0},
            {"NAL_PR_VAL", 0.0},  {"NAL_PROD", 0.0},      {"NACENKA", 0.0},        {"NAL1_ART", 0.0},
            {"NAL2_ART", 0.0},    {"EDN_V_UPAK", 0.0},    {"CHECK_SAVE", true},    {"KON_KOLCH", 10.0},
            {"REZ_KOLCH", 7.0},   {"UCHET_CENA", 55.0},   {"UCHET_VALT", 0.0},     {"SUM_UCHET", 200.0},
            {"SUM_UCVAL", 0.0},   {"BALL5", 0.0},         {"ID_SCLAD", 1}};
}

// Each case changes a few columns of the base row and checks the columns it affects. In the first
// one, SUM_UCHET of 200 over 4 pieces gives an accounting price of 50; the stored UCHET_CENA of 55
// is used when the quantity is 0, where a division would be impossible.
TEST(FreeDbLineTest, PricesTaxesAndQuantitiesOfOneLine)
{
    // Numeric results only; the goods' name, the country and the line number are checked apart
    // from this list for every case.
    struct Expected {
        const char *column;
        double value;
    };
    // Mark-up is taken out of the price after VAT: at 25%, 120 - 20 = 100 stays in CENA_NACEN and
    // 100 / 1.25 = 80 goes to CENA_PREDM. At -100% the divisor would be 0, so both prices are 0.
    const struct {
        const char *what;
        // The sales tax comes off per piece as well: 24 over 4 is 6, so the price is 120 - 20 - 6
        // = 94. The stored rate of 5% holds because 24 is 5% of 480; a sum of 12 overrules it with
        // 2.5% and the price becomes 97. With -24 the rate shows as -5, while the sum is printed
        // as 24.
        QVariantMap row;        // over printLineRow()
        // Negative rates stand for taxes contained in the price. With -20 and -5 and no stored
        // tax, 480 × 25 / 125 = 96 is tax, shared 20 to 5 as 76.8 and 19.2. With trade VAT 0 and
        // rates 20 and 5, the first tax takes the whole stored 80 and the second gets 0.
        TFreeDbLineContext ctx; // kind, rouble, sales tax, trade VAT, R1, R2
        std::vector<Expected> expected;
    } cases[] = {
        {"VAT taken out of the price",
         {},
         {0, true, false, -1, 20, 0},
         {{"CENA_PREDM", 100}, {"CENA_NACEN", 100}, {"sum_no_tax", 400}, {"NALOG1_PROC", 20}, {"NALOG1_SUM", 80},
          {"NALOG2_SUM", 0}, {"KOLC_PREDM", 4}, {"SUM_PREDM", 480}, {"CENA_NDS", 120}, {"TVR_ACT", 1},
          {"FactOstatok", 10}, {"SvobOstatok", 7}, {"UCH_CENA", 50}}},
        {"packing -4 is a factor of 0.25", {{"EDN_V_UPAK", -4.0}}, {0, true, false, -1, 20, 0},
         {{"KOLC_PREDM_FAS", 16}, {"CENA_PREDM_FAS", 25}}},
        {"packing 0 is a factor of 1", {}, {0, true, false, -1, 20, 0},
         {{"KOLC_PREDM_FAS", 4}, {"CENA_PREDM_FAS", 100}}},
        {"packing 2", {{"EDN_V_UPAK", 2.0}}, {0, true, false, -1, 20, 0},
         {{"KOLC_PREDM_FAS", 2}, {"CENA_PREDM_FAS", 200}}},
        {"the outgoing part of an assembly", {}, {3, true, false, -1, 20, 0},
         {{"KOLC_PREDM", -4}, {"SUM_PREDM", -480}, {"KOLC_PREDM_FAS", 4}}},
        {"the incoming part of an assembly", {{"TYPDOCM_PR", "П"}}, {3, true, false, -1, 20, 0},
         {{"KOLC_PREDM", 4}, {"SUM_PREDM", 480}}},
        {"an invoice line keeps its quantity whatever its line kind", {}, {0, true, false, -1, 20, 0},
         {{"KOLC_PREDM", 4}}},
        {"mark-up 25%", {{"NACENKA", 25.0}}, {0, true, false, -1, 20, 0},
         {{"CENA_PREDM", 80}, {"CENA_NACEN", 100}, {"sum_no_tax", 400}}},
        {"mark-up -100 leaves the price empty", {{"NACENKA", -100.0}}, {0, true, false, -1, 20, 0},
         {{"CENA_PREDM", 0}, {"CENA_NACEN", 0}}},
        {"the goods' own VAT rate", {{"NAL1_ART", 10.0}}, {0, true, false, -1, 20, 0},
         {{"NALOG1_PROC", 10}, {"primaryNal1", 0}}},
        {"the second tax only", {}, {0, true, false, -1, 0, 5},
         {{"NALOG2_PROC", 5}, {"NALOG1_SUM", 0}, {"NALOG2_SUM", 80}, {"CENA_NDS", 100}}},
        {"both taxes in the price split by their rates", {{"NALOGMONEY", 0.0}}, {0, true, false, -1, -20, -5},
         {{"CENA_PREDM", 120}, {"sum_no_tax", 480}, {"NALOG1_SUM", 76.8}, {"NALOG2_SUM", 19.2}}},
        {"two taxes on top: the first takes them", {}, {0, true, false, 0, 20, 5},
         {{"NALOG1_SUM", 80}, {"NALOG2_SUM", 0}}},
        {"VAT on the mark-up only", {{"NDS_TORGN", true}}, {0, true, false, 1, 20, 5},
         {{"NALOG1_SUM", 40}, {"NALOG2_SUM", 0}, {"CENA_NDS", 110}}},
        {"a stored tax below zero counts by its size", {{"NALOGMONEY", -80.0}}, {0, true, false, -1, 20, 0},
         {{"nalogMONEY", 80}, {"NALOG1_SUM", 80}}},
        {"no quantity: the goods' accounting price", {{"KOLC_PREDM", 0.0}}, {0, true, false, -1, 20, 0},
         {{"UCH_CENA", 55}, {"CENA_ROZN", 0}, {"KOLC_PREDM_FAS", 0}}},
        {"BALL5 as quantity per unit", {{"BALL5", 2.0}}, {0, true, false, -1, 20, 0}, {{"BALL5", 2}}},
        {"goods of another country", {{"COUNTRY", "Италия"}}, {0, true, false, -1, 20, 0}, {}},
        {"currency prices", {{"VALUT_CENA", 12.0}, {"SUM_VALUT", 48.0}, {"NALOGVALUT", 8.0}},
         {0, false, false, -1, 20, 0},
         {{"CENA_VALUT", 10}, {"CENA_NACEN_VALT", 10}, {"sumval_no_tax", 40}, {"NALOG1_VAL", 8}, {"sumvaltovar", 48}}},
        {"a sales tax that matches its rate", {{"NAL_PROD", 5.0}, {"NAL_PR_RUB", 24.0}},
         {0, true, true, -1, 20, 0}, {{"NAL_PROD", 5}, {"CENA_PREDM", 94}, {"NAL_PR_RUB", 24}}},
        {"a sales tax rate read from its sum", {{"NAL_PROD", 5.0}, {"NAL_PR_RUB", 12.0}},
         {0, true, true, -1, 20, 0}, {{"NAL_PROD", 2.5}, {"CENA_PREDM", 97}}},
        {"a sales tax below zero keeps its sign", {{"NAL_PROD", 5.0}, {"NAL_PR_RUB", -24.0}},
         {0, true, true, -1, 20, 0}, {{"NAL_PROD", -5}, {"NAL_PR_RUB", 24}}},
    };
    // The price with VAT adds back just the first tax: 100 + 80 / 4 = 120 in the plain case, 100 +
    // 40 / 4 = 110 for VAT on the mark-up, and 100 where the whole tax belongs to the second rate.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QVariantMap row = printLineRow();
        // insert replaces a value already under the same key, so a case names just the columns in
        // which it differs from the base row.
        for (auto it = c.row.begin(); it != c.row.end(); ++it)
            row.insert(it.key(), it.value());
        // Made just for its column layout, with an empty database handle and id 0; nothing is
        // loaded through it. The line then goes into a provider of the same shape.
        auto module = std::make_unique<TDataModuleReePrn>(mrl::db::Database(), 0);
        mrl::data::MemoryProvider rows(module->FreeDbRows().columns());
        // The values are fetched by column name through the callback, so a map can stand in for
        // the procedure's result; a name missing from the map comes back as an invalid QVariant.
        // The last argument is the line number to print.
        AppendFreeDbLine(rows, c.ctx, [&row](const char *column) { return row.value(QString::fromLatin1(column)); }, 7);
        ASSERT_EQ(rows.rowCount(), 1);
        EXPECT_EQ(rows.value(0, QStringLiteral("NUM_PREDM")).toInt(), 7);
        EXPECT_EQ(rows.value(0, QStringLiteral("nametovar")).toString(), QStringLiteral("Сахар"));
        // A row without a country prints Россия; a country given by the case is passed on
        // unchanged.
        EXPECT_EQ(rows.value(0, QStringLiteral("COUNTRY")).toString(),
                  row.contains(QStringLiteral("COUNTRY")) ? row.value(QStringLiteral("COUNTRY")).toString()
                                                          : QStringLiteral("Россия"));
        // Compared with a tolerance, since results such as 76.8 have no exact binary form.
        for (const Expected &e : c.expected)
            EXPECT_NEAR(rows.value(0, QString::fromLatin1(e.column)).toDouble(), e.value, 1e-9) << e.column;
    }
}

TEST(FreeDbLineTest, TheNotesFirstControlTermMarkTakesTheTermInAnyCase)
{
    // The mark is matched without regard to case, and the first one found is replaced: in the
    // second note the later mark stays as text. A note without the mark comes back unchanged.
    const struct {
        const char *note, *printed;
    } cases[] = {
        {"Оплатить до <<КОНТ_СРОК>>", "Оплатить до 31.12.2026"},
        {"до <<конт_Срок>>, не позже <<КОНТ_СРОК>>", "до 31.12.2026, не позже <<КОНТ_СРОК>>"},
        {"без срока", "без срока"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WithControlTerm(QString::fromUtf8(c.note), QStringLiteral("31.12.2026")), QString::fromUtf8(c.printed));
}

// What the catalogue reports of the print menu run on.
TEST(FreeDbLineTest, TheSavedIdsOfAPageAndOfTheSplitSavesParts)
{
    TDocEntryModel entry;
    entry.doc.open();
    TPageState &s = entry.doc.state(PageOutgoing);
    // The Saved flag decides first: with it off, the id is 0 although LastSavedId already holds
    // 40.
    s.Saved = false;
    s.DocId = 0;
    s.LastSavedId = 40;
    EXPECT_EQ(SavedDocIdsOf(entry, PageOutgoing).id, 0) << "not saved: \"Документ не сохранен\"";
    // Once saved, the id comes from LastSavedId; DocId is still 0 here and plays no part in the
    // result.
    s.Saved = true;
    TSavedDocIds one = SavedDocIdsOf(entry, PageOutgoing);
    EXPECT_EQ(one.id, 40);
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(one.list, "40");
    // With several saved parts the count and the comma-separated list cover all of them, while id
    // is the last, 40.
    entry.SavedIds = {38, 39, 40};
    const TSavedDocIds parts = SavedDocIdsOf(entry, PageOutgoing);
    EXPECT_EQ(parts.id, 40);
    EXPECT_EQ(parts.count, 3);
    EXPECT_EQ(parts.list, "38,39,40");
}

TEST(FreeDbLineTest, PackingFactor)
{
    // A positive packing is the factor itself and a negative one its inverse: -4 gives 1 / 4 =
    // 0.25. Zero gives 1, so dividing a quantity by the factor leaves it as it is: 4 pieces at -4
    // become 4 / 0.25 = 16, and at 0 they remain 4.
    const struct {
        double fasovka, factor;
    } cases[] = {{-4, 0.25}, {0, 1}, {1, 1}, {6, 6}, {-2, 0.5}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(PackingFactor(c.fasovka), c.factor) << c.fasovka;
}

// The count of items: the words of another speller, "один" read as "одно"
// where it ends the number, and the ending of the count.
TEST(FreeDbLineTest, CountOfItemsAgreesWithNum2words)
{
    // The last digit alone does not settle the ending: 1, 21 and 101 take е, but 11 and 111 take
    // й, as do 112 and 114 in spite of their 2 and 4.
    const struct {
        long long count;
        const char *ending;
    } cases[] = {{1, "е"}, {2, "я"}, {5, "й"}, {11, "й"}, {21, "е"}, {111, "й"}, {112, "й"}, {114, "й"}, {101, "е"}, {1000001, "е"}};
    // All counts go to the outside speller in one call, and its answers are matched to the cases
    // by position, hence the size check before the loop.
    QList<long long> counts;
    for (const auto &c : cases)
        counts << c.count;
    const QStringList words = mrl::officetest::num2wordsRu(counts);
    ASSERT_EQ(words.size(), qsizetype(std::size(cases)));
    const mrl::words::NounForms items{QStringLiteral("наименование"), QStringLiteral("наименования"),
                                      QStringLiteral("наименований")};
    for (qsizetype i = 0; i < words.size(); ++i) {
        QStringList number = words[i].simplified().split(u' ');
        // Just the last word changes. In 1000001 the один before the million agrees with that word
        // and has to stay.
        if (number.last() == QStringLiteral("один"))
            number.last() = QStringLiteral("одно");
        QString expected = number.join(u' ') + QStringLiteral(" наименовани") + QString::fromUtf8(cases[i].ending);
        // FormatCountInWords begins with a capital letter, so the expected text is given one too.
        expected[0] = expected[0].toUpper();
        EXPECT_EQ(mrl::words::FormatCountInWords(cases[i].count, items), expected) << cases[i].count;
    }
}

class DocForPrintTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // Returns before any handler is replaced; TearDown makes the same check, or it would put
        // back values that were never taken.
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        srv::FillDemoCompany(d, QDate(2026, 12, 17));
        srv::installProcedures();
        // Prompts are recorded instead of shown, and the first button is pressed. A prompt that
        // lists no buttons gets 0.
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return p.buttons.isEmpty() ? 0 : p.buttons.first();
        });
        // The setting belongs to the whole process and one test changes it, so its value is kept
        // here for TearDown.
        special = ProgramSettings().common.SLCTSPRKTK;
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            SetEntryPromptHandler(previous);
            ProgramSettings().common.SLCTSPRKTK = special;
            // Loading writes the document's sums into this process-wide object; they are cleared
            // so that the next test starts from empty ones.
            mrl::eval::DocumentSums() = {};
        }
        CompanyDbTest::TearDown();
    }
    // Picks the lowest id that meets the condition. With no match MIN gives null and the result is
    // 0, which is why callers check that the id is above 0. Table and condition are pasted into
    // the SQL, while values go through params.
    int firstOf(const char *table, const QString &where = QString(), const mrl::db::Params &params = {})
    {
        return db().scalar(QStringLiteral("SELECT MIN(UNICUM_NUM) FROM %1").arg(QLatin1String(table)) +
                               (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                           params)
            .toInt();
    }
    QVariant column(const char *table, const char *name, int id)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE UNICUM_NUM = :u")
                               .arg(QLatin1String(name), QLatin1String(table)),
                           {{"u", id}});
    }

    TPromptHandler previous;
    QStringList asked;
    bool special = false;
};

TEST_P(DocForPrintTest, EachKindTakesItsKindIndexPathAndParties)
{
    // Goods go out on Р and С, where the own firm is the sender, and come in on П and Б, where it
    // is the recipient. With the special setting on, a bill with STND_UCHET set takes the kind and
    // path of an outgoing invoice, 0 and 2, and the others stay at 1 and 3.
    const struct {
        const char *type;
        bool specialBills;
        const char *where;
        int kind, path;
        bool ownFirmBuys;
    } cases[] = {
        {"Р", false, "", 0, 2, false},
        {"С", false, "", 1, 3, false},
        {"С", true, " AND STND_UCHET = :yes", 0, 2, false},
        {"С", true, " AND STND_UCHET = :no", 1, 3, false},
        {"П", false, "", 2, 1, true},
        {"Б", false, "", 3, 4, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + c.where);
        // Set before the module is made and loaded, because the kind of a bill depends on it.
        ProgramSettings().common.SLCTSPRKTK = c.specialBills;
        mrl::db::Params params{{"t", QString::fromUtf8(c.type)}};
        // Each value is bound when its name occurs in the condition, so the parameters match the
        // SQL exactly.
        if (QString::fromLatin1(c.where).contains(QLatin1String(":yes")))
            params.insert(QStringLiteral("yes"), true);
        if (QString::fromLatin1(c.where).contains(QLatin1String(":no")))
            params.insert(QStringLiteral("no"), false);
        const int id = firstOf("SCL_NAKL", QStringLiteral("TYPE_DOC = :t") + QLatin1String(c.where), params);
        ASSERT_GT(id, 0);
        TDataModuleReePrn module(db(), id);
        auto printable = NewPrintableDocument();
        ASSERT_TRUE(LoadDocForPrint(module, 0, *printable));
        EXPECT_EQ(module.KindIndex, c.kind);
        EXPECT_EQ(module.PathNumber, c.path);
        EXPECT_EQ(module.KindDigit(), QString::number(c.kind));
        // Follows the stored type, not the kind index: a bill that is treated as kind 0 is still a
        // bill.
        EXPECT_EQ(module.IsBill, QString::fromUtf8(c.type) == QStringLiteral("С"));
        const QString own = column("SCL_NAKL", "MY_ORGANIZ", id).toString().trimmed();
        const QString other = column("SCL_NAKL", "ORGANIZNKL", id).toString().trimmed();
        // The stored names are trimmed for the comparison, as the loaded document holds them
        // without blanks around.
        EXPECT_EQ(printable->document.Recipient, c.ownFirmBuys ? own : other);
        EXPECT_EQ(printable->document.Sender, c.ownFirmBuys ? other : own);
    }
}

TEST_P(DocForPrintTest, AnAssemblyPrintsItsOutgoingPartNegative)
{
    const int id = firstOf("SCL_NAKL", QStringLiteral("TYPE_DOC = :t"), {{"t", QStringLiteral("Б")}});
    ASSERT_GT(id, 0);
    // Rows marked Р are the parts the assembly takes out. Their number is read straight from the
    // table, so the check does not rely on the load it is testing.
    const int outgoing = db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_MOVE WHERE UNICUM_NUM = :u AND TYPDOCM_PR = :r"),
                                     {{"u", id}, {"r", QStringLiteral("Р")}})
                             .toInt();
    // Without an outgoing part the final comparison would hold as 0 equals 0 and prove nothing.
    ASSERT_GT(outgoing, 0) << "the demo assembly takes parts out";
    TDataModuleReePrn module(db(), id);
    auto printable = NewPrintableDocument();
    ASSERT_TRUE(LoadDocForPrint(module, 0, *printable));
    int negative = 0;
    for (int i = 0; i < module.FreeDbRows().rowCount(); ++i)
        negative += module.FreeDbRows().value(i, QStringLiteral("KOLC_PREDM")).toDouble() < 0 ? 1 : 0;
    // Equal counts mean that the outgoing rows turned negative and no incoming row did so in their
    // place.
    EXPECT_EQ(negative, outgoing);
}

TEST_P(DocForPrintTest, ModesReadLiveOrArchivedDocumentsAndTheirNumbers)
{
    const int live = srv::DemoRoubleInvoiceId;
    const int archived = firstOf("SCL_ARCN");
    ASSERT_GT(archived, 0);
    // A document that exists but has no archived copy: mode 1 must report failure for it and not
    // fall back to the live tables.
    const int notArchived = db().scalar(QStringLiteral("SELECT MIN(UNICUM_NUM) FROM SCL_NAKL WHERE UNICUM_NUM NOT IN "
                                                       "(SELECT UNICUM_NUM FROM SCL_ARCN)"))
                                .toInt();
    // The printed number is the integer number followed by the trimmed suffix; tax invoices take
    // NUMSCHETPL instead, which is a text of its own.
    const QString liveNumber = QString::number(column("SCL_NAKL", "N_PLAT_POR", live).toInt()) +
                               column("SCL_NAKL", "DOPN_SCHET", live).toString().trimmed();
    const QString taxNumber = column("SCL_NAKL", "NUMSCHETPL", live).toString().trimmed();
    const QString archivedNumber = QString::number(column("SCL_ARCN", "N_PLAT_POR", archived).toInt()) +
                                   column("SCL_ARCN", "DOPN_SCHET", archived).toString().trimmed();
    const int archivedLines =
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_ARCM WHERE UNICUM_NUM = :u"), {{"u", archived}}).toInt();
    // The units digit of the mode chooses the tables, 0 for live and 1 for the archive, and adding
    // 10 asks for the tax invoice's number. Mode 2 is refused even for a document that exists.
    const struct {
        const char *what;
        int id, mode;
        bool loads;
        QString number;
    } cases[] = {
        {"live invoice", live, 0, true, liveNumber},
        {"live tax invoice", live, 10, true, taxNumber},
        {"archived invoice", archived, 1, true, archivedNumber},
        {"archived tax invoice", archived, 11, true,
         column("SCL_ARCN", "NUMSCHETPL", archived).toString().trimmed()},
        {"a document not in the archive", notArchived, 1, false, {}},
        {"no such document", 987654, 0, false, {}},
        {"an unknown mode", live, 2, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TDataModuleReePrn module(db(), c.id);
        auto printable = NewPrintableDocument();
        EXPECT_EQ(LoadDocForPrint(module, c.mode, *printable), c.loads);
        if (!c.loads)
            continue;
        EXPECT_EQ(printable->document.DocNumber, c.number);
        if (c.mode == 1) {
            // Shows that the lines, too, came from the archive and not just the header.
            EXPECT_EQ(module.FreeDbRows().rowCount(), archivedLines);
        }
    }
    // The overload that makes its own module throws for a missing document, where the one above
    // returns false.
    EXPECT_THROW(LoadDocForPrint(db(), 987654), mrl::Error);
}

TEST_P(DocForPrintTest, EveryDemoDocumentCountsItsItemsInWords)
{
    // Indexed by the number of lines less one, so longer documents skip this check; their wording
    // is covered by CountOfItemsAgreesWithNum2words.
    const char *const words[] = {"Одно наименование", "Два наименования", "Три наименования", "Четыре наименования",
                                 "Пять наименований"};
    mrl::db::Query q(db(), QStringLiteral("SELECT UNICUM_NUM FROM SCL_NAKL ORDER BY UNICUM_NUM"));
    q.exec();
    // The ids are read out first, so that no load runs between two steps of the query.
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    ASSERT_FALSE(ids.isEmpty());
    for (int id : ids) {
        TDataModuleReePrn module(db(), id);
        auto printable = NewPrintableDocument();
        ASSERT_TRUE(LoadDocForPrint(module, 0, *printable)) << id;
        const int lines = module.FreeDbRows().rowCount();
        // After loading, the data set stands on its first row, or on -1 when the document has no
        // lines, so printing can start without moving it.
        EXPECT_EQ(module.FreeDb().currentRow(), lines > 0 ? 0 : -1) << id;
        EXPECT_EQ(printable->lines->rowCount(), lines) << id;
        if (lines >= 1 && lines <= 5) {
            EXPECT_EQ(printable->document.ItemCountInWords, QString::fromUtf8(words[lines - 1])) << id;
        }
    }
    // Checked after all documents: none of the loads may have raised a prompt.
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'\n').toStdString();
}

TEST_P(DocForPrintTest, TheModuleTakesTheDocumentSumsAndGivesTheOpenPageItsOwnBack)
{
    const int id = srv::DemoRoubleInvoiceId;
    // Four different values, so a sum that was put back into the wrong member would be noticed.
    const mrl::eval::EvalDocumentSums page{1, 2, 3, 4}; // sumPlat, sumNal, sumVlut, percentPl
    mrl::eval::DocumentSums() = page;
    // Made after the page's sums are in place: these are the values that have to return when the
    // module goes.
    auto module = CreateReePrnModule(db(), id);
    EXPECT_EQ(ActiveReePrnModule(), module.get());
    auto printable = NewPrintableDocument();
    ASSERT_TRUE(LoadDocForPrint(*module, 0, *printable));
    // A copy, because the object behind DocumentSums() is overwritten again when the module is
    // released.
    const mrl::eval::EvalDocumentSums loaded = mrl::eval::DocumentSums();
    EXPECT_NEAR(double(loaded.sumPlat), column("SCL_NAKL", "SUM_POR", id).toDouble(), 1e-9);
    EXPECT_NEAR(double(loaded.sumVlut), column("SCL_NAKL", "SUM_VALUT", id).toDouble(), 1e-9);
    EXPECT_NEAR(double(loaded.percentPl), column("SCL_NAKL", "PRCNT_POR", id).toDouble(), 1e-9);
    // sumNal has no column to compare with here, so it is checked against both taxes added up over
    // the lines.
    double taxes = 0;
    for (int i = 0; i < module->FreeDbRows().rowCount(); ++i)
        taxes += module->FreeDbRows().value(i, QStringLiteral("NALOG1_SUM")).toDouble() +
                 module->FreeDbRows().value(i, QStringLiteral("NALOG2_SUM")).toDouble();
    // Guards the next comparison, which two zeros would also pass.
    EXPECT_GT(taxes, 0);
    EXPECT_NEAR(double(loaded.sumNal), taxes, 1e-9);

    // entry's print fill reads the register's document meanwhile
    TDocEntryModel entry;
    entry.doc.open();
    // The entry page is empty, yet the result equals the loaded document: while a module is
    // active, the fill takes its data from there and not from the form.
    const auto filled = FillPrintDocFromForm(entry, PageOutgoing, db());
    EXPECT_EQ(filled->document.DocNumber, printable->document.DocNumber);
    EXPECT_EQ(filled->lines->rowCount(), printable->lines->rowCount());

    // Ownership moves into the call; after it no module is active and the page's sums are back.
    FreeReePrnModule(std::move(module));
    EXPECT_EQ(ActiveReePrnModule(), nullptr);
    EXPECT_EQ(mrl::eval::DocumentSums().sumPlat, page.sumPlat);
    EXPECT_EQ(mrl::eval::DocumentSums().sumNal, page.sumNal);
    EXPECT_EQ(mrl::eval::DocumentSums().sumVlut, page.sumVlut);
    EXPECT_EQ(mrl::eval::DocumentSums().percentPl, page.percentPl);

    // a print that fails half-way gives them back all the same
    try {
        // No FreeReePrnModule call follows. Leaving the block by the exception destroys the owner,
        // and that alone has to restore the sums and clear the active module.
        auto failing = CreateReePrnModule(db(), id);
        auto other = NewPrintableDocument();
        // The result is not needed; the load is there to replace the sums, so that the checks
        // below have something to see restored.
        LoadDocForPrint(*failing, 0, *other);
        throw mrl::Error(QStringLiteral("Принтер не отвечает"));
    } catch (const mrl::Error &) {
    }
    EXPECT_EQ(ActiveReePrnModule(), nullptr);
    EXPECT_EQ(mrl::eval::DocumentSums().sumPlat, page.sumPlat);
    EXPECT_EQ(mrl::eval::DocumentSums().sumNal, page.sumNal);
}

// The load procedures of the server, but for one that fails as Fault says.
class TFailingLoadLibrary final : public mrl::db::ProcedureLibrary {
public:
    // A procedure can fail in two ways, by throwing or by returning a code other than 0, and
    // raises picks one. The value is captured in the function, so the choice is fixed for the life
    // of the library.
    TFailingLoadLibrary(QString name, bool raises) : m_name(std::move(name))
    {
        m_failing = [raises](mrl::db::ProcContext &) -> mrl::db::ProcResult {
            if (raises)
                throw mrl::Error(QStringLiteral("соединение потеряно"));
            mrl::db::ProcResult r;
            r.returnValue = 7;
            return r;
        };
    }
    // Hands out a pointer to a member, so the library has to stay alive while it is installed.
    // Names are compared without case, and every other procedure comes from the server's own
    // registry.
    const mrl::db::ProcedureFn *find(const QString &name) const override
    {
        if (name.compare(m_name, Qt::CaseInsensitive) == 0)
            return &m_failing;
        return srv::ProcedureRegistry::instance().find(name);
    }

private:
    QString m_name;
    mrl::db::ProcedureFn m_failing;
};

TEST_P(DocForPrintTest, AProcedureThatFailsStopsTheLoad)
{
    // The header and requisites procedures fail quietly, with false and no prompt. The lines
    // procedure fails loudly: the same prompt and an exception, whether it raised an error or
    // answered 7.
    const struct {
        const char *procedure;
        bool raises;
        bool throws;
        const char *message;
    } cases[] = {
        {"I_ZAGRUZ_NAKL", false, false, ""},
        {"I_ZAGRUZ_ADDN", false, false, ""},
        {"I_ZAGR_MOVE2NAKL", false, true, "Сбой при загрузке товарных позиций!"},
        {"I_ZAGR_MOVE2NAKL", true, true, "Сбой при загрузке товарных позиций!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.procedure) + (c.raises ? " raises" : " answers 7"));
        TFailingLoadLibrary library(QString::fromLatin1(c.procedure), c.raises);
        // Installed before the module loads, and replaced by the server's procedures at line's end
        // of the load, while the local library still exists.
        mrl::db::installProcedureLibrary(&library);
        // The failing load lives in this process only.
        const mrl::db::InProcessProcedures inProcess(db());
        // The list belongs to the fixture and would otherwise carry the message of the previous
        // case into this one.
        asked.clear();
        TDataModuleReePrn module(db(), srv::DemoRoubleInvoiceId);
        auto printable = NewPrintableDocument();
        if (c.throws)
            EXPECT_THROW(LoadDocForPrint(module, 0, *printable), mrl::Error);
        else
            EXPECT_FALSE(LoadDocForPrint(module, 0, *printable));
        // Has to come before the end of the loop body: library is a local object and must not
        // remain installed once it is destroyed.
        srv::installProcedures();
        // the header read before the requisites failed is printed all the same
        EXPECT_EQ(printable->document.DocNumber.isEmpty(), QLatin1String(c.procedure) == QLatin1String("I_ZAGRUZ_NAKL"));
        // join makes one text of all prompts, so a second message would fail the comparison, and
        // an empty text means that nothing was asked.
        EXPECT_EQ(asked.join(u'\n'), QString::fromUtf8(c.message));
    }
}

TEST_P(DocForPrintTest, TheHeaderTakesTheNoteTheTaxTotalAndThePartiesAsPayers)
{
    // Each case changes one table by SQL, loads the document afresh and checks the result. The
    // updates stay in place for the cases that follow, so a new case must not count on the
    // untouched demo data.
    const struct {
        const char *what;
        const char *sql;
        std::function<void(const TDataModuleReePrn &, const TNacladnay &)> check;
        // Cases run on the rouble invoice unless they name another document, as the first one does
        // with a bill.
        int id = srv::DemoRoubleInvoiceId;
    } cases[] = {
        {"a bill's second number, account and phones from its requisites",
         "UPDATE SCL_ADDN SET N_PR_DOC = '77', D_PR_DOC = :paid, C_TEL1_POR = '111', C_TEL2_POR = '222'"
         " WHERE UNICUM_NUM = :u",
         [](const TDataModuleReePrn &m, const TNacladnay &d) {
             EXPECT_TRUE(m.IsBill);
             // For a bill these header fields are filled from the requisites: the second number,
             // its date as dd.MM.yyyy, and both phones joined by two spaces.
             EXPECT_EQ(d.InvoiceRef, QStringLiteral("77"));
             EXPECT_EQ(d.AccountRef, QStringLiteral("01.12.2026"));
             EXPECT_EQ(d.Via, QStringLiteral("111  222"));
         },
         srv::DemoBillId},
        {"payer and receiver left empty are the buyer and the supplier",
         "UPDATE SCL_ADDN SET PLATEL_POR = '', POLCH_POR = '' WHERE UNICUM_NUM = :u",
         [](const TDataModuleReePrn &, const TNacladnay &d) {
             // Checked first, or an empty payer would equal an empty recipient and the test would
             // pass without a fallback.
             EXPECT_FALSE(d.Recipient.isEmpty());
             EXPECT_EQ(d.PayerName, d.Recipient);
             EXPECT_EQ(d.PayeeName, d.Sender);
         }},
        {"the note's lines", "UPDATE SCL_NAKL SET PRIMECH_PO = :note WHERE UNICUM_NUM = :u",
         [](const TDataModuleReePrn &, const TNacladnay &d) {
             // The stored note has a CRLF between its lines; neither character may be left in the
             // parts.
             EXPECT_EQ(d.Notes, (QStringList{QStringLiteral("первая"), QStringLiteral("вторая")}));
         }},
        {"the tax name with the document's tax", "UPDATE SCL_NAKL SET NALOG_POR = 'НДС' WHERE UNICUM_NUM = :u",
         [](const TDataModuleReePrn &m, const TNacladnay &d) {
             double tax = 0;
             for (int i = 0; i < m.FreeDbRows().rowCount(); ++i)
                 tax += m.FreeDbRows().value(i, QStringLiteral("NALOG1_SUM")).toDouble();
             ASSERT_GT(tax, 0);
             // The C locale leaves out group separators by default. Clearing the options turns
             // them on, and the comma is then replaced by a blank: 1234.5 becomes 1 234.50.
             QLocale c = QLocale::c();
             c.setNumberOptions({});
             EXPECT_EQ(d.Tax1Name, QStringLiteral("НДС  ") + c.toString(tax, 'f', 2).replace(u',', u' '));
         }},
        {"a long document sort is cut to its slot", "UPDATE SCL_NAKL SET VID_DOC = :long WHERE UNICUM_NUM = :u",
         [](const TDataModuleReePrn &, const TNacladnay &d) { EXPECT_EQ(d.OperationKind, QString(20, u'о')); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString sql = QString::fromUtf8(c.sql);
        const int id = c.id;
        mrl::db::Params params{{"u", id}};
        // An UPDATE that meets no row succeeds without changing anything, so the requisites row is
        // made sure of first.
        ASSERT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_ADDN WHERE UNICUM_NUM = :u"), params).toInt(), 1);
        // Thirty letters for a slot of 20; the expected value is the first 20, cut without an
        // error.
        if (sql.contains(QLatin1String(":long")))
            params.insert(QStringLiteral("long"), QString(30, u'о'));
        if (sql.contains(QLatin1String(":paid")))
            params.insert(QStringLiteral("paid"), QDateTime(QDate(2026, 12, 1), QTime()));
        if (sql.contains(QLatin1String(":note")))
            params.insert(QStringLiteral("note"), QStringLiteral("первая\r\nвторая"));
        db().exec(sql, params);
        TDataModuleReePrn module(db(), id);
        auto printable = NewPrintableDocument();
        ASSERT_TRUE(LoadDocForPrint(module, 0, *printable));
        c.check(module, printable->document);
    }
}

TEST_P(DocForPrintTest, ALinePrintsTheCountryOfItsGoods)
{
    const int id = srv::DemoRoubleInvoiceId;
    // The goods of the first line by number, because the check below reads row 0 of the loaded
    // lines.
    const QString article =
        db().scalar(QStringLiteral("SELECT NAME_PREDM FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT"), {{"u", id}})
            .toString();
    ASSERT_FALSE(article.isEmpty());
    const struct {
        const char *what;
        QVariant country;
        const char *printed;
    } cases[] = {{"imported goods", QStringLiteral("Италия"), "Италия"}, {"no country kept", QVariant(), "Россия"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A missing country is bound as a null that still has the string type, so the column
        // receives NULL and not an empty text.
        db().exec(QStringLiteral("UPDATE ALL_ARTC SET COUNTRY = :c WHERE COD_ARTIC = :a"),
                  {{"c", c.country.isValid() ? c.country : QVariant(QMetaType::fromType<QString>())}, {"a", article}});
        TDataModuleReePrn module(db(), id);
        auto printable = NewPrintableDocument();
        ASSERT_TRUE(LoadDocForPrint(module, 0, *printable));
        ASSERT_GT(module.FreeDbRows().rowCount(), 0);
        EXPECT_EQ(module.FreeDbRows().value(0, QStringLiteral("COUNTRY")).toString(), QString::fromUtf8(c.printed));
    }
}

TEST_P(DocForPrintTest, ShipperReferencesReadTheirRequisites)
{
    // The delivery point has no NAMEP_USER, so its expected name comes from N_USERPLAT.
    db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT, NAMEP_USER, PST_B_USER, KPP, TELEFON, UR_ADRESS, UNIC_CODE, REG_NUM)"
              " VALUES ('ГАСТРОНМ', 'Склад на Садовой', NULL, '7701', '770102001', '111-22-33', 'г. Москва, Садовая, 1', '9', 0)");
    // The database gives the record number, so the test reads it back; the row just added has the
    // highest one.
    const QString point = db().scalar("SELECT MAX(RECNO_PARTPLAT) FROM _PARTNER_PL WHERE N_USER = 'ГАСТРОНМ'").toString();
    const QString name = db().scalar("SELECT COALESCE(NAMEP_USER, NAME_USER) FROM _PARTNER WHERE N_USER = 'ГАСТРОНМ'").toString().trimmed();
    const QString inn = db().scalar("SELECT PST_B_USER FROM _PARTNER WHERE N_USER = 'ГАСТРОНМ'").toString().trimmed();
    const QString missing = "Отсутствуют реквизиты грузоотправителя(получателя)";
    // A text that starts with # refers to an organisation, and a second # adds the number of its
    // delivery point. Blanks around it do not matter. A plain or empty text loads nothing and
    // raises no message, whereas a reference that finds nothing raises one and leaves the fields
    // as they were.
    const struct {
        const char *what;
        QString text;
        bool consignee, loaded;
        QString name, inn, phone, address;
        QString message;
    } cases[] = {
        {"plain text", "ООО Получатель", true, false, "было", "было", "было", "было", ""},
        {"empty", "", false, false, "было", "было", "было", "было", ""},
        {"the organisation", "#ГАСТРОНМ", true, true, name, inn, "", "", ""},
        {"the organisation as consignor", " #ГАСТРОНМ ", false, true, name, inn, "", "", ""},
        {"its delivery point", "#ГАСТРОНМ#" + point, true, true, "Склад на Садовой", "7701", "111-22-33",
         "г. Москва, Садовая, 1", ""},
        {"no such organisation", "#НЕТТАКОЙ", true, false, "было", "было", "было", "было", missing},
        {"a point that is no number", "#ГАСТРОНМ#abc", true, false, "было", "было", "было", "было", missing},
        {"a quote is a value", "#X' OR '1'='1", true, false, "было", "было", "было", "было", missing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TNacladnay d;
        // All eight fields start with the same marker, so a field that was not written can be told
        // from one that was written as empty.
        for (QString *f : {&d.ConsigneeName, &d.ConsigneeInn, &d.ConsigneePhone, &d.ConsigneeAddress, &d.ConsignorName,
                           &d.ConsignorInn, &d.ConsignorPhone, &d.ConsignorAddress})
            *f = "было";
        asked.clear();
        EXPECT_EQ(LoadShipperRequisites(db(), c.text, d, c.consignee), c.loaded);
        // value(0) gives an empty string when nothing was asked, which matches the cases without a
        // message.
        EXPECT_EQ(asked.value(0), c.message);
        const TNacladnay &read = d;
        EXPECT_EQ(c.consignee ? read.ConsigneeName : read.ConsignorName, c.name);
        EXPECT_EQ(c.consignee ? read.ConsigneeInn : read.ConsignorInn, c.inn);
        if (c.loaded && c.address.isEmpty())
            continue; // the organisation's own address and phones, whatever the demo has
        EXPECT_EQ(c.consignee ? read.ConsigneePhone : read.ConsignorPhone, c.phone);
        EXPECT_EQ(c.consignee ? read.ConsigneeAddress : read.ConsignorAddress, c.address);
        // The other side is left alone.
        EXPECT_EQ(c.consignee ? read.ConsignorName : read.ConsigneeName, "было");
    }

    // The register's load for printing resolves both texts of the document.
    const int id = srv::DemoRoubleInvoiceId;
    ASSERT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_ADDN WHERE UNICUM_NUM = :u", {{"u", id}}).toInt(), 1);
    // One reference and one plain text in the same document: the first must be replaced by the
    // delivery point's data, the second kept as the name.
    db().exec("UPDATE SCL_ADDN SET G_POL_POR = :to, G_OTPR_POR = 'Склад поставщика' WHERE UNICUM_NUM = :u",
              {{"to", "#ГАСТРОНМ#" + point}, {"u", id}});
    TDataModuleReePrn module(db(), id);
    auto printable = NewPrintableDocument();
    ASSERT_TRUE(LoadDocForPrint(module, 0, *printable));
    EXPECT_EQ(printable->document.ConsigneeName, "Склад на Садовой");
    // The KPP comes from the delivery point's own row, added at the start of the test.
    EXPECT_EQ(printable->document.ConsigneeKpp, "770102001");
    EXPECT_EQ(printable->document.ConsignorName, "Склад поставщика") << "a plain text stays as it is";
}

// Runs every DocForPrintTest case on the engines the macro lists; the FreeDbLineTest cases are
// plain tests and work without a company database.
MAREL_DB_ENGINES(DocForPrintTest);

} // namespace
