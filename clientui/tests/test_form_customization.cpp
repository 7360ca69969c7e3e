// A firm's ini file over a small window: captions, item names, enabled and
// visible states by object name, in Windows-1251 as the firms keep it.

#include "clientui/FormCustomization.h"
#include "client/CommaText.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// The form is a plain member and the root of the widget tree, so its destructor deletes the
// labels, group, edit and combo; the raw pointers only give the tests quick access. An entry in
// the ini file finds its widget by object name, which is why each child of the form gets one. The
// two radio buttons have none and are reached through their group.
struct CustomizedWindow {
    QWidget form;
    QLabel *label, *other;
    QGroupBox *group;
    QRadioButton *first, *second;
    QLineEdit *edit;
    QComboBox *combo;

    CustomizedWindow()
    {
        form.setObjectName(QStringLiteral("Form1"));
        auto *layout = new QHBoxLayout(&form);
        label = new QLabel(QStringLiteral("Дата"), &form);
        label->setObjectName(QStringLiteral("LabelRshDate"));
        other = new QLabel(QStringLiteral("Кому"), &form);
        other->setObjectName(QStringLiteral("LabelRshKOmy"));
        group = new QGroupBox(QStringLiteral("Форма оплаты"), &form);
        group->setObjectName(QStringLiteral("RadioGroupRshOplat"));
        auto *items = new QHBoxLayout(group);
        first = new QRadioButton(QStringLiteral("наличная "), group);
        second = new QRadioButton(QStringLiteral("безналичная"), group);
        items->addWidget(first);
        items->addWidget(second);
        edit = new QLineEdit(&form);
        edit->setObjectName(QStringLiteral("EditRshInf"));
        combo = new QComboBox(&form);
        combo->setObjectName(QStringLiteral("DBLookupComboRshKontr"));
        for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(other), static_cast<QWidget *>(group),
                           static_cast<QWidget *>(edit), static_cast<QWidget *>(combo)})
            layout->addWidget(w);
    }
};

// Writes to one fixed name, so a second call with the same directory replaces the first file, and
// Truncate keeps no tail of a longer one. The local QFile closes on return, which puts the bytes
// on disk before the caller reads the path. EXPECT is used because the ASSERT macros of gtest work
// only in functions that return void.
QString writeIni(const QTemporaryDir &dir, const QString &text)
{
    const QString path = dir.filePath(QStringLiteral("ini_nakl.ini"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QStringEncoder cp1251("windows-1251");
    f.write(cp1251.encode(text));
    return path;
}

TEST(FormCustomizationTest, CaptionsItemsAndStatesByName)
{
    QTemporaryDir dir;
    CustomizedWindow w;
    w.form.show();
    // Section [2] carries captions, [4] the enabled state, [Vis] the visible state and [Items] the
    // captions of the buttons inside a group. One widget may stand in several sections:
    // LabelRshDate is renamed by [2] and hidden by [Vis], and neither may cancel the other.
    const QString path = writeIni(dir, QStringLiteral("[2]\r\n"
                                                      "LabelRshDate=Дата отпуска\r\n"
                                                      "LabelRshKOmy без знака равенства\r\n"
                                                      "RadioGroupRshOplat=Оплата\r\n"
                                                      "[4]\r\n"
                                                      "EditRshInf=0\r\n"
                                                      "RadioGroupRshOplat=1\r\n"
                                                      "[Vis]\r\n"
                                                      "LabelRshDate=0\r\n"
                                                      "DBLookupComboRshKontr=0\r\n"
                                                      "[Items]\r\n"
                                                      "RadioGroupRshOplat=\"нал, касса\",безнал,лишний\r\n"));
    ApplyFormCustomization(&w.form, path);
    EXPECT_EQ(w.label->text(), QStringLiteral("Дата отпуска"));
    EXPECT_TRUE(w.label->isHidden()) << "hidden though renamed";
    EXPECT_EQ(w.other->text(), QStringLiteral("Кому")) << "a line without '=' is passed over";
    EXPECT_FALSE(w.other->isHidden());
    EXPECT_EQ(w.group->title(), QStringLiteral("Оплата"));
    // The quoted item keeps its comma, so the value splits into three items: "нал, касса",
    // "безнал" and "лишний". The two buttons take the first two in order.
    EXPECT_EQ(w.first->text(), QStringLiteral("нал, касса"));
    EXPECT_EQ(w.second->text(), QStringLiteral("безнал"));
    EXPECT_EQ(w.group->findChildren<QRadioButton *>().size(), 2) << "surplus items add no button";
    EXPECT_TRUE(w.group->isEnabled());
    // A value of 0 in [4] disables the edit, while the 1 given to the group leaves it enabled.
    EXPECT_FALSE(w.edit->isEnabled());
    EXPECT_FALSE(w.combo->isHidden()) << "a lookup list is no edit field";

    // Keys that are absent leave the widgets as they are, shown or not.
    const QString none = writeIni(dir, QStringLiteral("[2]\r\n[Vis]\r\nLabelRshKOmy=1\r\n"));
    // A text set by the program between two runs shows whether the second run touches the label.
    // With [2] empty it must bring back neither "Дата отпуска" nor the designed "Дата".
    w.label->setText(QStringLiteral("своя"));
    ApplyFormCustomization(&w.form, none);
    EXPECT_EQ(w.label->text(), QStringLiteral("своя"));
    EXPECT_TRUE(w.label->isHidden());
    // The second file has no section [4], so the edit stays disabled from the first run: applying
    // a file does not reset the window to its design first.
    EXPECT_FALSE(w.edit->isEnabled());
    EXPECT_EQ(w.first->text(), QStringLiteral("нал, касса"));
}

// Qt marks a child as hidden until its window is first shown, though nobody hid it. Code that read
// that state and wrote it back with setVisible would turn it into an explicit hide, and the later
// show() would leave the widget out. Hence only widgets named in [Vis] may change.
TEST(FormCustomizationTest, AWindowNotYetShownKeepsItsWidgetsShown)
{
    QTemporaryDir dir;
    CustomizedWindow w;
    ApplyFormCustomization(&w.form, writeIni(dir, QStringLiteral("[Vis]\r\nLabelRshKOmy=0\r\n")));
    w.form.show();
    // isVisible() needs the window itself on screen, so these checks have to follow show().
    EXPECT_TRUE(w.label->isVisible());
    EXPECT_TRUE(w.edit->isVisible());
    EXPECT_FALSE(w.other->isVisible());
}

// Blanks separate items as commas do, unless quotes enclose them, and a doubled quote inside
// quotes stands for one. A comma at either end yields an empty item there, so "а," gives two
// items, whereas an empty text gives none.
TEST(FormCustomizationTest, CommaText)
{
    struct Case {
        const char *text;
        QStringList items;
    };
    const Case cases[] = {
        {"а,б", {"а", "б"}},
        {"  а , б  ", {"а", "б"}},
        {"\"а, б\",в", {"а, б", "в"}},
        {"\"кавычка \"\"x\"\"\",в", {"кавычка \"x\"", "в"}},
        {"два слова", {"два", "слова"}},
        {"а,", {"а", ""}},
        {",б", {"", "б"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitCommaText(QString::fromUtf8(c.text)), c.items) << c.text;
}

} // namespace
} // namespace tvrx
