/*
 * Tests packing files into a zip and unpacking one with checks. Good archives go through ZipFiles,
 * the system's unzip and UnzipChecked, and must come back byte for byte. Bad archives are made by
 * damaging a good one or by a python script, and must be refused with an error that names them and
 * leaves the output folder empty.
 */
#include "platform/base/Errors.h"
#include "platform/office/ZipFolder.h"
#include "platform/office/testing/OutsideDbf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace mrl::office;
using namespace mrl::officetest;

namespace {

// python's zipfile writes the archives we must refuse: argv[2] names the case.
const QString BadZipScript = QStringLiteral(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED)
case = sys.argv[2]
if case == "dotdot":
    z.writestr("../evil.dbf", b"x")
elif case == "absolute":
    z.writestr("/tmp/evil.dbf", b"x")
elif case == "link":
    info = zipfile.ZipInfo("EXP_LINK.DBF")
    info.create_system = 3
    info.external_attr = (0o120777 << 16)
    z.writestr(info, "/etc/passwd")
elif case == "twice":
    z.writestr("A.DBF", b"1")
    z.writestr("a.dbf", b"2")
z.writestr("EXP_OK.DBF", b"fine")
z.close()
print("{}")
)");

class ZipFolderTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    QString makeSource()
    {
        QDir().mkpath(path("src"));
        // At over 70000 bytes this entry is far above the 1000 that the oversized case below
        // allows.
        saveFileBytes(path("src/EXP_NAKL.DBF"), QByteArray(70000, 'N') + "конец");
        saveFileBytes(path("src/EXP_NAKL.FPT"), QByteArray("memo"));
        return path("src");
    }
    QTemporaryDir dir;
};

// What we pack unzip -t finds sound, and we unpack the same bytes.
TEST_F(ZipFolderTest, PackedFilesComeBackAndUnzipAgrees)
{
    const QString src = makeSource();
    const QString zip = path("12-1220-013015.zip");
    ZipFiles(zip, src, {"EXP_NAKL.DBF", "EXP_NAKL.FPT"});
    EXPECT_FALSE(QFile::exists(zip + ".part"));
    // Another program gives a second opinion: a fault shared by ZipFiles and UnzipChecked would
    // not show in the round trip alone. The test fails where unzip cannot be started.
    QProcess unzip;
    unzip.start("unzip", {"-t", zip});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();

    QDir().mkpath(path("out"));
    EXPECT_EQ(UnzipChecked(zip, path("out")), (QStringList{"EXP_NAKL.DBF", "EXP_NAKL.FPT"}));
    EXPECT_EQ(fileBytes(path("out/EXP_NAKL.DBF")), fileBytes(path("src/EXP_NAKL.DBF")));
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files).size(), 2);
}

// Bad archives are refused before anything is written, naming the archive
// and the entry.
TEST_F(ZipFolderTest, BadArchivesLeaveNothing)
{
    const QString src = makeSource();
    const QString good = path("good.zip");
    ZipFiles(good, src, {"EXP_NAKL.DBF", "EXP_NAKL.FPT"});
    const QByteArray bytes = fileBytes(good);
    struct Case {
        const char *name;
        std::function<void(const QString &)> make;
        const char *message;
        qint64 limit;
    };
    // Binds a case name and returns the maker, which gets its archive path only when the loop runs
    // it.
    auto outside = [](const char *which) {
        return [which](const QString &zip) { runPython(BadZipScript, {zip, QString::fromLatin1(which)}); };
    };
    // A zip keeps its directory at the end, so the first half of the file has none. In the second
    // case the directory stays whole and only entry data is changed.
    const Case cases[] = {
        {"cut", [&](const QString &z) { saveFileBytes(z, bytes.left(bytes.size() / 2)); }, "повреждён", qint64(1) << 30},
        {"bad crc",
         [&](const QString &z) {
             QByteArray b = bytes;
             b[50] = char(b[50] ^ 0x55); // inside the first entry's data (30-byte header, 12-byte name)
             saveFileBytes(z, b);
         },
         "повреждена", qint64(1) << 30},
        {"dotdot", outside("dotdot"), "\"../evil.dbf\" вне папки", qint64(1) << 30},
        {"absolute", outside("absolute"), "вне папки", qint64(1) << 30},
        {"link", outside("link"), "\"EXP_LINK.DBF\" не обычный файл", qint64(1) << 30},
        {"twice", outside("twice"), "повторяется", qint64(1) << 30},
        {"oversized", [&](const QString &z) { saveFileBytes(z, bytes); }, "\"EXP_NAKL.DBF\" слишком велика", 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString zip = path(QStringLiteral("%1.zip").arg(QString::fromLatin1(c.name).replace(' ', '_')));
        c.make(zip);
        const QString out = path(QStringLiteral("out_%1").arg(QString::fromLatin1(c.name).replace(' ', '_')));
        // Each case unpacks into a folder of its own, so files from one cannot fake a failure in
        // another.
        QDir().mkpath(out);
        try {
            UnzipChecked(zip, out, c.limit);
            ADD_FAILURE() << "extracted";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(zip)) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
        }
        // The script adds a good EXP_OK.DBF to each of its archives and, in the twice case, puts
        // A.DBF before its double. The folder must be empty of these good entries too.
        EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
        // The entry ../evil.dbf would land here, one level above the output folder.
        EXPECT_FALSE(QFile::exists(path("evil.dbf")));
    }
}

} // namespace
