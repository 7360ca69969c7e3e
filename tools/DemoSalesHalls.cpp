/*
 * Saves sales halls in the database and writes register files to match, so that a hall's products
 * list and its sales speak of the same goods. Each hall takes the same path: demoHall returns its
 * id, demoListAndRegister hangs a list and a register on that id, demoSellable picks goods of the
 * list, and a file of sales or scans is built from them. Each step needs the id from the one
 * before, so the order is fixed. File names given to a hall's driver must agree with those written
 * to disk.
 */
#include "tools/DemoSalesHalls.h"

#include "tools/EcrFiles.h"

#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/DriverSettings.h"
#include "drivers/cashlink/SharedRoutines.h"
#include "drivers/cashlink/datascan/DataScan.h"
#include "drivers/cashlink/posmaster/PosMaster.h"
#include "tvrx_cs/ecr/model/OfflineEngine.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/office/DbfTable.h"

#include <QDir>

#include <cmath>

namespace {

// One exchange file of a hall. Ident follows the number of the list and register it belongs to: 1
// for goods1.txt and sales1.txt, 2 for the second pair.
struct DemoHallFile {
    int ident;
    QString path;
};

// Packs a file-exchange hall's outgoing and incoming files into the bytes demoHall stores as its
// settings. An empty list leaves its collection without items, as for the terminal, which has an
// incoming file and no outgoing one.
QByteArray demoHallSettings(const QList<DemoHallFile> &outs, const QList<DemoHallFile> &ins)
{
    cashlink::TKatranFileSettings s;
    // The pairs hold the addresses of the two collections, so PutItem fills s itself and Save sees
    // the items; copies would be lost with the loop.
    for (auto [items, rows] : {std::pair{&s.Outs(), outs}, std::pair{&s.Ins(), ins}})
        for (const DemoHallFile &f : rows) {
            auto item = std::make_shared<cashlink::TFileCollectionItem>();
            item->SetIdent(f.ident);
            item->SetFilePath(f.path);
            items->PutItem(item);
        }
    return s.Save();
}

// Saves a hall for this machine and returns the id the procedure hands back, which lists and
// registers are then tied to. The id goes in as null, and the driver's GUID as upper-case text in
// braces.
int demoHall(mrl::db::Database &db, const QString &name, const QUuid &driver, const QByteArray &settings)
{
    return mrl::db::callProcedure(db, QStringLiteral("MRL_KTRN_HALL_SAVE"),
                                  {{"id", QVariant()},
                                   {"machine", tvrx::OfflineMachineName()},
                                   {"description", name},
                                   {"secdef", 1},
                                   {"type", 1},
                                   {"guid", driver.toString(QUuid::WithBraces).toUpper()},
                                   {"stream", settings}})
        .output(QStringLiteral("id"))
        .toInt();
}

// A products list of Warehouse and a register selling from it; the list's id.
int demoListAndRegister(mrl::db::Database &db, int hall, int number, const QString &listName, int warehouse,
                        const QString &registerName)
{
    // The list comes first because both calls below need its id: one links it to the warehouse,
    // the other makes it the register's products. Number serves as the list's number and as the
    // register's code.
    const int list = mrl::db::callProcedure(db, QStringLiteral("MRL_KTRN_LIST_SAVE"),
                                            {{"id", QVariant()}, {"hall", hall}, {"number", number}, {"description", listName}})
                         .output(QStringLiteral("id"))
                         .toInt();
    mrl::db::callProcedure(db, QStringLiteral("MRL_KTRN_SCLAD_SAVE"),
                           {{"hall", hall}, {"list", list}, {"old", QVariant()}, {"sclad", warehouse}});
    mrl::db::callProcedure(db, QStringLiteral("MRL_KTRN_ECR_SAVE"),
                           {{"id", QVariant()}, {"hall", hall}, {"code", number}, {"description", registerName}, {"products", list}});
    return list;
}

// Goods of a list that are in stock, with a price: PLU, bar code, price.
QList<std::tuple<int, QString, double>> demoSellable(mrl::db::Database &db, int list, int count)
{
    // Takes the first Count rows, in the procedure's order, with a stock of at least 10 and a
    // price above zero; a row with 9 in stock is passed over. The result may be shorter than Count
    // or empty, and the callers' loops then simply write fewer lines.
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("A_ARTC_2_KATRAN"), {{"@KTRN_ID", list}});
    QList<std::tuple<int, QString, double>> goods;
    const mrl::db::ResultTable &t = r.resultSet();
    for (int i = 0; i < t.rowCount() && goods.size() < count; ++i)
        if (t.value(i, QStringLiteral("ANumber")).toDouble() >= 10 && t.value(i, QStringLiteral("APrice")).toDouble() > 0)
            goods.push_back({t.value(i, QStringLiteral("ACode")).toInt(), t.value(i, QStringLiteral("ABarCode")).toString(),
                             t.value(i, QStringLiteral("APrice")).toDouble()});
    return goods;
}

// Replaces a file instead of adding to it: EcrAppendLines appends, so without the removal a second
// run would leave the sales in the file twice. A failed write is turned into an exception carrying
// its message, which ends the whole setup.
void demoWrite(const QString &path, const QStringList &lines)
{
    QFile::remove(path);
    QString error;
    if (!EcrAppendLines(path, lines, &error))
        throw mrl::Error(error);
}

// The hall of the Datascan point-of-sale program: its data folder "akkord"
// in the exchange folder, register 1 with the day's sales table rep_1 as
// the program leaves it (a return among the sales).
void demoDataScanHall(mrl::db::Database &db, const QString &folder, int warehouse)
{
    // The name akkord is given to the driver here and used again for the data folder below; the
    // two must change together.
    cashlink::TDataScanProps props;
    props.SetDir(QStringLiteral("akkord"));
    const int hall = demoHall(db, QStringLiteral("Касса POS \"Аккорд\""), cashlink::CLSID_TDataScanPosDevice, props.Save());
    const int list = demoListAndRegister(db, hall, 1, QStringLiteral("Товары кассы Аккорд"), warehouse,
                                         QStringLiteral("Аккорд 1"));
    const QString data = QDir(folder).filePath(QStringLiteral("akkord"));
    QDir().mkpath(data);
    using mrl::office::DbfType;
    // The setters below address columns by position, counted from 0, so this order matters: 0 is
    // KODT, 4 CENA, 5 NCHEK, 7 KODOP, 9 TIME and 14 FLAG_END. A column inserted in the middle
    // shifts every number after it.
    mrl::office::DbfWriter rep(QDir(data).filePath(cashlink::DataScanSalesTable(1)),
                               {{"KODT", DbfType::Character, 18}, {"KOL", DbfType::Float, 12, 3},
                                {"KODV", DbfType::Character, 3},  {"DATA", DbfType::Date, 8},
                                {"CENA", DbfType::Float, 15, 2},  {"NCHEK", DbfType::Float, 10, 0},
                                {"KODK", DbfType::Character, 3},  {"KODOP", DbfType::Character, 1},
                                {"CAS", DbfType::Character, 2},   {"TIME", DbfType::Character, 10},
                                {"NAMT", DbfType::Character, 30}, {"OTD", DbfType::Character, 10},
                                {"KSAL", DbfType::Character, 14}, {"FP", DbfType::Character, 1},
                                {"FLAG_END", DbfType::Logical},   {"ART", DbfType::Character, 18},
                                {"KODR", DbfType::Character, 3},  {"ABRR", DbfType::Character, 3},
                                {"ABRV", DbfType::Character, 3},  {"PNDS", DbfType::Float, 6, 2}},
                               mrl::office::DbfCodePage::Cp866);
    // Appends one row. The receipt number also gives the minute of the sale, so receipt 2 is
    // stamped 10:02:00, and a return differs from a sale by "1" instead of "0" in KODOP.
    const auto line = [&](const QString &barcode, double quantity, double price, int check, bool isReturn) {
        rep.setText(0, barcode);
        rep.setNumber(1, quantity);
        rep.setText(2, QStringLiteral("rur"));
        rep.setDate(3, QDate::currentDate());
        rep.setNumber(4, price);
        rep.setNumber(5, check);
        rep.setText(7, isReturn ? QStringLiteral("1") : QStringLiteral("0"));
        rep.setText(8, QStringLiteral("1"));
        rep.setText(9, QTime(10, check).toString(QStringLiteral("HH:mm:ss")));
        rep.setLogical(14, true);
        rep.appendRow();
    };
    // Receipt n sells n pieces, up to three receipts, and receipt 2 gets a second row returning
    // one piece: four rows at most. Goods without a bar code are skipped and use up no number,
    // which is why six are asked for to fill three receipts.
    int check = 1;
    for (const auto &[plu, barcode, price] : demoSellable(db, list, 6)) {
        if (barcode.isEmpty() || check > 3)
            continue;
        line(barcode, check, price, check, false);
        if (check == 2)
            line(barcode, 1, price, check, true);
        ++check;
    }
    rep.close();
}

// The hall of the PosMaster software: department 1 gets the goods,
// register 1 is desk 1 of department 0, its records in the stand-in
// library's folder "posmaster" of the exchange folder (run.sh points the
// library at it).
void demoPosMasterHall(mrl::db::Database &db, const QString &folder, int warehouse)
{
    const int hall = demoHall(db, QStringLiteral("Касса PosMaster"), cashlink::CLSID_TPosMasterWrapper, {});
    const int list = demoListAndRegister(db, hall, 1, QStringLiteral("Товары PosMaster"), warehouse,
                                         QStringLiteral("PosMaster 1"));
    const QDir data(QDir(folder).filePath(QStringLiteral("posmaster")));
    // Department 0 holds the desk file written below. Making either folder also makes posmaster
    // itself, and demoWrite makes no folders of its own.
    data.mkpath(QStringLiteral("0"));
    data.mkpath(QStringLiteral("1"));
    QStringList records;
    for (const auto &[plu, barcode, price] : demoSellable(db, list, 6)) {
        if (barcode.isEmpty() || records.size() >= 3)
            continue;
        // The quantity is the record's place in the file: 1, 2, then 3.
        const int quantity = int(records.size()) + 1;
        // The price is rounded to whole kopecks before it is multiplied, so the amount is exact in
        // integers: 12.35 becomes 1235, and three pieces make 3705.
        const qint64 kopecks = std::llround(price * 100) * quantity;
        // The quantity stands in two fields, both filled by the one %2. A second record at a price
        // of 50.00 reads: bar code;2;0;2;0;0;0;10000;0.
        records << QStringLiteral("%1;%2;0;%2;0;0;0;%3;0").arg(barcode).arg(quantity).arg(kopecks);
    }
    demoWrite(data.filePath(QStringLiteral("0/desk1.txt")), records);
}

// A hall of a Katran register software's automation server: register
// Number's sales in the stand-in server's folder Data of the exchange
// folder (run.sh names it in the server's activation file). Version 6.5
// keeps its sales, so they carry today's times and a period of a day.
void demoKatranHall(mrl::db::Database &db, const QString &folder, int warehouse, const QString &name,
                    const QUuid &driver, const QString &data, int number = 1)
{
    // This one flag drives both differences of the 6.5 driver: the period in its settings and the
    // time added to each sale.
    const bool kept = driver == cashlink::CLSID_TKatran65Wrapper;
    cashlink::TKatranSettings settings;
    if (kept)
        settings.SetPeriod(cashlink::TKtrnPeriod::tkp_Today);
    const int hall = demoHall(db, QStringLiteral("Касса ") + name, driver, settings.Save());
    const int list = demoListAndRegister(db, hall, number, QStringLiteral("Товары ") + name, warehouse,
                                         name + QStringLiteral(", касса %1").arg(number));
    const QDir dir(QDir(folder).filePath(data));
    dir.mkpath(QStringLiteral("."));
    QStringList sales;
    for (const auto &[plu, barcode, price] : demoSellable(db, list, 3)) {
        const int quantity = int(sales.size()) + 1;
        QString line = QStringLiteral("%1;%2;%3;0;%4;0;0").arg(plu).arg(price).arg(quantity).arg(price * quantity);
        // Sales are ten minutes apart, counted from 9:00: the first is at 9:10, the third at 9:30.
        // The semicolons and the closing 0 are plain text within the date format, so the call
        // yields the extra fields in one piece.
        if (kept)
            line += QDateTime(QDate::currentDate(), QTime(9, 0).addSecs(quantity * 600))
                        .toString(QStringLiteral(";dd.MM.yyyy HH:mm:ss;0"));
        sales << line;
    }
    // The register's number in the file name keeps apart two halls that share a folder: in katran6
    // one writes sales1.txt and the other sales2.txt.
    demoWrite(dir.filePath(QStringLiteral("sales%1.txt").arg(number)), sales);
}

} // namespace

void WriteDemoSalesHalls(mrl::db::Database db, const QString &clientFolder)
{
    // Asks for warehouses with a stock of at least 10 of something, the same limit demoSellable
    // sets, so the lists made from them have a chance of finding goods to sell.
    mrl::db::Query w(db, QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R S WHERE EXISTS (SELECT 1 FROM SCL_ARTC A WHERE"
                                        " A.ID_SCLAD = S.ID_SCLAD AND A.KON_KOLCH >= 10) ORDER BY ID_SCLAD"));
    w.exec();
    QList<int> warehouses;
    while (w.next() && warehouses.size() < 2)
        warehouses << w.value(0).toInt();
    // With no such warehouse nothing is written, neither halls nor folder.
    if (warehouses.isEmpty())
        return;
    // A single warehouse is entered twice, so that warehouses[n - 1] below is valid for both
    // registers.
    if (warehouses.size() == 1)
        warehouses << warehouses.first();

    const QString folder = QDir(clientFolder).filePath(QStringLiteral("ecr"));
    QDir().mkpath(folder);
    // The file names here are those written below in the ecr folder: sales1.txt and sales2.txt by
    // the loop's demoWrite.
    const int katran = demoHall(db, QStringLiteral("Торговый зал"), cashlink::CLSID_TKatran60FileWrapper,
                                demoHallSettings({{1, QStringLiteral("goods1.txt")}, {2, QStringLiteral("goods2.txt")}},
                                                 {{1, QStringLiteral("sales1.txt")}, {2, QStringLiteral("sales2.txt")}}));
    const QDateTime day(QDate::currentDate(), QTime(10, 0));
    for (int n = 1; n <= 2; ++n) {
        const int list = demoListAndRegister(db, katran, n, QStringLiteral("Товары склада %1").arg(n), warehouses[n - 1],
                                             QStringLiteral("Касса %1").arg(n));
        QStringList lines;
        int check = 1;
        for (const auto &[plu, barcode, price] : demoSellable(db, list, 4)) {
            // Odd receipts sell one piece and even ones two, a minute apart from 10:00. Receipt 2
            // at a price of 12.35 is stamped 10:02 with an amount of 24.70, rounded to kopecks.
            const double quantity = check % 2 ? 1 : 2;
            lines << EcrKatran6SalesLine(plu, check, day.addSecs(check * 60), quantity, 0,
                                         std::round(price * quantity * 100) / 100, u';', u'.');
            ++check;
        }
        demoWrite(QDir(folder).filePath(QStringLiteral("sales%1.txt").arg(n)), lines);
    }

    const int terminal = demoHall(db, QStringLiteral("Склад: терминал"), cashlink::CLSID_TTerminalFileWrapper,
                                  demoHallSettings({}, {{1, QStringLiteral("scan1.txt")}}));
    const int list = demoListAndRegister(db, terminal, 1, QStringLiteral("Товары склада"), warehouses[0],
                                         QStringLiteral("Терминал 1"));
    QStringList scans;
    // Keeps up to three goods whose bar code passes the EAN-13 check. The second line, written
    // when one is already there, carries a quantity of 3 and the others none, so the file shows
    // both kinds of line.
    for (const auto &[plu, barcode, price] : demoSellable(db, list, 6))
        if (cashlink::IsValidEAN13(barcode) && scans.size() < 3)
            scans << EcrTerminalLine(barcode, scans.size() == 1 ? std::optional<double>(3) : std::nullopt, u'.');
    demoWrite(QDir(folder).filePath(QStringLiteral("scan1.txt")), scans);

    // The remaining halls all sell from the first warehouse and keep their files in subfolders of
    // ecr, clear of the sales1.txt written above.
    demoDataScanHall(db, folder, warehouses[0]);
    demoPosMasterHall(db, folder, warehouses[0]);
    demoKatranHall(db, folder, warehouses[0], QStringLiteral("Катран 5"), cashlink::CLSID_TKatran50Wrapper,
                   QStringLiteral("katran5"));
    demoKatranHall(db, folder, warehouses[0], QStringLiteral("Катран 6"), cashlink::CLSID_TKatran60Wrapper,
                   QStringLiteral("katran6"));
    // Register 2 of the same server, beside the Katran 6 hall's register 1.
    demoKatranHall(db, folder, warehouses[0], QStringLiteral("Катран 6 МО"), cashlink::CLSID_TKatran65Wrapper,
                   QStringLiteral("katran6"), 2);
}
