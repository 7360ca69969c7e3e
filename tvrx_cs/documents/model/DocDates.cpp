/*
 * Computes and checks the dates and tax-invoice numbers of document entry. Control terms run from
 * CalcControlDate through AddDaysSkipHolidays into the page header, with the weekend and holiday
 * tests deciding which days count. The closed period takes two steps: GetClosedPeriodDate gathers
 * the login's rights and a date into a TClosedPeriod, and refuses then judges single documents
 * without touching the database. Invoice numbers travel in a TNsfEdit, whose modified flag links
 * GetNewNsfNumber with CheckNsfNumber.
 */
#include "tvrx_cs/documents/model/DocDates.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"

#include "tvrx_cs/core/model/ClosedPeriod.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"

#include "client/ProgramSettings.h"
#include "platform/base/Errors.h"
#include "platform/base/InputText.h"
#include "platform/db/Db.h"

#include <QHash>

#include <cstdlib>

namespace tvrx {

namespace {

// Limit in either direction; it also keeps the day-by-day loop of AddDaysSkipHolidays short.
constexpr int kMaxTermDays = 10000;

bool isWeekend(const QDate &d)
{
    // Qt counts Monday as 1, so 6 and 7 are Saturday and Sunday; an invalid date gives 0 and is no
    // weekend.
    return d.dayOfWeek() >= 6;
}

} // namespace

bool IsHoliday(const QDate &date)
{
    // Pairs of day and month, so {23, 2} is 23 February; the year plays no part.
    static const int days[][2] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {7, 1},
                                  {23, 2}, {8, 3}, {1, 5}, {9, 5}, {12, 6}, {4, 11}};
    if (!date.isValid())
        return false;
    for (const auto &d : days)
        if (date.day() == d[0] && date.month() == d[1])
            return true;
    return false;
}

QDate AddDaysSkipHolidays(int n, bool workingDays, const QDate &date)
{
    if (std::abs(n) > kMaxTermDays) {
        WarnEntry(QStringLiteral("Контрольный срок превышает разумные пределы! Расчет отменен"));
        return date;
    }
    QDate d = date;
    // The bound n grows while the loop runs: a day off buys one more step. One working day from
    // Friday 07.03.2025: Saturday the 8th is weekend and holiday (n = 3), Sunday makes n = 4, and
    // the fourth step ends on Tuesday the 11th.
    for (int i = 1; i <= n; ++i) {
        d = d.addDays(1);
        if (workingDays) {
            if (isWeekend(d))
                ++n;
            if (IsHoliday(d))
                ++n;
        }
    }
    return d;
}

// Start is counted and End is not. From Friday 07.03.2025 to Tuesday 11.03.2025 with working days:
// Friday gives 1, the Saturday holiday takes it back to 0, Sunday adds nothing, Monday gives 1.
int WorkDaysBetween(bool workingDays, const QDate &start, const QDate &end)
{
    if (!workingDays || !(start < end))
        return int(start.daysTo(end));
    int days = 0;
    for (QDate d = start; d < end; d = d.addDays(1)) {
        if (!IsHoliday(d))
            ++days;
        // Takes back the 1 an ordinary weekend day has just received; a weekend holiday received
        // none and so lowers the total.
        if (isWeekend(d))
            --days;
    }
    return days;
}

std::optional<QDate> ControlTermFromDays(const QDate &docDate, const QString &daysText)
{
    const QString t = daysText.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int days = t.toInt(&ok);
    // Numbers outside the limit are turned down like unreadable text; negative ones within it are
    // accepted and give a term before the document date.
    if (!ok || std::abs(days) > kMaxTermDays) {
        WarnEntry(QStringLiteral("Срок в днях %1 не является целым числом: контрольный срок не задан")
                      .arg(mrl::quoteInput(daysText)));
        return std::nullopt;
    }
    return (docDate.isValid() ? docDate : QDate::currentDate()).addDays(days);
}

QDateTime GetSQLServerDate(mrl::db::Database db)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT ") + db.dialect().currentDateTime());
    QDateTime t = v.toDateTime();
    // A value that does not convert directly is read as text such as "2025-03-07 14:05:00". If
    // that fails too, the caller gets an invalid QDateTime.
    if (!t.isValid())
        t = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return t;
}

bool TClosedPeriod::refuses(const QDate &docDate, bool isBill, bool accounted) const
{
    // The closing date itself stays open: with 01.03 as the date, a document of 28.02 can be
    // refused and one of 01.03 cannot. An invalid date on either side refuses nothing.
    if (!date.isValid() || !docDate.isValid() || !(docDate < date))
        return false;
    // Each exemption lifts its own ban alone, so an accounted bill is still refused while
    // accountedAllowed is false.
    return allClosed || (!notBillsAllowed && !isBill) || (!accountedAllowed && accounted);
}

TClosedPeriod GetClosedPeriodDate(mrl::db::Database db, const TClosedPeriodQuestion &question)
{
    // Without a callback every right counts as granted, which leads to the early return below with
    // no closing date.
    const auto allowed = [&question](const char *code) {
        return !question.allowed || question.allowed(QString::fromLatin1(code));
    };
    TClosedPeriod p;
    if (!allowed("CORR_CLOSE")) {
        p.allClosed = true;
    } else {
        p.notBillsAllowed = allowed("CORR_CLOSE_NOTSCHET");
        p.accountedAllowed = allowed("CORRDEL_CLOSE_UCH");
        // Holding both exemptions leaves nothing to refuse, so the date stays invalid and no query
        // is made.
        if (p.notBillsAllowed && p.accountedAllowed)
            return p;
    }
    if (ClosedPeriodDate().isValid()) {
        p.date = ClosedPeriodDate();
        return p;
    }
    try {
        QString sql = QStringLiteral("SELECT D_1 FROM SCLAD_R WHERE D_1 IS NOT NULL");
        mrl::db::Params params;
        if (!question.warehouseIds.isEmpty()) {
            QStringList names;
            // One named parameter per warehouse; two of them give "IN (:w0,:w1)" with the ids
            // bound separately.
            for (int i = 0; i < question.warehouseIds.size(); ++i) {
                const QString name = QStringLiteral("w%1").arg(i);
                names << QLatin1Char(':') + name;
                params.insert(name, question.warehouseIds.at(i).toInt());
            }
            sql += QStringLiteral(" AND ID_SCLAD IN (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        // Descending order puts the latest closing date in the single row asked for; the limit
        // clause comes from the dialect and has to stand last.
        sql += QStringLiteral(" ORDER BY D_1 DESC ") + db.dialect().limit(1);
        const QVariant v = db.scalar(sql, params);
        p.date = v.isNull() ? QDate() : v.toDate();
    } catch (const mrl::Error &) {
        // On a database error the period closes at today instead of being left open; refuses
        // compares strictly, so documents dated today still pass.
        p.date = QDate::currentDate();
    }
    return p;
}

bool ConfirmClosedPeriodChange(mrl::db::Database db, const QList<int> &warehouseIds, const QDate &date,
                               bool specialMode, bool *hit)
{
    if (hit)
        *hit = false;
    if (!specialMode)
        return false;
    // A warehouse listed twice is queried once.
    QList<int> seen;
    for (int id : warehouseIds) {
        if (seen.contains(id))
            continue;
        seen << id;
        const QVariant closed = db.scalar(QStringLiteral("SELECT 1 FROM SCLAD_R WHERE ID_SCLAD = :id AND C_1 = :closed"
                                                         " AND D_1 > :date"),
                                          {{"id", id}, {"closed", QStringLiteral("1")}, {"date", date}});
        if (!closed.isValid())
            continue;
        if (hit)
            *hit = true;
        // The first closed warehouse settles the answer, so the user sees one question however
        // many are closed. Any reply but AnswerOk counts as declining.
        return AskEntry({QStringLiteral("Изменения в закрытом периоде повлекут полное переформирование сводных "
                                        "документов, выгрузку проводок для бухгалтерии и переделку книг покупок и "
                                        "продаж по всем организациям! Продолжить?"),
                         TPromptKind::Warning, {AnswerOk, AnswerNo}}) != AnswerOk;
    }
    return false;
}

int GetNewNsfNumber(mrl::db::Database db, TNsfEdit &edit, int mode, int idSclad, const QString &text,
                    const QString &ownOrganisation)
{
    // Clearing needs no database, so this mode ends before the procedure call.
    if (mode == 3) {
        edit.text.clear();
        edit.modified = false;
        return -1;
    }
    int method = 0;
    if (mode == 4) {
        // In mode 4 the text carries the method, not an organisation, which is why the
        // organisation below falls back to the own one. Other texts leave method 0.
        const QString t = text.trimmed();
        if (t == QLatin1String("1") || t == QLatin1String("2") || t == QLatin1String("3"))
            method = t.toInt();
    }
    qint64 typed = 0;
    if (mode > 0) {
        const QString digits = edit.text.trimmed();
        qsizetype n = 0;
        // Just the leading digits are sent: "125/3" gives 125. An empty edit, or a number too
        // large for 64 bits, gives 0.
        while (n < digits.size() && digits.at(n).isDigit())
            ++n;
        typed = digits.left(n).toLongLong();
    }
    const QString org = text.trimmed().isEmpty() || mode == 4 ? ownOrganisation : text.trimmed();
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("I_NSF_GET_NEW"),
                                                         {{"@id_sclad", idSclad},
                                                          {"@method", method},
                                                          {"@mode", mode},
                                                          {"@nsf", typed},
                                                          {"@org", org}});
    if (mode == 0)
        edit.text = r.output(QStringLiteral("@nsf")).toString();
    // A number fetched in mode 0 counts as modified, so a later CheckNsfNumber registers it; after
    // other modes the flag drops and a repeated check does nothing.
    edit.modified = mode == 0;
    return r.output(QStringLiteral("@method")).toInt();
}

void CheckNsfNumber(mrl::db::Database db, TNsfEdit &edit, int idSclad, const QString &organisation,
                    const QString &ownOrganisation)
{
    if (edit.modified && !edit.text.trimmed().isEmpty())
        GetNewNsfNumber(db, edit, 2, idSclad, organisation, ownOrganisation);
}

QString FixKeyboardLayout(const QString &text)
{
    // The keys of the Russian layout and what the US layout puts on them.
    static const QHash<QChar, QChar> keys = [] {
        // The two strings are matched by position and must keep equal length and order; a
        // character added to one needs its partner in the other.
        const QString ru = QStringLiteral("ёйцукенгшщзхъфывапролджэячсмитьбюЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ№");
        const QString us = QStringLiteral("`qwertyuiop[]asdfghjkl;'zxcvbnm,.~QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>#");
        QHash<QChar, QChar> map;
        for (qsizetype i = 0; i < ru.size(); ++i)
            map.insert(ru.at(i), us.at(i));
        return map;
    }();
    QString out = text;
    // Characters without an entry stay as they are, so "ФИ-7" becomes "AB-7" and a second pass
    // changes nothing.
    for (QChar &c : out)
        c = keys.value(c, c);
    return out;
}

bool TakeTaxInvoiceNumber(TDocEntryModel &entry, int page, int number)
{
    if (number <= 0)
        return false;
    TPageHeader &h = entry.header(page);
    // An empty edit is filled without a question; refusing leaves both number and date untouched.
    if (!h.byBill.trimmed().isEmpty() &&
        AskEntry({QStringLiteral("Заменить номер и дату счета-фактуры?"), TPromptKind::Confirmation,
                  {AnswerYes, AnswerNo}}) != AnswerYes)
        return false;
    h.byBill = QString::number(number);
    entry.doc.values(page).AdditionalInfo.SCH_DATE = h.date.trimmed().left(20);
    return true;
}

void CalcControlDate(TDocEntryModel &entry, int page, int mode, std::optional<int> days)
{
    TPageHeader &h = entry.header(page);
    // Set before any early return, so a term from an earlier call does not survive when no new one
    // is calculated.
    h.controlTerm = QStringLiteral("00.00.0000");
    if (mode == 0)
        return;
    const TCommonSettings &c = ProgramSettings().common;
    const int pageDays = page == PageOutgoing ? c.Contrlr_Date : page == PageBill ? c.Contrl_Date : c.Contrlp_Date;
    const bool pageSwitch = page == PageOutgoing ? c.YesContrlr_Date : page == PageBill ? c.YesContrl_Date : c.YesContrlp_Date;
    // With the switch off, a mode other than 1 gives -1 even when days were passed in. Zero days
    // is a valid term, the document date itself.
    const int n = mode == 1 || pageSwitch ? days.value_or(pageDays) : -1;
    if (n < 0)
        return;
    QDate date = QDate::fromString(h.date.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid())
        date = QDate::currentDate();
    // With a header date of 07.03.2025, one day and SrokBankDay on, the term becomes "11.03.2025";
    // with it off, "08.03.2025".
    h.controlTerm = AddDaysSkipHolidays(n, entry.settings.windowBool(QStringLiteral("SrokBankDay")), date)
                        .toString(QStringLiteral("dd.MM.yyyy"));
}

bool CorrectionDayRefused(const TDocEntryModel &entry, int page)
{
    const TPageState &state = entry.doc.state(page);
    // The right is tested before the date callback, so a login holding it skips that call. Without
    // a callback nothing is refused.
    return entry.env.notLastDocDate && PageRightDenied(TPageRight::CorrLastDay, page) &&
           entry.env.notLastDocDate(state.CorrDocDate);
}

} // namespace tvrx
