/*
 * Carries an organisation's settlement balances and a warehouse's bonus points into a new period
 * as documents and payments saved by stored procedures. The two debt methods hand
 * organisationWrite a lambda that only collects calls; organisationWrite then picks the database
 * through PeriodConnection, runs the calls as one batch and lets callsSaved read the answers. The
 * call builders get the current database m_db, while the batch runs on the chosen connection. A
 * caller that wants the writes inside its own transaction must call joinTarget first. Failures
 * caught here come back as false or -1, with the text kept in m_lastError.
 */
#include "tvrx_cs/registers/model/Dolg2Doc.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "server/documents/PointsTransfer.h"
#include "server/documents/SaveProcedures.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "client/ServerDatabases.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"

#include <QUuid>

#include <algorithm>
#include <exception>

namespace tvrx {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcCall;
using mrl::db::ProcResult;

// Each marker is searched in the text the earlier ones have already shortened, and one occurrence
// of each goes: "яю12 #" becomes "12", while "яюяю5" keeps its second marker and becomes "яю5".
// Spaces around the code stay; organisationWrite trims them.
QString CleanOrgIndicator(const QString &text)
{
    QString code = text;
    for (const QString &marker : {QStringLiteral("яю"), QStringLiteral("яя"), QStringLiteral(" #")}) {
        const qsizetype at = code.indexOf(marker);
        if (at >= 0)
            code.remove(at, marker.size());
    }
    return code;
}

// The connection the writes of a call go to: the current database, or the
// new period's company database of the same server on a connection of its
// own, which is closed again afterwards.
class TDM_Dolg2Doc::PeriodConnection {
public:
    // Known keeps the server's company databases between the calls of one
    // module: period closing calls it for every organisation.
    PeriodConnection(const Database &current, const QString &name, std::optional<QStringList> &known,
                     const QString &joinedName = {}, const Database &joined = {})
    {
        const mrl::db::ConnectionParams &params = current.params();
        const QString own = CompanyDatabaseName(params);
        // Tested before the current database, so that even a period staying in the same database
        // is written on the joined connection and takes part in its transaction. joinTarget has
        // already trimmed joinedName, so only the name needs trimming here.
        if (!joined.isNull() && name.trimmed() == joinedName) {
            m_db = joined;
            return;
        }
        if (name.trimmed().isEmpty() || name == own) {
            m_db = current;
            return;
        }
        // Listed on the first foreign name and then kept in the caller's optional. A failed
        // listing is kept too, as an empty list, so later foreign names are refused without asking
        // the server again.
        if (!known) {
            try {
                known = ListCompanyDatabases(params, own);
            } catch (const mrl::Error &) {
                known = QStringList(); // no other database: the name is unknown
            }
        }
        if (!known->contains(name))
            throw mrl::Error(QStringLiteral("Нет базы данных нового периода %1").arg(name));
        mrl::db::ConnectionParams p = params.withDatabase(name);
        // The kept list may be older than this call, so opening must not create a database that
        // has gone since.
        p.createIfMissing = false;
        // A fresh name for each connection lets two of them be open at once, as when
        // InsertPointsTransferDoc reads one company database and writes another.
        m_db = Database::open(p, QStringLiteral("period_") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        m_own = true;
    }
    ~PeriodConnection()
    {
        // The current and the joined database belong to others and stay open; only a connection
        // opened above is removed.
        if (m_own)
            m_db.remove();
    }
    // A copy would remove the same connection a second time.
    PeriodConnection(const PeriodConnection &) = delete;
    PeriodConnection &operator=(const PeriodConnection &) = delete;
    Database &db() { return m_db; }

private:
    Database m_db;
    bool m_own = false;
};

// The first call goes out with key 0, and each answer's unicum_num is passed to the next call, so
// that all lines end up under one key. The calls must therefore run in order. missingArticle is
// written only on a refusal.
int StageDocumentLines(Database &db, const QList<srv::TStagingLine> &lines, QString &missingArticle)
{
    int staging = 0;
    qsizetype next = 0;
    for (const QStringList &texts : srv::PackStagingCalls(lines)) {
        // The complete lines this call carries.
        const qsizetype length = texts.join(QString()).size();
        // The number of lines is found again by repacking them until their sizes reach the length
        // of the call's text. With lines of 40, 50 and 60 characters and a text of 90, taken goes
        // 40, 90 and count ends at 2; next stays on the third line for the following call. This
        // holds only while PackStagingCalls keeps the order and joins the same packed lines.
        int count = 0;
        for (qsizetype taken = 0; next < lines.size() && taken < length; ++next, ++count)
            taken += srv::PackStagingLine(lines[next]).size();
        const ProcResult r = mrl::db::callProcedure(db, QStringLiteral("INS_TMP_MOV3"),
                                                    {{"unicum_num", staging},
                                                     {"total_kol", count},
                                                     {"p1", texts[0]},
                                                     {"p2", texts[1]},
                                                     {"p3", texts[2]},
                                                     {"p4", texts[3]}});
        if (r.returnValue != 0) {
            missingArticle = r.output(QStringLiteral("cod_artic")).toString();
            return 0;
        }
        staging = r.output(QStringLiteral("unicum_num")).toInt();
    }
    return staging;
}

TDM_Dolg2Doc::TDM_Dolg2Doc(Database db)
    : family(Config().userName), ownName(OwnFirm().Name_User), ownCode(OwnFirm().OwnFirmCode),
      m_db(db.isNull() ? GetFreeDatabase() : db)
{
}

// Returns false so that callers can report and leave in one statement. An empty text is kept but
// not shown.
bool TDM_Dolg2Doc::fail(const QString &text)
{
    m_lastError = text;
    if (showError && !text.isEmpty())
        showError(text);
    return false;
}

bool TDM_Dolg2Doc::refused(int code)
{
    // Silent: period closing says that the transfer failed.
    m_lastError = QStringLiteral("Документ не сохранен (код %1)").arg(code);
    return false;
}

// Work gets the cleaned code and adds its calls without running them. The target is opened inside
// the try, so an unknown period database ends as a message and false like a failed call does. No
// calls at all counts as success, since there was nothing to carry.
template <class Work>
bool TDM_Dolg2Doc::organisationWrite(const QString &orgText, const QString &newDatabase, bool needsOrganisation,
                                     Work work)
{
    m_lastError.clear();
    const QString org = CleanOrgIndicator(orgText).trimmed();
    if (org.isEmpty() && needsOrganisation)
        return fail(QStringLiteral("Не указана организация для переноса долгов"));
    try {
        PeriodConnection target(m_db, newDatabase, m_companyDatabases, m_joinedName, m_joined);
        QList<ProcCall> calls;
        work(org, calls);
        if (calls.isEmpty())
            return true;
        // All of the organisation's writes or none: one batch of its own, or
        // inside the carry's transaction it joins; a refusal ends the batch.
        Database &db = target.db();
        const std::vector<ProcResult> results = db.inTransaction() ? mrl::db::runProcedures(db, calls)
                                                                   : mrl::db::callProcedures(db, calls);
        return callsSaved(calls, results, 0, results.size());
    } catch (const mrl::Error &e) {
        return fail(e.message());
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

// Result i answers call i, and a batch that ended at a refusal may have fewer results than calls,
// hence the lower of the two bounds. A refused staging call is shown with its article; another
// refusal only leaves its code in m_lastError.
bool TDM_Dolg2Doc::callsSaved(const QList<ProcCall> &calls, const std::vector<ProcResult> &results, std::size_t from,
                              std::size_t to)
{
    for (std::size_t i = from; i < std::min(to, results.size()); ++i) {
        const ProcResult &r = results[i];
        if (r.returnValue == 0)
            continue;
        if (calls.at(qsizetype(i)).name == QLatin1String("INS_TMP_MOV3"))
            return fail(QString::fromUtf8(MissingArticleText) + r.output(QStringLiteral("cod_artic")).toString());
        return refused(r.returnValue);
    }
    return true;
}

QString TDM_Dolg2Doc::GetOrgName(const QString &code)
{
    return srv::PartnerNameOf(m_db, code);
}

// A null target ends the joining, because PeriodConnection checks for it before it compares names.
void TDM_Dolg2Doc::joinTarget(const QString &newDatabase, Database target)
{
    m_joinedName = newDatabase.trimmed();
    m_joined = target;
}

ProcCall TDM_Dolg2Doc::StagedDocumentCall(const TStagedDocument &doc, const QVariant &staging)
{
    return srv::StagedDocumentCall(m_db, writer(), doc, staging);
}

// Builds its call through StagedDocumentCall, so a single save and a batched one send the same
// parameters. Nothing is caught here: errors raised by the call reach the caller, and m_lastError
// stays as it was.
int TDM_Dolg2Doc::SaveStagedDocument(Database &db, const TStagedDocument &doc)
{
    const ProcCall call = StagedDocumentCall(doc, doc.staging);
    return mrl::db::callProcedure(db, call.name, call.params).returnValue;
}

bool TDM_Dolg2Doc::CreateDebtTransferDoc(int warehouse, const QString &orgText, const QString &currency,
                                         const QString &newDatabase, const QList<TDebtArticleRow> &overpayments,
                                         const QList<TDebtArticleRow> &debts, const QDate &date)
{
    return organisationWrite(orgText, newDatabase, true, [&](const QString &org, QList<ProcCall> &calls) {
        srv::AddDebtCarryInvoiceCalls(m_db, writer(), {warehouse, date, currency}, org, overpayments, debts, calls);
    });
}

bool TDM_Dolg2Doc::ExecDebtTransferProc(int warehouse, const QString &orgText, const QString &currency,
                                        const QString &ground, double debt, double overpayment, const QDate &date,
                                        const QString &newDatabase)
{
    // With nothing positive to carry this succeeds before a connection is opened. One positive
    // amount is enough to go on, and then both are handed to the builder: a debt of 100 with an
    // overpayment of 0 passes.
    if (debt <= 0 && overpayment <= 0)
        return true;
    return organisationWrite(orgText, newDatabase, false, [&](const QString &org, QList<ProcCall> &calls) {
        srv::AddDebtCarryPaymentCalls(m_db, writer(), {warehouse, date, currency}, org, {ground, debt, overpayment}, calls);
    });
}

int TDM_Dolg2Doc::InsertPointsTransferDoc(int oldWarehouse, const QString &oldDatabase, int newWarehouse,
                                          const QDate &date, const QString &newDatabase)
{
    m_lastError.clear();
    try {
        // The source is not offered the joined database, only the target is. Both connections live
        // until the return, so the old period can be read while the new one is written.
        PeriodConnection from(m_db, oldDatabase, m_companyDatabases);
        PeriodConnection to(m_db, newDatabase, m_companyDatabases, m_joinedName, m_joined);
        return srv::InsertPointsTransferDoc(from.db(), oldWarehouse, to.db(), newWarehouse, date, family);
    } catch (const mrl::Error &e) {
        fail(e.message());
        return -1;
    }
}

} // namespace tvrx
