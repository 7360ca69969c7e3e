// marel_katran5_server: a stand-in of the Katran 5 register software's
// automation server for the tests and the demo, the D-Bus service
// "ru.marel.Katran5" (object "/AutoManager", interface
// "ru.marel.Katran5.IManager", method Call(position, JSON arguments) ->
// JSON out values), started by D-Bus activation; with --katran6 the Katran
// 6 server "ru.marel.Katran6" (interface "ru.marel.Katran6.IAutoManager",
// members by dispatch id, products lists in products<list>.txt, the 6.5
// members' additional numbers in params<list>.txt). Its data folder is the
// argument of --data, else $MAREL_KATRAN_DATA, else the working folder:
//
//   products.txt     PLU;bar code;name;price;quantity;section;tax group
//   sales<code>.txt  a register's sales: PLU;price;quantity;returned;amount;returned amount;discount,
//                    for 6.5 also ;date text;1 when the record is to be skipped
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
#include <memory>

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

// What both servers share: the test modes, the idle timer and the open sales.
class KatranServerBase : public QObject {
public:
    explicit KatranServerBase(QTimer *idle) : m_idle(idle) {}

protected:
    QString handle(int position, const QString &arguments, const QDBusMessage &message)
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
    virtual QJsonArray answer(int position, const QJsonArray &args) = 0;

    QStringList sale() const { return m_row < m_sales.size() ? m_sales[m_row].split(u';') : QStringList(); }
    QJsonArray number(int field) const
    {
        const QStringList f = sale();
        return {field < f.size() ? f[field].toDouble() : 0.0};
    }
    void openSales(int code)
    {
        m_code = code;
        m_sales = katranLines(QStringLiteral("sales%1.txt").arg(m_code));
        m_row = 0;
    }
    void deleteSales(int code)
    {
        QFile::remove(QDir(katranDataFolder()).filePath(QStringLiteral("sales%1.txt").arg(code)));
        if (code == m_code) {
            m_sales.clear();
            m_row = 0;
        }
    }
    // The product line of an add call whose PLU is argument From, followed
    // by bar code, name, price, quantity, 0, section and tax group.
    static QString productLine(const QJsonArray &args, int from)
    {
        return QStringLiteral("%1;%2;%3;%4;%5;%6;%7")
            .arg(args.at(from).toInt())
            .arg(qint64(args.at(from + 1).toDouble()))
            .arg(args.at(from + 2).toString())
            .arg(args.at(from + 3).toDouble())
            .arg(args.at(from + 4).toDouble())
            .arg(args.at(from + 6).toInt())
            .arg(args.at(from + 7).toInt());
    }
    // Adds a product line to File, its PLU replacing one there.
    static void putProduct(const QString &file, const QString &line)
    {
        QStringList products = katranLines(file);
        const QString prefix = line.section(u';', 0, 0) + u';';
        products.removeIf([&](const QString &l) { return l.startsWith(prefix); });
        products << line;
        katranWrite(file, products);
    }
    static bool removeProduct(const QString &file, int plu)
    {
        QStringList products = katranLines(file);
        const QString prefix = QString::number(plu) + u';';
        const qsizetype before = products.size();
        products.removeIf([&](const QString &l) { return l.startsWith(prefix); });
        katranWrite(file, products);
        return products.size() != before;
    }

    QTimer *m_idle;
    int m_code = 0;
    QStringList m_sales;
    qsizetype m_row = 0;
};

// Katran 5: members by their positions in IManager.
class KatranManager final : public KatranServerBase {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "ru.marel.Katran5.IManager")

public:
    using KatranServerBase::KatranServerBase;

public slots:
    QString Call(int position, const QString &arguments, const QDBusMessage &message)
    {
        return handle(position, arguments, message);
    }

private:
    QJsonArray answer(int position, const QJsonArray &args) override
    {
        switch (position) {
        case 9:  // register added
        case 10: // register deleted
            return {true};
        case 13: { // PLU, bar code, name, price, quantity, 0, section, tax group, 0
            const QString name = args.at(2).toString();
            if (name.isEmpty())
                return {false};
            putProduct(QStringLiteral("products.txt"), productLine(args, 0));
            return {true};
        }
        case 14:
            return {removeProduct(QStringLiteral("products.txt"), args.at(0).toInt())};
        case 15:
            katranWrite(QStringLiteral("products.txt"), {});
            return {};
        case 35: // code, -1, -1, 3, 0, 0, 0, 0
            openSales(args.at(0).toInt());
            return {};
        case 19:
            return {m_row >= m_sales.size()};
        case 20:
            ++m_row;
            return {};
        case 21:
            return {sale().value(0).toInt()};
        case 26: return number(1);
        case 27: return number(2);
        case 28: return number(3);
        case 29: return number(4);
        case 30: return number(5);
        case 31: return number(6);
        case 37:
            return {0.0};
        case 69:
            deleteSales(m_code);
            return {};
        default:
            return {};
        }
    }
};

// Katran 6: members by their dispatch ids in IAutoManager; products lists
// in products<list>.txt, sales files as for Katran 5.
class KatranAutoManager final : public KatranServerBase {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "ru.marel.Katran6.IAutoManager")

public:
    using KatranServerBase::KatranServerBase;

public slots:
    QString Call(int position, const QString &arguments, const QDBusMessage &message)
    {
        return handle(position, arguments, message);
    }

private:
    QJsonArray answer(int id, const QJsonArray &args) override
    {
        switch (id) {
        case 9: case 10: case 5: case 1: case 2: case 24: case 25:
            return {true};
        case 51:
            return {};
        case 8: // a products list
            m_list = args.at(0).toInt();
            return {m_list > 0};
        case 117:
            return {m_list};
        case 113: // a register
            m_register = args.at(0).toInt();
            return {m_register > 0};
        case 108:
            return {m_register};
        case 104: // the register's sales number
            return {1};
        case 50: // code, sales number, -1, -1, period, four texts
            openSales(args.at(0).toInt());
            return {true};
        case 34:
            return {m_row >= m_sales.size()};
        case 35:
            ++m_row;
            return {true};
        case 31:
            deleteSales(args.at(0).toInt());
            return {true};
        case 36: return {sale().value(0).toInt()};
        case 41: return number(1);
        case 42: return number(2);
        case 43: return number(3);
        case 44: return number(4);
        case 45: return number(5);
        case 46: return number(6);
        case 54: return {0.0};
        case 28: { // list, PLU, bar code, name, price, quantity, 0, section, tax group, flag, "", false
            const QString name = args.at(3).toString();
            if (name.isEmpty())
                return {false};
            putProduct(QStringLiteral("products%1.txt").arg(args.at(0).toInt()), productLine(args, 1));
            return {true};
        }
        // Version 6.5: sales read without deleting them.
        case 66:
            openSales(args.at(0).toInt());
            return {true};
        case 68:
            return {m_row >= m_sales.size()};
        case 69: case 85:
            ++m_row;
            return {true};
        case 84:
            return {sale().value(8) == QLatin1String("1")};
        case 63:
            return {sale().value(7)};
        case 72: return {sale().value(0).toInt()};
        case 77: return number(1);
        case 78: return number(2);
        case 79: return number(4);
        case 80: return number(6);
        case 87: // list, PLU, bar code
            return {attachBarCode(QStringLiteral("products%1.txt").arg(args.at(0).toInt()), args.at(1).toInt(),
                                  qint64(args.at(2).toDouble()))};
        case 19: { // list, PLU, value, false
            const QString file = QStringLiteral("params%1.txt").arg(args.at(0).toInt());
            putProduct(file, QStringLiteral("%1;%2").arg(args.at(1).toInt()).arg(args.at(2).toInt()));
            return {};
        }
        case 29:
            return {removeProduct(QStringLiteral("products%1.txt").arg(args.at(0).toInt()), args.at(1).toInt())};
        case 30:
            katranWrite(QStringLiteral("products%1.txt").arg(args.at(0).toInt()), {});
            return {true};
        default:
            return {};
        }
    }

    // The bar code field of the product PLU in File; false without that product.
    static bool attachBarCode(const QString &file, int plu, qint64 barCode)
    {
        QStringList products = katranLines(file);
        const QString prefix = QString::number(plu) + u';';
        for (QString &l : products)
            if (l.startsWith(prefix)) {
                QStringList f = l.split(u';');
                f[1] = QString::number(barCode);
                l = f.join(u';');
                katranWrite(file, products);
                return true;
            }
        return false;
    }

    int m_list = 0;
    int m_register = 0;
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
    const bool six = args.contains(QStringLiteral("--katran6"));
    std::unique_ptr<QObject> manager;
    if (six)
        manager = std::make_unique<KatranAutoManager>(&idle);
    else
        manager = std::make_unique<KatranManager>(&idle);
    if (!bus.registerObject(QStringLiteral("/AutoManager"), manager.get(), QDBusConnection::ExportAllSlots) ||
        !bus.registerService(six ? QStringLiteral("ru.marel.Katran6") : QStringLiteral("ru.marel.Katran5"))) {
        std::fprintf(stderr, "marel_katran5_server: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    idle.start();
    return app.exec();
}

#include "Katran5Server.moc"
