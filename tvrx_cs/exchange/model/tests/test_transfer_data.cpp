// The transfer's data module: the selection by kinds, the packet as outside
// readers see it, deletion only after a complete packet (balances equal to
// the ledger), packing and mailing.

#include "tvrx_cs/exchange/model/PacketReceive.h"
#include "tvrx_cs/exchange/model/TransferData.h"

#include "server/payments/tests/PaymentsDb.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/office/ZipFolder.h"
#include "platform/office/testing/OutsideReader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace tvrx {
namespace {

using namespace pay_testing;

// The packet's header and the documents' table as dbfread reads them, and
// the float and memo columns as python3-dbf reads them. dbfread looks for a
// memo file beside any table with B fields; python3-dbf refuses one where
// no memo field is, so a table of doubles alone has none.
const QString PacketReadScript = QStringLiteral(R"(
import json, sys, os, dbfread, dbf
folder = sys.argv[1]
head = [dict(r) for r in dbfread.DBF(os.path.join(folder, "EXP_HEAD.DBF"), char_decode_errors="strict")]
nakl = [dict(r) for r in dbfread.DBF(os.path.join(folder, "EXP_NAKL.DBF"), char_decode_errors="strict")]
move = [dict(r) for r in dbfread.DBF(os.path.join(folder, "EXP_MOVE.DBF"), ignore_missing_memofile=True)]
t = dbf.Table(os.path.join(folder, "EXP_MOVE.DBF"))
t.open(mode=dbf.READ_ONLY)
kolc = [r["kolc_predm"] for r in t]
t.close()
print(json.dumps({"head": head, "nakl": nakl, "move": move, "kolc": kolc}, ensure_ascii=False, default=str))
)");

class TransferDataTest : public PaymentsDbTest {
protected:
    QString folder(const QString &name)
    {
        const QString f = dir.filePath(name);
        QDir().mkpath(f);
        return f;
    }
    TTransferRequest everything(quint16 extra = 0, quint8 payExtra = 0) const
    {
        TTransferRequest r;
        r.docOptions = DocIncoming | DocOutgoing | DocBill | DocAssembly | extra;
        r.payOptions = PayBank | PayCash | payExtra;
        r.warehouses = {sclad[0], sclad[1]};
        return r;
    }
    QTemporaryDir dir;
};

TEST_P(TransferDataTest, PacketReadByOutsideReaders)
{
    const QString note = QStringLiteral("Длинное примечание: ").repeated(20);
    ASSERT_EQ(save(db(), srv::KindIncoming, {goodsLine(1, "A3", 0.1 + 0.2, sclad[0], srv::KindIncoming)},
                   {{"n_plat_por", 3}, {"primech_po", note}})
                  .returnValue,
              0);
    const QString out = folder("p");
    TDM dm(db());
    const TTransferResult r = dm.Transfer(out, everything());
    EXPECT_EQ(r.documents, 1);
    const QJsonObject seen = mrl::officetest::runPython(PacketReadScript, {out}).object();
    bool mapped = false, sender = false;
    for (const QJsonValue &v : seen["head"].toArray()) {
        const QJsonObject row = v.toObject();
        mapped = mapped || (row["KIND"] == "FIELD" && row["VALUE"] == "OSTATOK_NEWPERIOD");
        sender = sender || (row["KIND"] == "SENDER" && !row["VALUE"].toString().isEmpty());
    }
    EXPECT_TRUE(mapped);
    EXPECT_TRUE(sender);
    const QJsonObject nakl = seen["nakl"].toArray()[0].toObject();
    EXPECT_EQ(nakl["PRIMECH_PO"].toString(), note);
    // The creation moment to the millisecond, as the database keeps it.
    const QDateTime created = db().scalar("SELECT CREATEDATE FROM SCL_NAKL").toDateTime();
    EXPECT_EQ(nakl["CREATEDATE"].toString(), created.toString("yyyy-MM-dd hh:mm:ss.zzz000"));
    EXPECT_EQ(seen["move"].toArray()[0].toObject()["KOLC_PREDM"].toDouble(), 0.1 + 0.2);
    EXPECT_EQ(seen["kolc"].toArray()[0].toDouble(), 0.1 + 0.2);
}

// "Удалять": the documents and payments go only after the packet is read
// back, through the deletion procedures, so the balances stay the ledger's;
// a packet that cannot be written deletes nothing.
TEST_P(TransferDataTest, SentDocumentsDeletedOnlyAfterACompletePacket)
{
    const QList<qint64> lines = invoice({{"A1", 4}});
    ASSERT_EQ(pay(db(), {paidLine(1, lines[0], "A1", 4, sclad[0])}).returnValue, 0);
    ASSERT_EQ(save(db(), srv::KindIncoming, {goodsLine(1, "A2", 3, sclad[1], srv::KindIncoming)}).returnValue, 0);
    TDM dm(db());
    try {
        dm.Transfer(dir.filePath("missing/folder"), everything(DocDelete, PayDelete));
        ADD_FAILURE() << "written into a missing folder";
    } catch (const mrl::Error &) {
    }
    EXPECT_EQ(count("SCL_NAKL"), 2);
    EXPECT_EQ(count("SCL_PLAT"), 1);

    const TTransferResult r = dm.Transfer(folder("del"), everything(DocDelete | DocLastDate, PayDelete));
    EXPECT_EQ(r.documentsDeleted, 2);
    EXPECT_EQ(r.paymentsDeleted, 1);
    EXPECT_EQ(count("SCL_NAKL") + count("SCL_MOVE") + count("SCL_PLAT") + count("SCL_PMOV"), 0);
    expectLedgerEqualsBalances();
    EXPECT_EQ(stock("A1"), "100 100");
    auto d1 = [this] { return db().scalar("SELECT D_1 FROM SCLAD_R WHERE ID_SCLAD = :s", {{"s", sclad[0]}}).toDate(); };
    EXPECT_EQ(d1(), QDate(2026, 3, 15));
    EXPECT_EQ(r.lastDate, QDate(2026, 3, 15));

    // Nothing chosen any more: the date stays as it was.
    const TTransferResult none = dm.Transfer(folder("none"), everything(DocLastDate));
    EXPECT_EQ(none.documents, 0);
    EXPECT_EQ(d1(), QDate(2026, 3, 15));
}

// Kinds choose the documents; bank or cash the payments.
TEST_P(TransferDataTest, KindsChooseTheDocuments)
{
    invoice({{"A1", 1}});
    ASSERT_EQ(save(db(), srv::KindIncoming, {goodsLine(1, "A1", 1, sclad[0], srv::KindIncoming)}).returnValue, 0);
    ASSERT_EQ(pay(db(), {}, {{"not_nal", false}}).returnValue, 0);
    TDM dm(db());
    const struct {
        quint16 doc;
        quint8 pay;
        int docs, pays;
    } cases[] = {{DocOutgoing, PayBank, 1, 0}, {DocIncoming | DocOutgoing, PayCash, 2, 1}, {DocBill, PayBank | PayCash, 0, 1}};
    for (const auto &c : cases) {
        TTransferRequest r = everything();
        r.docOptions = c.doc;
        r.payOptions = c.pay;
        EXPECT_EQ(dm.SelectDocuments(r).size(), c.docs) << c.doc;
        EXPECT_EQ(dm.SelectPayments(r).size(), c.pays) << int(c.pay);
    }
}

// The main window's filter chooses what goes as the registers show it:
// its dates (while "Снять отбор по дате" is enabled) and its organisation,
// the documents' by BRIEFORG, the payments' by ORG_PREDM.
TEST_P(TransferDataTest, MainWindowFilterChoosesTheRows)
{
    auto doc = [this](const char *date, const char *org) {
        const auto r = save(db(), srv::KindIncoming, {goodsLine(1, "A1", 1, sclad[0], srv::KindIncoming)},
                            {{"date_p_por", date}, {"brieforg", org}});
        EXPECT_EQ(r.returnValue, 0) << date << org;
        return r.output("unicum_num").toInt();
    };
    auto payment = [this](const char *date, const char *org) {
        const auto r = pay(db(), {}, {{"date_p_por", date}, {"org_predm", org}});
        EXPECT_EQ(r.returnValue, 0) << date << org;
        return r.output("unicum_plt").toInt();
    };
    const int d1 = doc("10.03.2026", "ORG1"), d2 = doc("15.03.2026", "ORG1"), d3 = doc("15.03.2026", "ORG2");
    const int p1 = payment("10.03.2026", "ORG2"), p2 = payment("15.03.2026", "ORG1");
    // The register shows a payment without lines by its own warehouse.
    db().exec("UPDATE SCL_PLAT SET ID_SCLAD = :s", {{"s", sclad[0]}});

    struct Filter {
        TFilterMenuState menu;
        TOtborValues values;
    };
    const struct {
        const char *what;
        std::function<void(Filter &)> setup;
        QList<int> docs, pays;
    } cases[] = {
        {"nothing filtered", [](Filter &) {}, {d1, d2, d3}, {p1, p2}},
        {"dates",
         [](Filter &f) {
             f.values.DateFrom = QDate(2026, 3, 15);
             f.values.DateTo = QDate(2026, 3, 15);
         },
         {d2, d3},
         {p2}},
        {"organisation",
         [](Filter &f) {
             f.menu.SetChecked(QStringLiteral("N38"), true);
             f.values.OrgCode = QStringLiteral("ORG2");
             f.values.OrgShortName = true;
             f.values.OrgExact = true;
         },
         {d3},
         {p1}},
        {"dates and organisation",
         [](Filter &f) {
             f.values.DateFrom = QDate(2026, 3, 1);
             f.values.DateTo = QDate(2026, 3, 12);
             f.menu.SetChecked(QStringLiteral("N38"), true);
             f.values.OrgCode = QStringLiteral("ORG1");
             f.values.OrgShortName = true;
             f.values.OrgExact = true;
         },
         {d1},
         {}},
    };
    TDM dm(db());
    for (const auto &c : cases) {
        Filter f;
        // The date filter is off until the menu's item enables it.
        f.menu.SetEnabled(QStringLiteral("N66"), f.values.DateFrom.isValid());
        c.setup(f);
        f.menu.SetEnabled(QStringLiteral("N66"), f.values.DateFrom.isValid());
        TTransferRequest r = everything();
        TDocFilterInputs docs;
        docs.dialect = &db().dialect();
        docs.menu = &f.menu;
        docs.values = &f.values;
        docs.warehouseIds = {QString::number(sclad[0]), QString::number(sclad[1])};
        TPaymentFilterInputs pays;
        static_cast<TRegisterFilterSession &>(pays) = docs;
        r.documentFilter = docs;
        r.paymentFilter = pays;
        EXPECT_EQ(dm.SelectDocuments(r), c.docs) << c.what;
        EXPECT_EQ(dm.SelectPayments(r), c.pays) << c.what;
    }
}

// "Товары - только новые или изменённые": the goods book goes cut to the
// goods made or corrected in the period, with their change moments; the
// remote warehouse takes a change newer than its own, keeps its balances,
// and never lets an older one overwrite its own later correction.
TEST_P(TransferDataTest, NewOrChangedGoodsTravelWithTheirChangeMoments)
{
    const QDateTime old(QDate(2025, 1, 1), QTime(9, 0));
    auto changed = [this](const char *code, const QDateTime &created, const QVariant &corrected) {
        db().exec("INSERT INTO ds_artc (ar_cod_artic, ar_id_sclad, ar_create_date, ar_corr_date) VALUES (:c, :s, :d, :k)",
                  {{"c", code}, {"s", sclad[0]}, {"d", created}, {"k", corrected}});
    };
    db().exec("DELETE FROM ds_artc");
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH) VALUES ('N1', :s, 'Новый', 3, 3, 3)",
              {{"s", sclad[0]}});
    db().exec("UPDATE SCL_ARTC SET NAME_ARTIC = 'Исправлен' WHERE COD_ARTIC = 'A2'");
    changed("N1", QDateTime(QDate(2026, 3, 11), QTime(10, 0, 0, 250)), QVariant());
    changed("A2", old, QDateTime(QDate(2026, 3, 12), QTime(12, 30)));
    changed("A3", old, QVariant()); // not changed in the period
    changed("A1", old, QDateTime(QDate(2026, 4, 2), QTime(8, 0))); // changed after it

    mrl::db::Database remote = mrl::db::Database::open(anotherCompanyDatabase(), "transfer_remote");
    for (const char *name : {"Основной", "Второй"})
        remote.exec("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:n)", {{"n", QString::fromUtf8(name)}});
    for (const char *code : {"A1", "A2", "A3"})
        remote.exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH) VALUES (:c, :s, :c, 7, 7, 7)",
                    {{"c", code}, {"s", sclad[0]}});
    auto goods = [&remote] {
        return marel::testing::RowsOf(remote, "SELECT COD_ARTIC, NAME_ARTIC, KON_KOLCH FROM SCL_ARTC ORDER BY 1");
    };

    TTransferRequest r;
    r.warehouses = {sclad[0]};
    r.wholeBooks = {QStringLiteral("SCL_ARTC")};
    r.refOptions |= RefWholeGoods;
    r.newOrChangedGoods = true;
    r.from = QDate(2026, 3, 1);
    r.to = QDate(2026, 3, 31);
    TDM dm(db());
    const QString out = folder("goods");
    const TTransferResult sent = dm.Transfer(out, r);
    EXPECT_EQ(sent.header.rowsOf("EXP_ARTC"), 2);
    EXPECT_EQ(sent.header.rowsOf("EXP_DS_ARTC"), 2);

    const srv::TPacketApplied first = srv::ApplyPacket(remote, out);
    EXPECT_EQ(first.goodsUpdated, 1); // A2; N1 is new
    // The balances stay the remote warehouse's; a new article comes with the sender's zeroed.
    EXPECT_EQ(goods(), marel::testing::RowsOf(remote, "SELECT 'A1 A1 7' UNION ALL SELECT 'A2 Исправлен 7' UNION ALL"
                                                      " SELECT 'A3 A3 7' UNION ALL SELECT 'N1 Новый 0'"));
    const QString moments = "SELECT ar_cod_artic, ar_create_date, ar_corr_date FROM ds_artc WHERE ar_cod_artic IN ('A2', 'N1') ORDER BY 1";
    EXPECT_EQ(marel::testing::RowsOf(remote, moments), rowsOf(moments));
    EXPECT_EQ(marel::testing::RowsOf(remote, "SELECT COUNT(*) FROM ds_artc"), "2");

    // Applied again: nothing newer, nothing changes.
    EXPECT_EQ(srv::ApplyPacket(remote, out).goodsUpdated, 0);
    // A later correction there is not overwritten by the older one sent.
    remote.exec("UPDATE SCL_ARTC SET NAME_ARTIC = 'Их имя' WHERE COD_ARTIC = 'A2'");
    remote.exec("UPDATE ds_artc SET ar_corr_date = :k WHERE ar_cod_artic = 'A2'", {{"k", QDateTime(QDate(2026, 3, 20), QTime(9, 0))}});
    EXPECT_EQ(srv::ApplyPacket(remote, out).goodsUpdated, 0);
    EXPECT_TRUE(goods().contains("A2 Их имя 7"));
    remote.remove();
}

// "code-mmdd-hhnnss.zip" in "Архивы"; each archive mailed alone and moved
// to "Отправленные(НП)"; a refusing server moves nothing.
TEST_P(TransferDataTest, PackedAndMailedArchives)
{
    const QString out = folder("pack");
    TDM(db()).Transfer(out, everything());
    const QString archives = ArchiveFolder(out);
    const QString zip = PackFolder("12", out, archives, QDateTime(QDate(2026, 12, 14), QTime(17, 30, 15)));
    EXPECT_EQ(QFileInfo(zip).fileName(), "12-1214-173015.zip");
    EXPECT_TRUE(mrl::office::ZipEntries(zip).contains("EXP_HEAD.DBF"));
    // The archive holds the whole packet, memo files too: it opens as one.
    const TReceivedPacket received(zip);
    EXPECT_FALSE(received.header().sender.isEmpty());
    EXPECT_GE(received.header().rowsOf("EXP_NAKL"), 0);
    for (const char *bad : {"", "../x", "a/b"})
        EXPECT_THROW(ArchiveName(QString::fromUtf8(bad), QDateTime::currentDateTime()), mrl::Error) << bad;

    auto refuse = [](const QString &, const QString &, const QString &) { throw mrl::Error("550 refused"); };
    EXPECT_THROW(MailArchives("remote@firm.ru", archives, refuse), mrl::Error);
    EXPECT_TRUE(QFile::exists(zip));

    QStringList sent;
    EXPECT_EQ(MailArchives("remote@firm.ru", archives,
                           [&](const QString &to, const QString &subject, const QString &file) { sent << to + " " + subject + " " + QFileInfo(file).fileName(); }),
              1);
    EXPECT_EQ(sent, QStringList{"remote@firm.ru MARDTSDATA 12-1214-173015.zip"});
    EXPECT_TRUE(QFile::exists(archives + "/Отправленные(НП)/12-1214-173015.zip"));
    EXPECT_EQ(MailArchives("remote@firm.ru", archives, refuse), -1);
}

// marel.ini's [TRANS] keys set what a received packet may take on disk; a
// header of zeros over the cap set there is refused before it is written
// whole, one under it is read and found no table.
TEST(PacketLimits, MarelIniSetsTheCapsOfAReceivedPacket)
{
    QTemporaryDir dir;
    const QString iniPath = dir.filePath("marel.ini");
    const auto iniWith = [&](const QString &text) {
        QFile f(iniPath);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(mrl::codepage::toCp1251("[TRANS]\r\n" + text)); // as ini files are kept
        f.close();
        return mrl::IniFile(iniPath);
    };
    const srv::TPacketLimits defaults;
    const struct {
        const char *ini;
        qint64 header, row, max;
        const char *refused;
    } cases[] = {
        {"", defaults.headerBytes, defaults.bytesPerRow, defaults.maxBytes, ""},
        {"PacketHeaderMaxMB=2\r\nPacketRowMaxKB=1\r\nPacketMaxMB=100\r\n", 2 << 20, 1 << 10, qint64(100) << 20, ""},
        {"PacketMaxMB=0\r\n", 0, 0, 0, "marel.ini, [TRANS] PacketMaxMB: «0» не целое число больше нуля"},
        {"PacketRowMaxKB=много\r\n", 0, 0, 0, "marel.ini, [TRANS] PacketRowMaxKB: «много» не целое число больше нуля"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ini);
        const mrl::IniFile ini = iniWith(QString::fromUtf8(c.ini));
        if (*c.refused) {
            try {
                tvrx::PacketLimitsOf(ini);
                ADD_FAILURE() << "taken";
            } catch (const mrl::Error &e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.refused));
            }
            continue;
        }
        const srv::TPacketLimits l = tvrx::PacketLimitsOf(ini);
        EXPECT_EQ(l.headerBytes, c.header);
        EXPECT_EQ(l.bytesPerRow, c.row);
        EXPECT_EQ(l.maxBytes, c.max);
    }

    const QString src = dir.filePath("src");
    QDir().mkpath(src);
    QFile zeros(src + "/EXP_HEAD.DBF");
    ASSERT_TRUE(zeros.open(QIODevice::WriteOnly));
    ASSERT_TRUE(zeros.resize(qint64(3) << 20));
    zeros.close();
    const QString zip = dir.filePath("bomb.zip");
    mrl::office::ZipFiles(zip, src, {"EXP_HEAD.DBF"});
    for (const auto &[cap, refusal] : {std::pair{"2", "записи больше допустимых"}, std::pair{"4", "EXP_HEAD"}}) {
        SCOPED_TRACE(cap);
        try {
            TReceivedPacket packet(zip, tvrx::PacketLimitsOf(iniWith(QStringLiteral("PacketHeaderMaxMB=%1\r\n").arg(cap))));
            ADD_FAILURE() << "received";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(refusal))) << e.message().toStdString();
        }
    }
}

TEST_P(TransferDataTest, ARefusedPacketCanBeTriedAgainOverItsOwnConnection)
{
    const QString out = folder("own");
    TDM(db()).Transfer(out, everything());
    const TReceivedPacket received(out);
    // The packet of this very database is refused each time with the same
    // message: the first refusal leaves no connection behind in the way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            received.applyTo(params());
            ADD_FAILURE() << "a packet of this database was applied";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("создан этой же базой данных"))) << e.message().toStdString();
        }
    }
}

MAREL_DB_ENGINES(TransferDataTest);

} // namespace
} // namespace tvrx
