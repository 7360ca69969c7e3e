// The Word filler on templates the tests write: bookmarks (split over runs
// and paragraphs, numbered, unknown, without an end), template functions
// split over runs and over paragraphs, headers and footers, "##" table
// rows, macro parts, and templates that are no Word package. Results are
// compared with goldens (testing/golden/crm_word) and read back by
// python3-docx, xmllint and LibreOffice.

#include "crm/printing/model/WordTemplate.h"

#include "crm/printing/model/tests/WordFixtures.h"

#include "platform/base/Errors.h"
#include "platform/office/testing/OutsideReader.h"
#include "platform/office/ZipFolder.h"
#include "testing/Golden.h"
#include "testing/QStringPrinter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace crm {
namespace {

using namespace wordtest;

// One line per paragraph, row and table, so a golden's diff shows where.
QByteArray Readable(QByteArray xml)
{
    // The paragraph tag is listed twice, closed and with a space, so that "<w:pPr>" is not taken
    // for a paragraph: "<w:p><w:pPr>" gets one line break, not two. "<w:tr>" leaves "<w:trPr>"
    // alone in the same way.
    for (const char *tag : {"<w:p>", "<w:p ", "<w:tr>", "<w:tbl>", "</w:tbl>"})
        xml.replace(tag, QByteArray("\n") + tag);
    return xml + '\n';
}

// Reads the whole package again on each call and looks the part up by its exact name. A missing
// part and an empty one both come back as an empty array, so a check that some text is absent says
// something only when the part is known to be there.
QByteArray Part(const QString &docx, const QString &name)
{
    for (const auto &[n, bytes] : mrl::office::ReadPackage(docx, kMaxTemplateBytes, kMaxTemplateBytes, kMaxTemplateBytes))
        if (n == name)
            return bytes;
    return {};
}

// Tries the import in a process of its own. A python that can't start, one that runs over 30
// seconds, a crash and a failed import (exit code 1) all count as "not there", and the callers
// then leave out their python-docx checks.
bool HasPython(const char *module)
{
    QProcess probe;
    probe.start("/usr/bin/python3", {"-c", QStringLiteral("import %1").arg(module)});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

class WordTemplateTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each one gets an empty directory, which goes
    // away with the fixture. Template, results and helper files all live below it.
    QTemporaryDir dir;
    QString docs() const { return dir.filePath("docs"); }
    void SetUp() override { QDir().mkpath(docs()); }

    // Fills Body; returns the document made and keeps the messages.
    QString Fill(const QString &body, const TDsArray &ds, const Package &pkg = {})
    {
        // The name is the same for every call in a test. Results are therefore named after "form",
        // and a test can hand this path to CheckWordTemplate() after filling.
        const QString path = dir.filePath("form.docx");
        WriteTemplate(path, body, pkg);
        TWordPrintOptions options;
        options.documentsDir = docs();
        // Takes the place of opening the document: the path is only noted down. The list grows
        // over all the calls of a test, while the messages are replaced by those of the latest
        // call.
        options.open = [this](const QString &p) { opened << p; };
        const TWordPrintResult r = PrintWordTemplate(path, ds, sources, options);
        messages = r.messages;
        return r.path;
    }
    ::testing::AssertionResult MatchesGoldens(const QString &name, const QString &docx)
    {
        // The messages belong to the latest Fill(), so compare before filling again. When the
        // document differs, the messages golden is not looked at.
        auto a = marel::testing::MatchesGolden("crm_word", name + ".xml", Readable(Part(docx, "word/document.xml")));
        if (!a)
            return a;
        return marel::testing::MatchesGolden("crm_word", name + ".messages.txt", messages.join("\n----\n").toUtf8() + '\n');
    }

    // Tests set the callbacks they need before calling Fill(), which passes this object on as it
    // stands at that moment.
    TPrintSources sources;
    QStringList messages;
    QStringList opened;
};

std::unique_ptr<mrl::data::DataSet> Organization()
{
    // The values are chosen to be awkward in XML: quotes, an ampersand, a line break, a tab, and
    // the character 1, which XML 1.0 doesn't allow. The \x01 escape ends where it should because
    // the letter after it is Cyrillic and so no hex digit.
    return Rows({"N_USER", "NAME_USER", "ADRES_USER", "PRIMECH", "PST_B_USER", "TEL1_USER"},
                {{"ГАСБАЛ", "ООО \"Газ & Балт\"", "Псков, ул. Мира, 1", QString("строка\nвторая\tпосле\x01табуляции"), "6027000001",
                  "+7 8112 000000"}});
}

TEST_F(WordTemplateTest, BookmarksTakeTheirValuesAsOneRunAndTheRestIsReported)
{
    auto org = Organization();
    // Two records that agree in CN_DESCR and differ in CP_NAME, and below them a contract with no
    // record: the golden fixes what a bookmark gets from several records and from none.
    auto contact = Rows({"CN_DESCR", "CP_NAME"}, {{"звонок", "Иванов И."}, {"звонок", "Петров П."}});
    auto contract = Rows({"DG_NUMBER"}, {});
    auto own = Rows({"N_USER", "NAME_USER"}, {{"МЫ", "ЗАО Мы"}});
    // Makes a new data set each time it is called, so no caller gets one already read to its end.
    sources.ownOrganization = [] { return Rows({"N_USER", "NAME_USER", "PST_B_USER"}, {{"МЫ", "ЗАО Мы", "7700"}}); };
    const QString body =
        // over three runs of different looks: the first one's properties
        P(R("Покупатель: ") + Start(1, "ОРГ_ПОЛНОЕ") + R("ООО ", true) + R("Старое") + R(" имя") + End(1) + R("."))
        // numbered and in another case; Cyrillic folded too
        + P(R("Код: ") + Mark(2, "ОРГ_КРАТКО22", "x") + R(" / ") + Mark(3, "орг_кратко1", "y"))
        // from one paragraph into the next: they become one
        + P(R("Адрес: ") + Start(4, "ОРГ_АДРЕС") + R("старый")) + P(R("адрес") + End(4) + R(" конец"))
        + P(Mark(5, "ОРГ_НЕТ", "оставить") + R(" ") + Start(6, "ОРГ_ТЕЛОДИН") + R("без конца"))
        + P(R("Прим.: ") + Mark(7, "ОРГ_ПРИМ", "?"))
        + P(R("Лица: ") + Mark(8, "КНТ_ЛИЦО", "?") + R(" договор ") + Mark(9, "ДОГ_НОМЕР", "№"))
        + P(R("Мы: ") + Mark(10, "МОЯОРГ_ПОЛНОЕ", "?") + R(" ИНН ") + Mark(11, "МОЯОРГ_ИНН", "?") + Mark(12, "_GoBack", ""));
    // The golden pins the whole document, so a change to any paragraph above means a new golden as
    // well. Bookmark 6 has no end mark, and 5 has a name the program doesn't know.
    const QString made = Fill(body, {org.get(), contact.get(), contract.get()});
    EXPECT_TRUE(MatchesGoldens("bookmarks", made));
    // Comparing the whole list proves that the document was opened exactly once.
    EXPECT_EQ(opened, QStringList{made});
    EXPECT_TRUE(made.startsWith(docs() + "/form-")) << made.toStdString();
    // Only the group and other read bits are looked at: a file with mode 0600 passes, one with
    // 0640 fails.
    EXPECT_EQ(QFile::permissions(made) & (QFile::ReadOther | QFile::ReadGroup), QFileDevice::Permissions());

    // Without an own organisation its names stay and are named.
    sources.ownOrganization = [] { return nullptr; };
    Fill(P(Mark(1, "МОЯОРГ_ИНН", "?")), {org.get()});
    EXPECT_EQ(messages, QStringList{"В шаблоне есть закладки, которые не были изменены:\n\r \"МОЯОРГ_ИНН\" \n\r"});
}

TEST_F(WordTemplateTest, FunctionsAreFoundAcrossRunsAndErrorsAreBoldRunsOfTheirOwn)
{
    auto org = Organization();
    // The sum with factor 1 is 1000.5 + 200.25 = 1200.75, which the functions below work with.
    auto goods = Rows({"TV_SUM_RUB"}, {{1000.5}, {200.25}});
    QStringList asked;
    // Notes the four arguments in the order the callback gets them, joined by "|", so that the
    // test can check both their values and the number of calls.
    sources.responsiblePerson = [&](const QString &o, const QString &code, const QString &c, const QString &k) {
        asked << o + '|' + code + '|' + c + '|' + k;
        return QStringLiteral("Петрову П.П.");
    };
    // The first function is cut into three runs, the first of them bold. The fifth paragraph opens
    // three brackets and closes two, so its =ПРОПИСЬЮ( never ends. The last one divides by zero.
    const QString body = P(R("Итого: ") + R("=СУМ", true) + R("МА(ТВР_СУММА") + R("РУБ,*,1)") + R(" руб."))
        + P(R("=сумма(ТВР_СУММАРУБ,*,1)"))
        + P(R("Пусто: =СУММА() и дальше"))
        + P(R("=ПРОПИСЬЮ(=СУММА(ТВР_СУММАРУБ,*,1))"))
        + P(R("=ПРОПИСЬЮ(=ВЫЧИСЛИТЬ(2*3)") + R(" и ") + R("=ВЫЧИСЛИТЬ(10/3;3)"))
        + P(R("Директору =ОТВЛИЦО(") + Mark(1, "ОРГ_КРАТКО", "?") + R(",1,Д,И)"))
        + P(R("=ВЫЧИСЛИТЬ(1/0)"));
    const QString made = Fill(body, {goods.get(), org.get()});
    EXPECT_TRUE(MatchesGoldens("functions", made));
    // If the function ran before the bookmark was filled, the first argument would be the
    // bookmark's old text and the entry would read "?|1|Д|И".
    EXPECT_EQ(asked, QStringList{"ГАСБАЛ|1|Д|И"}) << "a bookmark inside a function is filled first";
}

// A function may close its bracket in a later paragraph: the paragraphs
// it spans become one with its value. Headers and footers take bookmarks
// and functions as the body does, and what is left anywhere is named once.
TEST_F(WordTemplateTest, FunctionsSpanParagraphsAndHeadersAndFootersAreFilled)
{
    auto org = Organization();
    auto goods = Rows({"TV_SUM_RUB"}, {{1000.5}, {200.25}});
    sources.ownOrganization = [] { return Rows({"N_USER", "NAME_USER"}, {{"МЫ", "ЗАО Мы"}}); };
    // The third argument is a factor: 1 gives 1200.75 and 2 gives 2401.5 in the paragraph after
    // next. The text left around a function, such as " руб." and " вдвое", has to survive the
    // joining of its paragraphs.
    const QString body = P(R("Итого: =СУММА(ТВР_СУММАРУБ,")) + P(R("*,1) руб.")) + P(R("после"))
        // a bookmark's marks between the paragraphs go along
        + P(R("=СУММА(ТВР_СУММАРУБ,")) + Start(1, "ОРГ_НЕТ") + End(1) + P(R("*,2) вдвое"))
        // the spelled text must be a number: a paragraph's end inside it is an error
        + P(R("=ПРОПИСЬЮ(")) + P(R("12)"))
        // a table between ends the search
        + P(R("=ВЫЧИСЛИТЬ(1+")) + Table({{"x"}}) + P(R("2)"));
    Package pkg;
    // The expression is split over two runs and checks precedence too: 2+3*4 must give 14, not 20.
    pkg.header = P(R("Поставщик: ") + Mark(30, "МОЯОРГ_ПОЛНОЕ", "?") + R(", стр. =ВЫЧИСЛИТЬ(2+3") + R("*4)"));
    // Bookmark 32 is unknown and keeps its "?". The division by zero starts in one footer
    // paragraph and ends in the next, so it tests joining and the error text together.
    pkg.footer = P(Mark(31, "ОРГ_КРАТКО", "x") + R(" ") + Mark(32, "ОРГ_НЕТ2", "?")) + P(R("=ВЫЧИСЛИТЬ(1/")) + P(R("0)"));
    const QString made = Fill(body, {goods.get(), org.get()}, pkg);
    QByteArray all;
    // The three parts go into one golden, each under a "====" line with its name, so a value that
    // lands in the wrong part shows in the diff.
    for (const char *part : {"word/document.xml", "word/header1.xml", "word/footer1.xml"})
        all += QByteArray("==== ") + part + Readable(Part(made, part));
    EXPECT_TRUE(marel::testing::MatchesGolden("crm_word", "stories.xml", all));
    EXPECT_TRUE(marel::testing::MatchesGolden("crm_word", "stories.messages.txt", messages.join("\n----\n").toUtf8() + '\n'));
    // The template check reads the footer too, and follows a bracket into the next paragraph.
    EXPECT_EQ(CheckWordTemplate(dir.filePath("form.docx")),
              (QStringList{"Закладка \"ОРГ_НЕТ\" не известна программе.", "Функция \"=ВЫЧИСЛИТЬ(\" без закрывающей скобки.",
                           "Закладка \"ОРГ_НЕТ2\" не известна программе."}));

    if (!HasPython("docx"))
        return;
    const QJsonObject doc = mrl::officetest::runPython(R"(
import json, sys, docx
d = docx.Document(sys.argv[1])
s = d.sections[0]
print(json.dumps({"body": [p.text for p in d.paragraphs],
                  "header": [p.text for p in s.header.paragraphs],
                  "footer": [p.text for p in s.footer.paragraphs]}, ensure_ascii=False))
)",
                                                       {made})
                                .object();
    // The list holds the paragraphs directly in the body. "после" at index 1 proves that the two
    // paragraphs of the first function became one; otherwise " руб." would have stood between
    // them.
    EXPECT_EQ(doc["body"].toArray().at(0).toString(), "Итого: 1200.75 руб.");
    EXPECT_EQ(doc["body"].toArray().at(1).toString(), "после");
    EXPECT_EQ(doc["body"].toArray().at(2).toString(), "2401.5 вдвое");
    EXPECT_EQ(doc["header"].toArray().at(0).toString(), "Поставщик: ЗАО Мы, стр. 14");
    EXPECT_EQ(doc["footer"].toArray().at(0).toString(), "ГАСБАЛ ?");
    // The error text ends with a space, which the comparison needs.
    EXPECT_EQ(doc["footer"].toArray().at(1).toString(), "Ошибка! ");
}

TEST_F(WordTemplateTest, MarkedRowsRepeatPerRecordWithTheirProperties)
{
    // Three records, so the marked row of the first table must appear three times between its
    // heading and its total. The total row has no mark and asks for 10.5 + 20 + 3.25 = 33.75.
    auto goods = Rows({"PR_ARTICUL", "PR_NAME", "TV_SUM_RUB"}, {{"А-1", "Мыло", 10.5}, {"А-2", "Шампунь", 20.0}, {"А-3", "Паста", 3.25}});
    // No records at all: the golden fixes what remains of a marked row with nothing to show.
    auto payments = Rows({"OP_DATE"}, {});
    // The first table passes a row property, so the golden shows whether the repeated rows keep
    // it. Later tables put two marked rows in one table, mix in names of other kinds, and use a
    // mark whose name is unknown.
    const QString body =
        Table({{"№", "Товар", "Сумма"}, {"##НПП", "ТВР_НАЗВАНИЕ", "ТВР_СУММАРУБ"}, {"Итого", "", "=СУММА(ТВР_СУММАРУБ,*,1)"}},
              "<w:trPr><w:cantSplit/></w:trPr>")
        + P(R("Оплаты:"))
        + Table({{"##ОПЛ_ДАТА", "ОПЛ_СУМРУБ"}})
        + P(R("Два отмеченных ряда:"))
        + Table({{"##ТВР_АРТИКУЛ", "постоянный текст"}, {"##ТВР_НАЗВАНИЕ", ""}})
        + P(R("Чужие имена:"))
        + Table({{"##ТВР_АРТИКУЛ", "ТВР_ЦЕНАРУБ", "ПРОЧЕЕ"}})
        + Table({{"##НЕТ_ТАКОГО", "x"}});
    auto one = Rows({"PR_ARTICUL"}, {{"Б-1"}});
    const QString made = Fill(body, {goods.get(), payments.get()});
    EXPECT_TRUE(MatchesGoldens("tables", made));

    // One record overwrites the marked row without adding one.
    const QString single = Fill(Table({{"##ТВР_АРТИКУЛ"}}), {one.get()});
    // The search string has its closing bracket, so "<w:trPr>" is not counted. A result of 2 would
    // mean that the record was added beside the marked row instead of replacing it.
    EXPECT_EQ(Part(single, "word/document.xml").count("<w:tr>"), 1);
    EXPECT_TRUE(Part(single, "word/document.xml").contains("Б-1"));
}

TEST_F(WordTemplateTest, MacroPartsAreDroppedAndATemplateBecomesADocument)
{
    auto org = Organization();
    Package pkg;
    pkg.macros = true;
    // The type of a macro-enabled template, so one document tests both changes: the macros go, and
    // the main part gets a plain document's type.
    pkg.mainType = "application/vnd.ms-word.template.macroEnabledTemplate.main+xml";
    const QString made = Fill(P(Mark(1, "ОРГ_КРАТКО", "?")), {org.get()}, pkg);
    QStringList names;
    for (const auto &[n, bytes] : mrl::office::ReadPackage(made, kMaxTemplateBytes, kMaxTemplateBytes, kMaxTemplateBytes))
        names << n;
    // The full list in its order, so a macro part left behind under any name fails here. It also
    // shows that the two parts read below exist, without which their "does not contain" checks
    // would mean little.
    EXPECT_EQ(names, (QStringList{"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/_rels/document.xml.rels"}));
    const QByteArray types = Part(made, "[Content_Types].xml");
    EXPECT_FALSE(types.contains("vba")) << types.constData();
    EXPECT_TRUE(types.contains("wordprocessingml.document.main+xml")) << types.constData();
    EXPECT_FALSE(Part(made, "word/_rels/document.xml.rels").contains("vbaProject"));
}

TEST_F(WordTemplateTest, AFileThatIsNoWordPackageIsNamedAndNothingIsMade)
{
    const QString path = dir.filePath("bad.docx");
    // Each case writes its own broken file to the same path. The label is only for failure output;
    // the message is matched as a part, since the file's name is checked apart from it.
    const struct {
        const char *what;
        std::function<void()> make;
        const char *message; // a part of the message beside the file's name
    } cases[] = {
        {"missing", [] {}, "Не могу найти файл"},
        {"no zip",
         [&] {
             QFile f(path);
             f.open(QIODevice::WriteOnly);
             f.write("это не архив");
         },
         "не является zip"},
        {"cut short",
         [&] {
             WriteTemplate(path, P(R("x")));
             QFile f(path);
             f.open(QIODevice::ReadWrite);
             // A zip archive keeps its directory at the end, so half of the file has lost it and
             // can't be opened as an archive.
             f.resize(f.size() / 2);
         },
         "не является zip"},
        {"without its document",
         [&] { mrl::office::ZipPackage(path, {{"[Content_Types].xml", "<Types/>"}, {"word/other.xml", "<x/>"}}); },
         "нет части word/document.xml"},
        {"an entry outside the package",
         [&] { mrl::office::ZipPackage(path, {{"word/document.xml", DocumentXml("")}, {"../x.docx", "x"}}); },
         "вне папки пакета"},
        {"a broken document part",
         [&] { mrl::office::ZipPackage(path, {{"word/document.xml", "<w:document><w:body>"}}); },
         "word/document.xml не читается как XML"},
        {"over the size limit",
         [&] {
             WriteTemplate(path, P(R("x")));
             QFile f(path);
             f.open(QIODevice::ReadWrite);
             f.resize(qint64(2) << 30); // sparse: refused before a byte is read
         },
         "файл больше допустимых"},
    };
    auto org = Organization();
    for (const auto &c : cases) {
        // Clears away the file of the case before. The first case relies on this: it makes
        // nothing, and the file must be missing.
        QFile::remove(path);
        c.make();
        // The hash is taken only for files under 1 MiB, so the 2 GiB case is not read into memory.
        // An empty hash means there is nothing to compare later.
        const QByteArray before = QFile::exists(path) && QFileInfo(path).size() < (1 << 20)
            ? QCryptographicHash::hash([&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }(), QCryptographicHash::Sha1)
            : QByteArray();
        try {
            TWordPrintOptions options;
            options.documentsDir = docs();
            options.open = [this](const QString &p) { opened << p; };
            PrintWordTemplate(path, {org.get()}, sources, options);
            // Reached only when no error was thrown, which is itself a failure: each of these
            // files has to be refused.
            ADD_FAILURE() << c.what << ": filled";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(path)) << c.what << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << c.what << ": " << e.message().toStdString();
        }
        // Checked after each case, so a half-made document left by a refused template is reported
        // under the case that made it.
        EXPECT_TRUE(QDir(docs()).isEmpty()) << c.what;
        EXPECT_TRUE(opened.isEmpty()) << c.what;
        if (!before.isEmpty()) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            EXPECT_EQ(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1), before) << c.what << ": template changed";
        }
    }
    QFile::remove(path);
}

TEST_F(WordTemplateTest, OutsideReadersReadTheFilledDocument)
{
    auto org = Organization();
    auto goods = Rows({"PR_NAME", "TV_SUM_RUB"}, {{"Мыло", 10.5}, {"Паста", 3.25}});
    // The first function names a field that doesn't exist and must become an error. The second
    // spells 10.5 + 3.25 = 13.75, a whole part and kopecks.
    const QString body = P(R("Покупатель: ") + Start(1, "ОРГ_ПОЛНОЕ") + R("старое") + End(1))
        + P(R("=СУММА(ТВР_НЕТ,*,1)") + R(" итог ") + R("=ПРОПИСЬЮ(=СУММА(ТВР_СУММАРУБ,*,1))"))
        + Table({{"##НПП", "ТВР_НАЗВАНИЕ", "ТВР_СУММАРУБ"}});
    const QString made = Fill(body, {goods.get(), org.get()});

    if (!QStandardPaths::findExecutable("xmllint").isEmpty()) {
        const QString xml = dir.filePath("document.xml");
        QFile f(xml);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Part(made, "word/document.xml"));
        // Closing writes the buffered bytes out; xmllint opens the file by name and could
        // otherwise see it cut short.
        f.close();
        EXPECT_EQ(QProcess::execute("xmllint", {"--noout", xml}), 0);
    }
    if (HasPython("docx")) {
        const QJsonObject doc = mrl::officetest::runPython(R"(
import json, sys, docx
d = docx.Document(sys.argv[1])
print(json.dumps({
  "paragraphs": [p.text for p in d.paragraphs],
  "bold": [r.text for p in d.paragraphs for r in p.runs if r.bold],
  "rows": [[c.text for c in row.cells] for t in d.tables for row in t.rows]}, ensure_ascii=False))
)",
                                                               {made})
                                    .object();
        EXPECT_EQ(doc["paragraphs"].toArray().at(0).toString(), "Покупатель: ООО \"Газ & Балт\"");
        EXPECT_EQ(doc["paragraphs"].toArray().at(1).toString(),
                  "Ошибка! Ошибка! Нет такого поля - ТВР_НЕТ итог Тринадцать  руб. 75 коп.");
        // Exactly one bold run with exactly the error's text: neither " итог " after it nor the
        // spelled sum may have taken on the bold.
        EXPECT_EQ(doc["bold"].toArray(), QJsonArray{"Ошибка! Ошибка! Нет такого поля - ТВР_НЕТ"});
        // Comparing compact JSON checks the number of rows, their order and each cell at once. The
        // first column is the record's number, counted from 1.
        EXPECT_EQ(QJsonDocument(doc["rows"].toArray()).toJson(QJsonDocument::Compact),
                  R"([["1","Мыло","10.5"],["2","Паста","3.25"]])");
    } else {
        std::cout << "python3-docx is not installed: the document was not read by it\n";
    }
    const QString soffice = QStandardPaths::findExecutable("soffice");
    // The test is then shown as skipped, although the checks above have already run and their
    // failures still count.
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QProcess lo;
    lo.setProcessEnvironment([&] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.path()); // a profile of its own
        return env;
    }());
    lo.start(soffice, {"--headless", "--norestore", "--convert-to", "txt:Text (encoded):UTF8", "--outdir", dir.path(), made});
    ASSERT_TRUE(lo.waitForFinished(120000));
    // The converter names its output after the input, with the new ending, in the directory given
    // by --outdir. If it wrote nothing, opening fails and its error output is shown.
    QFile text(dir.filePath(QFileInfo(made).completeBaseName() + ".txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << lo.readAllStandardError().toStdString();
    const QString read = QString::fromUtf8(text.readAll());
    EXPECT_TRUE(read.contains("Покупатель: ООО \"Газ & Балт\"")) << read.toStdString();
    EXPECT_TRUE(read.contains("Тринадцать  руб. 75 коп.")) << read.toStdString();
}

} // namespace
} // namespace crm
