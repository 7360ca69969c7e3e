// marel_demo_company [--goods N] [--login NAME] FILE: creates an SQLite company database
// in FILE from the schema files (MAREL_SCHEMA_DIR, else "schema" beside the
// program) and fills it with the demo company. Its first login, the
// database owner (NAME, default "admin"), gets a password chosen now: typed
// twice on the terminal when standard input is one, otherwise made at
// random and printed once on standard output. An existing file is never
// touched. The schema files are read before anything is made, and the
// database is built under a passing name beside FILE and renamed to FILE
// only when it is complete, so a run that fails leaves no FILE behind.
// --goods N makes N generated goods instead of some hundreds (a benchmark
// catalogue); --documents N adds N generated goods documents of 1 to 20
// lines after the demo's own (a benchmark register; they move no stock);
// --payments N adds N generated payments (a benchmark payment register).
// --second FILE2 makes beside it an empty company database with the same
// owner and password, into which a period can be closed; with --server,
// --second DATABASE2 makes it as a second database of the same server,
// owned by the same login.
// --remote FILE3 makes beside it the remote warehouse "Склад №2": the same
// warehouses, books, owner and password, no documents, for the packets of
// "Передача данных на удаленные склады".
//
// marel_demo_company [options] [--admin NAME] --server HOST[:PORT] DATABASE
// makes the same company in a new database of a PostgreSQL server instead.
// The tool connects as the server login NAME (a superuser, who may make
// databases and roles), whose password is asked on the terminal or read as
// the first line of standard input; without --admin, as libpq's
// environment says (PGUSER, PGPASSWORD or PGPASSFILE). A password is never
// an argument. The owner and the demo's logins become roles of the
// server with passwords printed once. A database or login name the server
// has already is refused before anything is made, and a run that fails
// drops what it made. It sets up the procedure server's login of the
// company too (procd_DATABASE, its password printed once), the one login
// that writes the documents, balances and counters: run marel_procd with it
// (scripts/marel-procd.sh) and name its socket in the workstations'
// marel.ini. For TLS over TCP it makes the procedure server's certificate
// DATABASE.procd.crt and key in the current folder with openssl and prints
// the fingerprint the workstations pin.

#include "server/orders/DemoSupplierOffers.h"
#include "AddIn/SharedAddIns.h"
#include "Schema/SchemaCreate.h"
#include "platform/base/InputText.h"
#include "platform/base/PasswordLine.h"
#include "platform/db/Db.h"
#include "platform/base/Errors.h"
#include "platform/db/Logins.h"
#include "platform/db/SqlError.h"
#include "server/DemoCompany.h"
#include "server/crm/DemoActivities.h"
#include "server/crm/DemoContacts.h"
#include "server/crm/DemoCrmReports.h"
#include "server/crm/DemoCrm.h"
#include "crm/printing/model/DemoPrintForms.h"
#include "crm/activities/model/Bill.h"
#include "crm/activities/model/MailTemplates.h"
#include "server/orders/DemoConfirmations.h"
#include "server/orders/DemoTransports.h"
#include "server/orders/DemoOrderCatalog.h"
#include "server/orders/DemoProformas.h"
#include "server/orders/DemoOrderParameters.h"
#include "server/orders/DemoRequests.h"
#include "orders/BusOffer/model/OrderPlanning.h"
#include "server/orders/OrderSecurity.h"
#include "crm/shell/model/CrmAddIns.h"
#include "crm/organizations/model/OrganizPageStorage.h"
#include "crm/shell/model/CrmExports.h"
#include "server/security/RightsTables.h"
#include "server/exchange/DemoRemoteWarehouse.h"
#include "tools/DemoCertificateScans.h"
#include "tools/DemoGoodsPictures.h"
#include "server/GeneratedDocuments.h"
#include "server/payments/RegisterPayments.h"
#include "server/goods/DemoCatalogue.h"
#include "client/ConfigType.h"
#include "tvrx_cs/printforms/catalogue/model/DemoStoredReports.h"
#include "orders/reports/model/DemoOrderReports.h"
#include "tvrx_cs/documents/model/DemoDocLines.h"
#include "tvrx_cs/payments/model/DemoPaymentDbf.h"
#include "tvrx_cs/exchange/model/DemoDbfExchange.h"
#include "tvrx_cs/exchange/model/PosTables.h"
#include "tvrx_cs/printforms/model/DemoPrintLists.h"
#include "tools/DemoDesignerForms.h"
#include "tools/DemoScriptForms.h"
#include "tools/DemoOlapReportList.h"
#include "tools/DemoSalesHalls.h"
#include "tvrx_cs/shell/model/DemoAddIns.h"
#include "tvrx_cs/shell/model/FunctionTree.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One line of the terminal without echo; nullopt at the end of input.
// Raises for a line that is no password (mrl::ReadPasswordLine).
std::optional<QString> readHidden(const char *prompt)
{
    return mrl::ReadHiddenPasswordLine(prompt);
}

std::optional<QString> askPassword()
{
    for (;;) {
        std::optional<QString> first, second;
        try {
            first = readHidden("Пароль владельца базы данных: ");
            if (!first)
                return std::nullopt;
            mrl::db::LoginCatalogue::checkPassword(*first);
            second = readHidden("Повторите пароль: ");
            if (!second)
                return std::nullopt;
        } catch (const mrl::Error &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            continue;
        }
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

// A name beside Path that no file holds, for the database while it is built.
QString buildingName(const QString &path)
{
    const QFileInfo target(path);
    for (;;) {
        const QString name = target.dir().filePath(
            QStringLiteral(".%1.building-%2").arg(target.fileName()).arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0')));
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
    }
}

// The files of the database being built, removed when a signal ends the
// run: the handler may only unlink names made beforehand.
constexpr int kBuildingFiles = 4;
constexpr size_t kBuildingNameBytes = 4096;
char g_buildingFiles[kBuildingFiles][kBuildingNameBytes];
volatile sig_atomic_t g_buildingArmed = 0;

void removeBuildingAndDie(int signal)
{
    if (g_buildingArmed)
        for (const char *name : g_buildingFiles)
            if (name[0])
                ::unlink(name);
    // Ends as the signal would have ended it.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Arms the removal of Building and its journal files on SIGTERM, SIGINT and
// SIGHUP; false when a name is too long to keep.
bool armBuildingRemoval(const QString &building)
{
    const char *const suffixes[kBuildingFiles] = {"", "-wal", "-shm", "-journal"};
    for (int i = 0; i < kBuildingFiles; ++i) {
        const QByteArray name = QFile::encodeName(building) + suffixes[i];
        if (size_t(name.size()) >= kBuildingNameBytes)
            return false;
        std::memcpy(g_buildingFiles[i], name.constData(), size_t(name.size()) + 1);
    }
    struct sigaction action {};
    action.sa_handler = removeBuildingAndDie;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&action.sa_mask, signal);
    g_buildingArmed = 1;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    return true;
}

// --payments N.
int g_generatedPayments = 0;

int usage()
{
    std::fprintf(stderr, "usage: marel_demo_company [--goods N] [--documents N] [--payments N] [--login NAME] [--client DIR [--reports DIR]] [--second FILE2] [--remote FILE3] FILE\n"
                         "       marel_demo_company [--goods N] [--documents N] [--payments N] [--login NAME] [--second DATABASE2] [--admin NAME] --server HOST[:PORT] DATABASE\n"
                         "       marel_demo_company --crm-templates SOURCE_DIR TEMPLATES_DIR\n");
    return 2;
}

// A new UTF-8 database Name on the server Admin is connected to.
void createServerDatabase(mrl::db::Database &admin, const QString &name)
{
    const QString quotedName = u'"' + name + u'"';
    try {
        admin.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'"
                                  " TEMPLATE template0").arg(quotedName));
    } catch (const mrl::db::SqlError &) {
        // A server without that locale: upper() and ILIKE then know Latin letters only.
        admin.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(quotedName));
    }
}

// The roles of Db's own login catalogue, for dropping them after a failure.
QStringList catalogueRoles(mrl::db::Database &db)
{
    try {
        const mrl::db::LoginCatalogue logins(db);
        return {logins.administratorsRole(), logins.loginsRole(), logins.procedureServerRole(),
                logins.procedureServerAdministratorsRole()};
    } catch (const std::exception &) {
        // No catalogue yet: no roles of its own either.
        return {};
    }
}

// An empty company in Db: its schema, the owner Login with Password (on
// PostgreSQL the login made with the first database) and the function tree.
void fillEmptyCompany(mrl::db::Database &db, const schema::CompanySchema &source, const QString &login,
                      const QString &password)
{
    schema::CreateCompanyDatabase(db, source);
    mrl::db::LoginCatalogue::initialize(db, login, password);
    tvrx::FillProgramFunctionTree(db);
}

mrl::db::ConnectionParams demoFileParams(const QString &path, const QString &login, const QString &password)
{
    mrl::db::ConnectionParams p;
    p.engine = mrl::db::Engine::SQLite;
    p.user = login;
    p.password = password;
    p.path = path;
    return p;
}

void removeDatabaseFiles(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// An empty company database in Path, for a period closed into another
// database; nothing when it is there already.
void makeEmptyCompany(const schema::CompanySchema &source, const QString &path, const QString &login,
                      const QString &password)
{
    if (QFileInfo::exists(path))
        return;
    mrl::db::ConnectionParams p = demoFileParams(path, login, QString());
    p.createIfMissing = true;
    mrl::db::Database db = mrl::db::Database::open(p, QStringLiteral("DEMO_SECOND"));
    try {
        fillEmptyCompany(db, source, login, password);
    } catch (...) {
        db.remove();
        removeDatabaseFiles(path);
        throw;
    }
    db.remove();
}

// The remote warehouse "Склад №2" in Path beside the demo company in Home.
void makeRemoteWarehouse(const schema::CompanySchema &source, const QString &path, const QString &home,
                         const QString &login, const QString &password)
{
    makeEmptyCompany(source, path, login, password);
    try {
        mrl::db::Database remote = mrl::db::Database::open(demoFileParams(path, login, password), QStringLiteral("DEMO_REMOTE"));
        mrl::db::Database office = mrl::db::Database::open(demoFileParams(home, login, password), QStringLiteral("DEMO_HOME"));
        srv::FillDemoRemoteWarehouse(remote, office);
        remote.remove();
        office.remove();
    } catch (...) {
        removeDatabaseFiles(path);
        throw;
    }
}

// The demo company in a database the schema is made in: its data, its
// owner Login and the demo's other logins, whose passwords come back.
QList<srv::DemoStaffLogin> fillCompany(mrl::db::Database &db, const schema::CompanySchema &source, const QString &login,
                                       const QString &password, int documents)
{
    schema::CreateCompanyDatabase(db, source);
    srv::FillDemoCompany(db, login, password);
    if (documents > 0)
        srv::AddGeneratedDocuments(db, documents);
    srv::AddGeneratedPayments(db, g_generatedPayments);
    tvrx::FillProgramFunctionTree(db);
    tvrx::ConfigureDemoAddIns(db);
    QList<srv::DemoStaffLogin> staff = srv::AddDemoStaff(db, randomPassword);
    const srv::DemoCrmUsers crmUsers = srv::FillDemoCrmUsers(db, login, staff.value(0).login, QDate::currentDate());
    srv::FillDemoCrmOrganizations(db, crmUsers, QDate::currentDate());
    srv::FillDemoCrmBooks(db);
    srv::FillDemoCrmContacts(db, crmUsers, QDate::currentDate());
    srv::FillDemoCrmReportDocuments(db, QDate::currentDate());
    srv::FillDemoCrmActivities(db, crmUsers, QDate::currentDate());
    srv::FillDemoCrmMachinery(db);
    staff += srv::AddDemoOrderUsers(db, login, randomPassword);
    srv::FillDemoOrderParameters(db);
    srv::FillDemoOrderDirectories(db);
    srv::FillDemoPropertyValues(db);
    srv::FillDemoRequests(db, QDate::currentDate());
    srv::FillDemoConfirmations(db, QDate::currentDate());
    srv::FillDemoTransports(db, QDate::currentDate());
    srv::FillDemoSupplierOffers(db);
    srv::FillDemoProformas(db, QDate::currentDate());
    crm::ConfigureDemoCrmAddIns(db);
    crm::ConfigureDemoPriceImport(db);
    orders::ConfigureDemoPlanning(db, QStringLiteral("demo/orders-plan.csv"));
    tvrx::ConfigureDemoOrderPriceImports(db);
    orders::ConfigureDemoOrderAddIns(db);
    crm::ConfigureDemoCrmExports(db);
    crm::DemoOrganizPages().Save(2, QString(), db);
    crm::FillDemoPrintForms(db);
    crm::FillDemoMailTemplates(db, crmUsers.admin);
    srv::PrepareRightsTables(db);
    tvrx::FillDemoStoredReports(db); // after the staff: one report is denied to the sellers
    tvrx::FillDemoCrmReports(db);
    orders::FillOrderReportPlaces(db);
    orders::FillDemoOrderReports(db);
    return staff;
}

void printLogins(const QString &where, const QString &login, const QString &password, bool shown,
                 const QList<srv::DemoStaffLogin> &staff)
{
    std::printf("demo company database created: %s\n", qPrintable(where));
    std::printf("login: %s\n", qPrintable(login));
    if (shown)
        std::printf("password (shown only now, write it down): %s\n", qPrintable(password));
    for (const srv::DemoStaffLogin &s : staff)
        std::printf("login %s (%s), password (shown only now): %s\n", qPrintable(s.login), qPrintable(s.who),
                    qPrintable(s.password));
}

// The procedure server's certificate for TLS over TCP, made in the current
// folder (DATABASE.procd.crt and .key, the key its owner's alone): the
// fingerprint the workstations' marel.ini pins, empty (with a line on
// standard error) when openssl cannot make it.
QString makeProcedureServerCertificate(const QString &database)
{
    const QString crt = database + QStringLiteral(".procd.crt"), key = database + QStringLiteral(".procd.key");
    if (QFileInfo::exists(crt) || QFileInfo::exists(key)) {
        std::fprintf(stderr, "%s or %s exists already: no certificate made\n", qPrintable(crt), qPrintable(key));
        return {};
    }
    {
        QFile made(key);
        if (!made.open(QIODevice::WriteOnly) || !made.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return {};
    }
    const auto openssl = [](const QStringList &args, QByteArray *out = nullptr) {
        QProcess p;
        p.start(QStringLiteral("openssl"), args);
        const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (out)
            *out = p.readAllStandardOutput();
        return ok;
    };
    QByteArray printed;
    if (!openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-days", "3650", "-subj",
                  "/CN=marel_procd", "-keyout", key, "-out", crt})
        || !openssl({"x509", "-in", crt, "-noout", "-fingerprint", "-sha256"}, &printed)) {
        QFile::remove(key);
        QFile::remove(crt);
        std::fprintf(stderr, "openssl could not make the procedure server's certificate\n");
        return {};
    }
    return QString::fromLatin1(printed).section(u'=', 1).trimmed().remove(u':').toLower();
}

// --server: a new database of the server holds the company. Roles are the
// server's, not the database's: the names the demo gives them must be free.
int makeOnServer(const QString &server, const QString &database, const QString &second, const QString &login,
                 const QString &password, bool interactive, int documents, const QString &adminLogin,
                 const QString &adminPassword)
{
    QString failure;
    mrl::db::Database admin;
    bool made = false, secondMade = false;
    QStringList roles;
    mrl::db::ConnectionParams p;
    try {
        const schema::CompanySchema source = schema::LoadCompanySchema(schema::CompanySchemaFolder());
        // Without --admin libpq takes the login and password from its environment.
        p = mrl::db::ConnectionParams::fromServerName(server, database, adminLogin, adminPassword);
        if (p.engine != mrl::db::Engine::PostgreSQL)
            return usage();
        for (const QString &name : {database, second})
            if (!name.isEmpty() && !mrl::db::Dialect::isValidIdentifier(name))
                throw mrl::Error(QStringLiteral("Недопустимое имя базы данных %1: допускаются латинские буквы, цифры и «_»")
                                     .arg(mrl::quoteInput(name)));
        if (second.compare(database, Qt::CaseInsensitive) == 0)
            throw mrl::Error(QStringLiteral("Вторая база должна называться иначе, чем первая"));
        mrl::db::ConnectionParams maintenance = p;
        maintenance.database = QStringLiteral("postgres");
        admin = mrl::db::Database::open(maintenance, QStringLiteral("DEMO_SERVER"));
        for (const QString &name : {database, second})
            if (!name.isEmpty()
                && admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = :n"), {{"n", name}}).toInt() > 0) {
                std::fprintf(stderr, "database %s exists already on %s; nothing done\n", qPrintable(name), qPrintable(server));
                admin.remove();
                return 1;
            }
        const QString procdLogin = (QStringLiteral("procd_") + database.toLower()).left(mrl::db::LoginCatalogue::MaxNameLength);
        const QStringList fixed{login,
                                QStringLiteral("seller"),
                                QStringLiteral("supervisor"),
                                QStringLiteral("sellers"),
                                QStringLiteral("zakup"),
                                QStringLiteral("manager2"),
                                procdLogin};
        QStringList taken;
        for (const QString &name : fixed)
            if (admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname = :n"), {{"n", name}}).toInt() > 0)
                taken << name;
        if (!taken.isEmpty())
            throw mrl::Error(QStringLiteral("На сервере уже есть пользователи или группы: %1. Демонстрационной базе "
                                            "нужны эти имена; ничего не сделано.")
                                 .arg(taken.join(QStringLiteral(", "))));
        roles = fixed;
        createServerDatabase(admin, database);
        made = true;
        mrl::db::Database db = mrl::db::Database::open(p, QStringLiteral("DEMO"));
        QList<srv::DemoStaffLogin> staff;
        try {
            staff = fillCompany(db, source, login, password, documents);
        } catch (...) {
            roles << catalogueRoles(db);
            db.remove();
            throw;
        }
        roles << catalogueRoles(db);
        const QString procdPassword = randomPassword();
        mrl::db::LoginCatalogue(db).setUpProcedureServerLogin(procdLogin, procdPassword);
        db.remove();
        if (!second.isEmpty()) {
            createServerDatabase(admin, second);
            secondMade = true;
            mrl::db::Database empty = mrl::db::Database::open(p.withDatabase(second), QStringLiteral("DEMO_SECOND"));
            try {
                fillEmptyCompany(empty, source, login, password);
                mrl::db::LoginCatalogue(empty).setUpProcedureServerLogin(procdLogin, procdPassword);
            } catch (...) {
                roles << catalogueRoles(empty);
                empty.remove();
                throw;
            }
            roles << catalogueRoles(empty);
            empty.remove();
        }
        admin.remove();
        printLogins(server + u' ' + database, login, password, !interactive, staff);
        std::printf("procedure server login %s, password (shown only now, for its password file): %s\n",
                    qPrintable(procdLogin), qPrintable(procdPassword));
        if (const QString fingerprint = makeProcedureServerCertificate(database); !fingerprint.isEmpty())
            std::printf("procedure server certificate %s.procd.crt, key %s.procd.key; marel.ini for TLS:"
                        " PROCEDURE SERVER FINGERPRINT=%s\n",
                        qPrintable(database), qPrintable(database), qPrintable(fingerprint));
        if (!second.isEmpty())
            std::printf("empty company database for a new period created: %s %s\n", qPrintable(server), qPrintable(second));
        return 0;
    } catch (const mrl::Error &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QStringLiteral("Внутренняя ошибка: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    // What the run made goes: the database first, then the roles it named.
    if (made) {
        try {
            if (secondMade)
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(second));
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database));
            for (const QString &role : roles)
                if (mrl::db::LoginCatalogue::isValidName(role))
                    admin.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
    }
    if (!admin.isNull())
        admin.remove();
    std::fprintf(stderr, "%s\n", qPrintable(failure));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // The company file and its -wal and -shm files are the owner's alone, as marel.ini is.
    ::umask(077);
    // The demo's certificate scans carry text, which needs the fonts of a
    // GUI application; the program shows no window, so none needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    // The CRM's Word templates, packed from their text form; no database.
    if (args.size() == 3 && args.at(0) == QLatin1String("--crm-templates")) {
        try {
            for (const QString &f : crm::PackDemoTemplates(args.at(1), args.at(2)))
                std::printf("%s\n", qPrintable(f));
        } catch (const mrl::Error &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
        return 0;
    }
    QString login = QStringLiteral("admin");
    int documents = 0;
    for (bool more = true; more;) {
        more = false;
        for (const char *option : {"--goods", "--documents", "--payments"}) {
            if (args.size() < 3 || args.at(0) != QLatin1String(option))
                continue;
            bool ok = false;
            const int n = args.at(1).toInt(&ok);
            if (!ok || n < 0 || n > 1000000)
                return usage();
            if (QLatin1String(option) == QLatin1String("--goods"))
                srv::DemoCatalogueSettings().goods = n;
            else if (QLatin1String(option) == QLatin1String("--payments"))
                g_generatedPayments = n;
            else
                documents = n;
            args = args.mid(2);
            more = true;
        }
    }
    if (args.size() >= 3 && args.at(0) == QLatin1String("--login")) {
        login = args.at(1);
        args = args.mid(2);
    }
    // The workstation folder whose variraze.ini gets the demo's print-form lists.
    QString clientFolder;
    if (args.size() >= 3 && args.at(0) == QLatin1String("--client")) {
        clientFolder = args.at(1);
        args = args.mid(2);
    }
    // The reports folder whose text copies of two built-in forms the lists name.
    QString reportsFolder;
    if (args.size() >= 3 && args.at(0) == QLatin1String("--reports")) {
        reportsFolder = args.at(1);
        args = args.mid(2);
    }
    // The empty company database of a new period beside FILE, or on the server.
    QString second;
    if (args.size() >= 3 && args.at(0) == QLatin1String("--second")) {
        second = args.at(1);
        args = args.mid(2);
    }
    // The remote warehouse's company database beside FILE.
    QString remote;
    if (args.size() >= 3 && args.at(0) == QLatin1String("--remote")) {
        remote = QFileInfo(args.at(1)).absoluteFilePath();
        args = args.mid(2);
    }
    // The server login that makes the database, with a password to ask for.
    QString adminLogin;
    if (args.size() >= 5 && args.at(0) == QLatin1String("--admin")) {
        adminLogin = args.at(1);
        args = args.mid(2);
    }
    QString server, database;
    if (args.size() == 3 && args.at(0) == QLatin1String("--server")) {
        server = args.at(1);
        database = args.at(2);
    } else if (args.size() != 1 || args.at(0).startsWith(QLatin1String("--"))) {
        return usage();
    }
    if (!second.isEmpty() && server.isEmpty()) {
        second = QFileInfo(second).absoluteFilePath();
        if (QFileInfo::exists(second)) {
            std::fprintf(stderr, "%s exists already; nothing done\n", qPrintable(second));
            return 1;
        }
    }
    if (!mrl::db::LoginCatalogue::isValidName(login)) {
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("Недопустимое имя пользователя «%1».").arg(login)));
        return 2;
    }
    const QString path = server.isEmpty() ? QFileInfo(args.at(0)).absoluteFilePath() : QString();
    if (server.isEmpty() && QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s exists already; nothing done\n", qPrintable(path));
        return 1;
    }

    if (!adminLogin.isEmpty() && server.isEmpty())
        return usage();
    if (!adminLogin.isEmpty() && !mrl::db::LoginCatalogue::isValidName(adminLogin)) {
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("Недопустимое имя пользователя «%1».").arg(adminLogin)));
        return 2;
    }

    const bool interactive = isatty(STDIN_FILENO) != 0;
    QString adminPassword;
    if (!adminLogin.isEmpty()) {
        try {
            const auto typed = readHidden(qPrintable(QStringLiteral("Пароль %1 на сервере: ").arg(adminLogin)));
            if (!typed)
                return 1;
            adminPassword = *typed;
        } catch (const mrl::Error &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
    }
    QString password;
    if (interactive) {
        const auto typed = askPassword();
        if (!typed)
            return 1;
        password = *typed;
    } else {
        password = randomPassword();
    }
    if (!server.isEmpty())
        return makeOnServer(server, database, second, login, password, interactive, documents, adminLogin,
                            adminPassword);

    const QString building = buildingName(path);
    if (!armBuildingRemoval(building)) {
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("Слишком длинное имя файла %1").arg(mrl::quoteInput(path))));
        return 1;
    }
    QList<srv::DemoStaffLogin> staff;
    QString failure;
    try {
        const schema::CompanySchema source = schema::LoadCompanySchema(schema::CompanySchemaFolder());
        mrl::db::ConnectionParams p;
        p.engine = mrl::db::Engine::SQLite;
        p.user = login; // the owner, once the login catalogue is in
        p.path = building;
        p.createIfMissing = true;
        mrl::db::Database db = mrl::db::Database::open(p, QStringLiteral("DEMO"));
        staff = fillCompany(db, source, login, password, documents);
        if (!clientFolder.isEmpty()) {
            tvrx::WriteDemoPaymentDbf(db, clientFolder);
            tvrx::WriteDemoDocLines(db, clientFolder);
            tvrx::WriteDemoPosFolder(db, clientFolder, db.scalar(QStringLiteral("SELECT MIN(ID_SCLAD) FROM SCLAD_R")).toInt());
            tvrx::WriteDemoDbfExchangeFolder(clientFolder);
            WriteDemoSalesHalls(db, clientFolder);
            crm::DemoOrganizPages().Save(0, clientFolder + u'/', db);
            tvrx::TValueStore crmSettings(tvrx::CrmSettingsFile(clientFolder + u'/', QStringLiteral("mc.ini")));
            tvrx::TIniStorage billSettings(crmSettings, crm::kBillSettingsSection);
            crm::WriteDemoBillSettings(db, billSettings);
        }
        db.remove();
        if (!second.isEmpty())
            makeEmptyCompany(source, second, login, password);
        if (!remote.isEmpty() && !QFileInfo::exists(remote))
            makeRemoteWarehouse(source, remote, building, login, password);
        // link() refuses to replace a FILE made meanwhile by someone else.
        if (::link(QFile::encodeName(building).constData(), QFile::encodeName(path).constData()) != 0)
            failure = QStringLiteral("Не удалось создать файл %1: %2")
                          .arg(mrl::quoteInput(path), QString::fromLocal8Bit(std::strerror(errno)));
    } catch (const mrl::Error &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QStringLiteral("Внутренняя ошибка: %1").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        failure = QStringLiteral("Внутренняя ошибка");
    }
    // The half-made file must not pass for a company database.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(building + QLatin1String(suffix));
    g_buildingArmed = 0;
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    printLogins(path, login, password, !interactive, staff);
    if (!clientFolder.isEmpty()) {
        tvrx::Config().clientFolder = clientFolder;
        tvrx::WriteDemoPrintFormLists();
        tvrx::WriteDemoEntrySettings();
        WriteDemoGoodsPictures(clientFolder);
        WriteDemoCertificateScans(clientFolder);
        WriteDemoScriptForms(clientFolder);
        WriteDemoOlapReportList(clientFolder);
        WriteDemoDesignerForms(clientFolder, reportsFolder);
    }
    return 0;
}
