#include "clientui/PrintFormTexts.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/base/NoCaseNames.h"
#include "platform/data/DataSet.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"

#include <QHash>
#include <QPointer>

#include <unordered_map>

namespace tvrx {

namespace pr = mrl::print;
using namespace mrl::eval;

namespace {

// The components of a form by upper-case name, built at its first lookup,
// and each name a marker used split into its component and member.
struct ComponentIndex {
    QPointer<pr::TIDesignForm> indexed;
    QHash<QString, QPointer<pr::FormElement>> components;
    // What a component gives for its members, known when the name is first met.
    enum class Kind { Label, Calc, Rows, Other };
    struct Member {
        QPointer<pr::FormElement> component;
        QString member;
        Kind kind = Kind::Other;
        // Where the member's field was last found in its data set: field
        // names are unique in a data set, so the field there is the one
        // while it still has the name.
        int fieldAt = -1;
    };
    std::unordered_map<QString, Member> members; // nodes stay in place
    // The names asked most recently, before the table: one line's markers
    // ask the same few again and again, each from the same place (a kept
    // expression's name), which chooses its slot.
    struct Recent {
        QString name;
        Member *member = nullptr;
    };
    static constexpr std::size_t RecentCount = 32; // the top five bits of a multiplicative hash
    Recent recent[RecentCount];
};

ComponentIndex &componentIndex()
{
    static ComponentIndex index;
    return index;
}

ComponentIndex &indexedFor(pr::TIDesignForm &form)
{
    ComponentIndex &s = componentIndex();
    if (s.indexed != &form) {
        s.components.clear();
        s.members.clear();
        for (ComponentIndex::Recent &r : s.recent)
            r = {};
        for (pr::FormElement *e : form.allElements())
            if (!e->objectName().isEmpty() && !s.components.contains(e->objectName().toUpper()))
                s.components.insert(e->objectName().toUpper(), e);
        s.indexed = &form;
    }
    return s;
}

using Kind = ComponentIndex::Kind;

Kind kindOf(const pr::FormElement *component)
{
    if (qobject_cast<const pr::TProgLabel *>(component))
        return Kind::Label;
    if (qobject_cast<const pr::TQRDBCalc *>(component))
        return Kind::Calc;
    if (qobject_cast<const pr::TDataSource *>(component) || qobject_cast<const pr::FormDataSet *>(component))
        return Kind::Rows;
    return Kind::Other;
}

bool componentValue(pr::FormElement *component, Kind kind, const QString &member, TEvalValue &value, int *fieldAt);

// The markers of every line name the same members again and again.
ComponentIndex::Member &componentMember(pr::TIDesignForm &form, const QString &name)
{
    ComponentIndex &s = indexedFor(form);
    const quintptr at = reinterpret_cast<quintptr>(name.constData());
    ComponentIndex::Recent &recent = s.recent[((quint64(at) + quint64(name.size())) * 0x9E3779B97F4A7C15ULL) >> 59];
    if (recent.member && recent.name == name)
        return *recent.member;
    auto it = s.members.find(name);
    if (it == s.members.end()) {
        // The name may lend its characters only for this call: the table keeps its own.
        const QString owned(name.constData(), name.size());
        const auto [componentName, member] = SplitComponentName(owned);
        pr::FormElement *component = FindFormComponent(form, componentName);
        it = s.members.emplace(owned, ComponentIndex::Member{component, member, kindOf(component)}).first;
    }
    recent = {it->first, &it->second};
    return it->second;
}

} // namespace

pr::FormElement *FindFormComponent(pr::TIDesignForm &form, const QString &name)
{
    return indexedFor(form).components.value(name.isUpper() ? name : name.toUpper());
}

bool ResolveComponentName(pr::TIDesignForm &form, const QString &name, TEvalValue &value)
{
    ComponentIndex::Member &m = componentMember(form, name);
    return componentValue(m.component, m.kind, m.member, value, &m.fieldAt);
}

std::pair<QString, QString> SplitComponentName(const QString &name)
{
    const qsizetype at = name.indexOf(u'@');
    if (at < 0)
        return {name.left(32), QString()};
    return {name.left(at).left(32), name.mid(at + 1).left(32)};
}

namespace {

// A data source stands for its data set; false for a component that has no rows.
bool rowsOf(pr::FormElement *component, mrl::data::DataSet *&rows)
{
    if (auto *source = qobject_cast<pr::TDataSource *>(component))
        rows = source->rows();
    else if (auto *set = qobject_cast<pr::FormDataSet *>(component))
        rows = set->rows();
    else
        return false;
    return true;
}

// The member's field; FieldAt (may be null) keeps where it was found.
const mrl::data::Field *memberField(const mrl::data::DataSet &rows, const QString &member, int *fieldAt)
{
    if (fieldAt && *fieldAt >= 0 && *fieldAt < rows.fieldCount()) {
        const mrl::data::Field &f = rows.field(*fieldAt);
        if (f.name() == member || mrl::NoCaseEqual()(f.name(), member))
            return &f;
    }
    const mrl::data::Field *field = rows.findField(member);
    if (field && fieldAt)
        *fieldAt = field->index();
    return field;
}

bool componentValue(pr::FormElement *component, Kind kind, const QString &member, TEvalValue &value, int *fieldAt)
{
    if (!component)
        return false;
    switch (kind) {
    case Kind::Label:
        SetEvalString(value, static_cast<pr::TProgLabel *>(component)->Caption);
        return true;
    case Kind::Calc:
        SetEvalNumber(value, static_cast<pr::TQRDBCalc *>(component)->Value);
        return true;
    case Kind::Other:
        return false;
    case Kind::Rows:
        break;
    }
    mrl::data::DataSet *rows = nullptr;
    rowsOf(component, rows);
    const mrl::data::Field *field = rows ? memberField(*rows, member, fieldAt) : nullptr;
    if (!field) {
        ShowError(QStringLiteral("Поле - ") + member + QStringLiteral(" не найдено !"));
        return false;
    }
    using mrl::data::FieldType;
    // The value read once for its test and its text or number.
    const QVariant stored = field->value();
    const bool empty = !rows->isActive() || rows->isEmpty() || stored.isNull();
    switch (field->type()) {
    case FieldType::String:
    case FieldType::Memo:
        SetEvalString(value, empty ? QString() : field->toString(stored));
        break;
    case FieldType::Bool:
        SetEvalBoolean(value, !empty && field->asBoolean());
        break;
    case FieldType::Date:
    case FieldType::DateTime: {
        const QDateTime dt = field->asDateTime();
        SetEvalDate(value, empty || !dt.isValid()
                               ? 0
                               : EvalDateOf(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0);
        break;
    }
    case FieldType::Integer:
    case FieldType::Int64:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Fixed4:
        // NUMERIC columns and identity ids are numbers too.
        SetEvalNumber(value, empty ? 0 : field->toFloat(stored));
        break;
    case FieldType::Blob:
        value = TEvalValue();
        break;
    }
    return true;
}

} // namespace

bool GetComponentValue(pr::FormElement *component, const QString &member, TEvalValue &value)
{
    return componentValue(component, kindOf(component), member, value, nullptr);
}

void ExpandElementMarkers(const pr::FormProgElement *element, QString &text, const EvalVariableResolver &resolver,
                          const std::function<void()> &onMarker)
{
    try {
        ExpandTemplateText(text, resolver, onMarker);
    } catch (const CSyntaxError &e) {
        ShowInfo(QStringLiteral("Элемент ") + (element ? element->objectName() : QString()) + QStringLiteral("\r\n")
                 + e.message());
        throw mrl::Abort();
    }
}

namespace {

void expandComponentMarkers(pr::FormProgElement &element, QString &text)
{
    pr::TIDesignForm *form = element.document();
    ExpandElementMarkers(&element, text, [form](const QString &name, TEvalValue &value) {
        return form && ResolveComponentName(*form, name, value);
    });
}

} // namespace

void InstallComponentTextHooks()
{
    pr::SetElementTextHooks(
        [](pr::FormProgElement &e, const QString &text, QString &out, bool &) {
            out = text;
            expandComponentMarkers(e, out);
        },
        [](pr::FormProgElement &e, const QStringList &lines, QStringList &out, bool &) {
            out.clear();
            for (const QString &line : lines) {
                QString expanded = line;
                expandComponentMarkers(e, expanded);
                if (!expanded.isEmpty())
                    out << expanded;
            }
        });
}

} // namespace tvrx
