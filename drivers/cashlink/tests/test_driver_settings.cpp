// The drivers' settings blob in the template streams' text form, the item
// collections and the item setting object the host edits a list item with.
#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/DriverSettings.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/print/FormStream.h"
#include "testing/QStringPrinter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using cashlink::TKatranFileSettings;
using cashlink::TKtrnPeriod;

namespace {

// The text is compared byte for byte with what Save writes, so the line ends, the indents and the
// order of the properties all count. Period and Separator are absent because they hold their
// defaults, while CutControlDigit and StringDelimeter are written even at theirs.
const QByteArray kExample = "object TKatranFileSettings\r\n"
                            "  CutControlDigit = False\r\n"
                            "  Outs = <\r\n"
                            "    item\r\n"
                            "      Ident = 1\r\n"
                            "      FilePath = 'c:\\goods.txt'\r\n"
                            "    end>\r\n"
                            "  Ins = <>\r\n"
                            "  StringDelimeter = #0\r\n"
                            "end\r\n";

} // namespace

TEST(DriverSettings, ThePartsExampleReadsAndWritesItself)
{
    TKatranFileSettings s;
    s.Load(kExample);
    // Loading fills the object through the reader and leaves it clean, so a host is not asked to
    // save what it has just read.
    EXPECT_FALSE(s.Dirty());
    ASSERT_EQ(s.Outs().Count(), 1);
    EXPECT_EQ(s.Outs().Item(0)->Ident(), 1);
    EXPECT_EQ(s.Outs().Item(0)->FilePath(), QStringLiteral("c:\\goods.txt"));
    EXPECT_EQ(s.Ins().Count(), 0);
    EXPECT_EQ(s.Separator(), u';');
    EXPECT_EQ(s.StringDelimeter(), QChar(0));
    EXPECT_EQ(s.Save(), kExample);

    // Defaults: no Period and no Separator, two empty collections.
    EXPECT_EQ(TKatranFileSettings().Save(), QByteArray("object TKatranFileSettings\r\n"
                                                       "  CutControlDigit = False\r\n"
                                                       "  Outs = <>\r\n"
                                                       "  Ins = <>\r\n"
                                                       "  StringDelimeter = #0\r\n"
                                                       "end\r\n"));
}

TEST(DriverSettings, EveryValueSurvivesARoundTrip)
{
    TKatranFileSettings s;
    s.SetCutControlDigit(true);
    s.SetPeriod(TKtrnPeriod::tkp_Week);
    s.SetSeparator(u'|');
    s.SetStringDelimeter(u'"');
    // No item has number 5 yet, so GetItem hands out a free one; it joins the collection only with
    // PutItem.
    auto item = s.Ins().GetItem(5);
    item->SetIdent(5);
    s.Ins().PutItem(item);
    // Set after PutItem on purpose: the path turns up in the saved text, so the collection holds
    // this very object and not a copy. The quotes in the name are doubled in the text and the
    // letters are written in code page 1251.
    item->SetFilePath(QStringLiteral("Касса 'один'.txt"));
    const QByteArray text = s.Save();
    EXPECT_TRUE(text.contains("  Period = tkp_Week\r\n"));
    EXPECT_TRUE(text.contains("  Separator = '|'\r\n"));
    EXPECT_TRUE(text.contains("FilePath = '" + mrl::codepage::toCp1251(QStringLiteral("Касса ''один''.txt")) + "'"))
        << text.constData();

    TKatranFileSettings back;
    back.Load(text);
    EXPECT_TRUE(back.CutControlDigit());
    EXPECT_EQ(back.Period(), TKtrnPeriod::tkp_Week);
    // '|' is 0x7C and '"' is 0x22, which makes 0x227C.
    EXPECT_EQ(back.GetSeparators(), quint16('|' | ('"' << 8)));
    ASSERT_EQ(back.Ins().Count(), 1);
    EXPECT_EQ(back.Ins().Item(0)->FilePath(), QStringLiteral("Касса 'один'.txt"));
    EXPECT_EQ(back.Save(), text);
}

TEST(DriverSettings, DamagedTextsRaiseAndChangeNothing)
{
    // Each text breaks one thing: nothing at all, another class name, an unknown property, a
    // number for a boolean, an unknown period, two characters for a separator, the same Ident
    // twice, an unknown item property, a text that ends inside an item, and bytes that are no form
    // text.
    const QByteArray damaged[] = {
        "",
        "object TOtherSettings\r\nend\r\n",
        "object TKatranFileSettings\r\n  Unknown = 1\r\nend\r\n",
        "object TKatranFileSettings\r\n  CutControlDigit = 1\r\nend\r\n",
        "object TKatranFileSettings\r\n  Period = tkp_Year\r\nend\r\n",
        "object TKatranFileSettings\r\n  Separator = 'ab'\r\nend\r\n",
        "object TKatranFileSettings\r\n  Outs = <\r\n    item\r\n      Ident = 1\r\n    end\r\n    item\r\n"
        "      Ident = 1\r\n    end>\r\nend\r\n",
        "object TKatranFileSettings\r\n  Outs = <\r\n    item\r\n      Colour = 1\r\n    end>\r\nend\r\n",
        "object TKatranFileSettings\r\n  Outs = <\r\n    item\r\n",
        "\xFF\xFE garbage",
    };
    for (const QByteArray &text : damaged) {
        SCOPED_TRACE(text.constData());
        TKatranFileSettings s;
        s.Load(kExample);
        // The ',' differs from both the default and the example, so a failed Load that had reset
        // or half filled the object would show. It also sets the dirty mark, which must survive
        // the failure too.
        s.SetSeparator(u',');
        EXPECT_THROW(s.Load(text), mrl::Error) << text.constData();
        EXPECT_EQ(s.Separator(), u',');
        EXPECT_TRUE(s.Dirty());
        ASSERT_EQ(s.Outs().Count(), 1);
        EXPECT_EQ(s.Outs().Item(0)->FilePath(), QStringLiteral("c:\\goods.txt"));
    }
    // Missing properties keep the values the object has.
    TKatranFileSettings lenient;
    lenient.SetSeparator(u',');
    // Load replaces the whole state and does not merge: the text names no Separator, so the ','
    // set before gives way to the default ';'.
    lenient.Load("object TKatranFileSettings\r\nend\r\n");
    EXPECT_EQ(lenient.Separator(), u';'); // a fresh object's value, as the reader's
}

TEST(DriverSettings, DirtyMarksFollowTheSetters)
{
    TKatranFileSettings s;
    EXPECT_FALSE(s.Dirty());
    s.SetCutControlDigit(false); // unchanged, still a change
    EXPECT_TRUE(s.Dirty());
    s.Save();
    EXPECT_FALSE(s.Dirty());
    // Unlike SetCutControlDigit, this setter compares first, and writing back the same pair leaves
    // the settings clean.
    s.SetSeparators(s.GetSeparators());
    EXPECT_FALSE(s.Dirty());
    s.SetSeparators(quint16(',' ));
    EXPECT_TRUE(s.Dirty());
    s.Save();

    auto item = s.Outs().GetItem(1);
    item->SetIdent(1);
    EXPECT_FALSE(s.Dirty()); // a free item is not the settings
    s.Outs().PutItem(item);
    EXPECT_TRUE(s.Dirty());
    s.Save();
    // A new number on a stored item does not mark the settings, while a new path does.
    item->SetIdent(7);
    EXPECT_FALSE(s.Dirty());
    item->SetFilePath(QStringLiteral("a.txt"));
    EXPECT_TRUE(s.Dirty());
    s.Save();
    // Deleting a number that no item has is no error and no change. The next call finds the item
    // under 7, the number it was given above.
    s.Outs().DeleteItem(99);
    EXPECT_FALSE(s.Dirty());
    s.Outs().DeleteItem(7);
    EXPECT_TRUE(s.Dirty());
    EXPECT_EQ(s.Outs().Count(), 0);
}

TEST(DriverSettings, CollectionsKeepIdentsUnique)
{
    TKatranFileSettings s;
    EXPECT_EQ(s.Outs().GetUnusedIdent(), 1);
    for (int ident : {1, 5, 3, -4}) {
        auto item = std::make_shared<cashlink::TFileCollectionItem>();
        item->SetIdent(ident);
        s.Outs().PutItem(item);
    }
    // The next number is one above the highest, 5 + 1 = 6; the gaps at 2 and 4 are not filled, and
    // the negative number does not matter.
    EXPECT_EQ(s.Outs().GetUnusedIdent(), 6);
    auto dup = std::make_shared<cashlink::TFileCollectionItem>();
    dup->SetIdent(5);
    EXPECT_THROW(s.Outs().PutItem(dup), mrl::Abort);
    // A stored item checks a new number against its neighbours before taking it, so after the
    // exception it still has 3.
    EXPECT_THROW(s.Outs().FindItemForIdent(3)->SetIdent(1), mrl::Abort);
    EXPECT_EQ(s.Outs().FindItemForIdent(3)->Ident(), 3);
    // An unknown number gives a free item with Ident 0 and no collection, never null; the caller
    // numbers it and puts it in.
    EXPECT_EQ(s.Outs().GetItem(42)->Ident(), 0);
    EXPECT_EQ(s.Outs().GetItem(42)->Collection(), nullptr);
}

TEST(DriverSettings, ItemSettingObjectStoresNewItemsUnderTheNextIdent)
{
    auto settings = std::make_shared<TKatranFileSettings>();
    // The flag true chooses Outs, as the counts below show, and -1 matches no item, so the object
    // starts a new one.
    auto first = cashlink::MakeFileSetting(settings, true, -1);
    first->SetIdentity(-1);
    first->PutItem();
    EXPECT_EQ(first->GetIdentity(), 1);
    auto second = cashlink::MakeFileSetting(settings, true, -1);
    // A new item may ask for a taken number without an exception; PutItem settles it, and here 1
    // becomes 2. An item already stored gets mrl::Abort for the same request.
    second->SetIdentity(1); // taken already: the next free one
    EXPECT_TRUE(second->Validate());
    second->PutItem();
    EXPECT_EQ(second->GetIdentity(), 2);
    EXPECT_EQ(settings->Outs().Count(), 2);
    EXPECT_EQ(settings->Ins().Count(), 0);

    // The existing item: renumbering onto another's number is abandoned.
    auto existing = cashlink::MakeFileSetting(settings, true, 2);
    EXPECT_THROW(existing->SetIdentity(1), mrl::Abort);
    EXPECT_EQ(existing->GetIdentity(), 2);

    // Without an item: identity 0, and no page.
    auto bare = cashlink::CreateBareFileSetting();
    auto props = ofl::query<ofl::IOFL_PointProps>(bare);
    ASSERT_TRUE(props);
    EXPECT_EQ(props->GetIdentity(), 0);
    props->PutItem();
    // GetPages still names the page although there is no item to edit, so a host has to check the
    // page it asks for against null.
    EXPECT_EQ(bare->queryInterface(cashlink::CLSID_TGetFilePathPage), nullptr);
    auto pages = ofl::query<ofl::ISpecifyPropertyPages>(bare);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->GetPages(), QList<QUuid>{cashlink::CLSID_TGetFilePathPage});
}

// Free Pascal's component converters read our blob into the binary form
// and write it back as the same text.
TEST(DriverSettings, FreePascalReadsTheBlobAndWritesTheSameText)
{
    if (QStandardPaths::findExecutable(QStringLiteral("fpc")).isEmpty())
        GTEST_SKIP() << "fpc (fp-compiler) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile source(dir.filePath(QStringLiteral("conv.pas")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    // The program takes three paths: our text, the binary form and the text made back from it.
    // ObjectTextToBinary leaves the stream at its end, so the position goes back to 0 before
    // ObjectBinaryToText reads it.
    source.write("program conv;\n{$mode objfpc}\nuses Classes;\nvar t, b, o: TMemoryStream;\nbegin\n"
                 "  t := TMemoryStream.Create; b := TMemoryStream.Create; o := TMemoryStream.Create;\n"
                 "  t.LoadFromFile(ParamStr(1));\n"
                 "  ObjectTextToBinary(t, b); b.Position := 0; b.SaveToFile(ParamStr(2));\n"
                 "  ObjectBinaryToText(b, o); o.SaveToFile(ParamStr(3));\nend.\n");
    // Closing flushes the source to disk before the compiler opens it.
    source.close();
    QProcess fpc;
    fpc.setWorkingDirectory(dir.path());
    fpc.start(QStringLiteral("fpc"), {QStringLiteral("-v0"), QStringLiteral("conv.pas")});
    // Compiling may take longer than the 30 seconds QProcess waits by default, so it gets two
    // minutes.
    ASSERT_TRUE(fpc.waitForFinished(120000));
    ASSERT_EQ(fpc.exitCode(), 0) << fpc.readAllStandardOutput().toStdString();

    TKatranFileSettings s;
    s.Load(kExample);
    // A period other than the default gets the property written, and the Cyrillic path takes
    // letters outside ASCII through the converters.
    s.SetPeriod(TKtrnPeriod::tkp_Month);
    auto item = s.Ins().GetItem(3);
    item->SetIdent(3);
    s.Ins().PutItem(item);
    item->SetFilePath(QStringLiteral("продажи.txt"));
    const QByteArray ours = s.Save();
    QFile in(dir.filePath(QStringLiteral("in.txt")));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(ours);
    in.close();
    QProcess run;
    run.start(dir.filePath(QStringLiteral("conv")),
              {in.fileName(), dir.filePath(QStringLiteral("out.bin")), dir.filePath(QStringLiteral("out.txt"))});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    QFile bin(dir.filePath(QStringLiteral("out.bin")));
    ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
    // Our own reader takes the binary form Free Pascal made. formToText ends lines with a bare
    // line feed, so they are widened before the comparison with the blob.
    EXPECT_EQ(mrl::print::formToText(mrl::print::readFormStream(bin.readAll())).replace("\n", "\r\n"), ours);
    QFile text(dir.filePath(QStringLiteral("out.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // Free Pascal's text is loaded and saved again before it is compared, so it may spell a string
    // differently as long as the values come out the same.
    TKatranFileSettings back;
    back.Load(text.readAll());
    EXPECT_EQ(back.Save(), ours);
}
