// The customer-relations programs' child windows keep their placement in
// the value store's section DESKTOP.

#include "clientui/MarelChild.h"

#include "client/IniStorage.h"
#include "testing/QStringPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Adds nothing but the inherited constructors. The test takes the record's key from
// WindowClassName of the instance, so reading and writing meet under one key without spelling it
// out.
class TfOrganizLike : public TSaveForm {
public:
    using TSaveForm::TSaveForm;
};

TEST(SaveFormPlacement, RestoresAFullRecordOnlyAndSavesTheNormalRectangle)
{
    // Declared before the store, so it is destroyed after it and the folder outlasts the object
    // that uses it.
    QTemporaryDir dir;
    TValueStore store(dir.path() + QStringLiteral("/mc.ini"));
    TIniStorage desktop(store, QStringLiteral("DESKTOP"));
    const struct {
        const char *record;
        bool sizeable;
        QRect rect;
        bool maximised;
    } cases[] = {
        {"-4 -4 808 580 2", true, QRect(-4, -4, 808, 580), true},
        {"10 20 300 200 0", false, QRect(10, 20, 150, 100), false}, // a fixed window keeps its size
        {"10 20 300", true, QRect(1, 2, 150, 100), false},           // too short: as designed
        {"10 20 300 200 3", true, QRect(1, 2, 150, 100), false},     // no such state
    };
    for (const auto &c : cases) {
        TfOrganizLike w(store);
        desktop.WriteString(WindowClassName(&w), QString::fromLatin1(c.record));
        w.setGeometry(QRect(1, 2, 150, 100));
        // With the size fixed at 150 x 100, the record "10 20 300 200 0" may move the window to
        // 10, 20 but not resize it.
        if (!c.sizeable)
            w.setFixedSize(150, 100);
        w.Loaded();
        // A maximised window's geometry is not its normal rectangle, so NormalRect is compared in
        // that case and the plain geometry in the others.
        EXPECT_EQ(w.NormalRect().isValid() && c.maximised ? w.NormalRect() : w.geometry(), c.rect) << c.record;
        EXPECT_EQ(w.isMaximized(), c.maximised) << c.record;
    }
    TfOrganizLike w(store);
    w.Loaded();
    w.setWindowState(Qt::WindowNoState);
    w.setGeometry(QRect(30, 40, 500, 400));
    w.SaveSettings();
    EXPECT_EQ(desktop.ReadString(WindowClassName(&w), QString()), "30 40 500 400 0");
}

} // namespace
} // namespace tvrx
