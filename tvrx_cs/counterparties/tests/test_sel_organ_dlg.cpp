// The counterparty filter dialog offscreen: the preset, the lookup while
// typing, "Отобрать" in both modes and the take-over of a choice made in
// the register.

#include "tvrx_cs/counterparties/Organiz.h"
#include "tvrx_cs/counterparties/SelOrganDlg.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/TvrxSession.h"
#include "OrganizTestSupport.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QCoreApplication>
#include <QKeyEvent>

using namespace tvrx;

namespace {

class SelOrganDlgTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        const char *rows[][2] = {{"АЛЬФА", "ООО Альфа"}, {"ГАММА", "ООО Гамма"}, {"ДЕЛЬТА", "ООО Дельта"}};
        for (const auto &r : rows)
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, REALIZ) VALUES (:c, :n, :r)",
                      {{"c", QString::fromUtf8(r[0])}, {"n", QString::fromUtf8(r[1])}, {"r", false}});
    }
    void TearDown() override
    {
        // A dialog left behind would stay the filter dialog that the
        // register hands its choice to in the tests after this one.
        for (const QPointer<TSelOrganDlg> &dialog : m_opened)
            delete dialog.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(TSelOrganDlg::instance(), nullptr);
        CompanyDbTest::TearDown();
    }
    QPointer<TSelOrganDlg> open()
    {
        auto *dialog = new TSelOrganDlg(db());
        m_opened << dialog;
        dialog->show();
        dialog->Activated();
        return dialog;
    }
    // Typed key by key (QTest's key clicks know Latin letters only).
    static void type(QWidget *w, const QString &text)
    {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(w, &press);
        }
    }
    static QLineEdit *entry(TSelOrganDlg *d) { return d->findChild<QLineEdit *>("MaskEdit1"); }
    static QString name(TSelOrganDlg *d) { return d->findChild<QPlainTextEdit *>("Memo1")->toPlainText(); }

    TTvrxSession session;
    TTvrxSessionScope currentSession{session};
    QList<QPointer<TSelOrganDlg>> m_opened;
};

TEST_P(SelOrganDlgTest, PresetsTypesAndApplies)
{
    OtborValues().OrgCode = QStringLiteral("ГАММА");
    OtborValues().OrgName = QStringLiteral("Гамма как в документе");
    OtborValues().OrgExact = true;
    QPointer<TSelOrganDlg> dialog = open();
    EXPECT_EQ(dialog->windowTitle(), "Отбор по организации");
    EXPECT_EQ(entry(dialog)->text(), "ГАММА");
    EXPECT_EQ(dialog->form().entry, "ГАММА     ");
    EXPECT_EQ(dialog->form().nameMode, SelOrgShortOrFull);
    EXPECT_TRUE(dialog->form().exact);
    EXPECT_EQ(name(dialog), "Гамма как в документе") << "the kept full name wins over the lookup";

    entry(dialog)->clear();
    EXPECT_EQ(name(dialog), "");
    type(entry(dialog), QStringLiteral("альфа"));
    EXPECT_EQ(entry(dialog)->text(), "АЛЬФА");
    EXPECT_EQ(name(dialog), "ООО Альфа");
    // Enter in the entry leads to "Отобрать", Enter there applies.
    dialog->activateWindow();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(entry(dialog), &enter);
    QKeyEvent enterAgain(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->findChild<QPushButton *>("BitBtn1"), &enterAgain);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(OtborValues().OrgCode, "АЛЬФА");
    EXPECT_EQ(OtborValues().OrgName, "ООО Альфа");
    EXPECT_EQ(SelOrganEarlierChoices(), QStringList{"АЛЬФА"});

    // The next opening presets the code just applied.
    dialog = open();
    EXPECT_EQ(entry(dialog)->text(), "АЛЬФА");
    EXPECT_EQ(name(dialog), "ООО Альфа");
    // A preset code leaves room to type on.
    type(entry(dialog), QStringLiteral("1"));
    EXPECT_EQ(entry(dialog)->text(), "АЛЬФА1");
    EXPECT_EQ(name(dialog), "");
    dialog->close();
}

TEST_P(SelOrganDlgTest, WithoutVyborSpravTheCodeIsOnlyChosenNeverTyped)
{
    SetStartupSteps(std::make_unique<test::TDenyingSteps>(QStringList{"VyborSprav"}));
    QPointer<TSelOrganDlg> dialog = open();
    EXPECT_FALSE(entry(dialog)->isEnabled());
    // Neither a later activation nor another name mode gives the entry back.
    dialog->Activated();
    EXPECT_FALSE(entry(dialog)->isEnabled());
    for (QRadioButton *mode : dialog->findChildren<QRadioButton *>())
        mode->click();
    EXPECT_FALSE(entry(dialog)->isEnabled());
    delete dialog;
    SetStartupSteps(nullptr);
    dialog = open();
    EXPECT_TRUE(entry(dialog)->isEnabled());
    delete dialog;
}

TEST_P(SelOrganDlgTest, OwnFirmModeWritesOnlyTheOwnFirm)
{
    OtborSelectors().MyOrgMode = true;
    OtborValues().OrgCode = QStringLiteral("ГАММА");
    QPointer<TSelOrganDlg> dialog = open();
    EXPECT_EQ(dialog->windowTitle(), "Отбор по моей организации");
    EXPECT_EQ(entry(dialog)->text(), "") << "the counterparty code is not the own firm's";
    type(entry(dialog), QStringLiteral("ДЕЛЬТА"));
    dialog->Apply();
    EXPECT_EQ(OtborValues().MyOrgCode, "ДЕЛЬТА");
    EXPECT_EQ(OtborValues().MyOrgName, "ООО Дельта");
    EXPECT_EQ(OtborValues().OrgCode, "ГАММА");
    EXPECT_TRUE(SelOrganEarlierChoices().isEmpty());
}

TEST_P(SelOrganDlgTest, TakesOverTheRegistersChoice)
{
    QPointer<TSelOrganDlg> dialog = open();
    auto *partners = dialog->findChild<QPushButton *>("BitBtn5");
    ASSERT_NE(partners, nullptr);
    partners->click(); // no main window here: only the caller code is set
    EXPECT_EQ(PartnerChooserContext().callerCode, int(TPartnerCaller::FilterDialog));
    {
        TOrganization organization(db());
        organization.show();
        ASSERT_TRUE(organization.LocateCode(QStringLiteral("ГАММА")));
        organization.ChoosePartner();
        EXPECT_EQ(entry(dialog)->text(), "ГАММА");
        EXPECT_EQ(name(dialog), "ООО Гамма");

        // With the payer rows focused the payer's name goes into the name box.
        PartnerChooserContext().payerChosen = true;
        PartnerChooserContext().chosenPayerRow = {{"N_USERPLAT", QStringLiteral("ООО Гамма, склад 2")}};
        dialog->Activated();
        EXPECT_EQ(name(dialog), "ООО Гамма, склад 2");
        organization.hide();
        PartnerChooserContext().currentRegister = nullptr;
    }
    // The register is gone: typing looks names up again.
    PartnerChooserContext().chosen = false;
    dialog->Activated();
    entry(dialog)->setText(QStringLiteral("АЛЬФА"));
    EXPECT_EQ(name(dialog), "ООО Альфа");
    dialog->close();
}

MAREL_DB_ENGINES(SelOrganDlgTest);

} // namespace
