/*
 * Turns an OLAP report into the bytes of a component resource and back, and opens the rows of its
 * SQL. The file methods wrap ToBytes and FromBytes, which share the property names and the class
 * name and so have to change together. Reading separates a foreign file from a damaged one by the
 * message of the error.
 */
#include "tvrx_cs/printforms/CubeReport.h"
#include "tvrx_cs/printforms/PrintForms.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/db/ReportData.h"
#include "platform/print/FormStream.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdint>

namespace tvrx {

namespace pr = mrl::print;
namespace codepage = mrl::codepage;

namespace {

// Windows-1251 where the text fits it, so older readers see it; UTF-16
// otherwise, so no character is lost.
pr::FormValue cubeReportText(const QString &text)
{
    // The round trip is the test: text that comes back changed from Windows-1251 did not fit it.
    const QByteArray bytes = codepage::toCp1251(text);
    if (codepage::fromCp1251(bytes) == text)
        return pr::FormValue::ofString(bytes);
    pr::FormValue v;
    v.type = pr::FormValueType::WString;
    // Low byte first, so "Ж" (U+0416) is stored as 16 04.
    for (const QChar c : text) {
        v.bytes.append(char(c.unicode() & 0xFF));
        v.bytes.append(char(c.unicode() >> 8));
    }
    return v;
}

QString cubeReportFileName(const QString &fileName)
{
    // A path ending in a slash has no file part; the whole path is then used, so the message still
    // names something.
    return QFileInfo(fileName).fileName().isEmpty() ? fileName : QFileInfo(fileName).fileName();
}

} // namespace

QByteArray TCubeReportInit::ToBytes() const
{
    pr::FormObject root;
    root.className = CubeReportClassName;
    pr::FormValue lines;
    lines.type = pr::FormValueType::List;
    for (const QString &line : CommandText)
        lines.list << cubeReportText(line);
    root.properties << pr::FormProperty{"CommandText.Strings", lines}
                    << pr::FormProperty{"ReportName", cubeReportText(ReportName)}
                    << pr::FormProperty{"SliceData", pr::FormValue::ofBinary(SliceData)};
    return pr::writeFormResource(root, QByteArray(CubeReportClassName).toUpper());
}

TCubeReportInit TCubeReportInit::FromBytes(const QByteArray &bytes, const QString &fileName)
{
    const QString name = cubeReportFileName(fileName);
    // Built ahead because the catch block compares against it to recognise its own refusal.
    const QString foreign = QStringLiteral("Файл «%1» не является файлом OLAP отчета").arg(name);
    pr::FormObject root;
    try {
        if (pr::formResourceName(bytes) != QByteArray(CubeReportClassName).toUpper())
            throw mrl::Error(foreign);
        // The header's size is the stream's: a cut file is damaged even
        // where the stream itself would end early.
        const qsizetype start = bytes.indexOf('\0', 3) + 7;
        std::uint32_t size = 0;
        // Lowest byte first: 2C 01 00 00 gives 300. The cast to uint8 keeps bytes from 80 up from
        // being sign-extended into the higher ones.
        for (int i = 0; i < 4; ++i)
            size |= std::uint32_t(std::uint8_t(bytes[start - 4 + i])) << (8 * i);
        // Extra bytes after the stream are refused as well as missing ones.
        if (bytes.size() - start != qsizetype(size))
            throw mrl::Error(QStringLiteral("размер данных не совпадает с заголовком"));
        root = pr::readFormResource(bytes);
    } catch (const mrl::Error &e) {
        // A foreign file keeps its plain message; other errors are wrapped as damage with their
        // cause.
        if (e.message() == foreign)
            throw;
        throw mrl::Error(QStringLiteral("Файл отчета «%1» поврежден: %2").arg(name, e.message()));
    }
    // The header's name alone is not enough: the root object in the stream must have the same
    // class.
    if (root.className != CubeReportClassName)
        throw mrl::Error(foreign);
    TCubeReportInit r;
    for (const pr::FormProperty &p : root.properties) {
        // A known name with the wrong value type falls through to the last branch and is refused
        // like an unknown one. A property that is absent leaves its member empty.
        if (p.name == "CommandText.Strings" && p.value.type == pr::FormValueType::List) {
            for (const pr::FormValue &line : p.value.list)
                r.CommandText << line.text();
        } else if (p.name == "ReportName" && p.value.isString()) {
            r.ReportName = p.value.text();
        } else if (p.name == "SliceData" && p.value.type == pr::FormValueType::Binary) {
            r.SliceData = p.value.bytes;
        } else {
            throw mrl::Error(QStringLiteral("Файл отчета «%1» поврежден: неизвестное свойство %2")
                                 .arg(name, QString::fromLatin1(p.name)));
        }
    }
    return r;
}

TCubeReportInit TCubeReportInit::LoadFromFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Не удалось открыть файл отчета «%1»: %2").arg(fileName, f.errorString()));
    return FromBytes(f.readAll(), fileName);
}

void TCubeReportInit::SaveToFile(const QString &fileName) const
{
    QSaveFile f(fileName);
    const QByteArray bytes = ToBytes();
    // A short write counts as failure. QSaveFile writes to a temporary file, and commit puts it in
    // place of the old one.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw mrl::Error(QStringLiteral("Не удалось сохранить файл отчета «%1»: %2").arg(fileName, f.errorString()));
}

mrl::db::ResultTable OpenCubeReportData(const TCubeReportInit &report, const QString &databaseName)
{
    // The session's databases under the names the gate knows, unless a
    // caller mapped the name already.
    try {
        // Called just to see whether the name is mapped; an error leads to the standard mapping,
        // and the query below then uses it.
        mrl::db::ReportData::connectionFor(databaseName);
    } catch (const mrl::Error &) {
        InstallPrintFormDatabases();
    }
    return mrl::db::ReportData::openQuery(databaseName, report.CommandSql(), {});
}

} // namespace tvrx
