/*
 * Carries out the payment register's changing commands, taking rights and dialogs as callbacks so
 * that the window stays outside. One helper answers the rights questions for the mark items,
 * correction and deletion. The marking functions take no rights, so the caller consults
 * PaymentMarkItemsEnabled beforehand. Deletion first looks for paid goods documents and reaches
 * the shared document deletion only when nothing refuses it.
 */
#include "tvrx_cs/registers/model/PaymentRegisterCommands.h"

#include "tvrx_cs/registers/model/RegisterMarks.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/Procedure.h"

namespace tvrx {

namespace {

bool payAllows(const TPaymentRights &allowed, const char *code)
{
    // An empty function grants every right; calling it unchecked would throw
    // std::bad_function_call.
    return !allowed || allowed(QString::fromLatin1(code));
}

QString payDateText(const QVariant &v)
{
    // A date that arrives as text is read from its first ten characters, so "2024-03-05 00:00:00"
    // gives 05.03.2024. Null or unreadable values give an empty string.
    const QDate d = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                        ? v.toDate()
                        : QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

TPaymentMarkItems PaymentMarkItemsEnabled(const TPaymentRights &allowed)
{
    return {payAllows(allowed, "OTMET_PLATDOC"), payAllows(allowed, "SNYAT_OTMET_PLATDOC")};
}

bool TogglePaymentMark(mrl::db::Database db, int plt, bool marked)
{
    // Writes the opposite of the caller's Marked without reading the stored mark first. A "rows"
    // output of 0 is taken to mean that the payment is gone.
    if (mrl::db::callProcedure(db, QStringLiteral("I_SET_OTMETKA"),
                               {{"table", QStringLiteral("SCL_PLAT")}, {"key", plt}, {"value", !marked}})
            .output(QStringLiteral("rows"))
            .toInt() == 0)
        throw mrl::Error(RecordGoneText());
    return !marked;
}

bool MarkAllPayments(mrl::db::Database db, const QString &keySelect, const mrl::db::Params &params, bool value,
                     const std::function<TDeleteAnswer(const QString &)> &confirm)
{
    const QString question = value ? QStringLiteral("Вы действительно хотите отметить все документа данного отбора реестра?")
                                   : QStringLiteral("Вы действительно хотите снять отметку со всех документов данного отбора реестра?");
    // Closing the question is no consent.
    if (!confirm || confirm(question) != TDeleteAnswer::Ok)
        return false;
    // Reached only after OK; without a Confirm callback nothing is written. True means the command
    // ran, not that the selection held any payment.
    MarkFilteredPayments(db, keySelect, params, value);
    return true;
}

std::optional<QString> PaymentCorrectionRefusal(bool marked, const TPaymentRights &allowed)
{
    if (marked && !payAllows(allowed, "CORR_OTMPLATDOC"))
        return QStringLiteral("Вам не разрешается доступ к данной функции программы!");
    return std::nullopt;
}

std::optional<QString> PaymentDeletionRefusal(mrl::db::Database db, int plt, const TPaymentRights &allowed)
{
    if (payAllows(allowed, "DElPlatWithNakl"))
        return std::nullopt;
    // The number comes from the document the line pays.
    mrl::db::Query q(db, QStringLiteral("SELECT P.UNICUM_NUM, N.N_PLAT_POR, N.DOPN_SCHET, P.DATE_PREDM FROM SCL_PMOV P"
                                        " LEFT JOIN SCL_NAKL N ON N.UNICUM_NUM = P.UNICUM_NUM WHERE P.UNICUM_PLT = :p"
                                        " AND P.UNICUM_NUM IS NOT NULL ORDER BY P.NUM_PREDMT"));
    q.bind("p", plt);
    q.exec();
    if (!q.next())
        return std::nullopt;
    // Rounding to an integer keeps long numbers out of exponent form: 1234567 with suffix "а"
    // reads "1234567а". The LEFT JOIN lets a line without its document refuse too, with an empty
    // number.
    const QString number =
        (q.isNull(1) ? QString() : QString::number(qRound64(q.value(1).toDouble()))) + q.value(2).toString().trimmed();
    return QStringLiteral("Есть накладная ном-%1, дата-%2 (уник.ном.-%3) по платежу. Удаление запрещено!!!")
        .arg(number, payDateText(q.value(3)))
        .arg(q.value(0).toInt());
}

TDeleteOutcome DeletePaymentFromRegister(mrl::db::Database db, int plt, const TPaymentRights &allowed,
                                         const TDeleteSettings &settings, const TDeletedRecord &record,
                                         const TDeleteDialogs &dialogs)
{
    if (const std::optional<QString> refusal = PaymentDeletionRefusal(db, plt, allowed)) {
        if (dialogs.warn)
            dialogs.warn(*refusal);
        return {};
    }
    return DeleteRegisterDocs(db, 1, plt, 0, settings, record, dialogs);
}

std::optional<TContractNumber> ParseContractNumber(const QString &text, QString *error)
{
    const QString t = text.trimmed();
    const qsizetype slash = t.indexOf(QLatin1Char('/'));
    // Only the first slash divides, so "12/3/4" gives 12 and "3/4". Blank text, "/А" and numbers
    // beyond int all fail the conversion below.
    const QString number = slash < 0 ? t : t.left(slash).trimmed();
    bool ok = false;
    const int n = number.toInt(&ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("Номер договора \"%1\" должен быть числом").arg(number);
        return std::nullopt;
    }
    return TContractNumber{n, slash < 0 ? QString() : t.mid(slash + 1)};
}

} // namespace tvrx
