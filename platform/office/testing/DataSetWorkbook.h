#pragma once
// A workbook written from a data set, read back with openpyxl and compared
// with the data set: after the captions' row, one row per record and one
// cell per visible field, figures to the kopeck, dates as the grid shows
// them. Header-only, for the test executables of the windows that export
// their tables.

#include "platform/data/DataSet.h"
#include "platform/office/testing/OutsideReader.h"

#include <QJsonArray>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace mrl::officetest {

// Whether python3 can import openpyxl.
inline bool HaveOpenpyxl()
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Nothing is checked without openpyxl.
inline void ExpectWorkbookHoldsDataSet(const QString &file, mrl::data::DataSet &t)
{
    if (!HaveOpenpyxl())
        return;
    const QJsonArray sheet = runPython(QStringLiteral(R"(
import datetime, json, sys, openpyxl
def shown(v):
    if isinstance(v, datetime.datetime):
        return v.strftime("%d.%m.%Y" if v.time() == datetime.time(0) else "%d.%m.%Y %H:%M:%S")
    return v
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[shown(c.value) for c in r] for r in ws.iter_rows()], ensure_ascii=False))
)"),
                                       {file})
                                 .array();
    QList<mrl::data::Field *> shown;
    for (mrl::data::Field *f : t.fields())
        if (f->isVisible())
            shown << f;
    ASSERT_FALSE(shown.isEmpty());
    int at = 0;
    while (at < sheet.size() && sheet.at(at).toArray().at(0).toString() != shown.front()->displayLabel())
        ++at;
    ASSERT_LT(at, sheet.size()) << "no captions' row";
    ++at;
    ASSERT_EQ(sheet.size() - at, t.recordCount());
    for (t.first(); !t.eof(); t.next(), ++at) {
        const QJsonArray cells = sheet.at(at).toArray();
        for (int c = 0; c < shown.size(); ++c) {
            const mrl::data::Field &f = *shown[c];
            const QJsonValue cell = cells.at(c);
            // The workbook holds what the grid shows: figures at their display decimals.
            QString shownText = f.displayText().trimmed();
            if (cell.isDouble()) {
                shownText.remove(u' ').remove(QChar(0xA0)).replace(u',', u'.');
                EXPECT_NEAR(cell.toDouble(), shownText.toDouble(), 0.005) << f.name().toStdString() << ", row " << at;
            } else {
                EXPECT_EQ(cell.toString().trimmed(), shownText) << f.name().toStdString() << ", row " << at;
            }
        }
    }
}

} // namespace mrl::officetest
