// marel_demo_company [--login NAME] FILE: creates an SQLite company database
// in FILE from the schema files (MAREL_SCHEMA_DIR, else "schema" beside the
// program) and fills it with the demo company. Its first login, the
// database owner (NAME, default "admin"), gets a password chosen now: typed
// twice on the terminal when standard input is one, otherwise made at
// random and printed once on standard output. An existing file is never
// touched.

#include "Schema/SchemaCreate.h"
#include "platform/db/Db.h"
#include "platform/base/Errors.h"
#include "platform/db/Logins.h"
#include "server/DemoCompany.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// One line of the terminal without echo; nullopt at the end of input.
std::optional<QString> readHidden(const char *prompt)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    termios saved{};
    const bool tty = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    bool any = false;
    for (int c; (c = std::fgetc(stdin)) != EOF;) {
        any = true;
        if (c == '\n')
            break;
        line.push_back(char(c));
    }
    if (tty)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputc('\n', stderr);
    if (!any)
        return std::nullopt;
    const QString text = QString::fromUtf8(line);
    std::fill(line.begin(), line.end(), '\0');
    return text;
}

std::optional<QString> askPassword()
{
    for (;;) {
        const auto first = readHidden("Пароль владельца базы данных: ");
        if (!first)
            return std::nullopt;
        try {
            mrl::db::LoginCatalogue::checkPassword(*first);
        } catch (const mrl::Error &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            continue;
        }
        const auto second = readHidden("Повторите пароль: ");
        if (!second)
            return std::nullopt;
        if (*first == *second)
            return first;
        std::fputs("Пароли не совпадают.\n", stderr);
    }
}

// 20 characters of an alphabet without look-alikes (about 115 bits).
QString randomPassword()
{
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < 20; ++i)
        out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    return out;
}

int usage()
{
    std::fprintf(stderr, "usage: marel_demo_company [--login NAME] FILE\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // The company file and its -wal and -shm files are the owner's alone, as marel.ini is.
    ::umask(077);
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    QString login = QStringLiteral("admin");
    if (args.size() == 3 && args.at(0) == QLatin1String("--login")) {
        login = args.at(1);
        args = args.mid(2);
    }
    if (args.size() != 1 || args.at(0).startsWith(QLatin1String("--")))
        return usage();
    if (!mrl::db::LoginCatalogue::isValidName(login)) {
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("Недопустимое имя пользователя «%1».").arg(login)));
        return 2;
    }
    const QString path = QFileInfo(args.at(0)).absoluteFilePath();
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s exists already; nothing done\n", qPrintable(path));
        return 1;
    }

    const bool interactive = isatty(STDIN_FILENO) != 0;
    QString password;
    if (interactive) {
        const auto typed = askPassword();
        if (!typed)
            return 1;
        password = *typed;
    } else {
        password = randomPassword();
    }

    try {
        mrl::db::ConnectionParams p;
        p.engine = mrl::db::Engine::SQLite;
        p.path = path;
        p.createIfMissing = true;
        mrl::db::Database db = mrl::db::Database::open(p, QStringLiteral("DEMO"));
        schema::CreateCompanyDatabase(db, schema::CompanySchemaFolder());
        srv::FillDemoCompany(db, login, password);
        db.remove();
    } catch (const mrl::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix)); // a half-made file must not pass for a company database
        return 1;
    }
    std::printf("demo company database created: %s\n", qPrintable(path));
    std::printf("login: %s\n", qPrintable(login));
    if (!interactive)
        std::printf("password (shown only now, write it down): %s\n", qPrintable(password));
    return 0;
}
