#pragma once
// "Катран 6 обмен через файл" and its АМС100 variant: goods go to the
// register software as one products file per products list, sales come
// back as one sales file per register; Windows-1251 text, CR LF, fields
// separated by the settings' separator (";").
//
//   products:  PLU;bar code;name;price;price;quantity;0;0;tax group;section
//   sales:     PLU;-;-;-;quantity;discount;-;amount[;...]
//
// Numbers are written with "." and read with "," or ".". A separator or a
// line break in a name is written as a blank, so a name never splits its
// line.

#include "drivers/cashlink/OfflineCashInterface.h"

#include <QString>

#include <memory>

namespace cashlink {

// 0x006D: batch export of several lists, several registers each with its
// own sales, found by PLU.
constexpr ofl::ofld_Caps Katran6FileCaps = 0x006D;

std::shared_ptr<ofl::IOflUnknown> CreateKatran60FileWrapper();
std::shared_ptr<ofl::IOflUnknown> CreateKatran60FileWrapperAMC100();

// One products-file line (with its CR LF) as AddProduct writes it.
QString Katran6ProductLine(int plu, ofl::Currency barCode, const QString &name, ofl::Currency price, double quantity,
                           int taxGroup, int section, QChar separator, bool cutControlDigit);

} // namespace cashlink
