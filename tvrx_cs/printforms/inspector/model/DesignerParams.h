#pragma once
// The parameters of a print form's query or stored procedure as the
// designer's parameter dialogs edit them: a data type and a kind from fixed
// lists (by position, as the lists show them), and a value typed as text.
//
//   TFormParam p{"ID", FieldType::Integer};
//   StoreParamValue(p, "12");          // p.value == 12
//   StoreParamValue(p, "abc");         // raises mrl::Error, p unchanged

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tvrx {

// The data types a parameter may have, in the order the type list shows.
enum class FieldType { Unknown = -1, BCD, Boolean, Currency, Date, DateTime, Float, Integer, SmallInt, String, Time, Word };
// "BCD", "Boolean", ... "Word".
const QStringList &FieldTypeCaptions();
// Position 0..10 to its type; any other position: Unknown.
FieldType FieldTypeFromIndex(int index);
// The list position of a type; -1 for Unknown.
int FieldTypeIndex(FieldType type);
// The stream's identifiers: "ftInteger" ... (Unknown: "ftUnknown"); an
// identifier outside the list reads as Unknown.
QString FieldTypeIdent(FieldType type);
FieldType FieldTypeOfIdent(const QString &ident);

enum class ParamKind { Unknown = -1, Input, InputOutput, Output, Result };
// "Input", "Input/Output", "Output", "Result" (sorted, as the list shows).
const QStringList &ParamKindCaptions();
ParamKind ParamTypeFromIndex(int index);
int ParamTypeIndex(ParamKind kind);
QString ParamKindIdent(ParamKind kind); // "ptInput" ...
ParamKind ParamKindOfIdent(const QString &ident);

struct TFormParam {
    QString name;
    FieldType dataType = FieldType::Unknown;
    ParamKind kind = ParamKind::Input;
    QVariant value; // invalid: no value
    friend bool operator==(const TFormParam &, const TFormParam &) = default;
};
using TFormParams = QList<TFormParam>;

// The value as the dialog shows it: empty for no value or a type outside
// the list; dates as "dd.mm.yyyy", numbers with "." as decimal point.
QString ParamValueText(const TFormParam &param);

// Converts Text by the parameter's type and stores it; an empty text
// changes nothing. Integers for SmallInt, Integer and Word; numbers for
// Float, Currency and BCD (the last two kept to 4 decimals); dates and
// times in the run's formats; a Boolean from "True"/"False" (any case) or a
// number. A text that does not convert raises mrl::Error and leaves the
// parameter as it was.
void StoreParamValue(TFormParam &param, const QString &text);

// Raises mrl::Error when the parameter has no type of the list (what OK
// and leaving the type list with none chosen refuse).
void CheckParamType(const TFormParam &param);

} // namespace tvrx
