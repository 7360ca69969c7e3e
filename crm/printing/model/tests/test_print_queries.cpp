// The data of printed records on both engines: the contact query's rows
// per linked person with the date and time apart, a contract without an
// organisation, the type names the organisation query joins and their
// refill in one transaction, and keys that are bound, not pasted.

#include "crm/printing/model/PrintQueries.h"

#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace crm {
namespace {

// Rewinds the set and reads it to the end, so it can be called on a set already read, and leaves
// it after the last row. A null prints as nothing, like an empty text, and a set without rows
// gives an empty string.
QString Values(mrl::data::DataSet &ds, const QStringList &columns)
{
    QStringList rows;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList row;
        for (const QString &c : columns)
            row << ds.fieldByName(c).asString();
        rows << row.join(" | ");
    }
    return rows.join("\n");
}

// Seeds four partners whose types cover the cases of the organisation query: none, two page codes
// and the code "П", which no page supplies. Only ГАСБАЛ has a row with a web address. Labels and
// Codes run in parallel, so "Лиды" belongs to "Л"; the apostrophe in the other label would break a
// query that pasted it in.
class PrintQueriesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        for (const auto &[code, type] : {std::pair{"ГАСБАЛ", ""}, {"ЛИД1", "Л"}, {"КАВЫЧ", "Ж"}, {"ПАРТН", "П"}})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES (:c, :n, :t)",
                      {{"c", QString::fromUtf8(code)}, {"n", QStringLiteral("Фирма ") + QString::fromUtf8(code)},
                       {"t", QString::fromUtf8(type)}});
        db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES ('ГАСБАЛ')");
        db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES ('ЛИД1')");
        db().exec("INSERT INTO CRM_PARTNER_INFO (PI_PL_N_USER, PI_WWW) VALUES ('ГАСБАЛ', 'gasbal.example.org')");
        pages.Labels = QStringList{"Лиды", "Д'Артаньян и К°"};
        pages.Codes = QStringList{"Л", "Ж"};
    }
    // Adds a contact of ГАСБАЛ with its people and returns its id, counting on the newest row
    // having the highest one. The one-digit hour, 9:05:07, shows how the time is formatted.
    int insertContact(const QStringList &people)
    {
        db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_DATE, CN_DESCR) VALUES ('ГАСБАЛ', :d, 'звонок')",
                  {{"d", QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7))}});
        const int id = db().scalar("SELECT MAX(CN_ID) FROM CRM_CONTACTS").toInt();
        for (const QString &p : people) {
            // A missing part of the name becomes an empty string: "Петрова Анна" has no third
            // part.
            const QStringList parts = p.split(' ');
            db().exec("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME, CP_NAME1, CP_NAME2) VALUES ('ГАСБАЛ', :a, :b, :c)",
                      {{"a", parts.value(0)}, {"b", parts.value(1)}, {"c", parts.value(2)}});
            // The link finds its person by the highest id, so it has to follow directly after that
            // person's insert.
            db().exec("INSERT INTO CRM_CONTACT_LINKS (CL_CN_ID, CL_CP_ID) VALUES (:cn, (SELECT MAX(CP_ID) FROM CRM_CONTACT_PEOPLE))",
                      {{"cn", id}});
        }
        return id;
    }
    TOrganizPageStorage pages;
};

TEST_P(PrintQueriesTest, AContactGivesARowPerLinkedPersonAndItsDateAndTimeApart)
{
    const int two = insertContact({"Иванов Иван Иванович", "Петрова Анна"});
    const int none = insertContact({});
    const QStringList columns{"CN_DESCR", "CP_NAME", "CN_DATECALC", "CN_TIMECALC"};
    auto q = OpenHistoryContactQuery(db(), QString::number(two));
    // The second name ends in a blank before the separator, because the empty third part still
    // brings its own blank: "Петрова Анна" plus " " plus nothing.
    EXPECT_EQ(Values(*q, columns), "звонок | Иванов Иван Иванович | 01.03.2026 | 9:05:07\n"
                                   "звонок | Петрова Анна  | 01.03.2026 | 9:05:07");
    // A contact without people still gives one row, and the name in it is null instead of a string
    // of blanks.
    q = OpenHistoryContactQuery(db(), QString::number(none));
    EXPECT_EQ(Values(*q, columns), "звонок |  | 01.03.2026 | 9:05:07");
    EXPECT_TRUE(q->fieldByName("CP_NAME").isNull());
    // Keys that are empty, not a number, carry extra SQL or match no contact give an empty set,
    // not an error.
    for (const char *key : {"", "x", "1 OR 1=1", "99999"})
        EXPECT_TRUE(OpenHistoryContactQuery(db(), key)->isEmpty()) << key;
}

TEST_P(PrintQueriesTest, AContractWithoutALinkHasNoOrganisationAndOneWithLinksItsFirst)
{
    db().exec("INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE) VALUES ('Поставка')");
    db().exec("INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE) VALUES ('Новый')");
    db().exec("INSERT INTO CRM_DOGOVORS (DG_NUMBER, DG_DOPNUMBER, DG_TD_VALUE, DG_SD_VALUE) VALUES (7, 'А', 'Поставка', 'Новый')");
    const QString dg = db().scalar("SELECT MAX(DG_ID) FROM CRM_DOGOVORS").toString();
    // Without a link the partner is an empty string, and the organisation query takes that as a
    // key that finds nothing.
    EXPECT_EQ(GetContractPartner(db(), dg), "");
    EXPECT_TRUE(OpenOrganizPrintQuery(db(), pages, GetContractPartner(db(), dg))->isEmpty());
    // ЛИД1 is linked first although ГАСБАЛ comes first in the alphabet, so the result below shows
    // that the order of linking decides.
    for (const char *org : {"ЛИД1", "ГАСБАЛ"})
        db().exec("INSERT INTO CRM_DOGOVOR_LINKS (DL_DG_ID, DL_PL_N_USER) VALUES (:d, :o)", {{"d", dg.toInt()}, {"o", QString::fromUtf8(org)}});
    EXPECT_EQ(GetContractPartner(db(), dg), "ЛИД1");
    EXPECT_EQ(Values(*OpenContractQuery(db(), dg), {"DG_NUMBER", "DG_DOPNUMBER"}), "7 | А");
    EXPECT_TRUE(OpenContractQuery(db(), dg + " OR 1=1")->isEmpty());
}

TEST_P(PrintQueriesTest, TheOrganisationJoinsItsTypeOrPageNameFromATableRefilledWhole)
{
    // A leftover row that the refill has to remove; it is absent from the full listing below.
    db().exec("INSERT INTO _PARTNER_TYPES (_TYPES, _DESCR) VALUES ('Z', 'старый тип')");
    // An empty type reads "Отсутствует", "Л" and "Ж" take their page labels, and "П" has a name of
    // its own. The last key holds a quote and a condition and must match no partner.
    const struct {
        const char *code;
        const char *row;
    } cases[] = {
        {"ГАСБАЛ", "ГАСБАЛ | Отсутствует | gasbal.example.org"},
        {"ЛИД1", "ЛИД1 | Лиды | "},
        {"КАВЫЧ", "КАВЫЧ | Д'Артаньян и К° | "},
        {"ПАРТН", "ПАРТН | Партнер | "},
        {"ГАСБАЛ' OR ''='", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Values(*OpenOrganizPrintQuery(db(), pages, QString::fromUtf8(c.code)), {"N_USER", "_DESCR", "PI_WWW"}),
                  QString::fromUtf8(c.row))
            << c.code;
    // Eight rows: the two pages and six types that the pages do not supply.
    EXPECT_EQ(rowsOf("SELECT _TYPES, _DESCR FROM _PARTNER_TYPES ORDER BY _DESCR"),
              "Ж Д'Артаньян и К° | Д Дилер | Л Лиды | Я Моя орган-я |  Отсутствует | П Партнер | К Покупатель"
              " | Т Поставщик");

    // A page whose code is taken fails the refill; the table stays whole.
    TOrganizPageStorage clash = pages;
    // "П" already belongs to "Партнер", so the refill fails partway. The count of eight afterwards
    // shows that the rows cleared for it came back.
    clash.Labels << "Ещё партнёры";
    clash.Codes << "П";
    EXPECT_THROW(OpenOrganizPrintQuery(db(), clash, "ГАСБАЛ"), mrl::Error);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM _PARTNER_TYPES"), "8");
}

TEST_P(PrintQueriesTest, AContactPersonHasHisFullNameAndResponsiblePersonsAreMatchedAsWritten)
{
    // The third name part is NULL here, not empty, and must not turn the whole joined name into
    // null; its blank stays, as the expected text shows.
    db().exec("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME, CP_NAME1, CP_NAME2, CP_POSITION, CP_EMAIL)"
              " VALUES ('ГАСБАЛ', 'Сидоров', 'Олег', NULL, 'Директор', 'o@gasbal.example.org')");
    const QString cp = db().scalar("SELECT MAX(CP_ID) FROM CRM_CONTACT_PEOPLE").toString();
    EXPECT_EQ(Values(*OpenContactPersonQuery(db(), cp), {"CP_NAME", "CP_POSITION", "CP_EMAIL"}),
              "Сидоров Олег  | Директор | o@gasbal.example.org");
    db().exec("INSERT INTO CRM_PARTNER_PEOPLE (PP_PL_N_USER, PP_CODE, PP_TYPE, PP_POSITION, PP_NAME)"
              " VALUES ('ГАСБАЛ', '1', 'Р', 'директора', 'Сидорова О.')");
    // Kind "И" gives the person's name and "Д" the position. Code and case must match the stored
    // row exactly: " 1" is not trimmed, and a miss gives an empty string.
    const struct {
        const char *code, *gramCase, *kind, *value;
    } cases[] = {
        {"1", "Р", "И", "Сидорова О."}, {"1", "Р", "Д", "директора"}, {"1", "И", "И", ""}, {" 1", "Р", "И", ""}, {"2", "Р", "И", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResponsiblePerson(db(), "ГАСБАЛ", c.code, c.gramCase, c.kind), QString::fromUtf8(c.value))
            << c.code << c.gramCase << c.kind;
}

MAREL_DB_ENGINES(PrintQueriesTest);

} // namespace
} // namespace crm
