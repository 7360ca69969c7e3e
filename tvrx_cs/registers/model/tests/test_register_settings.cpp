// The register's view settings: a round trip through variraze.ini that
// another reader (Python's configparser, cp1251) sees as written, and
// stored values out of range that read as defaults.

#include "tvrx_cs/registers/model/RegisterSettings.h"

#include "client/SaveConfig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

using namespace tvrx;

namespace {

// Saves register views to the workstation's ini file, loads them back and compares, once also
// through a separate Python process. iniPath asks TDestIni for the file name, so the tests delete
// and read the very file the settings code uses. All tests share that file, and each must remove
// it first, or values from an earlier one would be read.
QString iniPath()
{
    return TDestIni(DestWorkstation, WorkstationIniFileName).fileName();
}

TEST(RegisterSettings, RoundTripReadByAnotherReader)
{
    QFile::remove(iniPath());
    TRegisterView v;
    v.sort = 5;
    v.page = 3;
    v.seeArchive = 2;
    v.actualTotals = false;
    v.packTotals = true;
    v.number = true;
    v.numberText = QStringLiteral("15А");
    v.payDates = true;
    v.payFrom = QDate(2026, 12, 1);
    v.payTo = QDate(2026, 12, 9);
    SaveRegisterView(v);

    const TRegisterView back = LoadRegisterView();
    EXPECT_EQ(back.sort, 5) << "the last sort entry stays";
    EXPECT_EQ(back.page, 3);
    EXPECT_EQ(back.seeArchive, 2);
    EXPECT_FALSE(back.actualTotals);
    EXPECT_TRUE(back.packTotals);
    EXPECT_EQ(back.numberText, QStringLiteral("15А"));
    EXPECT_EQ(back.payFrom, QDate(2026, 12, 1));
    EXPECT_EQ(back.payTo, QDate(2026, 12, 9));

    QProcess python;
    // Keeping the key case makes the lookup fail if a name is written differently, and switching
    // interpolation off leaves percent signs alone. The expected "5|3|0|15А" is sort, page,
    // actualTotals stored as 0, and the number text.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser,sys\n"
                                 "c=configparser.ConfigParser(interpolation=None)\n"
                                 "c.optionxform=str\n"
                                 "c.read(sys.argv[1],encoding='cp1251')\n"
                                 "s=c['ReestrNakl:common']\n"
                                 "sys.stdout.buffer.write(('%s|%s|%s|%s'%(s['ComboBox1'],s['Page'],s['NITOG'],"
                                 "s['OtbNumStr'])).encode('utf-8'))\n"),
                  iniPath()});
    // Also fails when python3 cannot be started, so the test needs it on the path.
    ASSERT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()), QStringLiteral("5|3|0|15А"));
}

TEST(RegisterSettings, OutOfRangeValuesReadAsDefaults)
{
    QFile::remove(iniPath());
    // Writes the raw keys directly, since SaveRegisterView is not the way to get such values into
    // the file. Numbers past the last entry and words in place of numbers both fall back to 0, and
    // an unreadable flag to true.
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, RegisterSettingsSection);
    cfg.WriteInteger(QStringLiteral("ComboBox1"), 7);
    cfg.WriteInteger(QStringLiteral("Page"), 9);
    cfg.WriteString(QStringLiteral("SeeArchiv"), QStringLiteral("два"));
    cfg.WriteString(QStringLiteral("NITOG"), QStringLiteral("может быть"));
    const TRegisterView v = LoadRegisterView();
    EXPECT_EQ(v.sort, 0);
    EXPECT_EQ(v.page, 0);
    EXPECT_EQ(v.seeArchive, 0);
    EXPECT_TRUE(v.actualTotals);
}

TEST(RegisterSettings, PaneHeightsOnlyWhileKept)
{
    QFile::remove(iniPath());
    TRegisterView v;
    v.listHeight = 240;
    v.linesHeight = 180;
    SaveRegisterView(v);
    EXPECT_EQ(LoadRegisterView().listHeight, 240);
    // Switched off: the heights stored before stay, and are not read.
    v.keepSizes = false;
    v.listHeight = 50;
    SaveRegisterView(v);
    // 100 is the default: neither the stored 240 nor the unsaved 50 is returned.
    EXPECT_EQ(LoadRegisterView().listHeight, 100);
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, RegisterSettingsSection);
    // Reads the file past LoadRegisterView; the fallback 0 would show if switching off had deleted
    // the keys.
    EXPECT_EQ(cfg.ReadInteger(QStringLiteral("PanelReestr"), 0), 240);
    EXPECT_EQ(cfg.ReadInteger(QStringLiteral("Panelsoderg"), 0), 180);
}

} // namespace
