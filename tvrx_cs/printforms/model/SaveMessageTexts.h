#pragma once
// The texts of the messages that windows and models share when documents
// and payments are saved. The boxes of SaveMessages.h show them; the entry
// models ask them through their prompts. One copy of every text, so every
// window words it the same.

#include "client/SaveResultTexts.h"

#include <QString>

namespace tvrx {

inline const QString DuplicateDocNumberQuestion = DuplicateDocNumberText + QStringLiteral(" Продолжать сохранение?");
inline const QString DateTooLargeText = QStringLiteral("Введена очень большая дата!");
inline const QString JournalReadErrorText = QStringLiteral("Сбой при чтении журнала (SCL_MOVE)!");
inline const QString ControlDateBeforeDocDateText = QStringLiteral("Дата контрольного срока меньше даты документа!");
inline const QString FormEditorRunningText = QStringLiteral("Запущен редактор форм!");
inline const QString NoCurrencyCodeText = QStringLiteral("Не задан код валюты");
inline const QString NoCurrencyRateText = QStringLiteral("Не задана котировка!");
inline const QString PeriodClosedText = QStringLiteral("Период закрыт! Ввод и коррекция запрещены");
inline const QString ClearNoteTextQuestion = QStringLiteral("Стереть текст примечания?");
inline const QString EnterPaymentDocQuestion = QStringLiteral("Будете вводить платежный документ?");
inline const QString SaveDocumentAgainQuestion = QStringLiteral("Документ уже был сохранен. Сохранить еще раз?");
// The page left correction after its save and still shows the stored document.
inline const QString StoredDocumentOnPageText =
    QStringLiteral("Документ уже сохранен. Новый документ начните кнопкой \"НовДок\", "
                   "сохраненный исправьте, загрузив его из реестра документов");

// Ending carries the grammatical ending and the field ("о количество товара").
QString DocFieldMissingText(const QString &ending);

// A quantity with the quantity decimals of the settings.
QString DocQuantityText(double value);
// StockShortageText with the quantities so.
QString FormatStockShortageText(int kind, double limit, double entered, bool minStockDenied);

} // namespace tvrx
