/*
 * Supplies the two halves of a stock report run: the template's bytes, read from disk, and the map
 * of values its queries bind. The caller loads the row from ReadReportTemplate, then sets each
 * entry of StockReportValues as a parameter. Nothing is cached, so each run reads its template
 * again.
 */
#include "stockmini/model/StockReports.h"

#include "platform/base/Errors.h"
#include "platform/db/DayRange.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace stockmini {

QString StockReportFile(StockReportKind kind)
{
    switch (kind) {
    case StockReportKind::Total:
        return QStringLiteral("Bill_ost_tov.fr3");
    case StockReportKind::Detailed:
        return QStringLiteral("Bill_ost_tov_det.fr3");
    case StockReportKind::Ttn:
        return QStringLiteral("Bill_otch_ttn.fr3");
    case StockReportKind::StoragePeriod:
        return QStringLiteral("Bill_otch_hran_per.fr3");
    case StockReportKind::GoodsMovement:
        break;
    }
    return QStringLiteral("Bill_dv_tov.fr3");
}

QString TemplatesFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Шаблоны"));
}

tvrx::TStoredReportRow ReadReportTemplate(const QString &folder, const QString &file)
{
    const QString path = QDir(folder).filePath(file);
    QFile f(path);
    // isFile() is also false for a folder of that name, which is thus reported as not found.
    if (!QFileInfo(path).isFile())
        throw mrl::Error(QStringLiteral("Не найден шаблон отчета: %1").arg(QDir::toNativeSeparators(path)));
    if (!f.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Шаблон отчета %1 не читается: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
    tvrx::TStoredReportRow row;
    row.name = QFileInfo(file).completeBaseName();
    row.data = f.readAll();
    row.hasData = true;
    return row;
}

QVariantMap StockReportValues(const StockReportRun &run)
{
    // Both ends must be valid: with only one set, it is ignored and the widest range applies.
    const bool period = run.from.isValid() && run.to.isValid();
    const QDate from = period ? run.from : QDate(1900, 1, 1), to = period ? run.to : QDate(2999, 12, 31);
    const QString day = QStringLiteral("dd.MM.yyyy");
    // date_k1 is an exclusive upper bound: for 01.03 to 31.03 it is the start of 1 April, so a
    // query testing "< :date_k1" keeps all of 31 March, while "<= :date_k" would stop at that
    // day's first moment.
    return {
        {"id_sclad", run.warehouse},
        {"otborg", run.organisation.trimmed()},
        {"date_n", mrl::db::StartOfDay(from)},
        {"date_k", mrl::db::StartOfDay(to)},
        {"date_k1", mrl::db::StartOfDay(to.addDays(1))},
        {"period_text", period ? QStringLiteral("Период: с %1 по %2").arg(from.toString(day), to.toString(day))
                               : QStringLiteral("Период: без отбора по дате")},
        {"today_text", run.today.toString(day)},
        {"cod_artic", run.article},
        {"name_predm", run.articleName},
    };
}

} // namespace stockmini
