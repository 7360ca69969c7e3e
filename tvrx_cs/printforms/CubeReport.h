#pragma once
// A user's OLAP report file (".cbf"): an SQL text, a name and a pivot
// layout, as one component resource of the print-form template format:
// the resource header named "TCUBEREPORTINIT", then the component stream
// of a TCubeReportInit with CommandText, ReportName and SliceData (the
// slice's layout XML, as raw bytes).
//
//   TCubeReportInit r = TCubeReportInit::LoadFromFile(path);   // mrl::Error naming the file
//   mrl::db::ResultTable rows = OpenCubeReportData(r);          // through the read-only gate
//   r.SaveToFile(path);                                         // the old file stays on failure
//
// Files travel and their SQL runs when they open: it runs only through
// mrl::db::ReportData (one SELECT, read-only transaction, time limit).

#include "platform/db/Procedure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tvrx {

struct TCubeReportInit {
    QStringList CommandText;
    QString ReportName;
    QByteArray SliceData;

    QString CommandSql() const { return CommandText.join(QLatin1Char('\n')); }

    QByteArray ToBytes() const;
    // FileName names the file in the messages of a damaged or foreign one.
    static TCubeReportInit FromBytes(const QByteArray &bytes, const QString &fileName);

    static TCubeReportInit LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;

    friend bool operator==(const TCubeReportInit &, const TCubeReportInit &) = default;
};

// The class name of the stream and the header.
inline constexpr char CubeReportClassName[] = "TCubeReportInit";

// The rows of the report's SQL, read through the read-only gate from the
// database the gate calls DatabaseName.
mrl::db::ResultTable OpenCubeReportData(const TCubeReportInit &report,
                                        const QString &databaseName = QStringLiteral("MarelMain"));

} // namespace tvrx
