// marel_setup [--library FILE] --server SERVER --login NAME COMMAND ...
//
// Stands in for an installer: loads the setup library (libMarSetup.so
// beside the program, or FILE) by its absolute path and calls its exports
// by name, as an installer does. SERVER is "sqlite:" and a data folder, or
// a PostgreSQL server "host[:port]". The login's password is asked on the
// terminal, or read as the first line of standard input (never an
// argument).
//
//   makedb DATABASE SCRIPT     MakeDB2 with the text of the script file
//   update DATABASE SCRIPT     DBUpdate
//   restore DATABASE BACKUP    RestoreB: the backup file's newest set
//   backup DATABASE BACKUP [--initialize] [--name TEXT] [--description TEXT]
//                              a backup set through the server job (the
//                              library exports none); appended unless
//                              --initialize
//   sets BACKUP                the sets of a backup file (no server needed)
//
// An export that fails makes the program print the library's log entry and
// end with 1.

#include "Schema/BackupFile.h"
#include "Schema/PrepareDb.h"
#include "server/security/RightsTables.h"
#include "setup/MarSetup.h"
#include "setup/SetupLog.h"
#include "platform/base/Errors.h"
#include "platform/base/PasswordLine.h"
#include "platform/base/RegularFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>

#include <dlfcn.h>

namespace {

int setupToolUsage()
{
    std::fputs("usage: marel_setup [--library FILE] --server SERVER --login NAME makedb|update DATABASE SCRIPT\n"
               "       marel_setup [--library FILE] --server SERVER --login NAME restore DATABASE BACKUP\n"
               "       marel_setup [--library FILE] --server SERVER --login NAME backup DATABASE BACKUP"
               " [--initialize] [--name TEXT] [--description TEXT]\n"
               "       marel_setup sets BACKUP\n",
               stderr);
    return 2;
}

class SetupToolProgress : public schema::IBRCallback {
public:
    void Complete(const QString &message) override { std::printf("%s\n", qPrintable(message)); }
    void Progress(const QString &, int) override {}
};

// The sets of a backup file, read from the file itself.
int setupToolSets(const QString &file)
{
    const std::vector<schema::TBackupSet> sets = schema::ReadBackupSets(file);
    std::printf("sets: %d\n", int(sets.size()));
    for (size_t i = 0; i < sets.size(); ++i) {
        const schema::TBackupSetInfo &info = sets[i].info;
        std::printf("%d. \"%s\" of %s (%s), %s%s%s\n", int(i + 1), qPrintable(info.BackupName),
                    qPrintable(info.DatabaseName), qPrintable(sets[i].engine),
                    qPrintable(info.FinishDate.toString(Qt::ISODate)), info.Description.isEmpty() ? "" : ", ",
                    qPrintable(info.Description));
    }
    return 0;
}

// The job's own backup, which the library does not export.
int setupToolBackup(const QString &server, const QString &login, const QString &password, const QStringList &args)
{
    std::shared_ptr<schema::IMakeDBReady> job = schema::CreateMakeDBReady(server, srv::PrepareRightsTables);
    job->SetLogin(login);
    job->SetPassword(password);
    job->SetConnected(true);
    if (args.size() < 3)
        return setupToolUsage();
    job->SetDatabaseName(args.at(1));
    std::shared_ptr<schema::TBackup> backup = job->GetBackup();
    backup->SetFiles(args.at(2));
    for (int i = 3; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--initialize"))
            backup->SetInitialize(true);
        else if (args.at(i) == QLatin1String("--name") && i + 1 < args.size())
            backup->SetBackupSetName(args.at(++i));
        else if (args.at(i) == QLatin1String("--description") && i + 1 < args.size())
            backup->SetDescription(args.at(++i));
        else
            return setupToolUsage();
    }
    SetupToolProgress progress;
    backup->Execute(&progress);
    std::printf("backup of %s written to %s: %d set(s)\n", qPrintable(args.at(1)), qPrintable(args.at(2)),
                backup->Count());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString library = QCoreApplication::applicationDirPath() + QStringLiteral("/libMarSetup.so");
    QString server, login;
    while (args.size() >= 2 && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        const QString value = args.takeFirst();
        if (option == QLatin1String("--library"))
            library = value;
        else if (option == QLatin1String("--server"))
            server = value;
        else if (option == QLatin1String("--login"))
            login = value;
        else
            return setupToolUsage();
    }
    static const QStringList commands{QStringLiteral("makedb"), QStringLiteral("update"), QStringLiteral("restore"),
                                      QStringLiteral("backup"), QStringLiteral("sets")};
    if (args.size() == 2 && args.first() == QLatin1String("sets")) {
        try {
            return setupToolSets(args.at(1));
        } catch (const mrl::Error &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
    }
    if (server.isEmpty() || login.isEmpty() || args.isEmpty() || !commands.contains(args.first()))
        return setupToolUsage();
    const QString command = args.first();
    if (command != QLatin1String("backup") && args.size() != 3)
        return setupToolUsage();
    library = QFileInfo(library).absoluteFilePath();

    std::optional<QString> password;
    try {
        password = mrl::ReadHiddenPasswordLine(qPrintable(QStringLiteral("Пароль %1: ").arg(login)));
    } catch (const mrl::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    if (!password)
        return 1;

    try {
        if (command == QLatin1String("backup"))
            return setupToolBackup(server, login, *password, args);
    } catch (const mrl::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }

    void *handle = ::dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "Не удалось загрузить %s: %s\n", qPrintable(library), ::dlerror());
        return 1;
    }
    const auto connect = reinterpret_cast<MarSetupConnectFn>(::dlsym(handle, "SetupConnect"));
    const char *exportName = command == QLatin1String("makedb")   ? "MakeDB2"
                             : command == QLatin1String("update") ? "DBUpdate"
                                                                  : "RestoreB";
    const auto work = reinterpret_cast<MarSetupDatabaseFn>(::dlsym(handle, exportName));
    if (!connect || !work) {
        std::fprintf(stderr, "В %s нет функции %s\n", qPrintable(library), connect ? exportName : "SetupConnect");
        return 1;
    }
    QByteArray text = QFile::encodeName(args.at(2));
    if (command != QLatin1String("restore")) {
        try {
            text = mrl::readRegularFile(args.at(2), 16 * 1024 * 1024, QStringLiteral("Не удалось прочитать сценарий"));
        } catch (const mrl::Error &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
    }
    const QByteArray utf8Server = server.toUtf8(), utf8Login = login.toUtf8(), utf8Password = password->toUtf8();
    if (connect(utf8Server.constData(), utf8Login.constData(), utf8Password.constData()) != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(setup::LastSetupLogEntry(library)));
        return 1;
    }
    if (work(args.at(1).toUtf8().constData(), text.constData()) != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(setup::LastSetupLogEntry(library)));
        return 1;
    }
    std::printf("%s %s: done\n", exportName, qPrintable(args.at(1)));
    return 0;
}
