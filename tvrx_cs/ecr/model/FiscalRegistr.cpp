#include "tvrx_cs/ecr/model/FiscalRegistr.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/FileTrust.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <array>
#include <utility>

namespace tvrx {

IFiscalRegistr::~IFiscalRegistr() = default;

namespace {

struct TFiscalSourceHook {
    TFiscalSource source;
};

struct TFiscalSessionRegistr {
    std::unique_ptr<TFiscalRegistr> registr;
};

TFiscalSource &fiscalSource()
{
    return TClientSession::Current().Part<TFiscalSourceHook>().source;
}

QByteArray cp(const QString &text)
{
    return mrl::codepage::toCp1251(text);
}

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

IFiscalRegistr *GetFiscalRegistr()
{
    const TFiscalSource &s = fiscalSource();
    return s ? s() : nullptr;
}

TFiscalSettings ReadFiscalSettings(const mrl::IniFile &ini)
{
    TFiscalSettings s;
    const QString fiscal = QStringLiteral("FISCAL");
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
    return s;
}

QString FiscalLibraryPath(const QString &dllName)
{
    const QString name = dllName.trimmed();
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    QString file = name.toLower();
    if (file.endsWith(QLatin1String(".dll")))
        file = QStringLiteral("lib") + file.chopped(4) + QStringLiteral(".so");
    return mrl::folders::programFolder() + file;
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

TFiscalDriverLibrary::~TFiscalDriverLibrary()
{
    if (m_library)
        m_library->unload();
}

TFiscalRegistr::TFiscalRegistr(const TFiscalDriverApi &api, TFiscalSettings settings, QString cashier,
                               TFiscalPrompts prompts, std::shared_ptr<TFiscalDriverLibrary> library)
    : m_api(api), m_settings(std::move(settings)), m_cashier(std::move(cashier)), m_prompts(std::move(prompts)),
      m_library(std::move(library))
{
    if (m_cashier.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Начать смену на фискальном регистраторе невозможно!\r\r"
                                        "Необходимо ввести фамилию кассира в окне\r"
                                        "\"Подписи на платежных документах\"\rили изменить настройки ФР"));
}

TFiscalRegistr::~TFiscalRegistr() = default;

void TFiscalRegistr::raiseDriverError(const QString &message, int code)
{
    std::array<char, 256> buffer{};
    int n = m_api.TranslateError(code, buffer.data(), 255);
    n = std::clamp(n, 0, 255);
    throw mrl::Error(message + QStringLiteral(" (") + mrl::codepage::fromCp1251(QByteArray(buffer.data(), n)) +
                     QStringLiteral(")"));
}

void TFiscalRegistr::check(int code, const QString &message)
{
    if (code != 0)
        raiseDriverError(message, code);
}

void TFiscalRegistr::OpenNewShift()
{
    if (m_shiftStarted) {
        ContinueShift();
        return;
    }
    m_shiftOpen = false;
    QString password = m_settings.defaultPwd;
    if (!m_settings.fixedPwd && m_prompts.input) {
        QString typed = password;
        if (m_prompts.input(QStringLiteral("Регистрация"), QStringLiteral("Введите пароль на доступ к ФР"), typed))
            password = typed;
    }
    m_api.Set_ShowMsgStatus(0);
    check(m_api.InitKKM(m_settings.comPort, m_settings.baudRate, cp(password).constData()),
          QStringLiteral("ФР: Ошибка при инициализации (открытии смены)"));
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
    m_shiftOpen = false;
    check(m_api.Openshift(cp(m_cashier).constData()),
          QStringLiteral("ФР: Ошибка при  попытке продолжить закрытую смену"));
    m_shiftOpen = true;
}

void TFiscalRegistr::CloseShift()
{
    if (!m_shiftOpen)
        return;
    check(m_api.CloseShift(), QStringLiteral("ФР: Ошибка при закрытии смены"));
    m_shiftOpen = false;
}

bool IFiscalRegistr::ChangeCashier(const QString &, const QString &)
{
    return true;
}

bool TFiscalRegistr::ChangeCashier(const QString &oldName, const QString &newName)
{
    const auto ask = [this](const QString &text, bool withCancel) { return !m_prompts.ask || m_prompts.ask(text, withCancel); };
    try {
        if (m_settings.cashierChangeAction != 1 &&
            !ask(QStringLiteral("Вы изменили фамилию кассира при открытой смене на фискальном регистраторе\r\r"
                                "Закрыть текущую смену с открытием новой,\rили отказаться от изменения фамилии кассира?"),
                 true))
            return false;
        CloseShift();
        if (!ask(QStringLiteral("Смена кассира \"") + oldName + QStringLiteral("\" закрыта!\r\r") +
                     QStringLiteral("Открыть новую смену для кассира \"") + newName + QStringLiteral("\"?"),
                 false))
            return true;
        m_cashier = newName;
        OpenNewShift();
        if (m_prompts.inform)
            m_prompts.inform(QStringLiteral("Новая смена для кассира \"") + newName + QStringLiteral("\" успешно открыта!"));
        return true;
    } catch (const std::exception &) {
        throw mrl::Error(QStringLiteral("ФР: Ошибка при попытке смены текущего кассира"));
    }
}

void TFiscalRegistr::XReport()
{
    check(m_api.XReport(), QStringLiteral("ФР: Ошибка при генерации Х-отчета"));
}

void TFiscalRegistr::CancelCheck()
{
    if (!m_shiftOpen)
        return;
    check(m_api.CancelCheck(), QStringLiteral("ФР: Ошибка при аннулировании чека"));
    m_checkOpen = false;
}

void TFiscalRegistr::OpenMoneyBox()
{
    m_api.OpenMoneyBox(); // the drawer's answer is not checked
}

void TFiscalRegistr::PutMoney(double amount)
{
    check(m_api.PutMoney(amount), QStringLiteral("ФР: Ошибка при внесении денег в денежный ящик"));
}

void TFiscalRegistr::GetMoney(double amount)
{
    check(m_api.GetMoney(amount), QStringLiteral("ФР: Ошибка при инкассации денежного ящика"));
}

double TFiscalRegistr::GetMoneyInBox()
{
    const double amount = m_api.GetMoneyInBox();
    if (amount < 0)
        throw mrl::Error(QStringLiteral("ФР: Ошибка при показе наличности ( %1 )").arg(amount, 0, 'f', 2));
    return amount;
}

int TFiscalRegistr::GetSPND()
{
    const int r = m_api.GetSPND();
    if (r <= 100)
        raiseDriverError(QStringLiteral("ФР: Ошибка при чтении номера чека (%1)").arg(r), r);
    return r - 100;
}

int TFiscalRegistr::BeginCheck(int place, int docType, const QString &additionalText, const QString &invoiceText)
{
    const int number = GetSPND();
    QString cashier, invoice;
    if (place == 0 || place == 1) {
        cashier = m_cashier.left(place == 0 ? 15 : 10);
        invoice = invoiceText.left(30);
    }
    check(m_api.BeginCheck(place, docType + 1, cp(cashier).constData(), cp(additionalText).constData(),
                           cp(invoice).constData()),
          QStringLiteral("ФР: Ошибка при открытии чека"));
    m_checkOpen = true;
    return number;
}

void TFiscalRegistr::AddGoodToCheck(const QString &section, const QString &article, const QString &name,
                                    const QString &unit, double price, double quantity, double nds10,
                                    double ndsStandard, double salesTax, const QString &addText)
{
    check(m_api.AddGoodToCheck(cp(name.left(40)).constData(), cp(article.left(20)).constData(),
                               cp(section.left(20)).constData(), cp(unit.left(3).leftJustified(3)).constData(), price,
                               quantity, nds10, ndsStandard, salesTax, cp(addText).constData()),
          QStringLiteral("ФР: Ошибка при добавлении товара в чек"));
}

void TFiscalRegistr::CloseCheck(int payType, const QString &addText, double cash)
{
    check(m_api.CloseCheck(cash, payType, cp(addText).constData()), QStringLiteral("ФР: Ошибка при закрытии чека"));
    m_checkOpen = false;
    OpenMoneyBox();
}

void InstallFiscalRegistr(TFiscalPrompts prompts)
{
    SetFiscalRegistrSource([prompts = std::move(prompts)]() -> IFiscalRegistr * {
        std::unique_ptr<TFiscalRegistr> &current = TClientSession::Current().Part<TFiscalSessionRegistr>().registr;
        if (!current) {
            const TDestIni ini(DestWorkstation, QStringLiteral("/variraze.ini"));
            TFiscalSettings settings = ReadFiscalSettings(ini);
            auto library = std::make_shared<TFiscalDriverLibrary>(settings.dllName, FiscalLibraryPath(settings.dllName));
            const TFiscalDriverApi api = library->Api();
            current = std::make_unique<TFiscalRegistr>(api, std::move(settings), Config().userName, prompts,
                                                       std::move(library));
        }
        return current.get();
    });
}

} // namespace tvrx
