#pragma once
// The three reports on goods bought for free sale: confirmed order lines
// not yet on their way nor taken for customers ("Подтвержденные заказы под
// свободную продажу"), goods on waybills that have not arrived, less what
// customers took ("Товары в пути под свободную продажу"), and all goods on
// such waybills ("Все товары в пути"). Quantities are shown as numbers.

#include <QString>
#include <QStringList>

namespace orders {

enum class TFreeSaleReport { Confirmed = 1, OnTheWayFree = 2, OnTheWayAll = 3 };

// The window's caption.
QString FreeSaleReportCaption(TFreeSaleReport report);
// The statement, its columns named as the window shows them
// ("Артикул", "Наименование", "№ заказа" or "№ посылки",
// "Предп.дата доставки", "Количество").
QString FreeSaleReportSql(TFreeSaleReport report);
QStringList FreeSaleReportColumns(TFreeSaleReport report);

} // namespace orders
