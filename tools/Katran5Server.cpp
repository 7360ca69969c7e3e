// marel_katran5_server: a stand-in of the Katran 5 register software's
// automation server for the tests and the demo, the D-Bus service
// "ru.marel.Katran5" (object "/AutoManager", interface
// "ru.marel.Katran5.IManager", method Call(position, JSON arguments) ->
// JSON out values), started by D-Bus activation. Its data folder is the
// argument of --data, else $MAREL_KATRAN_DATA, else the working folder:
//
//   products.txt     PLU;bar code;name;price;quantity;section;tax group
//   sales<code>.txt  a register's sales: PLU;price;quantity;returned;amount;returned amount;discount
//   mode             "silent": calls get no answer; "wrongtype": answers are numbers
//
// The server ends after a minute without calls.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {

QString &katranDataOption()
{
    static QString dir;
    return dir;
}

QString katranDataFolder()
{
    if (!katranDataOption().isEmpty())
        return katranDataOption();
    const QString dir = qEnvironmentVariable("MAREL_KATRAN_DATA");
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

QStringList katranLines(const QString &name)
{
    QFile f(QDir(katranDataFolder()).filePath(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return lines;
}

void katranWrite(const QString &name, const QStringList &lines)
{
    QFile f(QDir(katranDataFolder()).filePath(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        for (const QString &l : lines)
            f.write((l + QStringLiteral("\r\n")).toUtf8());
}

class KatranManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "ru.marel.Katran5.IManager")

public:
    explicit KatranManager(QTimer *idle) : m_idle(idle) {}

public slots:
    QString Call(int position, const QString &arguments, const QDBusMessage &message)
    {
        m_idle->start();
        QFile modeFile(QDir(katranDataFolder()).filePath(QStringLiteral("mode")));
        const QString mode = modeFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(modeFile.readAll()).trimmed() : QString();
        if (mode == QLatin1String("silent")) {
            message.setDelayedReply(true);
            return {};
        }
        if (mode == QLatin1String("wrongtype")) {
            message.setDelayedReply(true);
            QDBusConnection::sessionBus().send(message.createReply(QVariant(42)));
            return {};
        }
        const QJsonArray args = QJsonDocument::fromJson(arguments.toUtf8()).array();
        return QString::fromUtf8(QJsonDocument(answer(position, args)).toJson(QJsonDocument::Compact));
    }

private:
    QStringList sale() const
    {
        return m_row < m_sales.size() ? m_sales[m_row].split(u';') : QStringList();
    }
    QJsonArray number(int field) const
    {
        const QStringList f = sale();
        return {field < f.size() ? f[field].toDouble() : 0.0};
    }

    QJsonArray answer(int position, const QJsonArray &args)
    {
        switch (position) {
        case 9:  // register added
        case 10: // register deleted
            return {true};
        case 13: { // PLU, bar code, name, price, quantity, 0, section, tax group, 0
            const QString name = args.at(2).toString();
            if (name.isEmpty())
                return {false};
            QStringList products = katranLines(QStringLiteral("products.txt"));
            products << QStringLiteral("%1;%2;%3;%4;%5;%6;%7")
                            .arg(args.at(0).toInt())
                            .arg(qint64(args.at(1).toDouble()))
                            .arg(name)
                            .arg(args.at(3).toDouble())
                            .arg(args.at(4).toDouble())
                            .arg(args.at(6).toInt())
                            .arg(args.at(7).toInt());
            katranWrite(QStringLiteral("products.txt"), products);
            return {true};
        }
        case 14: { // PLU: true when it was there
            QStringList products = katranLines(QStringLiteral("products.txt"));
            const QString prefix = QString::number(args.at(0).toInt()) + u';';
            const qsizetype before = products.size();
            products.removeIf([&](const QString &l) { return l.startsWith(prefix); });
            katranWrite(QStringLiteral("products.txt"), products);
            return {products.size() != before};
        }
        case 15:
            katranWrite(QStringLiteral("products.txt"), {});
            return {};
        case 35: // code, -1, -1, 3, 0, 0, 0, 0
            m_code = args.at(0).toInt();
            m_sales = katranLines(QStringLiteral("sales%1.txt").arg(m_code));
            m_row = 0;
            return {};
        case 19:
            return {m_row >= m_sales.size()};
        case 20:
            ++m_row;
            return {};
        case 21:
            return {sale().value(0).toInt()};
        case 26:
            return number(1);
        case 27:
            return number(2);
        case 28:
            return number(3);
        case 29:
            return number(4);
        case 30:
            return number(5);
        case 31:
            return number(6);
        case 36:
            return {};
        case 37:
            return {0.0};
        case 69:
            QFile::remove(QDir(katranDataFolder()).filePath(QStringLiteral("sales%1.txt").arg(m_code)));
            m_sales.clear();
            m_row = 0;
            return {};
        default:
            return {};
        }
    }

    QTimer *m_idle;
    int m_code = 0;
    QStringList m_sales;
    qsizetype m_row = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype data = args.indexOf(QStringLiteral("--data"));
    if (data > 0 && data + 1 < args.size())
        katranDataOption() = args[data + 1];
    QDBusConnection bus = QDBusConnection::sessionBus();
    QTimer idle;
    idle.setInterval(60000);
    idle.setSingleShot(true);
    QObject::connect(&idle, &QTimer::timeout, &app, &QCoreApplication::quit);
    KatranManager manager(&idle);
    if (!bus.registerObject(QStringLiteral("/AutoManager"), &manager, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("ru.marel.Katran5"))) {
        std::fprintf(stderr, "marel_katran5_server: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    idle.start();
    return app.exec();
}

#include "Katran5Server.moc"
