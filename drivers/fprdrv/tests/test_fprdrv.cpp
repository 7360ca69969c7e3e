// The emulator's exports in this process: settings, trace, receipt counter
// and the operation window.

#include "drivers/fprdrv/MyStar.h"
#include "drivers/fprdrv/tests/DialogAnswerer.h"

#include "platform/base/CodePage.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"
#include "platform/base/WindowsFormats.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdint>

extern "C" {
int32_t InitKKM(int32_t commport, int32_t rate, const char *password);
int32_t BeginCheck(int32_t place, int32_t docType, const char *operatorName, const char *additionalString,
                   const char *invoiceNumber);
int32_t AddGoodToCheck(const char *name, const char *articul, const char *sectionName, const char *edIzm,
                       double price, double quantity, double sumNds10, double sumNds20, double sumNp,
                       const char *addstr);
int32_t GetSPND();
int32_t XReport();
double GetMoneyInBox();
int32_t TranslateError(int32_t code, char *buffer, int32_t size);
}

namespace {

class FprEmulator : public ::testing::Test {
protected:
    static QString client;

    static void SetUpTestSuite()
    {
        // One set of settings for the process: the library reads them once.
        client = QString::fromUtf8(qgetenv("MAREL_TEST_SANDBOX")) + QStringLiteral("/fprclient");
        QDir().mkpath(client + QStringLiteral("/fr"));
        mrl::IniFile(mrl::folders::windowsFolder() + QStringLiteral("marel.ini"))
            .writeString(QStringLiteral("CLIENT"), QStringLiteral("MarelDir"), client);
        mrl::IniFile(client + QStringLiteral("/variraze.ini"))
            .writeString(QStringLiteral("FISCAL"), QStringLiteral("TRACEFILE"), QStringLiteral("fr\\fpr.log"));
    }

    void SetUp() override
    {
        QFile::remove(fprdrv::TraceFilePath());
        QFile::remove(fprdrv::CounterFilePath());
    }

    static QStringList traceLines()
    {
        QFile f(fprdrv::TraceFilePath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = mrl::codepage::fromCp1251(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (QString &l : lines)
            l = l.mid(20); // "dd.mm.yyyy hh:mm:ss "
        return lines;
    }

    static void writeCounter(const QByteArray &bytes)
    {
        QFile f(fprdrv::CounterFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray counterBytes()
    {
        QFile f(fprdrv::CounterFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QByteArray le(qint32 v)
    {
        QByteArray b(4, '\0');
        qToLittleEndian<qint32>(v, b.data());
        return b;
    }
};

QString FprEmulator::client;

TEST_F(FprEmulator, SettingsComeFromTheClientFolderAndTheCounterSitsBesideTheTrace)
{
    EXPECT_EQ(fprdrv::TraceFilePath(), client + QStringLiteral("/fr/fpr.log"));
    EXPECT_EQ(fprdrv::CounterFilePath(), client + QStringLiteral("/fr/next.idx"));
}

TEST_F(FprEmulator, ReceiptCounterEdges)
{
    TFprDialogAnswerer answers;
    struct Case {
        const char *name;
        std::optional<QByteArray> stored; // none: no file
        int result;
        QByteArray after;
        bool alarm;
    };
    const Case cases[] = {
        // The answer is the number plus 100; the host takes the 100 off.
        {"fresh installation", std::nullopt, 1334, le(1235), false},
        {"ordinary", le(5000), 5100, le(5001), false},
        {"largest", le(2147483546), 2147483646, le(1234), false},
        {"beyond the largest", le(2147483600), 1, le(1234), false},
        {"negative", le(-5), 1, le(-4), false},
        {"short", QByteArray("\x01\x02", 2), 1, QByteArray("\x01\x02", 2), true},
        {"empty", QByteArray(), 1, QByteArray(), true},
        // Any four bytes are a number; a longer file keeps only the next one.
        {"garbage", QByteArray("abcdXYZ"), 0x64636261 + 100, le(0x64636262), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(fprdrv::TraceFilePath());
        QFile::remove(fprdrv::CounterFilePath());
        if (c.stored)
            writeCounter(*c.stored);
        answers.operations.clear();
        EXPECT_EQ(GetSPND(), c.result);
        EXPECT_EQ(counterBytes(), c.after);
        const QStringList trace = traceLines();
        ASSERT_EQ(trace.size(), 1);
        if (c.alarm) {
            EXPECT_EQ(trace[0], QStringLiteral("fprdrv.dll executing GetSPND: Караул!"));
            EXPECT_TRUE(answers.operations.isEmpty()); // no window
        } else {
            EXPECT_EQ(trace[0], QStringLiteral("fprdrv.dll executing GetSPND := %1")
                                    .arg(qFromLittleEndian<qint32>(c.stored ? c.stored->constData() : "\xd2\x04\0\0")));
            EXPECT_EQ(answers.operations, QStringList{QStringLiteral("Чтение номера чека (подкладного документа)")});
        }
    }
}

TEST_F(FprEmulator, SimulatedErrorsAreCodesOneToTwentyAndTheFirstIsOne)
{
    TFprDialogAnswerer answers({"error", "ok", "close", "error"});
    EXPECT_EQ(XReport(), 1);
    EXPECT_EQ(XReport(), 0);
    const int closed = XReport(); // the close box is an error like the button
    EXPECT_GE(closed, 1);
    EXPECT_LE(closed, 20);
    // Its error is the code as a negative amount: the host reports it.
    const double inBox = GetMoneyInBox();
    EXPECT_LE(inBox, -1.0);
    EXPECT_GE(inBox, -20.0);
    char buffer[256] = "untouched";
    EXPECT_EQ(TranslateError(1, buffer, 255), 0);
    EXPECT_STREQ(buffer, "untouched");
}

TEST_F(FprEmulator, PasswordNeverReachesTheTrace)
{
    TFprDialogAnswerer answers;
    EXPECT_EQ(InitKKM(3, 19200, "s3cret"), 0);
    const QStringList trace = traceLines();
    ASSERT_EQ(trace.size(), 1);
    EXPECT_FALSE(trace[0].contains(QStringLiteral("s3cret")));
    EXPECT_EQ(trace[0], QStringLiteral("fprdrv.dll executing InitKKM ( Commport=3, rate=19200, password=******** )"));
    EXPECT_EQ(answers.operations, QStringList{QStringLiteral("Открытие смены")});
}

TEST_F(FprEmulator, OperationTextsNameThePlaceAndTheDocumentType)
{
    TFprDialogAnswerer answers;
    const QByteArray cashier = mrl::codepage::toCp1251(QStringLiteral("Иванов"));
    struct Case {
        int place, docType;
        const char *operation;
    };
    const Case cases[] = {
        {0, 1, "Открытие чека  на оплату  кассир Иванов"},
        {1, 2, "Открытие подкладного документа  на возврат  кассир Иванов"},
    };
    for (const Case &c : cases) {
        answers.operations.clear();
        EXPECT_EQ(BeginCheck(c.place, c.docType, cashier.constData(), "a", "b"), 0);
        EXPECT_EQ(answers.operations, QStringList{QString::fromUtf8(c.operation)});
    }
    EXPECT_EQ(traceLines().value(1),
              QStringLiteral("fprdrv.dll executing BeginCheck ( Place=1, DocType=2, Operator=Иванов, "
                             "AdditionalString=a, InvoiceNumber=b"));
}

TEST_F(FprEmulator, AmountsInCurrencyFormatAndQuantitiesInGeneralFormat)
{
    struct Case {
        double value;
        const char *money;
        const char *general;
    };
    const Case cases[] = {
        {0, "0,00р.", "0"},
        {1234.5, "1 234,50р.", "1234,5"},
        {1000000, "1 000 000,00р.", "1000000"},
        {-5.126, "-5,13р.", "-5,126"},
        {0.001, "0,00р.", "0,001"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(mrl::winfmt::Currency(c.value), QString::fromUtf8(c.money)) << c.value;
        EXPECT_EQ(mrl::winfmt::General(c.value), QString::fromUtf8(c.general)) << c.value;
    }
}

TEST_F(FprEmulator, AMissingTraceFolderFailsNoCall)
{
    TFprDialogAnswerer answers;
    QDir(client + QStringLiteral("/fr")).removeRecursively();
    EXPECT_EQ(XReport(), 0);          // the trace is lost, the call goes on
    EXPECT_EQ(GetSPND(), 1);          // no counter can be kept: an error code
    QDir().mkpath(client + QStringLiteral("/fr"));
}

} // namespace
