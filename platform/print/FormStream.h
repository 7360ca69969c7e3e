#pragma once
// Print-form templates as component streams: the binary form ("TPF0" and one
// object record, behind a resource header in ".rpt" files) and the text form
// the designer saves as ".txt". The codec keeps what it read: every value
// keeps its type and its bytes (strings stay in Windows-1251, extended
// floats stay ten bytes), so writing a read stream gives the same bytes.
//
//   FormObject root = readFormResource(fileBytes);     // ".rpt"
//   QByteArray text = formToText(root);                // ".txt"
//   QByteArray back = writeFormResource(root, "A.RPT");
//
// Every reader raises mrl::Error with a Russian message on a damaged
// stream: lengths and counts are checked against the bytes left and nesting
// is bounded, so no input makes it read past its end or recurse without end.

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstdint>

namespace mrl::print {

// The value types of the stream, by their type byte.
enum class FormValueType : std::uint8_t {
    Null = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
    LString = 12,
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,
    Date = 17,
    WString = 18,
    Int64 = 19,
    Utf8String = 20,
};
constexpr int FormValueTypeCount = 21;

struct FormProperty;

// One item of a collection value: an optional order value and properties.
struct FormCollectionItem {
    bool hasOrder = false;
    FormValueType orderType = FormValueType::Int8;
    std::int64_t order = 0;
    QList<FormProperty> properties;
};

struct FormValue {
    FormValueType type = FormValueType::Null;
    std::int64_t integer = 0; // Int8..Int64, Currency (scaled by 10000)
    double real = 0;          // Single, Date
    // String, Ident, LString, Utf8String: the bytes as stored; Binary: the
    // data; Extended: the ten bytes; Single, Date: their bits; WString:
    // UTF-16 little-endian bytes.
    QByteArray bytes;
    QList<FormValue> list;               // List
    QList<QByteArray> set;               // Set: element identifiers
    QList<FormCollectionItem> items;     // Collection

    static FormValue ofInteger(std::int64_t v); // the smallest integer type
    static FormValue ofBool(bool v);
    static FormValue ofIdent(const QByteArray &name);
    // String, or LString past 255 bytes; Bytes are Windows-1251.
    static FormValue ofString(const QByteArray &bytes);
    static FormValue ofExtended(long double v);
    static FormValue ofBinary(const QByteArray &data);

    bool isInteger() const;
    bool isString() const; // any of the four string types
    long double extended() const;
    // The text of a string value (decoded from its code page).
    QString text() const;
};

struct FormProperty {
    QByteArray name; // path such as "Font.Style"
    FormValue value;
};

struct FormObject {
    enum Flag : std::uint8_t { Inherited = 1, ChildPos = 2, Inline = 4 };
    bool hasPrefix = false;
    std::uint8_t flags = 0; // low nibble of the prefix byte
    FormValue childPos;     // when flags has ChildPos
    QByteArray className;
    QByteArray name;
    QList<FormProperty> properties;
    QList<FormObject> children;

    const FormProperty *property(const QByteArray &name) const;
};

// Field by field, lists element by element: QList's own == asks whether
// its element compares while the recursive types are still incomplete,
// which clang then answers no for good.
template <class T>
bool formListsEqual(const QList<T> &a, const QList<T> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
bool operator==(const FormValue &a, const FormValue &b);
bool operator==(const FormProperty &a, const FormProperty &b);
bool operator==(const FormCollectionItem &a, const FormCollectionItem &b);
bool operator==(const FormObject &a, const FormObject &b);

inline bool operator==(const FormValue &a, const FormValue &b)
{
    return a.type == b.type && a.integer == b.integer && a.real == b.real && a.bytes == b.bytes
           && formListsEqual(a.list, b.list) && a.set == b.set && formListsEqual(a.items, b.items);
}
inline bool operator==(const FormProperty &a, const FormProperty &b)
{
    return a.name == b.name && a.value == b.value;
}
inline bool operator==(const FormCollectionItem &a, const FormCollectionItem &b)
{
    return a.hasOrder == b.hasOrder && a.orderType == b.orderType && a.order == b.order
           && formListsEqual(a.properties, b.properties);
}
inline bool operator==(const FormObject &a, const FormObject &b)
{
    return a.hasPrefix == b.hasPrefix && a.flags == b.flags && a.childPos == b.childPos && a.className == b.className
           && a.name == b.name && formListsEqual(a.properties, b.properties) && formListsEqual(a.children, b.children);
}

// The component stream, "TPF0" first.
FormObject readFormStream(const QByteArray &bytes);
QByteArray writeFormStream(const FormObject &root);

// A binary template: resource header, then the component stream.
FormObject readFormResource(const QByteArray &bytes);
// Name goes into the header upper-cased by Latin letters (other bytes kept),
// cut to 63 bytes.
QByteArray writeFormResource(const FormObject &root, const QByteArray &name);
// The resource name of a header (for tests and messages).
QByteArray formResourceName(const QByteArray &bytes);

// The text form.
QByteArray formToText(const FormObject &root);
FormObject formFromText(const QByteArray &text);

// A text template converted to the binary form; its header carries the
// upper-cased root class name ("TIDESIGNFORM").
QByteArray formTextToResource(const QByteArray &text);
QByteArray formResourceToText(const QByteArray &bytes);

// The header name a template saved under Path gets: its file name.
QByteArray formResourceNameForPath(const QString &path);

// Bound on nested lists, collections and objects.
constexpr int FormStreamMaxDepth = 200;

} // namespace mrl::print
