/*
 * Loads a template with the reader that fits its stored form, binary or text, and searches the
 * resulting tree recursively, pairing each match with its caption.
 */
#include "platform/print/FormResourceTree.h"

#include "platform/base/CodePage.h"
#include "platform/print/FormDocument.h"

namespace mrl::print {

FormObject ReadFormResourceTree(const QString &name)
{
    bool binary = false;
    // Must run before the choice below, as it sets the flag.
    const QByteArray bytes = ReadTemplateResource(name, &binary);
    return binary ? readFormResource(bytes) : formFromText(bytes);
}

QString GetCaptionValue(const FormObject &component)
{
    for (const FormProperty &p : component.properties) {
        if (p.name != "Caption")
            continue;
        if (p.value.type == FormValueType::String || p.value.type == FormValueType::LString)
            return p.value.text();
        return mrl::codepage::fromCp1251(mrl::codepage::toCp1251(p.value.text()));
    }
    return {};
}

void WalkComponentsOfClass(const FormObject &root, const QByteArray &className,
                           const std::function<void(const QString &name, const QString &caption)> &handler)
{
    for (const FormObject &child : root.children) {
        if (child.className == className)
            handler(mrl::codepage::fromCp1251(child.name), GetCaptionValue(child));
        // Descends below a match too, so one nested in another of the same class is reported after
        // it.
        WalkComponentsOfClass(child, className, handler);
    }
}

} // namespace mrl::print
