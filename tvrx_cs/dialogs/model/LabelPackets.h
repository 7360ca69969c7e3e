#pragma once
// The labels of a shipment printed in one step with its forms: one label a
// package ("На места (упаковки)", numbered 1 ... N) and labels of the goods
// lines ("На товар"), each from its own template on its own printer.

#include "tvrx_cs/dialogs/model/LabelTemplates.h"

#include "platform/db/Database.h"

#include <QStringList>

#include <array>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

// The line fields the caller passes, in this order.
struct TPacketLineFields {
    QString article, warehouse, name, price, currencyPrice, currencyCode, weight, lot, expiry, note, quantity, packs;
    std::array<QString, 4> special;
};

// The document texts: counterparty, number, date, recipient, address, phones.
struct TPacketTexts {
    QString counterparty, number, date, recipient, address, phone1, phone2;
};

// One label a package: Weights holds each package's weight text. The
// article and warehouse are those of the current line.
void PrintPackageLabels(mrl::db::Database db, const QString &printer, const QString &labelFile,
                        const TPacketTexts &texts, mrl::data::DataSet &lines, const TPacketLineFields &fields,
                        const QStringList &weights);

// The labels of the goods lines from the first: Selective takes the lines
// whose special unit 3 is 1; the copies are the whole quantity, or the packs
// with ByPacks. A separator file is printed before each line's labels.
void PrintGoodsLineLabels(mrl::db::Database db, const QString &printer, const QString &labelFile,
                          const QString &separatorFile, const TPacketTexts &texts, mrl::data::DataSet &lines,
                          const TPacketLineFields &fields, bool selective, bool byPacks);

// The cash code and bar code of a line: the lot's own row, else any row of
// the article with a bar code. Empty bar code when there is none.
struct TLineCodes {
    QString barcode, cashCode;
};
TLineCodes LineCodes(mrl::db::Database db, const QString &article, const QString &lot, const QDate &expiry);

} // namespace tvrx
