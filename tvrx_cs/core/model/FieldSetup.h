#pragma once
// Display set-ups of a data set's fields: labels, widths, visibility, the
// original platform's type names and numbers, sorting by a column.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace mrl::data {
class DataSet;
class Field;
} // namespace mrl::data

namespace tvrx {

// ---- Field set-ups ---------------------------------------------------------
// Tags: -1 marks a field these routines hid, -2 a field they never re-tag,
// 0 a field shown by ShowOnlyFields.

struct TFldInfo {
    QString Label;
    QString Name;
    int Width = 0;
};

inline constexpr int HiddenFieldTag = -1;
inline constexpr int KeepFieldTag = -2;

// Every field of Names that exists gets Tag.
void SetFieldsTag(mrl::data::DataSet &dataSet, int tag, const QStringList &names);
// For every field, the first info of its name (without regard to case): the
// field is shown with the info's label and width; without one it is hidden
// and tagged -1 (unless -2).
void ApplyFieldInfos(mrl::data::DataSet &dataSet, const QList<TFldInfo> &infos);
// Hides every field (tag -1 unless -2), then shows the fields of Infos with
// their label and width, tagged 0 (unless -2). Infos without a field are
// passed over.
void ShowOnlyFields(mrl::data::DataSet &dataSet, const QList<TFldInfo> &infos);
// Every Boolean field shows "Да;Нет".
void SetBooleanDisplayValues(mrl::data::DataSet &dataSet);

// The type names of the original platform by its type number: "ftUnknown"
// (0) ... "ftCursor" (22); empty for 19 and for numbers past 22.
QString PlatformTypeName(int typeNumber);
// The platform's type number of a field type and of a parameter value.
int PlatformFieldType(const mrl::data::Field &field);
int PlatformParamType(const QVariant &value);
// "(ftString (21))" for a string field of size 20 (the size with the
// terminating zero), "(ftInteger)" for others; "()" for types without a name.
QString FieldTypeText(const mrl::data::Field &field);
// The type name of a parameter's value.
QString ParamTypeName(const QVariant &value);

// The field's 0-based position among the non-calculated fields up to it (the
// count of non-calculated fields at positions 0 to its own, minus 1); -1
// when the field has no position.
int DataFieldIndex(const mrl::data::Field &field);
// " desc " when Desc, else empty.
QString DescText(bool desc);
// Registers sort by a 1-based column number: a click on the column sorted by
// now turns the direction round, a click on another one sorts by it in the
// same direction. OrderSuffix becomes DescText(Desc).
void ToggleSortOrder(const mrl::data::Field &field, int &sortColumn, bool &desc, QString &orderSuffix);

// Tag -1 for every hidden field, 0 for every visible one.
void TagHiddenFields(mrl::data::DataSet &dataSet);
// Default when the field is null, else its value.
QVariant FieldValueOrDefault(const mrl::data::Field &field, const QVariant &defaultValue);

} // namespace tvrx
