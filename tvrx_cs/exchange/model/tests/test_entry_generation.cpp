// Entries from documents, lines and payments: which templates apply, what
// each kind of entry holds, the totals of a selection, and a failing run
// leaving the queue as it was.

#include "tvrx_cs/exchange/model/ToBufferBuh.h"

#include "client/Evaluator.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace tvrx::exchange;

namespace {

// Three outgoing invoices (K1 cash, K1 cash, K2 non-cash), an incoming one,
// the lines of the first (A 10, A 5, B 7), a cash receipt; warehouses 1 and 3
// chosen.
class EntryGenerationTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp ends only that function, so without this check the inserts
        // below would still run.
        if (IsSkipped())
            return;
        // Everything is text here and converted in the loop. Invoice 1 has number 15 and suffix
        // "а", which <<N>> prints together as "15а". Its sum of 22 equals its three lines, 10 + 5
        // + 7, so a document entry and the line totals can be compared.
        const char *docs[][8] = {
            // id, number, dop, type, org, sum, non-cash, kind
            {"1", "15", "а", "Р", "K1", "22", "0", "Продажа"},
            {"2", "16", "", "Р", "K1", "30", "0", ""},
            {"3", "17", "", "Р", "K2", "40", "1", ""},
            {"4", "9", "", "П", "K2", "50", "0", ""},
        };
        for (const auto &d : docs)
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DOPN_SCHET, TYPE_DOC, BRIEFORG, SUM_POR, NOT_NAL,"
                      " VID_DOC, DATE_P_POR, ID_SCLAD, VOZVRAT_PR, ORGANIZNKL, MY_ORGANIZ)"
                      " VALUES (:id, :n, :dop, :t, :org, :sum, :nn, :kind, :date, 1, :no, :orgname, :my)",
                      {{"id", QString(d[0]).toInt()}, {"n", QString(d[1]).toInt()}, {"dop", QString::fromUtf8(d[2])},
                       {"t", QString::fromUtf8(d[3])}, {"org", d[4]}, {"sum", QString(d[5]).toDouble()},
                       {"nn", QString(d[6]) == "1"}, {"kind", QString::fromUtf8(d[7])},
                       {"date", QDateTime(QDate(2004, 3, 1), QTime(0, 0))}, {"no", false},
                       {"orgname", QStringLiteral("ООО Покупатель")}, {"my", QStringLiteral("Наша фирма")}});
        // The costs matter too: UCH_DOC() for invoice 1 is expected to give 6 + 3 + 4 = 13.
        // Invoices 2 to 4 have lines of A, B and C as well, so a run that reads beyond invoice 1
        // shows up in the article totals.
        const struct {
            int doc;
            const char *article;
            double qty, sum, cost, vat;
        } lines[] = {{1, "A", 1, 10, 6, 0}, {1, "A", 2, 5, 3, 0}, {1, "B", 1, 7, 4, 0}, {2, "A", 1, 30, 20, 5},
                     {3, "B", 2, 40, 25, 0}, {4, "C", 5, 50, 50, 0}};
        for (const auto &l : lines) {
            const QString type = l.doc == 4 ? QStringLiteral("П") : QStringLiteral("Р");
            // The price is derived as sum / quantity, 5 / 2 = 2.5 for the second line of A, so a
            // new line needs a quantity other than zero.
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, KOLC_PREDM, SUM_PREDM, SUM_UCHET, NALOGMONEY,"
                      " TYPDOCM_PR, NUMDOCM_PR, ORG_PREDM, DATE_PREDM, ID_SCLAD, NOT_NAL, VOZVRAT_PR, CENA_PREDM)"
                      " VALUES (:doc, :art, :qty, :sum, :cost, :vat, :type, :num, :org, :date, 1, :nn, :no, :price)",
                      {{"doc", l.doc}, {"art", l.article}, {"qty", l.qty}, {"sum", l.sum}, {"cost", l.cost},
                       {"vat", l.vat}, {"type", type}, {"num", 14 + l.doc}, {"org", l.doc == 1 ? "K1" : "K2"},
                       {"date", QDateTime(QDate(2004, 3, 1), QTime(0, 0))}, {"nn", l.doc == 3}, {"no", false},
                       {"price", l.sum / l.qty}});
        }
        // The receipt is found by its id 7 but shown by its number 3. As an incoming cash payment
        // it is expected to give the document type "ПК".
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, TYPE_POR, NOT_NAL, DATE_P_POR, SUM_POR, ORG_PREDM,"
                  " ID_SCLAD) VALUES (7, 3, :yes, :no, :date, 12.5, 'K1', 1)",
                  {{"yes", true}, {"no", false}, {"date", QDateTime(QDate(2004, 3, 2), QTime(0, 0))}});
    }

    // A case names only what differs from these defaults, which make a template that gives one
    // entry of the full sum for an outgoing invoice. Designated initialisers must follow the order
    // of declaration, so moving a field breaks the cases that use it.
    struct Template {
        const char *name = "Операция <<N>>";
        const char *debit = "62";
        const char *credit = "90.1";
        const char *formula = "SUM_PLAT";
        const char *flags = "RASH_NAKL"; // the bit columns set, by comma
        // 0 takes cash and non-cash documents alike, 1 only cash, 2 only non-cash.
        int nal = 0;
        // 1 lets the template run for single documents and selections, 0 keeps it out, and 2
        // leaves it to the run of its transfer group.
        int avto = 1;
        // Left unset it is stored as NULL and the template applies whatever the warehouse. A set
        // value is compared with the chosen warehouses, not with the document's own: 3 gives an
        // entry for invoice 1 although that invoice is in warehouse 1.
        QVariant warehouse;
        const char *group = "";
    };

    // Templates run in the order they are added, which the case with two templates relies on.
    void addTemplate(const Template &t)
    {
        QString columns = "NAME_ARTIC, DEB_SCHET, CRED_SCHET, FORMUL_STN, NAL, AVTO, NUMSCLAD, GROUPTRANS";
        QString values = ":name, :deb, :cred, :f, :nal, :avto, :sclad, :grp";
        // Column names cannot be bound as parameters, so the flags are spliced into the statement
        // and all of them share the one :yes value. An empty flags string adds no column.
        for (const QString &f : QString(t.flags).split(',', Qt::SkipEmptyParts)) {
            columns += ", " + f;
            values += ", :yes";
        }
        db().exec("INSERT INTO SCL_BUH1 (" + columns + ") VALUES (" + values + ")",
                  {{"name", QString::fromUtf8(t.name)}, {"deb", QString::fromUtf8(t.debit)},
                   {"cred", QString::fromUtf8(t.credit)}, {"f", t.formula}, {"nal", t.nal}, {"avto", t.avto},
                   {"sclad", t.warehouse}, {"grp", QString::fromUtf8(t.group)}, {"yes", true}});
    }

    TEntryRunInputs inputs() const
    {
        TEntryRunInputs in;
        in.scope.warehouseIds = {"1", "3"};
        in.runDay = QDate(2004, 3, 31);
        // The callback ignores mode and number, so it always offers the same selection. Runs for a
        // single document do not take their documents from it: mode 1 with number 1 gives one
        // entry, not three.
        in.selection = [](TEntryMode, int) {
            TEntrySelection s;
            // The type leaves out incoming invoice 4, and the order puts both K1 invoices before
            // K2, as the expected totals by organisation have them: 22 + 30 = 52, then 40.
            s.documents = "SELECT scl_nakl.* FROM SCL_NAKL scl_nakl WHERE scl_nakl.TYPE_DOC = :t"
                          " ORDER BY scl_nakl.BRIEFORG, scl_nakl.UNICUM_NUM";
            // Only the lines of invoice 1 are offered, hence the article totals A 10 + 5 = 15 and
            // B 7. With the lines of all invoices A would come to 45 and B to 47.
            s.lines = "SELECT scl_move.* FROM SCL_MOVE scl_move WHERE scl_move.UNICUM_NUM = 1"
                      " ORDER BY scl_move.NAME_PREDM, scl_move.RECNO";
            s.params = {{"t", QStringLiteral("Р")}};
            return s;
        };
        return in;
    }

    // Rows are read in the order they were written, so the comparison covers the order of entries
    // as well. An empty column still leaves its separator: in "K1 15  0 Р" the double space is the
    // missing article of a document entry.
    QString entries()
    {
        return rowsOf("SELECT NAMEBMP, SUMBMP, DEBBMP, CREDBMP, ORGBMP, NUM_DOCUM, ARTICUL, KOLICH, TYPE_DOCUM"
                      " FROM STD_BMP1 ORDER BY RecNo");
    }
};

TEST_P(EntryGenerationTest, TemplatesGiveTheirEntries)
{
    // Two cases pin when rounding happens. With 0.004 for each of three invoices the total is
    // 0.012, stored as 0.01, so the parts are summed before they are rounded. Alone, 0.004 rounds
    // to 0.00 and gives no entry. A total over documents has no single number to show, so <<N>>
    // stays in its name unreplaced.
    const struct Case {
        const char *what;
        std::vector<Template> templates;
        // With mode 1 the number is an invoice id, with 2 a payment id, with 3 an invoice being
        // marked as paid. Mode 4 runs over the whole selection and is given 0.
        int mode, number;
        int count;
        const char *rows;
    } cases[] = {
        {"one document", {Template{}}, 1, 1, 1, "Операция 15а 22 62 90.1 K1 15  0 Р"},
        {"a template of another kind of operation", {Template{.formula = "SUM_PLAT"}}, 1, 2, 1,
         "Операция 16 30 62 90.1 K1 16  0 Р"},
        {"per goods line, in article order", {Template{.name = "<<ART>> <<KOL>>", .flags = "RASH_NAKL,PO_TOVAR"}}, 1,
         1, 3, "A 1 10 62 90.1 K1 15 A 1 Р | A 2 5 62 90.1 K1 15 A 2 Р | B 1 7 62 90.1 K1 15 B 1 Р"},
        {"article totals 15 and 7", {Template{.name = "Итог <<ART>>", .flags = "RASH_NAKL,PO_TOVAR,SUM_PO_DOK"}}, 4,
         0, 2, "Итог A 15 62 90.1   A 3  | Итог B 7 62 90.1   B 1 "},
        {"0.004 three times is one total", {Template{.formula = "0.004", .flags = "RASH_NAKL,SUM_PO_DOK"}}, 4, 0, 1,
         "Операция <<N>> 0.01 62 90.1     "},
        {"0.004 alone is no entry", {Template{.formula = "0.004"}}, 1, 1, 0, ""},
        {"K1 K1 K2 by organisation", {Template{.name = "Итог <<ORG>>", .flags = "RASH_NAKL,RASH_NAKL_PEREM"}}, 4, 0,
         2, "Итог K1 52 62 90.1 K1   0  | Итог K2 40 62 90.1 K2   0 "},
        {"cash only", {Template{.nal = 1}}, 4, 0, 2,
         "Операция 15а 22 62 90.1 K1 15  0 Р | Операция 16 30 62 90.1 K1 16  0 Р"},
        {"non-cash only", {Template{.nal = 2}}, 4, 0, 1, "Операция 17 40 62 90.1 K2 17  0 Р"},
        {"non-cash only for a cash document", {Template{.nal = 2}}, 1, 1, 0, ""},
        {"a warehouse not chosen", {Template{.warehouse = 2}}, 1, 1, 0, ""},
        {"a chosen warehouse", {Template{.warehouse = 3}}, 1, 1, 1, "Операция 15а 22 62 90.1 K1 15  0 Р"},
        {"not automatic", {Template{.avto = 0}}, 1, 1, 0, ""},
        {"an incoming template for an outgoing invoice", {Template{.flags = "PRIH_NAKL"}}, 1, 1, 0, ""},
        {"the paid mark", {Template{.flags = "OPLATA_RASH"}}, 3, 1, 1, "Операция 15а 22 62 90.1 K1 15  0 Р"},
        {"no paid mark on saving", {Template{.flags = "OPLATA_RASH"}}, 1, 1, 0, ""},
        {"a cash receipt", {Template{.name = "Приход <<N>> <<ORG>>", .debit = "50", .credit = "62", .flags = "PRIH_ORDER"}},
         2, 7, 1, "Приход 3 K1 12.5 50 62 K1 3  0 ПК"},
        {"a per-goods template for a payment", {Template{.flags = "PRIH_ORDER,PO_TOVAR"}}, 2, 7, 0, ""},
        {"two templates in their order",
         {Template{.name = "Первая"}, Template{.name = "Вторая", .debit = "90.2", .credit = "41", .formula = "UCH_DOC()"}},
         1, 1, 2, "Первая 22 62 90.1 K1 15  0 Р | Вторая 13 90.2 41 K1 15  0 Р"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one database, so templates and entries left by the previous case would
        // otherwise be counted in this one.
        db().exec("DELETE FROM SCL_BUH1");
        db().exec("DELETE FROM STD_BMP1");
        for (const Template &t : c.templates)
            addTemplate(t);
        TToBufferBuh run(db(), inputs());
        EXPECT_EQ(run.MakeEntries({}, c.mode, c.number), c.count);
        // The message must be empty even where no entry is expected: a template that does not
        // apply is not a failure.
        EXPECT_EQ(run.error(), QString());
        EXPECT_EQ(entries(), QString::fromUtf8(c.rows));
    }
}

// The transfer group takes the templates of its name (in any case) with
// AVTO 2 and runs them over the whole selection.
TEST_P(EntryGenerationTest, AGroupRunTakesItsOwnTemplates)
{
    addTemplate({.name = "Группа", .avto = 2, .group = "Реализация"});
    addTemplate({.name = "Другая", .avto = 2, .group = "Прочее"});
    addTemplate({.name = "Авто"});
    TToBufferBuh run(db(), inputs());
    // Three entries are one for each outgoing invoice in the selection. "Другая" has another group
    // and "Авто" has AVTO 1, so either of them running would raise the count.
    EXPECT_EQ(run.MakeEntries(QStringLiteral("РЕАЛИЗАЦИЯ"), 0, 0), 3);
    EXPECT_EQ(rowsOf("SELECT NAMEBMP, COUNT(*) FROM STD_BMP1 GROUP BY NAMEBMP"), "Группа 3");
}

// Every column of a document entry, the warehouse list, names cut to their
// width, and the evaluator's shared document sums left alone.
TEST_P(EntryGenerationTest, ADocumentEntryFillsEveryColumn)
{
    // The text before the dots comes to 64 characters once filled in, so the dots carry the name
    // past 80 and the cut becomes visible.
    addTemplate({.name = "Отгрузка <<N>> от <<D>> на <<S>> <<P>> / <<G>> ........................................",
                 .debit = "62.<<ORG>>"});
    // The analytic columns have no field in Template and are set after the insert.
    db().exec("UPDATE SCL_BUH1 SET AN_DEBET1 = :a, AN_KREDIT2 = :b",
              {{"a", QStringLiteral("<<Организация>>")}, {"b", QStringLiteral("<<Склад>> <<Вид операции>>")}});
    // Saved at a time of day: the text still names the date alone.
    db().exec("UPDATE SCL_NAKL SET DATE_P_POR = :d", {{"d", QDateTime(QDate(2004, 3, 1), QTime(10, 15))}});
    // 999 is a marker in state shared by the whole process. SUM_PLAT is 22 for this invoice, so a
    // run that worked through the shared sums would overwrite it.
    mrl::eval::DocumentSums().sumPlat = 999;
    TToBufferBuh run(db(), inputs());
    ASSERT_EQ(run.MakeEntries({}, EntryModeDocument, 1), 1);
    EXPECT_EQ(mrl::eval::DocumentSums().sumPlat, 999);
    // The marker is taken out again so that later tests in the same process do not read it.
    mrl::eval::DocumentSums().sumPlat = 0;
    mrl::db::Query q(db(), "SELECT * FROM STD_BMP1");
    q.exec();
    ASSERT_TRUE(q.next());
    const QString name = q.value("NAMEBMP").toString();
    EXPECT_EQ(name.size(), 80);
    EXPECT_TRUE(name.startsWith("Отгрузка 15а от 01.03.2004 на 22.00 ООО Покупатель / Наша фирма ")) << name.toStdString();
    EXPECT_EQ(q.value("DEBBMP").toString(), "62.K1");
    // This holds the chosen warehouses of the run, not warehouse 1 of the invoice.
    EXPECT_EQ(q.value("NAME_SCLAD").toString(), "1,3");
    EXPECT_EQ(q.value("NUM_DOP").toString(), "а");
    EXPECT_EQ(q.value("DATE_DOCUM").toDate(), QDate(2004, 3, 1));
    EXPECT_EQ(q.value("AN_DEBET1").toString(), "K1");
    // The placeholders give the same warehouse list and the invoice's VID_DOC.
    EXPECT_EQ(q.value("AN_KREDIT2").toString(), "1,3 Продажа");
}

// A failing template fails the whole run: the entries of the templates
// before it go too, and the message names template and source.
TEST_P(EntryGenerationTest, AFailingRunLeavesTheQueueAsItWas)
{
    // This entry belongs to no run, so emptying the whole queue after a failure would fail the
    // test just as leaving partial entries would.
    db().exec("INSERT INTO STD_BMP1 (NAMEBMP, SUMBMP, DEBBMP, CREDBMP) VALUES ('Прежняя', 1, '62', '90')");
    const struct Case {
        const char *what;
        // In the third case the credit is not blank in the template but becomes blank once <<C>>
        // is replaced, so the account has to be checked after the replacement.
        Template second;
        const char *error; // what the message says after the template's number
    } cases[] = {
        {"a formula that does not parse", {.name = "Сломанная", .formula = "SUM_PLAT +"},
         "«Сломанная», документ Р 15а от 01.03.2004: "},
        {"an unknown function", {.name = "Неизвестная", .formula = "NO_SUCH(1)"},
         "«Неизвестная», документ Р 15а от 01.03.2004: "},
        {"an empty credit after its placeholders", {.name = "Без кредита", .credit = "<<C>>"},
         "«Без кредита», документ Р 15а от 01.03.2004: Не указан счет"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // "Первая" is kept from case to case and so stays ahead of the failing template. The table
        // is empty on the first pass only, and that is when it is added.
        db().exec("DELETE FROM SCL_BUH1 WHERE NAME_ARTIC <> :first", {{"first", QStringLiteral("Первая")}});
        // With PO_TOVAR it makes an entry for each of the three lines of invoice 1, so there is
        // something to undo when the second template fails.
        if (db().scalar("SELECT COUNT(*) FROM SCL_BUH1").toInt() == 0)
            addTemplate({.name = "Первая", .flags = "RASH_NAKL,PO_TOVAR"});
        addTemplate(c.second);
        TToBufferBuh run(db(), inputs());
        // A failed run reports 0, not the three entries made before the failure.
        EXPECT_EQ(run.MakeEntries({}, EntryModeDocument, 1), 0);
        EXPECT_TRUE(run.error().startsWith(QStringLiteral("Операция ")) && run.error().contains(QString::fromUtf8(c.error)))
            << run.error().toStdString();
        EXPECT_EQ(rowsOf("SELECT NAMEBMP FROM STD_BMP1"), "Прежняя");
    }
}

} // namespace

MAREL_DB_ENGINES(EntryGenerationTest);
