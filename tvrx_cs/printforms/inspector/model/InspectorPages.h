#pragma once
// What the object inspector shows of a print-form element: one page per
// element class, each control bound to a property of the element by name
// ("Frame.DrawTop" is DrawTop of the sub-object Frame). The pages are data;
// the inspector window builds its controls from them. A property the
// element lacks disables its control; nothing else of the element is
// touched, so properties the inspector does not know survive an edit.

#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tvrx {

enum class InspectorControlKind {
    Check,     // a Boolean
    Enum,      // a list-only combo: item index = position in Idents
    Text,      // an editable combo or an edit: the text
    Reference, // a list-only combo of component names: the component
    Number,    // a spin edit between Minimum and Maximum
    Button,    // runs Action
};

// Where a combo's items come from.
enum class InspectorList { None, DataSources, DataSets, Bands, Controllers, DatabaseNames, TableNames, IndexNames, FieldNames, StoredProcs, Fixed };

// What a button does.
enum class InspectorAction { None, TableLink, ReportExtra, ScriptText, MemoText, SqlText, Params, Picture, Variables };

struct InspectorControl {
    QString name;
    QString caption;
    InspectorControlKind kind = InspectorControlKind::Check;
    QByteArray property;     // path of the element's property; empty for a button
    QStringList items;       // captions of an Enum or a Fixed list
    QStringList idents;      // the property's values of an Enum's items
    InspectorList list = InspectorList::None;
    int minimum = 0, maximum = 0;
    bool applyOnLeave = false; // else every change applies at once
    InspectorAction action = InspectorAction::None;
    QString hint;
    QString group;           // the group box it sits in, if any
};

struct InspectorPage {
    QByteArray className;    // "TQRBand"
    QList<InspectorControl> controls;
};

// The pages, in the order of the notebook.
const QList<InspectorPage> &InspectorPages();
// The common values of visual elements (ControlPanel).
const QList<InspectorControl> &InspectorCommonControls();
// The page of an element: that of the nearest class of its ancestry that
// has one; nullptr for none.
const InspectorPage *InspectorPageFor(const QObject *element);
// The class name of a QObject without its namespace ("TQRBand").
QByteArray InspectorClassName(const QMetaObject *meta);
bool InspectorInherits(const QObject *object, const char *className);

// ---- properties by name ------------------------------------------------------
struct InspectorPropertyRef {
    QObject *target = nullptr;
    QMetaProperty property;
    bool valid() const { return target && property.isValid() && property.isWritable(); }
    bool isReference() const;
};
// The object and property Path names on Element (case-insensitive names).
InspectorPropertyRef ResolveInspectorProperty(QObject *element, const QByteArray &path);
bool HasInspectorProperty(QObject *element, const QByteArray &path);
QVariant ReadInspectorProperty(QObject *element, const QByteArray &path);
// False when the element has no such property or refuses the value.
bool WriteInspectorProperty(QObject *element, const QByteArray &path, const QVariant &value);

// An Enum's item index for the property's value (identifiers compared
// without regard to case); -1 when it is none of them.
int InspectorEnumIndex(const InspectorControl &control, const QVariant &value);

} // namespace tvrx
