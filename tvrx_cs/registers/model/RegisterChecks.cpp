/*
 * Decides whether a document of the register may be corrected or deleted, and finds the invoice
 * made from a bill or the bill behind an invoice. Each check returns an empty refusal to let the
 * document pass, and the combined checks stop at the first refusal, so their order decides which
 * reason the user sees. Values come from the row as the register shows it where possible and are
 * otherwise read from the live or archive table, chosen by row.archive. User rights are asked
 * through the environment passed to the checks.
 */
#include "tvrx_cs/registers/model/RegisterChecks.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <optional>

namespace tvrx {

namespace {

// Cyrillic letters, compared with TYPE_DOC and with the row's kind; the Latin letters that look
// the same do not match.
const QString kBill = QStringLiteral("С");
const QString kIncoming = QStringLiteral("П");
const QString kOutgoing = QStringLiteral("Р");
const QString kAssembly = QStringLiteral("Б");

// The rights of a kind: correct, day, delete live, delete archived.
struct KindRights {
    const char *kind;
    const char *correct, *day, *remove, *removeArchived;
};
// The letters are UTF-8 and are decoded in rightsOf, while the right codes are plain Latin. A kind
// without an entry here can be neither corrected nor deleted.
const KindRights kKindRights[] = {
    {"П", "CORR_PRNAKL", "CORR_PRIH_DAY", "IDELETE_PRNAKL", "IARCDELETE_PRNAKL"},
    {"Р", "CORR_RHNAKL", "CORR_RASH_DAY", "IDELETE_RHNAKL", "IARCDELETE_RHNAKL"},
    {"С", "CORR_SCHET", "CORR_SHET_DAY", "IDELETE_SCHET", "IARCDELETE_SCHET"},
    {"Б", "CORR_SBORKA", "CORR_SBOR_DAY", "IDELETE_SBORKA", "IARCDELETE_SBORKA"},
};

const KindRights *rightsOf(const QString &kind)
{
    for (const KindRights &r : kKindRights)
        if (kind == QString::fromUtf8(r.kind))
            return &r;
    // Callers must test for null: the day check lets such a kind pass, while correction and
    // deletion refuse it.
    return nullptr;
}

bool allows(const TRegisterCheckEnv &env, const QString &code)
{
    // An environment without a callback grants every right.
    return !env.allowed || env.allowed(code);
}

bool allows(const TRegisterCheckEnv &env, const char *code)
{
    return allows(env, QString::fromLatin1(code));
}

QString headOf(const TRegisterDocRow &row)
{
    return row.archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL");
}

bool filled(const QVariant &v)
{
    // A text of spaces counts as empty, just like null.
    return v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty();
}

// A date column: hidden counts as set.
bool dateSet(const TRegisterDocRow &row, const char *column)
{
    // The database is not asked about a hidden column, unlike in GetHeaderValue. A document whose
    // OTGRDATE column is hidden is therefore treated as having the date, and the matching right is
    // required.
    const QString name = QString::fromLatin1(column);
    return !row.shown.contains(name) || !row.shown.value(name).isNull();
}

// The column name goes into the SQL text of GetHeaderValue, so only names from this list are
// accepted there.
const char *const kHeaderCheckFields[] = {"OTGRDATE", "OTDELDATE", "STATION_OTPR", "N_ZD_NAKL", "BRIEFORG", "FAMILY"};

QString checkDate(const QVariant &v)
{
    // Takes a real date as it is and otherwise reads the first ten characters as an ISO date:
    // "2024-03-05 10:00" becomes "05.03.2024". An unreadable value gives an empty text.
    const QDate d = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                        ? v.toDate()
                        : QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString docNumberText(const QVariant &number, const QVariant &dop)
{
    // Number and suffix are joined without a gap: 123 with "а " gives "123а". Both link searches
    // depend on this form, since they compare it with the basis text stored in the invoice.
    return QString::number(qRound64(number.toDouble())) + dop.toString().trimmed();
}

} // namespace

bool IsNotLastDocDate(mrl::db::Database db, bool archive, const QDate &date, int cssd, const QDateTime &serverNow)
{
    // From 312 up the setting is an age limit in days, counted from the server's date, and no
    // query is made. With 315 the limit is 3: a document dated 7 March is too old on 10 March, one
    // dated 8 March is not.
    if (cssd >= 312)
        return date.daysTo(serverNow.date()) - (cssd - 312) >= 0;
    const QString table = archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL");
    // Later than the day: from the next day on, whatever the time of day.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DATE_P_POR >= :dt AND TYPE_DOC <> :bill").arg(table),
                     {{"dt", date.addDays(1)}, {"bill", kBill}})
               .toInt() != 0;
}

QVariant GetHeaderValue(const TRegisterCheckEnv &env, const TRegisterDocRow &row, const QString &field)
{
    // The column names are kept in capitals, so a field in any letter case is found.
    const QString name = field.toUpper();
    bool known = false;
    for (const char *f : kHeaderCheckFields)
        known = known || name == QLatin1String(f);
    if (!known)
        throw mrl::InternalError(QStringLiteral("Поле %1 не читается проверками реестра").arg(field));
    // A shown value is returned even when it is null or blank; the database is read only if the
    // column is absent from the row.
    if (row.shown.contains(name))
        return row.shown.value(name);
    mrl::db::Database db = env.db;
    return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE UNICUM_NUM = :u").arg(name, headOf(row)), {{"u", row.id}});
}

TRegisterRefusal MarkedDocEditable(const TRegisterCheckEnv &env, const TRegisterDocRow &row)
{
    // Unmarked documents need no right here. A marked bill needs both rights, and the general one
    // is asked first.
    if (!row.marked)
        return {};
    if (!allows(env, "CORR_OTMSCLDOC"))
        return TRegisterRefusal::ofFunction(QStringLiteral("CORR_OTMSCLDOC"));
    if (row.kind == kBill && !allows(env, "CORR_OTM_SCH"))
        return TRegisterRefusal::ofFunction(QStringLiteral("CORR_OTM_SCH"));
    return {};
}

TRegisterRefusal DeniedNotLastDay(const TRegisterCheckEnv &env, const TRegisterDocRow &row)
{
    const KindRights *r = rightsOf(row.kind);
    // The day right of the kind waives the date check, which also saves its query.
    if (!r || allows(env, r->day))
        return {};
    if (IsNotLastDocDate(env.db, row.archive, row.date, env.cssd, env.serverNow))
        return TRegisterRefusal::text(QStringLiteral("Документ не с последней датой!"));
    return {};
}

bool IsNotLastDate(const TRegisterCheckEnv &env, const TRegisterDocRow &row)
{
    return IsNotLastDocDate(env.db, row.archive, row.date, env.cssd, env.serverNow);
}

namespace {

TRegisterRefusal need(const TRegisterCheckEnv &env, const char *code)
{
    // Names the missing right in the refusal, so the user can be told which one is needed.
    return allows(env, code) ? TRegisterRefusal{} : TRegisterRefusal::ofFunction(QString::fromLatin1(code));
}

} // namespace

TRegisterRefusal DeniedOtherSellerBill(const TRegisterCheckEnv &env, const TRegisterDocRow &row)
{
    if (row.kind != kBill)
        return {};
    QVariant seller = row.shown.value(QStringLiteral("FAMILY"));
    // The row is rebuilt with no shown values. With the original row, GetHeaderValue would return
    // the same blank FAMILY again instead of reading the database.
    if (!filled(seller))
        seller = GetHeaderValue(env, TRegisterDocRow{row.id, row.kind, row.date, row.marked, row.archive, {}},
                                QStringLiteral("FAMILY"));
    // A bill without a seller counts as another seller's, unless the user name is blank too.
    return seller.toString().trimmed() != env.user.trimmed() ? need(env, "CORR_OTHER_S") : TRegisterRefusal{};
}

TRegisterRefusal DeniedBillSentToDept(const TRegisterCheckEnv &env, const TRegisterDocRow &row)
{
    // Because of dateSet, a bill with the OTDELDATE column hidden also needs the right.
    return row.kind == kBill && dateSet(row, "OTDELDATE") ? need(env, "CORR_OTDEL_S") : TRegisterRefusal{};
}

TRegisterRefusal DeniedWithStation(const TRegisterCheckEnv &env, const TRegisterDocRow &row)
{
    return filled(GetHeaderValue(env, row, QStringLiteral("STATION_OTPR"))) ? need(env, "CORR_STATION") : TRegisterRefusal{};
}

TRegisterRefusal DeniedStopListOrg(const TRegisterCheckEnv &env, const TRegisterDocRow &row)
{
    const QVariant org = GetHeaderValue(env, row, QStringLiteral("BRIEFORG"));
    // A document without an organisation cannot be on the stop list. An organisation not found in
    // _PARTNER passes as well, since the empty result differs from the stop word.
    if (!org.isValid() || org.isNull())
        return {};
    mrl::db::Database db = env.db;
    const QVariant stop = db.scalar(QStringLiteral("SELECT DOPRG_USER FROM _PARTNER WHERE N_USER = :o"), {{"o", org.toString()}});
    return stop.toString().trimmed() == QStringLiteral("СТОП") ? need(env, "CORR_StopListOrg") : TRegisterRefusal{};
}

TRegisterRefusal DeniedByDocState(const TRegisterCheckEnv &env, const TRegisterDocRow &row)
{
    // The checks run from the dates and values of the row to the partner lookup, and the first
    // missing right is the one reported. Holding a right only passes its own check; the later ones
    // still run.
    if (dateSet(row, "OTGRDATE")) {
        if (const TRegisterRefusal r = need(env, "CORR_OTGR"); r.refused())
            return r;
    }
    // These share one signature, so a further check of the same form can be added to the list.
    for (auto check : {DeniedOtherSellerBill, DeniedBillSentToDept, DeniedWithStation})
        if (const TRegisterRefusal r = check(env, row); r.refused())
            return r;
    if (filled(GetHeaderValue(env, row, QStringLiteral("N_ZD_NAKL")))) {
        if (const TRegisterRefusal r = need(env, "CORR_with_NZDNAKL"); r.refused())
            return r;
    }
    return DeniedStopListOrg(env, row);
}

TRegisterRefusal CorrectionRefusal(const TRegisterCheckEnv &env, const TRegisterDocRow &row, TRegisterCorrection what,
                                   bool corrOtmtHead)
{
    // Date and state come first because their refusals carry a reason; the mark and the correction
    // right below end in a general denial.
    if (TRegisterRefusal r = DeniedNotLastDay(env, row); r.refused())
        return r;
    if (TRegisterRefusal r = DeniedByDocState(env, row); r.refused())
        return r;
    const TRegisterRefusal marked = MarkedDocEditable(env, row);
    // corrOtmtHead lifts the protection of a marked document for its header only. Any other
    // correction still needs the rights asked by MarkedDocEditable.
    const bool markOk = !marked.refused() || (what == TRegisterCorrection::Header && corrOtmtHead);
    const KindRights *r = rightsOf(row.kind);
    if (!markOk || !r || !allows(env, r->correct))
        return TRegisterRefusal::denied();
    return {};
}

std::optional<TLinkedDocument> FindInvoiceOfBill(const TRegisterCheckEnv &env, const TRegisterDocRow &row)
{
    // Only a bill can have an invoice, so other kinds return at once without a query.
    if (row.kind != kBill)
        return std::nullopt;
    mrl::db::Database db = env.db;
    mrl::db::Query bill(db, QStringLiteral("SELECT N_PLAT_POR, DOPN_SCHET, DATE_P_POR, MY_ORGANIZ FROM %1 WHERE UNICUM_NUM = :u")
                                .arg(headOf(row)));
    bill.bind("u", row.id);
    bill.exec();
    if (!bill.next())
        return std::nullopt;
    // An invoice refers to its bill by text, not by key: bill 123а of 5 March 2024 is looked for
    // as "123а 05.03.2024". A change in this format would break the link to invoices already
    // stored.
    const QString basis = docNumberText(bill.value(0), bill.value(1)) + QLatin1Char(' ') + checkDate(bill.value(2));
    // The invoices are looked for among the live documents, of the same own firm.
    mrl::db::Query q(db, QStringLiteral("SELECT UNICUM_NUM, N_PLAT_POR, DOPN_SCHET, DATE_P_POR FROM SCL_NAKL WHERE OSNOVANIE = :b"
                                        " AND COALESCE(MY_ORGANIZ, '') = :o AND TYPE_DOC IN (:r, :p) ORDER BY UNICUM_NUM"));
    // COALESCE in the query lets a bill without an own firm match invoices where the column is
    // null. Of several invoices, the one with the lowest UNICUM_NUM is returned.
    q.bindAll({{"b", basis}, {"o", bill.value(3).toString()}, {"r", kOutgoing}, {"p", kIncoming}});
    q.exec();
    if (!q.next())
        return std::nullopt;
    return TLinkedDocument{q.value(0).toInt(), docNumberText(q.value(1), q.value(2)), checkDate(q.value(3))};
}

std::optional<TLinkedDocument> FindBillOfInvoice(const TRegisterCheckEnv &env, const TRegisterDocRow &row)
{
    // The reverse search applies to outgoing and incoming documents only.
    if (row.kind != kOutgoing && row.kind != kIncoming)
        return std::nullopt;
    mrl::db::Database db = env.db;
    mrl::db::Query inv(db, QStringLiteral("SELECT OSNOVANIE, MY_ORGANIZ FROM %1 WHERE UNICUM_NUM = :u").arg(headOf(row)));
    inv.bind("u", row.id);
    inv.exec();
    // An empty basis means the document was not made from a bill, so the scan below is skipped.
    if (!inv.next() || inv.value(0).toString().trimmed().isEmpty())
        return std::nullopt;
    const QString basis = inv.value(0).toString().trimmed();
    const QString org = inv.value(1).toString().trimmed();
    // The bill may have gone to the archive meanwhile.
    for (const char *table : {"SCL_NAKL", "SCL_ARCN"}) {
        // The basis text is put together in the program, not in SQL, so the bills of the firm are
        // read one by one and compared until one fits. Live bills are searched first, and the
        // archive only if none of them matches.
        mrl::db::Query q(db, QStringLiteral("SELECT UNICUM_NUM, N_PLAT_POR, DOPN_SCHET, DATE_P_POR FROM %1 WHERE TYPE_DOC = :s"
                                            " AND COALESCE(MY_ORGANIZ, '') = :o ORDER BY UNICUM_NUM")
                                 .arg(QLatin1String(table)));
        q.bindAll({{"s", kBill}, {"o", org}});
        q.exec();
        while (q.next())
            if (docNumberText(q.value(1), q.value(2)) + QLatin1Char(' ') + checkDate(q.value(3)) == basis)
                return TLinkedDocument{q.value(0).toInt(), docNumberText(q.value(1), q.value(2)), checkDate(q.value(3))};
    }
    return std::nullopt;
}

TRegisterRefusal DeletionRefusal(const TRegisterCheckEnv &env, const TRegisterDocRow &row)
{
    // This right skips both searches. Otherwise at most one of them does any work, since the first
    // is for bills and the second for invoices, and a document linked in either direction is not
    // deleted.
    if (!allows(env, "DelNaklWithSCh")) {
        if (const auto inv = FindInvoiceOfBill(env, row))
            return TRegisterRefusal::text(QStringLiteral("Есть накладная ном-%1, дата-%2 (уник.ном.-%3) по счёту. Удаление запрещено!!!")
                                              .arg(inv->number, inv->date)
                                              .arg(inv->id));
        if (const auto bill = FindBillOfInvoice(env, row))
            return TRegisterRefusal::text(QStringLiteral("Есть счёт ном-%1, дата-%2 (уник.ном.-%3) по накладной. Удаление запрещено!!!")
                                              .arg(bill->number, bill->date)
                                              .arg(bill->id));
    }
    const KindRights *r = rightsOf(row.kind);
    // The archive has its own delete right, so the right for live documents does not cover
    // archived ones.
    if (!r || !allows(env, row.archive ? r->removeArchived : r->remove))
        return TRegisterRefusal::denied();
    // From here on the document must also pass the date and mark rules that apply to corrections.
    if (TRegisterRefusal d = DeniedNotLastDay(env, row); d.refused())
        return d;
    if (TRegisterRefusal m = MarkedDocEditable(env, row); m.refused())
        return m;
    // The general delete right comes on top of the one for the kind. A bill needs DELETE_SCHET.
    // Other kinds need DELETE_NAKL and, if the document is not of the last date, DEL_SCLDOC_DAY as
    // well; the day right that satisfied DeniedNotLastDay does not replace it.
    if (row.kind == kBill) {
        if (!allows(env, "DELETE_SCHET"))
            return TRegisterRefusal::denied();
    } else if (!allows(env, "DELETE_NAKL") ||
               (!allows(env, "DEL_SCLDOC_DAY") &&
                IsNotLastDocDate(env.db, row.archive, row.date, env.cssd, env.serverNow))) {
        return TRegisterRefusal::denied();
    }
    // The state checks come last, so a refusal naming a state right is given only to a user who
    // otherwise may delete the document.
    return DeniedByDocState(env, row);
}

int RegisterDeleteKind(const TRegisterDocRow &row)
{
    // Only bills are told apart: incoming, outgoing and assembly documents share 0 when live and 3
    // when archived.
    const bool bill = row.kind == kBill;
    if (row.archive)
        return bill ? 4 : 3;
    return bill ? 2 : 0;
}

QString DeletedDocumentsText(int deleted)
{
    return QStringLiteral("Удалено -%1 документ(ов)").arg(deleted);
}

} // namespace tvrx
