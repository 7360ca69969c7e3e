/*
 * Puts an object on the session bus and carries its calls to the program's TAUnitechImpl.
 * TUnitechServ owns the implementation and the bus object; each slot of the bus object goes
 * through run, which finds out the caller and hands the call to HandleTerminalCall. That function
 * checks the user, picks the operation by name, logs the outcome and raises failures as
 * mrl::Error, which run turns into a D-Bus error reply. Register must succeed before calls can
 * arrive, and Revoke undoes it.
 */
#include "tvrx_cs/shell/model/DataTerminal.h"

#include "platform/base/Errors.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDateTime>
#include <QFileInfo>

#include <unistd.h>

namespace tvrx {

namespace {

constexpr qint64 kMaxTerminalFile = 16 * 1024 * 1024;

QString textArg(const QVariantList &args, int index, const QString &method)
{
    // Demands a real string and converts nothing. The index counts from 0 but the message from 1,
    // so a missing args[1] is reported as parameter 2.
    if (index >= args.size() || args[index].typeId() != QMetaType::QString)
        throw mrl::Error(QStringLiteral("%1: не передан параметр %2").arg(method).arg(index + 1));
    return args[index].toString();
}

} // namespace

QString CheckTerminalFile(const QString &path, uint callerUid)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isAbsolute())
        throw mrl::Error(QStringLiteral("Путь к файлу должен быть полным: %1").arg(path));
    // Links are resolved before the tests, so kind, size and owner are those of the target. The
    // result is empty for a missing file. Messages still show the path as the caller sent it.
    const QString real = info.canonicalFilePath();
    const QFileInfo file(real);
    if (real.isEmpty() || !file.exists())
        throw mrl::Error(QStringLiteral("Файл %1 не найден").arg(path));
    if (!file.isFile())
        throw mrl::Error(QStringLiteral("%1 не является файлом").arg(path));
    // The limit itself is allowed: a file of exactly 16777216 bytes passes.
    if (file.size() > kMaxTerminalFile)
        throw mrl::Error(QStringLiteral("Файл %1 слишком велик").arg(path));
    if (file.ownerId() != callerUid || !file.isReadable())
        throw mrl::Error(QStringLiteral("Файл %1 не принадлежит пользователю программы").arg(path));
    return real;
}

QVariant HandleTerminalCall(TAUnitechImpl &impl, const QString &method, const QVariantList &args, uint callerUid,
                            qint64 callerPid, const std::function<void(const QString &)> &log)
{
    // Called once on each logged path, after the operation has ended or failed, so the line shows
    // the outcome. An empty log function is allowed and means no logging.
    const auto record = [&](const QString &outcome) {
        if (log)
            log(QStringLiteral("%1\tpid %2 uid %3\t%4\t%5")
                    .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")))
                    .arg(callerPid)
                    .arg(callerUid)
                    .arg(method, outcome));
    };
    try {
        // Stands inside the try so that a refusal is logged too, and before the dispatch so that a
        // foreign caller reaches no operation.
        if (callerUid != uint(::getuid()))
            throw mrl::Error(QStringLiteral("Отказано процессу другого пользователя"));
        QVariant reply;
        if (method == QLatin1String("NewIncomingInvoice")) {
            // The implementation gets the resolved path that was checked, not the caller's text.
            reply = impl.NewIncomingInvoice(CheckTerminalFile(textArg(args, 0, method), callerUid));
        } else if (method == QLatin1String("FixRealPlacement")) {
            reply = impl.FixRealPlacement(textArg(args, 0, method), textArg(args, 1, method));
        } else if (method == QLatin1String("FixInternalMove")) {
            reply = impl.FixInternalMove(textArg(args, 0, method));
        } else if (method == QLatin1String("PrintInvoice")) {
            bool ok = false;
            // value(0) gives an invalid variant for an empty list, so a missing number fails the
            // conversion instead of reading past the end.
            const int unicum = args.value(0).toInt(&ok);
            if (!ok)
                throw mrl::Error(QStringLiteral("PrintInvoice: не передан номер документа"));
            // PrintDocument returns nothing; the answer true means that it did not throw.
            impl.PrintDocument(unicum, true);
            reply = true;
        } else if (method == QLatin1String("GetState")) {
            reply = 0;
        } else {
            throw mrl::Error(QStringLiteral("Неизвестная операция: %1").arg(method));
        }
        record(QStringLiteral("выполнено"));
        return reply;
    } catch (const mrl::Error &e) {
        record(QStringLiteral("ошибка: ") + e.message());
        throw;
    } catch (const std::exception &e) {
        record(QStringLiteral("ошибка: ") + QString::fromUtf8(e.what()));
        // Other standard exceptions are changed to mrl::Error because that is the type run catches
        // to build the error reply.
        throw mrl::Error(QString::fromUtf8(e.what()));
    }
}

TUnitechBusObject::TUnitechBusObject(TUnitechServ &serv) : QObject(&serv), m_serv(serv) {}

bool TUnitechBusObject::NewIncomingInvoice(const QString &filePath)
{
    return run(QStringLiteral("NewIncomingInvoice"), {filePath}).toBool();
}

bool TUnitechBusObject::FixRealPlacement(const QString &filePath, const QString &invoiceNumber)
{
    return run(QStringLiteral("FixRealPlacement"), {filePath, invoiceNumber}).toBool();
}

bool TUnitechBusObject::FixInternalMove(const QString &documentNumber)
{
    return run(QStringLiteral("FixInternalMove"), {documentNumber}).toBool();
}

bool TUnitechBusObject::PrintInvoice(int unicumNum)
{
    return run(QStringLiteral("PrintInvoice"), {unicumNum}).toBool();
}

int TUnitechBusObject::GetState()
{
    return run(QStringLiteral("GetState"), {}).toInt();
}

QVariant TUnitechBusObject::run(const QString &method, const QVariantList &args)
{
    // Until the bus names the caller the user id is 4294967295, which does not match the program's
    // own. A failed lookup, or a call made outside the bus, is therefore refused.
    uint uid = uint(-1);
    qint64 pid = -1;
    if (calledFromDBus()) {
        QDBusConnectionInterface *bus = connection().interface();
        const QString sender = message().service();
        if (bus) {
            const QDBusReply<uint> u = bus->serviceUid(sender);
            const QDBusReply<uint> p = bus->servicePid(sender);
            if (u.isValid())
                uid = u.value();
            if (p.isValid())
                pid = qint64(p.value());
        }
    }
    try {
        return HandleTerminalCall(*m_serv.m_impl, method, args, uid, pid, m_serv.m_log);
    } catch (const mrl::Error &e) {
        // The caller gets the message as the call's error.
        if (calledFromDBus())
            sendErrorReply(QDBusError::Failed, e.message());
        // The empty value becomes false or 0 in the slot. On a bus call Qt does not send it,
        // because the error reply has already been given.
        return {};
    }
}

TUnitechServ::TUnitechServ(std::unique_ptr<TAUnitechImpl> impl, std::function<void(const QString &)> log)
    : m_impl(std::move(impl)), m_log(std::move(log))
{
}

TUnitechServ::~TUnitechServ()
{
    // Must run here: the bus object is a child of this one and would otherwise be deleted in the
    // QObject destructor, after m_impl and m_log are gone.
    Revoke();
}

bool TUnitechServ::Register()
{
    if (m_registered)
        return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto refuse = [this](const QString &why) {
        if (m_log)
            m_log(QStringLiteral("Объект терминалов сбора данных не зарегистрирован: ") + why);
        return false;
    };
    if (!bus.isConnected())
        return refuse(bus.lastError().message());
    // The name held by a running copy stays with it.
    if (bus.interface() && bus.interface()->isServiceRegistered(QString::fromLatin1(kDataTerminalService)))
        return refuse(QStringLiteral("его держит другая копия программы"));
    m_object = new TUnitechBusObject(*this);
    // The object is exported before the name is taken, so a client that sees the name also finds
    // the object.
    if (!bus.registerObject(QString::fromLatin1(kDataTerminalPath), m_object, QDBusConnection::ExportAllSlots)) {
        delete m_object;
        m_object = nullptr;
        return refuse(bus.lastError().message());
    }
    // Another process can take the name after the test above. The export is then undone, leaving
    // m_object null and a later Register free to try again.
    if (!bus.registerService(QString::fromLatin1(kDataTerminalService))) {
        bus.unregisterObject(QString::fromLatin1(kDataTerminalPath));
        delete m_object;
        m_object = nullptr;
        return refuse(bus.lastError().message());
    }
    m_registered = true;
    return true;
}

void TUnitechServ::Revoke()
{
    if (!m_registered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The name goes first, so new callers stop finding the service before its object disappears.
    bus.unregisterService(QString::fromLatin1(kDataTerminalService));
    bus.unregisterObject(QString::fromLatin1(kDataTerminalPath));
    delete m_object;
    m_object = nullptr;
    m_registered = false;
}

} // namespace tvrx

