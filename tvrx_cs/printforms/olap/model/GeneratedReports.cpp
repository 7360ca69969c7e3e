/*
 * Keeps the rows of REP_TBL in the local database and converts between the path a row stores and
 * the file it stands for. StoredReportPath shortens a chosen file to its name when it lies in the
 * reports folder, and GetReportFilePath resolves that name again, so both must be given the same
 * folder. Adding and updating share one check of the path. The rights are worked out apart from
 * the list, from a permission callback, and the resulting design flag then decides what editing
 * does on a tab.
 */
#include "tvrx_cs/printforms/olap/model/GeneratedReports.h"

#include "tvrx_cs/documents/model/OutsideForms.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFileInfo>

namespace tvrx {

namespace {

// Counted as QString::size counts: a path of 144 is kept, one of 145 is refused.
constexpr int kGeneratedReportPathSize = 144;

} // namespace

const QStringList &GeneratedReportTabs()
{
    // The position is the stored REPORTTYPE: 0 is FormReportsTab and 7 is OlapReportsTab.
    // Reordering the names would show saved rows under the wrong tab.
    static const QStringList tabs = {QStringLiteral("Отчеты"), QStringLiteral("Прих. накл"), QStringLiteral("Расх. накл"),
                                     QStringLiteral("Счета"),  QStringLiteral("Сборка"),     QStringLiteral("Банк"),
                                     QStringLiteral("Касса"),  QStringLiteral("OLAP отчеты")};
    return tabs;
}

QString GetReportFilePath(const QString &name, const QString &reportsFolder)
{
    QString path = name.trimmed();
    if (path.isEmpty())
        return {};
    // The separators are unified before the path is resolved: "sub\a.cbf" under "/data/reports"
    // gives "/data/reports/sub/a.cbf", while an absolute path ignores the folder.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QDir(reportsFolder).absoluteFilePath(path));
}

QString StoredReportPath(const QString &file, const QString &reportsFolder)
{
    const QFileInfo info(file);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString reports = QFileInfo(reportsFolder).canonicalFilePath();
    // A folder that does not exist has an empty canonical path. Without the first test two missing
    // folders would compare as equal and the path would be lost.
    if (!folder.isEmpty() && folder == reports)
        return info.fileName();
    return info.absoluteFilePath();
}

TGeneratedReportList::TGeneratedReportList(mrl::db::Database local) : m_local(std::move(local))
{
    // Runs before any other method can query the table.
    EnsureReportList(m_local);
}

QList<TGeneratedReport> TGeneratedReportList::Rows(int tab) const
{
    QList<TGeneratedReport> rows;
    mrl::db::Query q(m_local, QStringLiteral("SELECT RECNO, REPORTTYPE, DESCRIPTION, PATH FROM REP_TBL"
                                             " WHERE REPORTTYPE = :t ORDER BY RECNO"));
    q.bind(QStringLiteral("t"), tab);
    q.exec();
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString().trimmed(),
                     q.value(3).toString().trimmed()});
    return rows;
}

namespace {

void checkGeneratedReportPath(const QString &path)
{
    if (path.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Не указан файл отчета"));
    // A cut path would name another file.
    if (path.size() > kGeneratedReportPathSize)
        throw mrl::Error(QStringLiteral("Путь к файлу отчета длиннее %1 символов: %2").arg(kGeneratedReportPathSize).arg(path));
}

} // namespace

int TGeneratedReportList::Add(int tab, const QString &description, const QString &path)
{
    checkGeneratedReportPath(path);
    mrl::db::Query ins(m_local, QStringLiteral("INSERT INTO REP_TBL (REPORTTYPE, DESCRIPTION, PATH) VALUES (:t, :d, :p)"));
    // Must be set before the statement runs, as the new RECNO is read back after it.
    ins.returnId(QStringLiteral("RECNO"));
    ins.bind(QStringLiteral("t"), tab);
    // A long description is silently cut to 30 characters, whereas a long path is an error.
    ins.bind(QStringLiteral("d"), description.left(GeneratedReportDescriptionSize));
    ins.bind(QStringLiteral("p"), path);
    ins.exec();
    return ins.lastInsertId().toInt();
}

void TGeneratedReportList::Update(int recno, const QString &description, const QString &path)
{
    checkGeneratedReportPath(path);
    // REPORTTYPE is not written, so an edited row stays on its tab.
    m_local.exec(QStringLiteral("UPDATE REP_TBL SET DESCRIPTION = :d, PATH = :p WHERE RECNO = :r"),
                 {{"d", description.left(GeneratedReportDescriptionSize)}, {"p", path}, {"r", recno}});
}

void TGeneratedReportList::Remove(int recno)
{
    m_local.exec(QStringLiteral("DELETE FROM REP_TBL WHERE RECNO = :r"), {{"r", recno}});
}

TGeneratedReportRights GeneratedReportRights(const std::function<bool(const QString &)> &allowed, bool menuItemEnabled)
{
    TGeneratedReportRights r;
    r.open = allowed(QStringLiteral("execsmith"));
    // Both further rights hang on the right to open: without "execsmith" the callback is not even
    // asked about them.
    r.changeList = r.open && menuItemEnabled && allowed(QStringLiteral("USTAN_OTCHET"));
    r.design = r.open && allowed(QStringLiteral("use_designer"));
    return r;
}

TGeneratedReportEdit GeneratedReportEditAction(int tab, bool design)
{
    if (!design)
        return TGeneratedReportEdit::Denied;
    if (tab == OlapReportsTab)
        return TGeneratedReportEdit::OlapEditor;
    if (tab == FormReportsTab)
        return TGeneratedReportEdit::FormDesigner;
    // What is left are the document tabs, 1 to 6.
    return TGeneratedReportEdit::Explain;
}

QString GeneratedReportEditHint()
{
    return QStringLiteral("Для редактирования формы документа необходимо\nоткрыть окно ввода документа и\n"
                          "нажать кнопку \"Форма\"");
}

} // namespace tvrx
