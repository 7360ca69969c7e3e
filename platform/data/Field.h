#pragma once
// One column of a data set: its description (name, type, how a grid shows
// it) and typed access to its value in the data set's current record.
//
// A field never holds a value itself; it reads and writes the record the
// data set is positioned on (the edit buffer while editing or inserting, the
// row being calculated while OnCalcFields runs). Fields are owned by their
// data set and live until it clears them.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

#include "platform/base/Fixed4.h"

namespace mrl::data {

class DataSet;

enum class FieldType {
    String,
    Integer,
    Int64,
    Float,
    Currency, // money: a double rounded by the caller, shown with two decimals
    Bool,
    Date,
    DateTime,
    Blob,
    Memo,
    Fixed4, // an exact number kept as its value x 10000 (mrl::Fixed4): BIGINT read as it is
};

// Number kinds the program keeps in Field::tag() of floating-point fields,
// and the mark of a field a window keeps hidden.
namespace FieldTag {
constexpr int Hidden = -1;
constexpr int Quantity = 10;
constexpr int RoubleSum = 11;
constexpr int CurrencySum = 12;
} // namespace FieldTag

// True for the types a grid aligns to the right and sums.
bool isNumericType(FieldType type);
// "String", "Integer", ... for messages and logs.
QString fieldTypeName(FieldType type);

class Field {
public:
    using ChangeHandler = std::function<void(Field &)>;
    // The text of a value as a grid shows it (Display) or offers it for
    // editing, in place of the field's own forms.
    using GetTextHandler = std::function<QString(const Field &field, const QVariant &value, bool display)>;
    // Takes a text the user typed, in place of the plain conversion.
    using SetTextHandler = std::function<void(Field &field, const QString &text)>;

    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;

    DataSet &dataSet() const { return *m_dataSet; }

    // --- description -------------------------------------------------------
    const QString &name() const { return m_name; }
    FieldType type() const { return m_type; }
    // Characters for strings, 0 when unknown or not applicable.
    int size() const { return m_size; }
    // Set-up only: the size of a closed data set's field (for instance the
    // length of its column on the server).
    void setSize(int size);
    bool isCalculated() const { return m_calculated; }
    // A calculated field computed when a row's value is first read (by the
    // data set's onLazyCalcFields) rather than for every row at the load;
    // sorting, filters and look-ups do not compute it. Set while closed.
    bool isLazy() const { return m_lazy; }
    void setLazy(bool lazy);

    // DataSet::findRowText on this field asks an index of the stored rows
    // by their text instead of comparing every row: for a field searched at
    // each change of a long table (the article codes of a document's lines).
    // The index is made at the first search after a load and follows the
    // posts and deletes; lazy fields are searched row by row.
    bool isIndexed() const { return m_indexed; }
    void setIndexed(bool indexed);

    // Position among the data set's fields; setting it moves the field
    // (grids show visible fields in this order).
    int index() const;
    void setIndex(int index);

    // The caption of the field's column; the name until set.
    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString &label);

    // Width of the column in characters.
    int displayWidth() const;
    void setDisplayWidth(int width);

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }

    // Free use of the program (number kinds, FieldTag).
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // How the value is shown: a number pattern ("#,##0.00", "0.###",
    // "0.00;-0.00;''") for numbers, a date pattern ("dd.mm.yyyy hh:nn") for
    // dates, "Yes;No" texts for Boolean fields. Empty: the run's defaults.
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format);

    // Table and column the value comes from, when the provider knows it.
    const QString &originTable() const { return m_originTable; }
    const QString &originColumn() const { return m_originColumn; }
    void setOrigin(const QString &table, const QString &column);

    // Part of the row's key: refresh finds the current row again by the key
    // fields; generated updates identify rows by them.
    bool isKey() const { return m_key; }
    void setKey(bool key) { m_key = key; }

    // Called after the value of the field changed in the edit buffer. The
    // handler may set other fields; setting this field again from inside its
    // own handler stores the value without calling the handler once more.
    void setOnChange(ChangeHandler handler) { m_onChange = std::move(handler); }
    // Owner marks who set the handler, so that it removes only its own.
    void setOnGetText(GetTextHandler handler, const void *owner = nullptr)
    {
        m_onGetText = std::move(handler);
        m_onGetTextOwner = m_onGetText ? owner : nullptr;
    }
    // Removes the handler only when Owner set it (another may have replaced it).
    void removeOnGetText(const void *owner)
    {
        if (owner && m_onGetTextOwner == owner)
            setOnGetText({});
    }
    void setOnSetText(SetTextHandler handler) { m_onSetText = std::move(handler); }
    bool hasGetText() const { return bool(m_onGetText); }
    bool hasSetText() const { return bool(m_onSetText); }

    // --- value of the current record --------------------------------------
    QVariant value() const;
    bool isNull() const { return value().isNull(); }

    QString asString() const { return toString(value()); }
    int asInteger() const;
    qint64 asInt64() const;
    double asFloat() const;
    // asFloat of a value of this field read before (one read for its test and its number).
    double toFloat(const QVariant &value) const;
    bool asBoolean() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    // The value as an exact number: a Fixed4 field's units; other numbers
    // and texts converted (raises mrl::Error on what is no such number).
    mrl::Fixed4 asFixed4() const;
    void setAsFixed4(mrl::Fixed4 value) { setValue(QVariant(qlonglong(value.units()))); }

    // Text as a grid shows it (display format, the run's formats, or the
    // get-text handler).
    QString displayText() const { return formatValue(value()); }
    // Text offered for editing: the get-text handler's, else the plain text.
    QString editText(const QVariant &value) const;
    // A text the user typed: through the set-text handler when there is
    // one, else stored as setAsString stores it.
    void setText(const QString &text);

    // Stores Value, converted to the field's type, into the edit buffer (or
    // into the row being calculated, for calculated fields). An empty text
    // clears a non-text field. Raises mrl::Error when the data set is not
    // editing, the field is read-only or the value does not convert.
    void setValue(const QVariant &value);
    void setAsString(const QString &text) { setValue(text); }
    void clear() { setValue(QVariant()); }

    // --- conversions, also used by grids on rows other than the current ---
    QString toString(const QVariant &value) const;
    QString formatValue(const QVariant &value) const;
    // The text of Value by type and display format alone, without the
    // get-text handler: what a handler returns for values it leaves as they are.
    QString formatPlain(const QVariant &value) const;
    // Value converted to the field's storage type; raises mrl::Error.
    QVariant convert(const QVariant &value) const;

    // Index of the field's value in a stored row.
    int slot() const { return m_slot; }

private:
    friend class DataSet;
    friend class RowLoader;
    Field(DataSet *dataSet, const QString &name, FieldType type, int size, bool calculated);

    [[noreturn]] void raiseConversion(const QVariant &value, const char *target) const;

    DataSet *m_dataSet;
    QString m_name;
    FieldType m_type;
    int m_size;
    bool m_calculated;
    bool m_lazy = false;
    bool m_indexed = false;
    int m_slot = -1;
    bool m_auto = false; // made from the provider's columns, not by the program

    QString m_label;
    int m_displayWidth = -1;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    int m_tag = 0;
    QString m_displayFormat;
    QString m_originTable;
    QString m_originColumn;
    bool m_key = false;

    ChangeHandler m_onChange;
    bool m_inChange = false;
    GetTextHandler m_onGetText;
    const void *m_onGetTextOwner = nullptr;
    SetTextHandler m_onSetText;
};

// Converts Value to the storage type of a field of Type without checks that
// a typed conversion needs; values of the right type pass unchanged. Used by
// the loaders on every value they read, so the common case is a comparison.
QVariant storageValue(FieldType type, QVariant &&value);

} // namespace mrl::data
