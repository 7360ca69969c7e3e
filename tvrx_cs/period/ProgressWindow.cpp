/*
 * Keeps a text log readable while the caller's work holds the user-interface thread. Lines are
 * appended or, for a repeated key, written over the last one; then the window is shown, scrolled
 * to its end and given a turn of the event loop. The memo's context menu saves the text and
 * changes the font size.
 */
#include "tvrx_cs/period/ProgressWindow.h"

#include "clientui/MessageDlg.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tvrx {

TFrmShow::TFrmShow(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FrmShow"));
    setWindowTitle(QStringLiteral("показ процесса выполнения"));
    resize(731, 540);
    // Needs the size set above: on a free area of 1920x1080 at the origin, (959, 539) minus (365,
    // 269) puts the corner at (594, 270).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo1"));
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: white; }"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    Memo->setFont(font);
    // One empty line to begin with, as the memo is made.
    Memo->setPlainText(QString());

    N1 = new QAction(QStringLiteral("Сохранить в файл"), this);
    N2 = new QAction(QStringLiteral("Фонт-Увеличить"), this);
    N3 = new QAction(QStringLiteral("Фонт-Уменьшить"), this);
    connect(N1, &QAction::triggered, this, &TFrmShow::N1Click);
    connect(N2, &QAction::triggered, this, &TFrmShow::N2Click);
    connect(N3, &QAction::triggered, this, &TFrmShow::N3Click);
    Memo->setContextMenuPolicy(Qt::ActionsContextMenu);
    Memo->addActions({N1, N2, N3});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo);
}

// Handling events here gets the text painted before the long work goes on. It also delivers user
// input, so other handlers can run before this returns.
void TFrmShow::Repaint()
{
    show();
    Memo->moveCursor(QTextCursor::End);
    Memo->ensureCursorVisible();
    QCoreApplication::processEvents();
}

void TFrmShow::AddLine(const QString &text)
{
    Memo->appendPlainText(text);
    Repaint();
}

// Keys 1, 1, 2 with "10%", "20%", "done" leave two lines, "20%" and "done". Text should be a
// single line, since a replacement covers just the last block.
void TFrmShow::ShowProgressLine(const QString &text, int key)
{
    if (key == m_lastKey) {
        QTextCursor c(Memo->document()->lastBlock());
        // Selecting from start to end of the block makes the insertion overwrite its text without
        // adding a line.
        c.movePosition(QTextCursor::StartOfBlock);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertText(text);
    } else {
        Memo->appendPlainText(text);
    }
    // Stored before the repaint, so a call arriving through its event handling compares with the
    // current key.
    m_lastKey = key;
    Repaint();
}

QStringList TFrmShow::Lines() const
{
    return Memo->toPlainText().split(u'\n');
}

bool TFrmShow::SaveLines(const QString &fileName) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    // The memo's text has no final line break, so one is added; a negative count means the write
    // failed.
    return file.write(Memo->toPlainText().toUtf8() + '\n') >= 0;
}

void TFrmShow::N1Click()
{
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить в файл"));
    if (name.isEmpty())
        return;
    if (!SaveLines(name))
        ShowError(QStringLiteral("Не удалось записать файл %1").arg(name));
}

void TFrmShow::N2Click()
{
    QFont f = Memo->font();
    f.setPointSize(f.pointSize() + 1);
    Memo->setFont(f);
}

void TFrmShow::N3Click()
{
    QFont f = Memo->font();
    // Stops at 1, because Qt requires a point size above zero.
    if (f.pointSize() > 1)
        f.setPointSize(f.pointSize() - 1);
    Memo->setFont(f);
}

} // namespace tvrx
