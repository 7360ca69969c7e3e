// The register's marks: a selection's check marks and one document's
// payment, return and check marks, each all or nothing, the archive register
// touching the archive only; and the change records other workstations get
// for a row changed in place or deleted, decoded bit by bit.

#include "tvrx_cs/registers/model/RegisterMarks.h"
#include "tvrx_cs/registers/model/tests/RegisterFixture.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "client/ChangeRecord.h"
#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "server/ProcedureRegistry.h"

#include <gtest/gtest.h>

using namespace tvrx;
using tvrx::testing::RegisterDbTest;

namespace {

// Checks that marking documents changes header and lines together or not at all, and that live and
// archive tables never touch each other; then checks the change records built for edited and
// deleted rows. The marks tests share a fixture that starts with every mark cleared, takes a
// snapshot of all marks as text, and can make updates of one table fail through a trigger. A
// typical test takes the snapshot, provokes the failure, compares, and then marks for real. The
// change record tests need no database: they fill plain structures and compare kinds, warehouse
// ids and flag bits.
class RegisterMarksTest : public RegisterDbTest {
protected:
    void SetUp() override
    {
        RegisterDbTest::SetUp();
        // A failed ASSERT or a skip in the base SetUp ends only that function, so both are checked
        // before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        values.DateFrom = QDate(2026, 12, 1);
        values.DateTo = QDate(2026, 12, 10);
        // The inputs hold pointers to the fixture's menu and values, not copies. A test that
        // changes values.DateFrom later therefore changes the next filter without setting the
        // inputs up again.
        inputs.dialect = &db().dialect();
        inputs.menu = &menu;
        inputs.values = &values;
        inputs.warehouseIds = {QStringLiteral("1"), QStringLiteral("2")};
        // An archived copy of document 8 (its archived line is in the fixture).
        db().exec("INSERT INTO SCL_ARCN (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, ID_SCLAD, STND_UCHET, OTMETKA,"
                  " OPLATA_SCH, VOZVRAT_PR) SELECT UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, ID_SCLAD, STND_UCHET,"
                  " OTMETKA, OPLATA_SCH, VOZVRAT_PR FROM SCL_NAKL WHERE UNICUM_NUM IN (8, 9)");
        // Lines of goods, no marks anywhere.
        for (const char *t : {"SCL_NAKL", "SCL_MOVE", "SCL_ARCN", "SCL_ARCM"})
            db().exec(QStringLiteral("UPDATE %1 SET OTMETKA = :f, VOZVRAT_PR = :f, OPLATA_SCH = :f").arg(t), {{"f", false}});
        // Every live line gets the same quantity and sum, so none is left without something to pay
        // for when a document is marked paid.
        db().exec("UPDATE SCL_MOVE SET KOLC_PREDM = 3, SUM_PREDM = 30");
    }
    // Ids of Table whose Column is true.
    QString marked(const char *table, const char *column = "OTMETKA")
    {
        // DISTINCT brings a document with several lines down to one id, so the result for a line
        // table can be compared directly with that for its header table. The ids come back joined
        // by a bar, as in "3|5".
        return rowsOf(QStringLiteral("SELECT DISTINCT UNICUM_NUM FROM %1 WHERE %2 = :t ORDER BY 1").arg(table, column),
                      {{"t", true}});
    }
    // The documents of the filter for the tab Kind (of Table, which holds their lines).
    QString filtered(int kind, const char *table = "SCL_NAKL")
    {
        // The filter always runs over the headers in SCL_NAKL; Table only decides where the ids
        // found are looked up. With SCL_MOVE, a document that has no lines drops out of the
        // result.
        const mrl::db::SqlFilter f = BuildDocRegisterFilterSQL(inputs, kind, 255);
        QVariantMap p;
        return rowsOf(QStringLiteral("SELECT DISTINCT UNICUM_NUM FROM %1 WHERE UNICUM_NUM IN (").arg(table) +
                          "SELECT scl_nakl.UNICUM_NUM FROM SCL_NAKL scl_nakl" + f.joinText() + f.whereClause(db().dialect(), p) +
                          ") ORDER BY 1",
                      p);
    }
    QString everyMark()
    {
        // Takes the three mark columns of the four tables plus the paid quantity of each live line
        // as one string. Two equal strings mean that nothing moved, and the fixed row order keeps
        // equal data equal as text. KOLC_OPL is included so that a payment undone only halfway
        // would show as well.
        QStringList parts;
        for (const char *t : {"SCL_NAKL", "SCL_MOVE", "SCL_ARCN", "SCL_ARCM"})
            for (const char *c : {"OTMETKA", "VOZVRAT_PR", "OPLATA_SCH"})
                parts << marked(t, c);
        parts << rowsOf("SELECT UNICUM_NUM, KOLC_OPL FROM SCL_MOVE ORDER BY 1, 2");
        return parts.join(" / ");
    }
    // Updates of Table fail.
    void failUpdatesOf(const QString &table)
    {
        // PostgreSQL needs a function for the trigger to call, and OR REPLACE lets the next case
        // create it again, since removeFailure drops the trigger only. SQLite takes the body
        // inline. The trigger fires per row, so an update that matches no row still succeeds.
        if (isPostgres()) {
            db().exec("CREATE OR REPLACE FUNCTION mrl_mark_fail() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'injected'; END $$"
                      " LANGUAGE plpgsql");
            db().exec(QStringLiteral("CREATE TRIGGER mrl_mark_fail BEFORE UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION mrl_mark_fail()")
                          .arg(table));
        } else {
            db().exec(QStringLiteral("CREATE TRIGGER mrl_mark_fail BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                          .arg(table));
        }
    }
    void removeFailure(const QString &table)
    {
        // The trigger has one fixed name, so it must be dropped before failUpdatesOf is called
        // again. PostgreSQL wants the table in the statement; SQLite finds the trigger by name
        // alone.
        db().exec(isPostgres() ? QStringLiteral("DROP TRIGGER mrl_mark_fail ON %1").arg(table)
                               : QStringLiteral("DROP TRIGGER mrl_mark_fail"));
    }

    TFilterMenuState menu;
    TOtborValues values;
    TDocFilterInputs inputs;
};

TEST_P(RegisterMarksTest, ASelectionIsMarkedWholeOrNotAtAll)
{
    // Tab "Р" and tab "С": the documents of the filter and their lines, nothing else.
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        db().exec("UPDATE SCL_NAKL SET OTMETKA = :f", {{"f", false}});
        db().exec("UPDATE SCL_MOVE SET OTMETKA = :f", {{"f", false}});
        const QString expected = filtered(kind);
        // An empty string has no bars and would still count as one document below, so the filter
        // must find something first. "3|5|7" has two bars and stands for three documents.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(MarkFilteredDocuments(db(), inputs, kind, true), expected.count('|') + 1);
        EXPECT_EQ(marked("SCL_NAKL"), expected);
        // The line table is compared with its own lookup of the filter, because documents without
        // lines appear among the headers only.
        EXPECT_EQ(marked("SCL_MOVE"), filtered(kind, "SCL_MOVE"));
        EXPECT_EQ(marked("SCL_ARCN"), "");
        // Read through a second connection, the marks are seen only once they are committed; the
        // marking connection would see its own changes either way.
        EXPECT_EQ(otherConnection().scalar("SELECT COUNT(*) FROM SCL_NAKL WHERE OTMETKA = :t", {{"t", true}}).toInt(),
                  expected.count('|') + 1);
        MarkFilteredDocuments(db(), inputs, kind, false);
        EXPECT_EQ(marked("SCL_NAKL"), "");
    }

    // The archive register marks the archive only (of the two, 9's line lies in the chosen warehouses).
    const QString live = everyMark();
    EXPECT_EQ(MarkFilteredDocuments(db(), inputs, 0, true, true), 1);
    EXPECT_EQ(marked("SCL_ARCN"), "9");
    EXPECT_EQ(marked("SCL_ARCM"), "9");
    EXPECT_EQ(marked("SCL_NAKL"), "");
    MarkFilteredDocuments(db(), inputs, 0, false, true);
    // One comparison proves two things: the archive marks are cleared again, and marking the
    // archive left the live tables as they were.
    EXPECT_EQ(everyMark(), live);

    // Nothing selected: nothing changes, the key table is gone afterwards.
    values.DateFrom = values.DateTo = QDate(2020, 1, 1);
    EXPECT_EQ(MarkFilteredDocuments(db(), inputs, 0, true), 0);
    EXPECT_EQ(everyMark(), live);
    EXPECT_FALSE(db().catalogue().tableExists(db().dialect().tempTableName("#UNIC")));

    // The lines fail: the headers keep their marks too.
    values.DateFrom = QDate(2026, 12, 1);
    values.DateTo = QDate(2026, 12, 10);
    // Only the lines are made to fail, so header marks can stay unset only if both updates belong
    // to one transaction.
    failUpdatesOf("SCL_MOVE");
    try {
        MarkFilteredDocuments(db(), inputs, 0, true);
        // ADD_FAILURE records the failure without leaving the test, so the trigger is still
        // removed below.
        ADD_FAILURE() << "marked despite the failure";
    } catch (const mrl::Error &e) {
        // Only the start of the message is fixed; what follows may differ between the engines.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ошибка выставления отметки !"))) << e.message().toStdString();
    }
    removeFailure("SCL_MOVE");
    EXPECT_EQ(everyMark(), live);
}

TEST_P(RegisterMarksTest, OneDocumentsMarksGoToItsHeaderAndLinesTogether)
{
    // Each case binds one marking call for document 8, which has a header and a line in both
    // registers, to the column it must set. The tables to check follow from the archive flag.
    const struct {
        const char *what;
        bool archive;
        std::function<void(mrl::db::Database)> mark;
        const char *column;
    } cases[] = {
        {"return", false, [](mrl::db::Database d) { SetDocumentReturn(d, 8, false, true); }, "VOZVRAT_PR"},
        {"check", false, [](mrl::db::Database d) { SetDocumentCheck(d, 8, false, true); }, "OTMETKA"},
        {"archive return", true, [](mrl::db::Database d) { SetDocumentReturn(d, 8, true, true); }, "VOZVRAT_PR"},
        {"archive check", true, [](mrl::db::Database d) { SetDocumentCheck(d, 8, true, true); }, "OTMETKA"},
        {"paid", false, [](mrl::db::Database d) { SetDocumentPaid(d, 8, false, QDate(2026, 12, 20)); }, "OPLATA_SCH"},
        {"archive paid", true, [](mrl::db::Database d) { SetDocumentPaid(d, 8, true, {}); }, "OPLATA_SCH"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = everyMark();
        const char *head = c.archive ? "SCL_ARCN" : "SCL_NAKL";
        const char *lines = c.archive ? "SCL_ARCM" : "SCL_MOVE";
        // A failing line update leaves the header as it was.
        failUpdatesOf(lines);
        // The failing table is the one with the lines, and the snapshot afterwards covers headers,
        // lines and paid quantities, so a header written before the error has to be rolled back.
        EXPECT_ANY_THROW(c.mark(db()));
        removeFailure(lines);
        EXPECT_EQ(everyMark(), before);

        const char *otherHead = c.archive ? "SCL_NAKL" : "SCL_ARCN";
        const char *otherLines = c.archive ? "SCL_MOVE" : "SCL_ARCM";
        // Taken before the real call, so the comparison after it shows a mark that leaked into the
        // other register under the same document number.
        const QString untouched = marked(otherHead, c.column) + " / " + marked(otherLines, c.column);
        c.mark(db());
        EXPECT_EQ(marked(head, c.column), "8");
        EXPECT_EQ(marked(lines, c.column), "8");
        // The other register's tables are untouched.
        EXPECT_EQ(marked(otherHead, c.column) + " / " + marked(otherLines, c.column), untouched);
        // Clears the column again, because a later case checks the same one and must find only
        // what it set itself.
        for (const char *t : {head, lines})
            db().exec(QStringLiteral("UPDATE %1 SET %2 = :f").arg(t, c.column), {{"f", false}});
    }
    EXPECT_EQ(marked("SCL_NAKL", "OPLATA_SCH"), "");
}

TEST_P(RegisterMarksTest, ClearingThePaymentMarkLeavesWhatPaymentsCover)
{
    SetDocumentPaid(db(), 1, false, QDate(2026, 12, 20));
    // Marking a document as paid in full leaves the partly paid flag off; the two columns are read
    // back as text with a space between them.
    EXPECT_EQ(rowsOf("SELECT OPLATA_SCH, CHAST_OPLT FROM SCL_NAKL WHERE UNICUM_NUM = 1"), "true false");
    // Clearing the mark works the state out again and returns it. No payment covers document 1, so
    // it ends up neither paid nor partly paid and has no date.
    const std::optional<TPaymentState> off = ClearDocumentPaid(db(), 1, false);
    ASSERT_TRUE(off.has_value());
    EXPECT_FALSE(off->paid);
    EXPECT_FALSE(off->partlyPaid);
    EXPECT_FALSE(off->date.isValid());
    // The blank after "false" is followed by nothing because OPLTDATE is null again, though the
    // mark was set with a date.
    EXPECT_EQ(rowsOf("SELECT OPLATA_SCH, OPLTDATE FROM SCL_NAKL WHERE UNICUM_NUM = 1"), "false ");
    EXPECT_EQ(marked("SCL_MOVE", "OPLATA_SCH"), "");

    // The archive register clears the archive's mark only.
    SetDocumentPaid(db(), 8, true, {});
    // Document 2 is marked in the live register to show that clearing 8 in the archive leaves live
    // payment marks alone.
    SetDocumentPaid(db(), 2, false, {});
    ASSERT_TRUE(ClearDocumentPaid(db(), 8, true).has_value());
    EXPECT_EQ(marked("SCL_ARCN", "OPLATA_SCH"), "");
    EXPECT_EQ(marked("SCL_NAKL", "OPLATA_SCH"), "2");
    // A document that is gone: nothing.
    EXPECT_FALSE(ClearDocumentPaid(db(), 999, false).has_value());
}

MAREL_DB_ENGINES(RegisterMarksTest);

// ---- change records -------------------------------------------------------

constexpr quint32 bit(int n)
{
    // The unsigned 1 keeps bit 31 well defined; n must stay within 0 to 31.
    return 1u << n;
}

TEST(RegisterChangeRecords, ARowChangedInPlaceNamesItsWarehousesAndTheChangedPair)
{
    // The header's warehouse wins over those of the lines. Without one, only neighbouring repeats
    // among the lines collapse, so 1, 1, 2, 1 becomes 1, 2, 1 and not 1, 2. If the lines give only
    // zeros, the login's warehouses follow in reverse order.
    const struct {
        const char *what;
        int header;
        QList<int> lines;
        QList<int> ids;
    } warehouses[] = {
        {"own warehouse", 5, {1, 2}, {5}},
        {"lines A A B A", 0, {1, 1, 2, 1}, {1, 2, 1}},
        {"lines without one: the login's from the last", 0, {0, 0}, {9, 8, 7}},
    };
    for (const auto &w : warehouses) {
        SCOPED_TRACE(w.what);
        TRowShown row;
        row.headerWarehouse = w.header;
        row.lineWarehouses = w.lines;
        row.loginWarehouses = {7, 8, 9};
        EXPECT_EQ(RowChangeWarehouses(row), w.ids);
    }
    TRowShown many;
    for (int i = 1; i <= 40; ++i)
        many.lineWarehouses << i;
    // Forty different line warehouses are cut to the number of ids a record can carry.
    EXPECT_EQ(RowChangeWarehouses(many).size(), kChangeRecordIds);

    const quint32 mask = bit(1) | bit(3) | bit(4) | bit(6) | bit(8) | bit(21); // unpaid, no return, accounted, cash, roubles, "Р"
    // Flags come in pairs for the two states of a mark. A change sets both bits of its pair, so a
    // register showing either state is told: payment adds bit 0 to bit 1, turning 2097498 into
    // 2097499, and return adds bit 2 to bit 3. The check mark has no pair here and adds nothing.
    // Live rows send kinds 19 and 18, archive rows 17.
    const struct {
        const char *what;
        TRowChangeWhat change;
        bool archive, showsAccounted, datesShown;
        QList<quint8> kinds;
        quint32 flags;
    } cases[] = {
        {"payment", TRowChangeWhat::Payment, false, true, true, {19, 18}, mask | bit(0)},
        {"return", TRowChangeWhat::Return, false, true, true, {19, 18}, mask | bit(2)},
        {"check mark", TRowChangeWhat::Check, false, true, true, {19, 18}, mask},
        {"archive, accounted hidden", TRowChangeWhat::Check, true, false, false, {17}, mask | bit(5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TRowShown row;
        row.headerWarehouse = 3;
        row.flagsMask = mask;
        row.archive = c.archive;
        row.showsAccounted = c.showsAccounted;
        // Without a date the record covers the whole range, from day 0 to the end of 9999; with
        // one, low and high are the same day.
        if (c.datesShown)
            row.date = QDate(2026, 12, 5);
        const QList<TChangeToSend> sent = DocumentRowChanges(row, c.change);
        QList<quint8> kinds;
        for (const TChangeToSend &s : sent) {
            kinds << s.kind;
            // Through the wire and back.
            TChangeRecord rec;
            rec.kind = s.kind;
            rec.setWarehouseIds(s.ids);
            rec.flags = s.flags;
            rec.lowDate = s.lowDate;
            rec.highDate = s.highDate;
            // The fields are checked after packing and unpacking, so a value that does not fit its
            // place in the record would fail here too.
            const std::optional<TChangeRecord> back = UnpackChangeRecord(PackChangeRecord(rec));
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(back->flags, c.flags);
            EXPECT_EQ(back->warehouseIds(), QList<int>{3});
            EXPECT_EQ(back->subKind, 0);
            if (c.datesShown) {
                EXPECT_EQ(FromOleDate(back->lowDate).date(), QDate(2026, 12, 5));
                EXPECT_EQ(back->highDate, back->lowDate);
            } else {
                EXPECT_EQ(back->lowDate, 0);
                EXPECT_EQ(FromOleDate(back->highDate).date(), QDate(9999, 12, 31));
            }
        }
        EXPECT_EQ(kinds, c.kinds);
    }
}

TEST(RegisterChangeRecords, ADeletionTellsEachRegisterWhatWent)
{
    const quint32 unpaid = bit(1) | bit(3) | bit(4) | bit(6) | bit(8);
    struct Sent {
        quint8 kind;
        qint16 sub;
        quint32 flags;
    };
    // Kind 13 goes out twice, with subkinds 0 and 1, unless the bill is an unaccounted one on
    // show. A bill keeps bit 22 for kinds 13 and 19, but its kind 18 record carries bits 20 and 21
    // instead. An archived document sends kind 17 in place of 19 and 18.
    const struct {
        const char *what;
        TDeletedRecord record;
        QList<Sent> sent;
    } cases[] = {
        {"invoice", {TDeletedKind::Document, {0, {}, {}, unpaid | bit(21)}, {1}},
         {{13, 0, unpaid | bit(21)}, {13, 1, unpaid | bit(21)}, {19, 0, unpaid | bit(21)}, {18, 0, unpaid | bit(21)}}},
        {"invoice kept in the archive, transfers too", {TDeletedKind::Document, {0, {}, {}, unpaid | bit(21)}, {1}, true, true},
         {{13, 0, unpaid | bit(20) | bit(21)}, {13, 1, unpaid | bit(20) | bit(21)}, {19, 0, unpaid | bit(20) | bit(21)},
          {17, 0, unpaid | bit(20) | bit(21)}, {18, 0, unpaid | bit(20) | bit(21)}}},
        {"bill: the journal hears of receipts and issues", {TDeletedKind::Bill, {0, {}, {}, unpaid | bit(22)}, {1}},
         {{13, 0, unpaid | bit(22)}, {13, 1, unpaid | bit(22)}, {19, 0, unpaid | bit(22)}, {18, 0, unpaid | bit(20) | bit(21)}}},
        {"unaccounted bill shown: the goods list is left alone",
         {TDeletedKind::Bill, {0, {}, {}, unpaid | bit(22)}, {1}, false, false, true},
         {{19, 0, unpaid | bit(22)}, {18, 0, unpaid | bit(20) | bit(21)}}},
        {"archived document", {TDeletedKind::Archived, {0, {}, {}, unpaid | bit(21)}, {1}},
         {{13, 0, unpaid | bit(21)}, {13, 1, unpaid | bit(21)}, {17, 0, unpaid | bit(21)}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<TChangeToSend> sent = DeletionChanges(c.record);
        // The loop below indexes the expected list by the size of the sent one, so unequal sizes
        // must end the test here.
        ASSERT_EQ(sent.size(), c.sent.size());
        for (int i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].kind, c.sent[i].kind) << i;
            EXPECT_EQ(sent[i].subKind, c.sent[i].sub) << i;
            EXPECT_EQ(sent[i].flags, c.sent[i].flags) << i;
            EXPECT_EQ(sent[i].ids, QList<int>{1});
        }
    }

    // Payments: kind 21, the kind bit 20 + 2 x bank + (1 - receipt), paid and return bits.
    const struct {
        bool receipt, bank;
        int kindBit;
    } payments[] = {{true, false, 20}, {false, false, 21}, {true, true, 22}, {false, true, 23}};
    for (const auto &p : payments) {
        SCOPED_TRACE(p.kindBit);
        TDeletedRecord r;
        r.kind = TDeletedKind::Payment;
        r.receipt = p.receipt;
        r.bank = p.bank;
        r.accounted = true;
        r.row.showsAccounted = false;
        const QList<TChangeToSend> sent = DeletionChanges(r);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].kind, kChangePaymentRegisters);
        // Accounted but not shown as such sets both bits 4 and 5. For a bank receipt the bits are
        // 0, 2, 4, 5, 6, 8 and 22, which makes 4194677.
        EXPECT_EQ(sent[0].flags, bit(p.kindBit) | bit(0) | bit(2) | bit(4) | bit(5) | bit(p.bank ? 6 : 7) | bit(8));
    }
}

} // namespace
