#pragma once
// The programs' help. Each program names its help file at start (tvrx_cs
// "tvrx.hlp", MarelCRM "crm.hlp"); windows ask for a topic by its context
// number. Topics live beside the program: "help/<file's base name>/<context>.html"
// (the contents "index.html" for context 0 or a topic not written), or the
// help file itself, opened by the desktop's viewer. Without either the user
// is told the file is missing.

#include <QIcon>
#include <QString>
#include <QUrl>

#include <functional>

class QAbstractButton;
class QAction;
class QToolBar;
class QWidget;

namespace tvrx {

void SetHelpFile(const QString &name);
// The named one, else "<application name>.hlp".
QString HelpFile();

// The file a context opens, empty when none is installed.
QString HelpTopicPath(const QString &folder, const QString &helpFile, int context);

// Opens the topic; "Файл помощи <name> не найден" when there is none.
void ShowHelpContext(int context);

// F1 anywhere in Window shows its topic (Context asked at the key, so a window
// whose topic follows its state gives the current one).
void InstallHelpKey(QWidget *window, int context);
void InstallHelpKey(QWidget *window, std::function<int()> context);

// F1 in Window and a click on its help button show the same topic.
void InstallHelp(QWidget *window, QAbstractButton *button, int context);
void InstallHelp(QWidget *window, QAbstractButton *button, std::function<int()> context);

// A tool bar's "Помощь" (with Icon, when given) and F1 in Window, both at Context.
QAction *AddHelpAction(QToolBar *tools, QWidget *window, int context, const QIcon &icon = {});

// Who opens a found topic (the desktop's viewer by default); returns the previous one.
using THelpOpener = std::function<bool(const QUrl &)>;
THelpOpener SetHelpOpener(THelpOpener opener);

} // namespace tvrx
