/*
 * Prepares a demo folder and the workstation's settings for the document entry window. The INI
 * template is written first, before any query, so it exists even when no goods qualify and an
 * empty path is returned. The goods of one warehouse are then collected in memory and copied to a
 * dBASE table. The settings are a separate step that only adds keys the section lacks, so
 * repeating it leaves existing values alone, whereas both files are written anew.
 */
#include "tvrx_cs/documents/model/DemoDocLines.h"

#include "client/SaveConfig.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/office/DbfTable.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

namespace tvrx {

namespace {

void writeDemoTemplate(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("ini_nakl.ini"));
    QFile f(path);
    // Truncate drops an earlier template whole. A failure here throws, so neither the query nor
    // the table is reached.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw mrl::Error(QStringLiteral("Не удалось создать файл %1: %2").arg(path, f.errorString()));
    QStringEncoder cp1251("windows-1251");
    f.write(cp1251.encode(QStringLiteral("; Шаблон заголовка нового документа и настройка окна ввода накладных\r\n"
                                         "[1]\r\n"
                                         "EditRshOsnov=Договор поставки\r\n"
                                         "EditPrhOsnov=Договор поставки\r\n"
                                         "TOWN_OTPR=Москва\r\n"
                                         "[2]\r\n"
                                         "LabelRshInf=Инф.\r\n")));
}

} // namespace

QString WriteDemoDocLines(mrl::db::Database db, const QString &folder)
{
    writeDemoTemplate(folder);
    // The rows name their warehouse: a login with several chosen keeps it.
    const QVariant warehouse = db.scalar(QStringLiteral("SELECT MIN(ID_SCLAD) FROM SCLAD_R"));
    // Without warehouses MIN yields NULL, and a comparison with NULL matches no row, so that case
    // also ends in the empty result below.
    mrl::db::Query q(db, QStringLiteral("SELECT COD_ARTIC, CENA_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :w"
                                        " AND KON_KOLCH >= 10 AND REZ_KOLCH >= 10 ORDER BY COD_ARTIC"));
    q.bind(QStringLiteral("w"), warehouse);
    q.exec();
    QList<std::pair<QString, double>> goods;
    while (q.next() && goods.size() < 5)
        goods.append({q.value(0).toString(), q.value(1).toDouble()});
    if (goods.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(QString::fromLatin1(kDemoDocLinesDbf));
    mrl::office::DbfWriter out(path,
                               {{QStringLiteral("NAME_PREDM"), mrl::office::DbfType::Character, 20},
                                {QStringLiteral("KOLC_PREDM"), mrl::office::DbfType::Numeric, 12, 3},
                                {QStringLiteral("CENA_PREDM"), mrl::office::DbfType::Numeric, 14, 2},
                                {QStringLiteral("ID_SCLAD"), mrl::office::DbfType::Numeric, 10}},
                               mrl::office::DbfCodePage::Cp866);
    // Quantities run 1, 2, 3 up to 5 at most, which stays under the stock of 10 that the query
    // demands of every article.
    int quantity = 1;
    for (const auto &[article, price] : goods) {
        // The first argument is the position in the column list given to the writer, so reordering
        // that list means renumbering these calls.
        out.setText(0, article);
        out.setNumber(1, quantity++);
        out.setNumber(2, price);
        out.setInteger(3, warehouse.toLongLong());
        out.appendRow();
    }
    out.close();
    return path;
}

void WriteDemoEntrySettings()
{
    TSaveConfig inpDoc = TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc"));
    QStringList keys;
    inpDoc.ReadSectionKeys(keys);
    auto write = [&](const QString &key, const QString &value) {
        // The key list is read once, before any write. The names are compared without regard to
        // case, so "nalog1name0" in the file keeps "Nalog1Name0" from being written.
        if (!keys.contains(key, Qt::CaseInsensitive))
            inpDoc.WriteString(key, value);
    };
    for (int page = 0; page < 4; ++page) {
        write(QStringLiteral("Nalog1Name%1").arg(page), QStringLiteral("НДС"));
        write(QStringLiteral("Nalog1Proc%1").arg(page), QStringLiteral("20"));
    }
    write(QStringLiteral("CorrAfterSave"), QStringLiteral("1"));
}

} // namespace tvrx
