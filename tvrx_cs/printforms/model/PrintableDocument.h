#pragma once
// A saved goods document as the print forms read it: a TNacladnay filled
// from the header, the requisites of both sides and the own firm, and the
// data set of its lines with the goods' names, units and tax rates. The
// render tool and the tests of the built-in forms print it; cash and
// payment orders have no saved documents yet, so their values are fixed.
//
//   auto printable = LoadDocForPrint(db, unicum);
//   CurrentPrintScope scope(&printable->document, printable->lines.get());

#include "tvrx_cs/printforms/model/PrintFormChoice.h"

#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <QVariant>

#include <memory>

namespace mrl::data {
class DataSet;
class MemoryProvider;
}

namespace tvrx {

struct PrintableDocument {
    PrintableDocument();
    ~PrintableDocument();
    TNacladnay document;
    std::shared_ptr<mrl::data::MemoryProvider> rows;
    std::unique_ptr<mrl::data::DataSet> lines; // open, over rows
};

// The saved document UNICUM_NUM loaded as the register prints it (mode 0
// live, 1 archived; 10, 11 as a tax invoice); raises mrl::Error when it is
// not there. Defined with the register's print module
// (tvrx_cs/documents/model/DocForPrint.h), which the caller links.
std::unique_ptr<PrintableDocument> LoadDocForPrint(mrl::db::Database db, int unicum, int mode = 0);
inline std::unique_ptr<PrintableDocument> LoadPrintableDocument(mrl::db::Database db, int unicum) { return LoadDocForPrint(db, unicum); }

// A header by its stored column names (SCL_NAKL, SCL_ADDN) in capitals;
// dates as dates or "dd.mm.yyyy" texts. The saved document and the entry
// page both go onto the print object through this one map.
using TPrintHeaderValues = QHash<QString, QVariant>;
void FillPrintHeader(TNacladnay &document, const TPrintHeaderValues &values);

// A line as it is stored: prices and sums with the taxes in them.
struct TPrintLineValues {
    int number = 0;
    QString article;
    int warehouse = 0;
    double quantity = 0, price = 0, sum = 0, tax = 0, salesTax = 0;
    double currencyPrice = 0, currencySum = 0, currencyTax = 0, currencySalesTax = 0;
    QString currency;
};
// The lines with their goods' names, units and VAT rates, and the line
// count and the tax total of the header.
void FillPrintLines(PrintableDocument &printable, mrl::db::Database db, const QList<TPrintLineValues> &lines);
// An empty printable document whose lines are open.
std::unique_ptr<PrintableDocument> NewPrintableDocument();

// The UNICUM_NUM of the document a user names by its number as the register
// shows it (the number with its suffix: "15", "15а") and its kind: the
// letter ("Р", "С", "П", "Б"), the register's tab ("Расх.Накл.", "Счета",
// "Прих.Накл.", "Сборка") or the kind's name ("Расходная накладная"...), in
// any case; an empty kind takes a number that only one kind has. Raises
// mrl::Error saying what was not found, or which documents fit when more do.
int FindDocumentByNumber(mrl::db::Database db, const QString &number, const QString &kind);

// The fixed cash order (receipt or expense) and payment order with its
// budget fields; their lines are empty.
std::unique_ptr<PrintableDocument> CashOrderFixture();
std::unique_ptr<PrintableDocument> PaymentOrderFixture();

// The price-list filter's eight values (P_PARAM) for the goods of the
// company's first warehouse marked for the price list, by name, dated today.
QString DemoPriceListFilter(mrl::db::Database db);

} // namespace tvrx
