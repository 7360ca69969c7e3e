/*
 * Finds the help page for a context number and opens it, from F1, a help button or a tool bar
 * action. Each of these routes ends in ShowHelpContext, which takes the file name from HelpFile,
 * has HelpTopicPath pick an installed file and passes its URL to the opener. The help file name is
 * kept as a property of the application object, so it can be set only once that object exists.
 */
#include "clientui/HelpTopics.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Folders.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QShortcut>
#include <QToolBar>

namespace tvrx {

namespace {

// Empty until SetHelpOpener is called; ShowHelpContext then falls back to QDesktopServices.
THelpOpener &opener()
{
    static THelpOpener o;
    return o;
}

} // namespace

void SetHelpFile(const QString &name)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty("helpFile", name);
}

QString HelpFile()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return {};
    const QString named = app->property("helpFile").toString();
    // A program naming no help file of its own has one after its name.
    return named.isEmpty() ? QCoreApplication::applicationName() + QStringLiteral(".hlp") : named;
}

// Tries the most specific file first. For "tvrx.hlp" and context 12 the order is
// help/tvrx/12.html, help/tvrx/index.html, then tvrx.hlp itself, all under the folder; context 0
// or below skips the first.
QString HelpTopicPath(const QString &folder, const QString &helpFile, int context)
{
    if (helpFile.isEmpty())
        return {};
    const QDir dir(folder);
    const QDir topics(dir.filePath(QStringLiteral("help/") + QFileInfo(helpFile).completeBaseName()));
    QStringList candidates;
    if (context > 0)
        candidates << topics.filePath(QStringLiteral("%1.html").arg(context));
    candidates << topics.filePath(QStringLiteral("index.html")) << dir.filePath(helpFile);
    for (const QString &path : candidates)
        if (QFileInfo(path).isFile())
            return path;
    return {};
}

void ShowHelpContext(int context)
{
    const QString name = HelpFile();
    const QString path = HelpTopicPath(mrl::folders::programFolder(), name, context);
    if (path.isEmpty()) {
        ShowInfo(QStringLiteral("Файл помощи %1 не найден").arg(name));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    const bool opened = opener() ? opener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        ShowError(QStringLiteral("Не удалось открыть файл помощи %1").arg(path));
}

void InstallHelpKey(QWidget *window, int context)
{
    InstallHelpKey(window, [context] { return context; });
}

void InstallHelpKey(QWidget *window, std::function<int()> context)
{
    auto *key = new QShortcut(QKeySequence::HelpContents, window);
    key->setObjectName(QStringLiteral("HelpKey"));
    key->setContext(Qt::WidgetWithChildrenShortcut);
    // The window is the receiver, so the connection ends with it and the callback is not run for a
    // destroyed window.
    QObject::connect(key, &QShortcut::activated, window, [context = std::move(context)] { ShowHelpContext(context()); });
}

void InstallHelp(QWidget *window, QAbstractButton *button, int context)
{
    InstallHelp(window, button, [context] { return context; });
}

void InstallHelp(QWidget *window, QAbstractButton *button, std::function<int()> context)
{
    // The click takes a copy of the callback, because the key's line below moves it away; the
    // order matters. The button may be null.
    if (button)
        QObject::connect(button, &QAbstractButton::clicked, window, [context] { ShowHelpContext(context()); });
    InstallHelpKey(window, std::move(context));
}

QAction *AddHelpAction(QToolBar *tools, QWidget *window, int context, const QIcon &icon)
{
    QAction *help = tools->addAction(icon, QStringLiteral("Помощь"));
    QObject::connect(help, &QAction::triggered, window, [context] { ShowHelpContext(context); });
    InstallHelpKey(window, context);
    return help;
}

// Handing the returned opener back later restores the earlier state, an empty one included.
THelpOpener SetHelpOpener(THelpOpener o)
{
    return std::exchange(opener(), std::move(o));
}

} // namespace tvrx
