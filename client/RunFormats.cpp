/*
 * Fixes how the run writes and reads numbers and dates, independent of the machine's settings.
 * StartProgramRun ties the steps together: it needs an existing application object, loads Qt's
 * Russian texts, hands the arguments to the command line and then sets the default locale. The
 * conversion functions work without that start-up, since they name their formats or the C locale
 * themselves.
 */
#include "client/RunFormats.h"

#include "platform/base/CommandLine.h"

#include <QCoreApplication>

#include "platform/base/TimeZone.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include <cmath>

namespace tvrx {

const QChar ProgramDateSeparator = QLatin1Char('.');
const QString ProgramDateFormat = QStringLiteral("dd.MM.yyyy");
const QString ProgramDateMask = QStringLiteral("99.99.9999;1; ");

void FixRunFormats()
{
    QLocale c = QLocale::c();
    // Group separators are neither written nor accepted: 1234 is written without a comma, and
    // "1,234" is refused.
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(c);
    mrl::FixTimeZoneLookup();
}

void InstallQtRussian()
{
    // The application object owns the translator, so it stays alive while installed; one that
    // failed to load is deleted at once.
    auto *russian = new QTranslator(QCoreApplication::instance());
    if (russian->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(russian);
    else
        delete russian;
}

QLocale ProgramLanguage()
{
    return QLocale(QLocale::Russian, QLocale::Russia);
}

QString LongMonthName(int month)
{
    QString name = ProgramLanguage().standaloneMonthName(month, QLocale::LongFormat);
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

QString FormatFloat(double value, int decimals)
{
    // Negative zero compares equal to zero, so this assignment drops its sign.
    if (value == 0)
        value = 0;   // never "-0"
    QString s = decimals < 0 ? QString::number(value, 'g', 15) : QString::number(value, 'f', decimals);
    // With 2 decimals -0.004 becomes "-0.00"; nothing remains without signs, zeros and points, so
    // the minus goes. "-0.05" leaves "5" and keeps it.
    if (decimals >= 0 && s.startsWith(QLatin1Char('-')) && QString(s).remove(QRegularExpression(QStringLiteral("[-0.]"))).isEmpty())
        s.remove(0, 1);   // "-0.00" after rounding
    return s;
}

double StrToFloat(const QString &text, bool *ok)
{
    bool good = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &good);
    if (good && !std::isfinite(v))
        good = false;
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

QString FormatDate(const QDate &date) { return date.isValid() ? date.toString(ProgramDateFormat) : QString(); }

QDate ParseDate(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    // The pattern checks only the digits; QDate itself turns 31.02.2024 into an invalid date.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QStringList StartProgramRun()
{
    InstallQtRussian();
    QStringList params = QCoreApplication::arguments();
    if (!params.isEmpty())
        params.removeFirst();
    mrl::CommandLine::set(params);
    FixRunFormats();
    return params;
}

} // namespace tvrx
