// Label templates: the bytes a label printer receives for a template and a
// label record, the names a template may use, and what an error leaves.

#include "tvrx_cs/dialogs/model/LabelTemplates.h"

#include "server/ProcedureRegistry.h"

#include "platform/print/raw/RawPrinter.h"

#include "testing/CompanyDb.h"
#include "testing/Golden.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

namespace ev = mrl::eval;

QByteArray jobBytes(const QString &folder, const QString &job)
{
    QFile f(QDir(folder).filePath(job));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What Python's own cp866 codec makes of the bytes; empty when there is no
// Python to ask.
std::optional<QString> decodedByPython(const QByteArray &bytes)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().decode('cp866').encode('utf-8'))")});
    if (!python.waitForStarted())
        return std::nullopt;
    python.write(bytes);
    python.closeWriteChannel();
    python.waitForFinished();
    return QString::fromUtf8(python.readAllStandardOutput());
}

class LabelTemplatesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(out.isValid());
        const int w = insertWarehouse("Основной");
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC) VALUES ('M1', :w, 'Мёд липовый')", {{"w", w}});
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, N1, S75P)"
                  " VALUES ('M1', :w, NULL, :d0, 1, 11, 'без партии'),"
                  " ('M1', :w, 'П-7', :d, 1, 77, 'склад#полка 3')",
                  {{"d", QDate(2027, 3, 1)}, {"d0", QDate(2027, 5, 1)}, {"w", w}});
        label.printer = "file:" + out.path();
        label.copies = 3;
        label.organisation = "ООО \"Пасека\"";
        label.article = "M1";
        label.warehouse = w;
        label.name = "Мёд";
        label.price = "250.00";
        label.barcode = "4600000000008";
    }
    QString golden(const QString &file) const { return marel::testing::GoldenPath("label_zpl", file); }
    QStringList jobs() const { return mrl::print::FolderPrinterJobs(out.path()); }
    QString expand(const QString &line)
    {
        TTvrInfo info(label, db());
        return ExpandLabelLine(line, info);
    }

    QTemporaryDir out;
    TZebraInfoCheck label;
};

TEST_P(LabelTemplatesTest, HeadAndLabelAreTwoJobsInTheOemPage)
{
    label.lot = "П-7";
    label.expiry = "01.03.2027";
    PrintLabelTemplates(db(), golden("head.zpl"), golden("label.zpl"), golden("missing.zpl"), label);
    const QStringList sent = jobs();
    ASSERT_EQ(sent.size(), 2);
    const QByteArray head = jobBytes(out.path(), sent[0]);
    const QByteArray body = jobBytes(out.path(), sent[1]);
    EXPECT_TRUE(marel::testing::MatchesGolden("label_zpl", "head.prn", head));
    EXPECT_TRUE(marel::testing::MatchesGolden("label_zpl", "label.prn", body));
    // Every line ends with CR LF, the last one too, and no LF stands alone.
    for (const QByteArray &job : {head, body}) {
        EXPECT_TRUE(job.endsWith("\r\n"));
        EXPECT_EQ(job.count("\n"), job.count("\r\n"));
    }
    const std::optional<QString> text = decodedByPython(body);
    if (!text)
        GTEST_SKIP() << "no /usr/bin/python3 to check the code page with";
    EXPECT_EQ(*text, QString::fromUtf8(marel::testing::ReadGolden("label_zpl", "label.txt")));
}

TEST_P(LabelTemplatesTest, NamesOfTheRecordAndOfTheGoods)
{
    label.weight = "0.5";
    const struct {
        const char *line;
        const char *expected;
    } cases[] = {
        {"<<str2hex(Наименование)>>", "\\CC\\B8\\E4"},
        {"<<str2hex('Honey 1')>>", "Honey 1"},
        {"<<экз>>", "3"},                    // without regard to case
        {"<<ЦенаНацРуб>>", "250.00"},        // the price without a marked-up one
        {"<<NAME_ARTIC>>", "Мёд липовый"},   // a column of the goods row
        {"<<СЕРТ>>", ""},
        {"a<<ПЛУ>>b", "ab"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(expand(QString::fromUtf8(c.line)), QString::fromUtf8(c.expected)) << c.line;
    // Without lot and expiry the lots are not asked.
    EXPECT_THROW(expand("<<N1>>"), ev::CSyntaxError);
    label.markedUpPrice = "300.00";
    label.lot = "П-7";
    label.expiry = "01.03.2027";
    EXPECT_EQ(expand("<<ЦенаНацРуб>> <<N1>> <<S75P3>>"), "300.00 77 полка 3");
    // An expiry without a lot: the lot stored without one (NULL), not another.
    label.lot.clear();
    label.expiry = "01.05.2027";
    EXPECT_EQ(expand("<<N1>> <<S75P3>>"), "11 без партии");
}

TEST_P(LabelTemplatesTest, LabelValueWinsOverAColumnOfTheSameName)
{
    db().exec("INSERT INTO SCL_AMEM (ARTICUL, ID_SCLAD) VALUES ('M1', :w)", {{"w", label.warehouse}});
    label.weight = "0.5";
    // The memo row answers a name the goods row lacks; "Вес" stays the label's.
    EXPECT_EQ(expand("<<Вес>>"), "0.5");
    EXPECT_EQ(expand("<<ARTICUL>>"), "M1");
}

TEST_P(LabelTemplatesTest, ErrorsStopTheLabelAndKeepWhatWasSent)
{
    QTemporaryDir templates;
    const QString badName = templates.filePath("bad.zpl");
    {
        QFile f(badName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("^XA\r\n^FD<<НетТакогоИмени>>^FS\r\n");
    }
    EXPECT_THROW(PrintLabelTemplates(db(), golden("head.zpl"), badName, golden("head.zpl"), label), ev::CSyntaxError);
    EXPECT_EQ(jobs().size(), 1); // the head, nothing after the failing file
    const struct {
        const char *line;
        int code;
    } errors[] = {{"<<str2hex()>>", 11}, {"<<str2hex(5)>>", 12}};
    for (const auto &e : errors) {
        try {
            expand(QString::fromUtf8(e.line));
            ADD_FAILURE() << e.line;
        } catch (const ev::CSyntaxError &error) {
            EXPECT_EQ(error.code(), e.code) << e.line;
        }
    }
}

TEST_P(LabelTemplatesTest, PrintFormHooksAreOffAndComeBack)
{
    int varsMade = 0, done = 0;
    ev::EvalHooks forms;
    forms.varsCreated = [&](ev::CLocalVars &) { ++varsMade; };
    forms.done = [&](ev::CLocalVars &) { ++done; };
    forms.functionResolver = [](const QString &name, ev::TEvalArgs &args) {
        if (name.compare("FORMFN", Qt::CaseInsensitive) != 0)
            return false;
        ev::SetEvalString(args.result, "форма");
        return true;
    };
    const ev::EvalHookScope scope(forms);
    const auto inForce = ev::EvalHooksInForce();
    // Functions of the hooks before still work inside the label.
    EXPECT_EQ(expand("<<FORMFN()>> <<str2hex('ё')>>"), "форма \\B8");
    EXPECT_THROW(expand("<<НетТакогоИмени>>"), ev::CSyntaxError);
    EXPECT_EQ(varsMade, 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(ev::EvalHooksInForce(), inForce);
}

MAREL_DB_ENGINES(LabelTemplatesTest);

} // namespace
