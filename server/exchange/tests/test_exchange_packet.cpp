// Packets between two company databases: what one sends the other holds
// column by column (ids mapped), balances equal to each ledger, a packet
// applied twice changes nothing, corrections travel both ways, and a bad
// packet is refused whole.

#include "server/exchange/ExchangePacket.h"
#include "server/payments/tests/PaymentsDb.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/office/DbfTable.h"
#include "platform/office/ZipFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <tuple>

namespace srv {
namespace {

using namespace pay_testing;

// Runs each test with two databases: db(), the home side prepared by the base fixture, and remote,
// a second company created here. Both start with the same warehouses and stock, so differences
// after an exchange come from the packets and the documents saved in the test.
class ExchangePacketTest : public PaymentsDbTest {
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked about here before db() is used.
        PaymentsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The tests use home's sclad ids on the remote side as well, so the two warehouses
        // inserted next must receive the same ids as at home.
        remote = mrl::db::Database::open(anotherCompanyDatabase(), "exchange_remote");
        // The remote warehouse keeps the same warehouses and books.
        for (const char *name : {"Основной", "Второй"})
            remote.exec("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:n)", {{"n", QString::fromUtf8(name)}});
        // Home's KON_KOLCH fills all three quantity columns of the remote row. The remote book
        // therefore opens with the balance home has at this moment and with no documents behind
        // it.
        mrl::db::Query q(db(), "SELECT COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, MIN_TVRZAP FROM SCL_ARTC");
        q.exec();
        while (q.next())
            remote.exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH, MIN_TVRZAP)"
                        " VALUES (:a, :s, :n, :q, :q, :q, :m)",
                        {{"a", q.value(0)}, {"s", q.value(1)}, {"n", q.value(2)}, {"q", q.value(3)}, {"m", q.value(4)}});
        // The folder of all packets in the test; without it each send would fail with a less clear
        // message.
        ASSERT_TRUE(packet.isValid());
    }
    void TearDown() override
    {
        // remote is still null when SetUp returned early, and the base TearDown has to run in
        // either case.
        if (!remote.isNull())
            remote.remove();
        PaymentsDbTest::TearDown();
    }

    // Everything of Db as a packet in a fresh folder.
    QString send(mrl::db::Database from, const QString &name)
    {
        // Each send within a test uses a name of its own, so an earlier packet stays on disk as
        // written and can be applied again later.
        const QString folder = packet.filePath(name);
        QDir().mkpath(folder);
        TPacketSelection s;
        // Home's ids serve for both directions, which relies on the two databases numbering their
        // warehouses alike.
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
        // The columns come from the catalogue, so a column added to the table is compared without
        // a change here. Names are upper-cased before the lookup, which means the ids lists must
        // be written in upper case.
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
        // The excluded columns are the keys and links whose values may differ between the
        // databases, together with ROW_VERSION and SAVED_WITH. The sort columns must not be among
        // them and must tell the test's rows apart, or equal contents could be listed in a
        // different order on each side.
        const T tables[] = {
            {"SCL_NAKL", {"UNICUM_NUM", "ROW_VERSION"}, "TYPE_DOC, N_PLAT_POR"},
            {"SCL_MOVE", {"UNICUM_NUM", "RECNO"}, "TYPDOCM_PR, NUMDOCM_PR, NUM_PREDMT"},
            {"SCL_ADDN", {"UNICUM_NUM"}, "PLATEL_POR, POLCH_POR"},
            {"SCL_PLAT", {"UNICUM_PLT", "SAVED_WITH"}, "N_PLAT_POR, SUM_POR"},
            {"SCL_PMOV", {"UNICUM_PLT", "UNICUM_NUM", "RECNO", "RECNO_MOVE"}, "NAME_PREDM, KOLC_PREDM"},
        };
        for (const T &t : tables) {
            // Names the table in a failure message, since the expectation below is the same line
            // for all five.
            SCOPED_TRACE(t.table);
            EXPECT_EQ(contents(db(), t.table, t.ids, t.order), contents(remote, t.table, t.ids, t.order));
        }
        // Payment lines pay the same goods lines (the ids mapped).
        const QString links = "SELECT M.NAME_PREDM, M.KOLC_PREDM, N.N_PLAT_POR, P.KOLC_PREDM FROM SCL_PMOV P"
                              " JOIN SCL_MOVE M ON M.RECNO = P.RECNO_MOVE AND M.UNICUM_NUM = P.UNICUM_NUM"
                              " JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM ORDER BY 1, 2";
        // The ids are used only for joining and never selected. A payment line whose ids were
        // mapped wrongly finds no partner or another one, so the two lists differ.
        EXPECT_EQ(rowsOf(links), marel::testing::RowsOf(remote, links));
        const QString stockSql = "SELECT COD_ARTIC, ID_SCLAD, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY 1, 2";
        EXPECT_EQ(rowsOf(stockSql), marel::testing::RowsOf(remote, stockSql));
    }
    // Reads the stored balances, has B_ALL_CALC_ARTIC work them out again, and expects no change.
    // A packet that stored documents without moving the stock to match would fail here even if its
    // rows were copied correctly.
    void expectRemoteLedgerEqualsBalances()
    {
        const QString goods = "SELECT COD_ARTIC, ID_SCLAD, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY 1, 2";
        const QString kept = marel::testing::RowsOf(remote, goods);
        mrl::db::callProcedure(remote, "B_ALL_CALC_ARTIC", {{"sID_SCLAD", ""}});
        EXPECT_EQ(kept, marel::testing::RowsOf(remote, goods));
    }

    QString remoteRows(const QString &sql) { return marel::testing::RowsOf(remote, sql); }

    // Opened in SetUp and removed in TearDown, so nothing carries over from one test to the next.
    mrl::db::Database remote;
    // QTemporaryDir deletes the folder and the packets in it when the fixture is destroyed.
    QTemporaryDir packet;
};

TEST_P(ExchangePacketTest, DocumentsAndPaymentsTravelBothWaysAndTwiceChangesNothing)
{
    // The sentence has 50 characters, so the note has 600. A DBF character field holds at most
    // 254, so the note can only travel whole as a memo.
    const QString note = QStringLiteral("Примечание длиннее любого поля DBF, с кириллицей. ").repeated(12);
    ASSERT_EQ(save(db(), srv::KindIncoming, {goodsLine(1, "A3", 7.25, sclad[0], srv::KindIncoming, "L-1")},
                   {{"n_plat_por", 11}, {"primech_po", note}, {"platel_por", "Поставщик"}})
                  .returnValue,
              0);
    // invoice returns the ids of the goods lines and puts the document's id in invoiceDoc, which
    // is needed again after the correction.
    int invoiceDoc = 0;
    const QList<qint64> lines = invoice({{"A1", 3.5}, {"A2", 1}}, &invoiceDoc);
    // Pays 2 of the 3.5 on the first line, so the packet carries a part payment linked to a goods
    // line.
    ASSERT_EQ(pay(db(), {paidLine(1, lines[0], "A1", 2, sclad[0])}).returnValue, 0);

    const QString there = send(db(), "a-to-b");
    const TPacketApplied first = ApplyPacket(remote, there);
    // The receipt and the invoice.
    EXPECT_EQ(first.documentsAdded, 2);
    EXPECT_EQ(first.paymentsAdded, 1);
    expectSameDocuments();
    expectRemoteLedgerEqualsBalances();

    // Unlike contents, this text includes the ids. A second apply that stored a document again
    // under another id would show here even if the rest were equal.
    const QString before = remoteRows("SELECT UNICUM_NUM, N_PLAT_POR FROM SCL_NAKL ORDER BY 1") + " / " +
                           remoteRows("SELECT UNICUM_PLT FROM SCL_PLAT") + " / " +
                           remoteRows("SELECT COD_ARTIC, KON_KOLCH FROM SCL_ARTC ORDER BY 1, 2");
    const TPacketApplied again = ApplyPacket(remote, there);
    EXPECT_EQ(again.documentsAdded + again.documentsReplaced + again.paymentsAdded + again.paymentsReplaced, 0);
    // Both documents are reported as skipped, which shows that they were read and recognised and
    // not merely lost.
    EXPECT_EQ(again.documentsSkipped, 2);
    EXPECT_EQ(remoteRows("SELECT UNICUM_NUM, N_PLAT_POR FROM SCL_NAKL ORDER BY 1") + " / " +
                  remoteRows("SELECT UNICUM_PLT FROM SCL_PLAT") + " / " +
                  remoteRows("SELECT COD_ARTIC, KON_KOLCH FROM SCL_ARTC ORDER BY 1, 2"),
              before);

    // The remote warehouse corrects the invoice and adds one of its own.
    const int theirs = remote.scalar("SELECT UNICUM_NUM FROM SCL_NAKL WHERE TYPE_DOC = :t", {{"t", srv::KindOutgoing}}).toInt();
    // The correction has to name the version it is based on, so it is read just before saving.
    const int version = remote.scalar("SELECT ROW_VERSION FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", theirs}}).toInt();
    const QVariant number = remote.scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", theirs}});
    // The correction raises A1 from 3.5 to 4 and keeps A2 at 1. The document number stays the
    // same, so this is the same invoice changed and not a new one.
    ASSERT_EQ(save(remote, srv::KindOutgoing, {goodsLine(1, "A1", 4, sclad[0]), goodsLine(2, "A2", 1, sclad[0])},
                   {{"corr_unicum", theirs}, {"corr_version", version}, {"n_plat_por", number}})
                  .returnValue,
              0);
    // A document that begins on the remote side, so the way back has something to add as well as
    // something to replace.
    ASSERT_EQ(save(remote, srv::KindOutgoing, {goodsLine(1, "A2", 2, sclad[0])}, {{"n_plat_por", 77}}).returnValue, 0);

    // This packet holds three documents and one payment: the receipt, the corrected invoice,
    // number 77 and the payment home sent earlier.
    const QString back = send(remote, "b-to-a");
    const TPacketApplied home = ApplyPacket(db(), back);
    EXPECT_EQ(home.documentsReplaced, 1);
    EXPECT_EQ(home.documentsAdded, 1);
    EXPECT_EQ(home.documentsSkipped, 1); // the receipt came home unchanged
    EXPECT_EQ(home.paymentsSkipped, 1);
    // Receipt, invoice and number 77. A fourth would mean that the corrected invoice was stored
    // beside the old one.
    EXPECT_EQ(count("SCL_NAKL"), 3);
    expectSameDocuments();
    expectLedgerEqualsBalances();
    // The home copy still answers for its first id along the corrections.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL_CORR WHERE OLD_UNICUM = :u", {{"u", invoiceDoc}}), "1");

    // Sent again to the remote warehouse, nothing changes there.
    const TPacketApplied echo = ApplyPacket(remote, send(db(), "a-to-b-2"));
    // The packet now brings the remote side its own correction and its own number 77. Neither may
    // count as new or newer, or the two databases would keep sending the same documents back and
    // forth.
    EXPECT_EQ(echo.documentsAdded + echo.documentsReplaced + echo.paymentsAdded, 0);
}

// A bad packet names its fault and applies nothing.
TEST_P(ExchangePacketTest, BadPacketsRefusedWhole)
{
    // Number 5 matters: the last case below saves a remote document with the same number and type.
    ASSERT_EQ(save(db(), srv::KindIncoming, {goodsLine(1, "A3", 2, sclad[0], srv::KindIncoming)}, {{"n_plat_por", 5}}).returnValue, 0);
    invoice({{"A1", 1}});
    const QString good = send(db(), "good");

    // Each case spoils a copy, so the good packet stays whole for the next case and for the final
    // check after the loop.
    auto copyOf = [&](const QString &name) {
        const QString folder = packet.filePath(name);
        QDir().mkpath(folder);
        for (const QString &f : QDir(good).entryList(QDir::Files))
            QFile::copy(QDir(good).filePath(f), QDir(folder).filePath(f));
        return folder;
    };
    // spoil damages either the folder it is given or the remote database, in which case it ignores
    // the folder. message is a part of the expected error text.
    struct Case {
        const char *name;
        std::function<void(const QString &)> spoil;
        const char *message;
    };
    // "number taken" comes last because the document it saves stays in the remote database. Placed
    // earlier, it would give the following cases a second reason to be refused.
    const Case cases[] = {
        {"no header", [](const QString &f) { QFile::remove(f + "/EXP_HEAD.DBF"); }, "нет заголовка пакета"},
        {"warehouse lacking",
         [this](const QString &) { remote.exec("UPDATE SCLAD_R SET NAME_SCLAD = 'Другой' WHERE ID_SCLAD = :s", {{"s", sclad[1]}}); },
         "которого нет в этой базе данных"},
        {"table cut",
         [](const QString &f) {
             // Cutting 30 bytes off the end leaves the file with less row data than its header
             // announces.
             QFile t(f + "/EXP_MOVE.DBF");
             ASSERT_TRUE(t.open(QIODevice::ReadWrite));
             t.resize(t.size() - 30);
         },
         "EXP_MOVE.DBF"},
        {"memo missing", [](const QString &f) { QFile::remove(f + "/EXP_NAKL.FPT"); }, "не найден файл примечаний"},
        {"field of the wrong type",
         [](const QString &f) {
             // EXP_ADDN's UNICUM_NUM written as text.
             mrl::office::DbfWriter out(f + "/EXP_ADDN.DBF", {{"UNICUM_NUM", mrl::office::DbfType::Character, 10}});
             // Closed without a single row, so the refusal must come from the field's declared
             // type and not from a value.
             out.close();
         },
         "поле UNICUM_NUM типа \"C\""},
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
        // Read after spoil, since one case adds a document itself. What is compared is the effect
        // of ApplyPacket alone.
        const QString before = remoteRows("SELECT COUNT(*) FROM SCL_NAKL") + remoteRows("SELECT COUNT(*) FROM SCL_MOVE") +
                               remoteRows("SELECT COUNT(*) FROM EXCH_ORIGIN");
        try {
            ApplyPacket(remote, folder);
            // ADD_FAILURE does not leave the test, so the warehouse name is still restored below
            // and the remaining cases run.
            ADD_FAILURE() << "applied";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
        }
        // EXCH_ORIGIN is counted too: a refused packet must not leave a note of where its
        // documents came from, or a later good one could be taken for known.
        EXPECT_EQ(remoteRows("SELECT COUNT(*) FROM SCL_NAKL") + remoteRows("SELECT COUNT(*) FROM SCL_MOVE") +
                      remoteRows("SELECT COUNT(*) FROM EXCH_ORIGIN"),
                  before);
        // Undoes the "warehouse lacking" case. It runs after each case and changes nothing for
        // those that kept the name.
        remote.exec("UPDATE SCLAD_R SET NAME_SCLAD = :n WHERE ID_SCLAD = :s", {{"n", QStringLiteral("Второй")}, {"s", sclad[1]}});
    }
    // A packet this database wrote is not applied to it.
    try {
        // The packet is undamaged; only the receiver is wrong, as it is also the sender.
        ApplyPacket(db(), good);
        ADD_FAILURE() << "applied at home";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("создан этой же базой"))) << e.what();
    }
}

// Rewrites the rows of EXP_ORIG in Folder through Change.
void rewriteOrigins(const QString &folder, const std::function<void(QString &sender, qint64 &origin, QDateTime &moment)> &change)
{
    const QString path = folder + "/EXP_ORIG.DBF";
    // Members are not in file order. In the file, field 0 is kind, 1 sent, 2 sender, 3 origin and
    // 4 moment, and both the reading and the writing below follow those indexes.
    struct Row {
        QString kind, sender;
        qint64 sent, origin;
        QDateTime moment;
    };
    QList<Row> rows;
    QList<mrl::office::DbfField> fields;
    {
        // The reader lives in its own block so that the file is released before the writer opens
        // the same path.
        mrl::office::DbfReader in(path);
        fields = in.fields();
        // The integers are dereferenced without a test, so each row of the file must have fields 1
        // and 3 filled.
        while (in.next())
            rows << Row{in.text(0), in.text(2), *in.integer(1), *in.integer(3), in.dateTime(4)};
    }
    mrl::office::DbfWriter out(path, fields);
    for (Row &r : rows) {
        // Only these three values can be changed; kind and sent are written back as read.
        change(r.sender, r.origin, r.moment);
        out.setText(0, r.kind);
        out.setInteger(1, r.sent);
        out.setText(2, r.sender);
        out.setInteger(3, r.origin);
        out.setDateTime(4, r.moment);
        out.appendRow();
    }
    out.close();
}

// A packet naming the receiver as the sender of a document the receiver
// never sent does not replace the receiver's own document.
TEST_P(ExchangePacketTest, ForgedHomeOriginRefused)
{
    // The id is kept so that the packet can claim to carry this very document.
    int mine = 0;
    invoice({{"A1", 2}}, &mine); // never sent
    ASSERT_EQ(save(remote, srv::KindOutgoing, {goodsLine(1, "A2", 1, sclad[0])}, {{"n_plat_por", 77}}).returnValue, 0);
    const QString forged = send(remote, "forged");
    const QString me = CompanyExchangeId(db());
    // Each origin row now names home as the sender and the unsent invoice as the document. The
    // moment in 2099 is later than any stored one, so a check that only compared moments would
    // take the packet's document as the newer version.
    rewriteOrigins(forged, [&](QString &sender, qint64 &origin, QDateTime &moment) {
        sender = me;
        origin = mine;
        moment = QDateTime(QDate(2099, 1, 1), QTime(0, 0));
    });
    const QString sql = "SELECT UNICUM_NUM, N_PLAT_POR FROM SCL_NAKL ORDER BY 1";
    const QString stock = "SELECT COD_ARTIC, ID_SCLAD, KON_KOLCH FROM SCL_ARTC ORDER BY 1, 2";
    // Documents and stock together, so a replaced invoice or a shifted balance would both show.
    const QString before = rowsOf(sql) + " / " + rowsOf(stock);
    try {
        ApplyPacket(db(), forged);
        ADD_FAILURE() << "applied";
    } catch (const mrl::Error &e) {
        // The error has to point at the origin row itself, not at a later failure while documents
        // are being saved.
        EXPECT_TRUE(e.message().contains("EXP_ORIG.DBF, строка 1")) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("не отправляла"))) << e.what();
    }
    EXPECT_EQ(rowsOf(sql) + " / " + rowsOf(stock), before);
}

// Only the known books reach the database, each into its own table; a
// header naming any other table, or a book into another table, refuses the
// packet before a row is read.
TEST_P(ExchangePacketTest, HeaderCannotChooseTheReceivingTable)
{
    // Gives the packet ordinary content, so that the added table is the only thing wrong with it.
    invoice({{"A1", 1}});
    // Logins live here on a server; the company file of the test may lack them.
    if (!remote.catalogue().tableExists("MRL_USERS"))
        remote.exec("CREATE TABLE MRL_USERS (NAME varchar(30), SALT varchar(30), HASH varchar(64), ITERATIONS int)");
    // The counts below read this table, so it must exist on each engine before the cases start.
    ASSERT_TRUE(remote.catalogue().tableExists("MRL_USERS"));
    struct Case {
        const char *table;
        const char *source;
    };
    // The last case takes EXP_NAKL, a name packets do use, and points it at MRL_USERS instead of
    // SCL_NAKL. It shows that a known name alone is not enough: name and target have to belong
    // together.
    const Case cases[] = {{"EXP_USR", "MRL_USERS"}, {"EXP_RECL", "MRL_USERS"}, {"EXP_NAKL", "MRL_USERS"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QString folder = send(db(), QString::fromLatin1(c.table) + "_" + c.source);
        {
            // The file really exists and holds the one row the header will announce, so the
            // refusal cannot be put down to a missing table or a wrong count. For EXP_NAKL it
            // overwrites the file that send wrote.
            mrl::office::DbfWriter users(folder + "/" + c.table + ".DBF", {{"NAME", mrl::office::DbfType::Character, 30},
                                                                            {"SALT", mrl::office::DbfType::Character, 30},
                                                                            {"HASH", mrl::office::DbfType::Character, 64},
                                                                            {"ITERATIONS", mrl::office::DbfType::Integer}});
            users.setText(0, u"intruder");
            users.setText(1, u"00");
            users.setText(2, u"00");
            users.setInteger(3, 1);
            users.appendRow();
            users.close();
        }
        {
            // The header again with one more table row.
            const QString path = folder + "/EXP_HEAD.DBF";
            // The writer starts the file anew, so the existing rows are read first and written
            // back before the extra one.
            QList<QStringList> rows;
            QList<mrl::office::DbfField> fields;
            {
                mrl::office::DbfReader in(path);
                fields = in.fields();
                while (in.next())
                    rows << QStringList{in.text(0), in.text(1), in.text(2), in.text(3)};
            }
            // VALUE holds the row count and the receiving table, so "1;MRL_USERS" announces one
            // row for MRL_USERS.
            rows << QStringList{"TABLE", QString::fromLatin1(c.table), "", QStringLiteral("1;%1").arg(QString::fromLatin1(c.source))};
            mrl::office::DbfWriter head(path, fields);
            for (const QStringList &r : rows) {
                for (int i = 0; i < 4; ++i)
                    head.setText(i, r[i]);
                head.appendRow();
            }
            head.close();
        }
        // SCL_NAKL is counted as well, to show that the valid part of the packet was not applied
        // either.
        const QString users = remoteRows("SELECT COUNT(*) FROM MRL_USERS") + remoteRows("SELECT COUNT(*) FROM SCL_NAKL");
        try {
            ApplyPacket(remote, folder);
            ADD_FAILURE() << "applied";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains("EXP_HEAD.DBF")) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("не принимается из пакета"))) << e.what();
        }
        EXPECT_EQ(remoteRows("SELECT COUNT(*) FROM MRL_USERS") + remoteRows("SELECT COUNT(*) FROM SCL_NAKL"), users);
    }
}

// A book chosen whole and also asked for from the documents' lines goes
// once, so the receiver takes the packet.
TEST_P(ExchangePacketTest, ABookSentWholeGoesOnce)
{
    invoice({{"A1", 1}});
    // Rows no document names, so the whole books are larger than the documents' share.
    db().exec("INSERT INTO SCL_CODE (ARTIC, BARCODE) VALUES ('A3', '4600000000017')");
    // Together with the row above, this makes the whole books larger than what the one document
    // refers to, so the counts below can tell the two apart.
    db().exec("INSERT INTO _PARTNER (N_USER) VALUES ('Чужой')");
    const QString folder = packet.filePath("whole");
    QDir().mkpath(folder);
    TPacketSelection s;
    s.warehouses = {sclad[0], sclad[1]};
    // One document is enough: its lines and its counterparty ask for rows of the same two books
    // that are sent whole.
    s.documents << db().scalar("SELECT MIN(UNICUM_NUM) FROM SCL_NAKL").toInt();
    s.wholeTables << TPacketSelection::Whole{"SCL_CODE", "EXP_CODE", false} << TPacketSelection::Whole{"_PARTNER", "EXP_PART", false};
    WritePacket(db(), folder, s);
    const TPacketHeader h = ReadPacketHeader(folder);
    // The full count shows that the whole book was written and not just the document's share;
    // applying the packet afterwards shows that the receiver accepts it.
    EXPECT_EQ(h.rowsOf("EXP_CODE"), count("SCL_CODE"));
    EXPECT_EQ(h.rowsOf("EXP_PART"), count("_PARTNER"));
    EXPECT_EQ(ApplyPacket(remote, folder).documentsAdded, 1);
}

// A packet archive is unpacked header first, only the members its header
// names, within what its counts allow; anything more is refused before it
// reaches the disk, and nothing is left behind.
TEST(PacketArchive, UnpackedWithinWhatTheHeaderAllows)
{
    // Needs no database, hence a plain TEST. The cases share the src folder as a workplace, and
    // each gets its own archive and its own folder to unpack into.
    QTemporaryDir dir;
    const QString src = dir.filePath("src");
    QDir().mkpath(src);
    // Announces one row for EXP_NAKL and moveRows rows for EXP_MOVE, whatever the files really
    // contain. VALUE is a memo field, so the header also has an EXP_HEAD.DBT, which the member
    // list has to include.
    auto header = [&](qint64 moveRows) {
        mrl::office::DbfWriter h(src + "/EXP_HEAD.DBF", {{"KIND", mrl::office::DbfType::Character, 10},
                                                         {"NAME", mrl::office::DbfType::Character, 64},
                                                         {"FIELD", mrl::office::DbfType::Character, 10},
                                                         {"VALUE", mrl::office::DbfType::Memo}});
        for (const auto &[kind, name, value] : {std::tuple<QString, QString, QString>{"SENDER", "Фирма", "id-1"},
                                                {"TABLE", "EXP_NAKL", "1;SCL_NAKL"},
                                                {"TABLE", "EXP_MOVE", QStringLiteral("%1;SCL_MOVE").arg(moveRows)}}) {
            h.setText(0, kind);
            h.setText(1, name);
            h.setText(3, value);
            h.appendRow();
        }
        h.close();
    };
    auto table = [&](const QString &name, int rows) {
        mrl::office::DbfWriter t(src + "/" + name, {{"UNICUM_NUM", mrl::office::DbfType::Integer}});
        for (int i = 0; i < rows; ++i) {
            t.setInteger(0, i + 1);
            t.appendRow();
        }
        t.close();
    };
    // 100 MB of zeros, small once compressed.
    auto zeros = [&](const QString &name) {
        QFile f(src + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 100 << 20 is 104,857,600 bytes. The file is only extended, so no data has to be written
        // from memory.
        ASSERT_TRUE(f.resize(qint64(100) << 20));
    };
    struct Case {
        const char *name;
        std::function<void()> make;
        QStringList members;
        const char *refused; // empty: unpacked
    };
    // The members of a complete packet, used both as input for the archive and as the expected
    // listing after unpacking.
    const QStringList packet{"EXP_HEAD.DBF", "EXP_HEAD.DBT", "EXP_NAKL.DBF", "EXP_MOVE.DBF"};
    const Case cases[] = {
        {"good, a stranger left out",
         [&] {
             header(2);
             table("EXP_NAKL.DBF", 1);
             table("EXP_MOVE.DBF", 2);
             table("STRANGER.DBF", 3);
         },
         packet + QStringList{"STRANGER.DBF"}, ""},
        {"bomb in the packet's tables",
         [&] {
             header(2);
             zeros("EXP_NAKL.DBF");
             zeros("EXP_MOVE.DBF");
         },
         packet, "записи больше допустимых"},
        {"bomb as the header", [&] { zeros("EXP_HEAD.DBF"); }, {"EXP_HEAD.DBF"}, "записи больше допустимых"},
        {"huge declared row count",
         [&] {
             // 1 << 50 is 1125899906842624, the number expected in the message. It stands in the
             // header's third row, after the sender and EXP_NAKL, and is refused although the
             // table files themselves are small.
             header(qint64(1) << 50);
             table("EXP_NAKL.DBF", 1);
             table("EXP_MOVE.DBF", 2);
         },
         packet, "строка 3, поле VALUE: строк 1125899906842624"},
    };
    // The two zero-filled tables come to 200 MB, which is below maxBytes of 1 GB, so they can only
    // fail on the allowance per row for their 1 and 2 announced rows. The zero-filled header fails
    // on headerBytes, which is 1 MB.
    TPacketLimits limits;
    limits.headerBytes = 1 << 20;
    limits.bytesPerRow = 1024;
    limits.maxBytes = qint64(1) << 30;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case made, so no leftover table or memo file ends up in the
        // next archive.
        for (const QString &f : QDir(src).entryList(QDir::Files))
            QFile::remove(src + "/" + f);
        c.make();
        // Spaces become underscores and commas go, so the first case is packed as
        // good_a_stranger_left_out.zip.
        const QString zip = dir.filePath(QString::fromLatin1(c.name).replace(' ', '_').remove(',') + ".zip");
        mrl::office::ZipFiles(zip, src, c.members);
        const QString out = dir.filePath(QString::fromLatin1(c.name).replace(' ', '_').remove(','));
        QDir().mkpath(out);
        if (!*c.refused) {
            const TPacketHeader h = UnpackPacket(zip, out, limits);
            EXPECT_EQ(h.rowsOf("EXP_MOVE"), 2);
            QStringList kept = packet;
            // entryList returns the names sorted, so the expected list has to be sorted as well.
            // STRANGER.DBF is missing from it because the header does not name it.
            kept.sort();
            EXPECT_EQ(QDir(out).entryList(QDir::Files), kept);
            continue;
        }
        try {
            UnpackPacket(zip, out, limits);
            ADD_FAILURE() << "unpacked";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refused))) << e.what();
        }
        // Must be empty even for the cases whose header was good and had to be unpacked first to
        // learn the counts.
        EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList());
    }
}

// A TEST_P test runs only once its fixture is instantiated with parameters. PacketArchive is a
// plain TEST and does not depend on this line.
MAREL_DB_ENGINES(ExchangePacketTest);

} // namespace
} // namespace srv
