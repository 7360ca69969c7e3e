/*
 * Tests get a message bus of their own and a Python process on it that answers as the Ledgora
 * service. PrivateBus has to be started first, because its address is handed to the peer on the
 * command line. The peer appends each call it receives to a file as one JSON line, and calls()
 * reads that file back, so the two processes share nothing but the bus and the file. Both start
 * methods wait for a line of output from their child and leave a text in m_error on failure.
 */
#include "tvrx_cs/dialogs/model/tests/LedgoraPeer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace ledgora_testing {

namespace {

// Everything allowed: the bus is the test's alone.
const char kBusConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// "ready" is printed only after the bus name is owned and the service object is exported, so a
// test that has seen it can call at once. Each call is written and the file closed before the
// method returns, which means its record is there when the reply arrives. The password "refuse"
// produces a login error, but the attempt is recorded first. Created objects are numbered from 1
// and held in a list, and their paths are returned to the caller.
const char kPeerScript[] = R"(
import sys, json
import dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib
address, out = sys.argv[1], sys.argv[2]
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.bus.BusConnection(address)
def record(*items):
    with open(out, 'a', encoding='utf-8') as f:
        f.write(json.dumps([str(i) for i in items], ensure_ascii=False) + '\n')
class Import(dbus.service.Object):
    @dbus.service.method('Ledgora.ImportService', in_signature='i')
    def AddNakl(self, id): record('AddNakl', id)
    @dbus.service.method('Ledgora.ImportService', in_signature='i')
    def AddPlat(self, id): record('AddPlat', id)
    @dbus.service.method('Ledgora.ImportService', in_signature='i')
    def RemoveNakl(self, id): record('RemoveNakl', id)
    @dbus.service.method('Ledgora.ImportService', in_signature='i')
    def RemovePlat(self, id): record('RemovePlat', id)
made = []
class Service(dbus.service.Object):
    @dbus.service.method('Ledgora.TvrxService', in_signature='ssss', out_signature='o')
    def CreateImportService(self, operator, organisation, login, password):
        record('CreateImportService', operator, organisation, login, password)
        if password == 'refuse':
            raise dbus.exceptions.DBusException('Неверный пароль', name='Ledgora.Error.LoginRefused')
        path = '/Ledgora/ImportService/%d' % (len(made) + 1)
        made.append(Import(bus, path))
        return dbus.ObjectPath(path)
name = dbus.service.BusName('Ledgora.TvrxService', bus, do_not_queue=True)
service = Service(bus, '/Ledgora/TvrxService')
print('ready', flush=True)
GLib.MainLoop().run()
)";

QString python()
{
    // Debian's python3 carries python3-dbus; another python3 on PATH may not.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

// Asks the process to finish and kills it if it is still running after 5 seconds. A process that
// never started or has already ended is left alone, so calling this twice is harmless.
void end(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

} // namespace

// The connection is closed while the daemon is still running. An empty address means the bus never
// came up, so there is no connection to close.
PrivateBus::~PrivateBus()
{
    if (!m_address.isEmpty())
        QDBusConnection::disconnectFromBus(QStringLiteral("ledgora-test"));
    end(m_daemon);
}

bool PrivateBus::start()
{
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    // The directory replaces %1 in the listen address, so the bus socket is created there.
    if (!file.open(QIODevice::WriteOnly) || file.write(QString::fromLatin1(kBusConfig).arg(m_dir.path()).toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write the bus configuration");
        return false;
    }
    file.close();
    // Without forking, the daemon stays the direct child of m_daemon, which end() needs to stop
    // it; the address is printed to standard output, where it is read below.
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(10000)) {
        m_error = QStringLiteral("no dbus-daemon (apt-get install dbus-daemon)");
        return false;
    }
    // Waits for a whole line; the loop also ends when the daemon exits or stays silent for 10
    // seconds, and the empty address is then reported as a failure.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(10000)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon gave no address: ") + QString::fromLocal8Bit(m_daemon.readAllStandardError());
        return false;
    }
    return true;
}

// Qt returns the already open connection for a name it knows, so repeated calls share one
// connection until the destructor drops it.
QDBusConnection PrivateBus::connection() const
{
    return QDBusConnection::connectToBus(m_address, QStringLiteral("ledgora-test"));
}

LedgoraPeer::~LedgoraPeer()
{
    stop();
}

bool LedgoraPeer::start()
{
    m_process.start(python(), {QStringLiteral("-c"), QString::fromUtf8(kPeerScript), m_bus.address(),
                               m_dir.filePath(QStringLiteral("calls.jsonl"))});
    while (!m_process.canReadLine() && m_process.waitForReadyRead(20000)) {
    }
    // An interpreter that is missing or fails on an import yields no such line; its error output
    // then goes into the message.
    if (m_process.readLine().trimmed() == "ready")
        return true;
    m_error = QStringLiteral("the Ledgora stand-in did not start (apt-get install python3-dbus python3-gi): ") +
              QString::fromLocal8Bit(m_process.readAllStandardError());
    end(m_process);
    return false;
}

void LedgoraPeer::stop()
{
    end(m_process);
}

// Gives one text per call, the method name and its arguments joined by blanks, such as "AddNakl
// 7". No file yet means no calls and an empty list.
QStringList LedgoraPeer::calls() const
{
    QStringList out;
    QFile file(m_dir.filePath(QStringLiteral("calls.jsonl")));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    while (!file.atEnd()) {
        QStringList items;
        for (const QJsonValue &v : QJsonDocument::fromJson(file.readLine()).array())
            items << v.toString();
        out << items.join(QLatin1Char(' '));
    }
    return out;
}

} // namespace ledgora_testing
