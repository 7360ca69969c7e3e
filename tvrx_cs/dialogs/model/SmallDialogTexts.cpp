/*
 * Captions, version lines and function lists are built here from plain values, with no state kept
 * between calls. The lists of function names and explanations are matched by position, so they
 * have to be changed together. A chosen function and its argument are finally joined into formula
 * text.
 */
#include "tvrx_cs/dialogs/model/SmallDialogTexts.h"

#include "client/RunFormats.h"

namespace tvrx {

int FilterStartYear(const QDate &start)
{
    if (!start.isValid())
        return QDate::currentDate().year();
    // Sections count from 0, so "05.03.2024" gives section 2, "2024".
    return start.toString(QStringLiteral("dd.MM.yyyy")).section(u'.', 2).toInt();
}

QString ServerKindText(int edition)
{
    // The edition code is the index into this table. Codes outside 0 to 5 fall back to the first
    // entry; a new kind needs the bound below raised too.
    static const char *const kinds[] = {"Неизвестен", "MS SQL Server 6.5", "MSDE", "MS SQL Server 7.0", "MSDE 2000",
                                        "MS SQL Server 2000"};
    return QString::fromUtf8(edition >= 0 && edition < 6 ? kinds[edition] : kinds[0]);
}

QString AboutVersionText(const QString &version)
{
    // The limit covers the prefix as well: its 9 characters leave 50 for the version.
    return (QStringLiteral("Версия - ") + version).left(59);
}

QString AboutServerText(int edition)
{
    return QStringLiteral("Сервер: ") + ServerKindText(edition);
}

namespace {

QString monthName(const QDate &date)
{
    return LongMonthName(date.month());
}

} // namespace

QString CalendarCreateCaption(const QDate &date)
{
    return monthName(date) + u' ' + QString::number(date.year()) + QStringLiteral("  ");
}

QString CalendarButtonCaption(const QDate &date)
{
    return monthName(date) + u' ' + QString::number(date.year());
}

QString CalendarKeyCaption(const QDate &date)
{
    return QStringLiteral("Календарь  ") + QString::number(date.year()) + QStringLiteral("  ") + monthName(date);
}

// Qt keeps the day within the target month: one month back from 31 March is the last day of
// February, and moving forward again does not restore the 31st.
QDate CalendarKeyMove(const QDate &date, int key, bool ctrl)
{
    if (key == Qt::Key_PageUp)
        return ctrl ? date.addYears(-1) : date.addMonths(-1);
    if (key == Qt::Key_PageDown)
        return ctrl ? date.addYears(1) : date.addMonths(1);
    return date;
}

QStringList StdFunctionNames()
{
    return {"ДАТА", "НОМЕР", "НОМЕР_ГОДА", "НОМЕР_ОРГ", "НОМЕР_ГОДА_ОРГ", "НОМЕР_1", "НОМЕР_ГОДА_1", "НОМЕР_ОРГ_1",
            "НОМЕР_ГОДА_ОРГ_1"};
}

// The order is the date, four numbering texts, then the same four with the note about saving. This
// mirrors StdFunctionNames, where the last four names end in "_1".
QStringList StdFunctionComments()
{
    const QString a = QStringLiteral("Подставляется максимальный номер для текущего типа документа");
    const QString b = QStringLiteral("Функция вычисляется при сохранении документа.\n\r");
    const QStringList numbers{a + u'.', a + QStringLiteral(" в текущем году."),
                              a + QStringLiteral(" для текущей организации пользователя."),
                              a + QStringLiteral(" в текущем году для текущей организации пользователя.")};
    QStringList all{QStringLiteral("Подставляется текущая дата.")};
    all << numbers;
    for (const QString &n : numbers)
        all << b + n;
    return all;
}

QStringList StdParamFunctionNames()
{
    return {"МОЯ_ОРГ", "НОМЕР_СКЛАД", "НОМЕР_СЧЁТЧИК", "ПОДПИСЬ"};
}

QStringList StdOrgFieldNames()
{
    return {"NAME_USER",  "NAMEP_USER", "BANK_USER",  "SCT_B_USER", "COD_B_USER",  "TOWNB_USER", "PST_B_USER",
            "ADRES_USER", "INDEX_USER", "INFORM_PAR", "SCT_2_USER", "CP_1",        "CP_2",       "TEL1_SER",
            "TEL2_SER",   "FAX_SER",    "DOLG",       "REGIS_SER",  "DOPRG_SER",   "KNTRS_SER",  "EMAIL_SER",
            "MY_ORGANIZ", "SKIDKAPRCNT", "DOLGVALUT", "VALUTA",     "OKONH_USER",  "OKPO_USER",  "KREDIT"};
}

QStringList StdSignerNames()
{
    return {"ДИРЕКТОР", "ФИНДИРЕКТОР", "ГЛАВБУХ", "КАССИР"};
}

// "ПОДПИСЬ" with "КАССИР" gives "=ПОДПИСЬ(КАССИР)"; "ДАТА" alone gives "=ДАТА( )".
QString StdFunctionCall(const QString &function, const QString &argument)
{
    return u'=' + function + (argument.isEmpty() ? QStringLiteral("( )") : u'(' + argument + u')');
}

} // namespace tvrx
