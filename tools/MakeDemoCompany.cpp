// marel_demo_company FILE: creates an SQLite company database in FILE from
// the schema files (MAREL_SCHEMA_DIR, else "schema" beside the program) and
// fills it with the demo company. An existing file is never touched.

#include "Schema/SchemaCreate.h"
#include "platform/db/Db.h"
#include "server/DemoCompany.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: marel_demo_company FILE\n");
        return 2;
    }
    const QString path = QFileInfo(args.at(1)).absoluteFilePath();
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s exists already; nothing done\n", qPrintable(path));
        return 1;
    }
    try {
        mrl::db::ConnectionParams p;
        p.engine = mrl::db::Engine::SQLite;
        p.path = path;
        p.createIfMissing = true;
        mrl::db::Database db = mrl::db::Database::open(p, QStringLiteral("DEMO"));
        schema::CreateCompanyDatabase(db, schema::CompanySchemaFolder());
        srv::FillDemoCompany(db);
        db.close();
        std::printf("demo company database created: %s\n", qPrintable(path));
        return 0;
    } catch (const mrl::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        QFile::remove(path);   // a half-made file must not pass for a company database
        return 1;
    }
}
