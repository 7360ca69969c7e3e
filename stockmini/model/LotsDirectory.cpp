/*
 * Reads a warehouse's lots joined with article and bar code data, works out which grid columns a
 * login sees, and writes the bar code export. The field list in lotFields ties these together:
 * ReadLots labels its rows with it, LotLayoutColumns accepts columns by it, and ExportLots finds
 * its cells through the labels.
 */
#include "stockmini/model/LotsDirectory.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace stockmini {

namespace {

// The order must match the SELECT list in ReadLots, which copies values by position; a field added
// here needs its column at the same place there.
const QStringList &lotFields()
{
    static const QStringList fields{"ARTICUL", "PARTIA", "SROK", "OSTATOK", "S75P", "S50P",
                                    "NAME_ARTIC", "CENA_ARTIC", "BARCODE"};
    return fields;
}

// Fifteen significant digits hide binary rounding noise: a stored sum of 0.1 and 0.2 comes out as
// 0.3. A null becomes empty text.
QString cellText(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace

LotsList ReadLots(mrl::db::Database db, int warehouse, BarcodeFilter filter)
{
    QString where = QStringLiteral("S.ID_SCLAD = :s");
    // The joins are outer, so a lot without a bar code row still arrives, with BARCODE null. The
    // test belongs in WHERE: placed in the join condition it would no longer drop rows.
    if (filter == BarcodeFilter::WithBarcode)
        where += QStringLiteral(" AND C.BARCODE IS NOT NULL");
    else if (filter == BarcodeFilter::WithoutBarcode)
        where += QStringLiteral(" AND C.BARCODE IS NULL");
    mrl::db::Query q(db, QStringLiteral("SELECT S.ARTICUL, S.PARTIA, S.SROK, S.OSTATOK, S.S75P, S.S50P, A.NAME_ARTIC,"
                                        " A.CENA_ARTIC, C.BARCODE FROM SCL_SROK S"
                                        " LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = S.ARTICUL AND A.ID_SCLAD = S.ID_SCLAD"
                                        " LEFT JOIN SCL_CODE C ON C.ARTIC = S.ARTICUL AND C.PARTIA = S.PARTIA"
                                        " WHERE %1 ORDER BY S.ARTICUL, S.SROK, S.PARTIA, C.BARCODE")
                             .arg(where));
    q.bindAll({{"s", warehouse}});
    q.exec();
    LotsList out;
    out.fields = lotFields();
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < out.fields.size(); ++i)
            row << q.value(i);
        out.rows << row;
    }
    return out;
}

QList<LayoutColumn> LotLayoutColumns(mrl::db::Database db, const QString &login)
{
    mrl::db::Query q(db, QStringLiteral("SELECT fieldname, dislaylabel, displaywidth, visible FROM scl_tabscl"
                                        " WHERE username = :u AND tablename = :t ORDER BY display_index"));
    q.bindAll({{"u", login}, {"t", QStringLiteral("tablepart")}});
    q.exec();
    QList<LayoutColumn> out;
    while (q.next()) {
        const QString field = q.value(0).toString().trimmed();
        // Hidden columns and names outside the lot list are skipped, so a stale layout row cannot
        // ask the grid for a field it lacks. Case does not matter here, and the name goes out in
        // upper case to equal the labels of LotsList.
        if (!q.value(3).toBool() || !lotFields().contains(field, Qt::CaseInsensitive))
            continue;
        // Each unit of displaywidth becomes six pixels, so 10 gives 60.
        out << LayoutColumn{field.toUpper(), q.value(1).toString(), q.value(2).toInt() * 6};
    }
    return out;
}

QString LotsExportPath(const QString &iniPath, const QString &programFolder)
{
    const QString fallback = QDir(programFolder).filePath(QStringLiteral("Out/DATA/Sprav.txt"));
    return mrl::IniFile(iniPath).readString(QStringLiteral("SprPart"), QStringLiteral("ExportFile"), fallback);
}

void ExportLots(const LotsList &lots, const QString &path)
{
    const qsizetype barcode = lots.fields.indexOf(QStringLiteral("BARCODE"));
    const qsizetype name = lots.fields.indexOf(QStringLiteral("NAME_ARTIC"));
    const qsizetype price = lots.fields.indexOf(QStringLiteral("CENA_ARTIC"));
    const qsizetype lot = lots.fields.indexOf(QStringLiteral("PARTIA"));
    QByteArray bytes;
    // The whole text is built in memory first, so a refusal on the last row still leaves the disk
    // untouched. An empty list produces an empty file.
    for (const QVariantList &row : lots.rows) {
        const QString line = cellText(row.value(barcode)) + u'\t' + cellText(row.value(name)) + u'\t' +
                             cellText(row.value(price));
        const QByteArray encoded = mrl::codepage::toCp1251(line);
        // Decoding the bytes again and comparing shows whether a character was lost, since one
        // without a cp1251 code cannot come back the same.
        if (mrl::codepage::fromCp1251(encoded) != line)
            throw mrl::Error(QStringLiteral("Партия «%1»: в названии или штрихкоде есть знаки, которых нет в кодировке"
                                            " Windows-1251. Файл не записан.")
                                 .arg(cellText(row.value(lot))));
        bytes += encoded;
        bytes += "\r\n";
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place at commit; when an earlier step
    // fails, commit is not reached and the target keeps its content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw mrl::Error(QStringLiteral("Не удалось записать файл %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace stockmini
