// main() of every test executable: gives the run a sandbox of its own (all
// suite folders point into one temporary folder) and a QApplication, so that
// window tests run under the offscreen platform and no test reads or writes
// the user's real settings.

#include "platform/db/Logins.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir sandbox(QDir::tempPath() + "/marel-test-XXXXXX");
    if (!sandbox.isValid()) {
        std::fprintf(stderr, "cannot create the test sandbox\n");
        return 2;
    }
    const QString root = sandbox.path();
    const char *vars[][2] = {
        {"MAREL_WINDOWS_DIR", "/windows"}, {"MAREL_APPDATA_DIR", "/appdata"},
        {"MAREL_TEMP_DIR", "/temp"},       {"MAREL_PROGRAM_DIR", "/program"},
        {"MAREL_RUNTIME_DIR", "/runtime"},
    };
    for (const auto &v : vars) {
        const QString dir = root + v[1];
        QDir().mkpath(dir);
        qputenv(v[0], dir.toUtf8());
    }
    qputenv("MAREL_TEST_SANDBOX", root.toUtf8());

    // Tests run inside the sandbox, so that a path that comes out empty by
    // mistake can never point at the source tree.
    QDir::setCurrent(root);

    // A test login needs no protection against guessing: a thousand rounds
    // keep the login and rights tests from spending seconds in PBKDF2.
    mrl::db::LoginCatalogue::setNewHashIterations(1000);

    QLocale::setDefault(QLocale::c());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
