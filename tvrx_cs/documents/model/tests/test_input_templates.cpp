// Input templates of the header: a section naming one control fills it and
// clears the others of the page, keys match without regard to case, and a
// default template whose section is missing leaves the header alone.

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/InputTemplates.h"

#include "platform/base/IniFile.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using namespace tvrx;
using CT = TGoodsDocument::ComboText;

class InputTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        entry.doc.open();
        for (int page = 0; page < DocPageCount; ++page) {
            TPageHeader &h = entry.header(page);
            h.basis = h.info = h.recipient = h.sender = h.account = h.director = "было";
            entry.doc.setComboText(page, CT::OperationKind, "было");
        }
    }

    QTemporaryDir dir;
    mrl::IniFile ini{dir.path() + "/variraze.ini"};
    TDocEntryModel entry;
};

TEST_F(InputTemplatesTest, NamedTemplateFillsAndClearsThePage)
{
    ini.writeString("InputDoc:0\\tmpl:Опт", "editrshosnov", "Договор 12");
    ini.writeString("InputDoc:0\\tmpl:Опт", "DBLookupComboRshVidOper", "ОПТ");
    ApplyInputTemplate(entry, PageOutgoing, ini, "Опт");
    const TPageHeader &h = entry.header(PageOutgoing);
    EXPECT_EQ(h.basis, "Договор 12");
    EXPECT_EQ(entry.doc.comboText(PageOutgoing, CT::OperationKind), "ОПТ");
    EXPECT_EQ(h.info, "") << "keys absent from the section clear their controls";
    EXPECT_EQ(h.recipient, "");
    EXPECT_EQ(h.account, "");
    EXPECT_EQ(h.director, "было") << "page 0 has no director";
    EXPECT_EQ(entry.header(PageBill).basis, "было") << "other pages keep theirs";
}

TEST_F(InputTemplatesTest, DefaultTemplate)
{
    ini.writeString("InputDoc\\tmpl:Select", "1", "Счета");
    ini.writeString("InputDoc:1\\tmpl:Счета", "EditSchDir", "Иванов И.И.");
    EXPECT_TRUE(ApplyDefaultInputTemplate(entry, PageBill, ini));
    EXPECT_EQ(entry.header(PageBill).director, "Иванов И.И.");
    EXPECT_EQ(entry.header(PageBill).basis, "");

    // No default named for the page, or one whose section is gone: nothing changes.
    EXPECT_FALSE(ApplyDefaultInputTemplate(entry, PageOutgoing, ini));
    ini.writeString("InputDoc\\tmpl:Select", "2", "Удалённый");
    EXPECT_FALSE(ApplyDefaultInputTemplate(entry, PageIncoming, ini));
    EXPECT_EQ(entry.header(PageIncoming).basis, "было");
    EXPECT_EQ(entry.header(PageOutgoing).basis, "было");
}

} // namespace
