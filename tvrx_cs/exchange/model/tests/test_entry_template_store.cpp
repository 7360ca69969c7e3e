// The template editor's data: posts, copies, kinds of operation added once,
// the lists of its modes, the excise formula and refused writes in words.

#include "tvrx_cs/exchange/model/EntryTemplateStore.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace tvrx::exchange;

namespace {

TEST(EntryTemplateRules, ChecksSwitchesAndTheExciseFormula)
{
    // A fresh row has neither name nor accounts. The checks stop at the first failure, so the
    // missing name is reported before the missing accounts.
    TTemplateRow row = TTemplateRow::Fresh();
    EXPECT_EQ(TEntryTemplateStore::Validate(row), "Не введено имя операции!");
    row.values["NAME_ARTIC"] = "Реализация";
    row.values["DEB_SCHET"] = "62";
    // One account is not enough: with the debit filled in, the same message still stands until the
    // credit is there too.
    EXPECT_EQ(TEntryTemplateStore::Validate(row), "Не введен дебет или кредит счета!");
    row.values["CRED_SCHET"] = "90.1";
    EXPECT_EQ(TEntryTemplateStore::Validate(row), QString());

    // The summation flags exclude one another: setting one clears the one set before. Here
    // PO_TOVAR replaces SUM_PO_DOK and is then replaced by RASH_NAKL_PEREM.
    row.SetSummation("SUM_PO_DOK", true);
    row.SetSummation("PO_TOVAR", true);
    EXPECT_TRUE(row.flag("PO_TOVAR"));
    EXPECT_FALSE(row.flag("SUM_PO_DOK"));
    row.SetSummation("RASH_NAKL_PEREM", true);
    EXPECT_FALSE(row.flag("PO_TOVAR"));

    // The chosen type becomes the argument of SUM_AKCIZ, replacing one already there. Outer blanks
    // are dropped and the name is recognised in any case but kept as typed. Any other formula
    // comes back unchanged with an error.
    const struct Case {
        const char *formula, *type, *result, *error;
    } cases[] = {
        {"SUM_AKCIZ", "Пиво", "SUM_AKCIZ('Пиво')", ""},
        {"SUM_AKCIZ('Вино')", "Пиво", "SUM_AKCIZ('Пиво')", ""},
        {"  sum_akciz ", "Пиво", "sum_akciz('Пиво')", ""},
        {"SUM_NAL", "Пиво", "SUM_NAL", "Выбор типа товаров толко для расчёта акцизов (SUM_AKCIZ)"},
    };
    for (const Case &c : cases) {
        const TExciseFormula f = ExciseFormula(QString::fromUtf8(c.formula), QString::fromUtf8(c.type));
        EXPECT_EQ(f.formula, QString::fromUtf8(c.result)) << c.formula;
        EXPECT_EQ(f.error, QString::fromUtf8(c.error)) << c.formula;
    }
    // Pins the size of the function list, so adding or removing a function means changing this
    // number as well.
    EXPECT_EQ(FormulaFunctions().size(), 61u);
}

class EntryTemplateStoreTest : public marel::testing::CompanyDbTest {
protected:
    // Gives a row that can be posted as it is. NAL is not set here and comes from Fresh(); the
    // refusal test clears it to provoke the error.
    TTemplateRow row(const char *name, const char *section = "Реализация", const char *kind = "")
    {
        TTemplateRow r = TTemplateRow::Fresh();
        r.values["NAME_ARTIC"] = QString::fromUtf8(name);
        r.values["NGROUP_TVR"] = QString::fromUtf8(section);
        r.values["NGROUP_TV1"] = QStringLiteral("Опт");
        r.values["DEB_SCHET"] = "62";
        r.values["CRED_SCHET"] = "90.1";
        r.values["VID_OPER"] = QString::fromUtf8(kind);
        r.values["RASH_NAKL"] = true;
        r.values["AN_DEBET1"] = QStringLiteral("<<Организация>>");
        return r;
    }
};

TEST_P(EntryTemplateStoreTest, PostsCopiesAndListsTemplates)
{
    TEntryTemplateStore store(db());
    // The quotation marks in the section name are deliberate: the name is stored and later used to
    // look up subsections, and must come through both intact.
    TTemplateRow first = row("Списание товара", "Склад \"Главный\"", "Списание");
    ASSERT_EQ(store.Post(first), QString());
    // Post writes the new key back into the row, which is what makes a later Post of the same row
    // an update.
    ASSERT_TRUE(first.id().isValid());
    TTemplateRow second = row("Списание брака", "Склад \"Главный\"", "списание");
    ASSERT_EQ(store.Post(second), QString());
    // The second kind differs from the first only in case, so no second row is added and the first
    // spelling stays.
    EXPECT_EQ(rowsOf("SELECT SIGNIFIC FROM VID_OPER WHERE SIGNIFIC IN ('Списание', 'списание')"), "Списание");

    // The copy carries no key of its own yet, so posting it inserts a new template beside the
    // first.
    TTemplateRow copy = first.Copy();
    ASSERT_EQ(store.Post(copy), QString());
    EXPECT_NE(copy.id(), first.id());
    // The comparison is made in the database. NULL never equals NULL in SQL, so a 1 also proves
    // that the compared columns were filled.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_BUH1 b JOIN SCL_BUH1 c ON c.ID_BUH = :c AND b.ID_BUH = :f"
                     " AND c.NAME_ARTIC = b.NAME_ARTIC AND c.AN_DEBET1 = b.AN_DEBET1 AND c.RASH_NAKL = b.RASH_NAKL"
                     " AND c.NAL = b.NAL",
                     {{"c", copy.id()}, {"f", first.id()}}),
              "1");

    first.values["NAME_ARTIC"] = QStringLiteral("Списание со склада");
    ASSERT_EQ(store.Post(first), QString());
    // Still three, the two posted rows and the copy: the renamed template was updated in place.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_BUH1").toInt(), 3);

    EXPECT_EQ(store.Subsections(QStringLiteral("Склад \"Главный\"")), QStringList{"Опт"});
    TTemplateFilter filter;
    filter.from = ListKinds;
    // The kind is matched exactly as spelled. The first template and its copy hold "Списание", so
    // only "Списание брака" is listed.
    filter.kind = QStringLiteral("списание");
    const std::vector<TTemplateListRow> listed = store.List(ListTemplates, filter);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].cells[1], "Списание брака");
    EXPECT_EQ(listed[0].cells[15], "+"); // RASH_NAKL
    EXPECT_EQ(TemplateListCaption(ListTemplates, filter), "Операции вида списание");

    ASSERT_EQ(store.Delete(*listed[0].row), QString());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_BUH1").toInt(), 2);
}

// A template kept without a subsection, NULL as the older rows and the demo
// plan have it or blank as the editor posts it, is under the one blank
// subsection of its section and listed from there.
TEST_P(EntryTemplateStoreTest, TemplatesWithoutASubsectionAreListedUnderTheBlankOne)
{
    TEntryTemplateStore store(db());
    TTemplateRow blank = row("Выручка");
    blank.values["NGROUP_TV1"] = QString();
    ASSERT_EQ(store.Post(blank), QString());
    TTemplateRow wholesale = row("Выручка опт");
    ASSERT_EQ(store.Post(wholesale), QString());
    // Written past the store so that NGROUP_TV1 is really NULL, beside the blank value posted
    // above.
    db().exec("INSERT INTO SCL_BUH1 (NAME_ARTIC, NGROUP_TVR, DEB_SCHET, CRED_SCHET, NAL, AVTO)"
              " VALUES ('НДС', 'Реализация', '90.3', '68', 0, 1)");

    // Three templates give two subsections, because NULL and blank fall together into one empty
    // name.
    EXPECT_EQ(store.Subsections(QStringLiteral("Реализация")), (QStringList{"", "Опт"}));
    TTemplateFilter filter;
    // The subsection in the filter is left empty, which means the blank one and not any: "Выручка
    // опт" has to stay out of the list.
    filter.from = ListSubsections;
    filter.section = QStringLiteral("Реализация");
    const std::vector<TTemplateListRow> listed = store.List(ListTemplates, filter);
    QStringList names;
    for (const TTemplateListRow &r : listed)
        names << r.cells[1];
    EXPECT_EQ(names, (QStringList{"Выручка", "НДС"}));
}

// A refused post says which field, in the user's words, and stores nothing.
TEST_P(EntryTemplateStoreTest, ARefusedPostIsToldByItsKind)
{
    TEntryTemplateStore store(db());
    TTemplateRow r = row("Без признака наличности");
    r.values["NAL"] = QVariant();
    const QString refusal = store.Post(r);
    // The parts are separated by tabs: the message for the user, the table, an empty part and the
    // column.
    EXPECT_EQ(refusal, "Поле Нал/Бнал должно быть заполнено\tSCL_BUH1\t\tNAL");
    // The row gets no key from a refused post, so it still counts as new when it is corrected and
    // posted again.
    EXPECT_FALSE(r.id().isValid());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_BUH1").toInt(), 0);
}

} // namespace

MAREL_DB_ENGINES(EntryTemplateStoreTest);
