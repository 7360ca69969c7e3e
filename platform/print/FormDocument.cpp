#include "platform/print/FormDocument.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/PropertyNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QMap>
#include <QMetaProperty>
#include <QRegularExpression>

#include <optional>
#include <unordered_map>
#include <vector>

namespace mrl::print {

// ---------------------------------------------------------------- class registry

namespace {

struct FormClassRegistry {
    QMap<QByteArray, std::pair<QByteArray, FormElementFactory>> classes; // upper name -> (name, factory)
    DocumentFactory factory;
};

FormClassRegistry &formRegistry()
{
    static FormClassRegistry registry;
    return registry;
}

template <class T>
FormElementFactory formFactoryOf()
{
    return [] { return new T; };
}

} // namespace

void RegisterFormClass(const QByteArray &name, FormElementFactory factory)
{
    formRegistry().classes.insert(name.toUpper(), {name, std::move(factory)});
}

void UnregisterFormClass(const QByteArray &name) { formRegistry().classes.remove(name.toUpper()); }

bool IsFormClassRegistered(const QByteArray &name) { return formRegistry().classes.contains(name.toUpper()); }

namespace {
void formRecordDefaults(FormElement &e);
bool formHasClassDefaults(const FormElement &e);
}

FormElement *CreateFormElement(const QByteArray &className)
{
    const auto it = formRegistry().classes.constFind(MappedFormClass(className).toUpper());
    if (it == formRegistry().classes.cend())
        return nullptr;
    FormElement *e = it->second();
    e->setClassName(it->first);
    if (!formHasClassDefaults(*e))
        formRecordDefaults(*e);
    return e;
}

void RegisterElementClasses()
{
    RegisterFormClass("TQuickReport", formFactoryOf<TQuickReport>());
    RegisterFormClass("TQRBand", formFactoryOf<TQRBand>());
    RegisterFormClass("TQRGroup", formFactoryOf<TQRGroup>());
    RegisterFormClass("TQRDetailLink", formFactoryOf<TQRDetailLink>());
    RegisterFormClass("TQRDBText", formFactoryOf<TQRDBText>());
    RegisterFormClass("TQRDBCalc", formFactoryOf<TQRDBCalc>());
    RegisterFormClass("TQRSysData", formFactoryOf<TQRSysData>());
    RegisterFormClass("TQRShape", formFactoryOf<TQRShape>());
    RegisterFormClass("TTable", formFactoryOf<TTable>());
    RegisterFormClass("TQuery", formFactoryOf<TQuery>());
    RegisterFormClass("TDataSource", formFactoryOf<TDataSource>());
    RegisterFormClass("TStoredProc", formFactoryOf<TStoredProc>());
    RegisterFormClass("TImage", formFactoryOf<TImage>());
    for (const char *field : {"TStringField", "TNumericField", "TIntegerField", "TSmallintField", "TWordField",
                              "TFloatField", "TCurrencyField", "TBCDField", "TBooleanField", "TDateTimeField",
                              "TDateField", "TTimeField", "TBytesField", "TVarBytesField", "TBlobField",
                              "TMemoField", "TGraphicField"})
        RegisterFormClass(field, formFactoryOf<TField>());
    RegisterFormClass("TQRScripter", formFactoryOf<TQRScripter>());
    RegisterFormClass("TProgLabel", formFactoryOf<TProgLabel>());
    RegisterFormClass("TProgMemo", formFactoryOf<TProgMemo>());
    UnregisterFormClass("TQRLabel");
    UnregisterFormClass("TStretchMemo");
}

QByteArray MappedFormClass(const QByteArray &name)
{
    static const std::pair<const char *, const char *> mapping[] = {
        {"TStretchDBText", "TQRDBText"},
        {"TQRLabel", "TProgLabel"},
        {"TStretchMemo", "TProgMemo"},
        {"TQRMemo", "TProgMemo"},
    };
    for (const auto &[from, to] : mapping)
        if (name.compare(from, Qt::CaseInsensitive) == 0)
            return to;
    return name;
}

bool IsDesignComponent(const FormElement &element) { return IsFormClassRegistered(element.className()); }

// ---------------------------------------------------------------- properties

namespace {

// A property's place for reading and writing it: its index in its object's
// class, and the class that declares it with the index there. Called through
// the declaring class's own meta-call, a read is a plain copy of the member;
// QMetaObject::metacall passes every call down the object's classes'
// virtual qt_metacall, one a class.
// A stored value that is a plain member of its class is reached at its
// address instead: read and compared in place, written by assignment.
struct FormSlot {
    int index = -1;
    int local = -1;
    QMetaObject::Data::StaticMetacallFunction call = nullptr;
    void *(*address)(QObject *) = nullptr;
    QMetaType type; // the property's, kept: asked for on every comparison
    bool operator==(const FormSlot &o) const
    {
        return index == o.index && local == o.local && call == o.call && address == o.address;
    }
};

template <class C, class T, T C::*Member>
void *formMemberAddress(QObject *object)
{
    return &(static_cast<C *>(object)->*Member);
}

struct FormMember {
    const QMetaObject *meta;
    const char *name;
    QMetaType type;
    void *(*address)(QObject *);
};

#define FORM_MEMBER(C, N) \
    FormMember { &C::staticMetaObject, #N, QMetaType::fromType<decltype(C::N)>(), &formMemberAddress<C, decltype(C::N), &C::N> }

// The properties kept as plain members (MEMBER), by their declaring class;
// one whose type is not the member's is called through the class instead.
const FormMember *formMemberOf(const QMetaObject *meta, const char *name)
{
    static const FormMember members[] = {
        FORM_MEMBER(TFont, Name), FORM_MEMBER(TFont, Height), FORM_MEMBER(TFont, Style), FORM_MEMBER(TFont, Color),
        FORM_MEMBER(TFont, Charset),
        FORM_MEMBER(TQRFrame, DrawTop), FORM_MEMBER(TQRFrame, DrawBottom), FORM_MEMBER(TQRFrame, DrawLeft),
        FORM_MEMBER(TQRFrame, DrawRight), FORM_MEMBER(TQRFrame, Width), FORM_MEMBER(TQRFrame, Color),
        FORM_MEMBER(TQRFrame, Style),
        FORM_MEMBER(TPen, Width), FORM_MEMBER(TPen, Color), FORM_MEMBER(TPen, Style),
        FORM_MEMBER(TBrush, Color), FORM_MEMBER(TBrush, Style),
        FORM_MEMBER(TStrings, Strings),
        FORM_MEMBER(TPicture, Data),
        FORM_MEMBER(FormElement, Tag),
        FORM_MEMBER(FormControl, Left), FORM_MEMBER(FormControl, Top), FORM_MEMBER(FormControl, Width),
        FORM_MEMBER(FormControl, Height), FORM_MEMBER(FormControl, Visible), FORM_MEMBER(FormControl, Enabled),
        FORM_MEMBER(FormControl, Alignment), FORM_MEMBER(FormControl, Color), FORM_MEMBER(FormControl, ParentFont),
        FORM_MEMBER(FormControl, Transparent),
        FORM_MEMBER(TDataSource, Enabled),
        FORM_MEMBER(FormDataSet, DatabaseName), FORM_MEMBER(FormDataSet, Active), FORM_MEMBER(FormDataSet, ParamData),
        FORM_MEMBER(TTable, TableName), FORM_MEMBER(TTable, IndexName), FORM_MEMBER(TTable, IndexFieldNames),
        FORM_MEMBER(TTable, MasterFields),
        FORM_MEMBER(TStoredProc, StoredProcName),
        FORM_MEMBER(TField, FieldName), FORM_MEMBER(TField, DisplayLabel), FORM_MEMBER(TField, DisplayFormat),
        FORM_MEMBER(TField, Size), FORM_MEMBER(TField, Calculated),
        FORM_MEMBER(TQuickReport, Columns), FORM_MEMBER(TQuickReport, ColumnMarginMM),
        FORM_MEMBER(TQuickReport, LeftMarginMM), FORM_MEMBER(TQuickReport, LeftOffsetMM),
        FORM_MEMBER(TQuickReport, TopOffsetMM), FORM_MEMBER(TQuickReport, RightOffsetMM),
        FORM_MEMBER(TQuickReport, BottomOffsetMM), FORM_MEMBER(TQuickReport, Orientation),
        FORM_MEMBER(TQuickReport, PaperSize), FORM_MEMBER(TQuickReport, ReportTitle),
        FORM_MEMBER(TQRScripter, ScriptLanguage), FORM_MEMBER(TQRScripter, ImplBinding),
        FORM_MEMBER(TQRBand, BandType), FORM_MEMBER(TQRBand, Ruler), FORM_MEMBER(TQRBand, ForceNewPage),
        FORM_MEMBER(TQRGroup, DataField), FORM_MEMBER(TQRGroup, Level),
        FORM_MEMBER(TQRDetailLink, PrintBefore),
        FORM_MEMBER(FormPrintable, AutoSize), FORM_MEMBER(FormPrintable, AlignToBand),
        FORM_MEMBER(TQRDBText, DataField), FORM_MEMBER(TQRDBText, AutoStretch),
        FORM_MEMBER(TQRDBCalc, Operation), FORM_MEMBER(TQRDBCalc, PrintMask),
        FORM_MEMBER(TQRSysData, Text), FORM_MEMBER(TQRSysData, Data),
        FORM_MEMBER(TQRShape, Shape),
        FORM_MEMBER(FormProgElement, PrintEvent),
        FORM_MEMBER(TProgLabel, Caption),
        FORM_MEMBER(TProgMemo, DisableBand), FORM_MEMBER(TProgMemo, StretchBand), FORM_MEMBER(TProgMemo, WordWrap),
        FORM_MEMBER(TImage, AutoSize), FORM_MEMBER(TImage, Center), FORM_MEMBER(TImage, Stretch),
    };
    for (const FormMember &m : members)
        if (m.meta == meta && qstrcmp(m.name, name) == 0)
            return &m;
    return nullptr;
}

#undef FORM_MEMBER

FormSlot formSlotOf(const QMetaProperty &p)
{
    FormSlot slot;
    if (!p.isValid())
        return slot;
    slot.index = p.propertyIndex();
    slot.type = p.metaType();
    const QMetaObject *declaring = p.enclosingMetaObject();
    if (declaring && declaring != &QObject::staticMetaObject && declaring->d.static_metacall) {
        slot.local = slot.index - declaring->propertyOffset();
        slot.call = declaring->d.static_metacall;
    }
    if (const FormMember *m = formMemberOf(declaring, p.name()); m && m->type == p.metaType())
        slot.address = m->address;
    return slot;
}

void formMetacall(QObject *object, const FormSlot &slot, QMetaObject::Call call, void **argv)
{
    if (slot.call)
        slot.call(object, call, slot.local, argv);
    else
        QMetaObject::metacall(object, call, slot.index, argv);
}

struct FormPropertyRef {
    QObject *target = nullptr;
    QMetaProperty property;
    QByteArray upper; // the path upper-cased, as the loaded values are kept
    FormSlot slot;    // the property's place in the target's class
    bool known() const { return target && property.isValid(); }
};

QMetaProperty formFindProperty(const QObject *object, const QByteArray &name)
{
    return mrl::FindPropertyNoCase(object, name);
}

// A property's value read straight into its own type T, without the
// QVariant a QMetaProperty read builds.
template <class T>
T formReadAs(QObject *object, const FormSlot &slot)
{
    if (slot.address)
        return *static_cast<const T *>(slot.address(object));
    T value{};
    int status = -1;
    void *argv[] = {&value, nullptr, &status};
    formMetacall(object, slot, QMetaObject::ReadProperty, argv);
    return value;
}

// A sub-object or reference property (a pointer to a QObject class).
QObject *formReadObject(QObject *object, const FormSlot &slot) { return formReadAs<QObject *>(object, slot); }

// How a path resolves on one class: for each step the class it is read on
// and the property's place there (index -1: the class has none).
struct FormPathStep {
    const QMetaObject *meta;
    FormSlot slot;
    QMetaProperty property; // kept: making one walks the class's bases
};
using FormPathPlan = QList<FormPathStep>;
struct FormKeptPath {
    FormPathPlan plan;
    QByteArray upper;
};

// The object and property a path names: "Font.Style" is Style of Font.
// Empty Plan when the answer depends on the values met (a sub-object unset).
FormPropertyRef formResolvePathOnce(QObject *element, const QByteArray &path, FormPathPlan &plan)
{
    const QList<QByteArray> parts = path.split('.');
    QObject *target = element;
    FormPathPlan steps;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QMetaProperty p = formFindProperty(target, parts[i]);
        steps.append({target->metaObject(), formSlotOf(p), p});
        if (!p.isValid() || !(p.metaType().flags() & QMetaType::PointerToQObject) || p.isWritable()) {
            steps.last().slot = {};
            plan = steps;
            return {};
        }
        target = formReadObject(target, steps.last().slot);
        if (!qobject_cast<FormPart *>(target))
            return {};
    }
    const QMetaProperty p = formFindProperty(target, parts.last());
    steps.append({target->metaObject(), p.isValid() && p.isWritable() ? formSlotOf(p) : FormSlot{}, p});
    plan = steps;
    if (steps.last().slot.index < 0)
        return {};
    return {target, p, path.toUpper(), steps.last().slot};
}

// A kept plan followed on an element.
FormPropertyRef formFollowPath(QObject *element, const QByteArray &path, const FormKeptPath &kept)
{
    const FormPathPlan *it = &kept.plan;
    QObject *target = element;
    for (qsizetype i = 0; i < it->size(); ++i) {
        const FormPathStep &step = it->at(i);
        if (target->metaObject() != step.meta) { // another class behind a sub-object
            FormPathPlan ignored;
            return formResolvePathOnce(element, path, ignored);
        }
        if (step.slot.index < 0)
            return {};
        if (i + 1 == it->size())
            return {target, step.property, kept.upper, step.slot};
        target = formReadObject(target, step.slot);
        if (!qobject_cast<FormPart *>(target))
            return {};
    }
    return {};
}

// The same, its plan kept per class and spelling: a form names the same few
// paths on hundreds of elements. Kept: set to where the plan is kept (null
// when the path was not planned).
FormPropertyRef formResolvePath(QObject *element, const QByteArray &path, FormKeptPath *kept = nullptr)
{
    thread_local QHash<const QMetaObject *, QHash<QByteArray, FormKeptPath>> plans;
    QHash<QByteArray, FormKeptPath> &byPath = plans[element->metaObject()];
    auto found = byPath.constFind(path);
    if (found == byPath.cend()) {
        FormPathPlan plan;
        const FormPropertyRef ref = formResolvePathOnce(element, path, plan);
        if (plan.isEmpty())
            return ref;
        found = byPath.insert(path, {plan, path.toUpper()});
        if (kept)
            *kept = *found;
        return ref;
    }
    if (kept)
        *kept = *found;
    return formFollowPath(element, path, *found);
}

// The paths of the last record of each class by their place in it, with
// their plans: the elements of one class mostly name the same paths in the
// same order, and comparing a name costs less than hashing it.
class FormRecordPaths {
public:
    FormPropertyRef resolve(QObject *element, const FormProperty &p, qsizetype place)
    {
        if (element->metaObject() != m_meta) {
            m_meta = element->metaObject();
            m_paths = &m_byClass[m_meta];
        }
        if (place < m_paths->size()) {
            const auto &[name, kept] = m_paths->at(place);
            if (name == p.name && !kept.plan.isEmpty())
                return formFollowPath(element, p.name, kept);
        }
        FormKeptPath kept;
        const FormPropertyRef ref = formResolvePath(element, p.name, &kept);
        if (place < m_paths->size())
            (*m_paths)[place] = {p.name, kept};
        else if (place == m_paths->size())
            m_paths->append({p.name, kept});
        return ref;
    }

private:
    std::unordered_map<const QMetaObject *, QList<std::pair<QByteArray, FormKeptPath>>> m_byClass;
    const QMetaObject *m_meta = nullptr;
    QList<std::pair<QByteArray, FormKeptPath>> *m_paths = nullptr;
};

bool formIsReference(const QMetaProperty &p) { return (p.metaType().flags() & QMetaType::PointerToQObject) != 0; }

QString formIdentText(const FormValue &v) { return QString::fromLatin1(v.bytes); }

// The stream value as the property's type; an invalid QVariant when it
// does not fit.
QVariant formToVariant(const FormValue &v, QMetaType type)
{
    const bool number = v.isInteger();
    switch (type.id()) {
    case QMetaType::Int:
        if (number && v.integer >= INT32_MIN && v.integer <= INT32_MAX)
            return int(v.integer);
        return {};
    case QMetaType::Bool:
        if (v.type == FormValueType::True || v.type == FormValueType::False)
            return v.type == FormValueType::True;
        return {};
    case QMetaType::Double:
        if (number)
            return double(v.integer);
        if (v.type == FormValueType::Extended)
            return double(v.extended());
        if (v.type == FormValueType::Single || v.type == FormValueType::Date)
            return v.real;
        if (v.type == FormValueType::Currency)
            return double(v.integer) / 10000.0;
        return {};
    case QMetaType::QString:
        if (v.isString())
            return v.text();
        if (v.type == FormValueType::Ident)
            return formIdentText(v);
        return {};
    case QMetaType::QStringList: {
        QStringList out;
        if (v.type == FormValueType::Set) {
            for (const QByteArray &s : v.set)
                out.append(QString::fromLatin1(s));
            return out;
        }
        if (v.type != FormValueType::List)
            return {};
        for (const FormValue &item : v.list) {
            if (!item.isString())
                return {};
            out.append(item.text());
        }
        return out;
    }
    case QMetaType::QByteArray:
        if (v.type == FormValueType::Binary || v.isString())
            return v.bytes;
        return {};
    case QMetaType::QVariant:
        if (number)
            return QVariant::fromValue(qlonglong(v.integer));
        if (v.type == FormValueType::Ident)
            return formIdentText(v);
        if (v.isString())
            return v.text();
        if (v.type == FormValueType::Extended)
            return double(v.extended());
        return {};
    default:
        return {};
    }
}

// A changed value back into the stream, in the type it was read with where
// that type holds it.
FormValue formFromVariant(const QVariant &value, const FormValue &was)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return FormValue::ofBool(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return FormValue::ofInteger(value.toLongLong());
    case QMetaType::Double: {
        FormValue v;
        if (was.type == FormValueType::Single || was.type == FormValueType::Date) {
            v.type = was.type;
            v.real = value.toDouble();
            if (was.type == FormValueType::Single) {
                const float f = float(v.real);
                v.bytes = QByteArray(reinterpret_cast<const char *>(&f), 4);
            } else {
                v.bytes = QByteArray(reinterpret_cast<const char *>(&v.real), 8);
            }
            return v;
        }
        if (was.type == FormValueType::Currency) {
            v.type = FormValueType::Currency;
            v.integer = std::llround(value.toDouble() * 10000.0);
            return v;
        }
        return FormValue::ofExtended(value.toDouble());
    }
    case QMetaType::QStringList: {
        FormValue v;
        if (was.type == FormValueType::Set) {
            v.type = FormValueType::Set;
            for (const QString &s : value.toStringList())
                v.set.append(s.toLatin1());
            return v;
        }
        v.type = FormValueType::List;
        for (const QString &s : value.toStringList())
            v.list.append(FormValue::ofString(codepage::toCp1251(s)));
        return v;
    }
    case QMetaType::QByteArray:
        return FormValue::ofBinary(value.toByteArray());
    default:
        if (was.type == FormValueType::Ident)
            return FormValue::ofIdent(value.toString().toLatin1());
        return FormValue::ofString(codepage::toCp1251(value.toString()));
    }
}

QString formElementLabel(const FormElement &e)
{
    return e.objectName().isEmpty() ? QString::fromLatin1(e.className()) : e.objectName();
}

// The stored properties of a class, sub-objects' as "Part.Name": each with
// its upper-cased path and the read-only sub-object properties leading to it.
struct FormPropertyStep {
    QByteArray path, upper;
    QList<FormSlot> parts;  // the sub-objects' properties, outermost first
    FormSlot slot;          // the property on the last of them
    QMetaProperty property; // that property, kept: making one walks the class's bases
};

void formPlanOf(const QMetaObject *meta, const QByteArray &prefix, QList<FormSlot> parts, QList<FormPropertyStep> &out,
                int depth)
{
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (qstrcmp(p.name(), "objectName") == 0 || !p.isStored())
            continue;
        const QByteArray path = prefix + p.name();
        if (!p.isWritable()) {
            const QMetaObject *part = p.metaType().metaObject();
            if (depth < 4 && (p.metaType().flags() & QMetaType::PointerToQObject) && part
                && part->inherits(&FormPart::staticMetaObject)) {
                QList<FormSlot> deeper = parts;
                deeper.append(formSlotOf(p));
                formPlanOf(part, path + '.', deeper, out, depth + 1);
            }
            continue;
        }
        out.append({path, path.toUpper(), parts, formSlotOf(p), p});
    }
}

const QList<FormPropertyStep> &formPlan(const QMetaObject *meta)
{
    thread_local QHash<const QMetaObject *, QList<FormPropertyStep>> plans;
    auto it = plans.find(meta);
    if (it == plans.end()) {
        QList<FormPropertyStep> plan;
        formPlanOf(meta, {}, {}, plan, 0);
        it = plans.insert(meta, plan);
    }
    return *it;
}

// Every stored property of an element with the object that holds it:
// Visit(step, target, property).
template <class Visit>
void formEachProperty(QObject *object, Visit &&visit)
{
    // a sub-object's properties follow one another in the plan: it is read once for them
    const QList<FormSlot> *lastParts = nullptr;
    QObject *lastTarget = nullptr;
    for (const FormPropertyStep &step : formPlan(object->metaObject())) {
        QObject *target = object;
        if (!step.parts.isEmpty()) {
            if (!lastParts || *lastParts != step.parts) {
                lastParts = &step.parts;
                lastTarget = object;
                for (const FormSlot &part : step.parts) {
                    lastTarget = formReadObject(lastTarget, part);
                    if (!lastTarget)
                        break;
                }
            }
            target = lastTarget;
        }
        if (target)
            visit(step, target, step.property);
    }
}

QVariant formComparable(QObject *target, const QMetaProperty &p)
{
    if (formIsReference(p)) {
        const auto *e = qobject_cast<FormElement *>(p.read(target).value<QObject *>());
        return e ? e->objectName() : QString();
    }
    return p.read(target);
}

// Whether the property of a plan's step still holds Had (the value it was
// read with or its class's default), compared in the property's own type
// where that is a plain one: the save asks this of every property of every
// element, and a QVariant for each answer costs more than the comparison.
bool formStillHolds(QObject *target, const QMetaProperty &property, const FormSlot &slot, const QVariant &had)
{
    const QMetaType type = slot.type;
    if (slot.address && type.id() == QMetaType::QVariant)
        return *static_cast<const QVariant *>(slot.address(target)) == had;
    if (type.flags() & QMetaType::PointerToQObject) {
        if (had.metaType().id() != QMetaType::QString)
            return formComparable(target, property) == had;
        const auto *e = qobject_cast<FormElement *>(formReadObject(target, slot));
        return (e ? e->objectName() : QString()) == *static_cast<const QString *>(had.constData());
    }
    if (had.metaType() != type)
        return formComparable(target, property) == had;
    const auto same = [&]<class T>(T *) {
        if (slot.address)
            return *static_cast<const T *>(slot.address(target)) == *static_cast<const T *>(had.constData());
        return formReadAs<T>(target, slot) == *static_cast<const T *>(had.constData());
    };
    switch (type.id()) {
    case QMetaType::Int:
        return same(static_cast<int *>(nullptr));
    case QMetaType::Bool:
        return same(static_cast<bool *>(nullptr));
    case QMetaType::QString:
        return same(static_cast<QString *>(nullptr));
    case QMetaType::QStringList:
        return same(static_cast<QStringList *>(nullptr));
    case QMetaType::QByteArray:
        return same(static_cast<QByteArray *>(nullptr));
    default:
        return formComparable(target, property) == had;
    }
}

// A resolved property's value as a QVariant, read straight through its
// place (a QMetaProperty read finds the index again on every call).
QVariant formRead(const FormPropertyRef &ref)
{
    const QMetaType type = ref.property.metaType();
    if (ref.slot.address)
        return type.id() == QMetaType::QVariant ? *static_cast<const QVariant *>(ref.slot.address(ref.target))
                                                : QVariant(type, ref.slot.address(ref.target));
    QVariant value;
    if (type.id() != QMetaType::QVariant)
        value = QVariant(type);
    int status = -1;
    void *argv[] = {type.id() == QMetaType::QVariant ? &value : value.data(), &value, &status};
    formMetacall(ref.target, ref.slot, QMetaObject::ReadProperty, argv);
    return value;
}

// Writes Value, already of the property's type, through its place; any
// other value goes through QMetaProperty, which converts it. Held: set when
// the property is a plain member now holding Value as it is (read back, it
// is Value; a setter or a conversion may have made something else of it).
bool formWrite(const FormPropertyRef &ref, QVariant &value, bool &held)
{
    held = false;
    const QMetaType type = ref.property.metaType();
    if (type.id() != QMetaType::QVariant && value.metaType() != type)
        return ref.property.write(ref.target, value);
    if (ref.slot.address) {
        void *member = ref.slot.address(ref.target);
        if (type.id() == QMetaType::QVariant) {
            *static_cast<QVariant *>(member) = value;
        } else {
            type.destruct(member);
            type.construct(member, value.constData());
        }
        held = true;
        return true;
    }
    int status = -1, flags = 0;
    void *argv[] = {type.id() == QMetaType::QVariant ? &value : value.data(), &value, &status, &flags};
    formMetacall(ref.target, ref.slot, QMetaObject::WriteProperty, argv);
    return true;
}

// What each property holds before a record is applied: a property the
// stream lacks keeps this value, and is written only once it changes.
void formRecordDefaults(FormElement &e)
{
    formEachProperty(&e, [&e](const FormPropertyStep &step, QObject *target, const QMetaProperty &p) {
        e.loaded.insert(step.upper, formComparable(target, p));
    });
}

// The same for every element a registered class makes: kept once per class
// (null for a class the registry does not make, such as the document).
const QHash<QByteArray, QVariant> *formClassDefaults(const FormElement &e)
{
    thread_local QHash<const QMetaObject *, QHash<QByteArray, QVariant>> byClass;
    const QMetaObject *meta = e.metaObject();
    auto it = byClass.find(meta);
    if (it == byClass.end()) {
        const auto made = formRegistry().classes.constFind(e.className().toUpper());
        if (made == formRegistry().classes.cend())
            return nullptr;
        const std::unique_ptr<FormElement> fresh(made->second());
        if (fresh->metaObject() != meta)
            return nullptr;
        QHash<QByteArray, QVariant> values;
        formEachProperty(fresh.get(), [&values](const FormPropertyStep &step, QObject *target, const QMetaProperty &p) {
            values.insert(step.upper, formComparable(target, p));
        });
        it = byClass.insert(meta, values);
    }
    return &*it;
}

bool formHasClassDefaults(const FormElement &e)
{
    return !qobject_cast<const TIDesignForm *>(&e) && formClassDefaults(e);
}

// A class's plan as the save walks it: the steps of each upper-cased path,
// and each step's class default (null where a sub-object was missing), kept
// once per class so that an element's few loaded values are placed by a
// handful of look-ups instead of two for every property of its class.
struct FormSavePlan {
    QHash<QByteArray, QList<qsizetype>> steps;
    std::vector<std::optional<QVariant>> defaults; // by step, once a class default was asked for
    // The steps of a loaded value's path. The elements of a class keep the
    // same few paths' bytes (their kept plans'): each is found by its bytes'
    // address among those met before, which it holds alive, not hashed again.
    // Place: the value's among the element's, where the elements before met it mostly.
    const QList<qsizetype> &stepsOf(const QByteArray &upper, qsizetype place) const
    {
        const auto same = [&upper](const QByteArray &path) {
            return path.constData() == upper.constData() && path.size() == upper.size();
        };
        if (place < met.size() && same(met.at(place).first))
            return met.at(place).second;
        for (const auto &[path, at] : met)
            if (same(path))
                return at;
        static const QList<qsizetype> none;
        const auto it = steps.constFind(upper);
        const QList<qsizetype> &at = it == steps.cend() ? none : *it;
        if (met.size() < 64)
            met.append({upper, at});
        return at;
    }
    mutable QList<std::pair<QByteArray, QList<qsizetype>>> met;
};

const FormSavePlan &formSavePlan(const QMetaObject *meta, const QHash<QByteArray, QVariant> *defaults)
{
    thread_local QHash<const QMetaObject *, FormSavePlan> byClass;
    const QList<FormPropertyStep> &steps = formPlan(meta);
    auto it = byClass.find(meta);
    if (it == byClass.end()) {
        FormSavePlan plan;
        for (qsizetype i = 0; i < steps.size(); ++i)
            plan.steps[steps[i].upper].append(i);
        it = byClass.insert(meta, std::move(plan));
    }
    // The class defaults are kept per class as well: the same for every element.
    if (defaults && it->defaults.size() != std::size_t(steps.size())) {
        it->defaults.assign(std::size_t(steps.size()), std::nullopt);
        for (qsizetype i = 0; i < steps.size(); ++i)
            if (const auto d = defaults->constFind(steps[i].upper); d != defaults->cend())
                it->defaults[std::size_t(i)] = *d;
    }
    return *it;
}

// Delphi's enumeration names ("taCenter", "rbDetail", "clBlack").
bool formLooksLikeEnumName(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[a-z]{1,4}[A-Z][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// A property the stream lacked, now changed: its value as a new entry.
FormValue formNewValue(const QVariant &now, const QVariant &was, const QMetaProperty &p)
{
    if (formIsReference(p)) {
        const QString name = now.toString();
        if (name.isEmpty()) {
            FormValue v;
            v.type = FormValueType::Nil;
            return v;
        }
        return FormValue::ofIdent(name.toLatin1());
    }
    switch (now.metaType().id()) {
    case QMetaType::QString:
        if (p.metaType().id() == QMetaType::QVariant ? formLooksLikeEnumName(now.toString())
                                                      : formLooksLikeEnumName(was.toString()))
            return FormValue::ofIdent(now.toString().toLatin1());
        return FormValue::ofString(codepage::toCp1251(now.toString()));
    case QMetaType::QStringList: {
        // a set of flags ("Font.Style") when its old value was; else lines
        FormValue was0;
        if (p.name() == QByteArrayLiteral("Style"))
            was0.type = FormValueType::Set;
        return formFromVariant(now, was0);
    }
    default:
        return formFromVariant(now, FormValue{});
    }
}

struct FormPendingReference {
    FormElement *element;
    QByteArray path;
    QObject *target;
    QMetaProperty property;
    QString name;
};

class FormLoader {
public:
    explicit FormLoader(TIDesignForm &doc) : m_doc(doc) {}

    void read(const FormObject &root)
    {
        apply(m_doc, root);
        for (const FormObject &child : root.children)
            create(m_doc, child);
        resolve();
    }

private:
    void apply(FormElement &e, const FormObject &record)
    {
        if (!formHasClassDefaults(e))
            formRecordDefaults(e);
        e.stored = record;
        e.stored.children.clear();
        for (qsizetype place = 0; place < record.properties.size(); ++place) {
            const FormProperty &p = record.properties[place];
            const FormPropertyRef ref = m_paths.resolve(&e, p, place);
            if (!ref.known())
                continue; // kept in stored, written back as read
            if (formIsReference(ref.property)) {
                if (p.value.type == FormValueType::Nil) {
                    ref.property.write(ref.target, QVariant::fromValue<FormElement *>(nullptr));
                    e.loaded.insert(ref.upper, QString());
                    continue;
                }
                if (p.value.type != FormValueType::Ident)
                    badValue(e, p);
                m_pending.append({&e, p.name, ref.target, ref.property, formIdentText(p.value)});
                e.loaded.insert(ref.upper, formIdentText(p.value));
                continue;
            }
            if (p.value.type == FormValueType::Collection
                && ref.property.metaType().id() == QMetaType::QByteArray) {
                // a parameter list (ParamData) as its writer streams it:
                // read from stored, written back as read
                e.loaded.insert(ref.upper, ref.property.read(ref.target));
                continue;
            }
            const QMetaType type = ref.property.metaType();
            QVariant v = p.value.isString() && (type.id() == QMetaType::QString || type.id() == QMetaType::QVariant)
                             ? QVariant(textOf(ref.upper, p.value))
                             : formToVariant(p.value, type);
            bool held = false;
            if (!v.isValid() || !formWrite(ref, v, held))
                badValue(e, p);
            e.loaded.insert(ref.upper, held ? std::move(v) : formRead(ref));
        }
    }

    // A string value as text. A form gives the same text for a path on
    // element after element (a font's name): while the bytes are those the
    // path had last, the text decoded then is shared instead of decoded again.
    QString textOf(const QByteArray &upper, const FormValue &value)
    {
        for (LastText &t : m_texts)
            if (t.path.constData() == upper.constData() && t.path.size() == upper.size()) {
                if (t.type != value.type || t.bytes != value.bytes)
                    t = {upper, value.bytes, value.type, value.text()};
                return t.text;
            }
        if (m_texts.size() >= 32)
            return value.text();
        m_texts.append({upper, value.bytes, value.type, value.text()});
        return m_texts.last().text;
    }

    [[noreturn]] void badValue(const FormElement &e, const FormProperty &p)
    {
        throw Error(QStringLiteral("Элемент \"%1\": неверное значение свойства %2")
                        .arg(formElementLabel(e), QString::fromLatin1(p.name)));
    }

    void create(FormElement &parent, const FormObject &record)
    {
        // a form's elements come in runs of one class: its entry is found once a run
        if (!m_made || record.className != m_madeFor) {
            const auto it = formRegistry().classes.constFind(MappedFormClass(record.className).toUpper());
            m_made = it == formRegistry().classes.cend() ? nullptr : &*it;
            m_madeFor = record.className;
        }
        const QString name = codepage::fromCp1251(record.name);
        if (!m_made)
            throw Error(QStringLiteral("Класс %1 не зарегистрирован (элемент \"%2\")")
                            .arg(QString::fromLatin1(record.className), name));
        FormElement *e = m_made->second();
        e->setClassName(m_made->first);
        e->setObjectName(name);
        e->setParent(&parent);
        apply(*e, record);
        for (const FormObject &child : record.children)
            create(*e, child);
    }

    void resolve()
    {
        if (m_pending.isEmpty())
            return;
        // The few names referred to, each found as findElement finds it (the
        // first element of that name in any case), in one walk over the
        // document that compares a name only with those of its first letter.
        struct Wanted {
            QString name;
            char16_t first;
            FormElement *element = nullptr;
        };
        const auto firstLetter = [](const QString &name) -> char16_t {
            const QChar c = name.front();
            return c.isSurrogate() ? 0 : c.toCaseFolded().unicode(); // 0: any
        };
        QList<Wanted> wanted;
        QList<qsizetype> wantedOf;
        for (const FormPendingReference &r : std::as_const(m_pending)) {
            qsizetype at = -1;
            for (qsizetype i = 0; i < wanted.size() && at < 0; ++i)
                if (wanted[i].name.compare(r.name, Qt::CaseInsensitive) == 0)
                    at = i;
            if (at < 0 && !r.name.isEmpty()) {
                at = wanted.size();
                wanted.append({r.name, firstLetter(r.name)});
            }
            wantedOf.append(at);
        }
        qsizetype left = wanted.size();
        for (FormElement *e : m_doc.allElements()) {
            if (!left)
                break;
            const QString name = e->objectName();
            if (name.isEmpty())
                continue;
            const char16_t first = firstLetter(name);
            for (Wanted &w : wanted)
                if (!w.element && (w.first == first || !w.first || !first)
                    && name.compare(w.name, Qt::CaseInsensitive) == 0) {
                    w.element = e;
                    --left;
                }
        }
        for (qsizetype i = 0; i < m_pending.size(); ++i) {
            const FormPendingReference &r = m_pending[i];
            FormElement *target = wantedOf[i] < 0 ? nullptr : wanted[wantedOf[i]].element;
            if (!target)
                target = m_outside(r.name);
            if (!target)
                throw Error(QStringLiteral("Элемент \"%1\": нет элемента \"%2\" на форме (свойство %3)")
                                .arg(formElementLabel(*r.element), r.name, QString::fromLatin1(r.path)));
            r.property.write(r.target, QVariant::fromValue(target));
        }
    }

public:
    std::function<FormElement *(const QString &)> m_outside;

private:
    TIDesignForm &m_doc;
    QList<FormPendingReference> m_pending;
    FormRecordPaths m_paths;
    struct LastText {
        QByteArray path, bytes;
        FormValueType type;
        QString text;
    };
    QList<LastText> m_texts; // by the kept path's bytes, as in FormSavePlan::stepsOf
    QByteArray m_madeFor; // the class name the entry below was found for
    const std::pair<QByteArray, FormElementFactory> *m_made = nullptr;
};

FormObject formRecordOf(const FormElement &e, FormRecordPaths &paths)
{
    FormObject record = e.stored;
    record.className = e.className();
    record.name = codepage::toCp1251(e.objectName());
    // the stored list is shared with the element's and copied only when a value changed
    static const QVariant none;
    qsizetype known = 0; // the known paths so far: the place of the next one's loaded value, mostly
    for (qsizetype i = 0; i < record.properties.size(); ++i) {
        const FormProperty &p = std::as_const(record.properties)[i];
        const FormPropertyRef ref = paths.resolve(const_cast<FormElement *>(&e), p, i);
        if (!ref.known())
            continue;
        const QVariant *loaded = e.loaded.find(ref.upper, known++);
        const QVariant &was = loaded ? *loaded : none;
        if (formIsReference(ref.property)) {
            const auto *target = qobject_cast<FormElement *>(ref.property.read(ref.target).value<QObject *>());
            const QString name = target ? target->objectName() : QString();
            // the stream's spelling stays while the reference is the same
            if (name.compare(was.toString(), Qt::CaseInsensitive) == 0)
                continue;
            FormValue &value = record.properties[i].value;
            if (target)
                value = FormValue::ofIdent(name.toLatin1());
            else
                value = FormValue{};
            if (!target)
                value.type = FormValueType::Nil;
            continue;
        }
        if (!formStillHolds(ref.target, ref.property, ref.slot, was))
            record.properties[i].value = formFromVariant(formRead(ref), p.value);
    }
    const QHash<QByteArray, QVariant> *defaults = formHasClassDefaults(e) ? formClassDefaults(e) : nullptr;
    const FormSavePlan &plan = formSavePlan(e.metaObject(), defaults);
    const QList<FormPropertyStep> &steps = formPlan(e.metaObject());
    std::vector<const QVariant *> was(std::size_t(steps.size()), nullptr);
    if (defaults)
        for (std::size_t i = 0; i < plan.defaults.size(); ++i)
            if (plan.defaults[i])
                was[i] = &*plan.defaults[i];
    qsizetype place = 0;
    for (const auto &[upper, value] : e.loaded)
        for (const qsizetype i : plan.stepsOf(upper, place++))
            was[std::size_t(i)] = &value;
    formEachProperty(const_cast<FormElement *>(&e), [&record, &was, &steps](const FormPropertyStep &step,
                                                                             QObject *target, const QMetaProperty &p) {
        const QVariant *had = was[std::size_t(&step - steps.constData())];
        if (!had || formStillHolds(target, step.property, step.slot, *had))
            return;
        const QVariant now = formComparable(target, p);
        for (const FormProperty &listed : record.properties)
            if (listed.name.compare(step.path, Qt::CaseInsensitive) == 0)
                return;
        record.properties.append({step.path, formNewValue(now, *had, p)});
    });
    for (const FormElement *child : e.elements())
        if (!qobject_cast<const TDummDataSource *>(child))
            record.children.append(formRecordOf(*child, paths));
    return record;
}

FormObject formRecordOf(const FormElement &e)
{
    FormRecordPaths paths;
    return formRecordOf(e, paths);
}

} // namespace

// ---------------------------------------------------------------- document

TIDesignForm::TIDesignForm(QObject *parent) : FormControl(parent)
{
    Tag = DocumentTag;
    ParentFont = false;
    setClassName("TIDesignForm");
}

TIDesignForm::~TIDesignForm() = default;

void TIDesignForm::CreateWithDesigner()
{
    m_designing = true;
    SetDocumentPath({});
}

TQuickReport *TIDesignForm::FindReport() const
{
    for (FormElement *e : allElements())
        if (auto *report = qobject_cast<TQuickReport *>(e))
            return report;
    throw Error(QStringLiteral("Нет элемента \"Отчет\" на форме"));
}

namespace {

// Visits the elements under Parent in stream order, each before those it
// holds, until Visit answers true; whether it did. (Walked over the
// children in place: a list of every element's elements cost more than the
// walk.)
template <class Visit>
bool formVisitElements(const QObject *parent, Visit &&visit)
{
    for (QObject *child : parent->children())
        if (auto *e = qobject_cast<FormElement *>(child))
            if (visit(e) || formVisitElements(e, visit))
                return true;
    return false;
}

} // namespace

QList<FormElement *> TIDesignForm::allElements() const
{
    QList<FormElement *> out;
    formVisitElements(this, [&out](FormElement *e) {
        out.append(e);
        return false;
    });
    return out;
}

QList<FormElement *> TIDesignForm::GetDesignComponents() const
{
    QList<FormElement *> out;
    for (FormElement *e : allElements())
        if (!e->objectName().isEmpty() && IsDesignComponent(*e))
            out.append(e);
    return out;
}

FormElement *TIDesignForm::findElement(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    FormElement *found = nullptr;
    formVisitElements(this, [&](FormElement *e) {
        if (e->objectName().compare(name, Qt::CaseInsensitive) != 0)
            return false;
        found = e;
        return true;
    });
    return found;
}

QString TIDesignForm::UniqueElementName(const QByteArray &className) const
{
    const QString base = QString::fromLatin1(className.mid(1));
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!findElement(name))
            return name;
    }
}

FormElement *TIDesignForm::outsideElement(const QString &) const { return nullptr; }

// A template's record; the text form goes through the binary one, so that
// both load their values in the same kinds.
static FormObject formStreamRecord(const QByteArray &bytes, bool binary)
{
    return binary ? readFormResource(bytes) : readFormResource(formTextToResource(bytes));
}

void TIDesignForm::load(const QByteArray &bytes, bool binary)
{
    load(formStreamRecord(bytes, binary));
}

void TIDesignForm::load(const FormObject &root)
{
    const QByteArray own = className();
    FormLoader loader(*this);
    loader.m_outside = [this](const QString &name) { return outsideElement(name); };
    loader.read(root);
    // the document keeps its own class; the stream's is what it was saved as
    setClassName(own);
    Tag = DocumentTag;
    if (OnLoaded)
        OnLoaded(*this);
}

QByteArray TIDesignForm::save(bool binary, const QByteArray &resName) const
{
    FormObject root = formRecordOf(*this);
    const QByteArray stream = writeFormResource(root, resName);
    return binary ? stream : formToText(root);
}

void TIDesignForm::SaveToFile(const QString &path) const
{
    const bool binary = !IsTextTemplatePath(path);
    const QByteArray bytes = save(binary, formResourceNameForPath(path));
    // the old file stays whole until the new one is written out; a short
    // write (a full disk, a size limit) can pass unnoticed, so the size on
    // disk is checked before the new file replaces the old one
    QSaveFile f(path);
    const bool written = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
    const bool whole = written && f.size() == bytes.size();
    if (!whole)
        f.cancelWriting();
    if (!whole || !f.commit())
        throw Error(QStringLiteral("Не удалось записать шаблон \"%1\": %2")
                        .arg(path, written ? QStringLiteral("файл записан не полностью") : f.errorString()));
    const_cast<TIDesignForm *>(this)->SetDocumentPath(path);
}

void TIDesignForm::SetDocumentPath(const QString &path)
{
    if (!m_designing)
        return;
    m_path = path;
    m_windowCaption = path.isEmpty() ? QStringLiteral("Без имени") : path;
}

// ---------------------------------------------------------------- factory and loaders

std::unique_ptr<TIDesignForm> CreateIDesignDocument(int mode)
{
    if (mode != 0 && mode != 1)
        return nullptr;
    auto doc = std::make_unique<TIDesignForm>();
    if (mode == 0)
        doc->CreateWithDesigner();
    return doc;
}

void SetDocumentFactory(DocumentFactory factory) { formRegistry().factory = std::move(factory); }

std::unique_ptr<TIDesignForm> CreateDesignDocument(int mode)
{
    const DocumentFactory &f = formRegistry().factory;
    return f ? f(mode) : CreateIDesignDocument(mode);
}

// What a template's reading or loading raises, naming Source.
template <typename Step>
static auto formFromSource(const QString &source, Step &&step) -> decltype(step())
{
    try {
        return step();
    } catch (const InternalError &) {
        throw;
    } catch (const Error &e) {
        if (source.isEmpty())
            throw;
        throw Error(QStringLiteral("Шаблон \"%1\": %2").arg(source, e.message()));
    }
}

static std::unique_ptr<TIDesignForm> formLoadDocument(int mode, const FormObject &root, const QString &source)
{
    std::unique_ptr<TIDesignForm> doc = CreateDesignDocument(mode);
    if (!doc)
        throw InternalError(QStringLiteral("Фабрика документов не создала документ"));
    formFromSource(source, [&] { doc->load(root); });
    return doc;
}

static FormObject formRecordFrom(const QByteArray &bytes, bool binary, const QString &source)
{
    return formFromSource(source, [&] { return formStreamRecord(bytes, binary); });
}

std::unique_ptr<TIDesignForm> LoadRunDocument(const QByteArray &bytes, bool binary, const QString &source)
{
    return formLoadDocument(1, formRecordFrom(bytes, binary, source), source);
}

std::unique_ptr<TIDesignForm> LoadDesignDocument(const QByteArray &bytes, bool binary, const QString &source)
{
    return formLoadDocument(0, formRecordFrom(bytes, binary, source), source);
}

bool IsTextTemplatePath(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
}

static QByteArray formReadFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удалось открыть шаблон \"%1\": %2").arg(path, f.errorString()));
    return f.readAll();
}

FormObject ReadFormFile(const QString &path)
{
    return formRecordFrom(formReadFile(path), !IsTextTemplatePath(path), path);
}

std::unique_ptr<TIDesignForm> OpenRunDocumentFile(const QString &path)
{
    std::unique_ptr<TIDesignForm> doc = formLoadDocument(1, ReadFormFile(path), path);
    doc->SetDocumentPath(path);
    return doc;
}

std::unique_ptr<TIDesignForm> OpenDesignDocumentFile(const FormObject &root, const QString &path)
{
    std::unique_ptr<TIDesignForm> doc = formLoadDocument(0, root, path);
    doc->SetDocumentPath(path);
    return doc;
}

std::unique_ptr<TIDesignForm> OpenDesignDocumentFile(const QString &path)
{
    return OpenDesignDocumentFile(ReadFormFile(path), path);
}

QByteArray ReadTemplateResource(const QString &name, bool *binary)
{
    const QDir dir(QStringLiteral(":/forms"));
    for (const QString &file : dir.entryList(QDir::Files)) {
        if (QFileInfo(file).completeBaseName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (binary)
            *binary = !IsTextTemplatePath(file);
        return formReadFile(dir.filePath(file));
    }
    throw Error(QStringLiteral("Нет встроенного шаблона \"%1\"").arg(name));
}

} // namespace mrl::print
