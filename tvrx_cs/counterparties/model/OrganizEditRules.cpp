/*
 * Free functions behind the counterparty edit window: they convert field values, read and save the
 * additional information, and locate the card form file. The two invoice names have no columns
 * here; they live inside the INFORM_PAR text between marker characters, so a caller reads the
 * text, extracts or puts the names, and saves the whole text back. Extraction and replacement
 * share one marker search and therefore agree on which pair counts.
 */
#include "tvrx_cs/counterparties/model/OrganizEditRules.h"

#include "tvrx_cs/counterparties/model/PartnerTypes.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QFileInfo>

namespace tvrx {

namespace {

// Positions of the first Open and the first Close, when Open comes first.
bool invoiceMarkers(const QString &text, QChar open, QChar close, qsizetype &from, qsizetype &to)
{
    // Both searches start at the beginning of the text, so in "a>b<c>" the closing mark at 1
    // precedes the opening one at 3 and the pair does not count.
    from = text.indexOf(open);
    to = text.indexOf(close);
    return from >= 0 && to > from;
}

QString invoicePut(const QString &text, QChar open, QChar close, const QString &value)
{
    qsizetype from = 0;
    qsizetype to = 0;
    // Both markers survive the replacement: left keeps the opening one and mid starts at the
    // closing one, so "x <A> y" with the value B becomes "x <B> y".
    if (invoiceMarkers(text, open, close, from, to))
        return text.left(from + 1) + value + text.mid(to);
    return text + open + value + close;
}

QString invoiceTake(const QString &text, QChar open, QChar close)
{
    qsizetype from = 0;
    qsizetype to = 0;
    return invoiceMarkers(text, open, close, from, to) ? text.mid(from + 1, to - from - 1) : QString();
}

} // namespace

TInvoiceNames ExtractInvoiceNames(const QString &inform)
{
    return {invoiceTake(inform, u'<', u'>'), invoiceTake(inform, u'{', u'}')};
}

QString PutInvoiceNames(const QString &inform, const TInvoiceNames &names)
{
    // The curly pair is put into the result of the angle pair, so one string carries both names.
    // An empty name still writes its markers.
    return invoicePut(invoicePut(inform, u'<', u'>', names.shortName), u'{', u'}', names.fullName);
}

QVariant CreditAfterSwitch(const QVariant &kredit, bool on)
{
    // Text of blanks counts as empty too, while a stored 0 is a value and stays as it is.
    const bool empty = !kredit.isValid() || kredit.isNull() || kredit.toString().trimmed().isEmpty();
    if (on)
        return empty ? QVariant(0.0) : kredit;
    return QVariant();
}

QString DopRegAfterDoubleClick(const QString &current, const QString &value)
{
    return current == value ? QString() : value;
}

QString PartnerFieldText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    // Fifteen significant digits hide binary rounding noise: 12.50 shows as "12.5" and 0.1 as
    // "0.1".
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString().trimmed();
}

QString ReadPartnerInform(mrl::db::Database db, const QString &code)
{
    return db.scalar(QStringLiteral("SELECT INFORM_PAR FROM _PARTNER WHERE N_USER = :code"), {{"code", code}}).toString();
}

void SavePartnerInform(mrl::db::Database db, const QString &code, const QString &text)
{
    // An explicit transaction: on SQLite an implicit one stays open while
    // another statement of the connection (a window's list) is unfinished.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // The count of updated rows is the only sign that the code exists; with zero rows the throw
    // comes before the commit. An empty text is bound as an empty variant, not as a zero-length
    // string.
    if (db.exec(QStringLiteral("UPDATE _PARTNER SET INFORM_PAR = :text WHERE N_USER = :code"),
                {{"text", text.isEmpty() ? QVariant() : QVariant(text)}, {"code", code}})
        == 0)
        throw mrl::Error(QStringLiteral("Дополнительная информация не сохранена: организация \"%1\" не найдена.").arg(code));
    tx.commit();
}

QString PartnerCardFormName(bool payerCard)
{
    return payerCard ? QStringLiteral("ОргДопРеквизиты.rpt") : QStringLiteral("ОргКарточка.rpt");
}

QString FindPartnerCardForm(const QString &clientFolder, const QString &programFolder, bool payerCard)
{
    // The order decides: a form in the client folder takes precedence over the program's own.
    for (const QString &folder : {clientFolder, programFolder}) {
        // A folder written the Windows way ends in a backslash: never doubled, never kept.
        QString base = folder.trimmed();
        // The size test leaves a lone "/" intact, since cutting it would turn the root folder into
        // an empty name.
        while (base.size() > 1 && (base.endsWith(QLatin1Char('\\')) || base.endsWith(QLatin1Char('/'))))
            base.chop(1);
        if (base.isEmpty())
            continue;
        const QString path = mrl::folders::withSlash(base) + PartnerCardFormName(payerCard);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace tvrx
