// The script of a stored report: it runs before the dialogs, the dialog's
// buttons call it, the report's print events call it, it reads and sets the
// report's named values and calls the report functions; an error stops the
// report with the five lines.

#include "clientui/ReportDialogs.h"
#include "clientui/ReportExports.h"
#include "tvrx_cs/printforms/catalogue/ReportForm.h"
#include "clientui/ReportScript.h"

#include "client/ScriptHost.h"
#include "clientui/MessageDlg.h"
#include "platform/base/CodePage.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormStream.h"
#include "platform/print/StoredReport.h"
#include "tvrx_cs/printforms/PrintTexts.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

namespace pr = mrl::print;

// A dialog page with an edit and OK/Cancel, a scripted report page whose
// title prints the named value "Заголовок".
QString scriptedReportText(const QString &script)
{
    QString lines;
    // Turns each script line into a quoted string of the form's text format, where an apostrophe
    // is written twice: Set('A', 1) becomes 'Set(''A'', 1)'. A single apostrophe would end the
    // string early and break the form's text.
    for (const QString &line : script.split(u'\n'))
        lines += QStringLiteral("      '") + QString(line).replace(u'\'', QStringLiteral("''")) + QStringLiteral("'\n");
    return QStringLiteral(R"(object TIDesignForm
  Caption = 'Скриптовый'
  object DialogPage1: TfrxDialogPage
    Width = 300
    Height = 120
    Caption = 'Ввод'
    object Edit1: TfrxEditControl
      Left = 8
      Top = 8
      Width = 200
      Height = 22
      Text = '1'
    end
    object OkButton: TfrxButtonControl
      Left = 8
      Top = 60
      Width = 80
      Height = 26
      Caption = 'OK'
      ModalResult = mrOk
    end
    object CancelButton: TfrxButtonControl
      Left = 100
      Top = 60
      Width = 80
      Height = 26
      Caption = 'Отмена'
      ModalResult = mrCancel
    end
  end
  object Report: TQRScripter
    PaperSize = A4
    ReportTitle = 'Скриптовый'
    ScriptLanguage = 'JScript'
    Lines.Strings = (
%1      '')
  end
  object TitleBand: TQRBand
    Width = 690
    Height = 30
    BandType = rbTitle
    object Title: TProgLabel
      Width = 690
      Height = 17
      Caption = '<<Заголовок>>'
    end
  end
end
)")
        .arg(lines);
}

// Runs scripted reports without a user. load builds a stored report around a script, answer fixes
// what is typed and pressed in its dialog, Prepare then runs the script and the dialog, and
// printed lays the report out and returns its text. The answer has to be set before Prepare, which
// is when the dialog page runner is called.
class StoredReportScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallPrintTextHooks();
        previousResponder = SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        SetMessageResponder(previousResponder);
        // No test here expects a message box, so one that appears fails the test: script errors
        // have to arrive as exceptions.
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        // The dialog runner and the element text hooks outlive the fixture unless they are
        // cleared, and would act on later tests.
        SetDialogPageRunner({});
        pr::SetElementTextHooks({}, {});
    }
    static void load(TFReportForm &form, const QString &script)
    {
        // The text is encoded, parsed and written as a stored report before it is loaded, so the
        // form receives the same kind of data as from the catalogue.
        form.Load({1, QStringLiteral("Скриптовый"), pr::writeStoredReport(pr::formFromText(mrl::codepage::toCp1251(scriptedReportText(script)))),
                   true});
        // This limit is what ends the endless-loop case; without a limit that test could hang.
        form.setScriptTimeout(500);
    }
    // The user types Text into the edit and presses Button.
    static void answer(const QString &text, const char *button)
    {
        // The runner is called later, inside Prepare, so the text is captured by copy. The
        // controls are found by the names they have in the report's form.
        SetDialogPageRunner([text, button](QDialog &dialog, TfrxDialogPage &) {
            dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(text);
            dialog.findChild<QPushButton *>(QString::fromLatin1(button))->click();
            // Cancel yields false here, and Prepare passes that on as its own result.
            return dialog.result() == QDialog::Accepted;
        });
    }
    static QString printed(TFReportForm &form)
    {
        QStringList texts;
        form.WithReportHooks([&] {
            // The layout has to come first, since the text table is read from the pages it makes.
            // Both run inside the hooks because the print events fire during the layout.
            form.Report().layoutOnPage();
            for (const QStringList &row : ReportTextTable(form.Report()).rows)
                texts << row.join(u' ');
        });
        return texts.join(u'\n').trimmed();
    }
    QStringList messages;
    TMessageResponder previousResponder;
};

TEST_F(StoredReportScriptTest, TheScriptSetsWhatTheReportPrints)
{
    struct Case {
        const char *what;
        const char *script;
        const char *typed;
        const char *button;
        bool prepared;
        const char *printed; // null: the report prints no page
    };
    // Most scripts first set the title to '-', so a handler that did not run would show up as '-'
    // in the print. The second case combines three report functions: 2 is spelled as roubles,
    // 2.345 rounds to 2.35, and "РеестрЗакл" still has its default -1.
    const Case cases[] = {
        {"top level", "Set('Заголовок', 'Начало');", "1", "OkButton", true, "Начало"},
        {"before print, with a report function in any case",
         "Set('Заголовок', '-');\nReport.BeforePrint = function (Sender) {\n"
         "  Set('Заголовок', numspell(2) + ' / ' + FRound(2.345, 2) + ' / ' + Params('РеестрЗакл'));\n"
         "  return true;\n};",
         "1", "OkButton", true, "Два рубля 00 копеек / 2.35 / -1"},
        {"the OK button's event reads the edit",
         "Set('Заголовок', '-');\nOkButton.OnClick = function (Sender) { Set('Заголовок', 'Введено ' + Edit1.Text); };",
         "7", "OkButton", true, "Введено 7"},
        {"cancel after the event builds nothing",
         "Set('Заголовок', '-');\nCancelButton.OnClick = function (Sender) { Set('Заголовок', 'x'); };", "1",
         "CancelButton", false, ""},
        {"BeforePrint cancelling the report",
         "Set('Заголовок', '-');\nReport.BeforePrint = function (Sender) { Sender.PrintReport = false; };",
         "1", "OkButton", true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TFReportForm form(SessionReportSetup());
        load(form, QString::fromUtf8(c.script));
        answer(QString::fromUtf8(c.typed), c.button);
        ASSERT_EQ(form.Prepare(), c.prepared);
        if (!c.prepared)
            continue;
        if (!c.printed) {
            // Cancelling in BeforePrint does not fail Prepare; it shows in the layout, which
            // returns 0 pages. The script must not be left running afterwards.
            form.WithReportHooks([&] { EXPECT_EQ(form.Report().layoutOnPage(), 0); });
            EXPECT_FALSE(form.Script() && form.Script()->running());
            continue;
        }
        EXPECT_EQ(printed(form), QString::fromUtf8(c.printed));
    }
}

TEST_F(StoredReportScriptTest, AScriptErrorStopsTheReportWithItsFiveLines)
{
    struct Case {
        const char *what;
        const char *script;
        bool inPrepare; // else while the report lays out
        const char *description;
    };
    // The flag says where the error surfaces. The top level of the script and the dialog's events
    // run inside Prepare, while BeforePrint runs during the layout, after Prepare has succeeded.
    const Case cases[] = {
        {"syntax", "Set('Заголовок', ;", true, ""},
        {"the OK button's event", "Set('Заголовок', '-');\nOkButton.OnClick = function (Sender) { nosuch(); };", true,
         "nosuch"},
        {"a parameter not set", "Set('Заголовок', Params('Нет'));", true, "Парамeтр Нет не найден"},
        {"an endless loop", "Set('Заголовок', '-');\nReport.BeforePrint = function (Sender) { for (;;) {} };", false, ""},
        {"a run-time error in BeforePrint",
         "Set('Заголовок', '-');\nReport.BeforePrint = function (Sender) { return nosuch.x; };", false, "nosuch"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TFReportForm form(SessionReportSetup());
        load(form, QString::fromUtf8(c.script));
        answer(QStringLiteral("1"), "OkButton");
        QString message;
        try {
            ASSERT_TRUE(form.Prepare());
            // Reached only if Prepare did not throw, so a case marked inPrepare that gets this far
            // is a failure.
            EXPECT_FALSE(c.inPrepare);
            form.WithReportHooks([&] { form.Report().layoutOnPage(); });
            ADD_FAILURE() << "no error";
        } catch (const ScriptError &e) {
            message = e.message();
        }
        const QStringList lines = message.split(QStringLiteral("\r\n"));
        // Fatal on purpose: the checks below index into the lines and need them to exist.
        ASSERT_EQ(lines.size(), 5) << message.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Ошибка "))) << message.toStdString();
        EXPECT_EQ(lines[1], QStringLiteral("Source \"Скриптовый\""));
        EXPECT_TRUE(lines[2].contains(QString::fromUtf8(c.description))) << message.toStdString();
    }
}

TEST_F(StoredReportScriptTest, AnotherLanguageIsRefusedBeforeAnythingRuns)
{
    TFReportForm form(SessionReportSetup());
    QByteArray text = mrl::codepage::toCp1251(scriptedReportText(QStringLiteral("Set(\"Заголовок\", 1)")));
    // The replacement works on the encoded bytes, as these Latin letters and quotes are the same
    // in code page 1251.
    text.replace("'JScript'", "'VBScript'");
    form.Load({1, QStringLiteral("Скриптовый"), pr::writeStoredReport(pr::formFromText(text)), true});
    bool shown = false;
    // The assignment records that a dialog was opened and also accepts it. The flag must stay
    // false, which shows that the language is checked before the dialog page.
    SetDialogPageRunner([&shown](QDialog &, TfrxDialogPage &) { return shown = true; });
    EXPECT_THROW(form.Prepare(), mrl::Error);
    EXPECT_FALSE(shown);
}

} // namespace
} // namespace tvrx
