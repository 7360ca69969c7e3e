// The settlement history from the company database to the window's rows,
// on both engines: the opening row, documents and payments with their
// signs, the currency code turning into "???", the main window's period and
// filter with rows folded into the opening row, document mode; and the
// debt-only answer equal to the closing row.

#include "tvrx_cs/dialogs/model/DebtHistory.h"
#include "tvrx_cs/dialogs/model/OrgDebt.h"

#include "server/ProcedureRegistry.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// The display rows: date, kind, sum, balance, "Расход", "Приход",
// currency balance and code; empty cells as "-".
QString shown(mrl::data::DataSet &t)
{
    QStringList rows;
    // Turns one field into text by its type: dates lose their year and doubles are printed in
    // short form. A null and an empty text both become "-", so this string cannot tell them apart.
    const auto cell = [&t](const char *name) {
        const QVariant v = t.fieldByName(QString::fromLatin1(name)).value();
        if (v.isNull())
            return QStringLiteral("-");
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd.MM"));
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble());
        return v.toString().isEmpty() ? QStringLiteral("-") : v.toString();
    };
    for (t.first(); !t.eof(); t.next())
        rows << QStringList{cell("DATE_P_POR"), cell("TYPE_DOC"), cell("SUM_POR"), cell("SALDO"), cell("RSH_SUM"),
                            cell("PRH_SUM"), cell("SALDO_VAL"), cell("COD_VAL")}
                    .join(u' ');
    return rows.join(QStringLiteral(" | "));
}

// Holds one debtor with a small history whose balances can be followed by hand, and a context
// whose today is fixed. The tests read the same rows through different periods, filters and modes.
class DebtHistoryTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // Without a usable database the base SetUp has already skipped or failed, and the inserts
        // below must not run.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        w = insertWarehouse(QStringLiteral("Основной"));
        other = insertWarehouse(QStringLiteral("Второй"));
        // The debtor starts with a debt of 100, which the opening row shows, and a credit limit of
        // 500, which the debt query returns.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, KREDIT, DOLG, DOLGVALUT, VALUTA)"
                  " VALUES ('DEBTOR', 'Должник', 500, 100, 0, 'USD')");
        document(1, "Р", QDate(2026, 1, 10), 300, 0, "", "", w);
        payment(1, true, false, QDate(2026, 1, 15), 200, 0, "");
        document(2, "Р", QDate(2026, 2, 1), 1000, 10, "USD", "", w);
        document(3, "П", QDate(2026, 2, 5), 50, 0, "", "ВОЗВРАТ", w);
        payment(2, true, true, QDate(2026, 2, 10), 500, 5, "USD");
        document(4, "Р", QDate(2026, 2, 20), 900, 9, "EUR", "", w);
        payment(3, false, false, QDate(2026, 3, 1), 30, 0, "");
        document(5, "С", QDate(2026, 3, 1), 700, 0, "", "", w); // a bill counts nothing
        // The one movement in the second warehouse; choosing the first alone lowers the closing
        // balance by 40, from 1620 to 1580.
        document(6, "Р", QDate(2026, 3, 2), 40, 0, "", "", other);
        // Payment 1 settles 200 of invoice 1.
        db().exec("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, ORG_PREDM, KOLC_PREDM, SUM_PREDM,"
                  " TYPDOCM_PR, DATE_PREDM) VALUES (1, 1, 'A1', :w, 'DEBTOR', 1, 200, 'Р', :d)",
                  {{"w", w}, {"d", QDate(2026, 1, 10)}});
        // Fixes the date of the closing row when no period is set; the real date would change the
        // expected text daily.
        context.today = QDate(2026, 12, 31);
        context.warehouseNames = QStringLiteral(" ВСЕ СКЛАДЫ");
    }

    void document(int id, const char *kind, const QDate &date, double sum, double val, const char *code,
                  const char *opKind, int warehouse)
    {
        // A document is two records: this header and a single goods line below with the same id.
        // The currency amount and its code are stored on the line alone, so the history has to
        // take them from there.
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, DATE_P_POR, BRIEFORG, SUM_POR, STND_UCHET,"
                  " CONTRLDATE, VID_DOC, OTMETKA, ID_SCLAD) VALUES (:u, :u, :k, :d, 'DEBTOR', :s, :t, :d, :v, :f, :w)",
                  {{"u", id}, {"k", QString::fromUtf8(kind)}, {"d", date}, {"s", sum}, {"t", true}, {"f", false},
                   {"v", QString::fromUtf8(opKind)}, {"w", warehouse}});
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
                  " SUM_PREDM, SUM_VALUT, COD_VALUT, SUM_ROZN, KOLC_PREDM) VALUES (:u, 1, 'A1', :w, :k, :d, 'DEBTOR', :s,"
                  " :v, :c, :s, 1)",
                  {{"u", id}, {"w", warehouse}, {"k", QString::fromUtf8(kind)}, {"d", date}, {"s", sum}, {"v", val},
                   {"c", QString::fromLatin1(code)}});
    }

    void payment(int id, bool received, bool bank, const QDate &date, double sum, double val, const char *code)
    {
        // The two flags make up the kind shown in the rows: received in cash is ПО, received by
        // bank ПБ, paid out in cash РО. Payments are entered for the first warehouse throughout.
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET, UCHET_MOVE,"
                  " OTMETKA, ORG_PREDM, DATE_P_POR, SUM_POR, SUMVAL_POR, COD_VALUT, ID_SCLAD)"
                  " VALUES (:u, :u, :r, :b, :f, :t, :t, :f, 'DEBTOR', :d, :s, :v, :c, :w)",
                  {{"u", id}, {"r", received}, {"b", bank}, {"f", false}, {"t", true}, {"d", date}, {"s", sum},
                   {"v", val}, {"c", QString::fromLatin1(code)}, {"w", w}});
    }

    TDebtHistoryContext context;
    int w = 0, other = 0;
};

// For February the rows before the 1st fold into the opening row: 100 + 300 - 200 = 200. Then 1000
// + 900 = 1900 go out, 550 come in, and 1550 remains. The third case excludes an operation kind
// that no row has, so it must give the same rows as the plain period. The fourth keeps the return
// alone and starts from 0, since the balance of the other kinds does not belong to it.
TEST_P(DebtHistoryTest, RowsBalancesAndTheMainFilter)
{
    const struct {
        const char *what;
        bool dates;
        bool apply;
        bool opKind, opExcept;
        bool onlyFirstWarehouse;
        const char *rows;
    } cases[] = {
        {"the whole history up to today", false, false, false, false, false,
         "- - - 100 - - 0 USD | 10.01 Р 300 400 300 - 0 - | 15.01 ПО -200 200 - 200 0 - | 01.02 Р 1000 1200 1000 - 10 USD"
         " | 05.02 П -50 1150 - 50 10 - | 10.02 ПБ -500 650 - 500 5 USD | 20.02 Р 900 1550 900 - 14 EUR"
         " | 01.03 РО 30 1580 30 - 14 - | 02.03 Р 40 1620 40 - 14 - | 31.12 - - 1620 2270 750 14 ???"},
        {"the main window's period: what lies before it opens the list", true, false, false, false, false,
         "01.02 - - 200 - - 0 USD | 01.02 Р 1000 1200 1000 - 10 USD | 05.02 П -50 1150 - 50 10 -"
         " | 10.02 ПБ -500 650 - 500 5 USD | 20.02 Р 900 1550 900 - 14 EUR | 28.02 - - 1550 1900 550 14 ???"},
        {"a row filter asks for every row; those before the period fold into the opening row", true, true, true, true,
         false,
         "01.02 - - 200 - - 0 USD | 01.02 Р 1000 1200 1000 - 10 USD | 05.02 П -50 1150 - 50 10 -"
         " | 10.02 ПБ -500 650 - 500 5 USD | 20.02 Р 900 1550 900 - 14 EUR | 28.02 - - 1550 1900 550 14 ???"},
        {"an operation kind: only its rows, from a zero opening", true, true, true, false, false,
         "01.02 - - 0 - - 0 USD | 05.02 П -50 -50 - 50 0 - | 28.02 - - -50 0 50 0 USD"},
        {"one warehouse chosen", false, false, false, false, true,
         "- - - 100 - - 0 USD | 10.01 Р 300 400 300 - 0 - | 15.01 ПО -200 200 - 200 0 - | 01.02 Р 1000 1200 1000 - 10 USD"
         " | 05.02 П -50 1150 - 50 10 - | 10.02 ПБ -500 650 - 500 5 USD | 20.02 Р 900 1550 900 - 14 EUR"
         " | 01.03 РО 30 1580 30 - 14 - | 31.12 - - 1580 2230 750 14 ???"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, so the filter of one case does not reach the next.
        TDebtHistoryContext ctx = context;
        ctx.filter.dates = c.dates;
        // The period is filled in even where it is switched off, which shows that the first case
        // ignores it.
        ctx.filter.from = QDate(2026, 2, 1);
        ctx.filter.to = QDate(2026, 2, 28);
        ctx.filter.opKind = c.opKind;
        // Written in small letters while the document has capitals, so the match must not depend
        // on case.
        ctx.filter.opKindText = c.opExcept ? QStringLiteral("нет такого") : QStringLiteral("возврат");
        ctx.filter.opKindExcept = c.opExcept;
        if (c.onlyFirstWarehouse) {
            ctx.allChosen = false;
            ctx.chosen = {w};
        }
        TDebtHistoryArgs args;
        args.name = QStringLiteral("Должник");
        args.orgCode = QStringLiteral("DEBTOR");
        args.applyMainFilter = c.apply;
        TDebtHistoryTable t;
        t.Load(db(), args, ctx);
        EXPECT_EQ(shown(t.display()), QString::fromUtf8(c.rows));
        EXPECT_EQ(t.caption(), QStringLiteral("Взаиморасчеты с орг. Должник"));
    }
}

// Two separate ways to the same figure: the debt query for a day and the last row of a history
// ending that day. They must agree for all warehouses and for one, and on days before, on and
// between the movements.
TEST_P(DebtHistoryTest, TheDebtAtADayIsTheClosingRow)
{
    for (const QDate &day : {QDate(2026, 1, 9), QDate(2026, 1, 10), QDate(2026, 1, 31), QDate(2026, 2, 15),
                             QDate(2026, 2, 28), QDate(2026, 12, 31)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        for (const bool all : {true, false}) {
            TOrgDebtQuery q;
            q.orgCode = QStringLiteral("DEBTOR");
            q.date = day;
            q.allWarehouses = all;
            if (!all)
                q.warehouses = {w};
            const TOrgDebt2 debt = GetOrgDebt(db(), q);
            TDebtHistoryContext ctx = context;
            ctx.allChosen = all;
            // Both sides get the same warehouse list, empty when all are chosen.
            ctx.chosen = q.warehouses;
            ctx.filter.dates = true;
            // The first two days lie before this start, so the closing row is also checked for a
            // period that ends before it begins.
            ctx.filter.from = QDate(2026, 1, 12);
            ctx.filter.to = day;
            TDebtHistoryArgs args;
            args.orgCode = QStringLiteral("DEBTOR");
            TDebtHistoryTable t;
            t.Load(db(), args, ctx);
            mrl::data::DataSet &rows = t.display();
            rows.last();
            // Makes sure that the last row is the closing one before its figures are compared.
            EXPECT_EQ(rows.fieldByName(QStringLiteral("OSNOVANIE")).asString(), QStringLiteral("Долг на конец, расход, приход"));
            EXPECT_DOUBLE_EQ(debt.rub, rows.fieldByName(QStringLiteral("SALDO")).asFloat());
            EXPECT_DOUBLE_EQ(debt.val, rows.fieldByName(QStringLiteral("SALDO_VAL")).asFloat());
            EXPECT_EQ(debt.currency, rows.fieldByName(QStringLiteral("COD_VAL")).asString());
            EXPECT_DOUBLE_EQ(debt.credit, 500);
        }
    }
    // The loop shows that the two ways agree; these fixed figures show that they agree on the
    // right answer.
    TOrgDebtQuery q;
    q.orgCode = QStringLiteral("DEBTOR");
    q.date = QDate(2026, 2, 28);
    const TOrgDebt2 d = GetOrgDebt(db(), q);
    EXPECT_DOUBLE_EQ(d.rub, 1550);
    EXPECT_DOUBLE_EQ(d.val, 14);
    EXPECT_EQ(d.currency, QStringLiteral("???"));
}

// Payments leave the turnovers here and are counted by themselves. Outgoing is 2270 - 30 = 2240
// and incoming just the return of 50, while the balance stays 1620 as in the plain history.
TEST_P(DebtHistoryTest, DocumentModeCountsDocumentsInTheTurnoversAndPaymentsApart)
{
    TDebtHistoryArgs args;
    args.orgCode = QStringLiteral("DEBTOR");
    args.documentMode = true;
    TDebtHistoryTable t;
    t.Load(db(), args, context);
    const TDebtHistoryTotals &s = t.totals();
    EXPECT_DOUBLE_EQ(s.saldo, 1620);
    EXPECT_DOUBLE_EQ(s.rsh, 2240); // the payment paid out is no document
    EXPECT_DOUBLE_EQ(s.prh, 50);
    EXPECT_DOUBLE_EQ(s.oplNal, 200);
    // The bank payment of 500 is not tied to a document, as the 200 of payment 1 are, so it shows
    // up in the bank total but not here.
    EXPECT_DOUBLE_EQ(s.oplBeznal, 0);
    EXPECT_DOUBLE_EQ(s.kass, 170); // 200 received, 30 paid out
    EXPECT_DOUBLE_EQ(s.bank, 500);
    mrl::data::DataSet &rows = t.display();
    rows.last();
    EXPECT_DOUBLE_EQ(rows.fieldByName(QStringLiteral("SUM_KASS")).asFloat(), 170);
    // The contract column starts hidden and is shown once OfferContract is called, which sets its
    // tag to 0.
    EXPECT_EQ(rows.fieldByName(QStringLiteral("Contr_Por")).tag(), mrl::data::FieldTag::Hidden);
    t.OfferContract();
    EXPECT_EQ(rows.fieldByName(QStringLiteral("Contr_Por")).tag(), 0);
}

// Even without movements there is an opening and a closing row, both with the starting debt of 25.
// No currency was entered for this partner, so the code stays empty.
TEST_P(DebtHistoryTest, AnOrganisationWithoutMovements)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, DOLG) VALUES ('QUIET', '', 25)");
    TDebtHistoryArgs args;
    args.orgCode = QStringLiteral("QUIET");
    TDebtHistoryTable t;
    t.Load(db(), args, context);
    EXPECT_EQ(shown(t.display()), "- - - 25 - - 0 - | 31.12 - - 25 0 0 0 -");
    EXPECT_EQ(t.caption(), QStringLiteral("Взаиморасчеты с орг. QUIET")) << "the code when there is no name";
}

// Runs the TEST_P bodies once per database engine; the folding tests below are plain TESTs on rows
// built by hand.
MAREL_DB_ENGINES(DebtHistoryTest);

// Folding without a database: a zero amount counts as "Приход", a row in
// another currency met while the currency balance is zero takes its code,
// a value that cannot be taken leaves the field empty, and the columns are
// found by name whatever their order.
TEST(DebtHistoryFoldTest, EdgesOfTheRows)
{
    mrl::db::ResultTable r;
    r.fields = {"COD_VAL", "SUM_VAL", "SUM_POR", "TYPE_DOC", "DATE_P_POR", "UNICUM", "N_PLAT_POR"};
    r.rows = {{"EUR", 2.0, 20.0, "Р", QDate(2026, 5, 2), 7, "12"},
              {"", 0.0, 0.0, "ПО", "not a date", 8, "13"},
              {"USD", -3.0, -30.0, "ПБ", QDate(2026, 5, 1), 9, "14"},
              {"USD", 3.0, 50.0, "", QVariant(), 0, ""}};
    TDebtHistoryContext c;
    c.today = QDate(2026, 6, 1);
    TDebtHistoryTable t;
    TDebtHistoryArgs a;
    t.Fold(r, a, c);
    const QString expected = "- - - 50 - - 3 USD | - ПО 0 50 - 0 3 - | 01.05 ПБ -30 20 - 30 0 USD"
                             " | 02.05 Р 20 40 20 - 2 EUR | 01.06 - - 40 20 30 2 EUR";
    EXPECT_EQ(shown(t.display()), expected);
    EXPECT_DOUBLE_EQ(t.totals().saldo, 40);

    // The same rows with their columns in another order, folded by the same
    // table: the columns are found again, not taken from the last result.
    mrl::db::ResultTable moved;
    moved.fields = {"N_PLAT_POR", "UNICUM", "DATE_P_POR", "TYPE_DOC", "SUM_POR", "SUM_VAL", "COD_VAL"};
    for (const QVariantList &row : r.rows) {
        QVariantList m;
        // Turns each row round to match the reversed list of names above; the data stays the same.
        for (int i = int(row.size()) - 1; i >= 0; --i)
            m << row[i];
        moved.rows.push_back(m);
    }
    t.Fold(moved, a, c);
    // The same text also shows that folding again starts afresh and does not add to the first
    // rows.
    EXPECT_EQ(shown(t.display()), expected);
    EXPECT_DOUBLE_EQ(t.totals().saldo, 40);
}

// Each value of the server's rows reaches its field in the field's type,
// in the folded rows and in the display table alike; a value the field
// cannot take leaves it empty.
TEST(DebtHistoryFoldTest, ValuesOfOtherTypesAreTakenAsTheirFieldsTakeThem)
{
    // Longer than the field, which keeps the first 13 characters.
    const QString longText = QStringLiteral("1234567890123456789");
    const struct {
        const char *column, *field;
        QVariant value, expected;
    } cases[] = {
        {"SUM_VAL", "SUM_VAL", 5, 5.0},
        {"SUM_VAL", "SUM_VAL", QStringLiteral("7.5"), 7.5},
        {"SUM_VAL", "SUM_VAL", QStringLiteral("seven"), QVariant()},
        {"UNICUM", "UNICUM", 9.0, 9},
        {"UNICUM", "UNICUM", QStringLiteral("x"), QVariant()},
        {"DATE_P_POR", "DATE_P_POR", QStringLiteral("2026-05-03"), QDate(2026, 5, 3)},
        {"DATE_P_POR", "DATE_P_POR", QStringLiteral("03.05.2026"), QDate(2026, 5, 3)},
        {"DATE_P_POR", "DATE_P_POR", QDateTime(QDate(2026, 5, 3), QTime(13, 30)), QDate(2026, 5, 3)},
        {"DATE_P_POR", "DATE_P_POR", QStringLiteral("03/05/2026"), QVariant()},
        {"CONTRLDATE", "CNTRLDATE", QDate(2026, 7, 1), QDate(2026, 7, 1)},
        {"N_PLAT_POR", "N_PLAT_POR", longText, longText.left(13)},
        {"N_PLAT_POR", "N_PLAT_POR", 42, QStringLiteral("42")},
        {"VID_DOC", "VID_DOC", true, QStringLiteral("1")},
        {"VID_DOC", "VID_DOC", QString(), QString()},
        {"VID_DOC", "VID_DOC", QVariant(QMetaType::fromType<QString>()), QVariant()},
        {"contr_por", "Contr_Por", QStringLiteral("К-1"), QStringLiteral("К-1")},
    };
    // Gives the position of each field within a folded row. Two names differ from the server's
    // column: CONTRLDATE goes to CNTRLDATE and contr_por to Contr_Por.
    const QStringList names = DebtHistoryFieldNames();
    TDebtHistoryContext c;
    c.today = QDate(2026, 6, 1);
    TDebtHistoryTable t;
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.column) + " " + k.value.toString().toStdString());
        mrl::db::ResultTable r;
        // The result has a single column, so the folding must also cope with all the others
        // missing.
        r.fields = {QString::fromLatin1(k.column)};
        r.rows = {{k.value}, {QVariant()}}; // the row, then the opening row
        t.Fold(r, {}, c);
        const int field = int(names.indexOf(QString::fromLatin1(k.field)));
        // A name not in the list gives -1, which must not be used as an index below.
        ASSERT_GE(field, 0);
        const std::vector<QVariantList> rows = t.rows();
        // The opening row, the row under test and the closing row; the value is therefore at index
        // 1, in the display table too.
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[1][field], k.expected);
        // QVariant finds 5 and 5.0 equal, so the type has to be compared separately.
        EXPECT_EQ(rows[1][field].typeId(), k.expected.typeId());
        t.display().setCurrentRow(1);
        const QVariant shownValue = t.display().fieldByName(QString::fromLatin1(k.field)).value();
        // Null and empty are different results here: an empty QString in a QVariant is not null,
        // while the variant made from the bare type is.
        EXPECT_EQ(shownValue.isNull(), k.expected.isNull());
        if (!k.expected.isNull()) {
            EXPECT_EQ(shownValue.toString(), k.expected.toString());
        }
    }
}

} // namespace
