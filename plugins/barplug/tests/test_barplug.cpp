// libbarplug.so in a host of its own: before it is loaded a label template
// naming its elements fails as the loader fails on any unknown class; once
// loaded, the label printed to PDF and rendered by pdftoppm gives zxing the
// texts it codes, at 0° and 90°, from a fixed text and from a number field;
// the demo's scripted label reads its fields and prints codes that scan; a
// field not found keeps the last text and a colour shows at the next print;
// a text its symbology cannot encode stops the print naming the element.

#include "client/Plugins.h"
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormFixture.h"
#include "testing/BuildTree.h"
#include "tvrx_cs/printforms/PrintScripter.h"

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
    // Stands in the template bare, as an identifier, while text goes between single quotes, so a
    // text must hold no quote of its own.
    const char *typ;
    const char *text;
    bool checksum;
    int angle;
};

// Code n stands in column n % 2 and row n / 2 of a grid of 380 by 320 pixel cells: Code3 gets Left
// 40 + 380 = 420 and Top 30 + 320 = 350. gridCells follows the same steps, and the tests look
// elements up by the names Code0, Code1 and Field, so a change of either belongs in both places.
QByteArray barplugLabel(const std::vector<BarplugLabelCode> &codes, const char *dbField = nullptr)
{
    // The band height bounds the grid: the fourth row starts at 30 + 3 * 320 = 990 and a flat
    // element 90 high ends at 1080, inside 1100. An upright one, 300 high, fits only in the first
    // three rows.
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
        // A quarter turn swaps the sides of the box: 90 and 270 give 90 by 300, while 0 and 180
        // keep 300 by 90.
        const bool across = c.angle % 180 != 0;
        // Each arg call fills the lowest-numbered marker still left, so the calls must keep the
        // order of %1 to %9. The angle goes in after the text, so a text must not hold a percent
        // sign followed by a digit.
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
    // The field element takes the left column of the first row that has no code: after six codes
    // (6 + 1) / 2 = 3 gives Top 990, and with no codes it stands at Top 30.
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

// The tests share one process and its class registry. Once a test has loaded the plug-in its
// classes stay known, so the test that needs them missing has to come first, and the others call
// loadPlugin themselves so that they can also run alone.
class BarplugTest : public ::testing::Test {
protected:
    // Registers the platform's own elements before any template is loaded; the plug-in's are left
    // out, so that the first test can see them missing.
    static void SetUpTestSuite() { pr::RegisterElementClasses(); }

    static void loadPlugin()
    {
        // The static holder loads the library once and keeps it to the end of the process; the
        // library takes its classes out of the registry when its registration object is destroyed.
        static std::unique_ptr<tvrx::TAPluginEntry> plugin;
        if (!plugin)
            plugin = std::make_unique<tvrx::TAPluginEntry>(QStringLiteral(BARPLUG_LIBRARY));
        s_entry = plugin->EntryAddress();
    }

    // The cells of the test label's grid: two columns of 380 by 320 pixels.
    static QList<QRect> gridCells(int count)
    {
        // A cell starts 20 pixels left of and above its code, which leaves blank ground around the
        // bars for the reader. An upright code from 30 to 330 ends just where the next row's cell
        // begins.
        QList<QRect> cells;
        for (int i = 0; i < count; ++i)
            cells << QRect(20 + (i % 2) * 380, 10 + (i / 2) * 320, 380, 320);
        return cells;
    }

    // The texts zxing reads in Cells (form pixels of the first page), sorted.
    QStringList decode(pr::TIDesignForm &doc, const QList<QRect> &cells, pr::PrintEvents *events = nullptr)
    {
        // Follows the whole way of a print: layout, PDF, a grey raster of the page, then one read
        // for each cell. Events, when given, let a script take part in the layout.
        pr::BandReport report(doc);
        report.setEvents(events);
        const QString pdf = m_dir.filePath(QStringLiteral("label.pdf"));
        pr::exportPdf(report, pdf);
        QProcess render;
        // With -gray and -singlefile the first page lands in label.pgm with no page number in the
        // name, which is the file the Python step opens.
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"),
                                                  QStringLiteral("-singlefile"), pdf, m_dir.filePath(QStringLiteral("label"))});
        // A failed tool comes back as a one-item list, so the caller's comparison fails with the
        // cause in its message. A program that cannot start ends here too, as waitForFinished then
        // answers false.
        if (!render.waitForFinished(60000) || render.exitCode() != 0)
            return {QStringLiteral("pdftoppm failed")};
        QProcess python;
        const QString code =
                      QStringLiteral("import re, sys, numpy, zxingcpp\n"
                                     "d = open(sys.argv[1], 'rb').read()\n"
                                     "m = re.match(rb'P5\\s+(\\d+)\\s+(\\d+)\\s+\\d+\\s', d)\n"
                                     "a = numpy.frombuffer(d[m.end():], dtype=numpy.uint8).reshape(int(m[2]), int(m[1]))\n"
                                     "k = 150 / 96\n"
                                     "for cell in sys.argv[2:]:\n"
                                     "    x, y, w, h = (int(v) for v in cell.split(','))\n"
                                     "    r = zxingcpp.read_barcode(a[int(y * k):int((y + h) * k), int(x * k):int((x + w) * k)])\n"
                                     "    print(r.format.name + ':' + r.text if r else '<none>')\n");
        python.start(QStringLiteral("/usr/bin/python3"),
                     QStringList{QStringLiteral("-c"), code, m_dir.filePath(QStringLiteral("label.pgm"))} + cellArgs(cells));
        if (!python.waitForFinished(60000) || python.exitCode() != 0)
            return {QStringLiteral("zxing: ") + QString::fromUtf8(python.readAllStandardError())};
        QStringList texts = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // Sorting frees the expected strings from the order of the cells; they have to be written
        // in sorted order themselves.
        texts.sort();
        return texts;
    }

    // Whole numbers as x,y,w,h, the form the script splits at the commas and passes to int.
    static QStringList cellArgs(const QList<QRect> &cells)
    {
        QStringList args;
        for (const QRect &c : cells)
            args << QStringLiteral("%1,%2,%3,%4").arg(c.x()).arg(c.y()).arg(c.width()).arg(c.height());
        return args;
    }

    // Made anew for each test, so the fixed file names inside never meet those of another test;
    // s_entry is static because the library outlives the single test.
    QTemporaryDir m_dir;
    static inline void *s_entry = nullptr;
};

// Runs first: nothing of the plug-in is loaded yet.
TEST_F(BarplugTest, WithoutThePluginTheTemplateFailsAsOnAnyUnknownClass)
{
    // Both templates call their element Code0, so the class name is the one thing in which the two
    // messages may differ.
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
    // Without this check two loads that raised nothing would compare equal as empty texts.
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_EQ(barCode.toStdString(),
              QString(plain).replace(QLatin1String("TQRNoSuchThing"), QLatin1String("TQRBarCode")).toStdString());
    EXPECT_FALSE(pr::IsFormClassRegistered("TQRBarCode"));

    loadPlugin();
    EXPECT_TRUE(pr::IsFormClassRegistered("TQRBarCode"));
    EXPECT_TRUE(pr::IsFormClassRegistered("TQRDBBarCode"));
    using Entry = std::int32_t (*)(void *, void **);
    // Starts out non-null, pointing at itself, so the null seen afterwards must have been written
    // by the entry.
    void *out = &out;
    EXPECT_EQ(std::uint32_t(reinterpret_cast<Entry>(s_entry)(nullptr, &out)), 0x80004001u);
    EXPECT_EQ(out, nullptr);
    // The out pointer may be null; the entry then writes nothing and gives the same answer.
    EXPECT_EQ(std::uint32_t(reinterpret_cast<Entry>(s_entry)(nullptr, nullptr)), 0x80004001u);
}

TEST_F(BarplugTest, TheLabelPrintsCodesThatScanToTheirTexts)
{
    loadPlugin();
    if (!QFile::exists(QStringLiteral("/usr/bin/pdftoppm")))
        GTEST_SKIP() << "poppler-utils is not installed";
    // The scanned texts show the check characters the encoder added. EAN-13 460123456789: 24 + 3 *
    // 31 = 117, so 3 follows; EAN-8 9638507: 3 * 24 + 14 = 86, so 4 follows. Code 39 MAREL with
    // Checksum sums to 22 + 10 + 27 + 14 + 21 = 94, and 94 mod 43 = 8. The fourteen digits of the
    // interleaved code come back as given.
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
    // Six codes fill cells 0 to 5 and the field element stands in cell 6, hence seven.
    const QStringList texts = decode(*doc, gridCells(7));
    EXPECT_EQ(texts.join(u'|').toStdString(), "Code128:Label 128|Code39:MAREL-39|Code39:MAREL8|EAN13:4600000000008|"
                                              "EAN13:4601234567893|EAN8:96385074|ITF:12345678901231");
}

TEST_F(BarplugTest, TheDemoLabelScriptReadsItsFieldsAndItsCodesScan)
{
    loadPlugin();
    if (!QFile::exists(QStringLiteral("/usr/bin/pdftoppm")))
        GTEST_SKIP() << "poppler-utils is not installed";
    QFile file(marel::testing::BuildTreePath(QStringLiteral("../demo/reports/BARCODE_LABEL.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::unique_ptr<pr::TIDesignForm> doc = pr::LoadRunDocument(file.readAll(), false);
    pr::FormFixture rows("[Query1]\nNAME_ARTIC:S\tBARCODE:S\tCENA_ARTIC:F\n"
                         "Чай\t4600000000008\t89.5\nКофе\t4601234567893\t312\n");
    rows.bind(*doc);
    // This one run serves both layouts below: the one that is scanned and the one whose texts are
    // read.
    tvrx::TQRScripterRun run(*doc, QStringLiteral("BARCODE_LABEL"), m_dir.path());
    // each label: its EAN-13 from the field and the fixed Code 128 turned a
    // quarter (the report's offsets are 15 and 10 mm)
    QList<QRect> cells;
    // At 96 dots an inch 15 mm is about 57 pixels and 10 mm about 38. Labels follow 150 pixels
    // apart, so the second EAN-13 cell starts at 38 + 150 + 40 = 228 and its Code 128 cell at 188.
    for (int i = 0; i < 2; ++i)
        cells << QRect(57, 38 + i * 150 + 40, 250, 105) << QRect(57 + 250, 38 + i * 150, 90, 145);
    EXPECT_EQ(decode(*doc, cells, &run).join(u'|').toStdString(),
              "Code128:VEKTOR|Code128:VEKTOR|EAN13:4600000000008|EAN13:4601234567893");
    pr::BandReport report(*doc);
    report.setEvents(&run);
    report.layoutOnPage();
    const QString texts = pr::LaidOutTexts(report).join(u'|');
    EXPECT_TRUE(texts.contains(QStringLiteral("Чай|Цена: 89.50 руб.")) && texts.contains(QStringLiteral("Кофе|Цена: 312.00 руб.")))
        << texts.toStdString();
}

// The bars of the first page: their places and colour.
QStringList barplugBars(pr::TIDesignForm &doc)
{
    pr::BandReport report(doc);
    report.layoutOnPage();
    // A filled rectangle without a pen counts as a bar. If no page was laid out, value(0) gives an
    // empty page and the list stays empty, which the caller checks first.
    QStringList bars;
    for (const pr::PageItem &item : report.pages().value(0).items)
        if (item.kind == pr::PageItem::Rect && item.penWidth == 0)
            bars << QStringLiteral("%1,%2 %3").arg(item.rect.left()).arg(item.rect.width()).arg(item.fill.name());
    return bars;
}

// The three layouts must use the same document, because the last text is kept in the element
// itself.
TEST_F(BarplugTest, AFieldNotFoundKeepsTheLastTextAndColoursShowAtTheNextPrint)
{
    loadPlugin();
    std::unique_ptr<pr::TIDesignForm> doc = pr::LoadRunDocument(barplugLabel({}, "CODE"), false);
    pr::FormFixture rows("[DS]\nCODE:F\n4601234567893\n");
    rows.bind(*doc);
    const QStringList first = barplugBars(*doc);
    ASSERT_FALSE(first.isEmpty());
    pr::FormElement *field = doc->findElement(QStringLiteral("Field"));
    field->setProperty("DataField", QStringLiteral("NOPE"));
    EXPECT_EQ(barplugBars(*doc), first); // the last text drawn stays
    field->setProperty("ColorBar", QStringLiteral("clRed"));
    const QStringList red = barplugBars(*doc);
    // An equal count shows that the same text is still coded and only the fill has changed.
    ASSERT_EQ(red.size(), first.size());
    EXPECT_TRUE(red.first().endsWith(QLatin1String("#ff0000"))) << red.first().toStdString();
}

TEST_F(BarplugTest, ATextTheSymbologyCannotEncodeStopsThePrint)
{
    loadPlugin();
    // The first three texts do not fit their symbology; the last type is a name outside the known
    // ones, and it has to stop the print with the same message.
    const struct {
        const char *typ;
        const char *text;
    } cases[] = {{"bcCodeEAN13", "46012345ABCD"}, {"bcCodeEAN8", "123"}, {"bcCode_2_5_interleaved", "12-34"},
                 {"bcCodeNoSuchType", "1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typ);
        // A fresh document for each case keeps the element's name at Code0, which the expected
        // message quotes.
        std::unique_ptr<pr::TIDesignForm> doc = pr::LoadRunDocument(barplugLabel({{c.typ, c.text, false, 0}}), false);
        pr::FormFixture rows("[DS]\nCODE:F\n1\n");
        rows.bind(*doc);
        pr::BandReport report(*doc);
        // Loading and binding stay outside the try, so an error raised there fails the test
        // instead of passing for the encoding error.
        try {
            report.layoutOnPage();
            ADD_FAILURE() << "printed";
        } catch (const mrl::Error &e) {
            // Only the start of the message is fixed; whatever follows it is left free.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Штрих-код \"Code0\": текст \"%1\" нельзя закодировать")
                                                   .arg(QLatin1String(c.text))))
                << e.message().toStdString();
        }
    }
}

} // namespace
