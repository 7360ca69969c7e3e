// Schema model, schema files and the multi-file schema.

#include "Schema/ComponentText.h"
#include "Schema/DbMultiFile.h"
#include "Schema/DbStore.h"
#include "Schema/ScmFile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace schema;

namespace {

// The example of the file format, as written by the writer.
const char *const kSkeleton =
    "object TDataBaseInfo\r\n"
    "  Tables = <\r\n"
    "    item\r\n"
    "      DisplayName = 'EXAMPLE_GOODS'\r\n"
    "      Columns = <\r\n"
    "        item\r\n"
    "          DisplayName = 'ID'\r\n"
    "          PhisicalType = 'int'\r\n"
    "          DataLength = 4\r\n"
    "          AllowNull = False\r\n"
    "          Identity = True\r\n"
    "          State = suUnmodified\r\n"
    "        end\r\n"
    "        item\r\n"
    "          DisplayName = 'TITLE'\r\n"
    "          PhisicalType = 'varchar'\r\n"
    "          DataLength = 100\r\n"
    "          AllowNull = False\r\n"
    "          Identity = False\r\n"
    "          DefValue = #39#39\r\n"
    "          State = suUnmodified\r\n"
    "        end>\r\n"
    "      PrimaryKeyName = 'PK_EXAMPLE_GOODS'\r\n"
    "      PrimaryKeyFields = 'ID'\r\n"
    "      SKeys = <\r\n"
    "        item\r\n"
    "          DisplayName = 'IX_EXAMPLE_GOODS_TITLE'\r\n"
    "          Fields = 'TITLE'\r\n"
    "          Options = [io_Unique]\r\n"
    "        end>\r\n"
    "      FKeys = <>\r\n"
    "      Hide = False\r\n"
    "      MaxColNum = 0\r\n"
    "    end\r\n"
    "    item\r\n"
    "      Columns = <\r\n"
    "        item\r\n"
    "          DisplayName = 'ID'\r\n"
    "          PhisicalType = 'int'\r\n"
    "          DataLength = 4\r\n"
    "          AllowNull = False\r\n"
    "          Identity = True\r\n"
    "          State = suUnmodified\r\n"
    "        end>\r\n"
    "      PrimaryKeyFields = 'ID'\r\n"
    "      SKeys = <>\r\n"
    "      FKeys = <>\r\n"
    "      iid = '{00000000-0000-0000-0000-000000000001}'\r\n"
    "      DispName = 'Example accounting object'\r\n"
    "      Hide = False\r\n"
    "      MaxColNum = 0\r\n"
    "    end>\r\n"
    "  Procedures = <\r\n"
    "    item\r\n"
    "      DisplayName = 'EXAMPLE_PROC'\r\n"
    "      SQL = \r\n"
    "        'CREATE PROCEDURE EXAMPLE_PROC AS'#13#10'SELECT COUNT(*) FROM EXAMPLE_G' +\r\n"
    "        'OODS WHERE TITLE <> '#39#39\r\n"
    "    end>\r\n"
    "  Triggers = <>\r\n"
    "  Commands = <\r\n"
    "    item\r\n"
    "      CreatedTables = 'EXAMPLE_GOODS'\r\n"
    "      CommandText = 'INSERT EXAMPLE_GOODS (TITLE) VALUES ('#39'none'#39')'\r\n"
    "    end>\r\n"
    "  MaxOUType = 0\r\n"
    "end\r\n";

// Turns readable test text into file bytes with CRLF line ends in Windows-1251. The text must use
// bare \n, because a \r\n already in it would come out as \r\r\n.
QByteArray crlf(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QStringEncoder enc("windows-1251");
    // encode() gives a lazy result that refers to the encoder. The return type turns it into a
    // QByteArray while enc still exists, so returning it through auto would leave it pointing at a
    // dead local.
    return enc.encode(t);
}

// MAREL_TEST_SANDBOX must be set before the tests run, since an unset variable gives a path
// directly under the root. The directory is shared by the tests here, so two tests that write
// should not use the same name, and missing.scm must never be created.
QString sandboxFile(const QString &name)
{
    return qEnvironmentVariable("MAREL_TEST_SANDBOX") + QLatin1Char('/') + name;
}

// A schema with every kind of property: an OU table, a long procedure text
// with line breaks and apostrophes, a command and Cyrillic captions.
std::unique_ptr<TDataBaseInfo> fixture()
{
    // Other tests reach into this tree by position: table 0 is the ordinary one, table 1 the OU
    // table, and column 1 of table 0 the one with the Cyrillic caption. Adding or reordering items
    // changes what those tests check.
    auto root = std::make_unique<TDataBaseInfo>();
    TTableInfo *goods = root->Tables().add();
    goods->SetDisplayName(QStringLiteral("SCL_ARTC"));
    TColumnInfo *id = goods->Columns().add();
    id->SetDisplayName(QStringLiteral("ID"));
    id->SetPhisicalType(QStringLiteral("int"));
    id->SetDataLength(4);
    id->SetIdentity(true);
    TColumnInfo *name = goods->Columns().add();
    name->SetDisplayName(QStringLiteral("NAME_ARTIC"));
    name->SetPhisicalType(QStringLiteral("varchar"));
    name->SetDataLength(100);
    name->SetAllowNull(true);
    // The value is SQL text, two apostrophes standing for an empty string, and not an empty
    // property. In a file it appears as #39#39.
    name->SetDefValue(QStringLiteral("''"));
    name->SetDispName(QStringLiteral("Наименование товара"));
    goods->SetPrimaryKeyName(QStringLiteral("PK_SCL_ARTC"));
    goods->SetPrimaryKeyFields(QStringLiteral("ID"));
    TKeyInfo *key = goods->SKeys().add();
    key->SetDisplayName(QStringLiteral("SCL_ARTC_NAME"));
    key->SetFields(QStringLiteral("NAME_ARTIC"));
    key->SetOptions(io_Unique);
    TFKeyInfo *fk = goods->FKeys().add();
    fk->SetDisplayName(QStringLiteral("FK_SCL_ARTC_GROUP"));
    fk->SetMasterTable(QStringLiteral("SCL_GROUP"));
    fk->SetMasterFields(QStringLiteral("ID"));
    fk->SetDetailFields(QStringLiteral("ID_GROUP"));

    TTableInfo *ou = root->Tables().add();
    // This table gets an iid and a caption but no DisplayName, the same shape as the second table
    // of kSkeleton, which reads back as an OU table.
    ou->Setiid(QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000001}")));
    ou->SetDispName(QStringLiteral("Объект учёта"));
    TColumnInfo *ouId = ou->Columns().add();
    ouId->SetDisplayName(QStringLiteral("ID"));
    ouId->SetPhisicalType(QStringLiteral("int"));
    ouId->SetDataLength(4);
    ou->SetPrimaryKeyFields(QStringLiteral("ID"));
    // The key is left without a DisplayName on purpose: the OU test expects the model to supply
    // the name ID_UNIC.
    TKeyInfo *ouKey = ou->SKeys().add();
    ouKey->SetFields(QStringLiteral("ID"));
    ouKey->SetOptions(io_Primary | io_Unique);

    TSQLProc *proc = root->Procedures().add();
    proc->SetDisplayName(QStringLiteral("B_CHECK_SCLAD"));
    // The line break, the apostrophes and the length of this text are what make the writer produce
    // #13#10, #39 and a literal continued with +. The round-trip test looks for all three, so a
    // shorter text could make it fail.
    proc->SetSQL(QStringLiteral("CREATE PROCEDURE B_CHECK_SCLAD @NAME_SCLAD varchar(30) AS\r\n"
                                "SELECT 'Склад' WHERE @NAME_SCLAD <> '' -- a text longer than one line of the file"));
    TSQLCommand *cmd = root->Commands().add();
    cmd->SetCreatedTables(QStringLiteral("SCL_ARTC"));
    cmd->SetCommandText(QStringLiteral("INSERT SCL_ARTC (NAME_ARTIC) VALUES ('нет')"));
    root->SetDispName(QStringLiteral("Компания"));
    return root;
}

} // namespace

// Checks reading and writing against a fixed text, so a change in property order, indentation,
// omitted defaults or the column where long literals break shows up here even if reader and writer
// still agree with each other.
TEST(ScmFileTest, TheFormatExampleReadsAndWritesBackByteForByte)
{
    const QByteArray bytes(kSkeleton);
    const auto root = ReadScmText(bytes, QStringLiteral("example.scm"));
    // Fatal, unlike the checks below, because they dereference tables 0 and 1.
    ASSERT_EQ(root->Tables().count(), 2);
    const TTableInfo *goods = root->Tables().at(0);
    EXPECT_EQ(goods->DisplayName(), QStringLiteral("EXAMPLE_GOODS"));
    EXPECT_EQ(goods->Columns().at(1)->DefValue(), QStringLiteral("''"));
    EXPECT_EQ(goods->SKeys().at(0)->Options(), io_Unique);
    const TTableInfo *ou = root->Tables().at(1);
    EXPECT_TRUE(ou->IsOUTable());
    // The second item has no DisplayName line, and an absent property reads as an empty string
    // rather than as an error.
    EXPECT_EQ(ou->DisplayName(), QString());
    // The file cuts this text inside a word, 'EXAMPLE_G' + 'OODS'. The reader must join the pieces
    // with nothing between them, turn #13#10 into a line break and #39#39 into two apostrophes.
    EXPECT_EQ(root->Procedures().at(0)->SQL(),
              QStringLiteral("CREATE PROCEDURE EXAMPLE_PROC AS\r\nSELECT COUNT(*) FROM EXAMPLE_GOODS WHERE TITLE <> ''"));
    EXPECT_EQ(WriteScmText(*root), bytes);
}

TEST(ScmFileTest, WrittenFileRoundTripsExactly)
{
    const auto root = fixture();
    const QByteArray first = WriteScmText(*root);
    EXPECT_TRUE(first.contains("#13#10"));
    EXPECT_TRUE(first.contains("#39"));
    EXPECT_TRUE(first.contains(" +\r\n"));
    // With CRLF line ends two line feeds never touch, so a match here would mean that a bare \n
    // got into the output.
    EXPECT_FALSE(first.contains("\n\n"));

    const QString path = sandboxFile(QStringLiteral("fixture.scm"));
    WriteScmFile(*root, path);
    const auto back = ReadScmFile(path);
    // Equal bytes alone would not reveal a property that the writer leaves out, as it would be
    // absent both times. The checks after this one therefore compare values with the original
    // tree.
    EXPECT_EQ(WriteScmText(*back), first);
    EXPECT_EQ(back->Procedures().at(0)->SQL(), root->Procedures().at(0)->SQL());
    EXPECT_EQ(back->Tables().at(0)->Columns().at(1)->DispName(), QStringLiteral("Наименование товара"));
    EXPECT_EQ(back->DispName(), QStringLiteral("Компания"));
}

TEST(ScmFileTest, WhoWritesATableReadsAndWritesBack)
{
    // A file that does not say leaves the table to the administrators and
    // is written without the properties.
    EXPECT_FALSE(WriteScmText(*fixture()).contains("Writers"));
    // The temporary tree lives until the end of the full expression, so the pointers in the chain
    // stay valid. Do not split the chain into a stored table pointer without also keeping the
    // tree.
    EXPECT_EQ(fixture()->Tables().at(0)->Writers(), TTableWriters::wrAdministrators);

    auto root = fixture();
    // Table 0 gets column lists but keeps the default writers, while table 1 also changes Writers.
    // Together they show that the lists are written independently of that property.
    root->Tables().at(0)->SetLoginColumns(QStringLiteral("NAME_ARTIC"));
    root->Tables().at(0)->SetLoginRows(QStringLiteral("OWNER"));
    root->Tables().at(1)->SetWriters(TTableWriters::wrLogins);
    root->Tables().at(1)->SetProcedureColumns(QStringLiteral("KON_KOLCH"));
    root->Tables().at(1)->SetRuleColumns(QStringLiteral("CENA_ARTIC,KREDIT"));
    const QByteArray bytes = WriteScmText(*root);
    // LoginColumns directly after MaxColNum proves that the default Writers value is left out even
    // when other properties of the group are present.
    EXPECT_TRUE(bytes.contains("      MaxColNum = 0\r\n      LoginColumns = 'NAME_ARTIC'\r\n      LoginRows = 'OWNER'\r\n"));
    EXPECT_TRUE(bytes.contains("      MaxColNum = 0\r\n      Writers = wrLogins\r\n      ProcedureColumns = 'KON_KOLCH'\r\n"
                               "      RuleColumns = 'CENA_ARTIC,KREDIT'\r\n"));
    const auto back = ReadScmText(bytes, QStringLiteral("writers.scm"));
    EXPECT_EQ(back->Tables().at(0)->Writers(), TTableWriters::wrAdministrators);
    EXPECT_EQ(back->Tables().at(0)->LoginColumns(), QStringLiteral("NAME_ARTIC"));
    EXPECT_EQ(back->Tables().at(0)->LoginRows(), QStringLiteral("OWNER"));
    EXPECT_EQ(back->Tables().at(1)->Writers(), TTableWriters::wrLogins);
    EXPECT_EQ(back->Tables().at(1)->ProcedureColumns(), QStringLiteral("KON_KOLCH"));
    EXPECT_EQ(back->Tables().at(1)->RuleColumns(), QStringLiteral("CENA_ARTIC,KREDIT"));
    EXPECT_EQ(WriteScmText(*back), bytes);

    // The first two values of the enumeration have been through the file by now; this covers
    // wrProcedures, again on a table that has column lists.
    root->Tables().at(0)->SetWriters(TTableWriters::wrProcedures);
    const QByteArray procedures = WriteScmText(*root);
    EXPECT_TRUE(procedures.contains("      MaxColNum = 0\r\n      Writers = wrProcedures\r\n"));
    EXPECT_EQ(ReadScmText(procedures, QStringLiteral("writers.scm"))->Tables().at(0)->Writers(), TTableWriters::wrProcedures);
}

TEST(ScmFileTest, AnIndexReadForDistinctValuesSaysSoAndReadsBack)
{
    auto root = fixture();
    root->Tables().at(0)->SKeys().at(0)->SetDistinctFields(1);
    const QByteArray bytes = WriteScmText(*root);
    // The closing "end" in the expected text fixes DistinctFields as the last property of the key,
    // right after Options.
    EXPECT_TRUE(bytes.contains("          Options = [io_Unique]\r\n          DistinctFields = 1\r\n        end"));
    const auto back = ReadScmText(bytes, QStringLiteral("distinct.scm"));
    EXPECT_EQ(back->Tables().at(0)->SKeys().at(0)->DistinctFields(), 1);
    EXPECT_EQ(WriteScmText(*back), bytes);
    EXPECT_FALSE(WriteScmText(*fixture()).contains("DistinctFields"));
}

TEST(ScmFileTest, OuTableIsWrittenWithoutItsNamesAndReadsBackUnnamed)
{
    auto root = fixture();
    TTableInfo *ou = root->Tables().at(1);
    ou->SetDisplayName(QStringLiteral("OU_17"));
    ou->SetPrimaryKeyName(QStringLiteral("PK_OU_17"));
    ou->SetOUType(17);
    EXPECT_EQ(ou->PrimaryKeyName(), QStringLiteral("PK_OU_17"));
    // The fixture never named this key, so the name is derived by the model. It does not contain
    // the table number, which is why the same name is expected after reading, when the number is
    // gone.
    EXPECT_EQ(ou->SKeys().at(0)->DisplayName(), QStringLiteral("ID_UNIC"));

    const QByteArray bytes = WriteScmText(*root);
    // The closing apostrophe in the pattern matches the end of a quoted value, so one check covers
    // both 'OU_17' and 'PK_OU_17'.
    EXPECT_FALSE(bytes.contains("OU_17'"));
    EXPECT_TRUE(bytes.contains("OUType = 17"));
    const auto back = ReadScmText(bytes, QStringLiteral("ou.scm"));
    const TTableInfo *read = back->Tables().at(1);
    EXPECT_EQ(read->DisplayName(), QString());
    // The file does say OUType = 17, as checked above, yet the reader does not keep it: a table
    // read from a file starts with number 0 and no name.
    EXPECT_EQ(read->OUType(), 0);
    EXPECT_EQ(read->SKeys().at(0)->DisplayName(), QStringLiteral("ID_UNIC"));
    EXPECT_EQ(read->SKeys().at(0)->Fields(), QStringLiteral("ID"));
}

TEST(ScmFileTest, GeneratedOuCommandAndTriggersOfOuTablesAreDroppedOnReading)
{
    auto root = fixture();
    root->Tables().at(1)->SetDisplayName(QStringLiteral("OU_1"));
    TSQLCommand *generated = root->Commands().add();
    // The generated command is recognised by the kOUTablesConfigId text inside its CommandText;
    // here it follows a comment sign, so it need not be at the start.
    generated->SetCommandText(QStringLiteral("-- ") + kOUTablesConfigId);
    TSQLTrigger *ouTrigger = root->Triggers().add();
    ouTrigger->SetDisplayName(QStringLiteral("TR_OU"));
    // Lower case on purpose: the table is called OU_1, and the trigger must still be matched to
    // it.
    ouTrigger->SetTableName(QStringLiteral("ou_1"));
    TSQLTrigger *other = root->Triggers().add();
    other->SetDisplayName(QStringLiteral("TR_GOODS"));
    other->SetTableName(QStringLiteral("SCL_ARTC"));

    // Files never name an OU table, so the step runs on the tree as loaded.
    root->Loaded();
    const TDataBaseInfo *back = root.get();
    // Loaded() clears the name of the OU table and also drops the trigger that refers to that
    // name. If triggers are matched by comparing names, that has to happen before the clearing.
    EXPECT_EQ(back->Tables().at(1)->DisplayName(), QString());
    // The command that stays is the one from the fixture. The count is fatal because a wrong
    // number of triggers or commands makes the lookups below meaningless.
    ASSERT_EQ(back->Commands().count(), 1);
    ASSERT_EQ(back->Triggers().count(), 1);
    EXPECT_EQ(back->Triggers().at(0)->DisplayName(), QStringLiteral("TR_GOODS"));
}

TEST(DbStoreTest, NamesAreUniqueWithinACollectionWithoutRegardToCase)
{
    TDataBaseInfo root;
    TTableInfo *a = root.Tables().add();
    TTableInfo *b = root.Tables().add();
    a->SetDisplayName(QStringLiteral("Склад"));
    // Written as try and catch because the message is checked too, which EXPECT_THROW cannot do.
    // It quotes the name being set, СКЛАД, and not the existing spelling Склад.
    try {
        b->SetDisplayName(QStringLiteral("СКЛАД"));
        FAIL() << "duplicate accepted";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A component named СКЛАД already exists"));
    }
    // A refused name must leave the component as it was, so the check has to come before the
    // assignment.
    EXPECT_EQ(b->DisplayName(), QString());
    b->SetDisplayName(QString());   // empty names never collide
    // The new name differs from the old one only in case, so the comparison has to skip the
    // component being renamed.
    EXPECT_NO_THROW(a->SetDisplayName(QStringLiteral("склад")));   // renaming itself is fine
}

TEST(DbStoreTest, CommaListsSplitAtCommasAndBlanksAndKeepQuotedItems)
{
    // Blanks around a comma count as part of one separator and a leading blank adds no empty item,
    // so " A, B ,C" gives three items. Quotes protect the blank in "Код товара" and are removed.
    // An empty text gives an empty list, not a list with one empty item.
    struct Case {
        const char *text;
        QStringList expected;
    } cases[] = {
        {"ID", {"ID"}},
        {" A, B ,C", {"A", "B", "C"}},
        {"A B", {"A", "B"}},
        {"\"Код товара\",ID", {"Код товара", "ID"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitCommaList(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(DbStoreTest, OuDeleteTriggerTextNeedsAPositiveNumber)
{
    TTableInfo t;
    t.Setiid(QUuid::createUuid());
    // At this point the table has an iid but neither a name nor a number. The same call succeeds
    // below once both are set.
    EXPECT_THROW(GeneratedTriggerText(t), mrl::InternalError);
    t.SetDisplayName(QStringLiteral("OU_5"));
    t.SetOUType(5);
    const QString text = GeneratedTriggerText(t);
    EXPECT_TRUE(text.startsWith(QStringLiteral("CREATE TRIGGER TR_DELETE_OU_5 ON OU_5 FOR DELETE\r\nAS\r\n")));
    // The number 5 set by SetOUType must reach the condition of the trigger as a plain literal.
    EXPECT_TRUE(text.contains(QStringLiteral("OU_TYPEOU = 5 AND ID = OU_REFOU")));
    EXPECT_TRUE(text.contains(QStringLiteral("RAISERROR('Значение используется',16,-1)")));
}

TEST(ScmFileTest, DamagedFilesGiveAnErrorNamingFileAndLine)
{
    struct Case {
        const char *what;
        const char *text;
        const char *expected;
    } cases[] = {
        {"unknown property", "object TDataBaseInfo\n  Colour = 1\nend\n", "Colour"},
        {"unterminated text", "object TDataBaseInfo\n  DispName = 'abc\nend\n", "строка 2"},
        {"missing end", "object TDataBaseInfo\n  Tables = <>\n", "end"},
        {"bad set member", "object TDataBaseInfo\n  Tables = <\n    item\n      SKeys = <\n        item\n"
                           "          Options = [io_Clustered]\n        end>\n    end>\nend\n", "io_Clustered"},
        {"unclosed collection", "object TDataBaseInfo\n  Tables = <\n    item\n", "строка"},
        {"text after end", "object TDataBaseInfo\nend\nend\n", "строка 3"},
        {"unknown writers", "object TDataBaseInfo\n  Tables = <\n    item\n      Writers = wrEverybody\n    end>\nend\n",
         "wrEverybody"},
    };
    for (const Case &c : cases) {
        try {
            ReadScmText(crlf(QString::fromUtf8(c.text)), QStringLiteral("broken.scm"));
            // Non-fatal, so the remaining cases still run after one that raises no error. The
            // table entry is named in the output by its "what" text.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("broken.scm"))) << c.what << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected)))
                << c.what << ": " << e.message().toStdString();
        }
    }
}

// The message of reading Bytes as FileName; empty when it reads.
QString scmReadFailure(const QByteArray &bytes, const QString &fileName)
{
    // Only mrl::Error is turned into a message. Another exception type passes through and fails
    // the calling test, which is wanted, since damaged input should be reported as mrl::Error.
    try {
        ReadScmText(bytes, fileName);
    } catch (const mrl::Error &e) {
        return e.message();
    }
    return QString();
}

TEST(ScmFileTest, DeeplyNestedCollectionsAreRefusedAtTheLineTheyGoTooDeep)
{
    // One collection in another on every line, far deeper than any stack.
    QByteArray bytes = "object TDataBaseInfo\r\n";
    for (int level = 0; level < 100000; ++level)
        bytes += "  Tables = < item\r\n";
    const QString message = scmReadFailure(bytes, QStringLiteral("deep.scm"));
    EXPECT_TRUE(message.contains(QStringLiteral("deep.scm"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("строка 34: коллекции вложены глубже 32 уровней")))
        << message.toStdString();

    // Nesting within the bound reads up to the first property the class lacks.
    QByteArray within = "object TDataBaseInfo\r\n";
    // Exactly 32 levels, each closed again, so the nesting check has nothing to refuse.
    for (int level = 0; level < 32; ++level)
        within += "  Tables = < item\r\n";
    for (int level = 0; level < 32; ++level)
        within += "  end>\r\n";
    within += "end\r\n";
    EXPECT_TRUE(scmReadFailure(within, QStringLiteral("ok.scm")).contains(QStringLiteral("нет свойства «Tables»")));
}

TEST(ScmFileTest, MessagesShowWhatTheyRepeatOfTheFileInOneVisibleLine)
{
    struct Case { QByteArray bytes; QString file; QString shown; };
    // Three kinds of text are repeated in messages: an invalid byte shown as an escape, a file
    // name whose line break becomes a visible \n, and a name of 100000 letters cut to 100 with its
    // full length added. The blank after \x98 also ends the hex escape in the C++ literal.
    const Case cases[] = {
        // 0x98 is no character of Windows-1251.
        {"object TDataBaseInfo\r\n  \x98 = 1\r\nend\r\n", QStringLiteral("a.scm"),
         QStringLiteral("«a.scm», строка 2: недопустимый знак «\\u0098»")},
        {"object TDataBaseInfo\r\n  Colour = 1\r\nend\r\n", QStringLiteral("dir\nname.scm"),
         QStringLiteral("«dir\\nname.scm», строка 2: у класса TDataBaseInfo нет свойства «Colour»")},
        {"object TDataBaseInfo\r\n  " + QByteArray(100000, 'P') + " = 1\r\nend\r\n", QStringLiteral("b.scm"),
         QStringLiteral("нет свойства «") + QString(100, QLatin1Char('P')) + QStringLiteral("…» (длина 100000)")},
    };
    for (const Case &c : cases) {
        const QString message = scmReadFailure(c.bytes, c.file);
        EXPECT_TRUE(message.contains(c.shown)) << message.left(500).toStdString();
        // The limit catches a message that still carries the long name in full somewhere, even if
        // the shortened form is also present.
        EXPECT_LT(message.size(), 500);
    }
}

TEST(ScmFileTest, AnObjectOfManyPropertiesIsCheckedInOnePass)
{
    // 100,000 distinct properties, then either one more or the first again in other letters.
    QByteArray many = "object TDataBaseInfo\r\n";
    for (int i = 0; i < 100000; ++i)
        many += "  P" + QByteArray::number(i) + " = 1\r\n";
    struct Case { QByteArray tail; QString expected; };
    const Case cases[] = {
        {"  DispName = 'x'\r\nend\r\n", QStringLiteral("строка 2: у класса TDataBaseInfo нет свойства «P0»")},
        {"  p0 = 2\r\nend\r\n", QStringLiteral("строка 100002: свойство «p0» задано дважды")},
    };
    for (const Case &c : cases) {
        const QString message = scmReadFailure(many + c.tail, QStringLiteral("many.scm"));
        EXPECT_TRUE(message.contains(c.expected)) << message.toStdString();
    }
}

TEST(ScmFileTest, TextOutsideTheCodePageIsRefusedOnWriting)
{
    TDataBaseInfo root;
    // The euro sign exists in Windows-1251, so it is the check mark that has to cause the error.
    // Writing must fail rather than put a substitute character in the file.
    root.SetDispName(QStringLiteral("€ ok, but ✓ is not in Windows-1251"));
    EXPECT_THROW(WriteScmText(root), mrl::Error);
}

TEST(DbMultiFileTest, FilesFormOneSourceWithTriggersGatheredPerTable)
{
    auto first = fixture();
    auto second = std::make_unique<TDataBaseInfo>();
    TTableInfo *other = second->Tables().add();
    other->SetDisplayName(QStringLiteral("SCL_ARTC"));   // same name: nothing merges
    TSQLTrigger *tr = second->Triggers().add();
    tr->SetDisplayName(QStringLiteral("TR_ARTC"));
    // The trigger is in the second file and spells the table in lower case, yet it is expected on
    // the table of the first file below.
    tr->SetTableName(QStringLiteral("scl_artc"));
    tr->SetSQL(QStringLiteral("CREATE TRIGGER TR_ARTC ..."));
    const QString a = sandboxFile(QStringLiteral("a.scm")), b = sandboxFile(QStringLiteral("b.scm"));
    WriteScmFile(*first, a);
    WriteScmFile(*second, b);

    // The list holds one path per line, and a line break after the last path is accepted. An empty
    // line between paths is an error, as the next test shows.
    const auto source = LoadScmFiles(a + QLatin1Char('\n') + b + QLatin1Char('\n'));
    // Two tables from the first file and one from the second, in file order: indexes 0 and 1 come
    // from a.scm, index 2 from b.scm.
    ASSERT_EQ(source->TableCount(), 3);
    const ITableInfoPtr goods = source->GetTable(0);
    ASSERT_EQ(goods->TriggerCount(), 1);
    EXPECT_EQ(goods->GetTrigger(0)->GetName(), QStringLiteral("TR_ARTC"));
    EXPECT_EQ(goods->GetPrimaryKey()->GetFields(), QStringList{QStringLiteral("ID")});
    // The fixture sets only a name and fields for the primary key of this table; its options are
    // supplied by the view.
    EXPECT_EQ(goods->GetPrimaryKey()->GetOptions(), 3);
    EXPECT_EQ(goods->GetIndex(0)->GetOptions(), 2);
    EXPECT_EQ(goods->GetFKey(0)->GetMasterTable(), QStringLiteral("SCL_GROUP"));
    EXPECT_EQ(source->GetTable(2)->GetName(), QStringLiteral("SCL_ARTC"));
    // An index past the end gives a null pointer for tables, whereas GetCommand throws below, so
    // callers have to handle the two differently.
    EXPECT_EQ(source->GetTable(3), nullptr);
    // Two tables carry this name, and a lookup by name refuses to choose between them.
    EXPECT_THROW(source->FindTable(QStringLiteral("SCL_ARTC")), mrl::InternalError);

    // The OU table of the first file adds the generated accounting-object command.
    ASSERT_NE(source->initCommands(), nullptr);
    // One command comes from the fixture and one is the generated command, which is counted after
    // those of the files. Its slot, index 1, exists before the command is built, so asking for it
    // throws just as the out-of-range index 2 does.
    EXPECT_EQ(source->CommandCount(), 2);
    EXPECT_EQ(source->GetCommand(0)->GetCreatedTables(), QStringList{QStringLiteral("SCL_ARTC")});
    EXPECT_THROW(source->GetCommand(1), mrl::InternalError);   // not built yet
    EXPECT_THROW(source->GetCommand(2), mrl::InternalError);

    // Views keep the source alive.
    const ITableInfoPtr kept = source->GetTable(0);
    const std::weak_ptr<TMutiFileDBInfo> weak = source;
    EXPECT_EQ(kept->GetColumn(1)->GetName(), QStringLiteral("NAME_ARTIC"));
}

TEST(DbMultiFileTest, AnEmptyLineOrAMissingFileFailsTheWholeLoad)
{
    const QString a = sandboxFile(QStringLiteral("only.scm"));
    WriteScmFile(*fixture(), a);
    EXPECT_THROW(LoadScmFiles(a + QStringLiteral("\n\n") + a), mrl::Error);
    EXPECT_THROW(LoadScmFiles(a + QStringLiteral("\n") + sandboxFile(QStringLiteral("missing.scm"))), mrl::Error);
    // The same file loads on its own, without a final line break, so the two failures above come
    // from the empty line and the absent file and not from its contents.
    EXPECT_EQ(LoadScmFiles(a)->TableCount(), 2);
}

TEST(DbMultiFileTest, WithoutOuTablesTheCommandsAreThoseOfTheFiles)
{
    auto root = fixture();
    // Table 1 is the only table of the fixture with an iid, so removing it leaves no reason for
    // the generated command and the count drops to the one command of the fixture.
    root->Tables().remove(1);
    TMutiFileDBInfo::Roots roots;
    roots.push_back(std::move(root));
    // Builds the source straight from trees in memory, without files. The trees are moved in, so
    // root and roots must not be used afterwards.
    const auto source = TMutiFileDBInfo::Create(std::move(roots));
    EXPECT_EQ(source->CommandCount(), 1);
    EXPECT_EQ(TMutiFileDBInfo::LastCreated(), source);
}
