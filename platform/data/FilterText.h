#pragma once
// Filters written as text, as the platform's data sets take them:
//
//   vidOper.setFilter(FilterText("(CHAR10=NULL OR CHAR10='' OR CHAR10='Р') AND (INT1=NULL OR INT1<>1)", vidOper));
//   vidOper.setFiltered(true);
//
// A condition compares a field with a literal — 'text' (a quote doubled
// inside), a number, or NULL — by =, <>, <, >, <= or >=; conditions join
// with AND, OR, NOT and parentheses. Keywords and field names go without
// regard to case. A text literal ending in "*" matches the texts that begin
// with it (with = only). A null value equals NULL and nothing else; every
// other comparison with a null is false.

#include "platform/data/DataSet.h"

#include <QString>

namespace mrl::data {

struct FilterTextOptions {
    bool caseInsensitive = false; // texts compared without regard to case
};

// The predicate of Text over the fields of DataSet. A text that does not
// parse, or names a field the data set lacks, raises mrl::Error saying where.
DataSet::Filter FilterText(const QString &text, const DataSet &dataSet, FilterTextOptions options = {});

} // namespace mrl::data
