/*
 * Builds delimited text lines and appends them to files. Both line builders format fractional
 * numbers through EcrNumberText, so rounding and decimal mark agree. They return lines without an
 * ending; EcrAppendLines adds it while encoding.
 */
#include "tools/EcrFiles.h"

#include <QFile>
#include <QStringEncoder>

QString EcrNumberText(double value, QChar decimal)
{
    // Three decimals are always printed, so trimming zeros stops at the point at the latest: 10
    // gives "10.000", then "10.", then "10".
    QString s = QString::number(value, 'f', 3);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s.replace(QLatin1Char('.'), decimal);
}

QString EcrKatran6SalesLine(int plu, int check, const QDateTime &when, double quantity, double discount,
                            double amount, QChar separator, QChar decimal)
{
    return QStringList{QString::number(plu),
                       QString::number(check),
                       when.toString(QStringLiteral("dd.MM.yyyy")),
                       when.toString(QStringLiteral("hh:mm:ss")),
                       EcrNumberText(quantity, decimal),
                       EcrNumberText(discount, decimal),
                       QStringLiteral("0"),
                       EcrNumberText(amount, decimal)}
        .join(separator);
}

QString EcrTerminalLine(const QString &barcode, std::optional<double> quantity, QChar decimal)
{
    // Tests presence, not value: a quantity of 0 still writes the tab and "0".
    return quantity ? barcode + QLatin1Char('\t') + EcrNumberText(*quantity, decimal) : barcode;
}

bool EcrAppendLines(const QString &path, const QStringList &lines, QString *error)
{
    QFile f(path);
    // Append keeps earlier lines and creates a missing file; error is written only on failure and
    // must not be null then.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = QStringLiteral("Не удаётся записать файл %1: %2").arg(path, f.errorString());
        return false;
    }
    QStringEncoder cp1251("windows-1251");
    for (const QString &line : lines)
        f.write(cp1251(line + QStringLiteral("\r\n")));
    return true;
}
