// The package's pages: each shows its bound value and applies the user's,
// only after a change; the separators' empty texts are #0, the period's
// radio items are its ordinals, the folder comes back with a slash and a
// cancelled choice keeps the old text, the file dialog starts on the file.
#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/DriverPages.h"

#include "testing/QStringPrinter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Plays the host's side of a page. A notice counts once when its flags carry the Dirty bit,
// whatever other bits come with it; a notice without that bit leaves the count alone. The page is
// handed a plain pointer, so the test declares the site before the page and the page is destroyed
// first.
struct PagesTestSite final : ofl::IOflPropertyPageSite {
    void OnStatusChange(int flags) override { changes += flags & Dirty ? 1 : 0; }
    int changes = 0;
};

// The bound value, kept in the test instead of in a driver. The sets counter tells a page that
// wrote the same value again from one that wrote nothing.
struct PagesTestValue {
    QVariant value;
    int sets = 0;
    // Both functions hold this, so the object must stay where it is and outlive the page that got
    // the binding; a copy of it would not see the writes.
    ofl::OflPageBinding binding()
    {
        return {[this] { return value; }, [this](const QVariant &v) {
                    value = v;
                    ++sets;
                }};
    }
};

// Answers the next file dialog that opens: Choose its selection, or cancel.
void pagesAnswerDialog(std::function<void(QFileDialog &)> answer)
{
    // The zero timer fires only when an event loop runs, here the dialog's own, so this is called
    // before the click that opens the dialog. The answer is copied into the timer because this
    // function has returned by then. If no file dialog is visible at that moment, nothing is
    // answered and there is no second try.
    QTimer::singleShot(0, [answer] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible()) {
                answer(*d);
                return;
            }
        }
    });
}

} // namespace

TEST(DriverPages, PagesApplyOnlyAfterTheUserChangedThem)
{
    QWidget host;
    PagesTestValue cut{true};
    PagesTestSite site;
    auto page = cashlink::CreatePackagePage(cashlink::CLSID_TControlDigitPage, cut.binding());
    ASSERT_TRUE(page);
    page->SetPageSite(&site);
    EXPECT_EQ(page->Title(), QStringLiteral("Контрольная цифра"));
    QWidget *form = page->Activate(&host);
    auto *box = form->findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(page->IsPageDirty());
    box->click();
    EXPECT_TRUE(page->IsPageDirty());
    EXPECT_EQ(site.changes, 1);
    // The click has told the site but not touched the bound value; Apply writes it and clears the
    // dirty mark.
    EXPECT_EQ(cut.sets, 0);
    page->Apply();
    EXPECT_EQ(cut.value, QVariant(false));
    EXPECT_FALSE(page->IsPageDirty());
    page->Deactivate();
    // A class ID that belongs to no page gives null, not an exception.
    EXPECT_EQ(cashlink::CreatePackagePage(QUuid::createUuid(), cut.binding()), nullptr);
}

TEST(DriverPages, PeriodAndSeparatorsTranslateTheirControls)
{
    QWidget host;
    PagesTestValue period{0};
    auto periodPage = cashlink::CreatePackagePage(cashlink::CLSID_TTimeIntervalPage, period.binding());
    // The cast is unchecked and holds only because the page was made with the matching class ID.
    auto *periodForm = static_cast<cashlink::TTimeIntervalPage *>(periodPage->Activate(&host));
    EXPECT_EQ(periodForm->RadioGroup->checkedId(), 0);
    EXPECT_EQ(periodForm->RadioGroup->checkedButton()->text(), QStringLiteral("Все"));
    periodForm->RadioGroup->button(3)->click();
    EXPECT_EQ(periodForm->RadioGroup->button(3)->text(), QStringLiteral("Месяц"));
    periodPage->Apply();
    EXPECT_EQ(period.value.toInt(), 3);

    // The separator sits in the low byte and the string marker in the high one: ';' is 0x3B and
    // '"' is 0x22, so the value is 0x223B.
    PagesTestValue separators{int(';' | ('"' << 8))};
    auto sepPage = cashlink::CreatePackagePage(cashlink::CLSID_TFileKatranSeparators, separators.binding());
    auto *sepForm = static_cast<cashlink::TFileKatranSeparators *>(sepPage->Activate(&host));
    EXPECT_EQ(sepForm->Separator->currentText(), QStringLiteral(";"));
    EXPECT_EQ(sepForm->StringEncloser->currentText(), QStringLiteral("\""));
    // The chosen character shows whole in either box, and the boxes stay on the page.
    host.show();
    // The sizes are read after the host is shown, when the layout has placed the boxes. Two widths
    // of 'W' leave room for any one character beside the drop-down arrow.
    for (QComboBox *box : {sepForm->Separator, sepForm->StringEncloser}) {
        EXPECT_GE(box->lineEdit()->width(), 2 * box->fontMetrics().horizontalAdvance(u'W')) << box->lineEdit()->width();
        EXPECT_LE(box->geometry().right(), sepForm->width()) << box->geometry().right();
    }
    sepForm->Separator->setCurrentText(QStringLiteral("|"));
    sepForm->StringEncloser->setCurrentText(QString());
    EXPECT_TRUE(sepPage->IsPageDirty());
    sepPage->Apply();
    EXPECT_EQ(separators.value.toInt(), int('|')); // the empty marker is #0
}

TEST(DriverPages, FolderComesBackWithASlashAndCancelKeepsTheText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data")));
    QWidget host;
    PagesTestValue folder{QStringLiteral("/old/place")};
    auto page = cashlink::CreatePackagePage(cashlink::CLSID_TDSSelectPath, folder.binding());
    auto *form = static_cast<cashlink::TDSSelectPath *>(page->Activate(&host));
    EXPECT_FALSE(form->Path->isEnabled());
    pagesAnswerDialog([](QFileDialog &d) { d.reject(); });
    form->BitBtn1Click();
    EXPECT_EQ(form->Path->text(), QStringLiteral("/old/place"));
    EXPECT_FALSE(page->IsPageDirty());

    const QString chosen = dir.filePath(QStringLiteral("data"));
    pagesAnswerDialog([chosen](QFileDialog &d) {
        d.setDirectory(chosen);
        d.selectFile(chosen);
        // QFileDialog keeps accept protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(&d, "accept");
    });
    form->BitBtn1Click();
    EXPECT_EQ(form->Path->text(), chosen + u'/');
    page->Apply();
    EXPECT_EQ(folder.value.toString(), chosen + u'/');
}

TEST(DriverPages, FileDialogOpensOnTheFileInTheEdit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("goods.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QWidget host;
    PagesTestValue path{file};
    auto page = cashlink::CreatePackagePage(cashlink::CLSID_TGetFilePathPage, path.binding());
    auto *form = static_cast<cashlink::TGetFilePathPage *>(page->Activate(&host));
    EXPECT_EQ(form->Edit->text(), file);
    QString startDir;
    QStringList filters;
    // Capturing by reference works because the dialog is answered inside Button1Click, while these
    // locals still exist.
    pagesAnswerDialog([&](QFileDialog &d) {
        startDir = d.directory().absolutePath();
        filters = d.nameFilters();
        d.reject();
    });
    form->Button1Click();
    EXPECT_EQ(startDir, dir.path());
    // The list comparison also fixes the order of the filters.
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Файлы dBase (*.dbf)"),
                                    QStringLiteral("Все файлы (*)")}));
    EXPECT_EQ(form->Edit->text(), file);
}
