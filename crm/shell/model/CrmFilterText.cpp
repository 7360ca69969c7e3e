/*
 * Puts a window's active filter variables into one line of text for captions and exports.
 * DescribeActiveOtbors walks kOrder, finds each variable by the id made from its name, takes the
 * caption from CrmVarTable and chooses the wording by the variable's dynamic type. Dates go on to
 * DescribePeriod, which gets its month words from MonthName. The variables are only read, and what
 * stays between calls is constant tables.
 */
#include "crm/shell/model/CrmFilterText.h"

#include "crm/shell/model/CrmFilterVars.h"

namespace crm {

namespace {

// The order of the description; SecUser and SecMyOrg are never described.
const char *const kOrder[] = {
    "OrgMORG", "OrgNU", "OrgAU", "OrgIU", "OrgDRNU", "OrgV", "OrgPSTB", "OrgTB", "OrgCP2", "OrgCP1", "OrgKS", "OrgSR",
    "OrgSR2", "OrgSP", "OrgSP2", "OrgP", "OrgRD", "OrgPT", "OrgPLEV", "OrgPINIT", "OrgREGION", "OrgTOWN", "OrgInform",
    "CntD", "CntN", "CntP", "CntSM", "CntIN", "CntCV", "CntPR", "CntDT", "CntUCR", "CntUCOR", "CntRes", "DogNumCont",
    "StNumCont", "CntPs", "DogD", "DogN", "DogTD", "DogSD", "DogSM", "DogCK", "DogDT", "DogDTE", "DogUCR", "DogUCOR",
    "DogNum", "DogDopNum", "DogMYOrg", "Tech", "ManUS", "StDB", "StDE", "StSD", "StCD", "StDS", "StCN", "StUCR", "StUCOR",
    "TskDB", "TskDE", "TskPR", "TskTT", "TskUCR", "TskUFor", "TskHist"};

// The pointer goes into CrmVarTable's static list, so it stays valid after the call. A name
// without a row gives nullptr, and the caller then leaves that variable out.
const TCrmVarInfo *infoOf(const char *name)
{
    for (const TCrmVarInfo &v : CrmVarTable())
        if (qstrcmp(v.name, name) == 0)
            return &v;
    return nullptr;
}

// The five built-in tabs are searched before the user's, so a user tab that reuses "Д" is still
// shown as "Дилеры". An empty or longer text matches nothing and ends in "ОШИБКА!".
QString tabName(const QString &letter, const QList<TOrgTab> &userTabs)
{
    static const QList<TOrgTab> own{{QChar(u'П'), QStringLiteral("Партнеры")},
                                    {QChar(u'Д'), QStringLiteral("Дилеры")},
                                    {QChar(u'Т'), QStringLiteral("Поставщики")},
                                    {QChar(u'К'), QStringLiteral("Покупатели")},
                                    {QChar(u'Я'), QStringLiteral("Моя")}};
    for (const auto &list : {own, userTabs})
        for (const TOrgTab &t : list)
            if (letter.size() == 1 && t.letter == letter[0])
                return t.caption;
    return QStringLiteral("ОШИБКА!");
}

QString machineryNames(QString text)
{
    const int mark = int(text.indexOf(QLatin1String("-?-")));
    if (mark >= 0)
        text.remove(0, mark + 3);
    const int end = int(text.indexOf(QLatin1String("-?" "?-")));
    if (end >= 0)
        text.truncate(end);
    // One pass can leave doubles behind (",,," becomes ",,"), hence the loop until none is found.
    while (text.contains(QLatin1String(",,")))
        text.replace(QLatin1String(",,"), QLatin1String(","));
    return text;
}

QString shortDate(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

QString MonthName(int month, int form)
{
    static const char *const genitive[] = {"Января", "Февраля", "Марта", "Апреля", "Мая", "Июня",
                                           "Июля", "Августа", "Сентября", "Октября", "Ноября", "Декабря"};
    static const char *const nominative[] = {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь",
                                             "Июль", "Август", "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    // This also guards the array index below: an invalid QDate has month 0, which would read at
    // -1.
    if (month < 1 || month > 12)
        return QStringLiteral("ошибка");
    if (form == 1)
        return QString::fromUtf8(genitive[month - 1]);
    if (form == 2)
        return QString::fromUtf8(nominative[month - 1]);
    return {};
}

QString DescribePeriod(const QDate &start, const QDate &end)
{
    const int d1 = start.day(), m1 = start.month(), y1 = start.year();
    const int d2 = end.day(), m2 = end.month(), y2 = end.year();
    const QString year = QStringLiteral(" %1 г.").arg(y1);
    const QString joined = shortDate(start) + QLatin1Char('-') + shortDate(end);
    if (y1 != y2)
        return joined;
    // Taken from the end date itself, so 29 February counts as a month's end in a leap year and 28
    // February does not.
    const bool wholeEnd = d2 == end.daysInMonth();
    if (m1 == m2) {
        if (d1 == d2)
            return QString::number(d1) + QLatin1Char(' ') + MonthName(m1, 1) + year;
        if (d1 == 1 && wholeEnd)
            return QStringLiteral("за ") + MonthName(m1, 2) + year;
        return QStringLiteral("c %1 по %2 ").arg(d1).arg(d2) + MonthName(m1, 1) + year;
    }
    // Only whole months reach the table, and only the listed spans have words: 01.01 to 30.06.2005
    // gives "за полугодие 2005 г.", while 01.02 to 30.06.2005 falls through to the two dates. The
    // full year's text is just "за", since the year is appended.
    if (d1 == 1 && wholeEnd) {
        const struct {
            int from, to;
            const char *text;
        } spans[] = {{1, 3, "за 1 квартал"}, {4, 6, "за 2 квартал"}, {7, 9, "за 3 квартал"}, {10, 12, "за 4 квартал"},
                     {1, 6, "за полугодие"}, {1, 9, "за 9 месяцев"}, {1, 12, "за"}};
        for (const auto &s : spans)
            if (m1 == s.from && m2 == s.to)
                return QString::fromUtf8(s.text) + year;
    }
    return joined;
}

QString DescribeActiveOtbors(const tvrx::TVarList &list, const QList<TOrgTab> &userTabs)
{
    QString out;
    for (const char *name : kOrder) {
        tvrx::TVar *var = list.FindByID(CrmVarId(name));
        const TCrmVarInfo *info = infoOf(name);
        if (!var || !var->Active() || !info)
            continue;
        const QString caption = QString::fromUtf8(info->desc ? info->desc : name);
        // OrgMORG and Tech are told apart by name first, because both are TVarStringCompare and
        // the general string branch would print their raw values.
        if (qstrcmp(name, "OrgMORG") == 0) {
            if (auto *t = dynamic_cast<TVarStringCompare *>(var))
                out += QStringLiteral("Закладка=") + tabName(t->Value(), userTabs) + QLatin1Char(',');
        } else if (qstrcmp(name, "Tech") == 0) {
            if (auto *t = dynamic_cast<TVarStringCompare *>(var))
                out += QStringLiteral("Техника=") + machineryNames(t->Value());
        } else if (auto *t = dynamic_cast<TVarStringCompare *>(var)) {
            // Any non-zero compare kind is shown as a partial match: "ООО" under OrgNU gives "Имя
            // партнёра=%ООО%,", and with kind 0 "Имя партнёра=ООО,".
            out += t->CompareKind() != 0 ? caption + QStringLiteral("=%") + t->Value() + QStringLiteral("%,")
                                         : caption + QLatin1Char('=') + t->Value() + QLatin1Char(',');
        } else if (auto *u = dynamic_cast<TVarUser *>(var)) {
            // TVarUser has to be tested before TVarInt, its base, or the user's number would be
            // printed instead of the text.
            out += caption + QLatin1Char('=') + u->Text() + QLatin1Char(',');
        } else if (auto *i = dynamic_cast<TVarInt *>(var)) {
            out += caption + QLatin1Char('=') + QString::number(i->Value()) + QLatin1Char(',');
        } else if (auto *b = dynamic_cast<TVarBoolean *>(var)) {
            out += caption + QStringLiteral("=\"") + (b->Value() ? QStringLiteral("ДА") : QStringLiteral("НЕТ")) + QStringLiteral("\",");
        } else if (auto *d = dynamic_cast<TVarDate *>(var)) {
            // The times are dropped, so an end kept as 23:59:59 still counts as that same day.
            out += caption + QLatin1Char('=') + DescribePeriod(d->DateFrom().date(), d->DateTo().date()) + QLatin1Char(',');
        }
    }
    out.chop(1);
    return out;
}

} // namespace crm
