// MarelCRM's export libraries: what CRM_EXPORT_FILE names in "exp" is
// listed once, an opened export keeps its library and passes its calls on,
// and whatever is not an export library of that folder is never run.

#include "crm/shell/model/CrmAddIns.h"
#include "crm/shell/model/CrmExports.h"

#include "platform/base/Errors.h"
#include "platform/db/SqlError.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace crm {
namespace {

// Checks, for each database engine the suite is instantiated with, how rows of CRM_EXPORT_FILE and
// real libraries in the program's "exp" folder become a list of exports, and how an export is
// opened from that list. The fixture builds the folder afresh for every test, and each test then
// writes its own rows through configure. TExportLibraries::Create looks at rows, files and
// permissions when it is called, so all of them have to be in place before it. Changes made after
// Create show what opening alone notices.
constexpr QFileDevice::Permissions kOwnFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                              | QFileDevice::ExeOther;

class CrmExportsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        exp = tvrx::ProgramAddInFolder(QStringLiteral("exp"));
        // Libraries left by an earlier test, some with changed permissions or contents, would
        // otherwise still be found.
        QDir(exp).removeRecursively();
        QDir().mkpath(exp);
        // mkpath leaves the mode to the process's umask, which may let the group write. Setting
        // 0755 outright gives every machine the same start.
        QFile::setPermissions(exp, kOwnFile);
        // The four cover the cases of the list: a library with two exports, one with none, one
        // lacking DllGetClassObject, and one that serves add-ins but no export list.
        install(DEMO_EXPORT, "libdemo_export.so");
        install(EMPTY_EXPORT, "libempty_export.so");
        install(NOEXPORT_ADDIN, "libnoexport.so");
        install(EXAMPLE_ADDIN, "libexample_addin.so");
    }
    void TearDown() override
    {
        QDir(exp).removeRecursively();
        CompanyDbTest::TearDown();
    }
    void install(const char *built, const char *name)
    {
        // No separator is put between folder and name, so exp has to end in one. The paths that
        // the tests look for in messages are built the same way.
        ASSERT_TRUE(marel::testing::InstallBuiltFile(QString::fromLatin1(built), exp + QString::fromLatin1(name)));
        QFile::setPermissions(exp + QString::fromLatin1(name), kOwnFile);
    }
    void configure(const QList<std::pair<int, QString>> &rows)
    {
        // Rows are replaced, not added to, so a case sees only its own, and an empty list leaves
        // the table empty.
        db().exec("DELETE FROM CRM_EXPORT_FILE");
        for (const auto &[type, file] : rows)
            db().exec("INSERT INTO CRM_EXPORT_FILE (EXP_TYPE, EXP_FILE) VALUES (:t, :f)", {{"t", type}, {"f", file}});
    }
    // "module: export, export; module: ..." as the manager names them.
    static QString listing(const tvrx::TExportManager &m)
    {
        // A module without exports still leaves its "name: ", so the text tells it apart from no
        // module at all, which gives an empty string.
        QStringList modules;
        for (int i = 0; i < m.ModuleCount(); ++i) {
            QStringList exports;
            for (int e = 0; e < m.ExportCount(i); ++e)
                exports << m.ExportName(i, e);
            modules << m.ModuleName(i) + QStringLiteral(": ") + exports.join(QStringLiteral(", "));
        }
        return modules.join(QStringLiteral("; "));
    }
    QString exp;
};

TEST_P(CrmExportsTest, TheListNamesTheExportLibrariesOfTheFolderAndPassesOverTheRest)
{
    const QString demo = QStringLiteral("Демонстрационный экспорт: Организации в текстовый файл, Контакты в текстовый файл");
    // Only rows of kind 1 count, and a row of kind 2 is left out without a word.
    // "../exp/libdemo_export.so" leads to the demo library itself and is still refused, so any
    // folder part in the name is enough. Blanks around a name are dropped: of the two rows with
    // libgone.so, one is told and the other lists the demo. The 255 letters are what a 256-byte
    // buffer holds beside its terminating zero.
    const struct {
        const char *what;
        QList<std::pair<int, QString>> rows;
        QString listed;
        int told; // libraries passed over, each with its reason
    } cases[] = {
        {"no rows", {}, {}, 0},
        {"our demo library", {{1, "libdemo_export.so"}}, demo, 0},
        {"another kind of row", {{2, "libdemo_export.so"}}, {}, 0},
        {"a list without exports, its name cut by the buffer", {{1, "libempty_export.so"}}, QString(255, u'x') + ": ", 0},
        {"a folder part", {{1, "../exp/libdemo_export.so"}, {1, "/tmp/libdemo_export.so"}}, {}, 2},
        {"gone from the folder", {{1, "libgone.so"}, {1, " libdemo_export.so "}}, demo, 1},
        {"no DllGetClassObject", {{1, "libnoexport.so"}}, {}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        configure(c.rows);
        QStringList told;
        const auto manager = tvrx::TExportLibraries::Create(db(), CrmAddInFolders(), [&](const QString &m) { told << m; });
        EXPECT_EQ(listing(*manager), c.listed);
        EXPECT_EQ(told.size(), c.told) << told.join(u'\n').toStdString();
    }

    // A library that answers for no export list stops the list, named.
    configure({{1, "libdemo_export.so"}, {1, "libexample_addin.so"}});
    // This failure has to come out of Create as an exception instead of being told and passed
    // over, even though a good library stands first in the rows. The full path in the message
    // shows which row is meant.
    try {
        tvrx::TExportLibraries::Create(db(), CrmAddInFolders());
        ADD_FAILURE() << "an add-in library listed as an export library";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(exp + "libexample_addin.so")) << e.message().toStdString();
    }

    // One that others may change is never loaded.
    configure({{1, "libdemo_export.so"}});
    // Only the write bit for others is added, 0755 becoming 0757. The same row was listed without
    // complaint above, so the permission alone makes the difference.
    QFile::setPermissions(exp + "libdemo_export.so", kOwnFile | QFileDevice::WriteOther);
    QStringList told;
    EXPECT_EQ(listing(*tvrx::TExportLibraries::Create(db(), CrmAddInFolders(), [&](const QString &m) { told << m; })), "");
    EXPECT_EQ(told.size(), 1);
}

TEST_P(CrmExportsTest, AnOpenedExportKeepsItsLibraryAndPassesItsCallsOn)
{
    configure({{1, "libdemo_export.so"}});
    // Declared outside the block so that it outlives the manager. If the reference did not keep
    // the library loaded, the calls after the block would jump into unmapped code.
    tvrx::TAddInRef<IMrlExportModule> contacts;
    {
        const auto manager = tvrx::TExportLibraries::Create(db(), CrmAddInFolders());
        ASSERT_EQ(manager->ModuleCount(), 1);
        // Both indexes count from 0, so this is the second export of the first module, "Контакты в
        // текстовый файл".
        contacts = manager->OpenExport(0, 1);
        // One past the end in either direction is refused: the module has exports 0 and 1, and
        // there is only module 0.
        EXPECT_THROW(manager->OpenExport(0, 2), mrl::Error);
        EXPECT_THROW(manager->OpenExport(1, 0), mrl::Error);
    }
    // The manager is gone; the export's library is still there.
    ASSERT_TRUE(contacts);
    char name[256] = {};
    EXPECT_EQ(contacts->vtbl->GetName(contacts.get(), name, sizeof name), MRL_S_OK);
    EXPECT_EQ(QString::fromUtf8(name), "Контакты в текстовый файл");
    int32_t number = 0;
    // The address travels as a plain integer, so the compiler cannot check the type behind it.
    // number has to keep the width that the library writes.
    EXPECT_EQ(contacts->vtbl->Operation5(contacts.get(), reinterpret_cast<intptr_t>(&number)), MRL_S_OK);
    EXPECT_EQ(number, 2);
    intptr_t sum = 0;
    // Each argument fills a decimal place of its own, 1 + 20 + 300 + 4000 = 4321, so a dropped or
    // doubled one shows in the sum.
    EXPECT_EQ(contacts->vtbl->Operation7(contacts.get(), 1, 20, 300, 4000, reinterpret_cast<intptr_t>(&sum)), MRL_S_OK);
    EXPECT_EQ(sum, 4321);
    EXPECT_EQ(contacts->vtbl->Operation5(contacts.get(), 0), MRL_E_POINTER) << "the library's own answer";
    // Lets the export go while the folder still exists, before TearDown removes it.
    contacts = {};
}

TEST_P(CrmExportsTest, AnExportWhoseLibraryChangedSinceTheListIsNamedWhenOpened)
{
    configure({{1, "libdemo_export.so"}});
    const QString path = exp + "libdemo_export.so";
    const struct {
        const char *what;
        std::function<void()> change;
        QString message;
    } cases[] = {
        {"removed", [&] { QFile::remove(path); }, QStringLiteral("Не могу найти или загрузить модуль \n\r") + path},
        {"no longer an export library",
         [&] {
             QFile::remove(path);
             install(NOEXPORT_ADDIN, "libdemo_export.so");
         },
         QStringLiteral("Модуль ") + path + QStringLiteral("\n\rНе поддерживает импорт.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the demo library again, since the case before it removed or
        // replaced the file.
        install(DEMO_EXPORT, "libdemo_export.so");
        const auto manager = tvrx::TExportLibraries::Create(db(), CrmAddInFolders());
        ASSERT_EQ(manager->ModuleCount(), 1);
        // Has to follow Create: the list is already built, so only OpenExport can notice the
        // change.
        c.change();
        try {
            manager->OpenExport(0, 0);
            ADD_FAILURE() << "opened";
        } catch (const mrl::Error &e) {
            // The whole text is compared, with the line break as "\n\r" and the full path in it.
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST_P(CrmExportsTest, TheProgramsManagerIsMadeOnceFromTheOneRegisteredFactory)
{
    configure({{1, "libdemo_export.so"}});
    // The factory belongs to the whole process, so this holds only while no earlier test has left
    // one registered.
    EXPECT_THROW(tvrx::GetExportManager(), mrl::InternalError);
    int made = 0;
    tvrx::RegisterExportManagerFactory([&]() -> std::unique_ptr<tvrx::TExportManager> {
        ++made;
        return tvrx::TExportLibraries::Create(db(), CrmAddInFolders());
    });
    // The second factory must not replace the first. Had it done so, GetExportManager below would
    // get its null pointer and made would stay 0.
    EXPECT_THROW(tvrx::RegisterExportManagerFactory([] { return std::unique_ptr<tvrx::TExportManager>(); }),
                 mrl::InternalError);
    tvrx::TExportManager *first = &tvrx::GetExportManager();
    EXPECT_EQ(&tvrx::GetExportManager(), first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(first->ModuleCount(), 1);
    // The registered lambda refers to made and to this test's database, which are gone once the
    // test ends. The test also runs once per engine, and its first check needs an empty
    // registration.
    tvrx::ClearExportManagerFactory();
}

TEST_P(CrmExportsTest, OnlyAdministratorsNameTheExportLibraries)
{
    if (!isPostgres())
        GTEST_SKIP() << "an embedded database has one writer";
    installLogins();
    const QString seller = addLogin(QStringLiteral("seller"), QStringLiteral("pw-seller"));
    configure({{1, "libdemo_export.so"}});
    mrl::db::Database plain = connectAs(seller, QStringLiteral("pw-seller"));
    // Each way of writing is tried, since adding, renaming or deleting a row would each change
    // which libraries get loaded.
    for (const char *sql : {"INSERT INTO CRM_EXPORT_FILE (EXP_TYPE, EXP_FILE) VALUES (1, 'libevil.so')",
                            "UPDATE CRM_EXPORT_FILE SET EXP_FILE = 'libevil.so'", "DELETE FROM CRM_EXPORT_FILE"})
        EXPECT_THROW(plain.exec(sql), mrl::db::SqlError) << sql;
    // Columns come joined by a space, so this is the one row as configure wrote it, untouched by
    // the three attempts.
    EXPECT_EQ(rowsOf("SELECT EXP_TYPE, EXP_FILE FROM CRM_EXPORT_FILE"), "1 libdemo_export.so");
    // Every login reads them.
    EXPECT_EQ(tvrx::TExportLibraries::Create(plain, CrmAddInFolders())->ModuleCount(), 1);
}

// The TEST_P bodies above run only for the engines named by this instantiation.
MAREL_DB_ENGINES(CrmExportsTest);

} // namespace
} // namespace crm
