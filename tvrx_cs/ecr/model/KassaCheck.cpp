/*
 * Sums amounts by department, cuts the sums into receipts and has an outside program print them
 * one at a time. Data set rows or a document's procedure rows are added up as whole
 * ten-thousandths, SplitKassaReceipts shares them out under the line and value limits, and
 * FormatKassaLine makes each body line. PrintKassaDepartments is where the printing paths meet: it
 * checks the program and the body path, then writes the body file and runs the program for each
 * receipt in turn, reusing the same file. PrintDocumentCheck only adds up a document's rows and
 * prints nothing.
 */
#include "tvrx_cs/ecr/model/KassaCheck.h"

#include "client/ConfigType.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"
#include "platform/data/DataSet.h"
#include "platform/data/DisplayFormat.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace tvrx {

namespace {

constexpr qint64 kKassaUnit = 10000; // amounts are kept to four decimals

// The format texts come from an ini file anyone may edit: only "%s" and
// "%d" with flag "-", width and precision are worked out, anything else is
// copied as it stands, so no text can make the program read past its value.
QString kassaDirective(const QString &pattern, const QString &text)
{
    // "%-17s" with an empty text gives 17 blanks; "%5.3d" with "7" is first filled to "007" and
    // then to "  007".
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c != u'%') {
            out += c;
            continue;
        }
        if (i + 1 < pattern.size() && pattern.at(i + 1) == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        const bool left = j < pattern.size() && pattern.at(j) == u'-';
        if (left)
            ++j;
        int width = 0, precision = -1;
        // No further digit is taken once the number reaches 1000, so it ends at 9999 at most and
        // cannot overflow. A digit left over then stands where "s" or "d" is expected, and the
        // directive is copied as text.
        while (j < pattern.size() && pattern.at(j).isDigit() && width < 1000)
            width = width * 10 + pattern.at(j++).digitValue();
        if (j < pattern.size() && pattern.at(j) == u'.') {
            precision = 0;
            ++j;
            while (j < pattern.size() && pattern.at(j).isDigit() && precision < 1000)
                precision = precision * 10 + pattern.at(j++).digitValue();
        }
        if (j >= pattern.size() || (pattern.at(j).toLower() != u's' && pattern.at(j).toLower() != u'd')) {
            // Only the "%" is written and i stays on it, so the characters after it come out as
            // plain text in the next rounds.
            out += c;
            continue;
        }
        QString value = text;
        // Precision cuts a string but fills a number with zeros on the left; a number is never
        // shortened by it.
        if (pattern.at(j).toLower() == u's') {
            if (precision >= 0)
                value = value.left(precision);
        } else if (precision > value.size()) {
            value = value.rightJustified(precision, u'0');
        }
        // The width only pads; a longer value stays whole here and is cut to its column by
        // kassaCut.
        out += left ? value.leftJustified(width, u' ') : value.rightJustified(width, u' ');
        i = j;
    }
    return out;
}

// The amount, rounded to four decimals, added to its department's record; a
// department met first gets a new record at the end.
void addKassaAmount(QList<TKassaDepartment> &list, int dep, double amount)
{
    // Rounded row by row before adding, so the sums are exact integers: ten rows of 0.1 are 1000
    // units each and make exactly 10000, one rouble.
    const auto units = qint64(std::llround(amount * double(kKassaUnit)));
    auto it = std::find_if(list.begin(), list.end(), [dep](const TKassaDepartment &d) { return d.department == dep; });
    if (it == list.end())
        list.append({dep, units, 0});
    else
        it->sum += units;
}

// QString::left returns the whole text for a negative length, so a negative column length from the
// ini is taken as 0 and empties the column instead.
QString kassaCut(const QString &text, int length) { return text.left(std::max(length, 0)); }

// An empty result means there is nothing to run, and the caller raises. A name without "/" is
// looked up by findExecutable; one with "/" is taken relative to the work folder and must be an
// executable file there.
QString kassaProgramPath(const TKassaSettings &s)
{
    if (s.prgFile.trimmed().isEmpty())
        return {};
    if (!s.prgFile.contains(u'/'))
        return QStandardPaths::findExecutable(s.prgFile);
    const QString path = QDir(s.workDir.isEmpty() ? QDir::currentPath() : s.workDir).absoluteFilePath(s.prgFile);
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable() ? path : QString();
}

} // namespace

TKassaSettings ReadKassaSettings(const QString &iniPath)
{
    const mrl::IniFile ini(iniPath);
    const QString k = QStringLiteral("KASSA");
    TKassaSettings s;
    // The value already in the structure is passed as the default, so a missing key leaves it
    // unchanged. A limit of 0 means the text is not shortened; formats keep their first 10
    // characters.
    auto text = [&](const char *key, QString &value, int limit) {
        value = ini.readString(k, QLatin1String(key), value);
        if (limit > 0)
            value = value.left(limit);
    };
    auto number = [&](const char *key, int &value) { value = ini.readInteger(k, QLatin1String(key), value); };
    text("FmtArtcStr", s.fmtArtc, 10);
    number("MaxTvrLength", s.maxTvrLength);
    text("FmtDepStr", s.fmtDep, 10);
    number("MaxDepLength", s.maxDepLength);
    text("FmtRubStr", s.fmtRub, 10);
    number("MaxRubLength", s.maxRubLength);
    text("FmtCopStr", s.fmtCop, 10);
    number("MaxCopLength", s.maxCopLength);
    text("FmtAmntStr", s.fmtAmnt, 10);
    number("MaxAmntLength", s.maxAmntLength);
    number("LinesPerCheck", s.linesPerCheck);
    text("HeaderFile", s.headerFile, 0);
    text("BodyFile", s.bodyFile, 0);
    text("FooterFile", s.footerFile, 0);
    text("PrgFile", s.prgFile, 0);
    s.limitCheckVal = ini.readBool(k, QStringLiteral("LimitCheckVal"), s.limitCheckVal);
    text("WorkDir", s.workDir, 0);
    s.dropFile = ini.readBool(k, QStringLiteral("DropFile"), s.dropFile);
    s.maxCheckValue = ini.readFloat(k, QStringLiteral("MaxCheckValue"), s.maxCheckValue);
    return s;
}

QString KassaIniPath()
{
    return Config().clientFolder + QStringLiteral("/kassa.ini");
}

QList<TKassaDepartment> CollectKassaDepartments(mrl::data::DataSet &data, const QString &departmentField,
                                                const QString &amountField)
{
    QList<TKassaDepartment> list;
    if (!data.isActive() || data.isEmpty())
        return list;
    // The walk moves the data set's current row, so the position is kept and put back after it.
    const int position = data.recNo();
    mrl::data::Field &department = data.fieldByName(departmentField);
    mrl::data::Field &amount = data.fieldByName(amountField);
    for (data.first(); !data.eof(); data.next()) {
        addKassaAmount(list, department.asInteger(), amount.asFloat());
    }
    if (position > 0)
        data.setRecNo(position);
    return list;
}

QList<QList<TKassaLine>> SplitKassaReceipts(const TKassaSettings &settings, QList<TKassaDepartment> departments)
{
    QList<QList<TKassaLine>> receipts;
    // The list is this call's own copy, so resetting and advancing the printed marks does not
    // touch the caller's departments.
    for (TKassaDepartment &d : departments)
        d.printed = 0;
    // Brought to the same unit as the sums, so that limit and amounts are compared as integers.
    const auto maxValue = qint64(std::llround(settings.maxCheckValue * double(kKassaUnit)));
    // A receipt with no room or no lines would print nothing for ever.
    if (settings.linesPerCheck <= 0 || (settings.limitCheckVal && maxValue <= 0))
        return receipts;
    // With a limit of 100 and sums of 150 and 30, the first receipt holds 100 of the first
    // department, the second its other 50 and the 30. Each round prints a positive part of some
    // department or leaves the body empty, which ends the loop.
    for (;;) {
        QList<TKassaLine> body;
        qint64 room = maxValue;
        for (TKassaDepartment &d : departments) {
            if (body.size() >= settings.linesPerCheck)
                break;
            if (settings.limitCheckVal && room <= 0)
                break;
            qint64 part = d.sum - d.printed;
            // Finished departments are passed over, and so are those whose total is zero or
            // negative: they get no line and do not reduce the others.
            if (part <= 0)
                continue;
            if (settings.limitCheckVal && room < part)
                part = room;
            // What did not fit stays as sum minus printed and is picked up by the next receipt.
            d.printed += part;
            body.append({d.department, part});
            room -= part;
        }
        if (body.isEmpty())
            break;
        receipts.append(body);
    }
    return receipts;
}

QString FormatKassaLine(const TKassaSettings &s, const TKassaLine &line)
{
    namespace fmt = mrl::data::format;
    // 1234567 units are 123 roubles; the rest, 4567, divided by 100 gives 45 kopecks, and the last
    // 67 units are dropped.
    const qint64 roubles = line.amount / kKassaUnit;
    // Whole kopecks: a fraction of a kopeck rounded up would print "100" in
    // a column of two and be cut to "10".
    const double kopecks = double((line.amount % kKassaUnit) / (kKassaUnit / 100));
    // Each column is cut to its own length after formatting. The goods column is formatted from an
    // empty text, and the quantity is 1 on every line.
    const QStringList columns = {
        kassaCut(kassaDirective(s.fmtArtc, QString()), s.maxTvrLength),
        kassaCut(kassaDirective(s.fmtDep, QString::number(line.department)), s.maxDepLength),
        kassaCut(fmt::formatFloat(s.fmtRub, double(roubles)), s.maxRubLength),
        kassaCut(fmt::formatFloat(s.fmtCop, kopecks), s.maxCopLength),
        kassaCut(fmt::formatFloat(s.fmtAmnt, 1.0), s.maxAmntLength),
    };
    return columns.join(u' ');
}

int PrintCheckByDepartments(mrl::data::DataSet &data, const QString &departmentField, const QString &amountField)
{
    // The ini is read again on each call, so edited settings apply from the next printing.
    return PrintCheckByDepartments(data, departmentField, amountField, ReadKassaSettings(KassaIniPath()));
}

int PrintCheckByDepartments(mrl::data::DataSet &data, const QString &departmentField, const QString &amountField,
                            const TKassaSettings &settings)
{
    return PrintKassaDepartments(CollectKassaDepartments(data, departmentField, amountField), settings);
}

int PrintKassaDepartments(const QList<TKassaDepartment> &departments, const TKassaSettings &settings)
{
    const QList<QList<TKassaLine>> receipts = SplitKassaReceipts(settings, departments);
    // Nothing to print returns before the program and path checks, so a missing program raises no
    // error then.
    if (receipts.isEmpty())
        return 0;
    // Before any body is written: a program that is not there prints nothing.
    const QString program = kassaProgramPath(settings);
    const QString notStarted = QStringLiteral("Не удается запустить программу печати чеков \"%1\"");
    if (program.isEmpty())
        throw mrl::Error(notStarted.arg(settings.prgFile));
    // The body is ours to write and to delete: never a file outside the folder.
    const QString folder = settings.workDir.isEmpty() ? QDir::currentPath() : settings.workDir;
    const QString bodyPath = QDir(folder).absoluteFilePath(settings.bodyFile);
    if (settings.bodyFile.trimmed().isEmpty() || !mrl::folders::isInside(folder, bodyPath))
        throw mrl::Error(QStringLiteral("Файл чека %1 должен лежать в папке %2").arg(settings.bodyFile, folder));
    int runs = 0;
    for (const QList<TKassaLine> &receipt : receipts) {
        QByteArray body;
        for (const TKassaLine &line : receipt)
            body += FormatKassaLine(settings, line).toLocal8Bit() + "\r\n";
        QFile file(bodyPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(body) != body.size())
            throw mrl::Error(QStringLiteral("Не удается записать файл чека %1: %2").arg(bodyPath, file.errorString()));
        // Closed before the program starts, so that buffered data is in the file when the program
        // reads it.
        file.close();
        QProcess process;
        if (!settings.workDir.isEmpty())
            process.setWorkingDirectory(settings.workDir);
        // The file names are passed as they stand in the settings. The process runs in the work
        // folder, or in the current one if that is blank, so the relative body name leads to the
        // file just written.
        process.start(program, {settings.headerFile, settings.bodyFile, settings.footerFile});
        // -1 sets no time limit: the call returns when the program has started or has failed to.
        if (!process.waitForStarted(-1)) {
            QFile::remove(bodyPath);
            throw mrl::Error(notStarted.arg(settings.prgFile) + QStringLiteral(": ") + process.errorString());
        }
        // Waits at least one second, even if the setting is zero or negative.
        if (!process.waitForFinished(std::max(settings.programSeconds, 1) * 1000)) {
            process.kill();
            // Gives the killed process up to five seconds to end before the error is raised.
            process.waitForFinished(5000);
            // If the third of five receipts hangs, runs is 2 and the message names receipt 3 of 5
            // as not printed and "1, 2" as printed.
            QStringList printed;
            for (int i = 1; i <= runs; ++i)
                printed << QString::number(i);
            throw mrl::Error(QStringLiteral("Программа печати чеков \"%1\" не завершилась за %2 с и остановлена. "
                                            "Чек %3 из %4 не напечатан; напечатаны: %5")
                                 .arg(settings.prgFile)
                                 .arg(settings.programSeconds)
                                 .arg(runs + 1)
                                 .arg(receipts.size())
                                 .arg(printed.isEmpty() ? QStringLiteral("нет") : printed.join(QStringLiteral(", "))));
        }
        ++runs;
        if (settings.dropFile)
            QFile::remove(bodyPath);
    }
    return runs;
}

namespace {

// A procedure that returns no result set gives an empty table, so both callers simply find no
// rows.
mrl::db::ResultTable kassaDocumentRows(mrl::db::Database db, int unicumNum, bool arch)
{
    mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("I_GET_NAKL_AS_CHECK"),
                                                   {{"unicum_num", unicumNum}, {"arch", arch}});
    return r.resultSets.empty() ? mrl::db::ResultTable() : r.resultSet();
}

} // namespace

int PrintDocumentCheckReceipts(mrl::db::Database db, int unicumNum, bool arch, const TKassaSettings &settings)
{
    const mrl::db::ResultTable rows = kassaDocumentRows(db, unicumNum, arch);
    QList<TKassaDepartment> list;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const double sum = rows.value(i, QStringLiteral("SUM_OPL")).toDouble();
        // Written as a negation so that a NaN is skipped along with zero and negative sums.
        if (!(sum > 0))
            continue;
        addKassaAmount(list, rows.value(i, QStringLiteral("DEPARTAM")).toInt(), sum);
    }
    return PrintKassaDepartments(list, settings);
}

TDocumentCheckSums PrintDocumentCheck(mrl::db::Database db, int unicumNum, bool arch)
{
    TDocumentCheckSums sums;
    const mrl::db::ResultTable rows = kassaDocumentRows(db, unicumNum, arch);
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.value(i, QStringLiteral("SUM_OPL")).toDouble() > 0) {
            sums.rouble += rows.value(i, QStringLiteral("SUM_OPL")).toDouble();
            sums.currency += rows.value(i, QStringLiteral("SUMVAL_OPL")).toDouble();
        }
    // The flags come from row 0 even when its SUM_OPL is not positive and it was left out of the
    // sums; without rows they stay false.
    if (rows.rowCount() > 0) {
        sums.notNal = rows.value(0, QStringLiteral("NOT_NAL")).toBool();
        sums.valutRoubl = rows.value(0, QStringLiteral("VALUTROUBL")).toBool();
    }
    return sums;
}

} // namespace tvrx
