// Template data sets reading through the read-only gate, on both engines:
// a query with its markers bound, a table of the schema, and the refusals
// named after the element.

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/ReportData.h"
#include "platform/db/testing/TestDatabases.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"

#include <gtest/gtest.h>

namespace {

namespace pr = mrl::print;

// Fixture for template data sets on a live database. SetUp leaves the table SCL_ARTC with rows A1
// and A2, the template's database name mapped to the test database, and the element classes
// registered; form() wraps a data set in a small report and printed() lays that report out.
class FormDataTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be looked
        // up here before anything uses the database.
        if (IsSkipped())
            return;
        const mrl::db::Dialect &d = db().dialect();
        // Column types come from the dialect, so the same statement creates the table on either
        // engine.
        db().exec("CREATE TABLE SCL_ARTC (COD_ARTIC " + d.columnType("varchar(20)") + " PRIMARY KEY, NAME_ARTIC "
                  + d.columnType("varchar(200)") + ", ID_SCLAD " + d.columnType("int") + ")");
        db().exec(QStringLiteral("INSERT INTO SCL_ARTC VALUES ('A1', 'Молоко', 1)"));
        db().exec(QStringLiteral("INSERT INTO SCL_ARTC VALUES ('A2', 'Хлеб', 2)"));
        // The mapping is reached through static functions and belongs to no test, so TearDown
        // clears it. The tests spell the name in other cases, 'marelmain' and 'MARELMAIN', and
        // still have to reach this database.
        mrl::db::ReportData::mapDatabaseName(QStringLiteral("MarelMain"), db().name());
        pr::RegisterElementClasses();
    }
    void TearDown() override
    {
        mrl::db::ReportData::clearDatabaseNames();
        // The connection named after the test database plus ".report" is there only if something
        // opened it, hence the null check. It goes before the base class takes down its own part.
        // The temporary copy is what remove() is called on, ro being const.
        const mrl::db::Database ro = mrl::db::Database::find(db().name() + QStringLiteral(".report"));
        if (!ro.isNull())
            mrl::db::Database(ro).remove();
        EngineTest::TearDown();
    }

    // The data set passed in has to be an element named Data1, because DS refers to that name, and
    // its text has to end with a line break, because the next object follows directly. The text
    // element and DS come out bound whatever the order of declaration.
    static QByteArray form(const QString &dataSet)
    {
        return QStringLiteral("object TIDesignForm\n"
                              "  object QuickReport1: TQuickReport\n    DataSource = DS\n  end\n"
                              "  object Detail: TQRBand\n    Height = 20\n    BandType = rbDetail\n"
                              "    object N: TQRDBText\n      DataSource = DS\n      DataField = 'NAME_ARTIC'\n"
                              "    end\n  end\n"
                              "%1"
                              "  object DS: TDataSource\n    DataSet = Data1\n  end\n"
                              "end\n")
            .arg(dataSet)
            .toUtf8();
    }
    // Texts of the first page in the order of its items. A report without pages gives an empty
    // list, since value(0) then yields an empty page.
    static QStringList printed(pr::TIDesignForm &doc)
    {
        pr::BandReport report(doc);
        report.layoutOnPage();
        QStringList out;
        for (const pr::PageItem &item : report.pages().value(0).items)
            out.append(item.text);
        return out;
    }
};

TEST_P(FormDataTest, QueryAndTableReadTheirRows)
{
    const auto query = pr::LoadRunDocument(form(QStringLiteral(
                                               "  object Data1: TQuery\n    DatabaseName = 'marelmain'\n"
                                               "    SQL.Strings = (\n      'select NAME_ARTIC from SCL_ARTC'\n"
                                               "      'where ID_SCLAD = :ID_SCLAD')\n  end\n")),
                                           false);
    auto *q = qobject_cast<pr::TQuery *>(query->findElement(QStringLiteral("Data1")));
    ASSERT_NE(q, nullptr);
    // The marker is listed without its colon and in the letters of the SQL; the same spelling is
    // the key for its value.
    EXPECT_EQ(q->paramNames(), QStringList{QStringLiteral("ID_SCLAD")});
    // The value has to be in place before printed() builds the BandReport, as building it already
    // opens the data. With 2 bound, only the row A2 passes the condition.
    q->ParamValues.insert(QStringLiteral("ID_SCLAD"), 2);
    EXPECT_EQ(printed(*query), QStringList{QStringLiteral("Хлеб")});

    // Both names are in another case than the ones they were created or mapped under, and no
    // condition applies, so both rows are printed.
    const auto table = pr::LoadRunDocument(
        form(QStringLiteral("  object Data1: TTable\n    DatabaseName = 'MARELMAIN'\n    TableName = 'scl_artc'\n  end\n")),
        false);
    EXPECT_EQ(printed(*table), QStringList({QStringLiteral("Молоко"), QStringLiteral("Хлеб")}));
}

// A price column of a decimal type: whole and fractional values in one
// column, shown as the run shows numbers or in the field's display format.
TEST_P(FormDataTest, FieldsOfTheQueryGiveTheirDisplayFormat)
{
    const mrl::db::Dialect &d = db().dialect();
    db().exec("CREATE TABLE PRICES (NAME_ARTIC " + d.columnType("varchar(20)") + ", CENA "
              + d.columnType("decimal(15,2)") + ")");
    // Numeric order puts 65, 94.4 and 1250.5 in this sequence; sorted as text, 1250.5 would come
    // first.
    db().exec(QStringLiteral("INSERT INTO PRICES VALUES ('Соль', 65)"));
    db().exec(QStringLiteral("INSERT INTO PRICES VALUES ('Сахар', 94.4)"));
    db().exec(QStringLiteral("INSERT INTO PRICES VALUES ('Мед', 1250.5)"));
    struct Case {
        const char *what;
        const char *fields;
        QStringList printed;
    };
    // The column keeps two decimals, yet without a format 65 prints as "65" and 94.4 as "94.4",
    // with no trailing zeros. The format turns 1250.5 into "1,250.50". Its field names the column
    // as 'cena', so the match with CENA ignores case.
    const Case cases[] = {
        {"no fields", "", {"65", "94.4", "1250.5"}},
        {"a money format", "    object Data1CENA: TFloatField\n      FieldName = 'cena'\n"
                           "      DisplayFormat = '#,##0.00'\n    end\n",
         {"65.00", "94.40", "1,250.50"}},
        {"a field without a format", "    object Data1CENA: TFloatField\n      FieldName = 'CENA'\n    end\n",
         {"65", "94.4", "1250.5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A form of its own instead of form(): the printed column is CENA, and the field objects
        // go inside Data1, after its SQL and before its end.
        const auto doc = pr::LoadRunDocument(
            QStringLiteral("object TIDesignForm\n"
                           "  object QuickReport1: TQuickReport\n    DataSource = DS\n  end\n"
                           "  object Detail: TQRBand\n    Height = 20\n    BandType = rbDetail\n"
                           "    object P: TQRDBText\n      DataSource = DS\n      DataField = 'CENA'\n"
                           "    end\n  end\n"
                           "  object Data1: TQuery\n    DatabaseName = 'MarelMain'\n"
                           "    SQL.Strings = (\n      'select CENA from PRICES order by CENA')\n%1  end\n"
                           "  object DS: TDataSource\n    DataSet = Data1\n  end\n"
                           "end\n")
                .arg(QString::fromUtf8(c.fields))
                .toUtf8(),
            false);
        EXPECT_EQ(printed(*doc), c.printed);
    }
}

TEST_P(FormDataTest, RefusalsNameTheElement)
{
    struct Case {
        const char *what;
        const char *dataSet;
        const char *message;
    };
    // The T-SQL query is a single SELECT, so it gets past the check that stops the delete and
    // fails only when it is run; the two messages tell these stages apart. Each message is a part
    // of the whole, so further detail may follow it.
    const Case cases[] = {
        {"table outside the schema",
         "  object Data1: TTable\n    DatabaseName = 'MarelMain'\n    TableName = 'NO_SUCH'\n  end\n",
         "Элемент \"Data1\": Нет таблицы \"NO_SUCH\""},
        {"folder as the database",
         "  object Data1: TTable\n    DatabaseName = 'C:\\MAREL'\n    TableName = 'SCL_ARTC'\n  end\n",
         "Элемент \"Data1\": Папка"},
        {"a user's T-SQL",
         "  object Data1: TQuery\n    DatabaseName = 'MarelMain'\n"
         "    SQL.Strings = (\n      'select top 5 * from SCL_ARTC (nolock)')\n  end\n",
         "Элемент \"Data1\": Запрос шаблона не выполнен"},
        {"a write", "  object Data1: TQuery\n    DatabaseName = 'MarelMain'\n"
                    "    SQL.Strings = (\n      'delete from SCL_ARTC')\n  end\n",
         "Элемент \"Data1\": Запрос шаблона должен быть одним SELECT"},
        {"an unregistered procedure", "  object Data1: TStoredProc\n    DatabaseName = 'MarelMain'\n"
                                      "    StoredProcName = 'sp_who'\n  end\n",
         "Элемент \"Data1\": Процедура \"sp_who\" недоступна"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Loading stands outside the try: these templates are well formed, and the refusal has to
        // come from building the report.
        const auto doc = pr::LoadRunDocument(form(QString::fromUtf8(c.dataSet)), false);
        try {
            pr::BandReport report(*doc);
            // A non-fatal failure, so that the remaining cases still run.
            ADD_FAILURE() << "opened";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
    // Both rows are still there, so the refused delete did not touch the table.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_ARTC")).toInt(), 2);
}

// The TEST_P bodies above run only through an instantiation; this one supplies the engines.
MAREL_DB_ENGINES(FormDataTest);

} // namespace
