// Packets between two company databases: what one sends the other holds
// column by column (ids mapped), balances equal to each ledger, a packet
// applied twice changes nothing, corrections travel both ways, and a bad
// packet is refused whole.

#include "server/exchange/ExchangePacket.h"
#include "server/payments/tests/PaymentsDb.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/office/DbfTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace srv {
namespace {

using namespace pay_testing;

class ExchangePacketTest : public PaymentsDbTest {
protected:
    void SetUp() override
    {
        PaymentsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        remote = mrl::db::Database::open(anotherCompanyDatabase(), "exchange_remote");
        // The remote warehouse keeps the same warehouses and books.
        for (const char *name : {"Основной", "Второй"})
            remote.exec("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:n)", {{"n", QString::fromUtf8(name)}});
        mrl::db::Query q(db(), "SELECT COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, MIN_TVRZAP FROM SCL_ARTC");
        q.exec();
        while (q.next())
            remote.exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH, MIN_TVRZAP)"
                        " VALUES (:a, :s, :n, :q, :q, :q, :m)",
                        {{"a", q.value(0)}, {"s", q.value(1)}, {"n", q.value(2)}, {"q", q.value(3)}, {"m", q.value(4)}});
        ASSERT_TRUE(packet.isValid());
    }
    void TearDown() override
    {
        if (!remote.isNull())
            remote.remove();
        PaymentsDbTest::TearDown();
    }

    // Everything of Db as a packet in a fresh folder.
    QString send(mrl::db::Database from, const QString &name)
    {
        const QString folder = packet.filePath(name);
        QDir().mkpath(folder);
        TPacketSelection s;
        s.warehouses = {sclad[0], sclad[1]};
        mrl::db::Query d(from, "SELECT UNICUM_NUM FROM SCL_NAKL ORDER BY UNICUM_NUM");
        d.exec();
        while (d.next())
            s.documents << d.value(0).toInt();
        mrl::db::Query p(from, "SELECT UNICUM_PLT FROM SCL_PLAT ORDER BY UNICUM_PLT");
        p.exec();
        while (p.next())
            s.payments << p.value(0).toInt();
        WritePacket(from, folder, s);
        return folder;
    }

    // The rows of Table in both databases without their ids, in one order.
    static QString contents(mrl::db::Database on, const QString &table, const QStringList &ids, const QString &order)
    {
        QStringList cols;
        for (const mrl::db::ColumnInfo &c : on.catalogue().columns(table))
            if (!ids.contains(c.name.toUpper()))
                cols << c.name;
        return marel::testing::RowsOf(on, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(cols.join(", "), table, order));
    }
    void expectSameDocuments()
    {
        struct T {
            const char *table;
            QStringList ids;
            const char *order;
        };
        const T tables[] = {
            {"SCL_NAKL", {"UNICUM_NUM", "ROW_VERSION"}, "TYPE_DOC, N_PLAT_POR"},
            {"SCL_MOVE", {"UNICUM_NUM", "RECNO"}, "TYPDOCM_PR, NUMDOCM_PR, NUM_PREDMT"},
            {"SCL_ADDN", {"UNICUM_NUM"}, "PLATEL_POR, POLCH_POR"},
            {"SCL_PLAT", {"UNICUM_PLT", "SAVED_WITH"}, "N_PLAT_POR, SUM_POR"},
            {"SCL_PMOV", {"UNICUM_PLT", "UNICUM_NUM", "RECNO", "RECNO_MOVE"}, "NAME_PREDM, KOLC_PREDM"},
        };
        for (const T &t : tables) {
            SCOPED_TRACE(t.table);
            EXPECT_EQ(contents(db(), t.table, t.ids, t.order), contents(remote, t.table, t.ids, t.order));
        }
        // Payment lines pay the same goods lines (the ids mapped).
        const QString links = "SELECT M.NAME_PREDM, M.KOLC_PREDM, N.N_PLAT_POR, P.KOLC_PREDM FROM SCL_PMOV P"
                              " JOIN SCL_MOVE M ON M.RECNO = P.RECNO_MOVE AND M.UNICUM_NUM = P.UNICUM_NUM"
                              " JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM ORDER BY 1, 2";
        EXPECT_EQ(rowsOf(links), marel::testing::RowsOf(remote, links));
        const QString stockSql = "SELECT COD_ARTIC, ID_SCLAD, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY 1, 2";
        EXPECT_EQ(rowsOf(stockSql), marel::testing::RowsOf(remote, stockSql));
    }
    void expectRemoteLedgerEqualsBalances()
    {
        const QString goods = "SELECT COD_ARTIC, ID_SCLAD, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY 1, 2";
        const QString kept = marel::testing::RowsOf(remote, goods);
        mrl::db::callProcedure(remote, "B_ALL_CALC_ARTIC", {{"sID_SCLAD", ""}});
        EXPECT_EQ(kept, marel::testing::RowsOf(remote, goods));
    }

    QString remoteRows(const QString &sql) { return marel::testing::RowsOf(remote, sql); }

    mrl::db::Database remote;
    QTemporaryDir packet;
};

TEST_P(ExchangePacketTest, DocumentsAndPaymentsTravelBothWaysAndTwiceChangesNothing)
{
    const QString note = QStringLiteral("Примечание длиннее любого поля DBF, с кириллицей. ").repeated(12);
    ASSERT_EQ(save(db(), srv::KindIncoming, {goodsLine(1, "A3", 7.25, sclad[0], srv::KindIncoming, "L-1")},
                   {{"n_plat_por", 11}, {"primech_po", note}, {"platel_por", "Поставщик"}})
                  .returnValue,
              0);
    int invoiceDoc = 0;
    const QList<qint64> lines = invoice({{"A1", 3.5}, {"A2", 1}}, &invoiceDoc);
    ASSERT_EQ(pay(db(), {paidLine(1, lines[0], "A1", 2, sclad[0])}).returnValue, 0);

    const QString there = send(db(), "a-to-b");
    const TPacketApplied first = ApplyPacket(remote, there);
    EXPECT_EQ(first.documentsAdded, 2);
    EXPECT_EQ(first.paymentsAdded, 1);
    expectSameDocuments();
    expectRemoteLedgerEqualsBalances();

    const QString before = remoteRows("SELECT UNICUM_NUM, N_PLAT_POR FROM SCL_NAKL ORDER BY 1") + " / " +
                           remoteRows("SELECT UNICUM_PLT FROM SCL_PLAT") + " / " +
                           remoteRows("SELECT COD_ARTIC, KON_KOLCH FROM SCL_ARTC ORDER BY 1, 2");
    const TPacketApplied again = ApplyPacket(remote, there);
    EXPECT_EQ(again.documentsAdded + again.documentsReplaced + again.paymentsAdded + again.paymentsReplaced, 0);
    EXPECT_EQ(again.documentsSkipped, 2);
    EXPECT_EQ(remoteRows("SELECT UNICUM_NUM, N_PLAT_POR FROM SCL_NAKL ORDER BY 1") + " / " +
                  remoteRows("SELECT UNICUM_PLT FROM SCL_PLAT") + " / " +
                  remoteRows("SELECT COD_ARTIC, KON_KOLCH FROM SCL_ARTC ORDER BY 1, 2"),
              before);

    // The remote warehouse corrects the invoice and adds one of its own.
    const int theirs = remote.scalar("SELECT UNICUM_NUM FROM SCL_NAKL WHERE TYPE_DOC = :t", {{"t", srv::KindOutgoing}}).toInt();
    const int version = remote.scalar("SELECT ROW_VERSION FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", theirs}}).toInt();
    const QVariant number = remote.scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", theirs}});
    ASSERT_EQ(save(remote, srv::KindOutgoing, {goodsLine(1, "A1", 4, sclad[0]), goodsLine(2, "A2", 1, sclad[0])},
                   {{"corr_unicum", theirs}, {"corr_version", version}, {"n_plat_por", number}})
                  .returnValue,
              0);
    ASSERT_EQ(save(remote, srv::KindOutgoing, {goodsLine(1, "A2", 2, sclad[0])}, {{"n_plat_por", 77}}).returnValue, 0);

    const QString back = send(remote, "b-to-a");
    const TPacketApplied home = ApplyPacket(db(), back);
    EXPECT_EQ(home.documentsReplaced, 1);
    EXPECT_EQ(home.documentsAdded, 1);
    EXPECT_EQ(home.documentsSkipped, 1); // the receipt came home unchanged
    EXPECT_EQ(home.paymentsSkipped, 1);
    EXPECT_EQ(count("SCL_NAKL"), 3);
    expectSameDocuments();
    expectLedgerEqualsBalances();
    // The home copy still answers for its first id along the corrections.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL_CORR WHERE OLD_UNICUM = :u", {{"u", invoiceDoc}}), "1");

    // Sent again to the remote warehouse, nothing changes there.
    const TPacketApplied echo = ApplyPacket(remote, send(db(), "a-to-b-2"));
    EXPECT_EQ(echo.documentsAdded + echo.documentsReplaced + echo.paymentsAdded, 0);
}

// A bad packet names its fault and applies nothing.
TEST_P(ExchangePacketTest, BadPacketsRefusedWhole)
{
    ASSERT_EQ(save(db(), srv::KindIncoming, {goodsLine(1, "A3", 2, sclad[0], srv::KindIncoming)}, {{"n_plat_por", 5}}).returnValue, 0);
    invoice({{"A1", 1}});
    const QString good = send(db(), "good");

    auto copyOf = [&](const QString &name) {
        const QString folder = packet.filePath(name);
        QDir().mkpath(folder);
        for (const QString &f : QDir(good).entryList(QDir::Files))
            QFile::copy(QDir(good).filePath(f), QDir(folder).filePath(f));
        return folder;
    };
    struct Case {
        const char *name;
        std::function<void(const QString &)> spoil;
        const char *message;
    };
    const Case cases[] = {
        {"no header", [](const QString &f) { QFile::remove(f + "/EXP_HEAD.DBF"); }, "нет заголовка пакета"},
        {"warehouse lacking",
         [this](const QString &) { remote.exec("UPDATE SCLAD_R SET NAME_SCLAD = 'Другой' WHERE ID_SCLAD = :s", {{"s", sclad[1]}}); },
         "которого нет в этой базе данных"},
        {"table cut",
         [](const QString &f) {
             QFile t(f + "/EXP_MOVE.DBF");
             ASSERT_TRUE(t.open(QIODevice::ReadWrite));
             t.resize(t.size() - 30);
         },
         "EXP_MOVE.DBF"},
        {"memo missing", [](const QString &f) { QFile::remove(f + "/EXP_NAKL.FPT"); }, "не найден файл примечаний"},
        {"number taken",
         [this](const QString &) {
             ASSERT_EQ(save(remote, srv::KindIncoming, {goodsLine(1, "A1", 1, sclad[0], srv::KindIncoming)}, {{"n_plat_por", 5}})
                           .returnValue,
                       0);
         },
         "номер 5 документа «П» уже занят"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = copyOf(QString::fromLatin1(c.name).replace(' ', '_'));
        c.spoil(folder);
        const QString before = remoteRows("SELECT COUNT(*) FROM SCL_NAKL") + remoteRows("SELECT COUNT(*) FROM SCL_MOVE") +
                               remoteRows("SELECT COUNT(*) FROM EXCH_ORIGIN");
        try {
            ApplyPacket(remote, folder);
            ADD_FAILURE() << "applied";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
        }
        EXPECT_EQ(remoteRows("SELECT COUNT(*) FROM SCL_NAKL") + remoteRows("SELECT COUNT(*) FROM SCL_MOVE") +
                      remoteRows("SELECT COUNT(*) FROM EXCH_ORIGIN"),
                  before);
        remote.exec("UPDATE SCLAD_R SET NAME_SCLAD = :n WHERE ID_SCLAD = :s", {{"n", QStringLiteral("Второй")}, {"s", sclad[1]}});
    }
    // A packet this database wrote is not applied to it.
    try {
        ApplyPacket(db(), good);
        ADD_FAILURE() << "applied at home";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("создан этой же базой"))) << e.what();
    }
}

MAREL_DB_ENGINES(ExchangePacketTest);

} // namespace
} // namespace srv
