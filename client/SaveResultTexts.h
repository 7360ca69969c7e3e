#pragma once
// The answers of the goods document save (INS_TMP_MOV3, INSERT_NAKL2) in
// words: one table for every writer of warehouse documents, so each says a
// refusal the same way. Windows that ask a question about an answer put
// their buttons on these texts.

#include <QString>

#include <functional>

namespace mrl::db {
struct ProcResult;
}

namespace tvrx {

// Shortage answers besides those named in server/documents/SaveProcedures.h.
inline constexpr int kOnDateShortage = 9;         // beyond the balance on the document's date
inline constexpr int kNegativeOnDate = 10;        // the balance would go negative on the date in @kolc_predm
inline constexpr int kRemovalNegativeOnDate = 11; // so would removing the goods of the line
inline constexpr int kBillFreeShortage = 18;      // a bill beyond the free balance

bool IsShortageCode(int code);
bool IsFreeShortageCode(int code);
// The shortages whose line or page also loses its fact test when let through.
bool IsFactShortageCode(int code);

// A quantity as the writer shows it.
using QuantityText = std::function<QString(double)>;
QString PlainQuantityText(double value);

QString ArticleNotInCatalogText(const QString &article);
// "Введенное количество (7) превышает свободный остаток (5)!". Limit is a
// quantity, or for kinds 10 and 11 a date (days since 30.12.1899).
// MinStockDenied: the user may not ignore the minimum stock (kind 0 says so).
QString StockShortageText(int kind, double limit, double entered, bool minStockDenied, const QuantityText &quantity);
// The shortage answer Code of Result for a line of Entered.
QString ShortageResultText(int code, const mrl::db::ProcResult &result, double entered, bool minStockDenied,
                           const QuantityText &quantity);

inline const QString DuplicateDocNumberText = QStringLiteral("Документ с таким номером уже существует.");
inline const QString OldDocumentMissingText = QStringLiteral("Не найден старый документ!");
inline const QString OldDocumentMissingQuestion = OldDocumentMissingText + QStringLiteral(" Продолжать сохранение?");
inline const QString ChangedSinceLoadedQuestion =
    QStringLiteral("Документ изменен на другом рабочем месте после загрузки. Загрузить его заново?");
inline const QString PaymentNotCreatedText = QStringLiteral("Ошибка создания платежа");
inline const QString NoDocNumberText = QStringLiteral("Не введен номер документа");
QString OtherSupplierInTargetText(const mrl::db::ProcResult &result);
QString BelowPaidText(const mrl::db::ProcResult &result);
QString DuplicateGoodsText(const mrl::db::ProcResult &result);
QString SaveFailedText(int code);

// The message of any answer of INSERT_NAKL2 but 0 (the questions as their
// texts); of INS_TMP_MOV3 its code 2 with the article it names.
QString SaveResultText(const mrl::db::ProcResult &result, double entered = 0, bool minStockDenied = false,
                       const QuantityText &quantity = PlainQuantityText);

} // namespace tvrx
