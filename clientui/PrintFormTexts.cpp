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
    struct Member {
        QPointer<pr::FormElement> component;
        QString member;
        // Where the member's field was last found in its data set: field
        // names are unique in a data set, so the field there is the one
        // while it still has the name.
        int fieldAt = -1;
    };
    std::unordered_map<QString, Member> members; // nodes stay in place
    // The names asked most recently, before the table: one line's markers
    // ask the same few again and again.
    struct Recent {
        QString name;
        Member *member = nullptr;
    };
    static constexpr std::size_t RecentCount = 32;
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

bool componentValue(pr::FormElement *component, const QString &member, TEvalValue &value, int *fieldAt);

// The markers of every line name the same members again and again.
ComponentIndex::Member &componentMember(pr::TIDesignForm &form, const QString &name)
{
    ComponentIndex &s = indexedFor(form);
    ComponentIndex::Recent &recent = s.recent[qHash(QStringView(name)) % ComponentIndex::RecentCount];
    if (recent.member && recent.name == name)
        return *recent.member;
    auto it = s.members.find(name);
    if (it == s.members.end()) {
        const auto [component, member] = SplitComponentName(name);
        it = s.members.emplace(name, ComponentIndex::Member{FindFormComponent(form, component), member}).first;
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
    return componentValue(m.component, m.member, value, &m.fieldAt);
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
        if (mrl::NoCaseEqual()(f.name(), member))
            return &f;
    }
    const mrl::data::Field *field = rows.findField(member);
    if (field && fieldAt)
        *fieldAt = field->index();
    return field;
}

bool componentValue(pr::FormElement *component, const QString &member, TEvalValue &value, int *fieldAt)
{
    if (!component)
        return false;
    if (auto *label = qobject_cast<pr::TProgLabel *>(component)) {
        SetEvalString(value, label->Caption);
        return true;
    }
    if (auto *calc = qobject_cast<pr::TQRDBCalc *>(component)) {
        SetEvalNumber(value, calc->Value);
        return true;
    }
    mrl::data::DataSet *rows = nullptr;
    if (!rowsOf(component, rows))
        return false;
    const mrl::data::Field *field = rows ? memberField(*rows, member, fieldAt) : nullptr;
    if (!field) {
        ShowError(QStringLiteral("Поле - ") + member + QStringLiteral(" не найдено !"));
        return false;
    }
    using mrl::data::FieldType;
    const bool empty = !rows->isActive() || rows->isEmpty() || field->isNull();
    switch (field->type()) {
    case FieldType::String:
    case FieldType::Memo:
        SetEvalString(value, empty ? QString() : field->asString());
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
        SetEvalNumber(value, empty ? 0 : field->asFloat());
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
    return componentValue(component, member, value, nullptr);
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
