// The template pages on the demo company: browsing by section and kind,
// entering a template through the edit page, refusals in words, and the
// window caption while editing.

#include "tvrx_cs/exchange/EntryTemplateEditor.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "server/DemoCompany.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

class EntryTemplateEditorTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        srv::FillDemoCompany(d);
        previous = SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return r.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        SetMessageResponder(previous);
        CompanyDbTest::TearDown();
    }

    void type(TEntryTemplatePages &pages, const char *column, const QString &text)
    {
        QWidget *w = pages.control(QLatin1String(column));
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setText(text);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->setCurrentText(text);
        else
            ADD_FAILURE() << column;
    }

    // A new template of its own section, posted, and the list shown again.
    bool postNewAndLeave(TEntryTemplatePages &pages, const QString &name, const QString &section)
    {
        pages.tabs()->setCurrentWidget(pages.editPage());
        pages.NewTemplate();
        type(pages, "NAME_ARTIC", name);
        type(pages, "NGROUP_TVR", section);
        type(pages, "DEB_SCHET", "94");
        type(pages, "CRED_SCHET", "41");
        const bool posted = pages.PostTemplate();
        pages.CancelEdit();
        return posted;
    }

    TMessageResponder previous;
    QStringList messages;
};

TEST_P(EntryTemplateEditorTest, BrowsesAndEntersTemplates)
{
    TEntryTemplatePages pages(db());
    pages.setWindowTitle(QStringLiteral("Экспорт в бухгалтерию"));
    pages.resize(1100, 640);
    pages.show();
    EXPECT_EQ(pages.listCaption(), "Разделы бухгалтерских операций");
    ASSERT_GT(pages.listRowCount(), 3);
    pages.ShowTemplateList(exchange::ListKinds);
    EXPECT_EQ(pages.listCaption(), "Виды бухгалтерских операций");

    // The templates of the first section, then one of them corrected.
    pages.ShowTemplateList(exchange::ListSections);
    pages.ShowRowTemplates();
    EXPECT_TRUE(pages.listCaption().startsWith("Операции раздела ")) << pages.listCaption().toStdString();
    ASSERT_GT(pages.listRowCount(), 0);
    const QString shots = qEnvironmentVariable("MAREL_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        pages.grab().save(QDir(shots).filePath("entry-templates-list.png"));
    pages.tabs()->setCurrentWidget(pages.editPage());
    EXPECT_EQ(pages.editMode(), TEntryTemplatePages::EditCorrection);
    EXPECT_TRUE(pages.windowTitle().endsWith("(корр.)"));
    if (!shots.isEmpty())
        pages.grab().save(QDir(shots).filePath("entry-templates.png"));

    // A new one ("Новая"): nothing typed is refused, then it is stored.
    pages.CancelEdit();
    pages.tabs()->setCurrentWidget(pages.editPage());
    pages.NewTemplate();
    ASSERT_EQ(pages.editMode(), TEntryTemplatePages::EditNew);
    EXPECT_TRUE(pages.windowTitle().endsWith("(встав.)"));
    EXPECT_FALSE(pages.PostTemplate());
    EXPECT_EQ(messages.value(0), "Не введено имя операции!");
    type(pages, "NAME_ARTIC", "Списание <<N>>");
    type(pages, "DEB_SCHET", "94");
    EXPECT_FALSE(pages.PostTemplate());
    EXPECT_EQ(messages.value(1), "Не введен дебет или кредит счета!");
    type(pages, "CRED_SCHET", "41");
    type(pages, "FORMUL_STN", "UCH_DOC()");
    type(pages, "VID_OPER", "Списание брака");
    type(pages, "NGROUP_TVR", "Списание");
    qobject_cast<QCheckBox *>(pages.control("RASH_NAKL"))->setChecked(true);
    qobject_cast<QCheckBox *>(pages.control("PO_TOVAR"))->setChecked(true);
    qobject_cast<QCheckBox *>(pages.control("SUM_PO_DOK"))->setChecked(true);
    ASSERT_TRUE(pages.PostTemplate());
    EXPECT_EQ(messages.value(2), "Сохранить новое значение");
    EXPECT_EQ(rowsOf("SELECT NAME_ARTIC, DEB_SCHET, CRED_SCHET, RASH_NAKL, PO_TOVAR, SUM_PO_DOK, AVTO, NAL FROM SCL_BUH1"
                     " WHERE NGROUP_TVR = :s",
                     {{"s", QStringLiteral("Списание")}}),
              "Списание <<N>> 94 41 true false true 0 0"); // the last summation switch checked wins
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM VID_OPER WHERE SIGNIFIC = :k", {{"k", QStringLiteral("Списание брака")}}), "1");
    EXPECT_EQ(pages.editMode(), TEntryTemplatePages::EditCorrection);

    // Leaving the page lists the templates again without the suffix.
    pages.CancelEdit();
    EXPECT_FALSE(pages.windowTitle().endsWith(")"));
}

// The templates list keeps the columns the user chose under "ExpBuh", and
// comes back on the template just corrected or posted, or else on the
// newest one of the list.
TEST_P(EntryTemplateEditorTest, TheTemplatesListKeepsItsLayoutAndItsPlace)
{
    // A session of its own: where layouts live is decided once per session.
    const TConfigType config = Config();
    TClientSession session;
    TCurrentSessionScope current(session);
    Config() = config;
    QTemporaryDir client;
    Config().clientFolder = client.path();
    InitDatabasePool(2, db());
    const auto pool = qScopeGuard([] { FreeDatabasePool(); });
    TSaveConfig::Create(DestWorkstation, "tblcfg").WriteBool("usesqltable", true);
    const auto currentId = [](TEntryTemplatePages &pages) { return pages.listData().fieldByName("ID_BUH").value().toInt(); };
    {
        TEntryTemplatePages pages(db());
        pages.ShowTemplateList(exchange::ListTemplates);
        ASSERT_GT(pages.listRowCount(), 3);
        pages.listData().fieldByName("FORMUL_STN").setVisible(false);
        pages.SaveListLayout();

        // Corrected, then back on the list: the same template.
        pages.setCurrentListRow(2);
        const int corrected = currentId(pages);
        pages.tabs()->setCurrentWidget(pages.editPage());
        ASSERT_EQ(pages.editMode(), TEntryTemplatePages::EditCorrection);
        pages.CancelEdit();
        EXPECT_EQ(currentId(pages), corrected);

        // A new one in a section of its own; the unfiltered list shows it.
        ASSERT_TRUE(postNewAndLeave(pages, "Недостача", "Яя недостачи"));
        const int newest = db().scalar("SELECT MAX(ID_BUH) FROM SCL_BUH1").toInt();
        EXPECT_EQ(currentId(pages), newest);
        EXPECT_EQ(pages.listData().fieldByName("NAME_ARTIC").value().toString(), "Недостача");
    }
    TEntryTemplatePages again(db());
    again.ShowTemplateList(exchange::ListTemplates);
    EXPECT_FALSE(again.listData().fieldByName("FORMUL_STN").isVisible());
    EXPECT_TRUE(again.listData().fieldByName("NAME_ARTIC").isVisible());

    // A template posted outside the listed section: the list comes back on
    // the newest template it holds.
    again.ShowTemplateList(exchange::ListSections);
    again.ShowRowTemplates();
    int largest = 0;
    for (int r = 0; r < again.listRowCount(); ++r) {
        again.setCurrentListRow(r);
        largest = std::max(largest, currentId(again));
    }
    again.setCurrentListRow(0);
    ASSERT_TRUE(postNewAndLeave(again, "Пересорт", "Яя пересорт"));
    EXPECT_EQ(currentId(again), largest);
}

MAREL_DB_ENGINES(EntryTemplateEditorTest);

} // namespace
} // namespace tvrx
