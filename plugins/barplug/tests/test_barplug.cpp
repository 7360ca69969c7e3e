// libbarplug.so in a host of its own: before it is loaded a label template
// naming its elements fails as the loader fails on any unknown class; once
// loaded, the label printed to PDF and rendered by pdftoppm gives zxing the
// texts it codes, at 0° and 90°, from a fixed text and from a number field;
// a text its symbology cannot encode stops the print naming the element.

#include "client/Plugins.h"
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

namespace pr = mrl::print;

// One bar code of the label: its type, text, check flag and angle.
struct BarplugLabelCode {
    const char *typ;
    const char *text;
    bool checksum;
    int angle;
};

QByteArray barplugLabel(const std::vector<BarplugLabelCode> &codes, const char *dbField = nullptr)
{
    QString text = QStringLiteral("object TIDesignForm\n"
                                  "  object Report: TQuickReport\n"
                                  "    DataSource = DS\n"
                                  "  end\n"
                                  "  object DS: TDataSource\n"
                                  "  end\n"
                                  "  object Detail: TQRBand\n"
                                  "    BandType = rbDetail\n"
                                  "    Height = 1100\n");
    int n = 0;
    for (const BarplugLabelCode &c : codes) {
        const bool across = c.angle % 180 != 0;
        text += QStringLiteral("    object Code%1: TQRBarCode\n"
                               "      Left = %2\n      Top = %3\n      Width = %4\n      Height = %5\n"
                               "      Typ = %6\n      Text = '%7'\n      Checksum = %8\n      Angle = %9\n"
                               "      Modul = 2\n      Ratio = 3\n      ShowText = True\n    end\n")
                    .arg(n)
                    .arg(40 + (n % 2) * 380)
                    .arg(30 + (n / 2) * 320)
                    .arg(across ? 90 : 300)
                    .arg(across ? 300 : 90)
                    .arg(QLatin1String(c.typ), QLatin1String(c.text), c.checksum ? QStringLiteral("True") : QStringLiteral("False"))
                    .arg(c.angle);
        ++n;
    }
    if (dbField)
        text += QStringLiteral("    object Field: TQRDBBarCode\n"
                               "      Left = 40\n      Top = %1\n      Width = 300\n      Height = 90\n"
                               "      Typ = bcCodeEAN13\n      DataSource = DS\n      DataField = '%2'\n"
                               "      Modul = 2\n    end\n")
                    .arg(30 + ((n + 1) / 2) * 320)
                    .arg(QLatin1String(dbField));
    text += QStringLiteral("  end\nend\n");
    return mrl::codepage::toCp1251(text);
}

class BarplugTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pr::RegisterElementClasses(); }

    static void loadPlugin()
    {
        static std::unique_ptr<tvrx::TAPluginEntry> plugin;
        if (!plugin)
            plugin = std::make_unique<tvrx::TAPluginEntry>(QStringLiteral(BARPLUG_LIBRARY));
        s_entry = plugin->EntryAddress();
    }

    // The texts zxing reads from the label's first page, one from each of
    // Cells cells of the label's grid (two columns), sorted.
    QStringList decode(pr::TIDesignForm &doc, int cells)
    {
        pr::BandReport report(doc);
        const QString pdf = m_dir.filePath(QStringLiteral("label.pdf"));
        pr::exportPdf(report, pdf);
        QProcess render;
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"),
                                                  QStringLiteral("-singlefile"), pdf, m_dir.filePath(QStringLiteral("label"))});
        if (!render.waitForFinished(60000) || render.exitCode() != 0)
            return {QStringLiteral("pdftoppm failed")};
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import re, sys, numpy, zxingcpp\n"
                                     "d = open(sys.argv[1], 'rb').read()\n"
                                     "m = re.match(rb'P5\\s+(\\d+)\\s+(\\d+)\\s+\\d+\\s', d)\n"
                                     "a = numpy.frombuffer(d[m.end():], dtype=numpy.uint8).reshape(int(m[2]), int(m[1]))\n"
                                     "k = 150 / 96\n"
                                     "for i in range(int(sys.argv[2])):\n"
                                     "    x, y = 20 + (i % 2) * 380, 10 + (i // 2) * 320\n"
                                     "    r = zxingcpp.read_barcode(a[int(y * k):int((y + 320) * k), int(x * k):int((x + 380) * k)])\n"
                                     "    print(r.format.name + ':' + r.text if r else '<none>')\n"),
                      m_dir.filePath(QStringLiteral("label.pgm")), QString::number(cells)});
        if (!python.waitForFinished(60000) || python.exitCode() != 0)
            return {QStringLiteral("zxing: ") + QString::fromUtf8(python.readAllStandardError())};
        QStringList texts = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        texts.sort();
        return texts;
    }

    QTemporaryDir m_dir;
    static inline void *s_entry = nullptr;
};

// Runs first: nothing of the plug-in is loaded yet.
TEST_F(BarplugTest, WithoutThePluginTheTemplateFailsAsOnAnyUnknownClass)
{
    QString plain, barCode;
    try {
        pr::LoadRunDocument(mrl::codepage::toCp1251(QStringLiteral("object TIDesignForm\n  object Code0: TQRNoSuchThing\n  end\nend\n")), false);
    } catch (const mrl::Error &e) {
        plain = e.message();
    }
    try {
        pr::LoadRunDocument(barplugLabel({{"bcCodeEAN13", "4600000000003", false, 0}}), false);
    } catch (const mrl::Error &e) {
        barCode = e.message();
    }
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_EQ(barCode.toStdString(),
              QString(plain).replace(QLatin1String("TQRNoSuchThing"), QLatin1String("TQRBarCode")).toStdString());
    EXPECT_FALSE(pr::IsFormClassRegistered("TQRBarCode"));

    loadPlugin();
    EXPECT_TRUE(pr::IsFormClassRegistered("TQRBarCode"));
    EXPECT_TRUE(pr::IsFormClassRegistered("TQRDBBarCode"));
    using Entry = std::int32_t (*)(void *, void **);
    void *out = &out;
    EXPECT_EQ(std::uint32_t(reinterpret_cast<Entry>(s_entry)(nullptr, &out)), 0x80004001u);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(std::uint32_t(reinterpret_cast<Entry>(s_entry)(nullptr, nullptr)), 0x80004001u);
}

TEST_F(BarplugTest, TheLabelPrintsCodesThatScanToTheirTexts)
{
    loadPlugin();
    if (!QFile::exists(QStringLiteral("/usr/bin/pdftoppm")))
        GTEST_SKIP() << "poppler-utils is not installed";
    std::unique_ptr<pr::TIDesignForm> doc = pr::LoadRunDocument(
        barplugLabel({{"bcCodeEAN13", "460123456789", false, 0},
                      {"bcCodeEAN8", "9638507", false, 90},
                      {"bcCode39", "MAREL-39", false, 0},
                      {"bcCode39", "MAREL", true, 90},
                      {"bcCode128B", "Label 128", false, 0},
                      {"bcCode_2_5_interleaved", "12345678901231", false, 90}},
                     "CODE"),
        false);
    pr::FormFixture rows("[DS]\nCODE:F\n4600000000008\n");
    rows.bind(*doc);
    const QStringList texts = decode(*doc, 7);
    EXPECT_EQ(texts.join(u'|').toStdString(), "Code128:Label 128|Code39:MAREL-39|Code39:MAREL8|EAN13:4600000000008|"
                                              "EAN13:4601234567893|EAN8:96385074|ITF:12345678901231");
}

TEST_F(BarplugTest, ATextTheSymbologyCannotEncodeStopsThePrint)
{
    loadPlugin();
    const struct {
        const char *typ;
        const char *text;
    } cases[] = {{"bcCodeEAN13", "46012345ABCD"}, {"bcCodeEAN8", "123"}, {"bcCode_2_5_interleaved", "12-34"},
                 {"bcCodeNoSuchType", "1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typ);
        std::unique_ptr<pr::TIDesignForm> doc = pr::LoadRunDocument(barplugLabel({{c.typ, c.text, false, 0}}), false);
        pr::FormFixture rows("[DS]\nCODE:F\n1\n");
        rows.bind(*doc);
        pr::BandReport report(*doc);
        try {
            report.layoutOnPage();
            ADD_FAILURE() << "printed";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Штрих-код \"Code0\": текст \"%1\" нельзя закодировать")
                                                   .arg(QLatin1String(c.text))))
                << e.message().toStdString();
        }
    }
}

} // namespace
