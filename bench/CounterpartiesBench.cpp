// bench_counterparties: the counterparty register TOrganization on a large
// tab.
//
// The demo company and N generated buyers (20,000 unless --rows=N) in a
// SQLite file of a temporary folder. Timed, best of five runs, each beside
// the bare work on the same connection:
//
//   Open:    the register created and shown on the tab "Покупатели" (the
//            tab it was last closed on) with its first screen painted, against loading the same statement and
//            parameters into a bare data set;
//   Look-up: a typed code located in the open list (without regard to case),
//            against the bare query of that row by its code.
//
// The first screen is painted once, by the events the show posted
// (bench::PaintPending). The aim for each is at most 1.5 times the bare
// work. The heap and the application are set up as tvrx_cs sets them at its
// start (--system-heap: glibc's defaults). --shot=FILE saves the register's
// first screen at 1000×700 (to compare two builds' pixels), as grabbed and,
// in FILE.painted.png, as the show's paint left it on the window.

#include "bench/BenchArgs.h"
#include "bench/BenchCompany.h"
#include "bench/BenchPaint.h"
#include "Schema/SchemaCreate.h"
#include "clientui/MarelApplication.h"
#include "platform/base/Allocator.h"
#include "platform/base/TimeZone.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "platform/ui/DataGrid.h"
#include "server/DemoCompany.h"
#include "tvrx_cs/counterparties/Organiz.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int DefaultPartners = 20000;

void addBuyers(mrl::db::Database &db, int count)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    mrl::db::Query q(db, QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, TEL1_USER, ADRES_USER, REALIZ)"
                                        " VALUES (:c, :n, :t, :p, :a, :r)"));
    for (int i = 0; i < count; ++i) {
        q.bind(QStringLiteral("c"), QStringLiteral("Б%1").arg(i, 7, 10, QLatin1Char('0')));
        q.bind(QStringLiteral("n"), QStringLiteral("ООО «Покупатель %1»").arg(i));
        q.bind(QStringLiteral("t"), QStringLiteral("К"));
        q.bind(QStringLiteral("p"), QStringLiteral("(495) %1").arg(1000000 + i));
        q.bind(QStringLiteral("a"), QStringLiteral("г. Москва, ул. Тверская, д. %1").arg(i % 300));
        q.bind(QStringLiteral("r"), false);
        q.exec();
    }
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    bench::UseOffscreenUnlessChosen();
    // The heap as tvrx_cs sets it at its start; --system-heap leaves glibc's defaults.
    if (!bench::FlagArgument(argc, argv, "--system-heap"))
        mrl::base::KeepLargeBlocksInTheHeap();
    const int partners = bench::RowsArgument(argc, argv, DefaultPartners);
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    tvrx::TMarelApplication app(argc, argv);
    mrl::FixTimeZoneLookup();

    mrl::db::Database db = bench::CreateCompanyFile(dir);
    srv::FillDemoCompany(db);
    addBuyers(db, partners);
    constexpr int BuyersTab = 4;
    // The register opens on the tab it was last closed on.
    tvrx::PartnerChooserContext().rememberedTab = BuyersTab;

    int rows = 0;
    QString sql;
    QVariantMap params;
    const double open = bench::BestSeconds([&] {
        tvrx::TOrganization form(db);
        form.resize(1000, 700);
        form.show();
        bench::PaintPending(form.grid()->viewport());
        rows = form.list().rowCount();
        sql = form.list().sql();
        params = form.list().params();
    });
    int bareRows = 0;
    const double bareOpen = bench::BestSeconds([&] {
        mrl::data::SqlDataSet ds(db, sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            ds.setParam(it.key(), it.value());
        ds.open();
        bareRows = ds.rowCount();
    });
    bench::ReportAgainstBare("Open", open, bareOpen, rows);
    if (const QByteArray shot = bench::TextArgument(argc, argv, "--shot="); !shot.isEmpty()) {
        tvrx::TOrganization form(db);
        form.resize(1000, 700);
        form.show();
        bench::PaintPending(form.grid()->viewport());
        form.grab().save(QString::fromLocal8Bit(shot));
        // and the pixels the show's paint left on the window (the grab paints anew)
        if (QBackingStore *store = form.backingStore(); store && store->paintDevice()->devType() == QInternal::Image)
            static_cast<const QImage *>(store->paintDevice())->save(QString::fromLocal8Bit(shot) + QStringLiteral(".painted.png"));
    }

    tvrx::TOrganization form(db);
    form.show();
    form.SelectTab(BuyersTab);
    const QString typed = QStringLiteral("б%1").arg(partners * 9 / 10, 7, 10, QLatin1Char('0'));
    const double lookup = bench::BestSeconds([&] {
        form.list().first();
        form.LocateCode(typed);
    });
    const double bareLookup = bench::BestSeconds([&] {
        mrl::db::Query q(db, QStringLiteral("SELECT N_USER, NAME_USER FROM _PARTNER WHERE UPPER(N_USER) = UPPER(:c)"));
        q.bind(QStringLiteral("c"), typed);
        q.exec();
        q.next();
    });
    bench::ReportAgainstBare("Look-up", lookup, bareLookup, 1);
    std::printf("(the look-up's current code: %s)\n", qPrintable(form.list().fieldByName(QStringLiteral("N_USER")).asString()));
    form.close();
    db.remove();
    return 0;
}
