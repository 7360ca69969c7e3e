// Schema libraries: the resource directory of a PE file read as data, and
// the tables, columns and keys its records describe.

#include "Schema/PeResources.h"
#include "Schema/SchemaLibrary.h"
#include "Schema/tests/SchemaLibraryFixture.h"

#include "platform/base/Errors.h"

#include <QFile>
#include <QTemporaryDir>

#include "Schema/tests/UserError.h"

#include <gtest/gtest.h>

#include <functional>

namespace schema::test {
namespace {

// Fills an id slot of a directory record when the table has no such resource. A table with this
// value in all four slots is valid and reads back without columns or keys.
constexpr int kNone = 0xFFFF;

// A directory of the given table records, ended by -1.
QByteArray directoryOf(std::initializer_list<std::tuple<QString, int, int, int, int>> tables)
{
    // A record is a leading word 1, the table name, then the resource ids of its columns, primary
    // key, secondary keys and foreign keys, in that order.
    LibraryRecord r;
    for (const auto &[name, columns, primary, secondary, foreign] : tables)
        r.u16(1).text(name).u16(columns).u16(primary).u16(secondary).u16(foreign);
    // The end marker stands where the next record's leading 1 would be, so an empty table list
    // gives a resource of this one word. Chopping its two bytes makes a directory without an end.
    return r.u16(0xFFFF).bytes();
}

// One column record: name, type code, length, skipped, flags, default, skipped, identity.
LibraryRecord &libraryColumn(LibraryRecord &r, const QString &name, int type, int length, int flags, const QString &def,
                      int identity = 0)
{
    // The two skipped words carry 0x5555 rather than zero, so that a reader taking one of them for
    // the flags or the identity word gets a visibly wrong value. The caller's own record is
    // returned, which lets the call go on with text({}) to end the list.
    return r.text(name).u16(type).u16(length).u16(0x5555).u16(flags).text(def).u16(0x5555).u16(identity);
}

// Two tables: GOODS (id identity, name, code) and a detail table whose
// foreign key names its master in another letter case.
LibraryResources goodsLibrary()
{
    LibraryResources res;
    // The numbers tie the directory to the resources below: GOODS has its columns in 10, primary
    // key in 20 and secondary keys in 30, GOODS_PRICE has 11, 21 and foreign keys in 40. Change an
    // id here and the matching key of res must change too.
    res[{kSchemaDirectoryType, 1}] = directoryOf({{QStringLiteral("GOODS"), 10, 20, 30, kNone},
                                                  {QStringLiteral("GOODS_PRICE"), 11, 21, kNone, 40}});
    LibraryRecord goods;
    libraryColumn(goods, QStringLiteral("ID"), 7, 4, 1, {}, 1);
    // Flags 1 and 3 read back as not nullable and 2 as nullable, so the lowest bit is what forbids
    // nulls.
    libraryColumn(goods, QStringLiteral("NAME"), 19, 80, 2, QStringLiteral("'Без имени'"));
    libraryColumn(goods, QStringLiteral("CODE"), 2, 10, 3, {});
    // An empty name in the place of the next column ends the column list.
    res[{kSchemaColumnsType, 10}] = goods.text({}).bytes();
    LibraryRecord price;
    libraryColumn(price, QStringLiteral("GOODS_ID"), 7, 4, 1, {});
    libraryColumn(price, QStringLiteral("DAY"), 3, 8, 1, QStringLiteral("getdate()"));
    libraryColumn(price, QStringLiteral("PRICE"), 8, 8, 0, QStringLiteral("0"));
    res[{kSchemaColumnsType, 11}] = price.text({}).bytes();
    res[{kSchemaPrimaryKeyType, 20}] = LibraryRecord().text(QStringLiteral("ID")).bytes();
    // Key fields are joined with semicolons in the resource, while the reader hands them out
    // joined with commas.
    res[{kSchemaPrimaryKeyType, 21}] = LibraryRecord().text(QStringLiteral("GOODS_ID;DAY")).bytes();
    // A secondary key is its name, its fields and an option word: 1 comes back as io_Unique, 2 as
    // no option. An empty name ends the list.
    res[{kSchemaSecondaryKeysType, 30}] = LibraryRecord()
                                              .text(QStringLiteral("GOODS_CODE")).text(QStringLiteral("CODE")).u16(1)
                                              .text(QStringLiteral("GOODS_NAME")).text(QStringLiteral("NAME;CODE")).u16(2)
                                              .text({})
                                              .bytes();
    // The record gives the master table, the detail fields, the constraint name and one more word,
    // but no master fields. The reader has to take those from the master's primary key, here ID.
    res[{kSchemaForeignKeysType, 40}] = LibraryRecord()
                                            .text(QStringLiteral("goods")).text(QStringLiteral("GOODS_ID"))
                                            .text(QStringLiteral("FK_PRICE_GOODS")).u16(0)
                                            .text({})
                                            .bytes();
    return res;
}

TEST(SchemaLibraryTest, ReadsTablesColumnsAndKeys)
{
    // The fixture is written out as a whole PE image and read back, so the test covers the walk
    // through the resource tree as well as the records. The name passed along is used in error
    // messages.
    const auto root = ReadSchemaLibrary(WritePeLibrary(goodsLibrary()), QStringLiteral("goods.dll"));
    ASSERT_EQ(root->Tables().count(), 2);
    const TTableInfo *goods = root->Tables().at(0);
    EXPECT_EQ(goods->StoredName(), u"GOODS");
    EXPECT_EQ(goods->PrimaryKeyFields(), u"ID");
    // No resource holds this name; it is built from the table name, as pk_GOODS_PRICE_1 is for the
    // second table.
    EXPECT_EQ(goods->PrimaryKeyName(), u"pk_GOODS_1");
    EXPECT_TRUE(goods->iid().isNull());

    struct Expected {
        const char *name, *type;
        int length;
        bool allowNull, identity;
        QString def;
    };
    const Expected columns[] = {{"ID", "int", 4, false, true, {}},
                                {"NAME", "varchar", 80, true, false, QStringLiteral("'Без имени'")},
                                {"CODE", "char", 10, false, false, {}}};
    ASSERT_EQ(goods->Columns().count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TColumnInfo *c = goods->Columns().at(i);
        SCOPED_TRACE(columns[i].name);
        EXPECT_EQ(c->StoredName(), QLatin1String(columns[i].name));
        EXPECT_EQ(c->PhisicalType(), QLatin1String(columns[i].type));
        EXPECT_EQ(c->DataLength(), columns[i].length);
        EXPECT_EQ(c->AllowNull(), columns[i].allowNull);
        EXPECT_EQ(c->Identity(), columns[i].identity);
        EXPECT_EQ(c->DefValue(), columns[i].def);
    }
    ASSERT_EQ(goods->SKeys().count(), 2);
    EXPECT_EQ(goods->SKeys().at(0)->Options(), io_Unique);
    EXPECT_EQ(goods->SKeys().at(1)->Options(), 0);
    EXPECT_EQ(goods->SKeys().at(1)->Fields(), u"NAME,CODE");

    const TTableInfo *price = root->Tables().at(1);
    EXPECT_EQ(price->PrimaryKeyFields(), u"GOODS_ID,DAY");
    EXPECT_EQ(price->PrimaryKeyName(), u"pk_GOODS_PRICE_1");
    EXPECT_TRUE(price->SKeys().isEmpty());
    ASSERT_EQ(price->FKeys().count(), 1);
    const TFKeyInfo *fk = price->FKeys().at(0);
    EXPECT_EQ(fk->StoredName(), u"FK_PRICE_GOODS");
    EXPECT_EQ(fk->DetailFields(), u"GOODS_ID");
    // ID comes from the primary key of GOODS, which also shows that the master written as "goods"
    // was found without regard to case.
    EXPECT_EQ(fk->MasterFields(), u"ID");
    EXPECT_TRUE(root->Procedures().isEmpty());
    EXPECT_TRUE(root->Triggers().isEmpty());
    EXPECT_TRUE(root->Commands().isEmpty());
}

TEST(SchemaLibraryTest, EmptyDirectoryAndTableWithoutResources)
{
    LibraryResources empty;
    // A directory holding nothing but its end marker is a valid library of no tables, unlike a
    // library that lacks the directory resource.
    empty[{kSchemaDirectoryType, 1}] = directoryOf({});
    EXPECT_EQ(ReadSchemaLibrary(WritePeLibrary(empty), QStringLiteral("e.dll"))->Tables().count(), 0);

    LibraryResources bare;
    // Names are cut to 200 characters without an error, so of these 250 letters the first 200
    // remain.
    const QString longName(250, u'T');
    bare[{kSchemaDirectoryType, 1}] = directoryOf({{longName, kNone, kNone, kNone, kNone}});
    const auto root = ReadSchemaLibrary(WritePeLibrary(bare), QStringLiteral("b.dll"));
    ASSERT_EQ(root->Tables().count(), 1);
    const TTableInfo *t = root->Tables().at(0);
    EXPECT_EQ(t->StoredName(), longName.left(200));
    EXPECT_TRUE(t->Columns().isEmpty());
    EXPECT_TRUE(t->PrimaryKeyFields().isEmpty());
    EXPECT_TRUE(t->SKeys().isEmpty());
    EXPECT_TRUE(t->FKeys().isEmpty());
}

TEST(SchemaLibraryTest, BadLibrariesAreRefusedWithTheirReason)
{
    const QByteArray good = WritePeLibrary(goodsLibrary());
    // Builds the good library anew, applies one change and writes the image, so a case differs
    // from a readable library by its own fault alone and cases cannot affect one another.
    const auto with = [](const std::function<void(LibraryResources &)> &change) {
        LibraryResources res = goodsLibrary();
        change(res);
        return WritePeLibrary(res);
    };
    struct Case {
        const char *what;
        QByteArray bytes;
        const char *message;
    };
    QByteArray lfanewOut = good;
    // Offset 0x3C of the DOS header holds the little-endian position of the PE header. Setting its
    // two low bytes to F0 FF moves that position to 0xFFF0, 65520, past the end of this small
    // file.
    lfanewOut[0x3C] = char(0xF0);
    lfanewOut[0x3D] = char(0xFF);
    QByteArray dataOut = good; // the resource area claims more than the file holds
    // The optional header starts at 0x58, its data directories 96 bytes later, and the resource
    // entry is the third, 16 bytes on. Its size field begins at +4, so +5 is the second byte, and
    // 0x7F there claims at least 0x7F00 bytes, 32512.
    dataOut[0x58 + 96 + 16 + 5] = char(0x7F);
    QByteArray truncated = good.left(good.size() - 3);
    QByteArray looping = good; // every type's directory is the root again
    for (int entry = 0; entry < 5; ++entry) {
        // The resource section starts at 0x200 with a 16-byte root header, then one 8-byte entry
        // per type, five in this library. The second half of an entry is its offset: entry 0 has
        // it at 0x214, entry 1 at 0x21C.
        const int at = 0x200 + 16 + 8 * entry + 4;
        // Clearing the three low bytes leaves the top byte with its subdirectory bit, so the entry
        // leads to offset 0, the root itself. A reader that followed such links without a limit
        // would not end.
        looping[at] = looping[at + 1] = looping[at + 2] = 0;
    }
    // The expected texts are fragments of the messages. An id named in the directory must have its
    // resource: with 11 erased the library is refused, although kNone in the same slot would be
    // accepted.
    const Case cases[] = {
        {"not a PE file", QByteArray("plain text, no library"), "не является библиотекой Windows"},
        {"PE header beyond the file", lfanewOut, "выходит за конец файла"},
        {"resource area beyond its section", dataOut, "выходит за данные своей секции"},
        {"data cut short", truncated, "не является библиотекой Windows"},
        {"directories looping back", looping, "не является библиотекой Windows"},
        {"no directory resource", with([](LibraryResources &r) { r.erase({kSchemaDirectoryType, 1}); }),
         "нет ресурса 1 типа 4097"},
        {"missing column resource", with([](LibraryResources &r) { r.erase({kSchemaColumnsType, 11}); }),
         "нет ресурса 11 типа 4102"},
        {"unknown type code",
         with([](LibraryResources &r) {
             // The record is complete and properly ended, so the type code 20 is the one thing
             // wrong with it.
             LibraryRecord c;
             r[{kSchemaColumnsType, 10}] = libraryColumn(c, QStringLiteral("ID"), 20, 4, 1, {}).text({}).bytes();
         }),
         "Field type str for 20 not found"},
        {"text without its end",
         with([](LibraryResources &r) { r[{kSchemaPrimaryKeyType, 20}] = QByteArray("ID"); }),
         "запись выходит за конец ресурса 20 типа 4103"},
        {"column record cut short",
         with([](LibraryResources &r) { r[{kSchemaColumnsType, 10}] = LibraryRecord().text(QStringLiteral("ID")).u16(7).bytes(); }),
         "запись выходит за конец ресурса 10 типа 4102"},
        {"directory without its end",
         with([](LibraryResources &r) { r[{kSchemaDirectoryType, 1}].chop(2); }), "ресурса 1 типа 4097"},
        {"column twice",
         with([](LibraryResources &r) {
             LibraryRecord c;
             libraryColumn(c, QStringLiteral("ID"), 7, 4, 1, {});
             // "ID" and "id" count as the same column, and the message names the one that came
             // second.
             r[{kSchemaColumnsType, 10}] = libraryColumn(c, QStringLiteral("id"), 7, 4, 1, {}).text({}).bytes();
         }),
         "A component named id already exists"},
        {"foreign key to a table it lacks",
         with([](LibraryResources &r) {
             r[{kSchemaForeignKeysType, 40}] = LibraryRecord().text(QStringLiteral("NOWHERE")).text(QStringLiteral("GOODS_ID"))
                                                   .text(QStringLiteral("FK_X")).u16(0).text({}).bytes();
         }),
         "ссылается на таблицу NOWHERE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString message = UserErrorOf([&] { ReadSchemaLibrary(c.bytes, QStringLiteral("bad.dll")); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
        // The message must name the library, except for the type code and duplicate name errors,
        // which are accepted without it.
        EXPECT_TRUE(message.contains(u"bad.dll") || message.contains(u"not found") || message.contains(u"already exists"))
            << message.toStdString();
    }
}

TEST(SchemaLibraryTest, LoadsALibraryFileAndTheDefaultFromTheSchemaFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Goods.DLL"));
    {
        // The inner scope closes the file, and so flushes it, before LoadSchemaDll opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(WritePeLibrary(goodsLibrary()));
    }
    const auto source = LoadSchemaDll(path);
    ASSERT_EQ(source->TableCount(), 2);
    // Table 1 is GOODS_PRICE. The loaded source answers with a list of fields where the reader's
    // objects give comma-joined text.
    EXPECT_EQ(source->GetTable(1)->GetFKey(0)->GetMasterFields(), QStringList{QStringLiteral("ID")});

    EXPECT_TRUE(UserErrorOf([&] { LoadSchemaDll(dir.filePath(QStringLiteral("missing.dll"))); }).contains(u"missing.dll"));
    // A folder given in place of a file is an error too, and its path is in the message.
    EXPECT_TRUE(UserErrorOf([&] { LoadSchemaDll(dir.path()); }).contains(dir.path()));

    // "rebuild" is the schema folder's files, never a file found on a path.
    const QString folder = dir.filePath(QStringLiteral("schema"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile f(QDir(folder).filePath(QStringLiteral("one.scm")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One table here against two in the goods library: the table count below tells which
        // source was loaded.
        f.write("object TDataBaseInfo\r\n  Tables = <\r\n    item\r\n      DisplayName = 'ONLY_TABLE'\r\n    end>\r\nend\r\n");
    }
    {
        // A decoy: a readable library called rebuild.dll, placed in what becomes the current
        // folder. Picking it up would give two tables instead of one.
        QFile f(dir.filePath(QStringLiteral("rebuild.dll")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(WritePeLibrary(goodsLibrary()));
    }
    // Kept as bytes because a null array means the variable was not set, which the end of the test
    // must tell from one set to an empty value.
    const QByteArray saved = qgetenv("MAREL_SCHEMA_DIR");
    qputenv("MAREL_SCHEMA_DIR", folder.toUtf8());
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // The special name is recognised in either case and with or without the extension.
    for (const char *name : {"rebuild", "REBUILD.dll"}) {
        SCOPED_TRACE(name);
        const auto company = LoadSchemaDll(QLatin1String(name));
        ASSERT_EQ(company->TableCount(), 1);
        EXPECT_EQ(company->GetTable(0)->GetName(), u"ONLY_TABLE");
    }
    // Current folder and environment belong to the whole process, so later tests would inherit
    // them. The folder also has to be left before dir removes it.
    QDir::setCurrent(cwd);
    if (saved.isNull())
        qunsetenv("MAREL_SCHEMA_DIR");
    else
        qputenv("MAREL_SCHEMA_DIR", saved);
}

} // namespace
} // namespace schema::test
