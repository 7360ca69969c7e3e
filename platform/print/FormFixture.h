#pragma once
// Rows in memory for a print form: the render tool, the golden reports and
// the benchmark feed templates from a small text instead of a database.
//
//   [Goods]                          a section binds the data source or data
//   GROUP:S  NAME:S  QTY:F  ID:I     set of that name; columns NAME:TYPE
//   Молоко   ...                     (S text, I integer, F float, D date
//                                    dd.MM.yyyy), values tab-separated
//   [Lines master=Goods:ID>DOC_ID]   a detail: follows Goods, its DOC_ID
//                                    being Goods' current ID
//
// Raises mrl::Error naming the line on a bad fixture.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace mrl::data {
class DataSet;
}

namespace mrl::print {

class BandReport;
class TIDesignForm;

// The texts of the pages of the report's last layout, item by item.
QStringList LaidOutTexts(const BandReport &report);
// Rows [Section] of NAME:S, QTY:F, PRICE:F: "Товар N", a quantity of 1 to
// 20 and a price from 10 up, for timing forms over invoice-like lines.
QByteArray InvoiceLineRows(const char *section, int rows);

class FormFixture {
public:
    explicit FormFixture(const QByteArray &text);
    ~FormFixture();
    FormFixture(const FormFixture &) = delete;
    FormFixture &operator=(const FormFixture &) = delete;

    mrl::data::DataSet *dataSet(const QString &name) const;
    // Binds every section to the element of its name; a name the form lacks
    // is an error.
    void bind(TIDesignForm &document) const;

private:
    struct Section;
    std::vector<std::unique_ptr<Section>> m_sections;
};

} // namespace mrl::print
