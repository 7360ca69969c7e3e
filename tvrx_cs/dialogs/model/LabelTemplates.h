#pragma once
// Labels printed in the label printer's own language: a template file of
// printer commands whose "<<...>>" expressions stand for values of the goods
// being labelled. Each template file becomes one raw print job.
//
//   TZebraInfoCheck label;
//   label.printer = "Этикетки (файл)"; label.article = "A1"; label.warehouse = 1;
//   PrintLabelTemplates(db, "head.zpl", "label.zpl", QString(), label);
//
// Names in the expressions come from the label record first, then from the
// goods row of the article (SCL_ARTC, its lot, ALL_ARTC, SCL_CODE), the
// supplier article map and the article memo. The bytes go out in cp866,
// every line ended by CR LF.

#include "client/Evaluator.h"
#include "platform/db/Database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

namespace tvrx {

struct TZebraInfoCheck {
    QString printer;
    int copies = 1;           // "Экз"
    QString organisation;     // "Организация"
    QString article;          // "Артикул"
    QString name;             // "Наименование"
    QString price;            // "ЦенРуб"
    QString currencyPrice;    // "ЦенВал"
    QString currencyCode;     // "КодВал"
    QString barcode;          // "ШтрихКод"
    QString weight;           // "Вес"
    QString lot;              // "Партия"
    QString expiry;           // "Срок", dd.mm.yyyy
    QString note;             // "Прим"
    QString cashCode;         // "ПЛУ"
    QString docNumber;        // "НОМЕР"
    QString docDate;          // "ДАТА"
    int warehouse = 0;
    QString recipient;        // "Получатель"
    QString address;          // "Адресс"
    QString phone1;           // "телефон1"
    QString phone2;           // "телефон2"
    QString packageWeight;    // "ВесУпак"
    QString packageCount;     // "ВсегоУпак"
    QString labelNumber;      // "НомерЭтик"
    QString certificate;      // "СЕРТ", fetched for certificateKey
    QString certificateKey;
    QString counterparty;     // N_USER of the supplier map, or "BY_PARTIA"
    QString markedUpPrice;    // "ЦенаНацРуб"
    QString city;             // "Город"
    QString taxpayer;         // "ИНН"
    QString quantity;         // "Количество"
};

// The label's counterparty text that takes the supplier from the lot text.
inline constexpr const char *kSupplierByLot = "BY_PARTIA";

// Names of one label print: the record, then the article's rows, each query
// opened on first need and at most once.
class TTvrInfo {
public:
    TTvrInfo(const TZebraInfoCheck &label, mrl::db::Database db);

    const TZebraInfoCheck &label() const { return m_label; }
    // False for a name nobody answers (the evaluator then reports it).
    bool ResolveName(const QString &name, mrl::eval::TEvalValue &value);

private:
    using Row = QList<QPair<QString, QVariant>>;
    std::optional<QString> labelValue(const QString &name);
    // Opens the query once; a failure (a missing table) leaves no row.
    const Row &rowOf(std::optional<Row> &row, const std::function<Row()> &read);
    Row goodsRow();
    Row supplierRow();
    Row memoRow();

    TZebraInfoCheck m_label;
    mrl::db::Database m_db;
    std::optional<Row> m_goods, m_supplier, m_memo;
};

// The text with every character of code 128 or more in Windows-1251 as
// "\" and two upper-case hex digits ("Мёд" -> "\CC\B8\E4").
QString Str2Hex(const QString &text);

// One line with its markers expanded through Info; the print-form hooks of
// the evaluator are off meanwhile and "str2hex" is known.
QString ExpandLabelLine(const QString &line, TTvrInfo &info);
// The job bytes of a template file: lines expanded, each ended by CR LF,
// in cp866. The file is read as Windows-1251 (UTF-8 with a BOM).
QByteArray LabelTemplateBytes(const QString &fileName, TTvrInfo &info);
// Prints one template file as one raw job to the label's printer.
void PrintLabelTemplate(const QString &fileName, TTvrInfo &info);
// Prints the head, label and third files in this order, each as a job of
// its own; a blank name or a missing file is skipped. Errors of expansion
// and printing pass to the caller (jobs already sent stay printed).
void PrintLabelTemplates(mrl::db::Database db, const QString &headFile, const QString &labelFile,
                         const QString &thirdFile, const TZebraInfoCheck &label);

} // namespace tvrx
