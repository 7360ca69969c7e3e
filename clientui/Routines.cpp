/*
 * Helpers for the client windows: switching grids between row selection and editing, the wait
 * cursor, message boxes that answer with Windows result codes, and starting programs.
 * ShowResourceMessage takes its texts from a table that RegisterResourceString has to fill first.
 * The cursor state and the table are function statics shared by the whole program.
 */
#include "clientui/Routines.h"

#include "platform/base/Errors.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QUrl>

#include <cmath>

namespace tvrx {

// --- dates ----------------------------------------------------------------------

QString FormatDateText(const QDate &date)
{
    if (!date.isValid()) {
        QApplication::beep();
        return {};
    }
    return FormatDate(date);
}

// --- grids, cursor, messages, programs --------------------------------------

bool IsGridTitleAt(QTableView *grid, const QPoint &point)
{
    // No grid counts as the title, so a caller that acts only on rows does nothing.
    if (!grid)
        return true;
    // The viewport begins below the column header, so a point on the header gets a negative
    // height: with a header 24 pixels high, y 10 becomes -14.
    const QPoint inViewport = grid->viewport()->mapFrom(grid, point);
    if (inViewport.y() < 0)
        return true;   // on the title row
    // rowAt gives -1 below the last row, so the empty ground there counts as title too.
    return grid->rowAt(inViewport.y()) < 0;
}

void SetGridRowSelect(QTableView *grid)
{
    if (!grid)
        return;
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->setVisible(true);
    grid->viewport()->update();
}

QPushButton *AddBarButton(QBoxLayout *bar, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    bar->addWidget(b);
    return b;
}

// The reverse of SetGridRowSelect. Both set the same properties, so a grid can be switched back
// and forth; a property added to one belongs in the other.
void SetGridEditing(QTableView *grid)
{
    if (!grid)
        return;
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->verticalHeader()->setVisible(true);
    grid->viewport()->update();
}

void SetScreenCursorMode(int mode)
{
    // Qt keeps override cursors on a stack. This flag holds the function to one entry of its own,
    // so a single call with 1 ends any number of earlier calls with 0.
    static bool overridden = false;
    auto restore = [] {
        if (overridden)
            QGuiApplication::restoreOverrideCursor();
        overridden = false;
    };
    if (mode == 1) {
        restore();
        return;
    }
    // Modes 0 and 1 are taken by the hourglass and the normal cursor, so the Qt shapes with those
    // numbers cannot be chosen. A number outside Qt's range leaves the cursor as it is.
    const int shape = mode == 0 ? int(Qt::WaitCursor) : mode;
    if (shape < 0 || shape > int(Qt::LastCursor))
        return;
    if (overridden)
        QGuiApplication::changeOverrideCursor(QCursor(Qt::CursorShape(shape)));
    else
        QGuiApplication::setOverrideCursor(QCursor(Qt::CursorShape(shape)));
    overridden = true;
}

namespace {
QHash<int, QString> &stringTable()
{
    static QHash<int, QString> table;
    return table;
}

// Results without a case of their own, Cancel among them, become IDCANCEL.
int toWindowsResult(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    default: return IDCANCEL;
    }
}
} // namespace

void ShowErrorMessage(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), text, QMessageBox::Yes);
    box.exec();
}

int ShowMessageBox(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    return toWindowsResult(QMessageBox::StandardButton(box.exec()));
}

// Registering an id again replaces its text; an id never registered loads as an empty string.
void RegisterResourceString(int id, const QString &text) { stringTable().insert(id, text); }
QString LoadResourceString(int id) { return stringTable().value(id); }

int ShowResourceMessage(int textId, int captionId, int flags)
{
    const QString text = LoadResourceString(textId).left(255);
    const QString caption = captionId != 0 ? LoadResourceString(captionId).left(63) : QStringLiteral("Ошибка");
    QMessageBox::StandardButtons buttons;
    // The low four bits choose the buttons and the next four the icon: 0x24 splits into 0x4, Yes
    // and No, and 0x20, the question mark. Higher bits are ignored.
    switch (flags & 0xF) {
    case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MB_ABORTRETRYIGNORE: buttons = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore; break;
    case MB_YESNOCANCEL: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case MB_RETRYCANCEL: buttons = QMessageBox::Retry | QMessageBox::Cancel; break;
    default: buttons = QMessageBox::Ok; break;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (flags & 0xF0) {
    case MB_ICONHAND: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
    case MB_ICONASTERISK: icon = QMessageBox::Information; break;
    default: break;
    }
    // While an hourglass is up, an arrow is pushed over it for the box and popped afterwards. The
    // push and the pop must stay paired, or the cursor below would not come back.
    const bool waiting = QGuiApplication::overrideCursor() != nullptr;
    if (waiting)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    QMessageBox box(icon, caption, text, buttons);
    const int result = toWindowsResult(QMessageBox::StandardButton(box.exec()));
    if (waiting)
        QGuiApplication::restoreOverrideCursor();
    return result;
}

// Each top-level window is followed by the contents of its MDI sub-windows, and FindFormOfClass
// returns the first match in that order. Sub-windows without a widget are left out.
QList<QWidget *> ScreenForms()
{
    QList<QWidget *> forms;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        forms << w;
        for (QMdiArea *area : w->findChildren<QMdiArea *>())
            for (QMdiSubWindow *sub : area->subWindowList())
                if (sub->widget())
                    forms << sub->widget();
    }
    return forms;
}

void BeepAlarm()
{
    for (int i = 0; i < 40; ++i)
        QApplication::beep();
}

int RunProgram(const QString &file, const QString &parameters, const QString &folder, int showCommand)
{
    Q_UNUSED(showCommand);   // windows of other programs are not ours to place
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        return 31;
    QString program = file;
    // Only a bare name is searched for in the program path. If it is not found there, it is still
    // tried as a file in the folder below.
    if (!QFileInfo(program).isAbsolute() && !program.contains(QLatin1Char('/'))) {
        const QString found = QStandardPaths::findExecutable(program);
        if (!found.isEmpty())
            program = found;
    }
    // A relative name is resolved against the folder: tools/run with the folder /opt/app gives
    // /opt/app/tools/run. Without a folder it counts from the current directory.
    const QFileInfo info(folder.isEmpty() || QFileInfo(program).isAbsolute() ? program
                                                                            : QDir(folder).filePath(program));
    if (!info.exists())
        return 2;
    // Directories can carry the execute flag as well, so isFile sends them to the desktop instead.
    // 33 says that the program started, not how it ended; the parameters serve programs only, not
    // documents.
    if (info.isExecutable() && info.isFile())
        return QProcess::startDetached(info.absoluteFilePath(), QProcess::splitCommand(parameters), folder) ? 33 : 31;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? 33 : 31;
}

QString GetExeFileVersion() { return QCoreApplication::applicationVersion(); }

} // namespace tvrx
