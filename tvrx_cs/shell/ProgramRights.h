#pragma once
// The program's rights checks on the main connection (MARELMAIN), the
// hide-denied mode, the rights editor command and the rights' message texts.

#include <QString>
#include <QStringList>

#include <functional>

class QMenuBar;
class QWidget;

namespace tvrx {

// --- the program's checks, on the main connection (MARELMAIN) ---------------

// The hide-denied mode ("Недоступный - невидимый"), loaded per login.
bool &ModeSecurVisible();
// Save = false loads key "Global_ModeSecurVisible" of the database section
// "NEW_SECUR" into ModeSecurVisible(); Save = true writes it there.
void LoadSecurVisibleMode(bool save);
// Rereads CurrentUser() from the main connection.
void ReadCurrentUserIds();

bool IsFunctionAllowed(const QString &code);
// IsFunctionAllowed; on a refusal shows RefusalText before returning false.
bool CheckFunctionAllowed(const QString &code);
bool IsFunctionAllowedForLogin(const QString &login, const QString &code);
bool IsSystemAdministrator();
bool CanConfigureRights();
// The main menu with the user's rights, ModeSecurVisible() deciding whether
// denied items are hidden.
void ApplyMenuRights(QMenuBar *menu, const QStringList &hiddenItems);
// The command "Настройка уровня доступа": refuses everyone but an
// administrator, else shows the rights editor modally. True when it was shown.
bool ShowRightsEditor(QWidget *parent = nullptr);

// How the rights show their information texts (a message box until set;
// an empty hook restores it). Tests capture the texts.
// The hook receives the error texts of the rights editor too.
using TRightsMessageHook = std::function<void(const QString &text)>;
void SetRightsMessageHook(TRightsMessageHook hook);
void ShowRightsMessage(const QString &text);
void ShowRightsError(const QString &text);

} // namespace tvrx
