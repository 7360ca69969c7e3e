/*
 * Reads JSON files of the golden folder crm_reports and inserts the fixture's tables through
 * db.exec, one call per row with the cells bound as parameters. Table and column names go into the
 * statement as text, so the tables must exist before the loader runs.
 */
#pragma once
// The report tests' small warehouse and CRM fixture
// (testing/golden/crm_reports/fixture.json) written into a company
// database, table by table in the file's order.

#include "platform/db/Database.h"
#include "testing/Golden.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace crm {

inline QJsonObject CrmReportGoldenJson(const char *file)
{
    // Text that is no JSON object gives an empty object, with which the loader inserts nothing.
    return QJsonDocument::fromJson(marel::testing::ReadGolden(QStringLiteral("crm_reports"), QString::fromLatin1(file))).object();
}

inline void LoadCrmReportFixture(mrl::db::Database db)
{
    // Matches the whole text, with seconds and without a zone: 2024-03-05T10:00:00 becomes a date
    // and time, while 2024-03-05 stays text.
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"));
    for (const QJsonValue &table : CrmReportGoldenJson("fixture.json").value(QLatin1String("tables")).toArray()) {
        const QJsonObject t = table.toObject();
        const QJsonArray columns = t.value(QLatin1String("columns")).toArray();
        QStringList names, marks;
        for (int i = 0; i < columns.size(); ++i) {
            names << columns.at(i).toString();
            marks << QStringLiteral(":c%1").arg(i);
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(t.value(QLatin1String("table")).toString(), names.join(u','), marks.join(u','));
        for (const QJsonValue &row : t.value(QLatin1String("rows")).toArray()) {
            mrl::db::Params params;
            const QJsonArray cells = row.toArray();
            for (int i = 0; i < cells.size(); ++i) {
                const QJsonValue c = cells.at(i);
                // JSON knows one number type: 5 and 5.0 are bound as the integer 5, 2.5 as a
                // double. A JSON null meets no branch and leaves the variant invalid.
                QVariant value;
                if (c.isBool())
                    value = c.toBool();
                else if (c.isDouble())
                    value = c.toDouble() == std::floor(c.toDouble()) ? QVariant(qint64(c.toDouble())) : QVariant(c.toDouble());
                else if (c.isString() && stamp.match(c.toString()).hasMatch())
                    value = QDateTime::fromString(c.toString(), Qt::ISODate);
                else if (c.isString())
                    value = c.toString();
                params.insert(QStringLiteral("c%1").arg(i), value);
            }
            db.exec(sql, params);
        }
    }
}

} // namespace crm
