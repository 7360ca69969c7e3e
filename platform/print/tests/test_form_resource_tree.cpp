// The captions of one class in a form's component tree: exact class names,
// stream order through nested components, a missing caption empty, a wide
// caption through the ANSI code page; a missing template is an error.

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/print/FormResourceTree.h"

#include <gtest/gtest.h>

namespace {

namespace pr = mrl::print;

pr::FormObject component(const char *cls, const char *name, const QList<pr::FormProperty> &props = {})
{
    pr::FormObject o;
    o.className = cls;
    o.name = name;
    o.properties = props;
    return o;
}

pr::FormProperty caption(const QString &text, pr::FormValueType type)
{
    pr::FormProperty p;
    p.name = "Caption";
    p.value.type = type;
    if (type == pr::FormValueType::WString) {
        for (QChar c : text) {
            p.value.bytes.append(char(c.unicode() & 0xFF));
            p.value.bytes.append(char(c.unicode() >> 8));
        }
    } else {
        p.value.bytes = mrl::codepage::toCp1251(text);
    }
    return p;
}

TEST(FormResourceTree, CaptionsOfExactlyOneClassInStreamOrder)
{
    pr::FormObject root = component("TForm", "Form1");
    root.children << component("TMenuItem", "N1", {caption("&Файл", pr::FormValueType::String)});
    pr::FormObject sub = component("TMenuItem", "N2", {caption("Справка", pr::FormValueType::LString)});
    sub.children << component("TMenuItem", "N3") // no caption
                 << component("TMenuItemEx", "N4", {caption("derived", pr::FormValueType::String)})
                 << component("TMenuItem", "N5", {caption("Ω ≥ Ж", pr::FormValueType::WString)});
    root.children << sub << component("TMainMenu", "MainMenu1", {caption("not an item", pr::FormValueType::String)});
    // The first "Caption" counts; "caption" is another property.
    root.children << component("TMenuItem", "N6",
                               {caption("первый", pr::FormValueType::String), caption("второй", pr::FormValueType::String)});
    pr::FormProperty lower = caption("нет", pr::FormValueType::String);
    lower.name = "caption";
    root.children << component("TMenuItem", "N7", {lower});

    QStringList walked;
    pr::WalkComponentsOfClass(root, "TMenuItem",
                              [&](const QString &name, const QString &text) { walked << name + "=" + text; });
    EXPECT_EQ(walked, QStringList({"N1=&Файл", "N2=Справка", "N3=", "N5=? ? Ж", "N6=первый", "N7="}));
}

TEST(FormResourceTree, AMissingTemplateIsAnError)
{
    EXPECT_THROW(pr::ReadFormResourceTree("NO_SUCH_FORM_XYZ"), mrl::Error);
}

} // namespace
