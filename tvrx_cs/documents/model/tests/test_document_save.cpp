// The entry page's document saved into the company database: what is
// staged for a line, the questions of the server's answers, and a page that
// saves twice storing one document.

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocumentLoad.h"
#include "tvrx_cs/documents/model/DocumentSave.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "client/PendingChanges.h"
#include "platform/base/Errors.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Db.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

void addLine(TDocEntryModel &entry, int page, int number, const QString &article, double quantity,
             std::initializer_list<std::pair<const char *, QVariant>> more = {})
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    lines.append();
    lines.fieldByName("NUM_PREDM").setValue(number);
    lines.fieldByName("NAME_PREDM").setValue(article);
    lines.fieldByName("KOLC_PREDM").setValue(quantity);
    lines.fieldByName("Cena_PREDM").setValue(10.0);
    lines.fieldByName("CENA_NACEN").setValue(10.0);
    lines.fieldByName("Sum_PREDM").setValue(10.0 * quantity);
    lines.fieldByName("ID_SCLAD").setValue(1);
    lines.fieldByName("TEST_FACT").setValue(true);
    lines.fieldByName("TEST_SVOB").setValue(true);
    for (const auto &[field, value] : more)
        lines.fieldByName(QString::fromLatin1(field)).setValue(value);
    lines.post();
}

TEST(StagingLinesTest, PricesCarryMarkupAndTaxesPerUnit)
{
    const struct {
        const char *what;
        int page;
        double quantity, markup, tax, rate1, salesRate, salesTax;
        bool salesTaxOn;
        double price, sum; // staged
        const char *kind;
    } cases[] = {
        {"plain", PageOutgoing, 4, 0, 0, 0, 0, 0, false, 10, 40, "Р"},
        {"mark-up", PageBill, 4, 25, 0, 0, 0, 0, false, 12.5, 40, "С"},
        {"tax per unit", PageIncoming, 4, 0, 8, 20, 0, 0, false, 12, 40, "П"},
        {"sales tax per unit", PageOutgoing, 4, 0, 0, 0, 5, 2, true, 10.5, 40, "Р"},
        {"sales tax ignored when the page has none", PageOutgoing, 4, 0, 0, 0, 5, 2, false, 10, 40, "Р"},
        {"issued assembly line", PageAssembly, -4, 0, 0, 0, 0, 0, false, 10, 40, "Р"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TDocEntryModel entry;
        entry.doc.open();
        addLine(entry, c.page, 1, "A1", c.quantity,
                {{"Nacenka", c.markup}, {"nalogMONEY", c.tax}, {"NALOG1_PROC", c.rate1}, {"NAL_PROD", c.salesRate},
                 {"NAL_PR_RUB", c.salesTax}, {"Sum_PREDM", 10.0 * std::abs(c.quantity)}});
        const QList<srv::TStagingLine> staged =
            StagingLinesOf(entry.doc.lines(c.page), c.page, entry.doc.state(c.page), c.salesTaxOn);
        ASSERT_EQ(staged.size(), 1);
        EXPECT_DOUBLE_EQ(staged[0].price, c.price);
        EXPECT_DOUBLE_EQ(std::abs(staged[0].sum), c.sum);
        EXPECT_EQ(staged[0].sum < 0, c.quantity < 0 && c.page == PageAssembly);
        EXPECT_EQ(staged[0].kind, QString::fromUtf8(c.kind));
    }
}

TEST(LoadPriceTest, StoredPricesLoseTaxesAndMarkup)
{
    const struct {
        double price, t1, t2, q, markup, expected;
    } cases[] = {
        {120, 40, 0, 2, 0, 100},     // taxes per unit come off
        {125, 0, 0, 4, 25, 100},     // then the mark-up
        {110, 0, 20, 2, 0, 100},     // sales tax per unit
        {-120, 40, 0, 2, 0, -100},   // a negative price keeps its sign
        {50, 10, 0, 0, -100, 50},    // no quantity, no mark-up basis
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(LoadPriceFromSums(c.price, c.t1, c.t2, c.q, c.markup, 2), c.expected) << c.price << " " << c.markup;
}

class DocumentSaveTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH, NAL1_ART)"
                  " VALUES ('A1', 1, 'Гвозди', 100, 100, 100, 20)");
        prepare(entry);
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return answers.isEmpty() ? AnswerCancel : answers.takeFirst();
        });
    }
    void TearDown() override
    {
        SetEntryPromptHandler(previous);
        CompanyDbTest::TearDown();
    }
    QString stock() { return rowsOf("SELECT KON_KOLCH, REZ_KOLCH FROM SCL_ARTC"); }
    // An outgoing invoice to ORG1 saved unpaid and kept in correction, so
    // the saves below ask only what they are about.
    static void prepare(TDocEntryModel &e)
    {
        e.doc.open();
        e.header(PageOutgoing).date = "15.03.2026";
        e.header(PageOutgoing).recipient = "Альфа";
        e.doc.values(PageOutgoing).OrgCode = "ORG1";
        e.settings.setPageValue("OplD", PageOutgoing, 1);
        e.settings.setPageValue("SMD", PageOutgoing, 0);
        e.settings.setWindowValue("CorrAfterSave", 1);
        e.settings.setPageValue("CAS", PageOutgoing, false); // the saved message goes to the status panel
        e.doc.state(PageOutgoing).Saved = false;
    }

    TDocEntryModel entry;
    TPromptHandler previous;
    QStringList asked;
    QList<int> answers;
};

TEST_P(DocumentSaveTest, SavingTwiceCorrectsTheSavedDocument)
{
    addLine(entry, PageOutgoing, 1, "A1", 7);
    TServerDocumentSaver saver(db());
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    const int id = entry.doc.state(PageOutgoing).DocId;
    EXPECT_GT(id, 0);
    EXPECT_TRUE(entry.doc.state(PageOutgoing).Saved);
    EXPECT_FALSE(entry.header(PageOutgoing).number.isEmpty());
    EXPECT_EQ(stock(), "93 93");
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    // Save pressed again: asked first, then the same document is corrected, not a second one stored.
    answers = {AnswerYes, AnswerNo};
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    EXPECT_EQ(asked, QStringList({"Документ уже был сохранен. Сохранить еще раз?", "Сохранить старую версию документа в архиве?"}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 1);
    EXPECT_EQ(stock(), "93 93");
}

TEST_P(DocumentSaveTest, ShortagesAndBadInputAskOrStop)
{
    TServerDocumentSaver saver(db());
    entry.header(PageOutgoing).date = "31.02.2026";
    addLine(entry, PageOutgoing, 1, "A1", 150);
    EXPECT_FALSE(saver.SaveDocument(entry, PageOutgoing));
    EXPECT_EQ(asked, QStringList{"Неверная дата документа"});

    entry.header(PageOutgoing).date = "15.03.2026";
    asked.clear();
    EXPECT_FALSE(saver.SaveDocument(entry, PageOutgoing)); // Cancel
    EXPECT_EQ(asked, QStringList{"Введенное количество (150) превышает фактический остаток (100)!"});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 0);

    answers = {AnswerYes};
    EXPECT_TRUE(saver.SaveDocument(entry, PageOutgoing));
    EXPECT_EQ(stock(), "-50 -50");

    // A correction of a document that went meanwhile asks whether to store it anew.
    mrl::db::callProcedure(db(), "I_DELETE_NAKL", {{"unicum_num", entry.doc.state(PageOutgoing).DocId}});
    asked.clear();
    answers = {AnswerYes, AnswerNo, AnswerYes, AnswerYes};
    EXPECT_TRUE(saver.SaveDocument(entry, PageOutgoing));
    // The stock tests are on again after a save: the shortage is asked anew.
    EXPECT_EQ(asked, QStringList({"Документ уже был сохранен. Сохранить еще раз?",
                                  "Сохранить старую версию документа в архиве?",
                                  "Не найден старый документ! Продолжать сохранение?",
                                  "Введенное количество (150) превышает фактический остаток (100)!"}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 1);
}

TEST_P(DocumentSaveTest, ALoadedDocumentSavesBackAsItWas)
{
    addLine(entry, PageOutgoing, 1, "A1", 7, {{"Nacenka", 20.0}, {"nalogMONEY", 14.0}, {"NALOG1_PROC", 20.0}});
    addLine(entry, PageOutgoing, 2, "A1", 3, {{"PARTIA", "L2"}});
    TServerDocumentSaver saver(db());
    ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join('\n').toStdString();
    const int id = entry.doc.state(PageOutgoing).DocId;
    const QString lines = "SELECT NUM_PREDMT, NAME_PREDM, KOLC_PREDM, CENA_PREDM, SUM_PREDM, NACENKA, NALOGMONEY, PARTIA"
                          " FROM SCL_MOVE ORDER BY 1";
    const QString saved = rowsOf(lines);

    TDocEntryModel other;
    prepare(other);
    EXPECT_FALSE(LoadDocumentInto(other, PageOutgoing, db(), {id + 100, false, false, true}));
    ASSERT_TRUE(LoadDocumentInto(other, PageOutgoing, db(), {id, false, false, true}));
    EXPECT_EQ(other.doc.lines(PageOutgoing).recordCount(), 2);
    EXPECT_EQ(other.doc.values(PageOutgoing).OrgCode, "ORG1");
    EXPECT_EQ(other.header(PageOutgoing).date, "15.03.2026");
    other.doc.lines(PageOutgoing).first();
    EXPECT_DOUBLE_EQ(other.doc.lines(PageOutgoing).fieldByName("Cena_PREDM").asFloat(), 10);
    // Under correction the document's own 10 are not counted against it.
    EXPECT_DOUBLE_EQ(other.doc.lines(PageOutgoing).fieldByName("FactOstatok").asFloat(), 97);
    answers = {AnswerYes, AnswerNo}; // save again; no archive copy
    ASSERT_TRUE(saver.SaveDocument(other, PageOutgoing)) << asked.join('\n').toStdString();
    EXPECT_EQ(rowsOf(lines).toStdString(), saved.toStdString());
    EXPECT_EQ(stock(), "90 90");

    // As the pattern of a new document it stores a second one.
    TDocEntryModel pattern;
    prepare(pattern);
    ASSERT_TRUE(LoadDocumentInto(pattern, PageOutgoing, db(), {other.doc.state(PageOutgoing).DocId, false, false, false}));
    pattern.header(PageOutgoing).number.clear();
    ASSERT_TRUE(saver.SaveDocument(pattern, PageOutgoing)) << asked.join('\n').toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 2);
    EXPECT_EQ(stock(), "80 80");
}

TEST_P(DocumentSaveTest, DocumentsLoadedTogetherMergeTheirEqualLines)
{
    TServerDocumentSaver saver(db());
    QList<int> ids;
    for (double q : {4.0, 6.0}) {
        TDocEntryModel e;
        prepare(e);
        addLine(e, PageOutgoing, 1, "A1", q, {{"Nacenka", 10.0}, {"Sum_PREDM", 11.0 * q}});
        addLine(e, PageOutgoing, 2, "A1", 1, {{"PARTIA", "L" + QString::number(q)}, {"Sum_PREDM", 10.0}});
        ASSERT_TRUE(saver.SaveDocum(e, PageOutgoing, SaveTagOrdinary)) << asked.join('\n').toStdString();
        ids << e.doc.state(PageOutgoing).DocId;
    }
    TDocEntryModel merged;
    prepare(merged);
    ASSERT_TRUE(LoadDocumentInto(merged, PageOutgoing, db(), {ids[0], false, false, false}));
    ASSERT_TRUE(LoadDocumentInto(merged, PageOutgoing, db(), {ids[1], false, true, false}));
    mrl::data::DataSet &lines = merged.doc.lines(PageOutgoing);
    // A1 without a lot merged (4 + 6), the two lots stayed lines of their own.
    ASSERT_EQ(lines.rowCount(), 3);
    lines.first();
    EXPECT_DOUBLE_EQ(lines.fieldByName("KOLC_PREDM").asFloat(), 10);
    EXPECT_DOUBLE_EQ(lines.fieldByName("Sum_PREDM").asFloat(), 110);
    EXPECT_NEAR(lines.fieldByName("Nacenka").asFloat(), 10, 1e-9);
    EXPECT_EQ(merged.doc.state(PageOutgoing).LoadedDocIds, ids);
}

TEST_P(DocumentSaveTest, TheRequisitesGoWithTheDocumentAndComeBack)
{
    TServerDocumentSaver saver(db());
    addLine(entry, PageOutgoing, 1, "A1", 2);
    TDocValues &v = entry.doc.values(PageOutgoing);
    v.requisites.setText("C_INN_POR", "7701234567");
    v.requisites.setText("L_BANK_POR", "Банк «Восток»");
    v.PayDocDate = QDate(2026, 3, 14);
    ASSERT_TRUE(saver.SaveDocum(entry, PageOutgoing, SaveTagOrdinary)) << asked.join('\n').toStdString();
    TDocEntryModel back;
    prepare(back);
    ASSERT_TRUE(LoadDocumentInto(back, PageOutgoing, db(), {entry.doc.state(PageOutgoing).DocId, false, false, true}));
    EXPECT_EQ(back.doc.values(PageOutgoing).requisites.text("C_INN_POR"), "7701234567");
    EXPECT_EQ(back.doc.values(PageOutgoing).requisites.text("L_BANK_POR"), "Банк «Восток»");
    EXPECT_EQ(back.doc.values(PageOutgoing).PayDocDate, QDate(2026, 3, 14));
}

// The procedures of the suite with a site's AFTER_SAVE that fails.
struct FailingAfterSave final : mrl::db::ProcedureLibrary {
    const mrl::db::ProcedureFn *find(const QString &name) const override
    {
        if (name.compare("AFTER_SAVE", Qt::CaseInsensitive) == 0)
            return &failing;
        return srv::ProcedureRegistry::instance().find(name);
    }
    mrl::db::ProcedureFn failing = [](mrl::db::ProcContext &) -> mrl::db::ProcResult { throw mrl::Error("нет связи"); };
};

TEST_P(DocumentSaveTest, PointsAndMarksReachTheStoredLines)
{
    const struct {
        int tag;
        const char *number;
        const char *table;
    } cases[] = {{SaveTagOrdinary, "15", "SCL_MOVE"}, {SaveTagArchive, "16", "SCL_ARCM"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        TDocEntryModel e;
        prepare(e);
        e.header(PageOutgoing).number = QString::fromLatin1(c.number);
        addLine(e, PageOutgoing, 1, "A1", 2, {{"BALLS1", 3.5}, {"OS_OTM", "срочно"}});
        TServerDocumentSaver saver(db());
        ASSERT_TRUE(saver.SaveDocum(e, PageOutgoing, c.tag)) << asked.join('\n').toStdString();
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT BALL1, OS_OTM FROM %1 WHERE UNICUM_NUM = :u").arg(QLatin1String(c.table)),
                         {{"u", e.SavedIds.value(0)}}),
                  "3.5 срочно") << asked.join('\n').toStdString();
    }
}

TEST_P(DocumentSaveTest, AFollowUpThatFailsLeavesOneDocumentWhenSavedAgain)
{
    FailingAfterSave library;
    mrl::db::installProcedureLibrary(&library);
    entry.settings.setPageValue("ActionAfterSave", PageOutgoing, "NO");
    entry.settings.setWindowValue("CorrAfterSave", 0);
    addLine(entry, PageOutgoing, 1, "A1", 7);
    TServerDocumentSaver saver(db());
    QList<quint8> notices;
    SetBroadcastChangeHandler([&](quint8 kind, const QList<int> &, qint16, double, double, quint32) { notices << kind; });
    EXPECT_TRUE(saver.SaveDocument(entry, PageOutgoing));
    EXPECT_EQ(asked, QStringList{"Документ сохранен, но дополнительные данные не записаны: нет связи"});
    EXPECT_EQ(notices, (QList<quint8>{19, 13, 18, 13})) << "the other workstations hear of the stored document";
    EXPECT_GT(entry.doc.state(PageOutgoing).DocId, 0) << "the page corrects the stored document";
    asked.clear();
    answers = {AnswerYes, AnswerNo};
    EXPECT_TRUE(saver.SaveDocument(entry, PageOutgoing));
    EXPECT_EQ(asked.first(), "Документ уже был сохранен. Сохранить еще раз?");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 1);
    EXPECT_EQ(stock(), "93 93");
    SetBroadcastChangeHandler({});
    srv::installProcedures();
}

MAREL_DB_ENGINES(DocumentSaveTest);

} // namespace
