#pragma once
// Parameters handed to a stored report: a window lists name and value
// pairs flat, MakeReportParams checks and pairs them, and the report form
// keeps them by name in its named-parameter list (TNamedParam) beside the
// global filter and its defaults (a later value of a name wins).
//
//   TParamArray p = MakeReportParams({"РеестрУник", 15, "РеестрЗакл", 0});

#include "tvrx_cs/registers/model/RegisterAddIns.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace tvrx {

struct TParamRec {
    QString name;
    QVariant value;
};
using TParamArray = QList<TParamRec>;

// Raises mrl::Error "Размер массива параметров должен быть четным" for an
// odd count, "Неподдерживаемый тип имени параметра N" for a name that is no
// text, "Неподдерживаемый тип значения параметра NAME" for a value that is
// none of the kinds a report reads. A character becomes a one-letter text.
TParamArray MakeReportParams(const QVariantList &pairs);

// The window parameters' defaults every report starts with.
void SetWindowParamDefaults(TNamedParam &values);

} // namespace tvrx
