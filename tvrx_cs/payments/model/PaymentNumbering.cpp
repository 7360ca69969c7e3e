/*
 * Keeps the payment numbering mode and counters in NSF_ORG and runs the DBF import. The mode is
 * packed into the name of one warehouse 0 row and unpacked on reading; changes to the mode or a
 * counter go through server procedures. Typed counter text is parsed before it can be stored. The
 * import has two stages: the table is first read whole into groups, then each group is offered to
 * the payment through hooks, so the loop itself touches neither the database nor the page.
 */
#include "tvrx_cs/payments/model/PaymentNumbering.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "server/payments/PaymentProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/office/DbfTable.h"

#include <QMap>

#include <cmath>

namespace tvrx {

using mrl::db::Database;

namespace {

const QChar kNumberingMark(0xA0);

} // namespace

TPaymentNumbering ReadPaymentNumbering(Database db)
{
    // The settings sit in the name itself: the mark, the letter L, then three flag characters.
    // LIKE therefore finds the row whatever its flags are.
    const QString key = db.scalar(QStringLiteral("SELECT NAME_USER FROM NSF_ORG WHERE ID_SCLAD = 0 AND NAME_USER LIKE :m"),
                                  {{"m", QString(kNumberingMark) + QStringLiteral("L%")}})
                            .toString();
    // Padding to three characters keeps the at() calls in range; a short or empty key reads as
    // method 0 without a counter. Flags "101" give method 1 by counter, "011" give method 2 by
    // counter.
    const QString code = key.mid(2, 3).leftJustified(3, QLatin1Char(' '));
    TPaymentNumbering n;
    n.method = (code.at(0) == QLatin1Char('1') ? 1 : 0) + (code.at(1) == QLatin1Char('1') ? 2 : 0);
    n.byCounter = code.at(2) == QLatin1Char('1');
    return n;
}

void SetPaymentNumbering(Database db, int method, bool byCounter)
{
    mrl::db::callProcedure(db, QStringLiteral("I_SET_PLAT_NUMBERING"), {{"@method", method}, {"@counter", byCounter}});
}

QString PaymentNumberingCaption(int method)
{
    // Method 0 and any value outside 1..3 share the per-warehouse caption.
    switch (method) {
    case 1:
        return QStringLiteral("  Сквозную по всем складам");
    case 2:
        return QStringLiteral("  По складу и по организации");
    case 3:
        return QStringLiteral("  Сквозную и по организации");
    default:
        return QStringLiteral("  По складу");
    }
}

QString PaymentNumberingQuestion(int method, bool byCounter)
{
    return QStringLiteral("Установить нумерацию \"") + PaymentNumberingCaption(method) +
           (byCounter ? QStringLiteral(" по счетчику") : QString()) + QStringLiteral("\"?");
}

QString PaymentKindCode(bool receipt, bool bank)
{
    return QString(receipt ? u'П' : u'Р') + QString(bank ? u'Б' : u'К');
}

QString PaymentKindCaption(bool receipt, bool bank)
{
    if (bank)
        return receipt ? QStringLiteral("Приход по банку") : QStringLiteral("Платежное поручение");
    return receipt ? QStringLiteral("Приходный ордер") : QStringLiteral("Расходный ордер");
}

std::optional<int> ParsePaymentCounter(const QString &text)
{
    const QString t = text.trimmed();
    // Nine digits at most keep toInt() from overflowing: 999999999 still fits an int. The digit
    // check below also refuses signs, so "-5" gives none while "007" gives 7.
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return t.toInt();
}

QString BadPaymentCounterMessage()
{
    return QStringLiteral("Значение счетчика должно быть целым неотрицательным числом");
}

int ReadPaymentCounter(Database db, const TPaymentCounterScope &s)
{
    return db.scalar(QStringLiteral("SELECT N_3 FROM NSF_ORG WHERE ID_SCLAD = :s AND NAME_USER = :nu"),
                     {{"s", s.warehouse}, {"nu", srv::PaymentCounterKey(s.receipt, s.bank, s.ownOrg.trimmed())}})
        .toInt();
}

void SetPaymentCounter(Database db, const TPaymentCounterScope &s, int value)
{
    mrl::db::callProcedure(db, QStringLiteral("I_SET_PLAT_COUNTER"),
                           {{"@id_sclad", s.warehouse},
                            {"@receipt", s.receipt},
                            {"@bank", s.bank},
                            {"@org", s.ownOrg},
                            {"@value", value}});
}

QList<TDbfPaymentRow> ReadDbfPaymentRows(const QString &path)
{
    mrl::office::DbfReader in(path);
    const int article = in.requireField(u"NAME_PREDM");
    const int price = in.requireField(u"CENA_PREDM");
    const int quantity = in.requireField(u"KOLC_PREDM");
    // Prices compared as the file writes them, so that one price is one group.
    QMap<std::pair<QString, double>, double> groups;
    while (in.next()) {
        const QString a = in.text(article).trimmed();
        const double p = in.number(price).value_or(0);
        // A repeated article and price adds to its group: quantities 2 and 3 at 10.5 become one
        // row of 5. Empty prices and quantities count as 0.
        groups[{a, p}] += in.number(quantity).value_or(0);
    }
    QList<TDbfPaymentRow> rows;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        rows << TDbfPaymentRow{it.key().first, it.key().second, it.value()};
    return rows;
}

bool ImportDbfPayment(const QList<TDbfPaymentRow> &rows, const TDbfImportHooks &hooks)
{
    bool ask = true;
    // One unit of the last rouble decimal, 0.01 at precision 2: a line price of 10.004 against 10
    // passes silently, 10.02 is reported.
    const double tolerance = std::pow(10.0, -hooks.roublePrecision);
    for (const TDbfPaymentRow &row : rows) {
        double linePrice = 0;
        // A row that found unpaid lines never reaches the question; a differing price only warns,
        // and the lines stay added.
        const int added = hooks.selectUnpaid(row, &linePrice);
        if (added > 0) {
            if (std::abs(linePrice - row.price) > tolerance)
                hooks.warn(QStringLiteral("Арт.%1: Цена в накладной (%2) не соответствует заданной (%3)")
                               .arg(row.article, QString::number(linePrice, 'f', hooks.roublePrecision).trimmed(),
                                    QString::number(row.price)));
            continue;
        }
        // An earlier All silences this question alone; price warnings still appear.
        if (!ask)
            continue;
        const QString priceText = row.price >= 0 ? QStringLiteral(", цена ") + QString::number(row.price) : QString();
        const int answer =
            hooks.askContinue(QStringLiteral("Арт.%1%2: Неоплаченных нет. Продолжить импорт?").arg(row.article, priceText));
        if (answer == AnswerAll)
            ask = false;
        else if (answer != AnswerYes)
            return false;
    }
    return true;
}

} // namespace tvrx
