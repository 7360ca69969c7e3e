/*
 * Turns a statement held by an add-in into bank payments. Reading hands the add-in one row object
 * per order, whose setters write straight into a vector of rows. Importing looks up both sides of
 * each row in _PARTNER and only collects procedure calls; the database changes in the single batch
 * at the end. Organisations collected but not yet stored are therefore kept in memory and
 * consulted after each lookup. What became of each payment is read from the batch's results.
 */
#include "tvrx_cs/bank/model/ClientBankImport.h"

#include <QSet>

#include "tvrx_cs/shell/model/AddInHost.h"

#include "client/AddInTypes.h"
#include "client/ConfigType.h"
#include "platform/base/Errors.h"
#include "platform/base/FaultProtocol.h"
#include "platform/db/Money.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QFile>
#include <QSaveFile>

#include <cmath>

namespace tvrx {

QDateTime DateFromAddInValue(double value)
{
    // floor keeps the remainder between 0 and 1 for negative values too, and rounding to whole
    // milliseconds absorbs the inexact binary fraction: 38412.25 is day 38412, 1 March 2005, plus
    // 21600000 ms, so 06:00.
    const double days = std::floor(value);
    const qint64 ms = qint64(std::llround((value - days) * 86400000.0));
    return QDateTime(QDate(1899, 12, 30).addDays(qint64(days)), QTime(0, 0)).addMSecs(ms);
}

// The functions behind the row's interface. They are static because the table holds plain function
// pointers; the interface pointer arrives as the first argument, and row() gets from it back to
// the TMyRow.
struct TRowClientBankThunks {
    static TMyRow &row(IMrlClientBankRow *p) { return static_cast<TRowClientBank *>(TRowClientBank::Of(p))->Row(); }
    static QString text(const char *value) { return QString::fromUtf8(value ? value : "").trimmed(); }


    template <QString TMyRow::*Field>
    static void setText(IMrlClientBankRow *p, const char *value)
    {
        row(p).*Field = text(value);
    }
    static void setDate(IMrlClientBankRow *p, double value) { row(p).date = DateFromAddInValue(value); }
    static void setSum(IMrlClientBankRow *p, int64_t value) { row(p).sum = value; }
    static void setKind(IMrlClientBankRow *p, int32_t value) { row(p).kind = value; }

    // Slots are matched by position alone. The text setters share one signature, so two of them
    // swapped would still compile and put texts into the wrong fields. The receiver's fields do
    // not follow the payer's order.
    static constexpr IMrlClientBankRowVtbl vtbl{
        &TRowClientBank::QueryInterfaceSlot,
        &TRowClientBank::AddRefSlot,
        &TRowClientBank::ReleaseSlot,
        &setText<&TMyRow::number>,
        &setDate,
        &setSum,
        &setText<&TMyRow::payerInn>,
        &setText<&TMyRow::payerName>,
        &setText<&TMyRow::payerAccount>,
        &setText<&TMyRow::payerBank>,
        &setText<&TMyRow::payerBik>,
        &setText<&TMyRow::payerCorrAccount>,
        &setText<&TMyRow::payerKpp>,
        &setText<&TMyRow::receiverKpp>,
        &setText<&TMyRow::receiverBank>,
        &setText<&TMyRow::receiverBik>,
        &setText<&TMyRow::receiverCorrAccount>,
        &setText<&TMyRow::receiverInn>,
        &setText<&TMyRow::receiverName>,
        &setText<&TMyRow::receiverAccount>,
        &setText<&TMyRow::purpose>,
        &setText<&TMyRow::priority>,
        &setText<&TMyRow::term>,
        &setKind,
    };
};

TRowClientBank::TRowClientBank(TMyRow &row)
    : TAddInObject(&TRowClientBankThunks::vtbl, MRL_IID_CLIENT_BANK_ROW), m_row(row)
{
}

std::vector<TMyRow> ReadClientBankRows(IMrlUnknown *addIn, intptr_t parentWindow)
{
    if (!addIn)
        return {};
    TAddInRef<IMrlClientBankImport> bank = TAddInRef<IMrlUnknown>::Borrow(addIn).As<IMrlClientBankImport>(MRL_IID_CLIENT_BANK_IMPORT);
    if (!bank)
        throw mrl::Error(QStringLiteral("Модуль расширения не поддерживает импорт из системы \"Клиент-Банк\""));
    IMrlClientBankImport *b = bank.get();
    CheckAddInCall(b->vtbl->Open(b, parentWindow), addIn);
    std::vector<TMyRow> rows;
    for (;;) {
        int32_t eof = 0;
        CheckAddInCall(b->vtbl->Eof(b, &eof), addIn);
        if (eof)
            break;
        // The row object keeps only a reference to this element. It stays good through ReadRow
        // because the vector grows no earlier than the next turn.
        TMyRow &row = rows.emplace_back();
        auto *face = new TRowClientBank(row);
        const MRL_HRESULT hr = b->vtbl->ReadRow(b, face);
        // Released before the result is checked: CheckAddInCall raises on failure, and the
        // reference owned here would then never be given back.
        face->Release();
        CheckAddInCall(hr, addIn);
    }
    CheckAddInCall(b->vtbl->Close(b), addIn);
    return rows;
}

std::vector<TMyRow> ReadClientBankStatement(const TAddInCollectionItem &item, const TAddInFolders &folders,
                                            intptr_t parentWindow)
{
    // Locals are destroyed in reverse order, so the wrapper goes first, then the host reference,
    // then the collection the host was built on. The returned rows own their texts and outlive all
    // three.
    TAddInCollection unused(AddInTypeRegistry());
    TAddInRef<IMrlAddInHostInfo> host((new TAddInInfo(unused, item.dllName))->Interface());
    TaddInWrapper wrapper(item.dllName, item.initData, folders, host.get());
    return ReadClientBankRows(wrapper.AddIn(), parentWindow);
}

namespace {

// Runs one search and logs it. Shown is the SQL with the values written in, for the log alone; the
// query itself gets them bound. A search without a result is logged too, with empty values.
TOrgFound bankFindOrgBy(mrl::db::Database db, const QString &sql, const QString &shown, const mrl::db::Params &values,
                    QStringList &log)
{
    log << shown << QStringLiteral("Это был запрос поиска");
    mrl::db::Query q(db, sql);
    q.bindAll(values);
    q.exec();
    TOrgFound found;
    QString mark;
    while (q.next()) {
        const QString rowMark = q.value(1).toString().trimmed();
        // The first own organisation wins; without one, the last row.
        if (found.found && mark == QStringLiteral("Я"))
            continue;
        found.found = true;
        found.code = q.value(0).toString().trimmed();
        found.name = q.value(2).toString().trimmed();
        mark = rowMark;
    }
    found.own = mark == QStringLiteral("Я");
    log << QStringLiteral("То что нашли") << QStringLiteral("n_user=") + found.code
        << QStringLiteral("my_organiz=") + mark << QStringLiteral("name_user=") + found.name
        << QStringLiteral("==============================");
    return found;
}

} // namespace

TOrgFound FindOrgByAccount(mrl::db::Database db, const QString &account, QStringList &log)
{
    // The order by code makes the choice repeatable: the first and last rows seen by bankFindOrgBy
    // are those with the lowest and highest N_USER.
    const QString sql = QStringLiteral("SELECT N_USER, MY_ORGANIZ, NAME_USER FROM _PARTNER WHERE SCT_B_USER = :acc"
                                       " ORDER BY N_USER");
    return bankFindOrgBy(db, sql, QString(sql).replace(QStringLiteral(":acc"), u'\'' + account + u'\''), {{"acc", account}}, log);
}

TOrgFound FindOrgByBank(mrl::db::Database db, const QString &bik, const QString &account, const QString &corrAccount,
                        QStringList &log)
{
    const QString sql = QStringLiteral("SELECT N_USER, MY_ORGANIZ, NAME_USER FROM _PARTNER WHERE COD_B_USER = :bik"
                                       " AND SCT_B_USER = :acc AND SCT_2_USER = :corr ORDER BY N_USER");
    const QString shown = QString(sql)
                              .replace(QStringLiteral(":bik"), u'\'' + bik + u'\'')
                              .replace(QStringLiteral(":acc"), u'\'' + account + u'\'')
                              .replace(QStringLiteral(":corr"), u'\'' + corrAccount + u'\'');
    return bankFindOrgBy(db, sql, shown, {{"bik", bik}, {"acc", account}, {"corr", corrAccount}}, log);
}

namespace {

bool orgCodeExists(mrl::db::Database db, const QString &code)
{
    mrl::db::Query q(db, QStringLiteral("SELECT MY_ORGANIZ FROM _PARTNER WHERE N_USER = :OID"));
    q.bind(QStringLiteral("OID"), code);
    q.exec();
    return q.next();
}

// A side of an order as it is written: its code and name.
struct Side {
    QString code;
    QString name;
};

// The organisations an import adds, before the server stores them: a later
// row of the same statement finds them as the database would.
struct AddedOrgs {
    struct Org {
        QString code, name, bik, account, corr;
    };
    QList<Org> orgs;
    QSet<QString> codes;

    // A stored answer comes first, then the earliest collected organisation that matches.
    // Collected ones are reported as not own, since the call that saves them passes no MY_ORGANIZ
    // mark.
    TOrgFound find(const TOrgFound &stored, TOrgLookup lookup, const QString &bik, const QString &account,
                   const QString &corr) const
    {
        if (stored.found)
            return stored;
        for (const Org &o : orgs)
            if (o.account == account && (lookup != TOrgLookup::Bank || (o.bik == bik && o.corr == corr)))
                return {true, false, o.code, o.name};
        return stored;
    }
};

// Gives the code and name written for one side. A found organisation keeps its code, and the
// statement's name is preferred to the stored one. An unknown side without a name is not
// registered: account 40817810500000000077 gives code 40817810 and itself as the name. An unknown
// side with a name gets a new code and a save call.
Side resolveSide(mrl::db::Database db, const TOrgFound &found, const QString &name, const QString &inn,
                 const QString &bank, const QString &bik, const QString &account, const QString &corr,
                 TBankImportResult &result, AddedOrgs &added, QList<mrl::db::ProcCall> &calls)
{
    if (found.found)
        return {found.code, name.isEmpty() ? found.name : name};
    if (name.isEmpty())
        return {account.left(8).toUpper(), account};
    const QString code = MakeOrgCode(db, name, added.codes);
    calls.append({QStringLiteral("MRL_PARTNER_SAVE"),
                  {{"N_USER", code},
                   {"NAME_USER", name.left(50)},
                   {"NAMEP_USER", name.left(110)},
                   {"PST_B_USER", inn.left(12)},
                   {"BANK_USER", bank.left(100)},
                   {"COD_B_USER", bik.left(20)},
                   {"SCT_B_USER", account.left(40)},
                   {"SCT_2_USER", corr.left(40)}}});
    // Both are updated together with the call: orgs lets a later order find this organisation, and
    // codes stops a second one from getting the same code, which the database cannot report yet.
    added.orgs.append({code, name, bik.left(20), account.left(40), corr.left(40)});
    added.codes.insert(code);
    ++result.added;
    return {code, name};
}

// The number as stored: a whole number, or 1 when it is none.
int storedNumber(const QString &number, bool &numeric)
{
    // toInt also refuses numbers too large for an int, so "А-15" and "99999999999" are both stored
    // as 1 and marked as not numeric.
    const int value = number.toInt(&numeric);
    return numeric ? value : 1;
}

} // namespace

QString MakeOrgCode(mrl::db::Database db, const QString &name, const QSet<QString> &taken)
{
    QString candidate = name.left(8).toUpper();
    // Taken is asked first, which saves a query. "Ромашка" tries РОМАШКА, РОМАШК00, РОМАШК01 and
    // so on. A candidate is tested before counter is checked, so 99 is still tried and the error
    // comes after 101 taken codes.
    for (int counter = 0; taken.contains(candidate) || orgCodeExists(db, candidate); ++counter) {
        if (counter > 99)
            throw mrl::Error(QStringLiteral("Нет возможности создать код для \"%1\"").arg(name));
        candidate = candidate.left(6) + QString::asprintf("%02d", counter);
    }
    return candidate;
}

TBankImportResult ImportClientBankRows(mrl::db::Database db, const std::vector<TMyRow> &rows,
                                       const QVariant &warehouse, const QString &logPath, TOrgLookup lookup)
{
    TBankImportResult result;
    // Returns before the database or the log is touched, so an empty list works even with a
    // default Database.
    if (rows.empty()) {
        result.summary << QStringLiteral("Список пуст");
        return result;
    }
    QStringList log;
    mrl::FaultProtocol notes(result.summary);
    // The new organisations and the payments go to the server in one batch:
    // a row it refuses leaves nothing of the statement stored.
    QList<mrl::db::ProcCall> calls;
    AddedOrgs added;
    struct Row {
        int payment = -1; // the row's payment call; -1: the row is ignored
        bool outgoing = false;
    };
    std::vector<Row> outcomes;
    try {
        int index = 0;
        for (const TMyRow &r : rows) {
            ++index;
            // The add-in's sum is outside input as a file's is.
            const mrl::db::CheckedNumber sum = mrl::db::OutsideMoney(double(r.sum) / 10000.0, mrl::db::Sign::Positive);
            // The sign is written apart because integer division loses it below one rouble: -5000
            // gives 0 and 5000, shown as -0.5000.
            if (!sum)
                throw mrl::Error(QStringLiteral("Строка %1: сумма «%2%3.%4» %5")
                                     .arg(index)
                                     .arg(r.sum < 0 ? QStringLiteral("-") : QString())
                                     .arg(std::abs(r.sum / 10000))
                                     .arg(std::abs(r.sum % 10000), 4, 10, QLatin1Char('0'))
                                     .arg(sum.why()));
            const bool byBank = lookup == TOrgLookup::Bank;
            // The register is asked while the batch is still unsent, so its answer goes through
            // added.find, which knows the organisations of earlier rows.
            const TOrgFound payer = added.find(byBank ? FindOrgByBank(db, r.payerBik, r.payerAccount, r.payerCorrAccount, log)
                                                      : FindOrgByAccount(db, r.payerAccount, log),
                                               lookup, r.payerBik, r.payerAccount, r.payerCorrAccount);
            const TOrgFound receiver =
                added.find(byBank ? FindOrgByBank(db, r.receiverBik, r.receiverAccount, r.receiverCorrAccount, log)
                                  : FindOrgByAccount(db, r.receiverAccount, log),
                           lookup, r.receiverBik, r.receiverAccount, r.receiverCorrAccount);
            // Decided before resolveSide, so that an ignored row registers nobody. Past this point
            // at least one side is own and therefore stored, so a row adds at most one
            // organisation.
            if (!payer.own && !receiver.own) {
                // Ignored rows get an entry too, because the position in outcomes gives the line
                // number later.
                outcomes.push_back({});
                continue;
            }
            const Side p = resolveSide(db, payer, r.payerName, r.payerInn, r.payerBank, r.payerBik, r.payerAccount,
                                       r.payerCorrAccount, result, added, calls);
            const Side c = resolveSide(db, receiver, r.receiverName, r.receiverInn, r.receiverBank, r.receiverBik,
                                       r.receiverAccount, r.receiverCorrAccount, result, added, calls);
            // An order between two own organisations is counted, and so
            // stored, as outgoing.
            const bool outgoing = payer.own;
            const Side &counterparty = outgoing ? c : p;
            bool numeric = false;
            const int number = storedNumber(r.number, numeric);
            const QString purpose =
                numeric ? r.purpose : QStringLiteral("Правильный номер документа ") + r.number + u' ' + r.purpose;
            // The size before the append is the index the payment call is about to get. A save
            // call of this row is already in the list, so the organisation precedes the payment
            // that uses its code.
            outcomes.push_back({int(calls.size()), outgoing});
            // ORG_PREDM and L_NAME_POR take the counterparty; the other L_ fields take the payer
            // and the C_ fields the receiver, whichever is own. TYPE_POR is true for an incoming
            // payment.
            calls.append({QStringLiteral("MRL_BANK_PAYMENT_INSERT"),
                          {{"N_PLAT_POR", number},         {"TYPE_POR", !outgoing},
                           {"DATE_P_POR", r.date},         {"SUM_POR", sum.value},
                           {"L_NAME_POR", counterparty.name}, {"OSNOVANIE", purpose},
                           {"ORG_PREDM", counterparty.code}, {"ID_SCLAD", warehouse},
                           {"PSTEL_POR", r.kind == 1},      {"PLATEL_POR", p.name},
                           {"L_POST_POR", r.payerInn},      {"L_BANK_POR", r.payerBank},
                           {"L_COD_POR", r.payerBik},       {"L_DEB_POR", r.payerAccount},
                           {"L_DEB2_POR", r.payerCorrAccount}, {"POLCH_POR", c.name},
                           {"C_POST_POR", r.receiverInn},   {"C_BANK_POR", r.receiverBank},
                           {"C_COD_POR", r.receiverBik},    {"C_CR1_POR", r.receiverAccount},
                           {"C_CR2_POR", r.receiverCorrAccount}, {"KPP_PLAT", r.payerKpp},
                           {"KPP_POLC", r.receiverKpp},     {"MATCH_PURPOSE", !numeric}}});
        }
        const std::vector<mrl::db::ProcResult> written = mrl::db::callProcedures(db, calls);
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            const int line = int(i) + 1;
            const Row &row = outcomes[i];
            // Tested first, because -1 turned into size_t would index far past the results.
            if (row.payment < 0) {
                notes.add([&] { return QStringLiteral("Строка %1 игнорируется - нет \"моих организаций\"").arg(line); });
                ++result.ignored;
            } else if (written[std::size_t(row.payment)].output(QStringLiteral("DUPLICATE")).toBool()) {
                notes.add([&] { return QStringLiteral("Строка %1 уже импортирована ранее - пропущена").arg(line); });
                ++result.repeated;
            } else {
                ++(row.outgoing ? result.outgoing : result.incoming);
            }
        }
        notes.close();
    } catch (const mrl::Error &e) {
        // This also covers errors raised while the rows were still being collected, such as a
        // refused sum or no free code, when nothing had been sent yet.
        throw mrl::Error(e.message() + QStringLiteral("\nИзменения в базе отменены"));
    } catch (const std::exception &e) {
        throw mrl::Error(QString::fromUtf8(e.what()) + QStringLiteral("\nИзменения в базе отменены"));
    }

    // The payments are committed: a log that cannot be written is only told.
    QSaveFile file(logPath);
    // QSaveFile writes to a temporary file and replaces the old log at commit, so a failed write
    // leaves the previous log in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(log.join(QStringLiteral("\r\n")).toUtf8() + "\r\n") < 0
        || !file.commit())
        result.summary << QStringLiteral("Не удалось записать протокол поиска в файл %1: %2")
                              .arg(logPath, file.errorString());

    const QString br = QStringLiteral("\r\n");
    result.summary << QString::asprintf("Проигнорировано записей         - %7d", result.ignored) + br
                          + QString::asprintf("Добавлено организаций           - %7d", result.added);
    if (result.repeated)
        result.summary << QString::asprintf("Импортировано ранее, пропущено  - %7d", result.repeated);
    result.summary << QStringLiteral("Успешно импортировано:")
                   << QString::asprintf("  приходных платежных поручений - %7d", result.incoming) + br
                          + QString::asprintf("  расходных платежных поручений - %7d", result.outgoing);
    return result;
}

QVariant ImportWarehouse()
{
    // A null that still has the type int; it is passed on as ID_SCLAD, so the payments belong to
    // no warehouse.
    if (Config().allWarehouses || Config().WarehouseCount() == 0)
        return QVariant(QMetaType::fromType<int>());
    return Config().GetWarehouseId(0);
}

QString ImportLogPath()
{
    return Config().clientFolder + QStringLiteral("/myorgan.txt");
}

} // namespace tvrx
