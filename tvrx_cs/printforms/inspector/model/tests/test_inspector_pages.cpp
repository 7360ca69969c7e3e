// The inspector's pages: the page of an element is its nearest class's,
// properties are found by name through sub-objects, a missing one is
// reported rather than invented, a reference takes only its class, and the
// captions keep the form's own spelling.

#include "tvrx_cs/printforms/inspector/model/InspectorPages.h"

#include <gtest/gtest.h>

namespace tvrx::pagesprobe {

class Frame : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool DrawTop MEMBER DrawTop)
    Q_PROPERTY(int Width MEMBER Width)
public:
    bool DrawTop = false;
    int Width = 1;
};

class TQRBand : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString BandType MEMBER BandType)
    Q_PROPERTY(tvrx::pagesprobe::Frame *Frame READ frame CONSTANT)
    Q_PROPERTY(tvrx::pagesprobe::TQRBand *LinkBand MEMBER LinkBand)
public:
    QString BandType = QStringLiteral("rbTitle");
    TQRBand *LinkBand = nullptr;
    Frame *frame() { return &m_frame; }

private:
    Frame m_frame;
};

// A class of its own without a page, below one with a page.
class TChildBand : public TQRBand {
    Q_OBJECT
};

} // namespace tvrx::pagesprobe

namespace tvrx {
namespace {

const InspectorControl *pagesControl(const char *page, const char *name)
{
    for (const InspectorPage &p : InspectorPages())
        if (p.className == page)
            for (const InspectorControl &c : p.controls)
                if (c.name == QLatin1String(name))
                    return &c;
    return nullptr;
}

TEST(InspectorPages, AnElementGetsThePageOfItsNearestClassAndItsPropertiesByName)
{
    pagesprobe::TChildBand band;
    const InspectorPage *page = InspectorPageFor(&band);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->className, "TQRBand");
    EXPECT_EQ(InspectorPageFor(nullptr), nullptr);
    QObject plain;
    EXPECT_EQ(InspectorPageFor(&plain), nullptr);

    EXPECT_TRUE(WriteInspectorProperty(&band, "frame.drawtop", true));
    EXPECT_TRUE(band.frame()->DrawTop);
    EXPECT_EQ(ReadInspectorProperty(&band, "Frame.Width"), 1);
    // what the element lacks is no property; nothing is made up
    EXPECT_FALSE(HasInspectorProperty(&band, "Frame.Color"));
    EXPECT_FALSE(HasInspectorProperty(&band, "Ruler"));
    EXPECT_FALSE(WriteInspectorProperty(&band, "Ruler", "qrrNone"));
    EXPECT_FALSE(HasInspectorProperty(&band, "objectName"));
    EXPECT_FALSE(band.dynamicPropertyNames().contains("Ruler"));

    // a reference takes its own class or none
    pagesprobe::TQRBand other;
    QObject stranger;
    EXPECT_TRUE(WriteInspectorProperty(&band, "LinkBand", QVariant::fromValue<QObject *>(&other)));
    EXPECT_EQ(band.LinkBand, &other);
    EXPECT_FALSE(WriteInspectorProperty(&band, "LinkBand", QVariant::fromValue<QObject *>(&stranger)));
    EXPECT_EQ(band.LinkBand, &other);
    EXPECT_TRUE(WriteInspectorProperty(&band, "LinkBand", QVariant::fromValue<QObject *>(nullptr)));
    EXPECT_EQ(band.LinkBand, nullptr);

    const InspectorControl *type = pagesControl("TQRBand", "QRBandTypeCombo");
    ASSERT_TRUE(type);
    EXPECT_EQ(InspectorEnumIndex(*type, "RBDETAIL"), 2);
    EXPECT_EQ(InspectorEnumIndex(*type, "rbNone"), -1);
    EXPECT_EQ(type->items.size(), type->idents.size());
}

TEST(InspectorPages, CaptionsKeepTheFormsOwnSpelling)
{
    const struct {
        const char *page, *control;
        QString caption;
    } cases[] = {
        // the first letter is a Latin C
        {"TQRBand", "LinkComboBox", QString(QChar(u'C')) + QStringLiteral("вязь с полосой")},
        {"TStoredProc", "SPName", QStringLiteral("Имя поцедуры")},
        {"TQRSysData", "SDData", QStringLiteral("Тип")},
        {"TTable", "TableMasterFldsBtn", QStringLiteral("Ведущая таб.")},
    };
    for (const auto &c : cases) {
        const InspectorControl *control = pagesControl(c.page, c.control);
        ASSERT_TRUE(control) << c.control;
        EXPECT_EQ(control->caption, c.caption) << c.control;
    }
    EXPECT_EQ(pagesControl("TQRSysData", "SDData")->items.at(5), "qrsDetailCount");
    EXPECT_EQ(pagesControl("TQuickReport", "AvailableScripts")->items, QStringList({"VBScript", "JScript"}));
    // every control of a page but its buttons names a property
    for (const InspectorPage &p : InspectorPages())
        for (const InspectorControl &c : p.controls)
            EXPECT_EQ(c.property.isEmpty(), c.kind == InspectorControlKind::Button) << c.name.toStdString();
}

} // namespace
} // namespace tvrx

#include "test_inspector_pages.moc"
