/*
 * Lets the user pick a counterparty group as a filter and keeps the answer for the main window.
 * The registered menu operation finds the main database, passes the remembered group to
 * ChooseGroupFilter and stores the answer in the shared TOtborValues only when the result is 0.
 */
#include "tvrx_cs/counterparties/EditGroups.h"

#include "tvrx_cs/core/model/DataModuleMain.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "clientui/WindowFactory.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"

namespace tvrx {

int ChooseGroupFilter(mrl::db::Database db, int &groupId, QString &names, QString &ids, QWidget *parent)
{
    names.clear();
    TfEditGroups dialog(db, parent);
    dialog.setSelectMode(true);
    // The groups have to be loaded before find can turn the current groupId into the folder to
    // select.
    dialog.LoadGroups();
    dialog.ChosenId = groupId;
    dialog.selectFolder(dialog.groups().find(groupId));
    // The dialog's ResultCode counts only after it was accepted; closing it any other way is a
    // cancel.
    const int code = ExecModal(dialog) == QDialog::Accepted ? dialog.ResultCode : TGroupFilterChoice::kCancelled;
    const TGroupFilterChoice answer = GroupFilterAnswer(db, code, dialog.ChosenId, dialog.ChosenName, groupId);
    if (answer.resultCode == TGroupFilterChoice::kCancelled)
        return answer.resultCode;
    groupId = answer.groupId;
    ids = answer.ids;
    names = answer.names;
    return answer.resultCode;
}

void RegisterCounterpartyGroupFilter()
{
    // The menu reads -1 as cancelled, -2 as switched off, anything else as chosen.
    RegisterMenuOperation(QStringLiteral("ChooseGroupFilter"), [](const TMenuCall &call) -> QVariant {
        const mrl::db::Database db = mrl::db::Database::find(TDataModuleMain::MainDatabaseName);
        if (db.isNull())
            throw mrl::Error(FunctionNotAvailableText());
        TOtborValues &values = OtborValues();
        // The dialog works on local copies, so the shared values are not touched here when the
        // result is -1 or -2.
        int group = values.OrgGroupChoice;
        QString names;
        QString ids;
        const int result = ChooseGroupFilter(db, group, names, ids, call.form);
        if (result != 0)
            return result;
        values.OrgGroupChoice = group;
        values.OrgGroupIds = ids;
        values.OrgGroupsText = names;
        return 0;
    });
}

} // namespace tvrx
