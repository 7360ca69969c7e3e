// Print packets and the cash-register template as another program reads
// variraze.ini: Python's configparser on the file as Windows-1251, every
// section and key compared. Removing packets takes their sections with
// them; a packet name that would break a section is refused.

#include "tvrx_cs/documents/model/CashImportTemplate.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocRequisites.h"
#include "tvrx_cs/documents/model/PrintPackets.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "testing/QStringPrinter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

class IniSectionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The old folder is saved before it is replaced, and both happen before the skip below,
        // because TearDown also runs for a skipped test.
        kept = Config().clientFolder;
        Config().clientFolder = dir.path();
        if (QStandardPaths::findExecutable("python3").isEmpty())
            GTEST_SKIP() << "python3 is not installed";
    }
    void TearDown() override { Config().clientFolder = kept; }

    // Section -> key -> value, as configparser reads the file.
    QJsonObject sections()
    {
        QProcess p;
        // strict=True makes a repeated section or key an error, so a writer that appends instead
        // of replacing fails at the exit code check. Setting optionxform to str keeps the case of
        // the keys, and without interpolation a percent sign is plain text. The file is read anew
        // on each call, so call this again after a save.
        p.start("python3", {"-c",
                            "import configparser, json, sys\n"
                            "c = configparser.ConfigParser(interpolation=None, strict=True)\n"
                            "c.optionxform = str\n"
                            "c.read(sys.argv[1], encoding='cp1251')\n"
                            "print(json.dumps({s: dict(c[s]) for s in c.sections()}))\n",
                            dir.filePath("variraze.ini")});
        EXPECT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    // Values are strings throughout, because configparser returns text: a count of 2 is expected
    // as "2".
    static QJsonObject object(std::initializer_list<std::pair<const char *, const char *>> values)
    {
        QJsonObject o;
        for (const auto &[k, v] : values)
            o.insert(QString::fromUtf8(k), QString::fromUtf8(v));
        return o;
    }

    QTemporaryDir dir;
    QString kept;
};

TEST_F(IniSectionsTest, PacketsAreSectionsOfTheirKindAndGoWhenRemoved)
{
    TPrintPacket laser{"Лазерный", true, {}};
    TPrintPacketForm invoice;
    invoice.description = "ТОРГ-12";
    invoice.file = "C:\\Отчеты\\torg12.rpt";
    invoice.printer = "HP LaserJet";
    invoice.copies = 2;
    // Description and copies are left at their defaults, which is why the file is expected to hold
    // "Форма" and 1 for the second form.
    TPrintPacketForm tax;
    tax.isDocNakl = false;
    tax.preview = false;
    tax.allowed = false;
    laser.forms = {invoice, tax};
    const TPrintPacket dot{"Матричный", false, {}};
    SavePrintPackets("Расх", {laser, dot}, {});

    QJsonObject s = sections();
    // Packets are listed in one section per kind under keys counted from 0, while the form keys
    // inside a packet's own section count from 1. Whole objects are compared, so a key too many
    // fails as well.
    EXPECT_EQ(s.value("multi_paket\\Расх").toObject(), object({{"i0", "Лазерный"}, {"i1", "Матричный"}}));
    EXPECT_EQ(s.value("Лазерный\\Расх").toObject(),
              object({{"allowed1", "1"}, {"rdescr1", "ТОРГ-12"}, {"rname1", "C:\\Отчеты\\torg12.rpt"},
                      {"printer1", "HP LaserJet"}, {"preview1", "1"}, {"IsDocNakl1", "1"}, {"copies1", "2"},
                      {"allowed2", "0"}, {"rdescr2", "Форма"}, {"rname2", ""}, {"printer2", ""}, {"preview2", "0"},
                      {"IsDocNakl2", "0"}, {"copies2", "1"}, {"NeedPrnSert", "1"}, {"ListCounter", "2"}}));
    // A packet without forms still gets its section, with a counter of 0; the reader can then find
    // its NeedPrnSert.
    EXPECT_EQ(s.value("Матричный\\Расх").toObject(), object({{"NeedPrnSert", "0"}, {"ListCounter", "0"}}));
    const QList<TPrintPacket> read = ReadPrintPackets("Расх");
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].forms.size(), 2);
    EXPECT_EQ(read[0].forms[0].file, invoice.file);
    EXPECT_TRUE(read[0].needPrnSert);
    EXPECT_TRUE(ReadPrintPackets("Счет").isEmpty()) << "a kind of its own";

    // the removed packet's section goes with it
    SavePrintPackets("Расх", {dot}, {"Лазерный"});
    s = sections();
    // The remaining packet moves up from i1 to i0, so no gap and no old key stays in the list.
    EXPECT_EQ(s.value("multi_paket\\Расх").toObject(), object({{"i0", "Матричный"}}));
    EXPECT_FALSE(s.contains("Лазерный\\Расх"));
    // the last one removed: nothing of the kind is left
    SavePrintPackets("Расх", {}, {"Матричный"});
    s = sections();
    // Saving an empty list must remove the list section itself, not leave it behind empty.
    EXPECT_FALSE(s.contains("multi_paket\\Расх"));
    EXPECT_FALSE(s.contains("Матричный\\Расх"));
    EXPECT_TRUE(ReadPrintPackets("Расх").isEmpty());
}

TEST_F(IniSectionsTest, AListCounterBeyondTheFormsReadsTheFormsThereAre)
{
    // The key is "x" rather than i0: the reader takes the packet's name from the value and does
    // not depend on how the key is called.
    TSaveConfig::Create(DestWorkstation, "multi_paket\\Прих").WriteString("x", "Склад");
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, "Склад\\Прих");
    // The counter promises five forms, but only numbers 2 and 4 have any key. Numbers without keys
    // are passed over, and either a file or a description alone is enough to make a form.
    cfg.WriteInteger("ListCounter", 5);
    cfg.WriteString("rname2", "b.rpt");
    cfg.WriteString("rdescr4", "Четвертая");
    const QList<TPrintPacket> read = ReadPrintPackets("Прих");
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].name, QStringLiteral("Склад"));
    ASSERT_EQ(read[0].forms.size(), 2);
    // The forms close up in the order of their numbers: number 2 becomes index 0 and number 4
    // index 1.
    EXPECT_EQ(read[0].forms[0].file, QStringLiteral("b.rpt"));
    EXPECT_EQ(read[0].forms[1].description, QStringLiteral("Четвертая"));
}

TEST(PacketNames, ANameMustMakeASectionName)
{
    const QStringList names{"Лазерный"};
    // A null error means the name is accepted and the function returns empty text. The comparison
    // with existing names ignores case, and the message quotes the name as typed. The backslash is
    // refused because it separates packet and kind in the section name; a bracket or a line break
    // would damage the section header.
    const struct {
        const char *name;
        const char *error;
    } cases[] = {{"Матричный", nullptr},
                 {"", kPacketNameEmptyText},
                 {"   ", kPacketNameEmptyText},
                 {"лазерный", "Пакет печати \"лазерный\" уже есть"},
                 {"a\\b", kPacketNameCharsText},
                 {"[a", kPacketNameCharsText},
                 {"a]", kPacketNameCharsText},
                 {"a=b", kPacketNameCharsText},
                 {"a\nb", kPacketNameCharsText}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PacketNameError(QString::fromUtf8(c.name), names), c.error ? QString::fromUtf8(c.error) : QString());
    }
}

TEST_F(IniSectionsTest, TheCashTemplateIsTheOutgoingPageOfTheMoment)
{
    TDocEntryModel entry;
    entry.doc.open();
    TPageHeader &h = entry.header(PageOutgoing);
    h.number = "15";
    h.suffix = "к";
    h.recipient = "Гастроном";
    h.sender = "Вектор";
    h.cash = false;
    TDocValues &v = entry.doc.values(PageOutgoing);
    v.Tax1Name = "НДС";
    // The file holds the sum of both rates in prcnt_por, 20 + 1.5 = 21.5, and the second rate by
    // itself in prcn2_por.
    v.Tax1Rate = 20;
    v.Tax2Rate = 1.5;
    v.OrgCode = "ГАСТРОНМ";
    SetRequisite(v.requisites, "L_INN_POR", "7701000001");
    SetRequisite(v.requisites, "G_POL_POR", "#ГАСТРОНМ");

    ASSERT_FALSE(SaveCashImportTemplate(entry, {"   ", "", false}, true)) << "a blank code writes nothing";
    // The code is trimmed, so " 7 " makes the section Katran:7. The blank second value is written
    // as ID_perem 0 and the flag as Oplata 1.
    ASSERT_TRUE(SaveCashImportTemplate(entry, {" 7 ", " ", true}, true));
    ASSERT_TRUE(SaveCashImportTemplate(entry, {}, false));
    h.number = "16";
    // The second save without a code must replace the first: Katran then holds number 16, while
    // Katran:7 keeps the 15 it was saved with.
    ASSERT_TRUE(SaveCashImportTemplate(entry, {}, false));

    const QJsonObject s = sections();
    // Exactly two sections also proves that the refused blank code left nothing in the file.
    EXPECT_EQ(s.keys(), QStringList({"Katran", "Katran:7"}));
    const QJsonObject one = s.value("Katran:7").toObject();
    EXPECT_EQ(one.value("ID_perem"), "0");
    EXPECT_EQ(one.value("Oplata"), "1");
    EXPECT_EQ(one.value("Num"), "15");
    const QJsonObject all = s.value("Katran").toObject();
    // These two keys belong to a template with a code and must not turn up in the general one.
    EXPECT_FALSE(all.contains("ID_perem"));
    EXPECT_FALSE(all.contains("Oplata"));
    const QJsonObject expected = object({{"Num", "16"},          {"NumDop", "к"},          {"Komu", "Гастроном"},
                                         {"OtKogo", "Вектор"},    {"nalog_por", "НДС"},      {"prcnt_por", "21.5"},
                                         {"prcn2_por", "1.5"},    {"not_nal", "0"},          {"valutroubl", "1"},
                                         {"brieforg", "ГАСТРОНМ"}, {"l_inn_por", "7701000001"}, {"g_pol_por", "#ГАСТРОНМ"},
                                         {"nds_torgn_n", "0"},    {"is_nalprod", "0"}});
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(all.value(it.key()), it.value()) << it.key().toStdString();
    // Only 14 values are compared by name above; the total catches a key that was added or lost
    // among the others.
    EXPECT_EQ(all.size(), 54);
}

} // namespace

namespace {

// The button "Печать" with AutoMultPrnByOrg: the counterparty's packet, else
// the default one after its question, else the menu.
TEST(AutoPacket, TheCounterpartysPacketThenTheDefaultThenTheMenu)
{
    // "Альфа" and "альфа" differ only in case, so the key "АЛЬФА" matches indexes 1 and 3, and the
    // later one wins.
    const QStringList names{"ОПТ", "Альфа", "Общий", "альфа"};
    // A result of -1 stands for the menu. An empty key leads there at once, even though a default
    // exists. The question comes only when a key found no packet and the default is really in the
    // list, so the user is not asked about a packet that cannot be printed.
    const struct {
        const char *what;
        const char *key;
        const char *defaultName;
        bool answer;
        int chosen;
        int questions;
    } cases[] = {
        {"no key: the menu", "", "Общий", true, -1, 0},
        {"the last match, any case", "АЛЬФА", "Общий", true, 3, 0},
        {"no match: the default after Yes", "ГАММА", "Общий", true, 2, 1},
        {"no match: No gives the menu", "ГАММА", "Общий", false, -1, 1},
        {"no match, no default: the menu", "ГАММА", "", true, -1, 0},
        {"a default not among the packets: the menu", "ГАММА", "Нет такого", true, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int questions = 0;
        EXPECT_EQ(tvrx::ChooseAutoPacket(names, QString::fromUtf8(c.key), QString::fromUtf8(c.defaultName),
                                         [&] {
                                             // Counting inside the callback shows whether the user
                                             // was asked at all, which the returned index alone
                                             // cannot tell.
                                             ++questions;
                                             return c.answer;
                                         }),
                  c.chosen);
        EXPECT_EQ(questions, c.questions);
    }
}

} // namespace
