/*
 * Sounds the alarm and then shows a fixed warning with a single OK button; neither function
 * returns an answer, so the caller itself has to abandon the refused action.
 */
#include "tvrx_cs/core/AccessMessages.h"

#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"

namespace tvrx {

void ShowAccessDenied()
{
    BeepAlarm();
    MessageDlg(QStringLiteral("Вам не разрешается доступ к данной функции программы!"), TMsgKind::Warning,
               QMessageBox::Ok);
}

void ShowCannotCloseWindow()
{
    BeepAlarm();
    MessageDlg(QStringLiteral("Для открытия другого окна нет необходимости закрывать это, работа при этом "
                              "замедляется, поэтому Вам не разрешается закрывать это окно!"),
               TMsgKind::Warning, QMessageBox::Ok);
}

} // namespace tvrx
