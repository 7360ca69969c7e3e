/*
 * Emulates a fiscal printer driver behind a plain C interface. An operation turns its arguments
 * into one line of text, appends that to a trace file and returns the code that ExecOperation
 * answers. Texts from the host arrive as Windows-1251, and exceptions are turned into result codes
 * before they reach it. The file paths are worked out from two ini files at first use and then
 * kept, so no call has to come first. The one thing remembered between runs is the receipt number,
 * kept in a small file beside the trace; open receipts and drawer sums are not tracked.
 */
#include "drivers/fprdrv/MyStar.h"

#include "drivers/fprdrv/mystardlg.h"
#include "tvrx_cs/ecr/model/FiscalDriverAbi.h"

#include "platform/base/CodePage.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"
#include "platform/base/WindowsFormats.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <stdexcept>
#include <type_traits>

// C linkage keeps the exported names unmangled so they can be looked up by name, and default
// visibility keeps them exported even in a build that hides symbols.
#define FPRDRV_EXPORT extern "C" __attribute__((visibility("default")))

namespace fprdrv {

namespace {

// Doubles as the mark that the settings were read: empty means not yet. It is set together with
// counterPath.
QString tracePath;
QString counterPath;

// A path of the settings as a path here: one on a Windows drive ("c:\\x.log")
// names that file in Base, a relative one lies inside Base.
QString localPath(QString path, const QString &base)
{
    // Of a drive path only the file name survives: "c:\logs\x.log" loses its first two characters,
    // then everything up to the last separator of either kind, and becomes x.log in the base
    // folder. "logs\x.log" keeps its folder and is resolved inside the base.
    path = path.trimmed();
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter())
        return mrl::folders::withSlash(base) + path.mid(2).section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return mrl::folders::resolveIn(base, path);
}

void readSettings()
{
    // Read once for the life of the library, so a later edit of the ini files has no effect until
    // it is loaded anew.
    if (!tracePath.isEmpty())
        return;
    // The defaults were the root of drive C:; here that is the Windows folder.
    const QString windows = mrl::folders::windowsFolder();
    // A chain: marel.ini in the Windows folder names the client folder, and variraze.ini in that
    // folder names the trace file. Without a MarelDir entry the Windows folder serves as the
    // client folder.
    const mrl::IniFile marel(windows + QStringLiteral("marel.ini"));
    const QString client =
        localPath(marel.readString(QStringLiteral("CLIENT"), QStringLiteral("MarelDir"), windows), windows);
    const mrl::IniFile variraze(mrl::folders::withSlash(client) + QStringLiteral("variraze.ini"));
    tracePath = localPath(
        variraze.readString(QStringLiteral("FISCAL"), QStringLiteral("TRACEFILE"), windows + QStringLiteral("iskra.log")),
        client);
    // The counter follows the trace file's folder. Pointing TRACEFILE at another folder therefore
    // starts the receipt numbers again from 1234, unless a counter already lies there.
    counterPath = mrl::folders::withSlash(QFileInfo(tracePath).absolutePath()) + QStringLiteral("next.idx");
}

// A null pointer counts as an empty text, so the host may leave a string out.
QString decoded(const char *text)
{
    return text ? mrl::codepage::fromCp1251(QByteArray(text)) : QString();
}

// A window call: the trace line, then the operator's answer.
int operation(const QString &operationText, const QString &call)
{
    // Traced before the operator is asked, so the call is on record whatever the answer. The
    // result is not looked at: a trace that cannot be written does not hold up the operation.
    TraceLine(call);
    return ExecOperation(operationText, call);
}

// No exception may leave the library: a failure is a nonzero result.
template <class F>
auto guarded(F &&f, decltype(f()) failed) noexcept -> decltype(f())
{
    // The function is noexcept, so an exception getting past this catch would end the host's
    // process.
    try {
        return f();
    } catch (...) {
        return failed;
    }
}

constexpr int32_t kFailure = 21; // beyond the simulated printer errors

} // namespace

QString TraceFilePath()
{
    // Run on each access, which costs one comparison after the first time and spares callers an
    // initialising step.
    readSettings();
    return tracePath;
}

QString CounterFilePath()
{
    readSettings();
    return counterPath;
}

bool TraceLine(const QString &text)
{
    QFile file(TraceFilePath());
    // ReadWrite creates a missing file and keeps the contents of an existing one; the seek to the
    // end then makes the write an append.
    if (!file.open(QIODevice::ReadWrite) || !file.seek(file.size()))
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QStringLiteral(" fprdrv.dll executing ") +
                         text + QStringLiteral("\r\n");
    const QByteArray bytes = mrl::codepage::toCp1251(line);
    return file.write(bytes) == bytes.size();
}

// Returns the stored number and stores its successor. With no file the first call gives 1234 and
// writes 1235, and the second gives 1235. Throws when the file cannot be opened or written.
int NextReceiptNumber(bool &shortFile)
{
    shortFile = false;
    QFile file(CounterFilePath());
    int32_t number = 1234;
    // Must be asked before opening, because opening for ReadWrite creates the file and a first run
    // would then look like a short counter.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadWrite))
            throw std::runtime_error("counter");
        char bytes[4];
        // A file under four bytes is reported and left as it is, so later calls meet the same
        // condition until the file is replaced or removed.
        if (file.read(bytes, 4) != 4) {
            shortFile = true;
            return 1;
        }
        // The byte order is fixed by the file format, not by the machine.
        number = qFromLittleEndian<qint32>(bytes);
    } else if (!file.open(QIODevice::ReadWrite)) {
        throw std::runtime_error("counter");
    }
    // The answer adds 100, so the counter wraps 100 before the largest integer.
    const int32_t next = number >= kLargestReceipt ? 1234 : number + 1;
    char out[4];
    qToLittleEndian<qint32>(next, out);
    // Reading left the position at 4, hence the seek back; the resize cuts off whatever a longer
    // file had behind the number.
    if (!file.seek(0) || file.write(out, 4) != 4 || !file.resize(4))
        throw std::runtime_error("counter");
    // Reached only after the successor was accepted for writing, so a failed write hands out no
    // number.
    return number;
}

} // namespace fprdrv

using fprdrv::decoded;
using mrl::winfmt::Currency;
using mrl::winfmt::General;
using fprdrv::guarded;
using fprdrv::kFailure;
using fprdrv::operation;

FPRDRV_EXPORT int32_t InitKKM(int32_t commport, int32_t rate, const char *)
{
    // The password never reaches the trace or the window.
    return guarded(
        [&] {
            return operation(QStringLiteral("Открытие смены"),
                             QStringLiteral("InitKKM ( Commport=%1, rate=%2, password=%3 )")
                                 .arg(commport)
                                 .arg(rate)
                                 .arg(QStringLiteral("********")));
        },
        kFailure);
}

FPRDRV_EXPORT int32_t Openshift(const char *operatorName)
{
    return guarded(
        [&] {
            return operation(QStringLiteral("Открытие закрытой смены"),
                             QStringLiteral("Openshift ( operator=%1 )").arg(decoded(operatorName)));
        },
        kFailure);
}

FPRDRV_EXPORT int32_t BeginCheck(int32_t place, int32_t docType, const char *operatorName,
                                 const char *additionalString, const char *invoiceNumber)
{
    return guarded(
        [&] {
            // Codes outside the known ones are not refused; they leave a gap in the window's text,
            // while the trace line still shows the raw numbers.
            const QString placeName = place == 0   ? QStringLiteral("чека ")
                                      : place == 1 ? QStringLiteral("подкладного документа ")
                                                   : QString();
            const QString typeName = docType == 1   ? QStringLiteral("на оплату ")
                                     : docType == 2 ? QStringLiteral("на возврат ")
                                                    : QString();
            const QString cashier = decoded(operatorName);
            // Several texts given to one arg() go in together in a single pass, so a "%1" inside
            // the cashier's name is not taken for a placeholder.
            return operation(
                QStringLiteral("Открытие %1 %2 кассир %3").arg(placeName, typeName, cashier),
                QStringLiteral("BeginCheck ( Place=%1, DocType=%2, Operator=%3, AdditionalString=%4, InvoiceNumber=%5")
                    .arg(place)
                    .arg(docType)
                    .arg(cashier, decoded(additionalString), decoded(invoiceNumber)));
        },
        kFailure);
}

FPRDRV_EXPORT int32_t AddGoodToCheck(const char *name, const char *articul, const char *sectionName,
                                     const char *edIzm, double price, double quantity, double sumNds10,
                                     double sumNds20, double sumNp, const char *addstr)
{
    return guarded(
        [&] {
            // The first nine texts fill %1 to %9 in one pass. That leaves %10 as the lowest
            // placeholder, which the second arg() fills.
            return operation(QStringLiteral("Добавление товара в чек (подкладной документ)"),
                             QStringLiteral("AddGoodToCheck (Name=%1, articul=%2, SectionName=%3, EdIzm=%4, price=%5, "
                                            "quantity=%6, SumNDS10=%7, SumNDS20=%8, SumNP=%9, addstr=%10 )")
                                 .arg(decoded(name), decoded(articul), decoded(sectionName), decoded(edIzm),
                                      Currency(price), General(quantity), Currency(sumNds10),
                                      Currency(sumNds20), Currency(sumNp))
                                 .arg(decoded(addstr)));
        },
        kFailure);
}

FPRDRV_EXPORT int32_t CloseCheck(double cash, int32_t payType, const char *addstr)
{
    return guarded(
        [&] {
            return operation(QStringLiteral("Закрытие чека (подкладного документа)"),
                             QStringLiteral("CloseCheck ( Cash=%1, PayType=%2, addstr=%3 )")
                                 .arg(Currency(cash))
                                 .arg(payType)
                                 .arg(decoded(addstr)));
        },
        kFailure);
}

FPRDRV_EXPORT int32_t CancelCheck()
{
    return guarded(
        [] { return operation(QStringLiteral("Аннулирование чека (подкладного документа)"), QStringLiteral("CancelCheck")); },
        kFailure);
}

// The counter's number plus 100, as the interface answers it (the host takes
// the 100 off again). A counter that cannot be read or written answers 1, an
// error code, like a short one; so does a number the sum would not hold.
FPRDRV_EXPORT int32_t GetSPND()
{
    return guarded(
        [] {
            bool shortFile = false;
            // The counter moves on here, before the window appears, so each successful read uses
            // up a number.
            const int number = fprdrv::NextReceiptNumber(shortFile);
            if (shortFile) {
                fprdrv::TraceLine(QStringLiteral("GetSPND: Караул!"));
                return 1;
            }
            // The operator's answer is not used: the return value has to carry the receipt number.
            operation(QStringLiteral("Чтение номера чека (подкладного документа)"),
                      QStringLiteral("GetSPND := %1").arg(number));
            // For example 1234 is answered as 1334. A number near the top of the range would
            // overflow with 100 added, and one below 1 could land among the small values that mean
            // an error: -50 would give 50.
            if (number > fprdrv::kLargestReceipt || number < 1)
                return int32_t(1);
            return int32_t(number + 100);
        },
        1);
}

// The amount goes into the text only; GetMoneyInBox() does not reflect it.
FPRDRV_EXPORT int32_t PutMoney(double money)
{
    return guarded(
        [&] {
            return operation(QStringLiteral("Внесение суммы в денежный ящик"),
                             QStringLiteral("PutMoney ( money=%1 )").arg(Currency(money)));
        },
        kFailure);
}

FPRDRV_EXPORT int32_t GetMoney(double money)
{
    return guarded(
        [&] {
            return operation(QStringLiteral("Инкассация денежного ящика"),
                             QStringLiteral("GetMoney ( money=%1 )").arg(Currency(money)));
        },
        kFailure);
}

FPRDRV_EXPORT int32_t OpenMoneyBox()
{
    return guarded([] { return operation(QStringLiteral("Открытие денежного ящика"), QStringLiteral("OpenMoneyBox")); },
                   kFailure);
}

FPRDRV_EXPORT double GetMoneyInBox()
{
    return guarded(
        [] {
            // A simulated error is a negative amount, never coins in the drawer.
            const int code = operation(QStringLiteral("Чтение текущей суммы в денежном ящике"),
                                       QStringLiteral("GetMoneyInBox := ???"));
            // Code 0 gives 0.0 and code 3 gives -3.0. An exception gives -1.0, so the host can
            // tell failure by the sign alone.
            return code == 0 ? 0.0 : -double(code);
        },
        -1.0);
}

FPRDRV_EXPORT int32_t XReport()
{
    return guarded(
        [] { return operation(QStringLiteral("Генерация текущего отчета (Х-отчет)"), QStringLiteral("XReport")); },
        kFailure);
}

FPRDRV_EXPORT int32_t CloseShift()
{
    return guarded(
        [] {
            return operation(QStringLiteral("Закрытие смены с генерацией итогового отчета (Z-отчет)"),
                             QStringLiteral("CloseShift"));
        },
        kFailure);
}

// Accepted and ignored; it is exported so that a host looking it up finds it.
FPRDRV_EXPORT void Set_ShowMsgStatus(int32_t) {}

FPRDRV_EXPORT int32_t GetLastResultCode()
{
    // No last error is kept: each operation hands its code straight back to the caller.
    return 0;
}

FPRDRV_EXPORT int32_t SetLogFileName(const char *)
{
    return 0; // the emulator keeps its own trace file
}

FPRDRV_EXPORT int32_t TranslateError(int32_t, char *, int32_t)
{
    return 0; // no texts: nothing is written into the buffer
}

// The prototypes are checked against the interface the host binds.
static_assert(std::is_same_v<decltype(&InitKKM), TFprInitKKM>);
// C linkage carries no parameter types, so a changed signature would still link by name and be
// called with the wrong arguments. Exact type equality turns that into a build error.
static_assert(std::is_same_v<decltype(&BeginCheck), TFprBeginCheck>);
static_assert(std::is_same_v<decltype(&AddGoodToCheck), TFprAddGoodToCheck>);
static_assert(std::is_same_v<decltype(&CloseCheck), TFprCloseCheck>);
static_assert(std::is_same_v<decltype(&GetMoneyInBox), TFprGetMoneyInBox>);
static_assert(std::is_same_v<decltype(&TranslateError), TFprTranslateError>);
