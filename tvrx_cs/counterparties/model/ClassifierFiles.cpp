/*
 * Reads a dBASE classifier file into rows, refusing it at the first bad record, and hands the
 * complete set to srv::ReplaceClassifierRows; it can also write such a file from the extract rows.
 * ReadClassifierFile tells the kind by the fields, finds the four columns the table keeps, and
 * checks code page, code format and repeated codes while it gathers. LoadClassifierFile turns to
 * the database only once that has returned, so a refused file does not reach the table.
 */
#include "tvrx_cs/counterparties/model/ClassifierFiles.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/office/DbfTable.h"

#include <QFileInfo>
#include <QHash>

namespace tvrx {

using mrl::office::DbfCodePage;
using mrl::office::DbfField;
using mrl::office::DbfType;
using srv::ClassifierKind;

namespace {

// Closes each message thrown here and also marks it: ReadClassifierFile knows its own errors by
// this ending, so a new message in its reading loop without it would be wrapped again as file
// damage.
const QString kClassifierNotChanged = QStringLiteral("Загрузка отменена, таблица не изменена.");

// The published files are in cp866, whose letters are 0x80-0xAF and
// 0xE0-0xF1; 0xB0-0xDF are box-drawing signs that no name holds, while
// Windows-1251 writes its capitals there.
bool classifierLooksCp866(const QString &text)
{
    // The text is turned back into the file's bytes. A Windows-1251 "М" is 0xCC, inside the range
    // of box signs, so the text is refused; plain ASCII passes under either code page.
    for (const char c : mrl::codepage::toCp866(text)) {
        const quint8 b = quint8(c);
        if ((b >= 0xB0 && b <= 0xDF) || b > 0xF1)
            return false;
    }
    return true;
}

bool classifierCodeValid(const QString &code, int length)
{
    if (code.size() != length)
        return false;
    // Compared with the signs 0 to 9, as QChar::isDigit would let digits of other scripts through.
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

ClassifierKind classifierKindOf(const mrl::office::DbfReader &dbf, const QString &fileName)
{
    // A CODE of another type or length decides nothing yet; the file may still count as countries
    // by DIGIT3.
    if (const int code = dbf.fieldIndex(u"CODE"); code >= 0) {
        const DbfField &f = dbf.fields().at(code);
        if (f.type == DbfType::Character && f.length == 13)
            return ClassifierKind::Places;
        if (f.type == DbfType::Character && f.length == 17)
            return ClassifierKind::Streets;
    }
    if (dbf.fieldIndex(u"DIGIT3") >= 0)
        return ClassifierKind::Countries;
    throw mrl::Error(QStringLiteral("Файл \"%1\" не является файлом классификатора адресов (KLADR, STREET) или стран (OKSM): "
                                    "в нём нет поля CODE длиной 13 или 17 символов или поля DIGIT3. ")
                         .arg(fileName) +
                     kClassifierNotChanged);
}

} // namespace

TClassifierFileRows ReadClassifierFile(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    // Declared outside the try, which covers the opening alone: the reader is needed for the rest
    // of the function.
    std::unique_ptr<mrl::office::DbfReader> dbf;
    try {
        // A header without a code page is read as the published cp866.
        dbf = std::make_unique<mrl::office::DbfReader>(path, DbfCodePage::Cp866);
    } catch (const mrl::Error &e) {
        throw mrl::Error(QStringLiteral("Файл классификатора \"%1\" не прочитан: %2. ").arg(fileName, e.message()) +
                         kClassifierNotChanged);
    }
    TClassifierFileRows result;
    result.kind = classifierKindOf(*dbf, fileName);
    // Here the reader itself reports the wrong code page; classifierLooksCp866 later judges by the
    // texts, for files where it reports none.
    if (dbf->codePage() == DbfCodePage::Cp1251)
        throw mrl::Error(QStringLiteral("Файл \"%1\" записан в кодировке Windows-1251, а классификатор публикуется в кодировке "
                                        "DOS (cp866). ")
                             .arg(fileName) +
                         kClassifierNotChanged);
    const QStringList columns = srv::ClassifierColumns(result.kind);
    int sources[4];
    // Row values follow the order of ClassifierColumns, not that of the file, so the fields may
    // stand in any order and extra ones are ignored.
    for (int i = 0; i < 4; ++i) {
        sources[i] = dbf->fieldIndex(columns.at(i));
        if (sources[i] < 0)
            throw mrl::Error(QStringLiteral("В файле \"%1\" нет поля %2. ").arg(fileName, columns.at(i)) + kClassifierNotChanged);
    }
    const int key = srv::ClassifierKeyColumn(result.kind);
    const int keyLength = srv::ClassifierKeyLength(result.kind);
    // The record of each code so far: a repeated code is the file's fault,
    // told by its records rather than by the table's key.
    QHash<QString, qint64> seen;
    try {
        while (dbf->next()) {
            srv::ClassifierRow row;
            for (int i = 0; i < 4; ++i) {
                // The code page is checked before the code, so that a file in a foreign encoding
                // is reported as such and not as a damaged code.
                const QString text = dbf->text(sources[i]).trimmed();
                if (!classifierLooksCp866(text))
                    throw mrl::Error(QStringLiteral("Файл \"%1\" записан не в кодировке DOS (cp866), в которой публикуется "
                                                    "классификатор (запись %2). ")
                                         .arg(fileName)
                                         .arg(dbf->rowNumber()) +
                                     kClassifierNotChanged);
                if (i == key && !classifierCodeValid(text, keyLength))
                    throw mrl::Error(QStringLiteral("Файл классификатора \"%1\" повреждён: в записи %2 неверный код \"%3\". ")
                                         .arg(fileName)
                                         .arg(dbf->rowNumber())
                                         .arg(text) +
                                     kClassifierNotChanged);
                // Only a valid code gets here. The record number kept is that of the first holder,
                // so the message can name both, such as record 7 repeating the code of record 3.
                if (i == key) {
                    const auto at = seen.constFind(text);
                    if (at != seen.constEnd())
                        throw mrl::Error(QStringLiteral("Файл классификатора \"%1\" повреждён: код \"%2\" записи %3 уже "
                                                        "есть в записи %4. ")
                                             .arg(fileName, text)
                                             .arg(dbf->rowNumber())
                                             .arg(at.value()) +
                                         kClassifierNotChanged);
                    seen.insert(text, dbf->rowNumber());
                }
                row[std::size_t(i)] = text;
            }
            result.rows << row;
        }
    } catch (const mrl::Error &e) {
        // Errors thrown by the checks above already have their full wording and pass on; those of
        // the DBF reader get the file name and the closing sentence.
        if (e.message().endsWith(kClassifierNotChanged))
            throw;
        throw mrl::Error(QStringLiteral("Файл классификатора \"%1\" повреждён: %2. ").arg(fileName, e.message()) +
                         kClassifierNotChanged);
    }
    return result;
}

int LoadClassifierFile(mrl::db::Database db, const QString &path)
{
    const TClassifierFileRows file = ReadClassifierFile(path);
    return srv::ReplaceClassifierRows(db, file.kind, file.rows);
}

void WriteClassifierExtractFile(ClassifierKind kind, const QString &path)
{
    // The fields of the published files, those the tables keep among them.
    QList<DbfField> fields;
    switch (kind) {
    case ClassifierKind::Places:
    case ClassifierKind::Streets:
        // CODE gets 13 or 17 characters, the very lengths by which classifierKindOf tells places
        // from streets.
        fields = {{QStringLiteral("NAME"), DbfType::Character, 40},
                  {QStringLiteral("SOCR"), DbfType::Character, 10},
                  {QStringLiteral("CODE"), DbfType::Character, kind == ClassifierKind::Places ? 13 : 17},
                  {QStringLiteral("INDEX"), DbfType::Character, 6},
                  {QStringLiteral("GNINMB"), DbfType::Character, 4},
                  {QStringLiteral("UNO"), DbfType::Character, 4},
                  {QStringLiteral("OCATD"), DbfType::Character, 11}};
        break;
    case ClassifierKind::Countries:
        fields = {{QStringLiteral("DIGIT3"), DbfType::Character, 3},
                  {QStringLiteral("ALPHA2"), DbfType::Character, 2},
                  {QStringLiteral("ALPHA3"), DbfType::Character, 3},
                  {QStringLiteral("NMCOUNTRY"), DbfType::Character, 100}};
        break;
    }
    mrl::office::DbfWriter out(path, fields, DbfCodePage::Cp866);
    // Maps row positions to fields by name. A target starts at 0, the first field, so each name
    // from ClassifierColumns has to occur among the fields.
    int targets[4] = {};
    const QStringList columns = srv::ClassifierColumns(kind);
    for (int i = 0; i < 4; ++i)
        for (int f = 0; f < fields.size(); ++f)
            if (fields.at(f).name == columns.at(i))
                targets[i] = f;
    for (const srv::ClassifierRow &row : srv::ClassifierExtractRows(kind)) {
        for (int i = 0; i < 4; ++i)
            out.setText(targets[i], row.at(std::size_t(i)));
        out.appendRow();
    }
    out.close();
}

} // namespace tvrx
