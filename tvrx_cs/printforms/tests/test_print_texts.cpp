// The texts of print forms as the engine prints them: document variables
// with and without a document, memo lines of multi-line lists, PRINTIT,
// the registers between elements and prints, component values, the error
// box of a marker, and PARAMSBYNAME reopening a query (both engines).

#include "clientui/MessageDlg.h"
#include "clientui/PrintFormTexts.h"
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/ReportData.h"
#include "platform/db/testing/TestDatabases.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormFixture.h"
#include "tvrx_cs/core/model/OtborInfo.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/PrintTexts.h"
#include "tvrx_cs/printforms/model/DocVariables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace pr = mrl::print;
using namespace tvrx;

// A form of bands, each "TYPE|element text|element text...", labels; an
// element text starting with "memo:" is a memo whose lines are split at "/".
QByteArray formOf(const QStringList &bands, const QString &extra = {})
{
    QString text = QStringLiteral("object TIDesignForm\n  object QuickReport1: TQuickReport\n"
                                  "    DataSource = DS\n  end\n");
    // Bands and elements are numbered as they are built: the first text of the first band becomes
    // Label0_1, the second Label0_2. The error boxes and findElement calls in the tests rely on
    // these names, so reordering a band's texts changes what they must expect.
    int n = 0;
    for (const QString &band : bands) {
        const QStringList parts = band.split(u'|');
        text += QStringLiteral("  object Band%1: TQRBand\n    Height = 20\n    BandType = %2\n").arg(n).arg(parts[0]);
        for (int i = 1; i < parts.size(); ++i) {
            QString t = parts[i];
            // Markers carry string literals in quotes, and the text sits inside a quoted string of
            // the form, so RUSDATE('x') must be written with doubled quotes to be read back
            // unchanged.
            t.replace(u'\'', QStringLiteral("''"));
            // The five characters of "memo:" are cut off before the split. A slash inside a memo
            // line cannot be expressed, since it would start a new line.
            if (t.startsWith(QLatin1String("memo:"))) {
                QString lines;
                for (const QString &line : t.mid(5).split(u'/'))
                    lines += QStringLiteral(" '%1'").arg(line);
                // The lines are substituted last, so a percent sign with a digit inside a test
                // text is not taken for one of the placeholders. Memos of a band are placed 20
                // apart downwards.
                text += QStringLiteral("    object Memo%1_%2: TProgMemo\n      Top = %3\n      Lines.Strings = (%4)\n"
                                       "    end\n")
                            .arg(n)
                            .arg(i)
                            .arg(i * 20)
                            .arg(lines);
            } else {
                // Labels of a band are placed 200 apart from left to right, in the order the tests
                // list their expected texts.
                text += QStringLiteral("    object Label%1_%2: TProgLabel\n      Left = %3\n      Caption = '%4'\n"
                                       "    end\n")
                            .arg(n)
                            .arg(i)
                            .arg(i * 200)
                            .arg(t);
            }
        }
        text += QStringLiteral("  end\n");
        ++n;
    }
    // The extra text lands at form level, beside the bands and not inside one, which is how a test
    // adds a query, a procedure or a total.
    text += extra;
    // printQuery looks for this DS block by its exact text to link it to Query1. If the spacing
    // changes here without changing there, the replacement finds nothing and DS stays without a
    // data set.
    text += QStringLiteral("  object DS: TDataSource\n  end\nend\n");
    return mrl::codepage::toCp1251(text); // the text form of templates is cp1251
}

// What the pages show, item by item, empty texts left out.
QStringList printed(pr::TIDesignForm &doc)
{
    // Laying out is what evaluates the markers, so an error in a marker leaves through this
    // function as an exception and no texts are returned.
    pr::BandReport report(doc);
    report.layoutOnPage();
    return pr::LaidOutTexts(report);
}

// The numbers are chosen for the register test: QTY minus 2 is 0 for the first and third rows and
// 1 for the second, and SUMMA adds up to 121.
const QByteArray Rows = "[DS]\nNAME:S\tQTY:F\tSUMMA:F\n"
                        "Молоко\t2\t100.5\n"
                        "Хлеб\t3\t20\n"
                        "Сыр\t2\t0.5\n";

// The engine with the print texts, and the boxes they show, for one test.
class PrintTextsInstalled {
public:
    PrintTextsInstalled()
    {
        pr::RegisterElementClasses();
        InstallPrintTextHooks();
        // Boxes are answered with Ok at once and recorded, so a test can check their text without
        // a dialog. The lambda keeps a pointer to this object, which therefore has to stay in
        // place until the destructor puts the previous responder back.
        m_previous = SetMessageResponder([this](const TMessageRequest &r) {
            boxes << r.text;
            return QMessageBox::Ok;
        });
    }
    ~PrintTextsInstalled()
    {
        SetMessageResponder(m_previous);
        pr::SetElementTextHooks({}, {});
        // Registers outlive a print, so without this reset a value such as Reserv5 = 1 would be
        // seen by the next test.
        InitPrintRegisters();
    }
    // Texts in the order they were shown. They pile up over several prints of one test, so a test
    // that expects a fresh list clears it first.
    QStringList boxes;

private:
    TMessageResponder m_previous;
};

class PrintTextsTest : public ::testing::Test {
protected:
    // A new document and new rows are made for each call. What carries over from one call to the
    // next within a test is the global state: registers, the current document and the recorded
    // boxes.
    QStringList print(const QStringList &bands, const QByteArray &rows = Rows)
    {
        std::unique_ptr<pr::TIDesignForm> doc = pr::LoadRunDocument(formOf(bands), false);
        pr::FormFixture fixture(rows);
        fixture.bind(*doc);
        return printed(*doc);
    }

    PrintTextsInstalled installed;
    QStringList &boxes = installed.boxes;
};

TEST_F(PrintTextsTest, DocumentVariablesWithAndWithoutADocument)
{
    // The own firm is global and is not restored by the fixture, so the test sets it back to an
    // empty one at its end.
    OwnFirm().Name_User = QStringLiteral("ЗАО Марел");
    TNacladnay doc;
    doc.DocNumber = QStringLiteral("15");
    doc.DocDate = QDateTime(QDate(2009, 12, 31), QTime());
    {
        // The document is current until the inner block closes. After that the firm's name still
        // prints, as it comes from OwnFirm, while the document's number is no longer found.
        CurrentPrintScope current(&doc, nullptr);
        EXPECT_EQ(print({"rbTitle|Накладная N <<номер>> от <<ДАТА>>|<<ОРГАНИЗАЦИЯ>>|<<RUSDATE(ДАТА)>>"}),
                  QStringList({"Накладная N 15 от 31.12.2009", "ЗАО Марел", "31 декабря 2009 г."}));
    }
    EXPECT_EQ(print({"rbTitle|<<ОРГАНИЗАЦИЯ>>"}), QStringList{"ЗАО Марел"});
    // A variable that cannot be resolved first shows a box naming the element and the variable,
    // then stops the print with Abort.
    EXPECT_THROW(print({"rbTitle|N <<НОМЕР>>"}), mrl::Abort);
    EXPECT_EQ(boxes, QStringList{"Элемент Label0_1\r\nПеременная \"НОМЕР\" не найдена"});
    OwnFirm() = TOwnFirm();
}

// The program's function resolver (SQL among them) is not callable from a
// print form, and after a marker's error the program's hooks are in force
// again.
TEST_F(PrintTextsTest, AMarkerErrorPutsTheProgramHooksBack)
{
    const mrl::eval::EvalHooks before = mrl::eval::ProgramEvalHooks();
    mrl::eval::EvalHooks program = before;
    // The resolver answers to SQL alone. If a print form could reach it, the marker below would
    // print its text instead of failing with an unknown function.
    program.functionResolver = [](const QString &name, mrl::eval::TEvalArgs &a) {
        if (name != QLatin1String("SQL"))
            return false;
        mrl::eval::SetEvalString(a.result, QStringLiteral("из базы"));
        return true;
    };
    mrl::eval::SetProgramEvalHooks(program);
    EXPECT_THROW(print({"rbTitle|<<SQL('SELECT 1')>>"}), mrl::Abort);
    EXPECT_EQ(boxes, QStringList{"Элемент Label0_1\r\nФункция не найдена"});
    // The same call now succeeds outside a form, which shows that the hooks set by the test are
    // back although the print ended in an exception.
    EXPECT_EQ(mrl::eval::EvaluateExpression(QStringLiteral("SQL('SELECT 1')")).text, QStringLiteral("из базы"));
    EXPECT_THROW(mrl::eval::EvaluateExpression(QStringLiteral("Reserv0")), mrl::eval::CSyntaxError)
        << "the registers belong to print forms";
    mrl::eval::SetProgramEvalHooks(before);
}

TEST_F(PrintTextsTest, MemoLinesTakeTheNotesOfTheDocument)
{
    TNacladnay doc;
    doc.AssignValues({"первая", "вторая"});
    CurrentPrintScope current(&doc, nullptr);
    // The whole memo comes out as one item. A marker alone on its line is replaced by the list. On
    // the line with text before the marker the list starts on a new line, so "Прим.: " stands by
    // itself, followed by both notes and then the last memo line.
    EXPECT_EQ(print({"rbTitle|memo:<<ПРИМ>>/Прим.: <<ПРИМ>>/конец"}),
              QStringList{"первая\nвторая\nПрим.: \nпервая\nвторая\nконец"});
    // A label cannot show the list: its marker is empty.
    EXPECT_EQ(print({"rbTitle|X<<ПРИМ>>"}), QStringList{"X"});
}

TEST_F(PrintTextsTest, PrintItAndRegistersBetweenElementsAndPrints)
{
    // Reserv3 is set per line by the first label; the second prints only
    // while it is 0, and each element starts with its own print flag again.
    const QStringList lines = print({
        "rbTitle|<<Reserv0:=0, Reserv5:=Reserv5 + 1, ''>>",
        "rbDetail|<<Reserv3 := DS@QTY - 2, Reserv0 := Reserv0 + DS@SUMMA, ''>>|<<PrintIT:=Reserv3=0, ''>>два "
        "<<DS@NAME>>|<<DS@NAME>>",
        "rbSummary|Итого <<FFORMAT(Reserv0, '#,##0.00')>>|<<NUMSPELL(Reserv0)>>",
    });
    // Traced by row: QTY 2 gives Reserv3 = 0, so "два Молоко" prints; QTY 3 gives 1, so that label
    // is dropped and just the plain "Хлеб" remains; the third row gives 0 again. Reserv0 grows 0,
    // 100.5, 120.5, 121. Markers ending in '' yield empty texts, which the helper leaves out.
    EXPECT_EQ(lines, QStringList({"два Молоко", "Молоко", "Хлеб", "два Сыр", "Сыр", "Итого 121.00",
                                  "Сто двадцать один рубль 00 копеек"}));
    // The title band adds one to a register that started at 0, and it was printed once.
    EXPECT_EQ(PrintRegister(5).number, 1);
    EXPECT_EQ(print({"rbTitle|<<Reserv5>>"}), QStringList{"1.00"}) << "kept until a template assigns it";
    // Assigning an empty string to PRINTIT also suppresses the element, including the plain text
    // after the marker. The next label is unaffected.
    EXPECT_EQ(print({"rbTitle|<<PRINTIT := ''>>нет|да"}), QStringList{"да"});
}

TEST_F(PrintTextsTest, ComponentValuesAndTheirErrors)
{
    // The first label names the second one as a variable and so takes over its caption. The
    // summary asks for a column the rows do not have.
    std::unique_ptr<pr::TIDesignForm> doc =
        pr::LoadRunDocument(formOf({"rbDetail|<<label0_2>>|постоянный|<<DS@NAME + '!'>>", "rbSummary|<<DS@NONE>>"}),
                            false);
    pr::FormFixture fixture(Rows);
    fixture.bind(*doc);
    // Two boxes come from one mistake: the field lookup reports the missing column, then the
    // marker reports the unresolved variable together with its element.
    EXPECT_THROW(printed(*doc), mrl::Abort);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], QStringLiteral("Поле - NONE не найдено !"));
    EXPECT_EQ(boxes[1], QStringLiteral("Элемент Label1_1\r\nПеременная \"DS@NONE\" не найдена"));
    boxes.clear();
    // The texts of the first row are enough here: the caption borrowed through the component name,
    // the caption itself, and the field joined with a string.
    EXPECT_EQ(print({"rbDetail|<<label0_2>>|постоянный|<<DS@NAME + '!'>>"}).mid(0, 3),
              QStringList({"постоянный", "постоянный", "Молоко!"}));
    EXPECT_TRUE(boxes.isEmpty());
}

// A member keeps where its field was found: rows of other columns for the
// same form read the field by its name again, wherever it now is.
TEST_F(PrintTextsTest, AMemberReadsItsFieldWhereverTheRowsHaveIt)
{
    // One document is bound three times on purpose. Loading it anew for each set of rows would
    // hide a field position remembered from the earlier rows.
    std::unique_ptr<pr::TIDesignForm> doc = pr::LoadRunDocument(formOf({"rbDetail|<<DS@NAME>>:<<DS@QTY>>"}), false);
    pr::FormFixture first(Rows);
    first.bind(*doc);
    EXPECT_EQ(printed(*doc), QStringList({"Молоко:2.00", "Хлеб:3.00", "Сыр:2.00"}));
    // NAME moves from the first column to the third. Reading by the old position would give the
    // quantity instead of the name.
    pr::FormFixture moved("[DS]\nQTY:F\tNOTE:S\tNAME:S\n7\tх\tЧай\n");
    moved.bind(*doc);
    EXPECT_EQ(printed(*doc), QStringList({"Чай:7.00"}));
    // With the column gone, the print has to fail and not reuse the position found before.
    pr::FormFixture without("[DS]\nQTY:F\n1\n");
    without.bind(*doc);
    EXPECT_THROW(printed(*doc), mrl::Abort);
    EXPECT_EQ(boxes.value(0), QStringLiteral("Поле - NAME не найдено !"));
}

// The program's own names in any case, and the names it does not know,
// which go to the form's components and then to local variables.
TEST_F(PrintTextsTest, TheProgramsNamesInAnyCaseAndTheNamesBesideThem)
{
    TNacladnay doc;
    doc.DocNumber = QStringLiteral("15");
    doc.AssignValues({"заметка"});
    CurrentPrintScope current(&doc, nullptr);
    // Unset values differ by kind: a number shows as 0.00 and a string as nothing, hence the dash
    // in that case, which keeps the element from being left out. In a list separated by commas the
    // last value is shown, so "reserv7 := 4, Reserv7 * 2" prints 8.00. The y case works as a local
    // variable, found again as Y.
    const struct {
        const char *text, *shown;
    } cases[] = {
        {"<<номер>>", "15"},
        {"X<<прим>>", "X"},
        {"<<кодэлструкт>>", "0.00"},
        {"<<АртикулЭлСтрукт>>-", "-"},
        {"<<reserv7 := 4, Reserv7 * 2>>", "8.00"},
        {"<<y := 2, Y * 3>>", "6.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(print({QStringLiteral("rbTitle|") + QString::fromUtf8(c.text)}), QStringList{QString::fromUtf8(c.shown)});
    }
    EXPECT_TRUE(boxes.isEmpty());
}

// Each kind of component gives its own value, whichever name was asked
// before from the same place.
TEST_F(PrintTextsTest, EachKindOfComponentGivesItsValue)
{
    std::unique_ptr<pr::TIDesignForm> doc = pr::LoadRunDocument(
        formOf({"rbDetail|подпись"}, QStringLiteral("  object TOTAL1: TQRDBCalc\n  end\n")), false);
    pr::FormFixture fixture(Rows);
    fixture.bind(*doc);
    // Nothing is printed in this test, so the row has to be chosen by hand; on the first one QTY
    // is 2.
    fixture.dataSet(QStringLiteral("DS"))->first();
    // The total is set directly, as no print runs to compute it. 12.5 is exact in binary, so it
    // can be compared for equality.
    qobject_cast<pr::TQRDBCalc *>(doc->findElement(QStringLiteral("TOTAL1")))->Value = 12.5;
    mrl::eval::TEvalValue v;
    ASSERT_TRUE(ResolveComponentName(*doc, QStringLiteral("label0_1"), v));
    EXPECT_EQ(v.text, QStringLiteral("подпись"));
    ASSERT_TRUE(ResolveComponentName(*doc, QStringLiteral("TOTAL1"), v));
    EXPECT_EQ(v.number, 12.5L);
    EXPECT_FALSE(ResolveComponentName(*doc, QStringLiteral("BAND0"), v)) << "a band has no value";
    EXPECT_FALSE(ResolveComponentName(*doc, QStringLiteral("NOSUCH"), v));
    // A name lent from a buffer that is then written over in place.
    QString buffer = QStringLiteral("DS@QTY");
    // The buffer gets its own writable memory now. Otherwise the later write would move it to
    // another address, and the two lookups would no longer come from the same place.
    buffer.detach();
    ASSERT_TRUE(ResolveComponentName(*doc, QString::fromRawData(buffer.constData(), buffer.size()), v));
    EXPECT_EQ(v.number, 2.0L);
    // Both names have six characters, so address and length stay the same and just the content
    // changes. A lookup that recognised names by pointer would answer 2 here instead of 12.5.
    std::copy_n(u"TOTAL1", 6, reinterpret_cast<char16_t *>(buffer.data()));
    ASSERT_TRUE(ResolveComponentName(*doc, QString::fromRawData(buffer.constData(), buffer.size()), v));
    EXPECT_EQ(v.number, 12.5L);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrintTextsTest, AllOtborHandsTheProcedureToTheGlobalFilter)
{
    const QString proc = QStringLiteral("  object Proc1: TStoredProc\n    StoredProcName = 'I_OTCHET'\n  end\n");
    std::unique_ptr<pr::TIDesignForm> doc = pr::LoadRunDocument(formOf({"rbTitle|<<Proc1@AllOtbor()>>x"}, proc), false);
    EXPECT_EQ(printed(*doc), QStringList{"x"}) << "without the main window nothing happens";
    // The hook is global, so it is cleared right after the print. It adds a parameter as the
    // filter would, and the marker itself contributes no text, leaving "x".
    GlobalFilterHook() = [](mrl::data::DataSet &, TProcParams &params) {
        params.Add(QStringLiteral("@ID_SCLAD"), TProcParamType::String, QStringLiteral(",1,2,"));
    };
    EXPECT_EQ(printed(*doc), QStringList{"x"});
    GlobalFilterHook() = {};
    auto *p = qobject_cast<pr::TStoredProc *>(doc->findElement(QStringLiteral("Proc1")));
    // The value is stored under the name without the leading @ that the hook gave it.
    EXPECT_EQ(p->ParamValues.value(QStringLiteral("ID_SCLAD")).toString(), QStringLiteral(",1,2,"));
    EXPECT_TRUE(boxes.isEmpty());
}

// Parameters the template declares take the value by their type: money and
// BCD to 4 decimals, whole numbers to the nearest (halves to even).
TEST_F(PrintTextsTest, ParamsByNameBindsByTheDeclaredType)
{
    // One parameter per declared type, written as name and type; the loop turns each pair into an
    // item of the query's ParamData.
    QString items;
    for (const char *p : {"S:ftCurrency", "B:ftBCD", "N:ftInteger", "F:ftFloat", "T:ftString", "D:ftDate", "X:ftUnknown"}) {
        const QStringList nt = QString::fromLatin1(p).split(u':');
        items += QStringLiteral("      item\n        DataType = %1\n        Name = '%2'\n        ParamType = ptUnknown\n"
                                "      end")
                     .arg(nt[1], nt[0]);
    }
    const QString query =
        QStringLiteral("  object Query1: TQuery\n    SQL.Strings = ('SELECT :S, :B, :N, :F, :T, :D, :X')\n"
                       "    ParamData = <\n%1>\n  end\n")
            .arg(items);
    // The lower-case 's' has to find the declared S. T is given a number and D a string, so both
    // need converting to the declared type.
    std::unique_ptr<pr::TIDesignForm> doc = pr::LoadRunDocument(
        formOf({"rbTitle|<<Query1@ParamsByName('s', 1.23456, 'B', 2.00005, 'N', 2.5, 'F', 0.123456, 'T', 5, "
                "'D', '31.12.2009', 'X', 'как есть')>>"},
               query),
        false);
    EXPECT_TRUE(printed(*doc).isEmpty());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).toStdString();
    const QVariantMap v = qobject_cast<pr::TQuery *>(doc->findElement(QStringLiteral("Query1")))->ParamValues;
    // 1.23456 rounds to 1.2346, while 2.00005 lies halfway between 2.0000 and 2.0001 and goes to
    // the even 2.0000. In the same way 2.5 becomes 2 for the integer. The float keeps its digits,
    // and the number 5 given to a string parameter becomes "5.00".
    EXPECT_DOUBLE_EQ(v.value("S").toDouble(), 1.2346);
    EXPECT_DOUBLE_EQ(v.value("B").toDouble(), 2.0);
    EXPECT_EQ(v.value("N"), QVariant(qint64(2)));
    EXPECT_DOUBLE_EQ(v.value("F").toDouble(), 0.123456);
    EXPECT_EQ(v.value("T"), QVariant(QStringLiteral("5.00")));
    EXPECT_EQ(v.value("D"), QVariant(QDate(2009, 12, 31)));
    EXPECT_EQ(v.value("X"), QVariant(QStringLiteral("как есть")));
}

TEST_F(PrintTextsTest, BarcodeOfAPaymentAndAnInnWithALetter)
{
    TNacladnay doc;
    doc.DocNumber = QStringLiteral("A1");
    doc.DocDate = QDateTime(QDate(2009, 3, 5), QTime());
    doc.InnOrAmount = QStringLiteral("1234.50");
    doc.PayerInn = QStringLiteral("7701234567");
    CurrentPrintScope current(&doc, nullptr);
    const QStringList bars = print({"rbTitle|<<DOC_BAR1>>|<<DOC_BAR2>>"});
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0].size(), 42);
    EXPECT_TRUE(bars[1].endsWith(QLatin1String("0560490484")));
    doc.PayerInn = QStringLiteral("77O1"); // a letter O
    // A tax number with a letter in it does not stop the print: a box names the character, and the
    // bar text comes out one character shorter than the 42 above.
    EXPECT_EQ(print({"rbTitle|<<DOC_BAR1>>"}).value(0).size(), 41);
    // The list covers both prints, so this also shows that the first one raised no box.
    EXPECT_EQ(boxes, QStringList{"O не является числом"});
}

// PARAMSBYNAME closes the query, binds by name and opens it again through
// the read-only gate; a template query that writes is refused.
class PrintQueryTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        // The base class may skip the test, and then there is no database to create tables in;
        // hence the check before db() is used.
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // Column types come from the dialect so that the same table can be created on either
        // engine.
        const mrl::db::Dialect &d = db().dialect();
        db().exec("CREATE TABLE GOODS (ID " + d.columnType("int") + " PRIMARY KEY, NAME " + d.columnType("varchar(40)")
                  + ")");
        for (int i = 1; i <= 3; ++i)
            db().exec(QStringLiteral("INSERT INTO GOODS VALUES (:i, :n)"), {{"i", i}, {"n", QStringLiteral("Т%1").arg(i)}});
        // The form names its database MarelMain; the mapping leads that name to the test database.
        mrl::db::ReportData::mapDatabaseName(QStringLiteral("MarelMain"), db().name());
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            mrl::db::ReportData::clearDatabaseNames();
            // Printing a query may leave a second connection, registered under the database name
            // with ".report" added. It is removed before the base class tears down, while
            // db().name() can still be asked for.
            const mrl::db::Database ro = mrl::db::Database::find(db().name() + QStringLiteral(".report"));
            if (!ro.isNull())
                mrl::db::Database(ro).remove();
        }
        EngineTest::TearDown();
    }
    // Prints a title and one line per row of the query. No fixture is bound: DS is linked to
    // Query1, so the rows come from the real database.
    QStringList printQuery(const QString &sql, const QString &title)
    {
        const QString query = QStringLiteral("  object Query1: TQuery\n    DatabaseName = 'MarelMain'\n"
                                             "    SQL.Strings = ('%1')\n  end\n")
                                  .arg(QString(sql).replace(u'\'', QStringLiteral("''")));
        QByteArray form = formOf({"rbTitle|" + title, "rbDetail|<<DS@NAME>>"}, query);
        form.replace("  object DS: TDataSource\n  end\n", "  object DS: TDataSource\n    DataSet = Query1\n  end\n");
        std::unique_ptr<pr::TIDesignForm> doc = pr::LoadRunDocument(form, false);
        // The title has to be a plain label text; one starting with "memo:" would produce no
        // Label0_1 and the pointer would be null.
        auto *label = qobject_cast<pr::TProgLabel *>(doc->findElement(QStringLiteral("Label0_1")));
        // The title's marker has to run before the report starts, because it binds the parameters
        // that the detail rows depend on.
        label->PrintEvent = QStringLiteral("peBeforeReport");
        return printed(*doc);
    }
    int goods() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM GOODS")).toInt(); }

    PrintTextsInstalled installed;
    QStringList &boxes = installed.boxes;
};

TEST_P(PrintQueryTest, ParamsByNameReopensTheQuery)
{
    // The name is matched without regard to case, and the value 2 leaves the rows with ID 2 and 3.
    EXPECT_EQ(printQuery(QStringLiteral("SELECT NAME FROM GOODS WHERE ID >= :FROM_ID ORDER BY ID"),
                         QStringLiteral("<<Query1@ParamsByName('from_id', 2)>>")),
              QStringList({"Т2", "Т3"}));
    // The calls cover a name without a value, a number where a name is expected, and a method the
    // query does not offer.
    const struct {
        const char *call;
        const char *box;
    } errors[] = {
        {"<<Query1@ParamsByName('FROM_ID')>>", "Пропущен параметр"},
        {"<<Query1@ParamsByName(1, 2)>>", "Несовместимый тип параметра"},
        {"<<Query1@Refresh()>>", "Функция не найдена"},
    };
    for (const auto &c : errors) {
        // Cleared per case because the check looks at the first box.
        boxes.clear();
        EXPECT_THROW(printQuery(QStringLiteral("SELECT NAME FROM GOODS WHERE ID >= :FROM_ID"), QString::fromUtf8(c.call)),
                     mrl::Abort)
            << c.call;
        EXPECT_TRUE(boxes.value(0).contains(QString::fromUtf8(c.box))) << boxes.value(0).toStdString();
    }
    // A parameter the query does not have is reported differently from the cases above: the
    // message travels in the exception, not in a box.
    try {
        printQuery(QStringLiteral("SELECT NAME FROM GOODS WHERE ID >= :FROM_ID"),
                   QStringLiteral("<<Query1@ParamsByName('NOPE', 2)>>"));
        ADD_FAILURE();
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("нет параметра \"NOPE\""))) << e.message().toStdString();
    }
}

TEST_P(PrintQueryTest, TemplateQueriesThatWriteAreRefused)
{
    // The second text begins with a harmless SELECT, so looking at the first word would not be
    // enough to refuse it.
    QStringList writers = {QStringLiteral("DELETE FROM GOODS"), QStringLiteral("SELECT 1; DELETE FROM GOODS")};
    // A DELETE inside WITH is PostgreSQL syntax, so this writer is tried on that engine alone.
    if (isPostgres())
        writers << QStringLiteral("WITH d AS (DELETE FROM GOODS RETURNING NAME) SELECT NAME FROM d");
    for (const QString &sql : writers) {
        try {
            // The title has no marker, so the refusal comes from the query itself; the message
            // must name the component it belongs to.
            printQuery(sql, QStringLiteral("x"));
            ADD_FAILURE() << sql.toStdString();
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Query1"))) << e.message().toStdString();
        }
    }
    // Counted through the test's own connection: the three rows from SetUp must still be there,
    // whatever error was raised.
    EXPECT_EQ(goods(), 3);
}

MAREL_DB_ENGINES(PrintQueryTest);

} // namespace
