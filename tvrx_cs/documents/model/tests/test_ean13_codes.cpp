// EAN-13 codes given to goods: the check digit, the user's prefix, the
// next free code of a prefix among the stored ones, and two workstations
// storing codes at once without ever sharing one.

#include "tvrx_cs/documents/model/Ean13Codes.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntrySettings.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zint.h>

#include <atomic>
#include <thread>

using namespace tvrx;

namespace {

TEST(Ean13CheckCharTest, DigitOfTheFirstTwelveCharacters)
{
    // The digits weigh 1 and 3 in turn. For 400638133393 that is 20 + 3 × 23 = 89, and 1 brings it
    // up to 90. A blank is the answer for text too short to have a check digit. Without trimming,
    // the leading blank would shift each digit to the other weight.
    const struct {
        const char *text;
        char check;
    } cases[] = {
        {"400638133393", '1'},   {"590123412345", '7'}, {"460000000000", '8'},
        {"4006381333931", '1'},  // only the first 12 count
        {" 590123412345 ", '7'}, // trimmed
        {"40063813339", ' '},    // 11 characters
        {"", ' '},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Ean13CheckChar(QString::fromLatin1(c.text)), QLatin1Char(c.check)) << c.text;
}

// The check digits python3-stdnum gives the same bodies; nullopt when
// Debian's python3 with stdnum is not there.
std::optional<QStringList> stdnumCheckDigits(const QStringList &bodies)
{
    QProcess python;
    python.start("/usr/bin/python3", {"-c", "import sys\nfrom stdnum import ean\n"
                                            "for b in sys.stdin.read().split(): print(ean.calc_check_digit(b))"});
    // This fails when the interpreter can't be started; an interpreter without stdnum starts, but
    // then ends with a non-zero exit code. Both give nullopt, so the caller can skip.
    if (!python.waitForStarted())
        return std::nullopt;
    python.write(bodies.join('\n').toLatin1());
    // The script reads to the end of its input, so without this it would go on waiting and print
    // nothing.
    python.closeWriteChannel();
    python.waitForFinished();
    if (python.exitCode() != 0)
        return std::nullopt;
    // The output ends with a newline, which would otherwise add an empty item and spoil the count.
    return QString::fromLatin1(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST(Ean13CheckCharTest, AgreesWithStdnum)
{
    // The body of zeros has a weighted sum of 0 and must give 0, not 10. The nines give 54 + 162 =
    // 216 and so 4.
    const QStringList bodies{"000000000000", "999999999999", "460000000000", "460000000001", "462012345678",
                             "200123456789", "123456789012", "978020137962", "400638133393", "111111111111"};
    const std::optional<QStringList> theirs = stdnumCheckDigits(bodies);
    if (!theirs)
        GTEST_SKIP() << "python3-stdnum is not installed";
    // Stops the test on a mismatch, since the loop indexes the other list by position.
    ASSERT_EQ(theirs->size(), bodies.size());
    for (int i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(QString(Ean13CheckChar(bodies[i])), theirs->at(i)) << qPrintable(bodies[i]);
}

// Draws Code with libzint (EAN-13 or Code 39) and reads the picture back
// with zxing: the digits a scanner gets. nullopt without zxing.
std::optional<QString> scannedBack(const QString &code, int symbology)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath("code.pgm");
    zint_symbol *symbol = ZBarcode_Create();
    symbol->symbology = symbology;
    symbol->scale = 2;
    const QByteArray data = code.toLatin1();
    const int encoded = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()));
    // Results below ZINT_ERROR are warnings that still leave a usable symbol, so drawing goes on.
    // A real error is passed through to the check below.
    const int drawn = encoded < ZINT_ERROR ? ZBarcode_Buffer(symbol, 0) : encoded;
    if (drawn >= ZINT_ERROR) {
        ZBarcode_Delete(symbol);
        // A text and not nullopt, so a code that can't be drawn fails the comparison, while
        // missing zxing leads to a skip.
        return QStringLiteral("<not drawn>");
    }
    {
        // Grey picture with a white margin, which a scanner needs.
        const int margin = 20, w = symbol->bitmap_width + 2 * margin, h = symbol->bitmap_height + 2 * margin;
        // The picture starts all white and the symbol is copied inside the margin, which leaves a
        // quiet zone of 20 pixels on each side.
        QByteArray grey(qsizetype(w) * h, char(255));
        // The bitmap has three bytes per pixel. The symbol is black on white, so the first of them
        // is enough for the grey value.
        for (int y = 0; y < symbol->bitmap_height; ++y)
            for (int x = 0; x < symbol->bitmap_width; ++x)
                grey[(y + margin) * w + x + margin] = symbol->bitmap[(y * symbol->bitmap_width + x) * 3];
        // The file closes at the end of this block, which writes its bytes out before python opens
        // the picture.
        QFile f(picture);
        f.open(QIODevice::WriteOnly);
        // The header is a single line because the script splits at the first newline and expects
        // exactly four words before it.
        f.write(QStringLiteral("P5 %1 %2 255\n").arg(w).arg(h).toLatin1() + grey);
    }
    ZBarcode_Delete(symbol);
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c", "import sys, numpy, zxingcpp\n"
                        "d = open(sys.argv[1], 'rb').read()\n"
                        "head = d.split(b'\\n', 1)\n"
                        "_, w, h, _ = head[0].split()\n"
                        "a = numpy.frombuffer(head[1], dtype=numpy.uint8).reshape(int(h), int(w))\n"
                        "r = zxingcpp.read_barcode(a)\n"
                        "print(r.text if r else '<none>')",
                  picture});
    python.waitForFinished();
    if (python.exitCode() != 0)
        return std::nullopt;
    return QString::fromLatin1(python.readAllStandardOutput()).trimmed();
}

// Gives each test the company database and a prompt handler that answers by itself, so messages
// meant for the user can be checked from shown.
class Ean13CodesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so the rest
        // here has to check for it.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        // Records the text and picks the first button. It captures this, so it must not stay
        // installed once the fixture is gone.
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            shown << p.text;
            return p.buttons.first();
        });
        // The prefix is kept outside the fixture for the whole run, so one left by an earlier test
        // would hide the setting this test writes.
        ForgetEan13Prefix();
    }
    void TearDown() override
    {
        SetEntryPromptHandler(previous);
        ForgetEan13Prefix();
        CompanyDbTest::TearDown();
    }
    // Inserts directly, without the search and retries of SaveEan13From, so a test can also store
    // malformed codes. The default article X lets later queries leave out the prepared rows.
    void store(const QString &code, const QString &article = QStringLiteral("X"))
    {
        db().exec("INSERT INTO SCL_CODE (ARTIC, BAR_KIND, BARCODE) VALUES (:a, 0, :b)", {{"a", article}, {"b", code}});
    }
    // Static, so that a lambda without a captured fixture can call it too.
    static QString ean(const QString &body) { return body + Ean13CheckChar(body); }

    TPromptHandler previous;
    QStringList shown;
};

TEST_P(Ean13CodesTest, GapAfterTheSmallestCodeIsFilledFirst)
{
    // The search goes upward from the smallest stored code. With 1, 2 and 4 taken it gives 3, then
    // 5; 0 is free but lies below the smallest and isn't offered.
    for (const char *body : {"460000000001", "460000000002", "460000000004"})
        store(ean(body));
    // Codes that do not count: another prefix, not numeric, not 13 long.
    store(ean("470000000002"));
    store("46000000000AB");
    store("460000000003");
    EXPECT_EQ(GetNextEan13(db(), "46"), ean("460000000003"));
    store(ean("460000000003"));
    EXPECT_EQ(GetNextEan13(db(), "46"), ean("460000000005"));
    // The longer prefix covers the same stored codes, so it must find the same gap.
    EXPECT_EQ(GetNextEan13(db(), "4600000000"), ean("460000000005"));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_P(Ean13CodesTest, FirstCodeOfAPrefixAndNoneFree)
{
    // With nothing stored under the prefix, the body is the prefix filled up with zeros to twelve
    // digits.
    EXPECT_EQ(GetNextEan13(db(), "46"), ean("460000000000"));
    EXPECT_EQ(GetNextEan13(db(), "4612"), ean("461200000000"));
    // A twelve-digit prefix has room for one code only.
    store(ean("461234567890"));
    // All twelve digits are fixed by the prefix and the thirteenth follows from them, so one
    // stored code uses it up. The answer is an empty string and a message, not an exception.
    EXPECT_EQ(GetNextEan13(db(), "461234567890"), QString());
    EXPECT_EQ(shown, QStringList{kNoFreeEan13Text});
    // A body of nines has no successor inside its prefix.
    shown.clear();
    // One more would be 480000000000, which no longer begins with 47. Lower bodies are free, but
    // the search doesn't turn back.
    store(ean("479999999999"));
    EXPECT_EQ(GetNextEan13(db(), "47"), QString());
    EXPECT_EQ(shown, QStringList{kNoFreeEan13Text});
}

TEST_P(Ean13CodesTest, ShortPrefixGivesTimeBasedCodes)
{
    const QDateTime moment(QDate(1998, 12, 1), QTime(0, 0, 1, 234));
    // The moment is 1.234 seconds after midnight, which makes 123 hundredths, padded with zeros
    // behind the 2 to twelve digits.
    EXPECT_EQ(GetNextEan13(db(), "2", moment), ean("200000000123"));
    const QDateTime later(QDate(2026, 12, 18), QTime(10, 30, 15, 678));
    const QString code = GetNextEan13(db(), "2", later);
    ASSERT_EQ(code.size(), 13);
    EXPECT_TRUE(code.startsWith('2'));
    EXPECT_EQ(code.at(12), Ean13CheckChar(code));
    // Within the same hundredth of a second, or with the clock set back,
    // the next hundredth: a run never gives one code twice.
    const QString same = GetNextEan13(db(), "2", later.addMSecs(1));
    // Compared without the thirteenth digit, because the check digit doesn't grow by one along
    // with the body.
    EXPECT_EQ(same.left(12).toLongLong(), code.left(12).toLongLong() + 1);
    EXPECT_EQ(GetNextEan13(db(), "2", later.addSecs(-60)).left(12).toLongLong(), code.left(12).toLongLong() + 2);
    // A stored code is stepped over.
    ForgetEan13Prefix();
    const QDateTime fresh(QDate(2027, 1, 1), QTime(0, 0));
    const QString first = GetNextEan13(db(), "2", fresh);
    ForgetEan13Prefix();
    store(first);
    const QString next = GetNextEan13(db(), "2", fresh);
    EXPECT_EQ(next.left(12).toLongLong(), first.left(12).toLongLong() + 1);
    EXPECT_EQ(next.at(12), Ean13CheckChar(next));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_P(Ean13CodesTest, PrefixMustBeDigits)
{
    // A letter, an inner blank, a sign and a twelfth digit are each refused. Eleven digits are the
    // most a setting may have, which leaves at least one to count with.
    for (const char *prefix : {"4A", "46 0", "-1", "123456789012"})
        EXPECT_THROW(SetEan13Prefix(db(), QString::fromLatin1(prefix)), mrl::Error) << prefix;
    // The refused calls must not have written anything to the user's setting.
    EXPECT_EQ(ReadUserConfig(db(), "BarPrn"), QString());
    // The search reports a bad prefix by a message and an empty result, where SetEan13Prefix
    // throws.
    EXPECT_EQ(GetNextEan13(db(), "4x"), QString());
    EXPECT_EQ(shown, QStringList{kBadEan13PrefixText});
    WriteUserConfig(db(), "BarPrn", "Pref13=46Б");
    // A stored prefix with a letter in it is dropped whole in favour of 2, not cut down to 46.
    EXPECT_EQ(LoadEan13Prefix(db()), "2");
}

TEST_P(Ean13CodesTest, GivenCodesScanBackToTheirDigits)
{
    store(ean("460000000001"));
    // The two codes for prefix 2 take their moment from the clock, so this also reads back
    // time-based codes, not just counted ones.
    QStringList codes{GetNextEan13(db(), "46"), GetNextEan13(db(), "4612"), GetNextEan13(db(), "2"),
                      GetNextEan13(db(), "2")};
    for (const QString &code : codes) {
        ASSERT_EQ(code.size(), 13);
        const std::optional<QString> read = scannedBack(code, BARCODE_EANX);
        if (!read)
            GTEST_SKIP() << "python3-zxing-cpp is not installed";
        EXPECT_EQ(*read, code);
    }
    // The other system of the label window: Code 39 keeps leading zeros too.
    for (const char *code : {"00012345", "46000000000012345678"})
        EXPECT_EQ(scannedBack(QString::fromLatin1(code), BARCODE_CODE39).value_or(code), QString::fromLatin1(code));
}

TEST_P(Ean13CodesTest, PrefixOfTheUsersSetting)
{
    // No setting and an empty value both fall back to 2. A value that is too long is cut to its
    // first eleven digits.
    const struct {
        QString setting;
        QString prefix;
    } cases[] = {
        {QString(), "2"},
        {"Pref13=", "2"},
        {"Pref13=4650", "4650"},
        {"Pref13=123456789012345", "12345678901"},
    };
    for (const auto &c : cases) {
        // Without this, the prefix loaded in the first case would be returned for all the others.
        ForgetEan13Prefix();
        WriteUserConfig(db(), "BarPrn", c.setting);
        EXPECT_EQ(LoadEan13Prefix(db()), c.prefix) << qPrintable(c.setting);
    }
    // Kept for the run: the setting is read once.
    WriteUserConfig(db(), "BarPrn", "Pref13=99");
    EXPECT_EQ(LoadEan13Prefix(db()), "12345678901");
    SetEan13Prefix(db(), "777");
    // Drops the kept value, so 777 can come back only from the stored setting, which shows that
    // SetEan13Prefix writes it.
    ForgetEan13Prefix();
    EXPECT_EQ(LoadEan13Prefix(db()), "777");
}

TEST_P(Ean13CodesTest, TwoWorkstationsStoreDistinctCodes)
{
    store(ean("460000000001"));
    mrl::db::Database other = otherConnection();
    // Both search before either stores: they find the same code.
    const QString first = GetNextEan13(db(), "46");
    const QString second = GetNextEan13(other, "46");
    ASSERT_EQ(first, second);
    // Makes the source of candidates that SaveEan13From calls: the code found earlier comes first,
    // and each later call searches again. The lambda is mutable because clearing its own copy of
    // found is what switches it over.
    const auto fromFound = [](mrl::db::Database conn, QString found) {
        return [conn, found]() mutable {
            const QString code = found.isEmpty() ? GetNextEan13(conn, "46") : found;
            found.clear();
            return code;
        };
    };
    EXPECT_EQ(SaveEan13From(db(), "A1", 1, fromFound(db(), first)), first);
    // The first candidate, 460000000002, has just been stored for A1, so the source is asked again
    // and the fresh search gives 460000000003.
    const QString taken = SaveEan13From(other, "B2", 1, fromFound(other, second));
    EXPECT_EQ(taken, ean("460000000003"));
    EXPECT_EQ(rowsOf("SELECT ARTIC, BARCODE FROM SCL_CODE WHERE ARTIC <> 'X' ORDER BY ARTIC"),
              "A1 " + first + " | B2 " + taken);
    // One after the other they take the next codes.
    EXPECT_EQ(SaveNewEan13(db(), "46", "C3", 1), ean("460000000004"));
    EXPECT_EQ(SaveNewEan13(other, "46", "D4", 1), ean("460000000005"));
    EXPECT_TRUE(shown.isEmpty());
}

// The other workstation's code is not yet visible when this one stores the
// same: this one waits for it and takes the next code.
TEST_P(Ean13CodesTest, CodeStoredAtTheSameMomentGivesWay)
{
    store(ean("460000000001"));
    const QString found = GetNextEan13(db(), "46");
    // The insert stays uncommitted while the other connection tries the same code, which is the
    // overlap this test is about.
    db().begin(mrl::db::TxMode::Write);
    store(found, "B2");
    std::atomic<bool> done{false};
    QString ours;
    std::thread saving = startConcurrentWork(
        [&](mrl::db::Database &conn) {
            bool first = true;
            ours = SaveEan13From(conn, "A1", 1, [&] {
                // Searches on the worker's own connection, since the main one is still holding the
                // open transaction.
                const QString code = first ? found : GetNextEan13(conn, "46");
                first = false;
                return code;
            });
        },
        done);
    // Ends the wait of the worker, which now finds the code taken and asks for another.
    db().commit();
    // The worker writes ours, so it may be read only after the join.
    saving.join();
    EXPECT_EQ(ours, ean("460000000003"));
    EXPECT_EQ(rowsOf("SELECT ARTIC, BARCODE FROM SCL_CODE WHERE ARTIC <> 'X' ORDER BY ARTIC"),
              "A1 " + ours + " | B2 " + found);
}

TEST_P(Ean13CodesTest, SaveGivesUpWhenEveryCandidateIsTaken)
{
    store(ean("460000000001"), "A1");
    // The same taken code offered again, and fresh taken codes to the end.
    EXPECT_EQ(SaveEan13From(db(), "B2", 1, [] { return Ean13CodesTest::ean("460000000001"); }), QString());
    int n = 0;
    // Eleven taken codes, indexed by the number of calls. Raising kEan13SaveTries above eleven
    // would run past the end of this list, so it must grow along.
    const QStringList taken{ean("460000000011"), ean("460000000012"), ean("460000000013"), ean("460000000014"),
                            ean("460000000015"), ean("460000000016"), ean("460000000017"), ean("460000000018"),
                            ean("460000000019"), ean("460000000020"), ean("460000000021")};
    for (const QString &code : taken)
        store(code, "A1");
    EXPECT_EQ(SaveEan13From(db(), "B2", 1, [&] { return taken.at(n++); }), QString());
    EXPECT_EQ(n, kEan13SaveTries);
    // One message for each of the two saves that gave up, not one for each try.
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_CODE WHERE ARTIC = 'B2'").toInt(), 0);
}

// Tests written with TEST_P run only once their suite is instantiated with parameters.
MAREL_DB_ENGINES(Ean13CodesTest);

} // namespace
