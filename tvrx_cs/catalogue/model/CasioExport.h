#pragma once
// The goods list written to the Casio-930 register file: per goods row the
// bar code (13 characters), the price (11) and the name (48), each
// right-aligned and cut to its width, separated by "," and ended by CR LF,
// in Windows-1251.

#include "tvrx_cs/catalogue/model/GoodsFilter.h"

#include <QString>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

struct CasioExportOptions {
    bool SortBC = false;    // order by bar code
    bool NeedEmpty = false; // goods without a bar code too
    int PriceKind = 0;      // 0 the selling price, other values the accounting price
};
inline const QString CasioSettingsSection = QStringLiteral("ArtToCasio");
CasioExportOptions ReadCasioOptions(const GoodsSettingsStore &store);
void WriteCasioOptions(GoodsSettingsStore &store, const CasioExportOptions &options);

// The price column of a price kind: CENA_ARTIC or UCHET_CENA.
QString CasioPriceColumn(int priceKind);
// One line of the file, CR LF included.
QString Casio930Line(const QString &barcode, const QString &price, const QString &name);
// Writes every row of Goods (BARCODE, NAME_ARTIC and the price column, the
// price with Decimals places). Rows without a bar code only with
// WithoutBarcode. Nothing is written for an empty list. Returns whether a
// written row had no bar code; raises mrl::Error when the file fails.
bool WriteCasio930File(const QString &fileName, const mrl::data::DataSet &goods, int priceKind,
                       bool withoutBarcode, int decimals);

} // namespace tvrx
