// Quality certificates: edits carried to every article of a number, copies,
// the newest files, the list's condition, the highlight, and the checks of
// the scanned files.

#include "tvrx_cs/catalogue/model/Certificates.h"
#include "tvrx_cs/catalogue/model/GoodsPanes.h"
#include "tvrx_cs/catalogue/model/GoodsQuery.h"
#include "tvrx_cs/catalogue/model/GoodsTable.h"
#include "tvrx_cs/catalogue/model/tests/GoodsExtrasFixture.h"

#include "platform/base/Errors.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using goodstest::insertInto;
using tvrx::CertMode;
using tvrx::ExpiryState;

// A fixed day instead of the clock, so the expiry checks give the same result whenever they run.
// Other dates are mostly offsets from it.
const QDate kToday(2026, 3, 10);

// Rows come in two ways: addCert inserts them by plain SQL, past the rules for editing, while
// openList gives the data set whose post() goes through CertPostStrategy. Tests set the scene with
// the first and check edits through the second.
class CertificatesTest : public goodstest::GoodsExtrasDbTest {
protected:
    // Inserts one row and returns its ID. An empty lot or file name is stored as NULL, as is a
    // blank number left out. All rows start with the same ORGAN, so an edit of that column shows
    // which rows it reached.
    int addCert(const QString &code, const QString &number, const QVariant &date2, const QString &file = {},
                const QVariant &blank = {}, const QString &lot = {})
    {
        mrl::db::Query q(db(), QStringLiteral("INSERT INTO SCL_SERT (COD_ARTIC, PARTIA, N_SERT, N_BLANK, ORGAN, DATE1,"
                                              " DATE2, REZERV) VALUES (:c, :p, :n, :b, :o, :d1, :d2, :f)"));
        // Has to be asked for before exec(), so that lastInsertId() can give the new ID
        // afterwards.
        q.returnId(QStringLiteral("ID"));
        q.bindAll({{"c", code}, {"p", lot.isEmpty() ? QVariant() : QVariant(lot)}, {"n", number}, {"b", blank},
                   {"o", QStringLiteral("Росстандарт")}, {"d1", kToday.addYears(-1)}, {"d2", date2},
                   {"f", file.isEmpty() ? QVariant() : QVariant(file)}});
        q.exec();
        return q.lastInsertId().toInt();
    }

    // The list of one article or of all, posting through the certificates' strategy.
    std::unique_ptr<mrl::data::SqlDataSet> openList(CertMode mode, const QString &article)
    {
        // The query binds its values by name, so each parameter is handed to the data set before
        // it is opened.
        const tvrx::CertListQuery query =
            tvrx::BuildCertListQuery(db().dialect(), mode, article, {}, {}, {}, QStringLiteral("ID"), false);
        auto list = std::make_unique<mrl::data::SqlDataSet>(db(), query.selectSql());
        for (auto it = query.params.cbegin(); it != query.params.cend(); ++it)
            list->setParam(it.key(), it.value());
        list->setKeyFields({QStringLiteral("ID")});
        // Replaces the data set's usual saving, so that post() can reach rows the list does not
        // show.
        list->setPostStrategy(std::make_shared<tvrx::CertPostStrategy>(db()));
        list->open();
        return list;
    }
};

TEST_P(CertificatesTest, AnEditReachesEveryArticleOfTheNumber)
{
    // Five articles share one number, while the list opened below shows the row of A2 alone.
    for (const char *code : {"A1", "A2", "B1", "C1", "C2"})
        addCert(QString::fromLatin1(code), QStringLiteral("РОСС RU.0001"), kToday.addDays(100));
    addCert(QStringLiteral("A1"), QStringLiteral("ДРУГОЙ"), kToday.addDays(50));
    auto list = openList(CertMode::Article, QStringLiteral("A2"));
    ASSERT_EQ(list->recordCount(), 1);
    list->edit();
    list->fieldByName(QStringLiteral("ORGAN")).setValue(QStringLiteral("Тест-Центр"));
    list->post();
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM SCL_SERT WHERE ORGAN = 'Тест-Центр' AND N_SERT = 'РОСС RU.0001'")),
              QStringLiteral("5"));
    list->edit();
    // When the number itself is edited, the rows are still found by the old one: all five move to
    // the new number, and the other certificate keeps its own.
    list->fieldByName(QStringLiteral("N_SERT")).setValue(QStringLiteral("РОСС RU.0002"));
    list->post();
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT N_SERT, COUNT(*) FROM SCL_SERT GROUP BY N_SERT ORDER BY N_SERT")),
              QStringLiteral("ДРУГОЙ 1 | РОСС RU.0002 5"));
}

TEST_P(CertificatesTest, AnEditOfARowRenumberedMeanwhileFailsAndChangesNothing)
{
    addCert(QStringLiteral("A1"), QStringLiteral("N1"), kToday);
    const int other = addCert(QStringLiteral("A2"), QStringLiteral("N1"), kToday);
    // Opened before the other user's update, so the list still holds N1 for a row that now has N9.
    auto list = openList(CertMode::Article, QStringLiteral("A1"));
    // Another user gives the row of A1 a number of its own; A2 keeps N1.
    db().exec(QStringLiteral("UPDATE SCL_SERT SET N_SERT = 'N9' WHERE COD_ARTIC = 'A1'"));
    list->edit();
    list->fieldByName(QStringLiteral("ORGAN")).setValue(QStringLiteral("Новый"));
    // Writing by the stale number would reach A2, which still has N1, so the post is refused. The
    // list stays in editing with the input kept, and A2's row is unchanged.
    EXPECT_THROW(list->post(), mrl::Error);
    EXPECT_TRUE(list->isEditing());
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT ORGAN FROM SCL_SERT WHERE ID = :id"), {{"id", other}}),
              QStringLiteral("Росстандарт"));
}

TEST_P(CertificatesTest, ANewRowNeedsANumberAndGetsItsId)
{
    auto list = openList(CertMode::Article, QStringLiteral("A1"));
    list->append();
    list->fieldByName(QStringLiteral("COD_ARTIC")).setValue(QStringLiteral("A1"));
    list->fieldByName(QStringLiteral("ORGAN")).setValue(QStringLiteral("Без номера"));
    // The refused post leaves the new row open, so it is enough to add the number and post again.
    EXPECT_THROW(list->post(), mrl::Error);
    list->fieldByName(QStringLiteral("N_SERT")).setValue(QStringLiteral("N5"));
    list->post();
    // The ID given by the database has been read back into the row.
    EXPECT_GT(list->fieldByName(QStringLiteral("ID")).asInteger(), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COD_ARTIC, N_SERT, ORGAN FROM SCL_SERT")), QStringLiteral("A1 N5 Без номера"));
}

TEST_P(CertificatesTest, ACopySkipsArticlesThatHaveTheNumberWithoutALot)
{
    const int id = addCert(QStringLiteral("A1"), QStringLiteral("N1"), kToday, QStringLiteral("a.png"), 7);
    addCert(QStringLiteral("A2"), QStringLiteral("N1"), kToday);                               // has it
    addCert(QStringLiteral("C1"), QStringLiteral("N1"), kToday, {}, {}, QStringLiteral("L1")); // only for a lot
    // A2 is skipped, as it has N1 without a lot. C1 has it for lot L1 only and gets a copy. C2 is
    // named twice and gets one, which makes 2.
    EXPECT_EQ(tvrx::CopyCertificate(db(), id, QStringLiteral("N1"),
                                    {QStringLiteral("A2"), QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C2")}),
              2);
    // The file name picks out the source and its copies, since the rows added by hand have none.
    // The copies take over blank 7 and the file, and '-' shows that they carry no lot.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COD_ARTIC, COALESCE(PARTIA, '-'), N_BLANK, REZERV FROM SCL_SERT"
                                    " WHERE REZERV IS NOT NULL ORDER BY COD_ARTIC")),
              QStringLiteral("A1 - 7 a.png | C1 - 7 a.png | C2 - 7 a.png"));
}

TEST_P(CertificatesTest, DeletingACertificateRemovesEveryArticlesRow)
{
    for (const char *code : {"A1", "A2", "A2"})
        addCert(QString::fromLatin1(code), QStringLiteral("N1"), kToday);
    addCert(QStringLiteral("A1"), QStringLiteral("N2"), kToday);
    // Counts articles, not rows: A2 has two rows with N1, so the count is 2 while the deletion
    // below removes 3.
    EXPECT_EQ(tvrx::CertArticleCount(db(), QStringLiteral("N1")), 2);
    EXPECT_EQ(tvrx::DeleteCertificate(db(), QStringLiteral("N1")), 3);
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT N_SERT FROM SCL_SERT")), QStringLiteral("N2"));
}

TEST_P(CertificatesTest, TheNewestFilePerArticleAndBlankIsPrintedOnce)
{
    // "new" and "new2" end on the same day for the same blank, and the one added later wins. A2
    // shares that file, and C1 is there to show that articles not asked for stay out.
    addCert(QStringLiteral("A1"), QStringLiteral("old"), kToday.addDays(-5), QStringLiteral("a-old.png"), 1);
    addCert(QStringLiteral("A1"), QStringLiteral("new"), kToday, QStringLiteral("a-new.png"), 1);
    addCert(QStringLiteral("A1"), QStringLiteral("new2"), kToday, QStringLiteral("a-new2.png"), 1);
    addCert(QStringLiteral("A1"), QStringLiteral("b2"), kToday.addDays(-9), QStringLiteral("a-blank2.png"), 2);
    addCert(QStringLiteral("A2"), QStringLiteral("shared"), kToday, QStringLiteral("a-new2.png"));
    addCert(QStringLiteral("C1"), QStringLiteral("c"), kToday, QStringLiteral("c.png"));
    // The last code would change the query if it were pasted into the text. Bound as a value it
    // matches no article, and C1's file does not appear.
    const QStringList articles = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("X' OR 1=1")};
    // With false, A1 and A2 each give one file, and it is the same one, so it is listed once. With
    // true, the blanks of A1 count separately and blank 2 adds its own newest file.
    EXPECT_EQ(tvrx::NewestCertFiles(db(), articles, false), QStringList{QStringLiteral("a-new2.png")});
    EXPECT_EQ(tvrx::NewestCertFiles(db(), articles, true),
              (QStringList{QStringLiteral("a-blank2.png"), QStringLiteral("a-new2.png")}));
    // No articles means no files, not the files of all articles.
    EXPECT_TRUE(tvrx::NewestCertFiles(db(), {}, false).isEmpty());
}

TEST_P(CertificatesTest, PrintingAllTakesTheFilesOfTheRowsTheListShows)
{
    addCert(QStringLiteral("A1"), QStringLiteral("N1"), kToday, QStringLiteral("a.png"));
    addCert(QStringLiteral("A2"), QStringLiteral("N1"), kToday, QStringLiteral("a.png"));
    addCert(QStringLiteral("A2"), QStringLiteral("N2"), kToday, QStringLiteral("b.png"));
    addCert(QStringLiteral("C1"), QStringLiteral("N3"), kToday, QStringLiteral("c.png"));
    addCert(QStringLiteral("C2"), QStringLiteral("N4"), kToday);
    // A1 and A2 share a.png, which is to be listed once, and the certificate of C2 has no file.
    const QStringList chosen = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("C2")};
    // An empty selection gives no files, whereas the mode for all certificates ignores the
    // selection and also reaches C1. In the third case both values must hold although their
    // parameter names clash: the articles limit the rows and N2 is left out.
    struct Case {
        CertMode mode;
        QStringList articles;
        QString where;
        mrl::db::Params params;
        QStringList files;
    } cases[] = {
        {CertMode::Selected, chosen, {}, {}, {"a.png", "b.png"}},
        {CertMode::Selected, {}, {}, {}, {}},
        // The window's condition with a parameter of the same name as the list's own.
        {CertMode::Selected, chosen, QStringLiteral("N_SERT <> :sert_art"), {{"sert_art", QStringLiteral("N2")}}, {"a.png"}},
        {CertMode::All, {}, {}, {}, {"a.png", "b.png", "c.png"}},
    };
    for (const Case &c : cases) {
        // The article A1 is passed in each case but must not narrow these two modes.
        const tvrx::CertListQuery q = tvrx::BuildCertListQuery(db().dialect(), c.mode, QStringLiteral("A1"), c.articles,
                                                               c.where, c.params, QStringLiteral("N_SERT DESC"), false);
        QStringList files = tvrx::CertListFiles(db(), q);
        // The order of the files is not part of this check.
        files.sort();
        EXPECT_EQ(files, c.files) << q.filesSql().toStdString();
    }
}

TEST_P(CertificatesTest, AUserConditionRunsInATransactionOfItsOwn)
{
    addCert(QStringLiteral("A1"), QStringLiteral("N1"), kToday, QStringLiteral("a.png"));
    const QString where = QStringLiteral("N_SERT IN (SELECT N_SERT FROM SCL_SERT)");
    // The last argument marks the condition as written by the user. It may hold a whole subquery,
    // as here.
    const tvrx::CertListQuery q =
        tvrx::BuildCertListQuery(db().dialect(), CertMode::All, {}, {}, where, {}, {}, true);
    EXPECT_EQ(tvrx::CertListFiles(db(), q), QStringList{QStringLiteral("a.png")});
    // The transaction opened for the query has been ended again, so it does not leak into the
    // caller's work.
    EXPECT_FALSE(db().inTransaction());
}

TEST_P(CertificatesTest, TheGoodsListsPaneShowsTheArticlesOrItsLotsCertificates)
{
    addCert(QStringLiteral("A1"), QStringLiteral("whole"), kToday.addDays(9));
    addCert(QStringLiteral("A1"), QStringLiteral("other lot"), kToday.addDays(5), {}, {}, QStringLiteral("L2"));
    addCert(QStringLiteral("A2"), QStringLiteral("not A1"), kToday);
    // A new row of the list for the lot L1 that expires on the first of May.
    auto list = openList(CertMode::Article, QStringLiteral("A1"));
    list->append();
    // Goes through the list because addCert does not set SROK, the date that the pane compares
    // along with the lot.
    for (const auto &[field, value] : {std::pair{"COD_ARTIC", QVariant(QStringLiteral("A1"))},
                                       std::pair{"PARTIA", QVariant(QStringLiteral("L1"))},
                                       std::pair{"SROK", QVariant(QDate(2026, 5, 1))},
                                       std::pair{"N_SERT", QVariant(QStringLiteral("lot"))},
                                       std::pair{"DATE2", QVariant(kToday.addDays(1))}})
        list->fieldByName(QString::fromLatin1(field)).setValue(value);
    list->post();
    // Without a lot the pane shows all certificates of the article, those for single lots
    // included. With one, both the lot and its date must match: a day's difference, 2 May against
    // 1 May, leaves nothing.
    const struct {
        QString lot;
        QVariant expiry;
        const char *numbers;
    } cases[] = {
        {{}, {}, "lot | other lot | whole"},
        {QStringLiteral("L1"), QDate(2026, 5, 1), "lot"},
        {QStringLiteral("L1"), QDate(2026, 5, 2), ""},
    };
    for (const auto &c : cases) {
        const tvrx::ExtraQuery q = tvrx::BuildExtraPaneQuery(tvrx::ExtraCertificates, QStringLiteral("A1"), 1, c.lot, c.expiry);
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT N_SERT FROM (") + q.sql + QStringLiteral(") x"), q.params),
                  QString::fromLatin1(c.numbers))
            << c.lot.toStdString();
    }
}

TEST_P(CertificatesTest, TheGoodsListShowsTheCertificateThatEndsLast)
{
    // Of the three for A1 the one ending in 30 days is to be shown. A certificate without an end
    // date does not outrank a dated one and appears only when there is no other, as for A2.
    addCert(QStringLiteral("A1"), QStringLiteral("old"), kToday.addDays(-30));
    addCert(QStringLiteral("A1"), QStringLiteral("new"), kToday.addDays(30));
    addCert(QStringLiteral("A1"), QStringLiteral("open"), QVariant());
    addCert(QStringLiteral("A2"), QStringLiteral("undated"), QVariant());
    addCert(QStringLiteral("B1"), QStringLiteral("service"), kToday);
    tvrx::GoodsTable table;
    auto &ds = table.dataSet();
    // Must come before visibleColumns() is read below, because the query is built from the columns
    // that are visible.
    ds.fieldByName(QStringLiteral("N_SERT")).setVisible(true);
    tvrx::GoodsQueryState state;
    state.allWarehouses = true;
    state.visibleColumns = table.visibleColumns();
    table.open(db(), tvrx::BuildGoodsQuery(db().dialect(), state));
    // B1 has a certificate, yet its cells stay empty; C1 simply has none.
    const struct {
        const char *code;
        const char *number; // null: empty
        QDate end;
    } cases[] = {
        {"A1", "new", kToday.addDays(30)}, {"A2", "undated", {}}, {"C1", nullptr, {}}, {"B1", nullptr, {}} // keeps no stock
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(ds.locate(QStringLiteral("COD_ARTIC"), QString::fromLatin1(c.code))) << c.code;
        EXPECT_EQ(ds.fieldByName(QStringLiteral("N_SERT")).asString(), QString::fromLatin1(c.number)) << c.code;
        // An empty cell reads as a null date, which is what the cases without a certificate
        // expect.
        EXPECT_EQ(ds.fieldByName(QStringLiteral("D_SERT")).asDate(), c.end) << c.code;
    }
}

// Runs the database tests on the engines. The tests below need no database.
MAREL_DB_ENGINES(CertificatesTest);

TEST(CertificateExpiry, RunsOutWithinTheThresholdAndEndsAfterTheLastDay)
{
    // The threshold itself is outside: with 10 days, a certificate ending in 9 is Ending and one
    // ending in 10 is not yet marked. The last day still counts as valid, so today is Ending and
    // yesterday Ended. Without an end date there is no mark, and a date with a time is judged like
    // a plain one.
    const struct {
        QVariant date2;
        int crit;
        ExpiryState state;
    } cases[] = {
        {kToday.addDays(3), 10, ExpiryState::Ending},
        {QDateTime(kToday.addDays(3), QTime(0, 0)), 10, ExpiryState::Ending},
        {kToday, 10, ExpiryState::Ending},
        {kToday.addDays(-1), 10, ExpiryState::Ended},
        {kToday.addDays(10), 10, ExpiryState::None},
        {kToday.addDays(9), 10, ExpiryState::Ending},
        {kToday.addDays(3), 2, ExpiryState::None},
        {QVariant(), 10, ExpiryState::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tvrx::CertExpiryOf(c.date2, kToday, c.crit), c.state) << c.date2.toString().toStdString() << " " << c.crit;
}

// The certificate folder is a subfolder of the temporary one, so there is a real place outside it
// for names and links to lead to. No database is used.
class CertificateFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("sert"));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
        write(folder + QStringLiteral("/a.png"), "scan-a");
        write(folder + QStringLiteral("/sub/b.png"), "scan-b");
        write(dir.filePath(QStringLiteral("outside.png")), "secret");
        // Three links: one to a file outside, one to a file inside, and one to the parent folder.
        // Checking the name alone would let the first and the third through.
        QFile::link(dir.filePath(QStringLiteral("outside.png")), folder + QStringLiteral("/out.png"));
        QFile::link(folder + QStringLiteral("/a.png"), folder + QStringLiteral("/same.png"));
        QFile::link(dir.path(), folder + QStringLiteral("/up"));
    }
    static void write(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Canonical, because the temporary folder's own path may contain links, and the resolved paths
    // are compared as text.
    QString inFolder(const QString &name) const { return QFileInfo(folder + u'/' + name).canonicalFilePath(); }

    QTemporaryDir dir;
    QString folder;
};

TEST_F(CertificateFiles, OnlyRegularFilesInsideTheFolderAreTaken)
{
    // Outer spaces and backslashes in a stored name are put right. Any ".." is refused, even in
    // "sub/../a.png", which would end up inside the folder. A link is judged by its target:
    // "same.png" resolves to a.png, "out.png" is refused.
    const struct {
        const char *stored;
        const char *resolved; // null: refused
    } cases[] = {
        {"a.png", "a.png"},
        {" sub/b.png ", "sub/b.png"},
        {"sub\\b.png", "sub/b.png"},
        {"same.png", "a.png"},
        {"sub/../a.png", nullptr},
        {"../outside.png", nullptr},
        {"out.png", nullptr},
        {"up/outside.png", nullptr},
        {"sub", nullptr},
        {"missing.png", nullptr},
        {"C:\\sert\\a.png", nullptr},
    };
    for (const auto &c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        if (c.resolved)
            EXPECT_EQ(tvrx::ResolveCertFile(folder, stored), inFolder(QString::fromUtf8(c.resolved))) << c.stored;
        else
            EXPECT_THROW(tvrx::ResolveCertFile(folder, stored), mrl::Error) << c.stored;
    }
    // An absolute path is refused even though it points to a file inside the folder.
    EXPECT_THROW(tvrx::ResolveCertFile(folder, dir.filePath(QStringLiteral("sert/a.png"))), mrl::Error);
    // A blank name means there is no file and gives an empty path; a folder that is unset or
    // missing is an error.
    EXPECT_TRUE(tvrx::ResolveCertFile(folder, QStringLiteral("  ")).isEmpty());
    EXPECT_THROW(tvrx::ResolveCertFile(QString(), QStringLiteral("a.png")), mrl::Error);
    EXPECT_THROW(tvrx::ResolveCertFile(dir.filePath(QStringLiteral("none")), QStringLiteral("a.png")), mrl::Error);
    // That this name throws is checked in the table above; here it is the message, which must name
    // the file.
    try {
        tvrx::ResolveCertFile(folder, QStringLiteral("missing.png"));
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("missing.png"))) << e.message().toStdString();
    }
}

TEST_F(CertificateFiles, AFileFromElsewhereIsCopiedIntoTheFolder)
{
    // Already inside the folder, so nothing is copied and only the relative name comes back.
    EXPECT_EQ(tvrx::TakeCertFileIntoFolder(folder, folder + QStringLiteral("/sub/b.png")), QStringLiteral("sub/b.png"));
    const QString other = dir.filePath(QStringLiteral("in"));
    QDir().mkpath(other);
    write(other + QStringLiteral("/a.png"), "another scan");
    // The name a.png is taken by a different scan, so the copy becomes a_2.png. Taking the same
    // file again finds equal content there and reuses it instead of making a third.
    EXPECT_EQ(tvrx::TakeCertFileIntoFolder(folder, other + QStringLiteral("/a.png")), QStringLiteral("a_2.png"));
    EXPECT_EQ(tvrx::TakeCertFileIntoFolder(folder, other + QStringLiteral("/a.png")), QStringLiteral("a_2.png"));
    QFile copy(folder + QStringLiteral("/a_2.png"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("another scan"));
    QFile original(folder + QStringLiteral("/a.png"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The scan that had the name first must not be overwritten.
    EXPECT_EQ(original.readAll(), QByteArray("scan-a"));
    EXPECT_THROW(tvrx::TakeCertFileIntoFolder(folder, other), mrl::Error);
}

TEST_F(CertificateFiles, TheKindComesFromTheContent)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    // PNG data under a .jpg name is still an image, while plain text named .png below is not.
    ASSERT_TRUE(image.save(folder + QStringLiteral("/scan.jpg"), "PNG"));
    write(folder + QStringLiteral("/scan.pdf"), "%PDF-1.4\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n");
    write(folder + QStringLiteral("/note.png"), "plain words, no picture at all\n");
    EXPECT_EQ(tvrx::CertFileKindOf(folder + QStringLiteral("/scan.jpg")), tvrx::CertFileKind::Image);
    EXPECT_EQ(tvrx::CertFileKindOf(folder + QStringLiteral("/scan.pdf")), tvrx::CertFileKind::Pdf);
    EXPECT_EQ(tvrx::CertFileKindOf(folder + QStringLiteral("/note.png")), tvrx::CertFileKind::Other);
}

TEST_F(CertificateFiles, APdfGoesToLpAsOneArgumentWithoutAShell)
{
    const QString log = dir.filePath(QStringLiteral("lp.log"));
    const QString lp = dir.filePath(QStringLiteral("fake-lp"));
    write(lp, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '%1'; done\n"
                             "case \"$*\" in *fail*) echo 'lp: printer is offline' >&2; exit 1;; esac\n")
                  .arg(log)
                  .toUtf8());
    // A newly written file is not executable, and without this it could not be started.
    QFile::setPermissions(lp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Spaces, a semicolon and $(...) would all be acted on by a shell; passed directly, they are
    // just part of the name.
    const QString odd = folder + QStringLiteral("/x; touch pwned $(id).pdf");
    tvrx::PrintPdfWithLp(odd, QStringLiteral("Office"), lp);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The "--" ends the options, so a file name starting with a dash could not be read as one.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("[-d]\n[Office]\n[--]\n[") + odd + QStringLiteral("]\n"));
    // A relative path, as a command run through a shell would have created the file in the working
    // directory.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("pwned")));
    try {
        // The printer's own words from stderr must reach the user in the error.
        tvrx::PrintPdfWithLp(folder + QStringLiteral("/fail.pdf"), {}, lp);
        ADD_FAILURE() << "no error";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("printer is offline"))) << e.message().toStdString();
    }
    // A program that cannot be started is reported as an error as well.
    EXPECT_THROW(tvrx::PrintPdfWithLp(odd, {}, dir.filePath(QStringLiteral("no-such-lp"))), mrl::Error);
}

} // namespace
