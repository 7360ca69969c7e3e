// The registers' side of the file exchange, for the demo and the tests: it
// reads the products file a register would load, sells chosen goods into a
// Katran 6 sales file at the loaded prices, and writes the file of a data
// collection terminal. Files are Windows-1251 with CR LF, as the registers
// keep them.
//
//   marel_ecr_emulator list --products FILE [--separator C]
//   marel_ecr_emulator sell --products FILE --sales FILE [--separator C]
//                           [--decimal C] [--check N] PLU:QTY[:DISCOUNT]...
//   marel_ecr_emulator scan --out FILE [--decimal C] BARCODE[:QTY]...
//
// "list" prints each product as PLU|bar code|name|price|quantity|tax
// group|section; "sell" appends one sales line per sale (the amount is the
// loaded price times the quantity less the discount) and prints the
// takings; "scan" appends one terminal line per bar code.

#include "tools/EcrFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// What is kept of a products line. The price stands twice in the line and is stored once; the
// fields at positions 6 and 7 are not read.
struct EmuProduct {
    int plu = 0;
    QString barcode;
    QString name;
    double price = 0;
    double quantity = 0;
    int taxGroup = 0;
    int section = 0;
};

// Settings shared by the three commands. Both --sales and --out fill out, and items collects every
// argument that is no known option, left for the command to parse.
struct EmuOptions {
    QString products;
    QString out;
    QChar separator = QLatin1Char(';');
    QChar decimal = QLatin1Char('.');
    int check = 1;
    QStringList items;
};

// Ends the program with exit code 1 and never returns, so callers may use a value right after the
// check that guards it. The sell and scan commands gather their lines first and write at the end,
// so a bad item stops them before the file is touched.
[[noreturn]] void emuFail(const QString &message)
{
    QTextStream(stderr) << message << Qt::endl;
    std::exit(1);
}

// Takes a comma or a point as the decimal mark: "2,5" and "2.5" both give 2.5. Empty text is no
// number and gives nullopt, which callers use to catch a missing quantity.
std::optional<double> emuNumber(QString text)
{
    bool ok = false;
    const double v = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Reads the whole file and stops the program at the first malformed line, so a returned list holds
// only lines that passed the checks below.
QList<EmuProduct> emuReadProducts(const EmuOptions &o)
{
    QFile f(o.products);
    if (!f.open(QIODevice::ReadOnly))
        emuFail(QStringLiteral("Не удаётся открыть файл товаров %1: %2").arg(o.products, f.errorString()));
    QStringDecoder cp1251("windows-1251");
    const QString text = cp1251(f.readAll());
    QList<EmuProduct> products;
    // The CR LF that ends the file leaves an empty last piece, skipped below. Blank lines still
    // count in i, so the reported line number matches the file.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.isEmpty())
            continue;
        const auto bad = [&](const QString &what) {
            emuFail(QStringLiteral("%1, строка %2: %3").arg(o.products).arg(i + 1).arg(what));
        };
        // After splitting on CR LF, a CR or LF still in the line stood alone in the file.
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            bad(QStringLiteral("перевод строки внутри строки"));
        // A separator inside a name also changes the count, so such a line is refused and its
        // fields never shift.
        const QStringList f10 = line.split(o.separator);
        if (f10.size() != 10)
            bad(QStringLiteral("полей %1 вместо 10").arg(f10.size()));
        EmuProduct p;
        bool ok = false;
        p.plu = f10[0].toInt(&ok);
        if (!ok)
            bad(QStringLiteral("ПЛУ «%1» не число").arg(f10[0]));
        p.barcode = f10[1];
        p.name = f10[2];
        // The register software writes nothing for a zero price or quantity.
        const auto orZero = [](const QString &t) { return t.isEmpty() ? std::optional<double>(0) : emuNumber(t); };
        const auto price = orZero(f10[3]);
        // The two price fields must be the same text, not just the same value: "10.5" beside
        // "10.50" is refused.
        if (!price || f10[3] != f10[4])
            bad(QStringLiteral("неверная цена «%1»").arg(f10[3]));
        p.price = *price;
        const auto qty = orZero(f10[5]);
        if (!qty)
            bad(QStringLiteral("неверное количество «%1»").arg(f10[5]));
        p.quantity = *qty;
        // Unlike the fields above, an empty or non-numeric tax group or section becomes 0 without
        // a message.
        p.taxGroup = f10[8].toInt();
        p.section = f10[9].toInt();
        products << p;
    }
    return products;
}

void emuAppend(const QString &path, const QStringList &lines)
{
    QString error;
    if (!EcrAppendLines(path, lines, &error))
        emuFail(error);
}

int emuList(const EmuOptions &o)
{
    QTextStream out(stdout);
    for (const EmuProduct &p : emuReadProducts(o))
        out << p.plu << '|' << p.barcode << '|' << p.name << '|' << p.price << '|' << p.quantity << '|' << p.taxGroup
            << '|' << p.section << '\n';
    return 0;
}

int emuSell(const EmuOptions &o)
{
    // If a PLU occurs twice in the file, the later line replaces the earlier one and its price is
    // used.
    QHash<int, EmuProduct> byPlu;
    for (const EmuProduct &p : emuReadProducts(o))
        byPlu.insert(p.plu, p);
    // Taken once, so all lines of a run share one time as well as one receipt number.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList lines;
    double takings = 0;
    for (const QString &item : o.items) {
        const QStringList parts = item.split(QLatin1Char(':'));
        bool ok = false;
        const int plu = parts.value(0).toInt(&ok);
        // A missing part reads as empty text, so "101" without a quantity is refused, while a
        // missing discount counts as 0.
        const auto qty = emuNumber(parts.value(1));
        const auto discount = parts.size() > 2 ? emuNumber(parts[2]) : std::optional<double>(0);
        if (!ok || !qty || !discount || parts.size() > 3)
            emuFail(QStringLiteral("Неверная продажа «%1»: нужно ПЛУ:количество[:скидка]").arg(item));
        const auto p = byPlu.constFind(plu);
        if (p == byPlu.cend())
            emuFail(QStringLiteral("Товара с ПЛУ %1 нет в файле %2").arg(plu).arg(o.products));
        // The discount is a sum of money for the whole line, not a percentage. At a price of
        // 12.50, "101:2:1.25" gives 12.50 * 2 - 1.25 = 23.75.
        const double amount = std::round((p->price * *qty - *discount) * 100) / 100;
        takings += amount;
        lines << EcrKatran6SalesLine(plu, o.check, now, *qty, *discount, amount, o.separator, o.decimal);
    }
    emuAppend(o.out, lines);
    QTextStream(stdout) << "Выручка: " << QString::number(takings, 'f', 2) << '\n';
    return 0;
}

int emuScan(const EmuOptions &o)
{
    QStringList lines;
    for (const QString &item : o.items) {
        const QStringList parts = item.split(QLatin1Char(':'));
        // A bar code alone gives a line without a quantity. "CODE:" has two parts, the second
        // empty, and is refused, as is an item with three parts.
        if (parts.size() == 1)
            lines << EcrTerminalLine(parts[0], std::nullopt, o.decimal);
        else if (const auto qty = emuNumber(parts.value(1)); qty && parts.size() == 2)
            lines << EcrTerminalLine(parts[0], qty, o.decimal);
        else
            emuFail(QStringLiteral("Неверная строка терминала «%1»: нужно штрихкод[:количество]").arg(item));
    }
    emuAppend(o.out, lines);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    EmuOptions o;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // Returns the argument after the option and moves i onto it, so the loop does not take it
        // for an item.
        const auto value = [&]() {
            if (i + 1 >= args.size())
                emuFail(QStringLiteral("После %1 нужно значение").arg(a));
            // The separator and decimal options take the first character of the value, which needs
            // it not to be empty.
            if (args[i + 1].isEmpty())
                emuFail(QStringLiteral("Пустое значение после %1").arg(a));
            return args[++i];
        };
        if (a == QLatin1String("--products"))
            o.products = value();
        else if (a == QLatin1String("--sales") || a == QLatin1String("--out"))
            o.out = value();
        else if (a == QLatin1String("--separator"))
            o.separator = value().front();
        else if (a == QLatin1String("--decimal"))
            o.decimal = value().front();
        else if (a == QLatin1String("--check"))
            o.check = value().toInt();
        else
            o.items << a;
    }
    // A command runs only with the file options it needs; without them, or with an unknown
    // command, control falls through to the usage message and exit code 1.
    if (command == QLatin1String("list") && !o.products.isEmpty())
        return emuList(o);
    if (command == QLatin1String("sell") && !o.products.isEmpty() && !o.out.isEmpty())
        return emuSell(o);
    if (command == QLatin1String("scan") && !o.out.isEmpty())
        return emuScan(o);
    emuFail(QStringLiteral("Использование: marel_ecr_emulator list|sell|scan (см. README)"));
}
