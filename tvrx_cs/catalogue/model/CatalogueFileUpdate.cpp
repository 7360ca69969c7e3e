#include "tvrx_cs/catalogue/model/CatalogueFileUpdate.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/InputText.h"
#include "platform/base/RegularFile.h"
#include "platform/db/Procedure.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace tvrx {

namespace {

// Catalogues of a few hundred thousand articles stay far below this.
constexpr qint64 kMaxCatalogueFileBytes = 256LL * 1024 * 1024;

// Splits the text into records: a line break inside a quoted field belongs
// to the field, as spreadsheets save a cell of several lines. A quote opens
// a field only at its start, so a stray one cannot swallow the lines after it.
void splitCatalogueRecords(const QString &text, TCatalogueFile &file)
{
    const qsizetype n = text.size();
    qsizetype at = 0;
    int line = 1;
    bool first = true;
    while (at < n) {
        const int firstLine = line;
        bool quoted = false;
        bool fieldStart = true;
        qsizetype end = n;
        qsizetype next = n;
        for (qsizetype i = at; i < n; ++i) {
            const QChar ch = text[i];
            const bool lineBreak = ch == QLatin1Char('\n') || ch == QLatin1Char('\r');
            if (lineBreak) {
                const qsizetype breakAt = i;
                if (ch == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                    ++i;
                ++line;
                if (!quoted) {
                    end = breakAt;
                    next = i + 1;
                    break;
                }
            } else if (quoted) {
                if (ch == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"'))
                        ++i;
                    else
                        quoted = false;
                }
            } else if (ch == QLatin1Char('"') && fieldStart) {
                quoted = true;
                fieldStart = false;
            } else if (ch == QLatin1Char(';')) {
                fieldStart = true;
            } else if (ch != QLatin1Char(' ')) {
                fieldStart = false;
            }
        }
        TCatalogueRecord r;
        r.line = firstLine;
        r.raw = text.mid(at, end - at);
        r.text = r.raw;
        r.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        r.text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        at = next;
        // Spreadsheets may quote every text cell, the header's too.
        const bool header = first && (r.text.startsWith(QLatin1String("ART")) || r.text.startsWith(QLatin1String("\"ART")));
        first = false;
        if (header || r.text.startsWith(QLatin1String("//")) || r.text.trimmed().isEmpty())
            continue;
        file.records << r;
    }
}

} // namespace

QByteArray TCatalogueFile::encode(const QString &text) const
{
    return utf8 ? text.toUtf8() : mrl::codepage::toCp1251(text);
}

TCatalogueFile LoadCatalogueFile(const QString &path)
{
    const QByteArray bytes = mrl::readRegularFile(path, kMaxCatalogueFileBytes, QStringLiteral("Не удалось прочитать файл"));
    TCatalogueFile file;
    file.path = path;
    file.empty = bytes.isEmpty();
    if (bytes.contains('\0'))
        throw mrl::Error(QStringLiteral("Файл %1 не текстовый: в нём есть нулевые байты").arg(mrl::quoteInput(path)));
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) {
        file.utf8 = file.bom = true;
        body.remove(0, 3);
    }
    QString text;
    if (!file.utf8) {
        // Plain ASCII stays Windows-1251, the encoding the ".bad" reasons
        // are then written in.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(body);
        file.utf8 = !utf8.hasError() && std::any_of(body.cbegin(), body.cend(), [](char c) { return (c & 0x80) != 0; });
        if (!file.utf8)
            text = mrl::codepage::fromCp1251(body);
    } else {
        text = QString::fromUtf8(body);
    }
    const qsizetype lf = body.indexOf('\n');
    if (lf >= 0 && (lf == 0 || body[lf - 1] != '\r'))
        file.lineEnd = "\n";
    splitCatalogueRecords(text, file);
    return file;
}

QString CatalogueBadFilePath(const QString &path)
{
    const QFileInfo info(path);
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(base + QStringLiteral(".bad"));
}

TCatalogueFileResult ApplyCatalogueFile(mrl::db::Database db, const TCatalogueFile &file, int sclad)
{
    TCatalogueFileResult result;
    QByteArray bad;
    if (file.bom)
        bad = "\xEF\xBB\xBF";
    // Every line in one procedure transaction: a line the database refuses
    // leaves the catalogue as it was.
    QList<mrl::db::ProcCall> calls;
    calls.reserve(file.records.size());
    for (const TCatalogueRecord &r : file.records)
        calls.append({QStringLiteral("Imt_APP_ARTC"),
                      {{"sclad", sclad}, {"s", r.text}},
                      false,
                      QStringLiteral("Ошибка в строке %1 файла %2: ").arg(r.line).arg(mrl::quoteInput(file.path))
                          + mrl::db::FailureOwnMessage + QStringLiteral("\nСправочник не изменен.")});
    // The ".bad" can be written before anything is applied: a folder that
    // refuses it stops the run first.
    const QString badPath = CatalogueBadFilePath(file.path);
    QSaveFile out(badPath);
    if (!out.open(QIODevice::WriteOnly))
        throw mrl::Error(QStringLiteral("Не удалось записать файл %1: %2\nСправочник не изменен.")
                             .arg(mrl::quoteInput(badPath), out.errorString()));
    const std::vector<mrl::db::ProcResult> answers = mrl::db::callProcedures(db, calls);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const mrl::db::ProcResult &answer = answers[i];
        const TCatalogueRecord &r = file.records[qsizetype(i)];
        QString reason;
        if (!answer.resultSets.empty() && !answer.resultSets.front().rows.empty())
            reason = answer.resultSets.front().rows.front().value(0).toString();
        if (reason.trimmed().isEmpty()) {
            ++result.applied;
            continue;
        }
        ++result.rejected;
        // The reason is one comment line, whatever it holds.
        reason.replace(QLatin1Char('\r'), QLatin1Char(' '));
        reason.replace(QLatin1Char('\n'), QLatin1Char(' '));
        bad += file.encode(QStringLiteral("//") + reason) + file.lineEnd + file.encode(r.raw) + file.lineEnd;
    }
    if (result.rejected == 0) {
        out.cancelWriting();
        return result;
    }
    if (out.write(bad) != bad.size() || !out.commit())
        throw mrl::Error(QStringLiteral("Справочник обновлен, но файл %1 не записан: %2")
                             .arg(mrl::quoteInput(badPath), out.errorString()));
    result.badFile = badPath;
    return result;
}

} // namespace tvrx
