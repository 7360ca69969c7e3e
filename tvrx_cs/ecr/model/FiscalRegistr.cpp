/*
 * Drives a fiscal receipt printer through the C functions of a loaded driver library. Settings
 * come from an ini file, the library is checked and resolved into a table of entry points, and
 * TFiscalRegistr turns shift, receipt and cash operations into calls on that table. Most calls run
 * through traced(), which logs, shows the busy cursor and calls, and then through check(), which
 * raises the driver's own error text. The shift and receipt flags change only around these calls:
 * a shift is opened first, then a receipt goes through BeginCheck, AddGoodToCheck and CloseCheck.
 * The session holds the source from which callers obtain the current printer.
 */
#include "tvrx_cs/ecr/model/FiscalRegistr.h"

#include "tvrx_cs/ecr/model/FiscalRegistry.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/Plugins.h"
#include "client/SaveConfig.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/FileTrust.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"
#include "platform/base/RegularFile.h"
#include "platform/base/WindowsFormats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <array>
#include <utility>

namespace tvrx {

IFiscalRegistr::~IFiscalRegistr() = default;

namespace {

// Wraps the source in a type of its own, since the session's Part is asked for by type.
struct TFiscalSourceHook {
    TFiscalSource source;
};

// Returns a reference into the current session, so SetFiscalRegistrSource assigns through it and
// GetFiscalRegistr reads the same slot. Each lookup goes to the session that is current at that
// moment.
TFiscalSource &fiscalSource()
{
    return TClientSession::Current().Part<TFiscalSourceHook>().source;
}

// The driver and the trace file both take Windows-1251 bytes. Where cp(...).constData() is written
// inside a driver call, the temporary array lives until that full expression ends, so the pointer
// is valid for the call and no longer.
QByteArray cp(const QString &text)
{
    return mrl::codepage::toCp1251(text);
}

// Written to the trace in place of the real password; the fixed length does not reveal how long
// the password is.
const QString kPasswordMask = QStringLiteral("********");

// The busy cursor for one driver call, also when it raises.
class TFiscalBusy {
public:
    explicit TFiscalBusy(const TFiscalPrompts &p) : m_busy(p.busy)
    {
        if (m_busy)
            m_busy(true);
    }
    // Runs on normal exit and on unwinding alike, so each "on" gets its "off". The callback must
    // not raise here: an exception leaving a destructor ends the program.
    ~TFiscalBusy()
    {
        if (m_busy)
            m_busy(false);
    }

private:
    // A reference, not a copy: the prompts passed in must outlive this object. The callers here
    // pass the member m_prompts and keep the object in a short inner scope.
    const std::function<void(bool)> &m_busy;
};

// Resolves Name into Slot; the first name missing refuses the library.
template <class F>
void resolveEntry(QLibrary &library, const QString &dllName, const char *name, F &slot)
{
    slot = reinterpret_cast<F>(library.resolve(name));
    if (!slot)
        throw mrl::Error(QStringLiteral("Драйвер ФР %1: Не найдена точка входа в функцию \"%2\"")
                             .arg(dllName, QString::fromLatin1(name)));
}

} // namespace

void SetFiscalRegistrSource(TFiscalSource s)
{
    fiscalSource() = std::move(s);
}

// Null when no source has been set in this session; the source itself may also answer null, so
// callers have to test the result.
IFiscalRegistr *GetFiscalRegistr()
{
    const TFiscalSource &s = fiscalSource();
    return s ? s() : nullptr;
}

// Builds the settings from two sections: the general keys are in FISCAL, while the port, speed and
// trace keys are in a section named after the driver. Where a default is taken from s itself, a
// missing key keeps the initial value of the TFiscalSettings field.
TFiscalSettings ReadFiscalSettings(const mrl::IniFile &ini)
{
    TFiscalSettings s;
    const QString fiscal = QStringLiteral("FISCAL");
    // Must be read before the port and trace keys below, because the trimmed name is also the name
    // of their section.
    s.dllName = ini.readString(fiscal, QStringLiteral("DLLNAME"), s.dllName).trimmed();
    s.fixedPwd = ini.readBool(fiscal, QStringLiteral("FixedPwd"), false);
    s.quitAction = ini.readInteger(fiscal, QStringLiteral("QuitAction"), 0);
    s.cashierFrom = ini.readInteger(fiscal, QStringLiteral("CashierFrom"), s.cashierFrom);
    s.cashierChangeAction = ini.readInteger(fiscal, QStringLiteral("CashierChangeAction"), 0);
    s.defaultPwd = ini.readString(fiscal, QStringLiteral("DefaultPwd"), QString());
    s.receipt.promptOnPrint = ini.readBool(fiscal, QStringLiteral("PromptOnPrint"), true);
    s.receipt.addBefore = ini.readString(fiscal, QStringLiteral("CheckAddBeforeText"), s.receipt.addBefore);
    s.receipt.invoice = ini.readString(fiscal, QStringLiteral("CheckInvoiceText"), s.receipt.invoice);
    s.receipt.artcAdd = ini.readString(fiscal, QStringLiteral("CheckArtcAddText"), s.receipt.artcAdd);
    s.receipt.addAfter = ini.readString(fiscal, QStringLiteral("CheckAddAfterText"), s.receipt.addAfter);
    s.comPort = ini.readInteger(s.dllName, QStringLiteral("COMPORT"), s.comPort);
    s.baudRate = ini.readInteger(s.dllName, QStringLiteral("BAUDRATE"), s.baudRate);
    s.traced = ini.readBool(s.dllName, QStringLiteral("TRACED"), true);
    // The configured name is resolved through SettingFilePath with the client folder, so later
    // code uses traceFile as it stands.
    s.traceFile = SettingFilePath(ini.readString(s.dllName, QStringLiteral("TRACEFILE"), QStringLiteral("c:\\iskra.log")),
                                  Config().clientFolder);
    // Remembered so that writeFiscal can write changes back to the same file; an empty name means
    // changes stay in memory.
    s.iniPath = ini.fileName();
    return s;
}

// Always throws. The reading of the name, the constructor and SaveSettings share it, so a blank
// cashier is refused with the same message everywhere.
void RaiseNoFiscalCashier()
{
    throw mrl::Error(QStringLiteral("Начать смену на фискальном регистраторе невозможно!\r\r"
                                    "Необходимо ввести фамилию кассира в окне\r"
                                    "\"Подписи на платежных документах\"\rили изменить настройки ФР"));
}

// Source 0 takes the name from the ini file, source 1 takes the user's name, and any other value
// leaves it empty and therefore raises. Blanks alone count as empty, but an accepted name is
// returned untrimmed.
QString FiscalCashierName(int source, const mrl::IniFile &ini, const QString &firmCode, const QString &userName)
{
    QString name;
    if (source == 0) {
        const QString section = QStringLiteral("InpPlat");
        const QString plain = ini.readString(section, QStringLiteral("famKass"));
        // The firm's own key wins and the plain one is its fallback. For firm code "1234567890"
        // the key is famKass12345678, as only the first 8 characters count; an empty code reads
        // the plain key again.
        name = ini.readString(section, QStringLiteral("famKass") + firmCode.left(8), plain);
    } else if (source == 1) {
        name = userName;
    }
    if (name.trimmed().isEmpty())
        RaiseNoFiscalCashier();
    return name;
}

// Accepts a bare file name only, to be looked up in the program folder. A separator, a colon or a
// dot name could lead out of that folder, so these give an empty path, which Probe and the library
// constructor both refuse.
QString FiscalLibraryPath(const QString &dllName)
{
    const QString name = dllName.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')) || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return ResolveLibraryIn(mrl::folders::programFolder(), name);
}

// Tells whether the file is a usable driver without raising. Ownership and access are examined
// before load(), because loading already runs the library's initialisation code. Finding InitKKM
// is enough here; the full set of entry points is demanded only by the constructor.
bool TFiscalDriverLibrary::Probe(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile() || mrl::fileTrust(path) != mrl::FileTrust::Trusted)
        return false;
    // The probe leaves the library mapped: unmapping a driver the printer
    // already uses (or one that registered itself with Qt) would leave calls
    // into nothing.
    QLibrary library(path);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load())
        return false;
    return library.resolve("InitKKM") != nullptr;
}

TFiscalDriverLibrary::TFiscalDriverLibrary(const QString &dllName, const QString &path)
{
    const QString cantLoad = QStringLiteral("Невозможно загрузить драйвер ФР %1").arg(dllName);
    // Only a real file by its absolute path: never a search along the
    // library path for a name that is missing here.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw mrl::Error(cantLoad);
    // Its code runs in this user's session: nobody else may have put it there.
    mrl::requireTrusted(path, QStringLiteral("Драйвер ФР %1 принадлежит другому пользователю"),
                        QStringLiteral("Драйвер ФР %1 могут изменять другие пользователи"));
    m_library = std::make_unique<QLibrary>(path);
    if (!m_library->load())
        throw mrl::Error(cantLoad);
    // The destructor does not run for an object whose constructor raised, and QLibrary does not
    // unload when it is destroyed, so the library has to be released by hand here.
    try {
        resolveAll(dllName);
    } catch (...) {
        m_library->unload();
        throw;
    }
}

// Every entry point is mandatory. The order only decides which missing name is reported first.
// Export names are case-sensitive, so "Openshift" and "CloseShift" must keep their different
// spelling.
void TFiscalDriverLibrary::resolveAll(const QString &dllName)
{
    QLibrary &l = *m_library;
    resolveEntry(l, dllName, "InitKKM", m_api.InitKKM);
    resolveEntry(l, dllName, "GetSPND", m_api.GetSPND);
    resolveEntry(l, dllName, "XReport", m_api.XReport);
    resolveEntry(l, dllName, "CloseShift", m_api.CloseShift);
    resolveEntry(l, dllName, "Openshift", m_api.Openshift);
    resolveEntry(l, dllName, "OpenMoneyBox", m_api.OpenMoneyBox);
    resolveEntry(l, dllName, "BeginCheck", m_api.BeginCheck);
    resolveEntry(l, dllName, "CloseCheck", m_api.CloseCheck);
    resolveEntry(l, dllName, "AddGoodToCheck", m_api.AddGoodToCheck);
    resolveEntry(l, dllName, "CancelCheck", m_api.CancelCheck);
    resolveEntry(l, dllName, "PutMoney", m_api.PutMoney);
    resolveEntry(l, dllName, "GetMoney", m_api.GetMoney);
    resolveEntry(l, dllName, "GetMoneyInBox", m_api.GetMoneyInBox);
    resolveEntry(l, dllName, "Set_ShowMsgStatus", m_api.Set_ShowMsgStatus);
    resolveEntry(l, dllName, "GetLastResultCode", m_api.GetLastResultCode);
    resolveEntry(l, dllName, "SetLogFileName", m_api.SetLogFileName);
    resolveEntry(l, dllName, "TranslateError", m_api.TranslateError);
}

// QLibrary leaves the code mapped when it is destroyed, hence the explicit unload. After it the
// resolved pointers must not be called, which is why TFiscalRegistr shares ownership of the
// library.
TFiscalDriverLibrary::~TFiscalDriverLibrary()
{
    if (m_library)
        m_library->unload();
}

// Holding the shared library keeps the functions behind api mapped for as long as this object
// exists. A blank cashier is refused at once, because the name is later sent when a shift is
// continued and when a receipt is begun.
TFiscalRegistr::TFiscalRegistr(const TFiscalDriverApi &api, TFiscalSettings settings, QString cashier,
                               TFiscalPrompts prompts, std::shared_ptr<TFiscalDriverLibrary> library)
    : m_api(api), m_settings(std::move(settings)), m_cashier(std::move(cashier)), m_prompts(std::move(prompts)),
      m_library(std::move(library))
{
    if (m_cashier.trimmed().isEmpty())
        RaiseNoFiscalCashier();
}

TFiscalRegistr::~TFiscalRegistr() = default;

void TFiscalRegistr::raiseDriverError(const QString &message, int code)
{
    // A driver may answer any length: take no more than the buffer holds,
    // and the buffer ends with a zero whatever it wrote.
    std::array<char, 257> buffer{};
    // The driver is told 255 although the array has 257 bytes. The answer is then limited: 300
    // becomes 255, and -1 becomes 0, which leaves empty brackets after the message. A zero byte
    // found earlier shortens the text further.
    int n = m_api.TranslateError(code, buffer.data(), 255);
    n = std::clamp(n, 0, 255);
    buffer[256] = '\0';
    const int len = int(qstrnlen(buffer.data(), std::size_t(n)));
    throw mrl::Error(message + QStringLiteral(" (") + mrl::codepage::fromCp1251(QByteArray(buffer.data(), len)) +
                     QStringLiteral(")"));
}

// For functions whose result is a plain code, where 0 is success. GetSPND and GetMoneyInBox return
// values instead and so test their results themselves.
void TFiscalRegistr::check(int code, const QString &message)
{
    if (code != 0)
        raiseDriverError(message, code);
}

// Appends one line to the trace file, or does nothing when tracing is off. Any failure raises; for
// a line written before a call this means the driver is not called at all.
void TFiscalRegistr::trace(const QString &line, bool beforeCall, bool checkName)
{
    if (!m_settings.traced)
        return;
    // Dropping the file makes the next line try to open it afresh. The reason arrives as a string
    // already taken from the file object, so it survives the reset.
    const auto failed = [this](const QString &why) {
        m_trace.reset();
        throw mrl::Error(QStringLiteral("Ошибка записи в файл трассировки ФР %1: %2").arg(m_settings.traceFile, why));
    };
    // The file stays open between lines; before an operation it is opened
    // again when its name no longer leads to it (the lines of an open
    // receipt go on into the same file).
    if (beforeCall && checkName && m_trace && !m_traceId.names(m_settings.traceFile))
        m_trace.reset();
    if (!m_trace) {
        m_trace = std::make_unique<QFile>(m_settings.traceFile);
        if (m_settings.traceFile.isEmpty() || !m_trace->open(QIODevice::WriteOnly | QIODevice::Append))
            failed(m_trace->errorString());
        // Identifies the file actually opened, so that a later check can notice that the name now
        // leads to another one, for example after the log was renamed or replaced.
        m_traceId = mrl::TOpenFileId::Of(*m_trace);
    }
    const QByteArray bytes = cp(line + QStringLiteral("\r\n"));
    if (m_trace->write(bytes) != bytes.size())
        failed(m_trace->errorString());
    // Every line reaches the file at once: what is about to be sent before
    // the driver runs (should it never come back), and the answer after it.
    if (!m_trace->flush())
        failed(m_trace->errorString());
}

// Logs the call, makes it under the busy cursor and logs the answer. The result is returned
// unjudged, for check() to evaluate. With inReceipt set, the trace file is not reopened under its
// name, which keeps one receipt's lines together.
int TFiscalRegistr::traced(const QString &callText, const std::function<int()> &call, bool inReceipt)
{
    trace(QStringLiteral("Calling ") + callText, true, !inReceipt);
    int result = 0;
    {
        const TFiscalBusy busy(m_prompts);
        result = call();
    }
    try {
        trace(QStringLiteral("Result: %1\r\n").arg(result), false);
    } catch (const mrl::Error &) {
        // The call is made: a lost result line must not report it failed.
    }
    return result;
}

// m_shiftStarted means that InitKKM has succeeded once for this object, m_shiftOpen that a shift
// is open now. The printer is initialised only the first time; later openings go to ContinueShift.
// The two methods test m_shiftStarted in opposite ways, so they cannot call each other endlessly.
void TFiscalRegistr::OpenNewShift()
{
    if (m_shiftStarted) {
        ContinueShift();
        return;
    }
    // Cleared before the call, so that after a failed opening CloseShift and CancelCheck do
    // nothing.
    m_shiftOpen = false;
    // The default password is used when it is fixed, when there is no input prompt, and also when
    // the prompt is cancelled: cancelling does not stop the opening.
    QString password = m_settings.defaultPwd;
    if (!m_settings.fixedPwd && m_prompts.input) {
        QString typed = password;
        if (m_prompts.input(QStringLiteral("Регистрация"), QStringLiteral("Введите пароль на доступ к ФР"), typed))
            password = typed;
    }
    const QString callText = QStringLiteral("InitKKM ( Commport=%1, rate=%2, password=%3 )")
                                 .arg(m_settings.comPort)
                                 .arg(m_settings.baudRate)
                                 .arg(kPasswordMask);
    const int result = traced(callText, [&] {
        // The driver's log is set before InitKKM so that initialisation can be logged too. A
        // refusal here is only reported to the user; the result that decides about the shift is
        // that of InitKKM.
        if (m_settings.traced && m_api.SetLogFileName(cp(m_settings.traceFile).constData()) != 0 && m_prompts.inform)
            m_prompts.inform(QStringLiteral("Ошибка при установке файла трассировки для \"ISKRA.DLL\""));
        m_api.Set_ShowMsgStatus(0);
        return int(m_api.InitKKM(m_settings.comPort, m_settings.baudRate, cp(password).constData()));
    });
    check(result, QStringLiteral("ФР: Ошибка при инициализации (открытии смены)"));
    m_shiftOpen = m_shiftStarted = true;
    if (m_prompts.inform)
        m_prompts.inform(QStringLiteral("Новая смена на ФР успешно начата!"));
}

void TFiscalRegistr::ContinueShift()
{
    if (!m_shiftStarted) {
        OpenNewShift();
        return;
    }
    // Cleared first and set again only after success, so a refused opening is not taken for an
    // open shift.
    m_shiftOpen = false;
    check(traced(QStringLiteral("OpenShift ( operator=%1 )").arg(m_cashier),
                 [&] { return int(m_api.Openshift(cp(m_cashier).constData())); }),
          QStringLiteral("ФР: Ошибка при  попытке продолжить закрытую смену"));
    m_shiftOpen = true;
}

// Without an open shift this does nothing. If the driver refuses, the flag stays set and the
// closing can be tried again.
void TFiscalRegistr::CloseShift()
{
    if (!m_shiftOpen)
        return;
    check(traced(QStringLiteral("Closeshift"), [&] { return int(m_api.CloseShift()); }),
          QStringLiteral("ФР: Ошибка при закрытии смены"));
    m_shiftOpen = false;
}

// The base implementation accepts any change without doing anything, for registers that do not tie
// a shift to a cashier.
bool IFiscalRegistr::ChangeCashier(const QString &, const QString &)
{
    return true;
}

// Returns false only when the user refuses the first question, and then nothing has changed.
// Declining the second still returns true, with the old shift closed and no new one open. Any
// error is replaced by one general message, so the driver's own text does not reach the caller.
bool TFiscalRegistr::ChangeCashier(const QString &oldName, const QString &newName)
{
    // Without an ask prompt each question counts as answered yes.
    const auto ask = [this](const QString &text, bool withCancel) { return !m_prompts.ask || m_prompts.ask(text, withCancel); };
    try {
        // The value 1 skips this first question only; the one about opening a new shift is still
        // asked.
        if (m_settings.cashierChangeAction != 1 &&
            !ask(QStringLiteral("Вы изменили фамилию кассира при открытой смене на фискальном регистраторе\r\r"
                                "Закрыть текущую смену с открытием новой,\rили отказаться от изменения фамилии кассира?"),
                 true))
            return false;
        CloseShift();
        // The change is accepted from here on: the next shift and the
        // signatures name the same cashier, whatever the next answer.
        m_cashier = newName;
        if (!ask(QStringLiteral("Смена кассира \"") + oldName + QStringLiteral("\" закрыта!\r\r") +
                     QStringLiteral("Открыть новую смену для кассира \"") + newName + QStringLiteral("\"?"),
                 false))
            return true;
        // After a successful first initialisation this goes through ContinueShift, which sends the
        // new name to the driver, so m_cashier has to be assigned before it.
        OpenNewShift();
        if (m_prompts.inform)
            m_prompts.inform(QStringLiteral("Новая смена для кассира \"") + newName + QStringLiteral("\" успешно открыта!"));
        return true;
    } catch (const std::exception &) {
        throw mrl::Error(QStringLiteral("ФР: Ошибка при попытке смены текущего кассира"));
    }
}

void TFiscalRegistr::writeFiscal(const std::function<void(mrl::IniFile &)> &write) const
{
    if (m_settings.iniPath.isEmpty())
        return;
    mrl::IniFile ini(m_settings.iniPath);
    write(ini);
}

// The cashier source comes first because its change can be refused or fail. When it raises, no
// other setting is changed or written; when the user refuses, the old source is kept and the
// remaining settings are still saved.
void TFiscalRegistr::SaveSettings(bool fixedPwd, bool promptOnPrint, int quitAction, int cashierFrom,
                                  int cashierChangeAction)
{
    if (cashierFrom != m_settings.cashierFrom) {
        const QString name = m_cashierOf ? m_cashierOf(cashierFrom) : m_cashier;
        if (name.trimmed().isEmpty())
            RaiseNoFiscalCashier();
        if (ChangeCashier(m_cashier, name))
            m_settings.cashierFrom = cashierFrom;
    }
    m_settings.fixedPwd = fixedPwd;
    m_settings.receipt.promptOnPrint = promptOnPrint;
    m_settings.quitAction = quitAction;
    m_settings.cashierChangeAction = cashierChangeAction;
    // Writes from m_settings, not from the arguments, so a refused cashier source goes back to the
    // file with its old value.
    writeFiscal([this](mrl::IniFile &ini) {
        const QString f = QStringLiteral("FISCAL");
        ini.writeBool(f, QStringLiteral("FixedPwd"), m_settings.fixedPwd);
        ini.writeBool(f, QStringLiteral("PromptOnPrint"), m_settings.receipt.promptOnPrint);
        ini.writeInteger(f, QStringLiteral("QuitAction"), m_settings.quitAction);
        ini.writeInteger(f, QStringLiteral("CashierFrom"), m_settings.cashierFrom);
        ini.writeInteger(f, QStringLiteral("CashierChangeAction"), m_settings.cashierChangeAction);
    });
}

void TFiscalRegistr::SaveCheckTexts(const QString &addBefore, const QString &invoice, const QString &artcAdd,
                                    const QString &addAfter)
{
    TFiscalReceiptOptions &r = m_settings.receipt;
    r.addBefore = addBefore;
    r.invoice = invoice;
    r.artcAdd = artcAdd;
    r.addAfter = addAfter;
    writeFiscal([&r](mrl::IniFile &ini) {
        const QString f = QStringLiteral("FISCAL");
        ini.writeString(f, QStringLiteral("CheckAddBeforeText"), r.addBefore);
        ini.writeString(f, QStringLiteral("CheckInvoiceText"), r.invoice);
        ini.writeString(f, QStringLiteral("CheckArtcAddText"), r.artcAdd);
        ini.writeString(f, QStringLiteral("CheckAddAfterText"), r.addAfter);
    });
}

void TFiscalRegistr::XReport()
{
    check(traced(QStringLiteral("XReport"), [&] { return int(m_api.XReport()); }),
          QStringLiteral("ФР: Ошибка при генерации Х-отчета"));
}

// Depends on the shift, not on m_checkOpen, so the driver is asked to cancel even when BeginCheck
// raised and no receipt was recorded as open. The flag is cleared only once the driver agrees.
void TFiscalRegistr::CancelCheck()
{
    if (!m_shiftOpen)
        return;
    check(traced(QStringLiteral("CancelCheck"), [&] { return int(m_api.CancelCheck()); }),
          QStringLiteral("ФР: Ошибка при аннулировании чека"));
    m_checkOpen = false;
}

void TFiscalRegistr::OpenMoneyBox()
{
    trace(QStringLiteral("Calling OpenMoneyBox"));
    m_api.OpenMoneyBox(); // the drawer's answer is not checked
}

// The driver receives the amount as it is; the currency formatting serves only the trace line.
void TFiscalRegistr::PutMoney(double amount)
{
    check(traced(QStringLiteral("PutMoney ( money=%1 )").arg(mrl::winfmt::Currency(amount)),
                 [&] { return int(m_api.PutMoney(amount)); }),
          QStringLiteral("ФР: Ошибка при внесении денег в денежный ящик"));
}

void TFiscalRegistr::GetMoney(double amount)
{
    check(traced(QStringLiteral("GetMoney ( money=%1 )").arg(mrl::winfmt::Currency(amount)),
                 [&] { return int(m_api.GetMoney(amount)); }),
          QStringLiteral("ФР: Ошибка при инкассации денежного ящика"));
}

// The answer is an amount and not a code, so it cannot pass through traced(), which carries an
// int. Any negative answer raises.
double TFiscalRegistr::GetMoneyInBox()
{
    trace(QStringLiteral("Calling GetMoneyInBox"));
    double amount = 0;
    {
        const TFiscalBusy busy(m_prompts);
        amount = m_api.GetMoneyInBox();
    }
    trace(QStringLiteral("Amount in money box = %1\r\n").arg(mrl::winfmt::Currency(amount)), false);
    if (!(amount >= 0)) // a NaN is no amount either
        throw mrl::Error(QStringLiteral("ФР: Ошибка при показе наличности ( %1 )").arg(mrl::winfmt::Currency(amount)));
    return amount;
}

int TFiscalRegistr::GetSPND()
{
    trace(QStringLiteral("Calling GetSPND"));
    const int r = m_api.GetSPND();
    // The answer combines a code and a number: 142 gives receipt number 42 and 101 gives 1, while
    // 100 or less is raised as an error with that code.
    if (r <= 100) {
        trace(QStringLiteral("Result: %1\r\n").arg(r), false);
        raiseDriverError(QStringLiteral("ФР: Ошибка при чтении номера чека (%1)").arg(r), r);
    }
    trace(QStringLiteral("Pending check number: \r\n"), false);
    return r - 100;
}

// Returns the number that was pending before the receipt was opened. It is read first, so a
// printer that cannot give it raises before any receipt is begun.
int TFiscalRegistr::BeginCheck(int place, int docType, const QString &additionalText, const QString &invoiceText)
{
    const int number = GetSPND();
    QString cashier, invoice;
    // Places 0 and 1 print the cashier, cut to 15 or 10 characters, and the invoice text, cut to
    // 30. For any other place both go to the driver as empty strings; the additional text is
    // passed uncut.
    if (place == 0 || place == 1) {
        cashier = m_cashier.left(place == 0 ? 15 : 10);
        invoice = invoiceText.left(30);
    }
    // The numbers are filled in first and the three texts in a single arg call, so a percent sign
    // followed by a digit inside a text is not taken for a later placeholder. The document type
    // counts from 0 here and from 1 in the driver: 0 is sent as 1.
    const QString callText =
        QStringLiteral("BeginCheck ( Place=%1, DocType=%2, Operator=%3, AdditionalString=%4, InvoiceNumber=%5")
            .arg(place)
            .arg(docType + 1)
            .arg(cashier, additionalText, invoice);
    check(traced(callText,
                 [&] {
                     return int(m_api.BeginCheck(place, docType + 1, cp(cashier).constData(),
                                                 cp(additionalText).constData(), cp(invoice).constData()));
                 }),
          QStringLiteral("ФР: Ошибка при открытии чека"));
    // Set only after success. From now on AddGoodToCheck and CloseCheck keep writing to the trace
    // file already open.
    m_checkOpen = true;
    return number;
}

void TFiscalRegistr::AddGoodToCheck(const QString &section, const QString &article, const QString &name,
                                    const QString &unit, double price, double quantity, double nds10,
                                    double ndsStandard, double salesTax, const QString &addText)
{
    // Cut once, so that the trace shows the same texts the driver gets. The unit is always 3
    // characters: "шт" gains a blank and "упак" becomes "упа".
    const QString n = name.left(40), a = article.left(20), s = section.left(20), u = unit.left(3).leftJustified(3);
    using mrl::winfmt::Currency;
    const QString callText = QStringLiteral("AddGoodToCheck (Name=%1, articul=%2, SectionName=%3, EdIzm=%4, price=%5, "
                                            "quantity=%6, SumNDS10=%7, SumNDS20=%8, SumNP=%9, addstr=%10 )")
                                 .arg(n, a, s, u, Currency(price), mrl::winfmt::General(quantity), Currency(nds10),
                                      Currency(ndsStandard), Currency(salesTax))
                                 .arg(addText);
    check(traced(callText,
                 [&] {
                     return int(m_api.AddGoodToCheck(cp(n).constData(), cp(a).constData(), cp(s).constData(),
                                                     cp(u).constData(), price, quantity, nds10, ndsStandard, salesTax,
                                                     cp(addText).constData()));
                 },
                 m_checkOpen),
          QStringLiteral("ФР: Ошибка при добавлении товара в чек"));
}

// When the driver refuses, check() raises before the flag is cleared and before the drawer opens,
// so the receipt still counts as open and can be closed again or cancelled.
void TFiscalRegistr::CloseCheck(int payType, const QString &addText, double cash)
{
    check(traced(QStringLiteral("CloseCheck ( Cash=%1, PayType=%2, addstr=%3 )")
                     .arg(mrl::winfmt::Currency(cash))
                     .arg(payType)
                     .arg(addText),
                 [&] { return int(m_api.CloseCheck(cash, payType, cp(addText).constData())); }, m_checkOpen),
          QStringLiteral("ФР: Ошибка при закрытии чека"));
    m_checkOpen = false;
    // m_checkOpen is already false here, so the name check is switched off explicitly to keep this
    // line in the same file as the receipt's others.
    trace(QStringLiteral("Calling OpenMoneyBox"), true, false);
    m_api.OpenMoneyBox(); // the drawer's answer is not checked
}

// Registers the drivers before the source that relies on them. The prompts move into the stored
// function, which looks up the current printer at each GetFiscalRegistr call and not at
// installation.
void InstallFiscalRegistr(TFiscalPrompts prompts)
{
    RegisterFiscalRegistrs();
    SetFiscalRegistrSource([prompts = std::move(prompts)]() -> IFiscalRegistr * { return CurrentFiscalRegistr(prompts); });
}

} // namespace tvrx
