// The build step that turns the text-form print forms into binary
// templates, and the render tool's choice of a built-in form and document,
// run as the build and a user run them.

#include "platform/base/CodePage.h"
#include "platform/print/FormStream.h"
#include "testing/BuildTree.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using marel::testing::BuildTreePath;

// The tests start the real tool programs from the build tree through formToolRun and judge them by
// exit code, printed text and the file they leave or do not leave. The form tool takes a source, a
// target and a header name in that order, and writeFormFile makes the source in a temporary
// directory. The render tool takes a built-in form and a document as options.
struct ToolRun {
    int code = -1;
    QString output;
};

ToolRun formToolRun(const char *program, const QStringList &args)
{
    QProcess p;
    p.start(BuildTreePath(QString::fromLatin1(program)), args);
    p.closeWriteChannel();
    ToolRun run;
    // If the program cannot start or runs past two minutes, code stays -1 and output stays empty,
    // so neither a check for 0 nor one for 1 can pass.
    if (!p.waitForFinished(120000))
        return run;
    run.code = p.exitCode();
    run.output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return run;
}

QString writeFormFile(const QTemporaryDir &dir, const char *name, const QByteArray &utf8)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(utf8);
    // f closes as the function returns, so the bytes are on disk before a tool reads them. The
    // path comes back even if the file could not be opened.
    return path;
}

TEST(FormResourceTool, WritesTheTemplateInWindows1251UnderItsHeaderName)
{
    QTemporaryDir dir;
    const QString in = writeFormFile(dir, "F.txt", "object TIDesignForm\n  Caption = 'Счет-фактура'\nend\n");
    const QString out = dir.filePath(QStringLiteral("F.rpt"));
    const ToolRun run = formToolRun(MAREL_FORM_RESOURCE, {in, out, QStringLiteral("SCF_2004а.RPT")});
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The letter before the dot in the header argument is the Cyrillic а, U+0430, which 1251 holds
    // as the single byte E0.
    EXPECT_EQ(mrl::print::formResourceName(bytes), QByteArray("SCF_2004\xE0.RPT"));
    const mrl::print::FormObject root = mrl::print::readFormResource(bytes);
    ASSERT_NE(root.property("Caption"), nullptr);
    // The caption's 12 characters take 12 bytes in 1251 but 23 in UTF-8, so text left in the
    // source's encoding would not match.
    EXPECT_EQ(root.property("Caption")->value.bytes, mrl::codepage::toCp1251(QStringLiteral("Счет-фактура")));
}

TEST(FormResourceTool, BadSourcesFailTheBuildWithAMessageAndNoFile)
{
    struct Case {
        const char *what;
        QByteArray text;
        const char *header;
        const char *message;
    };
    // The check mark, which 1251 lacks, stands once in the form text and once in the header name,
    // since the two reach the tool by different ways. The open quote is on the second line of its
    // source, hence "строка 2".
    const Case cases[] = {
        {"a character outside 1251", "object TIDesignForm\n  Caption = '✓'\nend\n", "F.RPT", "1251"},
        {"a header outside 1251", "object TIDesignForm\nend\n", "F✓.RPT", "1251"},
        {"an unclosed string", "object TIDesignForm\n  Caption = 'abc\nend\n", "F.RPT", "строка 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString in = writeFormFile(dir, "F.txt", c.text);
        const QString out = dir.filePath(QStringLiteral("F.rpt"));
        const ToolRun run = formToolRun(MAREL_FORM_RESOURCE, {in, out, QString::fromUtf8(c.header)});
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.output.contains(QString::fromUtf8(c.message))) << run.output.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST(RenderFormToolInput, BuiltInFormsNeedADocumentTheyCanFind)
{
    struct Case {
        QStringList args;
        const char *message;
    };
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    // An unknown form is named in the message, a document number without a company asks for
    // --company, and a document that is not a number is quoted back.
    const Case cases[] = {
        {{QStringLiteral("--form"), QStringLiteral("NAKL9"), QStringLiteral("--pdf"), pdf}, "NAKL9"},
        {{QStringLiteral("--form"), QStringLiteral("NAKL6"), QStringLiteral("--document"), QStringLiteral("1"),
          QStringLiteral("--pdf"), pdf},
         "--company"},
        {{QStringLiteral("--form"), QStringLiteral("NAKL6"), QStringLiteral("--document"), QStringLiteral("первый"),
          QStringLiteral("--pdf"), pdf},
         "первый"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ToolRun run = formToolRun(MAREL_RENDER_FORM, c.args);
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.output.contains(QString::fromUtf8(c.message))) << run.output.toStdString();
        // The cases share one pdf path, so a file left by one would fail the later ones too.
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

TEST(RenderFormToolInput, FixedOrdersPrintWithoutADatabase)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("plat.pdf"));
    const ToolRun run = formToolRun(MAREL_RENDER_FORM, {QStringLiteral("--form"), QStringLiteral("plat_new"),
                                                        QStringLiteral("--document"), QStringLiteral("payment"),
                                                        QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
}

} // namespace
