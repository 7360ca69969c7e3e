// The add-in framework: the stored configuration, the folders libraries may
// come from, and the example library announced, started and unloaded.

#include "AddIn/AddInCollection.h"
#include "AddIn/AddInHost.h"
#include "AddIn/AddInLoader.h"

#include "client/AddInTypes.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "testing/BuildTree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <unistd.h>

using namespace tvrx;

namespace {

// Exercises the add-in framework from stored text to running library. Example libraries are copied
// from the build tree into the add-in folders, scanned, and their announcements collected by a
// recording host that keeps the registered types; wrappers then start single add-ins by file name.
// The program's add-in folder and the manager factory are shared by the whole process, so tests
// that depend on their content clear them first. The GUID here stands for a type that programTypes
// does not register.
const QUuid kForeign(QStringLiteral("{5A1E0001-0000-4000-8000-000000000001}"));

TAddInTypeRegistry programTypes()
{
    TAddInTypeRegistry r;
    r.Register(kSimpleAddInType, kSimpleAddInTypeName);
    r.Register(kClientBankAddInType, kClientBankAddInTypeName);
    return r;
}

// Takes what the library announces into a collection, as a program does.
class RecordingHost : public TAddInHostInfoBase {
public:
    // Keeps references to target and types, so both must outlive the host. Every item taken gets
    // the library name given here, whichever library announces it.
    RecordingHost(TAddInCollection &target, const TAddInTypeRegistry &types, QString library)
        : m_target(target), m_types(types), m_library(std::move(library))
    {
    }
    int offered = 0;

protected:
    MRL_HRESULT Announce(const QString &description, const QUuid &type, const QByteArray &data) override
    {
        // Counted before the type check, so offered minus the items taken is the number of
        // announcements turned down.
        ++offered;
        if (!m_types.IsRegistered(type))
            return MRL_S_FALSE;
        m_target.AddIns.append(TAddInCollectionItem::Create(data, type, description, m_library));
        return MRL_S_OK;
    }
    QStringList ConnectionInfo() const override { return {"srv", "base", "ivanov"}; }

private:
    TAddInCollection &m_target;
    const TAddInTypeRegistry &m_types;
    QString m_library;
};

// Copies a built library into folder and returns its path there. The folder must end with a
// separator, as the name is simply appended.
QString install(const QString &source, const QString &folder, const QString &name)
{
    QDir().mkpath(folder);
    const QString target = folder + name;
    // QFile::copy does not overwrite, so a copy left by an earlier test would make it fail.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(marel::testing::BuildTreePath(source), target)) << target.toStdString();
    return target;
}

} // namespace

TEST(AddInCollectionTest, TextKeepsEveryFieldAndFiltersByRegisteredType)
{
    const TAddInTypeRegistry types = programTypes();
    TAddInCollection c(types);
    // The explicit length 4 is needed because the data begins with a zero byte, where a plain C
    // string would end. The quote inside checks that binary data does not disturb the text format.
    c.AddIns = {TAddInCollectionItem::Create(QByteArray("\x00\x01'x", 4), kClientBankAddInType,
                                             "Банк \"Символ\" 'new'", "/opt/marel/scripts/libbank.so"),
                TAddInCollectionItem::Create({}, kForeign, "Чужой", "libother.so"),
                TAddInCollectionItem::Create("a", kSimpleAddInType, "Простой\r\nмодуль", "C:\\MAREL\\wsfrun.dll")};
    // The directory part is dropped for both slash and backslash paths.
    EXPECT_EQ(c.AddIns[0].dllName, "libbank.so");
    EXPECT_EQ(c.AddIns[2].dllName, "wsfrun.dll");

    TAddInCollection back(types);
    back.FromText(c.ToText());
    ASSERT_EQ(back.AddIns.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.AddIns[i].dllName, c.AddIns[i].dllName);
        EXPECT_EQ(back.AddIns[i].type, c.AddIns[i].type);
        EXPECT_EQ(back.AddIns[i].initData, c.AddIns[i].initData);
    }
    EXPECT_EQ(back.AddIns[0].description, "Банк \"Символ\" 'new'");
    // The line break becomes two spaces, one each for the carriage return and the line feed.
    EXPECT_EQ(back.AddIns[2].description, "Простой  модуль"); // one value per line

    // The foreign type never counts, with or without a filter.
    EXPECT_EQ(back.FilteredCount(), 2);
    back.typeFilter = kClientBankAddInType;
    EXPECT_EQ(back.FilteredCount(), 1);
    EXPECT_EQ(back.GetFilteredItem(0)->dllName, "libbank.so");
    // An index past the filtered items gives null rather than an item of another type.
    EXPECT_EQ(back.GetFilteredItem(1), nullptr);
    back.typeFilter = {};
    // Filtered index 1 is stored index 2 here, because the foreign item stands at 1. The bank item
    // and the foreign one remain.
    back.DeleteFilteredItem(1); // the simple one: the foreign item is skipped
    ASSERT_EQ(back.AddIns.size(), 2);
    EXPECT_EQ(back.AddIns[1].type, kForeign);

    // A collection without items still writes a text that reads back, and reading it replaces what
    // was there.
    TAddInCollection empty(types);
    back.FromText(empty.ToText());
    EXPECT_TRUE(back.AddIns.isEmpty());
}

TEST(AddInCollectionTest, ADamagedTextIsRefusedAndChangesNothing)
{
    const TAddInTypeRegistry types = programTypes();
    TAddInCollection c(types);
    c.AddIns = {TAddInCollectionItem::Create("1", kSimpleAddInType, "Один", "a.so")};
    // The cases below damage copies of this text. A replacement that finds nothing leaves the text
    // valid and its case fails, so the key spellings and the hex form {31} for "1" are pinned too.
    const QByteArray good = c.ToText();
    const struct {
        const char *what;
        QByteArray text;
    } cases[] = {
        {"not a collection", "object TForm1\r\nend\r\n"},
        {"cut short", good.left(good.size() - 8)},
        {"odd hex", QByteArray(good).replace("InitData = {31}", "InitData = {3}")},
        {"short type", QByteArray(good).replace("type = {", "type = {00")},
        {"unknown key", QByteArray(good).replace("descr =", "colour =")},
        {"unquoted text", QByteArray(good).replace("dllname = 'a.so'", "dllname = a.so")},
    };
    for (const auto &k : cases) {
        TAddInCollection target(types);
        // Starts with one item, so a reader that cleared the collection before finding the damage
        // would show up as size 0.
        target.AddIns = c.AddIns;
        EXPECT_THROW(target.FromText(k.text), mrl::Error) << k.what;
        EXPECT_EQ(target.AddIns.size(), 1) << k.what;
    }
}

TEST(AddInCollectionTest, AnEmptyStoredTextLeavesTheCollectionAlone)
{
    const TAddInTypeRegistry types = programTypes();
    // Stands in for the configuration: both lambdas share it by reference and ignore the name they
    // are given.
    QByteArray stored;
    TAddInConfigStore store{[&](const QString &) { return stored; },
                            [&](const QByteArray &t, const QString &) { stored = t; }};
    TAddInCollection c(types);
    c.AddIns = {TAddInCollectionItem::Create({}, kSimpleAddInType, "Один", "a.so")};
    // With nothing stored, loading keeps the item already present.
    c.LoadFromConfig(store, "Настроенные модули расширения");
    EXPECT_EQ(c.AddIns.size(), 1);
    // Saving an empty collection stores a text that is not empty, so the load that follows does
    // clear c. That is how "nothing configured" differs from "never saved".
    TAddInCollection(types).SaveToConfig(store, "x");
    c.LoadFromConfig(store, "x");
    EXPECT_TRUE(c.AddIns.isEmpty());
}

TEST(AddInFoldersTest, LibrariesComeOnlyFromTheAddInFolders)
{
    QTemporaryDir extra;
    const TAddInFolders folders(extra.path());
    // The program's own folder and the extra one, which is at index 1.
    ASSERT_EQ(folders.Folders().size(), 2);
    EXPECT_EQ(folders.AppDir(), ProgramAddInFolder());
    const QString inProgram = install(EXAMPLE_ADDIN, ProgramAddInFolder(), "libbank.so");
    const QString inExtra = install(EXAMPLE_ADDIN, folders.Folders()[1], "libextra.so");

    EXPECT_EQ(folders.Resolve("libbank.so"), inProgram);
    EXPECT_EQ(folders.Resolve("libextra.so"), inExtra);
    // Parent steps, absolute paths, either kind of separator and an empty name are refused, even
    // where a libbank.so exists in the program folder.
    for (const char *name : {"../scripts/libbank.so", "/usr/lib/libc.so.6", "..", "sub\\libbank.so", ""})
        EXPECT_THROW(folders.Resolve(QString::fromUtf8(name)), mrl::Error) << name;
    // A well-formed name still throws when neither folder holds the file.
    EXPECT_THROW(folders.Resolve("libmissing.so"), mrl::Error);

    // A link inside a folder to a library elsewhere is refused as well.
    QTemporaryDir outside;
    const QString stranger = install(EXAMPLE_ADDIN, outside.path() + "/", "libstranger.so");
    ASSERT_TRUE(QFile::link(stranger, ProgramAddInFolder() + "liblink.so"));
    // The link's own path lies in the program folder, so the refusal has to come from where it
    // leads.
    EXPECT_THROW(TAddInLibrary(ProgramAddInFolder() + "liblink.so", folders), mrl::Error);
    EXPECT_THROW(TAddInLibrary(stranger, folders), mrl::Error);
    EXPECT_THROW(TAddInLibrary("libbank.so", folders), mrl::Error); // relative to the current folder
    // The program folder outlives this test, while the link's target goes with the temporary
    // folder.
    QFile::remove(ProgramAddInFolder() + "liblink.so");
}

// A library, or the folder it lies in, that someone else could change is
// neither offered nor started: the refusal names it. Root (who may write
// anything anyway) may own them.
TEST(AddInFoldersTest, WhatOthersMayChangeIsNeitherOfferedNorStarted)
{
    enum Spoiled { Nothing, Library, Folder };
    // Each case spoils one thing at most, so the message can be traced to it. A null message means
    // the library must be offered and start.
    struct Case {
        const char *what;
        Spoiled spoiled;
        QFileDevice::Permissions extra; // added to the owner's rights
        bool otherOwner;
        const char *message; // %1: the library or folder, canonical
    } cases[] = {
        {"both the user's own", Nothing, {}, false, nullptr},
        {"library its group may write", Library, QFileDevice::WriteGroup, false,
         "Модуль расширения %1 могут изменять другие пользователи"},
        {"library everyone may write", Library, QFileDevice::WriteOther, false,
         "Модуль расширения %1 могут изменять другие пользователи"},
        {"library of another user", Library, {}, true, "Модуль расширения %1 принадлежит другому пользователю"},
        {"folder its group may write", Folder, QFileDevice::WriteGroup, false,
         "Папку модулей расширения %1 могут изменять другие пользователи"},
        {"folder everyone may write", Folder, QFileDevice::WriteOther | QFileDevice::WriteGroup, false,
         "Папку модулей расширения %1 могут изменять другие пользователи"},
        {"folder of another user", Folder, {}, true, "Папка модулей расширения %1 принадлежит другому пользователю"},
    };
    const TAddInTypeRegistry types = programTypes();
    // The baseline for library and folder alike, with no rights for group or others, whatever the
    // umask or the copied file brought along.
    const auto own = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherOwner && ::getuid() != 0) {
            std::printf("  (%s: only root gives a file away)\n", c.what);
            continue;
        }
        // A library left in the program folder would add announcements or reports of its own and
        // upset the exact counts below.
        QDir(ProgramAddInFolder()).removeRecursively(); // only the extra folder holds libraries
        QTemporaryDir root;
        const TAddInFolders folders(root.path() + "/addins");
        const QString folder = folders.Folders()[1];
        const QString library = install(EXAMPLE_ADDIN, folder, "libextra.so");
        ASSERT_TRUE(QFile::setPermissions(folder, own));
        ASSERT_TRUE(QFile::setPermissions(library, own));
        // Taken after the install, since canonicalFilePath gives an empty string for a missing
        // file. The expected message uses this form, which also holds when the temporary folder is
        // reached through a link.
        const QString spoiled = QFileInfo(c.spoiled == Folder ? folder : library).canonicalFilePath();
        if (c.spoiled != Nothing) {
            // For the cases of another owner extra is empty, so ownership is the one thing that
            // differs from the baseline.
            ASSERT_TRUE(QFile::setPermissions(spoiled, own | c.extra));
            if (c.otherOwner) {
                ASSERT_EQ(::chown(spoiled.toLocal8Bit().constData(), 65534, 65534), 0);
            }
        }

        TAddInCollection offered(types);
        QStringList reports;
        // Created with new and given up through Release, as its lifetime is governed by a
        // reference count.
        auto *host = new RecordingHost(offered, types, "libextra.so");
        ScanAddInFolders(folders, host->Interface(), [&](const QString &m) { reports << m; });
        if (!c.message) {
            EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
            EXPECT_EQ(offered.AddIns.size(), 2);
            // The temporary wrapper ends with the statement, so the add-in is started and let go
            // at once.
            EXPECT_NO_THROW(TaddInWrapper("libextra.so", "statement.txt", folders, host->Interface()));
        } else {
            const QString expected = QString::fromUtf8(c.message).arg(spoiled);
            // Exactly one report is expected, and for a spoiled folder it names the folder, not
            // the library inside.
            EXPECT_EQ(reports, QStringList{expected});
            // Zero announcements, not merely zero items taken: the library was not asked for its
            // add-ins.
            EXPECT_EQ(host->offered, 0);
            try {
                // The scan and the direct start are checked separately, since a stored
                // configuration can name a library without a scan. Both must give the same text.
                TaddInWrapper("libextra.so", "statement.txt", folders, host->Interface());
                ADD_FAILURE() << "started";
            } catch (const mrl::Error &e) {
                EXPECT_EQ(e.message(), expected);
            }
        }
        host->Release();
    }
}

TEST(AddInLoaderTest, TheExampleAnnouncesStartsAndReportsItsOwnError)
{
    const TAddInTypeRegistry types = programTypes();
    const TAddInFolders folders;
    QDir(ProgramAddInFolder()).removeRecursively(); // what other tests installed
    install(EXAMPLE_ADDIN, ProgramAddInFolder(), "libexample.so");
    install(NOEXPORT_ADDIN, ProgramAddInFolder(), "libnoexport.so");
    {
        // The inner block closes the file, so its bytes are on disk before the scan reads it.
        QFile junk(ProgramAddInFolder() + "libjunk.so");
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("not a library");
    }

    TAddInCollection offered(types);
    QStringList reports;
    auto *host = new RecordingHost(offered, types, "libexample.so");
    ScanAddInFolders(folders, host->Interface(), [&](const QString &m) { reports << m; });
    // Four announced and two taken: the other two carried types that are not registered.
    EXPECT_EQ(host->offered, 4);
    ASSERT_EQ(offered.AddIns.size(), 2); // the foreign type is not taken
    EXPECT_EQ(offered.AddIns[0].type, kClientBankAddInType);
    EXPECT_EQ(offered.AddIns[0].description, "Пример: выписка \"Клиент-Банк\"");
    EXPECT_EQ(offered.AddIns[0].initData, "statement.txt");
    EXPECT_EQ(offered.AddIns[1].type, kSimpleAddInType);
    EXPECT_EQ(offered.AddIns[1].initData, "crm-summary");
    ASSERT_EQ(reports.size(), 2) << reports.join('\n').toStdString();
    // Just the beginning and the file name are compared; the rest of the text is left open. The
    // libjunk.so report is expected before the one for libnoexport.so.
    EXPECT_TRUE(reports[0].contains("libjunk.so") && reports[0].startsWith("Не удалось загрузить"));
    EXPECT_TRUE(reports[1].contains("не содержит функции DllGetClassObject"));

    // Started with its data, the add-in answers the bank interface; its
    // failure to open a missing statement comes back as its own text.
    {
        // Declared before the interface references below, so it is destroyed after them and they
        // are released while the wrapper still exists.
        TaddInWrapper wrapper("libexample.so", "missing.txt", folders, host->Interface());
        const auto self = TAddInRef<IMrlUnknown>::Borrow(wrapper.AddIn());
        TAddInRef<IMrlClientBankImport> bank = self.As<IMrlClientBankImport>(MRL_IID_CLIENT_BANK_IMPORT);
        ASSERT_TRUE(bank);
        EXPECT_TRUE(MRL_FAILED(bank->vtbl->Open(bank.get(), 0)));
        // The bare name from the init data shows up as a path in the add-in folder.
        EXPECT_EQ(AddInErrorText(wrapper.AddIn()), "Не удалось открыть файл выписки " + ProgramAddInFolder() + "missing.txt");
        int32_t eof = 0;
        // Without an open statement Eof is an error, not an answer that the end was reached.
        EXPECT_TRUE(MRL_FAILED(bank->vtbl->Eof(bank.get(), &eof)));
        EXPECT_FALSE(self.As<IMrlClientBankRow>(MRL_IID_CLIENT_BANK_ROW));
    }
    // Without data it refuses to start, with its own text.
    try {
        TaddInWrapper("libexample.so", {}, folders, host->Interface());
        ADD_FAILURE() << "started without a statement";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Не указан файл выписки");
    }
    // The file loads, but without DllGetClassObject there is nothing to start, so this throws too.
    EXPECT_THROW(TaddInWrapper("libnoexport.so", "x", folders, host->Interface()), mrl::Error);
    host->Release();
}

TEST(AddInLoaderTest, ALibraryThatCrashesWhenLoadedIsReportedAndTheProgramGoesOn)
{
    const TAddInTypeRegistry types = programTypes();
    const TAddInFolders folders;
    QDir(ProgramAddInFolder()).removeRecursively();
    install(CRASH_ADDIN, ProgramAddInFolder(), "libcrash.so");
    install(EXAMPLE_ADDIN, ProgramAddInFolder(), "libexample.so");
    install(ADDIN_PROBE, mrl::folders::programFolder(), "marel_addin_probe");
    // The copy may carry group or other rights from the build tree; this leaves the owner's alone,
    // including the right to run it.
    QFile::setPermissions(AddInProbePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    TAddInCollection offered(types);
    QStringList reports;
    auto *host = new RecordingHost(offered, types, "libexample.so");
    // The library aborts in its constructor, so merely loading it here would end the test program.
    ScanAddInFolders(folders, host->Interface(), [&](const QString &m) { reports << m; });
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0], "Модуль расширения " + ProgramAddInFolder() + "libcrash.so аварийно завершается при загрузке");
    EXPECT_EQ(offered.AddIns.size(), 2); // the example still offers its add-ins
    // A direct start, not preceded by a scan of its own, must also throw instead of bringing this
    // process down.
    EXPECT_THROW(TaddInWrapper("libcrash.so", "x", folders, host->Interface()), mrl::Error);
    host->Release();
    // Removed again, as the other tests install no probe and scan without one.
    QFile::remove(AddInProbePath());
}

TEST(AddInHostTest, TheHostTellsItsConnectionWithoutAPasswordAndCutsLongTexts)
{
    const TAddInTypeRegistry types = programTypes();
    TAddInCollection offered(types);
    auto *host = new RecordingHost(offered, types, "x.so");
    IMrlAddInHostInfo *i = host->Interface();
    char buffer[64];
    EXPECT_EQ(i->vtbl->GetConnectionInfo(i, buffer, sizeof buffer), MRL_S_OK);
    EXPECT_STREQ(buffer, "srv\tbase\tivanov");
    // Five bytes hold four characters and the terminator, so the text is cut after the first tab.
    char tiny[5];
    i->vtbl->GetConnectionInfo(i, tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "srv\t");
    // The base answers no query; the text explains why.
    EXPECT_TRUE(MRL_FAILED(i->vtbl->QueryValue(i, "select 1", 0, nullptr, nullptr, buffer, sizeof buffer)));
    EXPECT_GT(std::strlen(buffer), 0u);
    void *other = nullptr;
    EXPECT_EQ(i->vtbl->QueryInterface(i, &MRL_IID_ADDIN_ERROR, &other), MRL_E_NOINTERFACE);
    EXPECT_EQ(i->vtbl->QueryInterface(i, &MRL_IID_ADDIN_HOST_INFO, &other), MRL_S_OK);
    // The host answers its own interface with the very pointer it was asked through.
    EXPECT_EQ(other, i);
    // Gives back the reference from the successful query; the Release below gives back the one
    // from creation.
    i->vtbl->Release(i);
    host->Release();
}

TEST(AddInsManagerTest, EachCallMakesAFreshManagerAndASecondFactoryIsRefused)
{
    struct Counting : TAddInsManager {
        explicit Counting(int n) : n(n) {}
        int n;
        int Count() const override { return n; }
        const TAddInCollectionItem *Item(int) const override { return nullptr; }
    };
    // The factory is global, so one registered earlier would make the next check fail.
    ClearAddInsManagerFactory();
    EXPECT_THROW(GetAddInsManager(), mrl::InternalError);
    int made = 0;
    RegisterAddInsManagerFactory([&] { return std::make_unique<Counting>(++made); });
    EXPECT_THROW(RegisterAddInsManagerFactory([] { return std::make_unique<Counting>(0); }), mrl::InternalError);
    // A 1 shows that the refused factory, whose manager would count 0, did not replace the first.
    // The 2 that follows shows that the factory runs again for each call.
    EXPECT_EQ(GetAddInsManager().Count(), 1);
    EXPECT_EQ(GetAddInsManager().Count(), 2);
    // The registered lambda refers to the local variable made, so it must not stay registered
    // after the test returns.
    ClearAddInsManagerFactory();
}
