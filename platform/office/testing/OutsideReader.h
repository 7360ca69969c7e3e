#pragma once
// Tests read the files we write with other programs' readers: python3 with
// openpyxl (.xlsx) or xlrd (.xls), and LibreOffice. Header-only, for the
// test executables of the folders that write spreadsheets.

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace mrl::officetest {

// Runs Script with python3 and the arguments; its standard output parsed as
// JSON. A failing script fails the test with its error output.
inline QJsonDocument runPython(const QString &script, const QStringList &arguments)
{
    // The Debian interpreter, which has the Debian readers, even when
    // another python3 comes first on the path.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    QProcess p;
    p.start(python, QStringList{QStringLiteral("-c"), script} + arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &error);
    if (error.error != QJsonParseError::NoError)
        ADD_FAILURE() << "python3 output is not JSON: " << error.errorString().toStdString();
    return doc;
}

// Whether python3 can import openpyxl: tests of workbooks are skipped without it.
inline bool hasOpenpyxl()
{
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// The values of the first sheet of an .xlsx file, row by row (dates as
// their Python text).
inline QJsonArray readXlsxRows(const QString &path)
{
    return runPython(QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[c.value for c in r] for r in ws.iter_rows()], ensure_ascii=False, default=str))
)"),
                     {path})
        .array();
}

// Every cell of the first sheet of an .xlsx file:
// {"A1": {"v": value, "b": bold, "f": number format, "border": bool,
// "fill": rgb or "", "h": horizontal alignment}, ...}, plus "#filter" (the
// autofilter range), "#title" and "#width:A" for set column widths.
inline const QString ReadXlsxScript = QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
out = {"#filter": ws.auto_filter.ref or "", "#title": wb.properties.title or ""}
for letter, dim in ws.column_dimensions.items():
    if dim.width:
        out["#width:" + letter] = dim.width
for row in ws.iter_rows():
    for c in row:
        fill = c.fill.fgColor.rgb if c.fill and c.fill.fill_type == "solid" else ""
        if c.value is None and not fill and not c.border.left.style:
            continue
        out[c.coordinate] = {"v": c.value, "b": bool(c.font.b), "f": c.number_format,
                             "border": bool(c.border.left.style and c.border.top.style),
                             "fill": str(fill)[-6:] if fill else "", "h": c.alignment.horizontal or ""}
print(json.dumps(out, ensure_ascii=False, default=str))
)");

// Every cell of the first sheet of an .xls file as
// [[row, column, type, value, xf index], ...] (xlrd's cell types: 0 empty,
// 1 text, 2 number, 6 blank), plus the XF's font weight and fill.
inline const QString ReadXlsScript = QStringLiteral(R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sh = book.sheet_by_index(0)
cells = []
for r in range(sh.nrows):
    for c in range(sh.ncols):
        cell = sh.cell(r, c)
        if cell.ctype == 0:
            continue
        xf = book.xf_list[cell.xf_index]
        cells.append([r, c, cell.ctype, cell.value, cell.xf_index,
                      book.font_list[xf.font_index].bold, xf.background.fill_pattern])
print(json.dumps({"encoding": book.encoding, "cells": cells, "sheet": sh.name}, ensure_ascii=False))
)");

// The text cells of an .xls file, empty when python3 has no xlrd.
inline QStringList readXlsTexts(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import xlrd")});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return {};
    QStringList texts;
    const QJsonObject out = runPython(ReadXlsScript, {path}).object();
    for (const QJsonValue &v : out[QStringLiteral("cells")].toArray())
        if (v.toArray()[2].toInt() == 1)
            texts << v.toArray()[3].toString();
    return texts;
}

// LibreOffice's program, empty when it is not installed.
inline QString officeProgram()
{
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// LibreOffice converts Source into Format ("xls", "xlsx") in OutDir with a
// profile of its own in ProfileDir; the made file, empty when LibreOffice is
// missing or made nothing.
inline QString officeConvert(const QString &source, const QString &format, const QString &outDir,
                             const QString &profileDir)
{
    const QString office = officeProgram();
    if (office.isEmpty())
        return {};
    QProcess p;
    p.start(office, {QStringLiteral("-env:UserInstallation=file://") + profileDir, QStringLiteral("--headless"),
                     QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir, source});
    p.waitForFinished(180000);
    const QString base = source.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    const QString made = outDir + QLatin1Char('/') + base + QLatin1Char('.') + format.section(QLatin1Char(':'), 0, 0);
    return QFile::exists(made) ? made : QString();
}

// The Russian words of whole numbers by python3-num2words, one per number
// (empty when the script failed, which fails the test).
inline QStringList num2wordsRu(const QList<long long> &numbers)
{
    QStringList arguments;
    for (long long n : numbers)
        arguments << QString::number(n);
    const QJsonDocument theirs = runPython(QStringLiteral(R"(
import json, sys
from num2words import num2words
print(json.dumps([num2words(int(a), lang="ru") for a in sys.argv[1:]], ensure_ascii=False))
)"),
                                           arguments);
    QStringList words;
    for (const auto &w : theirs.array())
        words << w.toString();
    return words;
}

} // namespace mrl::officetest
