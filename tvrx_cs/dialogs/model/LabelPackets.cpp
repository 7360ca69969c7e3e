/*
 * Fills a label record from shipment texts and data set lines and hands it to PrintLabelTemplates,
 * which expands and prints the template files. Package labels stay on the line where the data set
 * stands and vary the weight and number; goods labels walk the data set from its first line and
 * leave it at the end. Goods labels also look up each line's codes in SCL_CODE before printing.
 * Both reuse one record, so a value set before the loop holds for every label.
 */
#include "tvrx_cs/dialogs/model/LabelPackets.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "server/goods/BatchProcedures.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

namespace tvrx {

namespace {

QString fieldText(mrl::data::DataSet &lines, const QString &name)
{
    const mrl::data::Field *f = name.isEmpty() ? nullptr : lines.findField(name);
    if (!f || f->isNull())
        return {};
    if (f->value().metaType().id() == QMetaType::QDate || f->value().metaType().id() == QMetaType::QDateTime)
        return f->value().toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return f->displayText();
}

double fieldNumber(mrl::data::DataSet &lines, const QString &name)
{
    const mrl::data::Field *f = name.isEmpty() ? nullptr : lines.findField(name);
    return f ? f->asFloat() : 0;
}

} // namespace

TLineCodes LineCodes(mrl::db::Database db, const QString &article, const QString &lot, const QDate &expiry)
{
    const QString batch = srv::NormalBatch(lot);
    // Of the article's rows that meet the condition, the one with the lowest ID counts; no row
    // leaves both codes empty.
    const auto first = [&](const QString &condition, mrl::db::Params params) {
        params.insert(QStringLiteral("art"), article);
        mrl::db::Query q(db);
        q.exec(QStringLiteral("SELECT BARCODE, CODE FROM SCL_CODE WHERE ARTIC = :art") + condition +
                   QStringLiteral(" ORDER BY ID ") + db.dialect().limit(1),
               params);
        TLineCodes codes;
        if (q.next()) {
            codes.barcode = q.isNull(0) ? QString() : q.value(0).toString();
            codes.cashCode = q.isNull(1) ? QString() : q.value(1).toString();
        }
        return codes;
    };
    TLineCodes codes;
    if (!batch.isEmpty() || expiry.isValid()) {
        mrl::db::Params params;
        const QString condition = QStringLiteral(" AND ") + srv::LotCondition(QString(), batch, expiry, params);
        codes = first(condition, params);
    }
    // The fallback replaces both codes together, so bar code and cash code come from one row. If
    // it finds nothing, a cash code from the lot's row is kept.
    if (codes.barcode.isEmpty()) {
        const TLineCodes any = first(QStringLiteral(" AND BARCODE IS NOT NULL"), {});
        if (!any.barcode.isEmpty())
            codes = any;
    }
    return codes;
}

void PrintPackageLabels(mrl::db::Database db, const QString &printer, const QString &labelFile,
                        const TPacketTexts &texts, mrl::data::DataSet &lines, const TPacketLineFields &fields,
                        const QStringList &weights)
{
    TZebraInfoCheck label;
    label.printer = printer;
    label.copies = 1;
    label.recipient = texts.recipient;
    label.address = texts.address;
    label.phone1 = texts.phone1;
    label.phone2 = texts.phone2;
    label.packageCount = QString::number(weights.size());
    label.article = fieldText(lines, fields.article);
    label.warehouse = int(fieldNumber(lines, fields.warehouse));
    // Three weights give labels numbered 1, 2 and 3 with a package count of 3; an empty list
    // prints nothing.
    for (int i = 0; i < weights.size(); ++i) {
        label.packageWeight = weights[i];
        label.labelNumber = QString::number(i + 1);
        PrintLabelTemplates(db, QString(), labelFile, QString(), label);
    }
}

void PrintGoodsLineLabels(mrl::db::Database db, const QString &printer, const QString &labelFile,
                          const QString &separatorFile, const TPacketTexts &texts, mrl::data::DataSet &lines,
                          const TPacketLineFields &fields, bool selective, bool byPacks)
{
    TZebraInfoCheck label;
    label.printer = printer;
    label.organisation = texts.counterparty;
    label.docNumber = texts.number;
    label.docDate = texts.date;
    for (lines.first(); !lines.eof(); lines.next()) {
        // A missing field reads as 0, so selective mode then skips the line.
        if (selective && fieldNumber(lines, fields.special[2]) != 1)
            continue;
        label.article = fieldText(lines, fields.article);
        label.name = fieldText(lines, fields.name);
        label.price = fieldText(lines, fields.price);
        label.currencyPrice = fieldText(lines, fields.currencyPrice);
        label.currencyCode = fieldText(lines, fields.currencyCode);
        label.weight = fieldText(lines, fields.weight);
        label.lot = fieldText(lines, fields.lot);
        label.expiry = fieldText(lines, fields.expiry);
        label.note = fieldText(lines, fields.note);
        label.warehouse = int(fieldNumber(lines, fields.warehouse));
        // A blank expiry parses to an invalid date, and LineCodes then searches by the lot alone.
        const TLineCodes codes =
            LineCodes(db, label.article, label.lot, QDate::fromString(label.expiry, QStringLiteral("dd.MM.yyyy")));
        // The message does not stop the line: its label still goes out, with an empty bar code.
        if (codes.barcode.isEmpty())
            InformEntry(QStringLiteral("Для товара %1 ,партии %2 и срока %3 штрих-код не найден!")
                            .arg(label.article, label.lot, label.expiry));
        label.barcode = codes.barcode;
        label.cashCode = codes.cashCode;
        if (!separatorFile.trimmed().isEmpty()) {
            label.copies = 1;
            PrintLabelTemplates(db, QString(), separatorFile, QString(), label);
        }
        // Set after the separator, which is printed with 1. The count reaches the template as
        // "Экз" and does not repeat the call below; the cast cuts a quantity of 2.7 to 2.
        label.copies = int(fieldNumber(lines, byPacks ? fields.packs : fields.quantity));
        PrintLabelTemplates(db, QString(), labelFile, QString(), label);
    }
}

} // namespace tvrx
