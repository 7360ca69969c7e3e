/*
 * Sets up a complete scene for inspector tests: a design document loaded from text, a fake host, a
 * change manager and a real inspector working on them. show() puts an element into the host's
 * selection and hands the same one to the inspector. What the inspector does in return is read
 * from the document, from the host's change counter and command list, and from the collected
 * messages. The message responder lives outside the scene's members, so the scene installs it when
 * built and clears it when destroyed.
 */
#pragma once
// A design document of every element class the inspector has a page for,
// and a host that stands for the design window.

#include "tvrx_cs/printforms/inspector/ObjectInspector.h"
#include "tvrx_cs/printforms/inspector/model/InspectorPages.h"
#include "tvrx_cs/printforms/inspector/model/ObjectManager.h"

#include "clientui/MessageDlg.h"
#include "platform/base/CodePage.h"
#include "platform/print/FormDocument.h"

#include <memory>

namespace tvrx::testing {

// Every value the pages edit is in the stream (each reference names
// another element than the one the tests pick), with one the program does
// not know ("FutureSwitch").
inline QByteArray InspectorFixtureText()
{
    // Converted to Windows-1251 because the captions hold Cyrillic text. Nesting gives the owner:
    // bands lie in the report and labels in bands, while data sets and sources sit on the form.
    // Some references point forward, as Report1 names Source1 long before it is declared, so they
    // can be resolved only once the later object exists. Source1 reads Query1, whose own
    // DataSource is Source2, which reads Table1. Renaming an object here means changing each
    // reference to it as well.
    return mrl::codepage::toCp1251(QStringLiteral(
        "object TIDesignForm\n"
        "  object Report1: TQuickReport\n"
        "    DataSource = Source1\n"
        "    Columns = 1\n"
        "    ColumnMarginMM = 0\n"
        "    LeftMarginMM = 0\n"
        "    Orientation = poPortrait\n"
        "    PaperSize = Default\n"
        "    ReportTitle = ''\n"
        "    LeftOffsetMM = 0\n"
        "    TopOffsetMM = 0\n"
        "    PageFrame.DrawTop = False\n"
        "    PageFrame.Width = 1\n"
        "    object Title: TQRBand\n"
        "      Left = 0\n"
        "      Top = 0\n"
        "      Width = 700\n"
        "      Height = 40\n"
        "      BandType = rbTitle\n"
        "      Ruler = qrrNone\n"
        "      LinkBand = Title\n"
        "      ForceNewPage = False\n"
        "      Enabled = True\n"
        "      Frame.DrawTop = False\n"
        "      Frame.DrawLeft = False\n"
        "      Frame.Width = 1\n"
        "      FutureSwitch = 7\n"
        "      object Label1: TProgLabel\n"
        "        Left = 8\n"
        "        Top = 8\n"
        "        Caption = 'Счет'\n"
        "        AlignToBand = False\n"
        "        AutoSize = True\n"
        "        PrintEvent = peBeforePrint\n"
        "        TargetBand = Title\n"
        "        Alignment = taLeftJustify\n"
        "        Visible = True\n"
        "      end\n"
        "      object Sys1: TQRSysData\n"
        "        Text = 'Стр.'\n"
        "        Data = qrsTime\n"
        "      end\n"
        "      object Shape1: TQRShape\n"
        "        Shape = qrsRectangle\n"
        "        Pen.Width = 1\n"
        "      end\n"
        "    end\n"
        "    object Detail: TQRBand\n"
        "      Top = 40\n"
        "      Height = 20\n"
        "      BandType = rbDetail\n"
        "      object Text1: TQRDBText\n"
        "        DataSource = Source1\n"
        "        DataField = 'NAME'\n"
        "        AutoStretch = False\n"
        "      end\n"
        "      object Calc1: TQRDBCalc\n"
        "        DataSource = Source1\n"
        "        DataField = 'QTY'\n"
        "        Operation = qrcSum\n"
        "        ResetBand = Detail\n"
        "        PrintMask = ''\n"
        "      end\n"
        "      object Group1: TQRGroup\n"
        "        DataSource = Source1\n"
        "        DataField = 'NAME_SCLAD'\n"
        "        HeaderBand = Title\n"
        "        Level = 0\n"
        "      end\n"
        "      object Link1: TQRDetailLink\n"
        "        DataSource = Source1\n"
        "        DetailBand = Title\n"
        "        Master = Report1\n"
        "        PrintBefore = False\n"
        "      end\n"
        "      object Image1: TImage\n"
        "        Center = False\n"
        "        Stretch = False\n"
        "      end\n"
        "      object Memo1: TProgMemo\n"
        "        Lines.Strings = ('one')\n"
        "        WordWrap = True\n"
        "        StretchBand = False\n"
        "        PrintEvent = peBeforePrint\n"
        "      end\n"
        "    end\n"
        "  end\n"
        "  object Script1: TQRScripter\n"
        "    ScriptLanguage = 'VBScript'\n"
        "    ImplBinding = False\n"
        "  end\n"
        "  object Source1: TDataSource\n"
        "    DataSet = Query1\n"
        "  end\n"
        "  object Source2: TDataSource\n"
        "    DataSet = Table1\n"
        "  end\n"
        "  object Query1: TQuery\n"
        "    DatabaseName = 'MarelMain'\n"
        "    DataSource = Source2\n"
        "    SQL.Strings = ('SELECT NAME_SCLAD, 1 AS QTY FROM SCLAD_R WHERE ID_SCLAD > :MINID')\n"
        "  end\n"
        "  object Table1: TTable\n"
        "    DatabaseName = 'MarelMain'\n"
        "    TableName = 'SCLAD_R'\n"
        "    IndexName = ''\n"
        "    MasterFields = ''\n"
        "    IndexFieldNames = ''\n"
        "    MasterSource = Source2\n"
        "  end\n"
        "  object Proc1: TStoredProc\n"
        "    DatabaseName = 'MarelMain'\n"
        "    StoredProcName = ''\n"
        "  end\n"
        "end\n"));
}

// The design window as the inspector sees it: one document, a selection,
// and what the inspector told it.
class FakeDesignerHost : public TInspectorHost {
public:
    // Borrowed from the scene, which owns the document.
    mrl::print::TIDesignForm *doc = nullptr;
    QObject *selection = nullptr;
    // Counts notifications, not elements: two edits of one element give 2.
    int changes = 0;
    // A log of the calls in order, with an open recorded together with its path.
    QStringList commands;

    mrl::print::TIDesignForm *document() const override { return doc; }
    QObject *selected() const override { return selection; }
    // Only records the selection. The inspector is not called back, so a test that wants the
    // element shown calls ShowElement or the scene's show().
    void select(QObject *element) override { selection = element; }
    void elementChanged(QObject *) override { ++changes; }
    void newDocument() override { commands << "new"; }
    void openDocument(const QString &path) override { commands << "open " + path; }
    bool save(bool askName) override
    {
        // save(true) is logged as "save as" and save(false) as "save"; both report success to the
        // caller.
        commands << (askName ? "save as" : "save");
        return true;
    }
    void preview() override { commands << "preview"; }
    void leaveDesigner() override { commands << "leave"; }
};

// The fixture's document in an inspector, with the messages it showed.
struct InspectorScene {
    // Member order matters, because destruction runs backwards: the inspector goes before the
    // manager and host it was given, and the document goes last, after everything that points to
    // it.
    std::unique_ptr<mrl::print::TIDesignForm> doc;
    FakeDesignerHost host;
    TObjectManager manager;
    std::unique_ptr<TObjectInspector> inspector;
    QStringList messages;

    InspectorScene()
    {
        // Comes before loading, since the text names its elements by class.
        mrl::print::RegisterElementClasses();
        doc = mrl::print::LoadDesignDocument(InspectorFixtureText(), false, QStringLiteral("fixture.txt"));
        host.doc = doc.get();
        // The inspector does not exist yet, so it does not receive the reloadElements signal this
        // call emits.
        manager.SetDocument(doc.get());
        inspector = std::make_unique<TObjectInspector>(host, manager);
        // Records the text and answers Ok to each request. The lambda holds this, so it must not
        // outlive the scene; a message shown during the inspector's construction comes too early
        // to be recorded.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
    }
    // Runs before the members are destroyed, so the responder is gone by the time messages is.
    ~InspectorScene() { SetMessageResponder({}); }
    // host.doc and the responder point into this very object. Declaring the copy operations
    // deleted also keeps the compiler from generating moves, which would leave the responder with
    // the old address.
    InspectorScene(const InspectorScene &) = delete;
    InspectorScene &operator=(const InspectorScene &) = delete;

    // Selects the element of that name in the window and shows it.
    void show(const QString &name)
    {
        // The host's selection is set first, so an inspector that asks selected() during
        // ShowElement gets the same element.
        host.selection = doc->findElement(name);
        inspector->ShowElement(host.selection);
    }
};

} // namespace tvrx::testing
