// The applied schema files kept in BH_CONFIG: the stream byte for byte, and
// storing and restoring on both engines.

#include "Schema/DbMultiFile.h"
#include "Schema/SchStore.h"
#include "Schema/SchemaCreate.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/testing/TestDatabases.h"
#include "platform/print/FormStream.h"

#include "Schema/tests/ScmText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace schema::test {
namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    // Names may carry a subfolder, as "one/a.scm" does, and opening a file for writing does not
    // create its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // The marker keeps an absent file apart from an empty one in the comparisons.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray shortString(const QByteArray &s)
{
    // Tag 6, one length byte, then the bytes. The single length byte limits this form to 255
    // bytes.
    return QByteArray(1, char(6)) + char(s.size()) + s;
}

TEST(SchStoreStream, LaysOutTheComponentStreamByteForByte)
{
    QTemporaryDir dir;
    // The two sizes lie on either side of the one-byte length: 300 needs the long form, 255 is the
    // last that fits the short one.
    const QByteArray big(300, 'x');
    const QByteArray edge(255, 'y');
    const QString a = writeFile(dir, QStringLiteral("a.scm"), "AB");
    const QString empty = writeFile(dir, QStringLiteral("empty.scm"), {});
    const QString b = writeFile(dir, QStringLiteral("b.scm"), big);
    const QString c = writeFile(dir, QStringLiteral("c.scm"), edge);

    const QByteArray stream = WriteSchStore({a, empty, b, c});

    // The signature, the class name with its length 9, an empty object name, the property name
    // with its length 9, and the value 1 that opens the list.
    QByteArray want = QByteArray("TPF0") + char(9) + "TSchStore" + char(0) + char(9) + "DataFiles" + char(1);
    // The list alternates name and content. empty.scm was passed in second place but leaves no
    // entry at all.
    want += shortString("a.scm") + shortString("AB");
    // The long form is tag 12 with a four-byte little-endian length: 2C 01 00 00 is 44 + 256 =
    // 300. The array needs its explicit size because the text constant contains zero bytes.
    want += shortString("b.scm") + char(12) + QByteArray("\x2c\x01\x00\x00", 4) + big;
    want += shortString("c.scm") + char(6) + char(char(255)) + edge;
    want += QByteArray(3, char(0)); // list end, end of properties, end of children
    EXPECT_EQ(stream, want);

    const std::vector<TSchStoreFile> files = ReadSchStore(stream);
    // Reading gives back bare file names without their folder, in the order they were stored.
    const std::vector<TSchStoreFile> expected{{"a.scm", "AB"}, {"b.scm", big}, {"c.scm", edge}};
    EXPECT_EQ(files, expected);
}

TEST(SchStoreStream, RefusesStreamsThatAreNotAStoredList)
{
    QTemporaryDir dir;
    const QByteArray good = WriteSchStore({writeFile(dir, QStringLiteral("a.scm"), "text")});
    mrl::print::FormObject other;
    other.className = "TListTable";
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"cut tail", good.left(good.size() - 5)},
        {"another class", mrl::print::writeFormStream(other)},
        {"no signature", good.mid(4)},
        {"a name without content", [&] {
             QByteArray b = QByteArray("TPF0") + char(9) + "TSchStore" + char(0) + char(9) + "DataFiles" + char(1);
             // The list is closed correctly but holds an odd number of values, so the last name
             // has no content to pair with.
             return b + shortString("a.scm") + QByteArray(3, char(0));
         }()},
    };
    for (const auto &c : cases)
        EXPECT_THROW(ReadSchStore(c.bytes), mrl::Error) << c.what;
}

TEST(SchStoreStream, AnUnreadableFileStopsTheStoring)
{
    QTemporaryDir dir;
    // The readable file comes first, so the failure has to discard what was already gathered.
    // Unlike an empty file, an unreadable one is not passed over.
    EXPECT_THROW(WriteSchStore({writeFile(dir, QStringLiteral("a.scm"), "x"), dir.filePath(QStringLiteral("gone.scm"))}),
                 mrl::Error);
}

class SchStoreTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base SetUp returns from that function alone. Without this check the code
        // below would use a database that is not there.
        if (IsSkipped())
            return;
        // The table is described as a schema and made by CreateMissingObjects, so one description
        // serves both engines.
        auto schema = sourceOf({{tableText("BH_CONFIG",
                                           columnsText({{"CF_ID", "varchar", 38, false, false, nullptr},
                                                        {"CF_UST", "image", 16, true, false, nullptr}}),
                                           "CF_ID")}});
        CreateMissingObjects(*schema, db());
    }
    QTemporaryDir files;
    QTemporaryDir out;
};

TEST_P(SchStoreTest, RestoresWhatWasStoredAndTheLaterOfOneNameWins)
{
    // The size is explicit because the first byte is zero: 5 control bytes, 10 of UTF-8 text and
    // the closing zero make 16. Such content shows up any text conversion on the way to the
    // database and back.
    const QByteArray binary("\x00\xff\r\n\x1a" "конец", 16);
    const QString first = writeFile(files, QStringLiteral("one/a.scm"), "first");
    const QString second = writeFile(files, QStringLiteral("two/a.scm"), "second");
    const QString b = writeFile(files, QStringLiteral("b.bin"), binary);
    // Two paths share the name a.scm. Since folders are not stored, they meet in one file on
    // restoring, so two files are written, not three.
    StoreSchemaFiles({first, b, second}, db());

    const QStringList written = RestoreSchemaFiles(out.path(), db());
    EXPECT_EQ(written.size(), 2);
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("a.scm"))), "second");
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("b.bin"))), binary);

    // Storing again replaces the row; an empty list restores nothing.
    StoreSchemaFiles({}, db());
    // A fresh folder, because out still holds the files of the first restore.
    QTemporaryDir again;
    EXPECT_TRUE(RestoreSchemaFiles(again.path(), db()).isEmpty());
    EXPECT_TRUE(QDir(again.path()).isEmpty());
}

TEST_P(SchStoreTest, AFailedInsertKeepsTheEarlierRow)
{
    StoreSchemaFiles({writeFile(files, QStringLiteral("kept.scm"), "kept")}, db());
    // From here on an insert into BH_CONFIG fails, as the condition holds for a row with a key.
    // The trigger must come after the first store, which needs its insert to succeed.
    for (const QString &sql : db().dialect().guardTrigger(QStringLiteral("BH_CONFIG"), QStringLiteral("TRG_SCHSTORE_FAIL"),
                                                          mrl::db::Dialect::OnInsert, QStringLiteral("CF_UST"),
                                                          QStringLiteral("NEW.CF_ID IS NOT NULL"), QStringLiteral("сбой")))
        db().exec(sql);
    // Replacing the row must be undone as a whole: if the old row were removed for good before the
    // insert failed, nothing would be left to restore.
    EXPECT_ANY_THROW(StoreSchemaFiles({writeFile(files, QStringLiteral("new.scm"), "new")}, db()));
    RestoreSchemaFiles(out.path(), db());
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("kept.scm"))), "kept");
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("new.scm"))));
}

TEST_P(SchStoreTest, NoTableOrNoRowRestoresNothing)
{
    // The table exists but has no row yet; after the drop there is no table either. Both give an
    // empty list, not an error.
    EXPECT_TRUE(RestoreSchemaFiles(out.path(), db()).isEmpty());
    db().exec(QStringLiteral("DROP TABLE BH_CONFIG"));
    EXPECT_TRUE(RestoreSchemaFiles(out.path(), db()).isEmpty());
}

TEST_P(SchStoreTest, ANameLeavingTheFolderWritesNoFile)
{
    // A parent folder, a path with either kind of slash and an empty name: none of them is a plain
    // file name inside the target folder.
    for (const QByteArray &name : {QByteArray(".."), QByteArray("sub/a.scm"), QByteArray("..\\a.scm"), QByteArray()}) {
        mrl::print::FormValue list;
        list.type = mrl::print::FormValueType::List;
        // The good name goes first on purpose. If names were checked one at a time while writing,
        // ok.scm would already be in the folder when the bad one is met.
        for (const QByteArray &n : {QByteArray("ok.scm"), name}) {
            list.list.append(mrl::print::FormValue::ofString(n));
            list.list.append(mrl::print::FormValue::ofString("content"));
        }
        // The stream is put together by hand because WriteSchStore takes its names from real files
        // and could not produce these.
        mrl::print::FormObject root;
        root.className = "TSchStore";
        root.properties.append({"DataFiles", list});
        // The next insert uses the same key, so the row of the previous round has to go first.
        db().exec(QStringLiteral("DELETE FROM BH_CONFIG"));
        db().exec(QStringLiteral("INSERT INTO BH_CONFIG (CF_ID, CF_UST) VALUES (:id, :ust)"),
                  {{QStringLiteral("id"), QString::fromLatin1(kAppliedSchemaConfigId)},
                   {QStringLiteral("ust"), mrl::print::writeFormStream(root)}});
        EXPECT_THROW(RestoreSchemaFiles(out.path(), db()), mrl::Error) << name.constData();
        // Refusing is not enough: the folder must have stayed empty, ok.scm included.
        EXPECT_TRUE(QDir(out.path()).isEmpty()) << name.constData();
    }
}

MAREL_DB_ENGINES(SchStoreTest);

} // namespace
} // namespace schema::test
