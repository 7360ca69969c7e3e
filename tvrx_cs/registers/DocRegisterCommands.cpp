/*
 * Fills the register's menu with the commands that act on its documents: correction, payment,
 * return, marks and deletion. A command that changes a document reads the current row into a
 * TRegisterDocRow, tests rights and document state, asks where needed and then writes to the
 * database. Where the list has to show the result, change notices built from the row come next and
 * the register is reopened last. Small helpers read the row so that a missing column does not
 * fail, and turn refusals into messages.
 */
#include "tvrx_cs/registers/DocRegisterCommands.h"
#include "tvrx_cs/dialogs/PaymentSideDialogs.h"

#include "tvrx_cs/registers/CorrHeadDialog.h"
#include "tvrx_cs/registers/DocInfoCorrection.h"
#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/registers/model/RegisterChecks.h"
#include "tvrx_cs/registers/model/RegisterDeletion.h"
#include "tvrx_cs/registers/model/RegisterMarks.h"

#include "client/ConfigType.h"
#include "client/PendingChanges.h"
#include "client/ProgramSettings.h"
#include "client/AccountingEntries.h"
#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"
#include "tvrx_cs/core/AccessMessages.h"
#include "tvrx_cs/core/model/ClosedPeriod.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/documents/model/Rounding.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"

#include <QAction>
#include <QMenu>

namespace tvrx {

namespace {

// An empty list or a column the list does not carry gives an invalid QVariant, which the callers'
// conversions turn into 0, false, an empty string or an invalid date. No caller has to test for
// the column first unless it must tell "missing" from "empty".
QVariant rowValue(TForm100 &form, const char *column)
{
    mrl::data::DataSet &rows = form.listData();
    if (rows.rowCount() == 0 || !rows.findField(QString::fromLatin1(column)))
        return {};
    return rows.fieldByName(QString::fromLatin1(column)).value();
}

bool rowFlag(TForm100 &form, const char *column)
{
    return rowValue(form, column).toBool();
}

// A snapshot by value: it keeps describing the same document even if the list later moves to
// another row or is reopened.
TRegisterDocRow currentDoc(TForm100 &form)
{
    TRegisterDocRow row;
    row.id = rowValue(form, "UNICUM_NUM").toInt();
    row.kind = rowValue(form, "TYPE_DOC").toString().trimmed();
    row.date = rowValue(form, "DATE_P_POR").toDate();
    row.marked = rowFlag(form, "OTMETKA");
    row.archive = form.archiveMode();
    // Columns absent from the list are left out of the map instead of being stored as empty, so a
    // reader can tell "not shown" from "shown and blank".
    for (const char *c : {"OTGRDATE", "OTDELDATE", "STATION_OTPR", "N_ZD_NAKL", "BRIEFORG", "FAMILY"})
        if (form.listData().findField(QString::fromLatin1(c)))
            row.shown.insert(QString::fromLatin1(c), rowValue(form, c));
    return row;
}

TRegisterCheckEnv checkEnv(TForm100 &form, mrl::db::Database db)
{
    TRegisterCheckEnv env;
    env.db = db;
    // The form is held by reference, so the environment must not outlive it. The commands here
    // build a fresh one for each run.
    env.allowed = [&form](const QString &code) { return form.allowed(code); };
    env.user = CurrentUser().loginName;
    env.cssd = ProgramSettings().common.CSSD;
    env.serverNow = QDateTime::currentDateTime();
    return env;
}

// Shows a refusal the way the window shows each kind of it.
bool refused(const TRegisterRefusal &r)
{
    if (!r.refused())
        return false;
    // The order decides which message wins: a named function first, then the plain access refusal,
    // then the refusal's own text.
    if (!r.function.isEmpty())
        CheckFunctionAllowed(r.function);
    else if (r.accessDenied)
        ShowAccessDenied();
    else
        MessageDlg(r.message, TMsgKind::Warning, QMessageBox::Ok);
    return true;
}

// Collects what the change notices need to know about the current row. Call it while the list
// still stands on the changed document, thus before a reopen.
TRowShown rowShown(TForm100 &form)
{
    TRowShown row;
    row.headerWarehouse = rowValue(form, "ID_SCLAD").toInt();
    for (const QString &id : Config().warehouseIds)
        row.loginWarehouses << id.toInt();
    // A flag whose column is missing reads as false here. The shows... fields filled below tell
    // whether the accounted, cash and rouble flags were really on display.
    row.flagsMask = quint32(DocFlagsMask(rowValue(form, "TYPE_DOC").toString(), rowFlag(form, "OPLATA_SCH"),
                                         rowFlag(form, "VOZVRAT_PR"), rowFlag(form, "STND_UCHET"), rowFlag(form, "NOT_NAL"),
                                         rowFlag(form, "VALUTROUBL")));
    mrl::data::DataSet &rows = form.listData();
    row.showsAccounted = rows.findField(QStringLiteral("STND_UCHET")) != nullptr;
    row.showsCash = rows.findField(QStringLiteral("NOT_NAL")) != nullptr;
    row.showsRoubles = rows.findField(QStringLiteral("VALUTROUBL")) != nullptr;
    row.date = rowValue(form, "DATE_P_POR").toDate();
    row.archive = form.archiveMode();
    return row;
}

void send(const QList<TChangeToSend> &changes)
{
    for (const TChangeToSend &c : changes)
        NotifyDataChanged(c.kind, c.ids, c.subKind, c.lowDate, c.highDate, c.flags);
}

// The closed-period rule of the marks: the exemption, else the date on or after the closing.
bool closedPeriodRefuses(TForm100 &form, const TRegisterDocRow &row, bool accounted)
{
    // CORR_CLOSE is needed in every case. An accounted document needs CORRDEL_CLOSE_UCH as well,
    // and a document of a kind other than "С" needs CORR_CLOSE_NOTSCHET too, so an accounted one
    // of another kind takes all three.
    const bool exempt = form.allowed(QStringLiteral("CORR_CLOSE")) &&
                        (!accounted || form.allowed(QStringLiteral("CORRDEL_CLOSE_UCH"))) &&
                        (row.kind == QStringLiteral("С") || form.allowed(QStringLiteral("CORR_CLOSE_NOTSCHET")));
    const QDate closed = ClosedPeriodDate();
    // With the closing date 01.04, a document of 31.03 is refused and one of 01.04 passes. A
    // document without a valid date is refused as well, while without a valid closing date nothing
    // is.
    return !exempt && closed.isValid() && (!row.date.isValid() || row.date < closed);
}

// Deletes the current row's record; true when it went.
bool deleteCurrent(TForm100 &form, mrl::db::Database db, int mode)
{
    const TRegisterDocRow doc = currentDoc(form);
    TDeletedRecord record;
    // The row is described before the deletion, because afterwards the record can no longer be
    // read back for the notices.
    record.row = rowShown(form);
    record.kind = TDeletedKind(RegisterDeleteKind(doc));
    // The column must be on display and false; a missing column would otherwise read as false and
    // pass for an unaccounted bill.
    record.unaccountedBillShown = doc.kind == QStringLiteral("С") && form.listData().findField(QStringLiteral("STND_UCHET")) &&
                                  !rowFlag(form, "STND_UCHET");
    // Mode 1 is the run over many documents and gets empty dialogs, so no callbacks are supplied
    // to ask or warn for each one. Mode 0 gets the real message boxes.
    const TDeleteOutcome o = DeleteRegisterDocs(db, RegisterDeleteKind(doc), doc.id, mode, RegisterDeleteSettings([&form](const QString &c) { return form.allowed(c); }), record,
                                                mode == 1 ? TDeleteDialogs{} : RegisterDeleteDialogs());
    // The notices go out whatever o.deleted says; that flag only tells the caller whether the
    // record itself went.
    send(o.changes);
    return o.deleted;
}

} // namespace

// Joins the deletion code to the message boxes: it speaks in TDeleteAnswer values, and these
// callbacks translate them to Qt buttons and back.
TDeleteDialogs RegisterDeleteDialogs()
{
    TDeleteDialogs d;
    d.ask = [](const QString &text, const QList<TDeleteAnswer> &buttons) {
        QMessageBox::StandardButtons b;
        for (TDeleteAnswer a : buttons)
            b |= a == TDeleteAnswer::Yes ? QMessageBox::Yes
                 : a == TDeleteAnswer::No ? QMessageBox::No
                 : a == TDeleteAnswer::Ok ? QMessageBox::Ok
                                          : QMessageBox::Cancel;
        switch (MessageDlg(text, TMsgKind::Confirmation, b)) {
        case QMessageBox::Yes:
            return TDeleteAnswer::Yes;
        case QMessageBox::No:
            return TDeleteAnswer::No;
        case QMessageBox::Ok:
            return TDeleteAnswer::Ok;
        // Any result other than the three above counts as Cancel, even when Cancel was not among
        // the buttons offered.
        default:
            return TDeleteAnswer::Cancel;
        }
    };
    d.warn = [](const QString &text) { MessageDlg(text, TMsgKind::Warning, QMessageBox::Ok); };
    d.inform = [](const QString &text) { MessageDlg(text, TMsgKind::Information, QMessageBox::Ok); };
    return d;
}

TDeleteSettings RegisterDeleteSettings(const std::function<bool(const QString &)> &allowed)
{
    TDeleteSettings s;
    const auto &c = ProgramSettings().registers;
    s.delLinkedPlat = c.DelLinkedPlat;
    s.delLinkedNakl = c.DelLinkedNakl;
    s.oplArc = c.OplArc;
    // The sense is inverted: the right CorrReeNoArc lifts the limit, so a login without it may
    // delete only with archiving.
    s.mayDeleteOnlyArchiving = !allowed(QStringLiteral("CorrReeNoArc"));
    return s;
}

TRegisterDocRow RegisterCurrentDoc(TForm100 &form)
{
    return currentDoc(form);
}

TRegisterCheckEnv RegisterCheckEnv(TForm100 &form)
{
    return checkEnv(form, form.database());
}

bool ShowRegisterRefusal(const TRegisterRefusal &refusal)
{
    return refused(refusal);
}

// Adds the commands in menu order. The handlers keep a reference to the form and their own copy of
// the database handle, so they can run long after this function has returned.
void InstallDocRegisterCommands(TForm100 &form, QMenu *menu)
{
    mrl::db::Database db = form.database();
    // Common frame of the commands that need a current row. It returns the action so that the
    // caller can add a shortcut or change its state.
    auto add = [&form, menu](const char *name, const char *caption, auto handler) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        // The form is the context object of the connection, so Qt drops the connection when the
        // form is destroyed and the captured reference is not used after that.
        QObject::connect(a, &QAction::triggered, &form, [handler, &form] {
            // This test is what lets the handlers read the current row without checking for an
            // empty list themselves.
            if (form.listData().rowCount() == 0) {
                BeepAlarm();
                return;
            }
            // Qt does not support exceptions passing through its signal delivery, so database
            // errors are turned into a message here.
            try {
                handler();
            } catch (const mrl::Error &e) {
                BeepAlarm();
                MessageDlg(e.message(), TMsgKind::Error, QMessageBox::Ok);
            }
        });
        return a;
    };

    // The header and the additional information corrected in place; the
    // server tests the rights and the closed period again.
    add("N39", "Коррекция заголовка документа", [&form, db] {
        const TRegisterDocRow doc = currentDoc(form);
        if (refused(CorrectionRefusal(checkEnv(form, db), doc, TRegisterCorrection::Header)))
            return;
        TDocHeaderCorrectionCall call;
        call.db = db;
        call.list = &form.listData();
        call.docId = doc.id;
        call.archive = doc.archive;
        call.specialMode = ProgramSettings().common.SLCTSPRKTK;
        call.allowed = [&form](const QString &right) { return form.allowed(right); };
        call.parent = &form;
        // The dialog may end with a wish to load the whole document for correction instead. That
        // is handed to the main menu's operation; the other outcomes need nothing more here.
        if (CorrectDocHeader(call) == TCorrHeadOutcome::LoadForCorrection) {
            TMenuCall load;
            load.form = MainForm();
            load.args = {doc.id, true};
            RunMenuOperation(QStringLiteral("CorrectDocFromRegister"), load);
        }
    })->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F3));
    add("N30", "Коррекция доп.инф.документа", [&form, db] {
        const TRegisterDocRow doc = currentDoc(form);
        if (refused(CorrectionRefusal(checkEnv(form, db), doc, TRegisterCorrection::AdditionalInfo)))
            return;
        TDocInfoCorrectionCall call;
        call.db = db;
        call.list = &form.listData();
        call.docId = doc.id;
        call.archive = doc.archive;
        call.allowed = [&form](const QString &right) { return form.allowed(right); };
        call.parent = &form;
        // The result is not needed: the function shows its own errors and updates the row through
        // call.list, so the register is not reopened.
        CorrectDocAdditionalInfo(call);
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Slash));

    add("N23", "Оплата документа ", [&form, db] {
        if (!form.allowed(QStringLiteral("OplatReestr"))) {
            BeepAlarm();
            MessageDlg(QStringLiteral("Вам не разрешается проводить оплату!"), TMsgKind::Information, QMessageBox::Ok);
            return;
        }
        const TRegisterDocRow doc = currentDoc(form);
        // The command is a switch: the flag on display decides whether the mark is taken off,
        // after a question, or set, after asking for a date.
        const bool paid = rowFlag(form, "OPLATA_SCH");
        if (paid) {
            if (MessageDlg(QStringLiteral("Вы действительно хотите снять признак оплаты с документа?"), TMsgKind::Confirmation,
                           QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return;
            if (!ClearDocumentPaid(db, doc.id, doc.archive)) {
                MessageDlg(QStringLiteral("Признак оплаты не снят: документ не найден"), TMsgKind::Warning, QMessageBox::Ok);
                return;
            }
        } else {
            // "Дата неизвестна" gives no date: paid without one.
            const mrl::data::Field *goodsKind = form.listData().findField(QStringLiteral("NAME_TVR"));
            // Salary is recognised by the caption the NAME_TVR column currently has, not by a
            // value in the row. Changing that caption changes how the payment date is asked.
            const bool salary = goodsKind && goodsKind->displayLabel() == QStringLiteral("Зарплата");
            QDate date;
            try {
                if (!AskPaymentDate(db, doc.id, doc.archive, salary, doc.date, date, &form))
                    return;
            } catch (const mrl::Error &e) {
                MessageDlg(e.message(), TMsgKind::Error, QMessageBox::Ok);
                return;
            }
            SetDocumentPaid(db, doc.id, doc.archive, date);
            // The entries of the paid mark, when the workstation transfers them itself.
            if (!doc.archive && AutomaticEntriesOn()) {
                // The captured handle is const inside the lambda, so a modifiable copy is passed
                // on.
                mrl::db::Database main = db;
                AccountingEntries()->MakeEntries(main, {}, 3, doc.id);
            }
        }
        // The notice is built from the list as it still stands. After the reopen the current row
        // could be another document, or this one with its new flag.
        send(DocumentRowChanges(rowShown(form), TRowChangeWhat::Payment));
        form.ReopenRegister();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));

    add("N28", "Признак возврата", [&form, db] {
        if (!form.allowed(QStringLiteral("VozvrReestr"))) {
            BeepAlarm();
            MessageDlg(QStringLiteral("Вам не разрешается производить возврат!"), TMsgKind::Information, QMessageBox::Ok);
            return;
        }
        const TRegisterDocRow doc = currentDoc(form);
        const TRegisterCheckEnv env = checkEnv(form, db);
        if (refused(DeniedNotLastDay(env, doc)))
            return;
        // Whatever MarkedDocEditable gives as its reason, the user sees the plain access message,
        // the same as for a closed period.
        if (MarkedDocEditable(env, doc).refused() || closedPeriodRefuses(form, doc, rowFlag(form, "STND_UCHET"))) {
            ShowAccessDenied();
            return;
        }
        if (refused(DeniedByDocState(env, doc)))
            return;
        // The new state is the opposite of the one on display, so the command both sets and clears
        // the return mark.
        SetDocumentReturn(db, doc.id, doc.archive, !rowFlag(form, "VOZVRAT_PR"));
        send(DocumentRowChanges(rowShown(form), TRowChangeWhat::Return));
        form.ReopenRegister();
    })->setShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Backspace));

    add("N33", "Отметка документа", [&form, db] {
        const TRegisterDocRow doc = currentDoc(form);
        const TRegisterCheckEnv env = checkEnv(form, db);
        // The second test runs only if the first one passes, so at most one refusal is shown.
        if (refused(DeniedNotLastDay(env, doc)) || refused(DeniedByDocState(env, doc)))
            return;
        // Taking a mark off and setting it are separate rights: a marked document needs
        // CHAT_OTM_SCLDOC, an unmarked one OTMET_SCLDOC.
        if (!form.allowed(doc.marked ? QStringLiteral("CHAT_OTM_SCLDOC") : QStringLiteral("OTMET_SCLDOC")) ||
            closedPeriodRefuses(form, doc, rowFlag(form, "STND_UCHET"))) {
            ShowAccessDenied();
            return;
        }
        // These extra conditions apply to setting the mark on a bill in this mode; taking it off
        // skips them.
        if (ProgramSettings().common.SLCTSPRKTK && !doc.marked && doc.kind == QStringLiteral("С")) {
            if (rowValue(form, "L_CP2_PLAT").toString().trimmed().isEmpty()) {
                BeepAlarm();
                MessageDlg(QStringLiteral("Отметка счета при незаполненном поле \"Информация\" не допускается!"),
                           TMsgKind::Information, QMessageBox::Ok);
                return;
            }
            // The number is fetched with GetHeaderValue and not from the list, so the question
            // does not depend on the columns shown. A blank number asks nothing.
            if (!GetHeaderValue(env, doc, QStringLiteral("N_ZD_NAKL")).toString().trimmed().isEmpty() &&
                MessageDlg(QStringLiteral("Вы действительно хотите отметить счет с уже указанным номером транспортной накладной?"),
                           TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                return;
        }
        SetDocumentCheck(db, doc.id, doc.archive, !doc.marked);
        send(DocumentRowChanges(rowShown(form), TRowChangeWhat::Check));
        form.ReopenRegister();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));

    auto markAll = [&form, db](bool value) {
        // Either direction needs both single-document rights plus its own right for the whole
        // selection.
        const bool rights = form.allowed(QStringLiteral("CHAT_OTM_SCLDOC")) && form.allowed(QStringLiteral("OTMET_SCLDOC")) &&
                            form.allowed(value ? QStringLiteral("OTM_ALL_SCLDOC") : QStringLiteral("CH_OTM_ALL_SCLDOC"));
        const QString question = value ? QStringLiteral("Вы действительно хотите отметить все документа данного отбора реестра?")
                                       : QStringLiteral("Вы действительно хотите снять отметку со всех документов данного отбора реестра?");
        // Only OK goes on: Esc and closing count as No.
        if (!rights || MessageDlg(question, TMsgKind::Confirmation, QMessageBox::No | QMessageBox::Ok) != QMessageBox::Ok) {
            // Reached without the rights, in which case the question is not asked at all, and also
            // when the user declines it.
            ShowAccessDenied();
            return;
        }
        const TRegisterDocRow doc = currentDoc(form);
        const bool exempt = form.allowed(QStringLiteral("CORR_CLOSE")) &&
                            (doc.kind == QStringLiteral("С") || form.allowed(QStringLiteral("CORR_CLOSE_NOTSCHET")));
        const QDate closed = ClosedPeriodDate();
        const TDocFilterInputs inputs = form.filterInputs();
        // One test covers the whole selection: its lower date must not lie before the closing.
        // With the closing date 01.04, a filter from 31.03 is refused and one from 01.04 passes; a
        // filter without values is refused, as its range is unknown.
        if (!exempt && closed.isValid() && (!inputs.values || inputs.values->DateFrom < closed)) {
            ShowAccessDenied();
            return;
        }
        // The marking is driven by the filter and the page, not by walking through the rows of the
        // list.
        MarkFilteredDocuments(db, inputs, form.currentPage(), value, form.archiveMode());
        form.ReopenRegister();
    };
    add("N41", "Отметить все документы отбора", [markAll] { markAll(true); });
    add("N42", "Снять отметку со всех документов отбора", [markAll] { markAll(false); });

    add("N24", "Удаление документа", [&form, db] {
        if (refused(DeletionRefusal(checkEnv(form, db), currentDoc(form))))
            return;
        // The register is reopened only when the record went; after a refusal or a cancelled
        // question the list keeps its position.
        if (deleteCurrent(form, db, 0))
            form.ReopenRegister();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));

    // The payment of the payments pane, when one is shown there.
    QObject::connect(menu->addAction(QStringLiteral("Коррекция платежного документа")), &QAction::triggered, &form, [&form, db] {
        // This command works on the payments pane's row, not the register's, so it does not go
        // through add and makes its own checks for the pane, its menu switch and its rows.
        mrl::data::DataSet *payments = form.paymentsPane() ? form.paymentsPane()->dataSet() : nullptr;
        QAction *shown = form.menuItem(QStringLiteral("NPlatDoc"));
        if (!shown || !shown->isChecked() || !payments || payments->rowCount() == 0) {
            BeepAlarm();
            MessageDlg(QStringLiteral("Отсутствует платежный документ!"), TMsgKind::Information, QMessageBox::Ok);
            return;
        }
        const int plt = payments->fieldByName(QStringLiteral("UNICUM_PLT")).value().toInt();
        mrl::db::Database on = db;
        // The payment may have gone since the pane was filled. Its two flags are therefore read
        // from the table, and a missing record gives the same message as an empty pane.
        mrl::db::Query q(on, QStringLiteral("SELECT TYPE_POR, NOT_NAL FROM SCL_PLAT WHERE UNICUM_PLT = :p"));
        q.bind("p", plt);
        q.exec();
        if (!q.next()) {
            MessageDlg(QStringLiteral("Отсутствует платежный документ!"), TMsgKind::Information, QMessageBox::Ok);
            return;
        }
        try {
            RunMenuOperation(QStringLiteral("OpenPaymentForEdit"), {nullptr, nullptr, {plt, q.value(0).toBool(), q.value(1).toBool()}});
        } catch (const mrl::Error &e) {
            MessageDlg(e.message(), TMsgKind::Error, QMessageBox::Ok);
        }
    });
    // The action was created inside the connect call, so it is found as the menu's last one.
    // Nothing may be added to the menu between the two statements.
    menu->actions().back()->setObjectName(QStringLiteral("NCorplt"));

    QAction *all = add("NDelAll", "Удаление архивных документов текущего отбора", [&form, db] {
        if (!form.archiveMode())
            return;
        const TRegisterDocRow doc = currentDoc(form);
        // The kind of the current row picks the one right tested for the whole run; a kind other
        // than "С", "П" or "Б" falls to IARCDELETE_RHNAKL.
        const QString right = doc.kind == QStringLiteral("С")   ? QStringLiteral("IARCDELETE_SCHET")
                              : doc.kind == QStringLiteral("П") ? QStringLiteral("IARCDELETE_PRNAKL")
                              : doc.kind == QStringLiteral("Б") ? QStringLiteral("IARCDELETE_SBORKA")
                                                                : QStringLiteral("IARCDELETE_RHNAKL");
        if (!form.allowed(right)) {
            ShowAccessDenied();
            return;
        }
        if (MessageDlg(QStringLiteral("Удалить все архивные документы в соответствии с отбором?"), TMsgKind::Confirmation,
                       QMessageBox::No | QMessageBox::Ok) != QMessageBox::Ok)
            return;
        int deleted = 0;
        mrl::data::DataSet &rows = form.listData();
        QList<int> ids;
        for (int r = 0; r < rows.rowCount(); ++r) {
            rows.setCurrentRow(r);
            ids << rowValue(form, "UNICUM_NUM").toInt();
        }
        for (int r = 0; r < ids.size(); ++r) {
            // deleteCurrent reads the current row, so the list has to be moved first. The loop
            // itself does not reopen the list, which would shift the row numbers.
            rows.setCurrentRow(r);
            try {
                // Only real deletions are counted: of 10 rows with 2 refused, the closing message
                // reports 8.
                if (deleteCurrent(form, db, 1))
                    ++deleted;
            } catch (const mrl::Error &) {
                // A refused one (a closed period) stays; the others go on.
            }
        }
        MessageDlg(DeletedDocumentsText(deleted), TMsgKind::Information, QMessageBox::Ok);
        form.ReopenRegister();
    });
    all->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    // The action starts disabled, and a disabled action does not react to its shortcut either. The
    // handler still tests the archive mode itself.
    all->setEnabled(false);
}

} // namespace tvrx
