/*
 * Builds the message pane in the main window's splitter and feeds it in debug mode. An exception
 * goes from AppException through LogDebug to ShowDebugWindow, and each of them stops early when
 * m_debugMode is off. buildDebugWindow has to run first, because the others use its widgets
 * unchecked.
 */
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/base/Errors.h"
#include "platform/db/SqlError.h"

#include <QAction>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tvrx {

void TForm512::buildDebugWindow()
{
    m_debugBox = new QGroupBox(QStringLiteral("Окно сообщений"), m_splitter);
    m_debugBox->setObjectName(QStringLiteral("GBDebug"));
    auto *layout = new QVBoxLayout(m_debugBox);
    m_debugPages = new QTabWidget(m_debugBox);
    m_debugPages->setObjectName(QStringLiteral("PgCtrlDebug"));
    m_memoDebug = new QPlainTextEdit;
    m_memoDebug->setObjectName(QStringLiteral("MemoDebug"));
    m_memoDebug->setReadOnly(true);
    m_debugPages->addTab(m_memoDebug, QStringLiteral("Сообщения"));
    auto *analysis = new QWidget;
    auto *analysisLayout = new QVBoxLayout(analysis);
    m_sqlText = new QPlainTextEdit(analysis);
    m_sqlText->setObjectName(QStringLiteral("mSqlText"));
    m_gridSql = new QTableView(analysis);
    m_gridSql->setObjectName(QStringLiteral("GridSql"));
    analysisLayout->addWidget(m_sqlText);
    analysisLayout->addWidget(m_gridSql);
    m_debugPages->addTab(analysis, QStringLiteral("Анализ"));
    layout->addWidget(m_debugPages);
    m_splitter->addWidget(m_debugBox);
    m_debugBox->hide();
}

// ---- message window -----------------------------------------------------------------------

void TForm512::ShowDebugWindow(bool show)
{
    // Does nothing outside debug mode, so EndDebugMode must call it before it clears the flag.
    if (!m_debugMode)
        return;
    if (show) {
        m_debugBox->show();
        m_debugPages->setCurrentIndex(0);
    } else {
        m_debugBox->hide();
        // The view does not own its model, so this only detaches it.
        m_gridSql->setModel(nullptr);
    }
    if (QAction *item = menuItem(QStringLiteral("NLog")))
        item->setChecked(show);
}

void TForm512::EndDebugMode()
{
    ShowDebugWindow(false);
    m_debugMode = false;
    for (const char *name : {"NLog", "NDebug"})
        if (QAction *item = menuItem(QString::fromLatin1(name)))
            item->setVisible(false);
}

QString TForm512::statusText() const
{
    return m_statusText->text();
}

bool TForm512::isDebugWindowVisible() const
{
    // isHidden asks for the box's own state; isVisible would also be false while the main window
    // itself is not shown.
    return !m_debugBox->isHidden();
}

void TForm512::LogDebug(const QString &text)
{
    const QAction *trace = menuItem(QStringLiteral("NDebug"));
    if (!m_debugMode || !trace || !trace->isChecked())
        return;
    ShowDebugWindow(true);
    // Both values go in with one arg call, so a "%1" inside the text is not taken for a
    // placeholder.
    m_memoDebug->appendPlainText(
        QStringLiteral("%1\t%2").arg(QDateTime::currentDateTime().toString(QStringLiteral("dd HH:mm:ss")), text));
}

QString TForm512::debugLogText() const
{
    return m_memoDebug->toPlainText();
}

bool TForm512::AppException(const std::exception_ptr &error)
{
    // Rethrowing a null exception_ptr is undefined, so it is turned away here.
    if (!m_debugMode || !error)
        return false;
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const mrl::db::SqlError &e) {
        message = e.message();
    } catch (const mrl::InternalError &e) {
        message = e.message();
    } catch (...) {
        return false;
    }
    // The trace mark goes on first, since LogDebug drops the text without it; it stays on
    // afterwards.
    if (QAction *trace = menuItem(QStringLiteral("NDebug")))
        trace->setChecked(true);
    LogDebug(GetConnectionText() + QStringLiteral("\r\n") + message);
    return true;
}

} // namespace tvrx
