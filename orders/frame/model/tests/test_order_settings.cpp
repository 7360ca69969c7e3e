// MarelOrder's settings files: scm_cfg.ini's formats and switches, the
// per-user folder seeded from the program folder, the money texts, the
// sort switch and the opening of windows by form number.

#include "orders/frame/model/OrderSettings.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/data/DataSet.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orders {
namespace {

// Exercises the settings functions on real files, then the money texts, the sort switch and the
// form registry in memory. SetUp clears the files, and each test writes the ones it needs with
// this helper, which replaces the whole content, and reads them back with readFile. A failed open
// here is recorded as a failure but returns only from the helper, so the calling test goes on.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here;
// where the difference matters the test asks QFile::exists.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Starts each test with no config, no user folder and no installed forms.ini. The files lie at the
// paths the program itself computes, so whatever a previous test left there would otherwise be
// read as settings.
class OrderSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(ScmConfigPath());
        QDir(GetUserSettingsFolder()).removeRecursively();
        QFile::remove(mrl::folders::programFolder() + "forms.ini");
    }
};

TEST_F(OrderSettingsTest, ScmConfigIsReadOverTheDefaultsLineByLine)
{
    struct Case {
        const char *file;
        TScmSettings expected;
    };
    const TScmSettings defaults{};
    // The expected values are CURRDIGIT, DECCDIGIT, CUR_D_DIGIT, then the colour and import
    // switches. In the second case DECCDIGIT is not in the file and stays 2, giving {1, 2, 3}; in
    // the damaged one "abc", 9 and -1 are each refused on their own and the valid import switch
    // still counts.
    const Case cases[] = {
        {nullptr, defaults},
        {"[FORMAT]\r\nCURRDIGIT=1\r\nCUR_D_DIGIT=3\r\n", {1, 2, 3, false, false}},
        {"[FORMAT]\r\nDECCDIGIT=0\r\n[SETTING]\r\nPaintOrdersInColor=1\r\n[SARDAL]\r\nSardalImportArtc=1\r\n",
         {2, 0, 2, true, true}},
        // Damaged: what cannot be read keeps its default, the rest counts.
        {"[FORMAT]\r\nCURRDIGIT=abc\r\nDECCDIGIT=9\r\nCUR_D_DIGIT=-1\r\nгарбидж\r\n[SETTING]\r\nPaintOrdersInColor=yes\r\n"
         "[SARDAL]\r\nSardalImportArtc=1\r\n",
         {2, 2, 2, false, true}},
        {"\xff\xfe\x00garbage", defaults},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        // Removes the previous case's file, so that a case without a file really runs without one.
        QFile::remove(ScmConfigPath());
        if (c.file)
            writeFile(ScmConfigPath(), c.file);
        EXPECT_EQ(LoadProgramSettings(defaults), c.expected);
    }
}

TEST_F(OrderSettingsTest, SavedSettingsReadBackAndKeepTheFilesOtherLines)
{
    writeFile(ScmConfigPath(), "; installed\r\n[OTHER]\r\nKEY=v\r\n");
    // Three different digits, so two of them swapped on saving or loading would show.
    const TScmSettings s{1, 3, 4, true, false};
    SaveProgramSettings(s);
    EXPECT_EQ(LoadProgramSettings(), s);
    const QByteArray text = readFile(ScmConfigPath());
    EXPECT_TRUE(text.contains("; installed") && text.contains("KEY=v")) << text.constData();
    EXPECT_TRUE(text.contains("CUR_D_DIGIT=4")) << text.constData();
}

TEST_F(OrderSettingsTest, MoneyTextsFollowTheirOwnDecimals)
{
    mrl::data::DataSet ds;
    ds.addField("SUM", mrl::data::FieldType::Fixed4);
    ds.addField("CUR", mrl::data::FieldType::String, 3);
    ds.open();
    ds.append();
    // Roubles use the first number and currency sums the third: 1234.5678 becomes "1234.6" and
    // "1234.568". The second, 2, would give "1234.57" and must appear in neither.
    const TScmSettings cfg{1, 2, 3, false, false};
    mrl::data::Field &sum = ds.fieldByName("SUM");
    mrl::data::Field &cur = ds.fieldByName("CUR");
    // An empty sum gives an empty text, not a zero.
    EXPECT_EQ(FormatRubText(sum, cfg), "");
    EXPECT_EQ(FormatValText(sum, cfg, &cur), "");
    sum.setAsFixed4(*mrl::Fixed4::parse(u"1234.5678"));
    EXPECT_EQ(FormatRubText(sum, cfg), "1234.6");
    EXPECT_EQ(FormatValText(sum, cfg), "1234.568");
    // The currency field is still empty here, so no blank may trail the number.
    EXPECT_EQ(FormatValText(sum, cfg, &cur), "1234.568");
    cur.setAsString("USD");
    EXPECT_EQ(FormatValText(sum, cfg, &cur), "1234.568 USD");
}

TEST_F(OrderSettingsTest, AFreshUserGetsTheProgramFoldersFileOnce)
{
    writeFile(mrl::folders::programFolder() + "forms.ini", "[DESKTOP]\r\nTMainForm=1 2 3 4 0\r\n");
    // Asking for the path is what copies the file: the user's folder was removed in SetUp and no
    // other call fills it.
    const QString path = GetUserSettingsFile("forms.ini");
    EXPECT_EQ(path, mrl::folders::appDataFolder() + "MarelSCM/forms.ini");
    EXPECT_EQ(readFile(path), "[DESKTOP]\r\nTMainForm=1 2 3 4 0\r\n");

    // Both copies now differ from the first text, so the next request shows that an existing user
    // file is neither overwritten by the installed one nor written back to it.
    writeFile(path, "[DESKTOP]\r\nTMainForm=9 9 9 9 2\r\n");
    writeFile(mrl::folders::programFolder() + "forms.ini", "[DESKTOP]\r\nTMainForm=5 5 5 5 0\r\n");
    EXPECT_EQ(readFile(GetUserSettingsFile("forms.ini")), "[DESKTOP]\r\nTMainForm=9 9 9 9 2\r\n");
    EXPECT_EQ(readFile(mrl::folders::programFolder() + "forms.ini"), "[DESKTOP]\r\nTMainForm=5 5 5 5 0\r\n");

    // Nothing installed: the file is made at its first write.
    EXPECT_FALSE(QFile::exists(GetUserSettingsFile("mc.ini")));
    EXPECT_TRUE(QDir(GetUserSettingsFolder()).exists());
}

TEST_F(OrderSettingsTest, ASettingsFileNameIsNeverAPath)
{
    // Both kinds of slash are refused, as are the empty name and "..", so the result stays
    // directly inside the user's folder.
    for (const char *name : {"../marel.ini", "sub/forms.ini", "..\\forms.ini", "", ".."})
        EXPECT_THROW(GetUserSettingsFile(QString::fromUtf8(name)), mrl::InternalError) << name;
}

TEST_F(OrderSettingsTest, ClicksOnAColumnSwitchItsOrder)
{
    struct Case {
        const char *current, *field, *next;
    };
    // The direction flips on every click, even when the column changes: after "f" a click on g
    // gives "g DESC", and after "f DESC" it gives "g". Only an empty order starts ascending.
    const Case cases[] = {
        {"", "f", "f"},
        {"f", "f", "f DESC"},
        {"f DESC", "f", "f"},
        {"f", "g", "g DESC"},
        {"f DESC", "g", "g"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NextSortText(c.current, c.field), c.next) << c.current << " / " << c.field;

    mrl::data::DataSet ds;
    ds.addField("N", mrl::data::FieldType::Integer);
    ds.open();
    for (int v : {2, 3, 1}) {
        ds.append();
        ds.fieldByName("N").setValue(v);
        ds.post();
    }
    // Reads the rows in the data set's current order without moving its cursor.
    auto order = [&] {
        QList<int> out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << ds.rowValue(r, 0).toInt();
        return out;
    };
    SortDataSetByField(ds, "N");
    EXPECT_EQ(order(), (QList<int>{1, 2, 3}));
    SortDataSetByField(ds, "N");
    EXPECT_EQ(order(), (QList<int>{3, 2, 1}));
    SortDataSetByField(ds, "N");
    EXPECT_EQ(order(), (QList<int>{1, 2, 3}));
}

// Stands in for a window and notes its number and parameter at each activation. It holds the log
// by reference, so the log must outlive it; the test therefore declares the list before the
// registry.
class RecordingActivator : public TFormActivation {
public:
    RecordingActivator(int id, QList<QPair<int, int>> &log) : m_id(id), m_log(log) {}
    void Activate(int parameter) override { m_log.append({m_id, parameter}); }
    int GetFormId() const override { return m_id; }

private:
    int m_id;
    QList<QPair<int, int>> &m_log;
};

TEST_F(OrderSettingsTest, AFormOpensByItsNumberAndAMissingOneDoesNothing)
{
    QList<QPair<int, int>> opened;
    TFormRegistry forms;
    // With nothing registered the call ends in mrl::Abort, the same way as for the unknown number
    // 44 below, when other forms are there.
    EXPECT_THROW(forms.ActivateFormById(43, 0), mrl::Abort);
    forms.RegisterFormActivation(std::make_shared<RecordingActivator>(43, opened));
    forms.RegisterFormActivation(std::make_shared<RecordingActivator>(160, opened));
    forms.ActivateFormById(43, 0);
    // ResolveNewDocumentId turns -5 into 0, as the entry {160, 0} in the log shows; the 7 of the
    // next call arrives unchanged.
    forms.ActivateFormById(160, ResolveNewDocumentId(-5));
    forms.ActivateFormById(160, 7);
    EXPECT_THROW(forms.ActivateFormById(44, 0), mrl::Abort);
    EXPECT_EQ(opened, (QList<QPair<int, int>>{{43, 0}, {160, 0}, {160, 7}}));
}

} // namespace
} // namespace orders
