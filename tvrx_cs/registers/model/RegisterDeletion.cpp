/*
 * Carries one deletion from the user's questions to the change records. DeleteRegisterDocs first
 * settles the mode by asking, then picks the procedure by kind and runs it through runDeletion,
 * which may ask once more and repeat the call. A cancelled question or an unsuccessful code
 * returns the outcome with deleted still false. After success it follows up linked documents,
 * tells the accounting program and builds the change records from the procedure's result set. That
 * order matters, because the later steps use the result and the list of documents that went along.
 */
#include "tvrx_cs/registers/model/RegisterDeletion.h"

#include "client/AccountingLink.h"
#include "client/ChangeRecord.h"
#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace tvrx {

using mrl::db::Database;

namespace {

using A = TDeleteAnswer;

TDeleteAnswer askUser(const TDeleteDialogs &d, const QString &text, const QList<A> &buttons)
{
    // Without an ask callback the answer is Cancel, so a deletion that needs a question stops
    // instead of going ahead.
    return d.ask ? d.ask(text, buttons) : A::Cancel;
}

// The answer's code: 4 when the journal has no lines and the test asked, else the RESULT column or Result.
int deletionCode(const mrl::db::ProcResult &r, bool testMove)
{
    // Without a result row the procedure's return value is the whole answer.
    if (r.resultSets.empty() || r.resultSets.front().rowCount() == 0)
        return r.returnValue;
    const mrl::db::ResultTable &t = r.resultSets.front();
    // Return value 4 counts as the empty journal here when the first column is NULL as well, and
    // it must be checked before the fifth column is read as the code.
    if (testMove && t.rows.front().value(0).isNull() && r.returnValue == 4)
        return 4;
    // The code sits in the fifth column, index 4; a narrower result set has none, so the return
    // value is used.
    if (t.fields.size() < 5)
        return r.returnValue;
    return t.rows.front().value(4).toInt();
}

QList<int> resultWarehouses(const mrl::db::ProcResult &r)
{
    // Collects distinct, non-zero warehouse numbers in row order and stops at kChangeRecordIds.
    // Rows 3, 3, NULL, 5 give 3 and 5.
    QList<int> ids;
    if (r.resultSets.empty())
        return ids;
    const mrl::db::ResultTable &t = r.resultSets.front();
    for (int i = 0; i < t.rowCount() && ids.size() < kChangeRecordIds; ++i) {
        const QVariant v = t.value(i, QStringLiteral("ID_SCLAD"));
        if (!v.isNull() && v.toInt() != 0 && !ids.contains(v.toInt()))
            ids << v.toInt();
    }
    return ids;
}

// Runs Procedure, asking again without the journal test when the journal has no lines.
// Nothing when the user stops or the code is no success (shown, naming the code).
std::optional<mrl::db::ProcResult> runDeletion(Database db, const QString &procedure, mrl::db::Params params,
                                               const TDeleteDialogs &dialogs)
{
    // The callers leave test_move out of their parameters; it is set here so that the first call
    // tests the journal.
    params.insert(QStringLiteral("test_move"), true);
    // At most two passes: the second runs with test_move false, so a code 4 then falls through to
    // the warning instead of asking again.
    for (;;) {
        const bool testing = params.value(QStringLiteral("test_move")).toBool();
        const mrl::db::ProcResult r = mrl::db::callProcedure(db, procedure, params);
        const int code = deletionCode(r, testing);
        // Both 0 and 1 are success; the caller can still tell them apart by the return value.
        if (code == 0 || code == 1)
            return r;
        if (code == 4 && testing) {
            if (askUser(dialogs, QStringLiteral("Отсутствуют записи в журнале! Продолжать удаление?"), {A::Yes, A::Cancel}) != A::Yes)
                return std::nullopt;
            params.insert(QStringLiteral("test_move"), false);
            continue;
        }
        if (dialogs.warn)
            dialogs.warn(code == 7 ? RecordGoneText()
                                   : QStringLiteral("Удаление не выполнено: код %1").arg(code));
        return std::nullopt;
    }
}

} // namespace

QString RecordGoneText()
{
    return QStringLiteral("Документ не найден. Возможно, он удален на другой рабочей станции");
}

TDeleteOutcome DeleteRegisterDocs(Database db, int kind, int id, int mode, const TDeleteSettings &settings,
                                  const TDeletedRecord &record, const TDeleteDialogs &dialogs)
{
    TDeleteOutcome out;
    // Mode 4 asks the same questions as mode 0, so it is remembered for the wording and then
    // folded into 0.
    const bool corrected = mode == 4;
    if (mode == 4)
        mode = 0;
    if (mode == 0) {
        const bool goods = kind == 0 || kind == 2;
        // This login gets two confirmations but no choice about the archive: agreeing to both sets
        // mode 2.
        if (goods && settings.mayDeleteOnlyArchiving) {
            if (askUser(dialogs, QStringLiteral("Удалить документ?"), {A::Yes, A::Cancel}) != A::Yes)
                return out;
            if (askUser(dialogs, QStringLiteral("Вы действительно хотите удалить документ?"), {A::Ok, A::No}) != A::Ok)
                return out;
            mode = 2;
        } else {
            QString question;
            bool threeButtons = false;
            switch (kind) {
            case 1:
                question = corrected ? QStringLiteral("Удалить старую версию исправленного документа?")
                                     : QStringLiteral("Удалить платежный документ?");
                break;
            case 0:
                question = corrected ? QStringLiteral("Сохранить старую версию исправленной накладной в архиве?")
                                     : QStringLiteral("Сохранить удаляемую накладную в архиве?");
                threeButtons = true;
                break;
            case 2:
                question = QStringLiteral("Перевести удаляемый счет в категорию полученных?");
                threeButtons = true;
                break;
            case 3:
                question = QStringLiteral("Удалить архивную накладную?");
                break;
            default:
                question = QStringLiteral("Удалить счет по полученным товарам?");
                break;
            }
            const TDeleteAnswer a =
                askUser(dialogs, question, threeButtons ? QList<A>{A::Yes, A::No, A::Cancel} : QList<A>{A::Ok, A::Cancel});
            if (a == A::Cancel)
                return out;
            // Yes means archive (2). No, and Ok from the two-button questions, both mean delete
            // without archiving (1).
            mode = a == A::Yes ? 2 : 1;
        }
    }

    TDeletedRecord notice = record;
    // Set after the questions, since they decide the mode. Only documents and bills can leave an
    // archived copy.
    notice.archivedCopy = (kind == 0 || kind == 2) && mode == 2;
    std::optional<mrl::db::ProcResult> done;
    if (kind == 1) {
        bool withDocuments = false;
        if (settings.delLinkedNakl) {
            // Offered only when the payment covers every line of the documents it pays.
            const bool lines = db.scalar(QStringLiteral("SELECT 1 FROM SCL_PMOV WHERE UNICUM_PLT = :p"), {{"p", id}}).isValid();
            // Looks for a line of the paid documents with no payment line of the same article,
            // warehouse, lot and term that covers its quantity. The tiny margin absorbs rounding:
            // for a quantity of 5 a payment of 5 passes, while 4 leaves the line uncovered.
            const bool uncovered =
                db.scalar(QStringLiteral(
                              "SELECT 1 FROM SCL_MOVE m WHERE m.UNICUM_NUM IN (SELECT UNICUM_NUM FROM SCL_PMOV WHERE UNICUM_PLT = :p)"
                              " AND NOT EXISTS (SELECT 1 FROM SCL_PMOV p WHERE p.UNICUM_PLT = :p AND p.UNICUM_NUM = m.UNICUM_NUM"
                              " AND p.NAME_PREDM = m.NAME_PREDM AND p.ID_SCLAD = m.ID_SCLAD"
                              " AND COALESCE(p.PARTIA, '') = COALESCE(m.PARTIA, '')"
                              " AND (p.SROK = m.SROK OR (p.SROK IS NULL AND m.SROK IS NULL))"
                              " AND p.KOLC_PREDM > m.KOLC_PREDM - 0.00000000001)"),
                          {{"p", id}})
                    .isValid();
            // Both tests are needed: a payment with no lines has nothing uncovered either, and
            // there would be no document to offer.
            if (lines && !uncovered) {
                const A a = askUser(dialogs, QStringLiteral("Удалить соответствующий товарный документ?"), {A::Ok, A::No, A::Cancel});
                if (a == A::Cancel)
                    return out;
                withDocuments = a == A::Ok;
            }
        }
        QList<int> paid;
        if (withDocuments) {
            // The numbers are read before the deletion, while the payment's lines that link to
            // them are still there.
            mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT UNICUM_NUM FROM SCL_PMOV WHERE UNICUM_PLT = :p"));
            q.bind("p", id);
            q.exec();
            while (q.next())
                paid << q.value(0).toInt();
        }
        // spec_act 6 asks for the paid documents to go as well; 0 deletes the payment alone.
        done = runDeletion(db, QStringLiteral("I_DELETE_PLAT"), {{"unicum_plt", id}, {"spec_act", withDocuments ? 6 : 0}}, dialogs);
        if (!done)
            return out;
        out.alsoDeleted = paid;
    } else if (kind == 3 || kind == 4) {
        done = runDeletion(db, QStringLiteral("I_DEL_ARC_NAKL"), {{"unicum_num", id}}, dialogs);
        if (!done)
            return out;
    } else {
        // spec_act is built from bits: a bill with oplArc gives 1, delLinkedPlat adds 6, and both
        // together give 7.
        int special = kind == 2 && settings.oplArc ? 1 : 0;
        if (settings.delLinkedPlat)
            special |= 6;
        const mrl::db::Params params{{"unicum_num", id}, {"need_arc", mode == 2 ? 1 : 0}, {"is_corr", false},
                                     {"test_perem", true}, {"spec_act", special}};
        done = runDeletion(db, QStringLiteral("I_DELETE_NAKL"), params, dialogs);
        if (!done)
            return out;
        // The result's first row tells what else happened: DEL_PLAT marks a deleted payment, UNIC1
        // and UNIC2 name the other documents of a transfer.
        const mrl::db::ResultTable &t = done->resultSet();
        if (settings.delLinkedPlat && (done->returnValue == 1 || t.value(0, QStringLiteral("DEL_PLAT")).toInt() == 1) &&
            dialogs.inform)
            dialogs.inform(QStringLiteral("Удален также соответствующий платежный документ"));
        // NULL and 0 both mean no linked document, so the list holds none, one or two numbers, and
        // its size picks the question's wording.
        QList<int> transfer;
        for (const char *c : {"UNIC1", "UNIC2"}) {
            const QVariant v = t.value(0, QString::fromLatin1(c));
            if (!v.isNull() && v.toInt() != 0)
                transfer << v.toInt();
        }
        if (!transfer.isEmpty()) {
            const QString q = transfer.size() == 1
                                  ? QStringLiteral("Обнаружена накладная, связанная с удаленной операцией перемещения. Удалить ее?")
                                  : QStringLiteral("Обнаружены накладные, связанные с удаленной операцией перемещения. Удалить их?");
            if (askUser(dialogs, q, {A::Yes, A::No}) == A::Yes) {
                for (int other : transfer) {
                    // The main document is already gone here, so a failure on one transfer
                    // document is caught inside the loop and the next one still gets its turn.
                    // These calls neither archive nor test the journal.
                    try {
                        const mrl::db::ProcResult r = mrl::db::callProcedure(
                            db, QStringLiteral("I_DELETE_NAKL"), {{"unicum_num", other}, {"need_arc", 0}, {"test_move", false}});
                        if (r.returnValue == 0 || r.returnValue == 1)
                            out.alsoDeleted << other;
                    } catch (const mrl::Error &e) {
                        // A transfer document on a warehouse closed to the login stays.
                        if (dialogs.warn)
                            dialogs.warn(e.message());
                    }
                }
                // In this branch alsoDeleted holds nothing but transfer documents, so a non-empty
                // list means at least one was deleted.
                notice.transfersDeleted = !out.alsoDeleted.isEmpty();
            }
        }
    }
    // The accounting program drops what is gone: with a payment the goods
    // documents it took along, with a document the transfer's others.
    if (kind == 1)
        AccountingRemoveDoc(id, AccountingPayment);
    // Archived kinds 3 and 4 are not announced. Document 10 with transfer documents 11 and 12
    // announces 10, 11, 12; a payment announces the documents it took along.
    if (kind <= 2)
        AnnounceToAccounting(kind == 1 ? out.alsoDeleted : QList<int>{id} + out.alsoDeleted, {}, AccountingGoodsDocument);
    out.deleted = true;
    // done holds a value here, because each branch returned when its deletion gave none.
    notice.warehouses = resultWarehouses(*done);
    notice.kind = TDeletedKind(kind);
    out.changes = DeletionChanges(notice);
    return out;
}

} // namespace tvrx
