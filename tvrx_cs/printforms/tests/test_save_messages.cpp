// The shared save messages: the box, text and buttons of each, the empty
// texts, the shortage text by kind and the shortage buttons by settings
// and rights.

#include "client/ChangeRecord.h"
#include "client/ProgramSettings.h"
#include "clientui/GridColumns.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/printforms/SaveMessages.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tvrx;

namespace {

// The functions under test show their boxes through the message responder and ask for rights
// through a replaceable check. The fixture takes over both, so each box lands in shown and each
// right is granted unless listed in denied. Settings and decimals are shared by the whole process,
// so SetUp saves them and TearDown puts them back, which leaves the tests free to change them.
class SaveMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The setter hands back the responder it replaces, and TearDown reinstalls that one.
        m_previous = SetMessageResponder([this](const TMessageRequest &r) {
            shown.push_back(r);
            return answer;
        });
        m_rights = SetFunctionRightCheck([this](const QString &f) { return !denied.contains(f); });
        // A copy, not a reference: the tests write into ProgramSettings() directly, and the
        // original values must survive that.
        m_settings = ProgramSettings();
        m_decimals = DecimalsSettings();
    }
    void TearDown() override
    {
        SetMessageResponder(m_previous);
        SetFunctionRightCheck(m_rights);
        ProgramSettings() = m_settings;
        SetDecimalsSettings(m_decimals);
    }

    std::vector<TMessageRequest> shown;
    // The button returned from each box; a test may change it before a call.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QStringList denied;

private:
    TMessageResponder m_previous;
    TFunctionRightCheck m_rights;
    TProgramSettings m_settings;
    TDecimalsSettings m_decimals;
};

TEST_F(SaveMessagesTest, EachBoxWithItsKindTextAndButtons)
{
    using B = QMessageBox;
    // WarnDocFieldMissing glues its argument straight onto "не введен", so the caller supplies the
    // ending: "о количество товара" gives "не введено количество товара", and a leading blank
    // gives "не введен получатель". AskDuplicateDocNumber offers to go on only when passed true;
    // otherwise it is a plain warning with OK.
    const struct {
        // Functions that return the pressed button fit here too, since a void std::function
        // discards the result.
        std::function<void()> show;
        TMsgKind kind;
        const char *text;
        QMessageBox::StandardButtons buttons;
    } cases[] = {
        {WarnDateTooLarge, TMsgKind::Warning, "Введена очень большая дата!", B::Ok},
        {ShowJournalReadError, TMsgKind::Error, "Сбой при чтении журнала (SCL_MOVE)!", B::Ok},
        {WarnControlDateBeforeDocDate, TMsgKind::Warning, "Дата контрольного срока меньше даты документа!", B::Ok},
        {[] { WarnDocFieldMissing(QStringLiteral("о количество товара")); }, TMsgKind::Warning,
         "Документ не может быть сохранен: не введено количество товара", B::Ok},
        {[] { WarnDocFieldMissing(QStringLiteral(" получатель")); }, TMsgKind::Warning,
         "Документ не может быть сохранен: не введен получатель", B::Ok},
        {WarnFormEditorRunning, TMsgKind::Warning, "Запущен редактор форм!", B::Ok},
        {WarnNoCurrencyCode, TMsgKind::Warning, "Не задан код валюты", B::Ok},
        {WarnNoCurrencyRate, TMsgKind::Warning, "Не задана котировка!", B::Ok},
        {[] { ShowArticleNotInCatalog(QStringLiteral("A-17")); }, TMsgKind::Error,
         "Товар с артикулом A-17 отсутствует в справочнике товаров!", B::Ok},
        {WarnPeriodClosed, TMsgKind::Warning, "Период закрыт! Ввод и коррекция запрещены", B::Ok},
        {AskClearNoteText, TMsgKind::Confirmation, "Стереть текст примечания?", B::Yes | B::No},
        {AskEnterPaymentDoc, TMsgKind::Confirmation, "Будете вводить платежный документ?", B::Yes | B::No | B::Cancel},
        {AskSaveDocumentAgain, TMsgKind::Confirmation, "Документ уже был сохранен. Сохранить еще раз?", B::Yes | B::No},
        {[] { AskDuplicateDocNumber(true); }, TMsgKind::Confirmation,
         "Документ с таким номером уже существует. Продолжать сохранение?", B::Yes | B::Cancel},
        {[] { AskDuplicateDocNumber(false); }, TMsgKind::Warning, "Документ с таким номером уже существует.", B::Ok},
        {[] { ShowErrorMsg(QString()); }, TMsgKind::Error, "", B::Ok},
    };
    for (const auto &c : cases) {
        shown.clear();
        c.show();
        // Exactly one box for each call; the test stops otherwise, because shown[0] is read next.
        ASSERT_EQ(shown.size(), 1u) << c.text;
        EXPECT_EQ(shown[0].kind, c.kind) << c.text;
        EXPECT_EQ(shown[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(shown[0].buttons, c.buttons) << c.text;
    }
    answer = QMessageBox::Cancel;
    EXPECT_EQ(AskEnterPaymentDoc(), QMessageBox::Cancel) << "the button pressed comes back";
    shown.clear();
    // Unlike the error box in the table, which appears even without text, warnings and information
    // with an empty text are not shown at all.
    ShowWarningMsg(QString());
    ShowInfoMsg(QString());
    EXPECT_TRUE(shown.empty());
}

TEST_F(SaveMessagesTest, ShortageTextByKind)
{
    SetDecimalsSettings({2, 0, 2, false});
    // An OLE date counts days from 30.12.1899, so this is 38412. Kinds 10 and 11 take such a date
    // in the limit argument, where the other kinds take a quantity.
    const double march1 = ToOleDate(QDate(2005, 3, 1));
    const struct {
        int kind;
        double limit, entered;
        const char *text;
    } cases[] = {
        {1, 5, 7, "Введенное количество (7) превышает свободный остаток (5)!"},
        {0, 5, 7, "Введенное количество (7) превышает фактический остаток (5)!"},
        {11, march1, 3, "Удаление товара в количестве (3) ведет к отрицательному остатку на 01.03.2005!"},
        {10, march1, 3, "Введенное количество (3) ведет к отрицательному остатку на 01.03.2005!"},
        {7, 5, 7, "Введенное количество (7)  (5)!"},
        {9, 2, 4, "Введенное количество (4) превышает остаток на дату документа (2)!"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatStockShortageText(c.kind, c.limit, c.entered), QString::fromUtf8(c.text)) << c.kind;
    // Without this right, kind 0 names the minimum stock as well; the figures stay the same.
    denied << QStringLiteral("TST_ZAP_RSH");
    EXPECT_EQ(FormatStockShortageText(0, 5, 7),
              QStringLiteral("Введенное количество (7) превышает фактический остаток с учетом минимального товарного "
                             "запаса (5)!"));
}

TEST_F(SaveMessagesTest, ShortageButtonsNeedTheSettingAndTheRight)
{
    const auto all = QMessageBox::Yes | QMessageBox::Cancel | QMessageBox::YesToAll;
    const struct {
        bool setting;
        bool rightDenied;
        bool isBill;
        // What GetShortageButtons and GetShortageButtonsFor must return, in that order.
        QMessageBox::StandardButtons invoice, forDocument;
    } cases[] = {
        {true, false, true, all, all},
        {true, true, true, QMessageBox::Cancel, QMessageBox::Cancel},
        {false, false, true, QMessageBox::Cancel, QMessageBox::Cancel},
        {false, false, false, QMessageBox::Cancel, all}, // only bills ask for the reserve
    };
    for (const auto &c : cases) {
        // Both settings move together, and so do both rights below, so a row does not tell which
        // function reads which one.
        ProgramSettings().common.AllowMinus = c.setting;
        ProgramSettings().common.AllowSchetMinus = c.setting;
        // Drops the refusals of the previous row, which would otherwise carry over.
        denied.clear();
        if (c.rightDenied)
            denied << QStringLiteral("AllowMinus") << QStringLiteral("AllowSchetMinus");
        EXPECT_EQ(GetShortageButtons(), c.invoice);
        EXPECT_EQ(GetShortageButtonsFor(c.isBill), c.forDocument);
    }
}

} // namespace
