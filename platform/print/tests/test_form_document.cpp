// Print-form documents: elements created by class name with the old
// classes mapped, references resolved after the whole stream, unknown
// values kept, and a template written back as it was read.

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/print/FormDocument.h"
#include "platform/print/StoredReport.h"
#include "platform/print/StoredReportDocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace pr = mrl::print;

// Fixture for documents that need no database. The class registration is repeated before every
// test, since loading looks elements up by class name.
class FormDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { pr::RegisterElementClasses(); }

    // Loads a template given as text; the name "test.txt" is the one load errors quote.
    static std::unique_ptr<pr::TIDesignForm> fromText(const QByteArray &text)
    {
        return pr::LoadRunDocument(text, false, QStringLiteral("test.txt"));
    }
    // Message of a failed load. A template that loads after all gives "<loaded>", which matches no
    // expected message and shows up readably in the failure.
    static QString loadError(const QByteArray &text)
    {
        try {
            fromText(text);
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return QStringLiteral("<loaded>");
    }
};

// A report over a data source declared after the elements that use it,
// in the old classes, with a value the element model does not know.
const QByteArray oldClassesForm = mrl::codepage::toCp1251(QStringLiteral("object TIDesignForm\n"
                                  "  Left = 10\n"
                                  "  Caption = 'Form'\n"
                                  "  Unknown.Thing = 2.5\n"
                                  "  object Band1: TQRBand\n"
                                  "    Height = 40\n"
                                  "    BandType = rbDetail\n"
                                  "    Frame.DrawTop = True\n"
                                  "    object L1: TQRLabel\n"
                                  "      Caption = 'No <<НОМЕР>>'\n"
                                  "      NotOurs = 'kept'\n"
                                  "    end\n"
                                  "    object M1: TQRMemo\n"
                                  "      Lines.Strings = (\n"
                                  "        'one'\n"
                                  "        'two')\n"
                                  "    end\n"
                                  "    object M2: TStretchMemo\n"
                                  "    end\n"
                                  "    object T1: TStretchDBText\n"
                                  "      DataSource = Source1\n"
                                  "      DataField = 'NAME'\n"
                                  "    end\n"
                                  "  end\n"
                                  "  object QuickReport1: TQuickReport\n"
                                  "    DataSource = Source1\n"
                                  "  end\n"
                                  "  object Source1: TDataSource\n"
                                  "  end\n"
                                  "end\n"));

TEST_F(FormDocumentTest, OldClassesLoadAsProgramElementsAndAreWrittenUnderTheirNewNames)
{
    const auto doc = fromText(oldClassesForm);
    EXPECT_EQ(doc->Tag, pr::TIDesignForm::DocumentTag);
    // The element is L1 in the stream; the lookup by "l1" ignores case. Its class there is
    // TQRLabel, and the cast shows that a TProgLabel was created for it.
    auto *label = qobject_cast<pr::TProgLabel *>(doc->findElement(QStringLiteral("l1")));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption, QStringLiteral("No <<НОМЕР>>"));
    auto *memo = qobject_cast<pr::TProgMemo *>(doc->findElement(QStringLiteral("M1")));
    ASSERT_NE(memo, nullptr);
    // The path Lines.Strings leads through the memo's lines() sub-object to its list, one entry
    // for each quoted line.
    EXPECT_EQ(memo->lines()->Strings, QStringList({QStringLiteral("one"), QStringLiteral("two")}));
    // TQRMemo and TStretchMemo both become TProgMemo, so the saved text no longer tells which of
    // the two an element came from.
    EXPECT_NE(qobject_cast<pr::TProgMemo *>(doc->findElement(QStringLiteral("M2"))), nullptr);
    auto *text = qobject_cast<pr::TQRDBText *>(doc->findElement(QStringLiteral("T1")));
    ASSERT_NE(text, nullptr);
    auto *band = qobject_cast<pr::TQRBand *>(doc->findElement(QStringLiteral("Band1")));
    EXPECT_TRUE(band->frame()->DrawTop);
    EXPECT_EQ(band->BandType, QStringLiteral("rbDetail"));

    // a reference to an element read later is bound once the stream ends
    EXPECT_EQ(text->DataSource, doc->findElement(QStringLiteral("Source1")));
    EXPECT_EQ(doc->FindReport()->DataSource, doc->findElement(QStringLiteral("Source1")));

    // Saved as text, which carries no resource name, hence the empty second argument.
    const QByteArray saved = doc->save(false, {});
    QByteArray expected = oldClassesForm;
    // Only class names may differ from the source. Everything else, the values unknown to the
    // elements included, has to come back in its place with the same layout. No new name contains
    // an old one, so the order of the replacements does not matter.
    expected.replace("TQRLabel", "TProgLabel").replace("TQRMemo", "TProgMemo").replace("TStretchMemo", "TProgMemo");
    expected.replace("TStretchDBText", "TQRDBText");
    EXPECT_EQ(saved, expected) << saved.toStdString();
}

TEST_F(FormDocumentTest, TemplatesWriteBackAsTheyWereRead)
{
    // our own text: the same text again
    const auto ours = fromText(oldClassesForm);
    // The first save already puts the new class names in, so the second round is compared with
    // that text and not with the source.
    const QByteArray text = ours->save(false, {});
    EXPECT_EQ(fromText(text)->save(false, {}), text);

    // a foreign text (Windows-1251 letters as they are, joined strings):
    // the binary it converts to
    const QByteArray foreign = mrl::codepage::toCp1251(QStringLiteral("object TIDesignForm\r\n"
                                                                      "  Caption = 'Счет' + 'а'\r\n"
                                                                      "  Height = $7F\r\n"
                                                                      "  object QuickReport1: TQuickReport\r\n"
                                                                      "    Orientation = poLandscape\r\n"
                                                                      "  end\r\n"
                                                                      "end\r\n"));
    // Compared in binary, because the joined string and the hexadecimal number are spellings that
    // the values do not keep: 'Счет' + 'а' is just "Счета" once read. The direct conversion of the
    // same text gives the expected bytes, under the same resource name.
    EXPECT_EQ(fromText(foreign)->save(true, "TIDESIGNFORM"), pr::formTextToResource(foreign));

    // a reference spelt in another case than its element keeps its spelling
    const QByteArray lower = "object TIDesignForm\n  object QuickReport1: TQuickReport\n    DataSource = source1\n"
                             "  end\n  object Source1: TDataSource\n  end\nend\n";
    // The reference is bound to Source1 but has to be written as "source1", so an untouched
    // reference keeps the spelling it was read with instead of taking the element's name.
    EXPECT_EQ(fromText(lower)->save(false, {}), lower);

    // a query's parameter list, streamed as a collection: kept as it was
    const QByteArray params = pr::formTextToResource(
        "object TIDesignForm\n  object Query1: TQuery\n    SQL.Strings = ('select :ID')\n"
        "    ParamData = <\n      item\n        DataType = ftInteger\n        Name = 'ID'\n"
        "        ParamType = ptUnknown\n      end>\n  end\nend\n");
    EXPECT_EQ(pr::LoadRunDocument(params, true)->save(true, "TIDESIGNFORM"), params);

    // a binary template: byte for byte
    QByteArray current = oldClassesForm;
    // The replacements edit in place, so they work on a copy of the shared constant. With the new
    // class names already in the input, loading has nothing to rename and the bytes can match
    // exactly.
    const QByteArray binary = pr::formTextToResource(current.replace("TQRLabel", "TProgLabel")
                                                         .replace("TQRMemo", "TProgMemo")
                                                         .replace("TStretchMemo", "TProgMemo")
                                                         .replace("TStretchDBText", "TQRDBText"));
    EXPECT_EQ(pr::LoadRunDocument(binary, true)->save(true, "TIDESIGNFORM"), binary);
}

// A changed value is written into the entry it was read from. Height goes from 40, which fits one
// byte, to 300, which needs the two-byte kind, so the type has to follow the new value and not the
// old entry.
TEST_F(FormDocumentTest, ChangedValueKeepsItsPlaceAndTakesTheTypeItNeeds)
{
    const auto doc = fromText(oldClassesForm);
    auto *band = qobject_cast<pr::TQRBand *>(doc->findElement(QStringLiteral("Band1")));
    band->Height = 300;
    band->frame()->DrawTop = false;
    const pr::FormObject root = pr::formFromText(doc->save(false, {}));
    const pr::FormObject &saved = root.children.at(0);
    // Height, BandType and Frame.DrawTop: the same three entries as before. Turning DrawTop off
    // rewrites its entry as False and does not drop it.
    ASSERT_EQ(saved.properties.size(), 3);
    EXPECT_EQ(saved.properties[0].name, "Height");
    EXPECT_EQ(saved.properties[0].value.type, pr::FormValueType::Int16);
    EXPECT_EQ(saved.properties[0].value.integer, 300);
    EXPECT_EQ(saved.properties[2].value.type, pr::FormValueType::False);
    // the unknown value stays where it was, with its type
    EXPECT_EQ(root.properties.at(2).name, "Unknown.Thing");
    EXPECT_EQ(root.properties.at(2).value.type, pr::FormValueType::Extended);
}

// Elements of one class one after another name their paths in other
// orders, other paths at the same place, a sub-object's or an unknown one
// where the one before had its own: each value reaches its own member, and
// a changed one is written back in its own entry.
TEST_F(FormDocumentTest, ElementsOfOneClassNamingTheirPathsInOtherOrdersGetTheirOwnValues)
{
    // L1 sets the order Left, Top, Caption. L2 swaps the first two, L3 starts with a sub-object's
    // path, and L4 starts with an unknown one after a memo of another class. A value placed by its
    // position in the previous element would land in the wrong member. L2 has the old class name
    // but is the same class once loaded.
    const QByteArray text = "object TIDesignForm\n"
                            "  object Band1: TQRBand\n    Height = 200\n"
                            "    object L1: TProgLabel\n      Left = 1\n      Top = 2\n      Caption = 'a'\n    end\n"
                            "    object L2: TQRLabel\n      Top = 12\n      Left = 11\n      Font.Name = 'Arial'\n    end\n"
                            "    object L3: TProgLabel\n      Font.Height = -13\n      Left = 21\n      Caption = 'c'\n"
                            "    end\n"
                            "    object M1: TQRMemo\n      Left = 31\n      Top = 32\n    end\n"
                            "    object L4: TProgLabel\n      Mystery = 5\n      Top = 42\n      Font.Name = 'Times'\n"
                            "    end\n"
                            "  end\n"
                            "end\n";
    const auto doc = fromText(text);
    const auto label = [&doc](const char *name) {
        return qobject_cast<pr::TProgLabel *>(doc->findElement(QLatin1String(name)));
    };
    // Some entries stand for "the class's own value": a height of -11, a font name beginning with
    // A, and an empty caption. The loop compares those with a fresh label, and the others
    // literally.
    struct Expected {
        const char *name;
        int left, top, fontHeight;
        const char *fontName, *caption;
    } const expected[] = {
        {"L1", 1, 2, -11, "Arial", "a"},
        {"L2", 11, 12, -11, "Arial", ""},
        {"L3", 21, 0, -13, "Arial", "c"},
        {"L4", 0, 42, -11, "Times", ""},
    };
    // Never changed, so it shows what a label holds when the stream names nothing.
    const pr::TProgLabel fresh;
    for (const Expected &e : expected) {
        pr::TProgLabel *l = label(e.name);
        ASSERT_TRUE(l) << e.name;
        EXPECT_EQ(l->Left, e.left) << e.name;
        EXPECT_EQ(l->Top, e.top) << e.name;
        // For L3 the height is -13 and is checked as such; for L1, L2 and L4 the stream gives no
        // height, so the fresh label's one is expected.
        EXPECT_EQ(l->font()->Height, e.fontHeight == -11 ? fresh.font()->Height : e.fontHeight) << e.name;
        // Only "Times" of L4 is compared as written. L2 names Arial itself but is checked against
        // the fresh label too, so this relies on Arial being the class's own font.
        EXPECT_EQ(l->font()->Name, *e.fontName == 'A' ? fresh.font()->Name : QLatin1String(e.fontName)) << e.name;
        EXPECT_EQ(l->Caption, *e.caption ? QLatin1String(e.caption) : fresh.Caption) << e.name;
    }
    // The base class that holds Left and Top is enough here, whichever memo class was created.
    auto *memo = qobject_cast<pr::FormControl *>(doc->findElement(QStringLiteral("M1")));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->Left, 31);
    EXPECT_EQ(memo->Top, 32);
    // The source is parsed and written again to get the writer's own layout; after that only the
    // two old class names differ.
    EXPECT_EQ(doc->save(false, {}), pr::formToText(pr::formFromText(text)).replace("TQRLabel", "TProgLabel")
                                           .replace("TQRMemo", "TProgMemo"))
        << "unchanged: as read";

    // One change in each of three labels, at places 1, 0 and 1 of their entries, so writing by the
    // order of another element would show.
    label("L2")->Left = 15;
    label("L3")->font()->Height = -20;
    label("L4")->Top = 44;
    const pr::FormObject band = pr::formFromText(doc->save(false, {})).children.at(0);
    // The element counts the band's children in stream order, with the memo at 3 and L4 at 4; the
    // place counts the entries of that element. The entry is returned as a copy.
    const auto value = [&band](int element, int place) { return band.children.at(element).properties.at(place); };
    // L2 was read as Top, Left, Font.Name. Left at place 1 takes 15, while Top at place 0 keeps
    // 12.
    EXPECT_EQ(value(1, 1).name, "Left");
    EXPECT_EQ(value(1, 1).value.integer, 15);
    EXPECT_EQ(value(1, 0).value.integer, 12);
    EXPECT_EQ(value(2, 0).name, "Font.Height");
    EXPECT_EQ(value(2, 0).value.integer, -20);
    EXPECT_EQ(value(2, 1).value.integer, 21);
    // The unknown entry still comes first and the new Top of 44 is in the second place. The count
    // of three shows that the change did not add an entry next to the old one.
    EXPECT_EQ(value(4, 0).name, "Mystery");
    EXPECT_EQ(value(4, 1).value.integer, 44);
    EXPECT_EQ(band.children.at(4).properties.size(), 3);
}

// Each kind of value a template holds reaches its member as read (the
// members of type QVariant included), and changed ones are read back.
TEST_F(FormDocumentTest, EachKindOfValueReachesItsMemberAndComesBackChanged)
{
    // The kinds covered are a fraction, an identifier, a whole number, a flag and a set, both in
    // the elements and in their font and frame sub-objects.
    const QByteArray text = "object TIDesignForm\n"
                            "  object QuickReport1: TQuickReport\n    LeftMarginMM = 12.5\n    PaperSize = A4\n  end\n"
                            "  object Band1: TQRBand\n    Height = 40\n    ForceNewPage = True\n    Color = 255\n"
                            "    BandType = rbDetail\n    Font.Color = clRed\n    Font.Style = [fsBold, fsItalic]\n"
                            "    Frame.DrawTop = True\n  end\n"
                            "end\n";
    auto doc = fromText(text);
    auto *report = qobject_cast<pr::TQuickReport *>(doc->findElement(QStringLiteral("QuickReport1")));
    auto *band = qobject_cast<pr::TQRBand *>(doc->findElement(QStringLiteral("Band1")));
    ASSERT_TRUE(report && band);
    EXPECT_DOUBLE_EQ(report->LeftMarginMM, 12.5);
    EXPECT_EQ(report->PaperSize, QVariant(QStringLiteral("A4")));
    EXPECT_EQ(band->Height, 40);
    EXPECT_TRUE(band->ForceNewPage);
    // A QVariant member takes the kind the stream has: Color = 255 arrives as a whole number,
    // while the font's clRed stays a string and is not turned into a colour number.
    EXPECT_EQ(band->Color, QVariant(qlonglong(255)));
    EXPECT_EQ(band->BandType, QStringLiteral("rbDetail"));
    EXPECT_EQ(band->font()->Color, QVariant(QStringLiteral("clRed")));
    EXPECT_EQ(band->font()->Style, (QStringList{QStringLiteral("fsBold"), QStringLiteral("fsItalic")}));
    EXPECT_TRUE(band->frame()->DrawTop);
    EXPECT_EQ(doc->save(false, {}), pr::formToText(pr::formFromText(text))) << "unchanged: as read";

    // A whole number in a member of type double: whichever kind it is written in, it has to be
    // read back as 20.
    report->LeftMarginMM = 20;
    report->PaperSize = QStringLiteral("A5");
    band->ForceNewPage = false;
    band->Color = qlonglong(65280);
    band->font()->Color = QStringLiteral("clBlue");
    band->font()->Style = QStringList{QStringLiteral("fsItalic")};
    // DrawBottom has no entry in the source, so it has to be added, while DrawTop beside it stays
    // as read.
    band->frame()->DrawBottom = true;
    // This time through the binary form. The two pointers are then moved to the elements of the
    // new document, so the checks below do not look at the values just assigned.
    auto back = pr::LoadRunDocument(doc->save(true, "A.RPT"), true);
    report = qobject_cast<pr::TQuickReport *>(back->findElement(QStringLiteral("QuickReport1")));
    band = qobject_cast<pr::TQRBand *>(back->findElement(QStringLiteral("Band1")));
    ASSERT_TRUE(report && band);
    EXPECT_DOUBLE_EQ(report->LeftMarginMM, 20);
    EXPECT_EQ(report->PaperSize, QVariant(QStringLiteral("A5")));
    EXPECT_FALSE(band->ForceNewPage);
    EXPECT_EQ(band->Color, QVariant(qlonglong(65280)));
    EXPECT_EQ(band->font()->Color, QVariant(QStringLiteral("clBlue")));
    EXPECT_EQ(band->font()->Style, QStringList{QStringLiteral("fsItalic")});
    EXPECT_TRUE(band->frame()->DrawTop);
    EXPECT_TRUE(band->frame()->DrawBottom);
}

// A reference reaches the element findElement finds by its name: in any
// case of its letters, the first of the document when two differ in case
// only, whatever the other references and names around it.
TEST_F(FormDocumentTest, AReferenceReachesTheFirstElementOfItsNameInAnyCase)
{
    const struct Case {
        const char *what;
        QString reference;
        QStringList sources; // the data sources' names, in the stream's order
        int reached;         // the index of the one the report's DataSource reaches
    } cases[] = {
        {"as spelt", QStringLiteral("Source2"), {QStringLiteral("Source1"), QStringLiteral("Source2")}, 1},
        {"another case", QStringLiteral("sOURCE2"), {QStringLiteral("Source1"), QStringLiteral("Source2")}, 1},
        {"the first of two spellings", QStringLiteral("src"), {QStringLiteral("Other"), QStringLiteral("SRC"), QStringLiteral("Src")}, 1},
        {"names of one start", QStringLiteral("data_source_1"), {QStringLiteral("Data_Source_10"), QStringLiteral("DATA_SOURCE_1")}, 1},
        {"a longer name of the same start", QStringLiteral("S"), {QStringLiteral("Sx"), QStringLiteral("s")}, 1},
    };
    // For "src" both SRC and Src match, and SRC at index 1 wins as the earlier one. For
    // "data_source_1" the name before it, Data_Source_10, only begins the same, so the whole name
    // has to be compared and not a prefix.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString text = QStringLiteral("object TIDesignForm\n  object QuickReport1: TQuickReport\n    DataSource = %1\n  end\n")
                           .arg(c.reference);
        // references of another name, to be resolved alongside: the last
        // element of the document
        for (const QString &name : c.sources)
            text += QStringLiteral("  object %1: TDataSource\n    DataSet = last\n  end\n").arg(name);
        // Declared after everything that refers to it. The sources name it "last", so these
        // references differ in case as well and are resolved in the same pass as the report's.
        text += QStringLiteral("  object Last: TQuery\n  end\n");
        text += QStringLiteral("end\n");
        const auto doc = fromText(text.toLatin1());
        auto *report = qobject_cast<pr::TQuickReport *>(doc->findElement(QStringLiteral("QuickReport1")));
        ASSERT_TRUE(report);
        const QList<pr::FormElement *> all = doc->allElements();
        pr::FormElement *expected = nullptr;
        // The expected element is found by an exact comparison of names, independent of the lookup
        // under test; this also keeps SRC and Src apart.
        for (pr::FormElement *e : all)
            if (e->objectName() == c.sources.at(c.reached))
                expected = e;
        ASSERT_TRUE(expected);
        EXPECT_EQ(report->DataSource, expected);
        EXPECT_EQ(doc->findElement(c.reference), expected) << "as findElement finds it";
        for (pr::FormElement *e : all)
            if (auto *source = qobject_cast<pr::TDataSource *>(e)) {
                // The query was the last in the stream and allElements() follows the stream, so
                // the last of the list is the element meant by "last".
                EXPECT_EQ(source->DataSet, all.last()) << e->objectName().toStdString();
            }
    }
}

// A template that cannot be loaded gives an error and no partial document. The messages quote the
// file, the element or both, so that the place can be found in a large template.
TEST_F(FormDocumentTest, BadTemplatesNameFileAndElement)
{
    struct Case {
        const char *what;
        QByteArray text;
        const char *message;
    };
    // TQRPrinter shows that an old class without a replacement is reported under the name in the
    // stream. Visible = 5 shows that a number is not taken for a flag, and DataSource = 1 that a
    // reference has to be a name.
    const Case cases[] = {
        {"unregistered class",
         "object TIDesignForm\n  object Chart1: TDBChart\n  end\nend\n",
         "Шаблон \"test.txt\": Класс TDBChart не зарегистрирован (элемент \"Chart1\")"},
        {"unregistered old class by its own name",
         "object TIDesignForm\n  object X: TQRPrinter\n  end\nend\n", "Класс TQRPrinter не зарегистрирован"},
        {"reference to nothing",
         "object TIDesignForm\n  object T1: TQRDBText\n    DataSource = DataSource1\n  end\nend\n",
         "Элемент \"T1\": нет элемента \"DataSource1\" на форме (свойство DataSource)"},
        {"value of the wrong type",
         "object TIDesignForm\n  object B: TQRBand\n    Visible = 5\n  end\nend\n",
         "Элемент \"B\": неверное значение свойства Visible"},
        {"reference given as a number",
         "object TIDesignForm\n  object Q: TQuickReport\n    DataSource = 1\n  end\nend\n",
         "Элемент \"Q\": неверное значение свойства DataSource"},
        {"damaged text", "object TIDesignForm\n  Caption = 'x\nend\n", "Шаблон \"test.txt\": Ошибка в тексте шаблона"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The second load is only for the failure text; the streamed part is evaluated when the
        // check fails.
        EXPECT_TRUE(loadError(c.text).contains(QString::fromUtf8(c.message))) << loadError(c.text).toStdString();
    }
}

TEST_F(FormDocumentTest, ReportAndNames)
{
    // The names leave a gap between 1 and 3 for the naming check below, and there is no report
    // element.
    const auto empty = fromText("object TIDesignForm\n  object QRBand1: TQRBand\n  end\n"
                                "  object QRBand3: TQRBand\n  end\nend\n");
    try {
        // A form without a report gives an error, so callers get no null pointer to check.
        empty->FindReport();
        ADD_FAILURE() << "found a report";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Нет элемента \"Отчет\" на форме"));
    }
    // The name is the class name without its T plus the lowest free number: 1 and 3 are taken,
    // which gives QRBand2. No element is called ProgLabel1, so that series starts at 1.
    EXPECT_EQ(empty->UniqueElementName("TQRBand"), QStringLiteral("QRBand2"));
    EXPECT_EQ(empty->UniqueElementName("TProgLabel"), QStringLiteral("ProgLabel1"));

    // a scripted report counts as the report
    const auto scripted = fromText("object TIDesignForm\n  object S: TQRScripter\n  end\nend\n");
    EXPECT_NE(qobject_cast<pr::TQRScripter *>(scripted->FindReport()), nullptr);
}

TEST_F(FormDocumentTest, FactoryScopePutsTheDefaultBackOnEveryWayOut)
{
    // A local class without meta-object data of its own, so it can be told from the default
    // document only by dynamic_cast.
    struct Marked : pr::TIDesignForm {};
    const auto marked = [](int) -> std::unique_ptr<pr::TIDesignForm> { return std::make_unique<Marked>(); };
    // Creates a document through whichever factory is in force and drops it at once.
    const auto isDefault = [] { return dynamic_cast<Marked *>(pr::CreateDesignDocument(1).get()) == nullptr; };
    try {
        // Declared inside the try, so leaving the block by an exception destroys the scope before
        // the check after the handler.
        pr::DocumentFactoryScope scope(marked);
        EXPECT_FALSE(isDefault());
        throw mrl::Abort();
    } catch (const mrl::Abort &) {
    }
    EXPECT_TRUE(isDefault());
    try {
        pr::DocumentFactoryScope scope(marked);
        // Here the exception comes out of the loader itself, at the unregistered class, while the
        // replaced factory is in force.
        pr::LoadRunDocument("object TIDesignForm\n  object X: TNoSuch\n  end\nend\n", false);
    } catch (const mrl::Error &) {
    }
    EXPECT_TRUE(isDefault());
    // The marked factory ignores the mode and would return a document for 2 as well, so the null
    // confirms that the default factory is back. Mode 0 is the one for designing.
    EXPECT_EQ(pr::CreateDesignDocument(2), nullptr);
    EXPECT_TRUE(pr::CreateDesignDocument(0)->designing());
}

// The extension .txt in any case of letters gives text; the other two give a binary resource named
// after the file in capitals, so a.rpt carries "A.RPT". One document is saved four times, and its
// path follows the last save.
TEST_F(FormDocumentTest, SaveToFileChoosesTheFormByExtension)
{
    QTemporaryDir dir;
    const auto doc = pr::LoadDesignDocument(oldClassesForm, false);
    struct Case {
        const char *file;
        bool text;
        QByteArray header;
    };
    for (const Case &c : {Case{"a.txt", true, {}}, Case{"b.TXT", true, {}}, Case{"a.rpt", false, "A.RPT"},
                          Case{"a.dat", false, "A.DAT"}}) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        doc->SaveToFile(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        if (c.text)
            EXPECT_TRUE(bytes.startsWith("object TIDesignForm"));
        else
            EXPECT_EQ(pr::formResourceName(bytes), c.header);
        EXPECT_EQ(doc->documentPath(), path);
        // Reading back chooses the right form for each file. Both sides are written as text, so
        // the resource name does not enter the comparison.
        EXPECT_EQ(pr::OpenRunDocumentFile(path)->save(false, {}), doc->save(false, {}));
    }
    try {
        pr::OpenRunDocumentFile(dir.filePath(QStringLiteral("missing.rpt")));
        ADD_FAILURE() << "opened";
    } catch (const mrl::Error &e) {
        // The error has to name the file that could not be opened.
        EXPECT_TRUE(e.message().contains(QStringLiteral("missing.rpt"))) << e.message().toStdString();
    }
}

// A file read once gives the class it was saved from and opens from that
// record, the file no longer needed; what fails names the file as opening
// it does, whether reading, parsing or loading.
TEST_F(FormDocumentTest, AFormFileIsReadOnceForItsClassAndItsDocument)
{
    QTemporaryDir dir;
    // Written in exactly the layout that save() produces, so that the document can be compared
    // with it byte for byte.
    const QByteArray text = "object TMarkedForm\n  Caption = 'Накладная'\n  object QuickReport1: TQuickReport\n  end\nend\n";
    // The file object is destroyed on return, which closes the file and puts its bytes on disk
    // before a reader opens it. The check is the non-fatal one because a fatal one cannot stand in
    // a function that returns a value.
    const auto write = [&](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    // Builds on the standard document and gives it the class name of the test's root object. The
    // standard function may return null for a mode, and that null is passed on.
    const auto marked = [](int mode) {
        std::unique_ptr<pr::TIDesignForm> doc = pr::CreateIDesignDocument(mode);
        if (doc)
            doc->setClassName("TMarkedForm");
        return doc;
    };
    // Run on the spot, so the marked factory is in force only while the binary is made.
    const QByteArray binary = [&] {
        pr::DocumentFactoryScope scope(marked);
        return pr::LoadRunDocument(text, false)->save(true, "F.RPT");
    }();
    for (const auto &[name, bytes] : {std::pair{"f.txt", text}, {"f.rpt", binary}}) {
        SCOPED_TRACE(name);
        const QString path = write(name, bytes);
        const pr::FormObject root = pr::ReadFormFile(path);
        EXPECT_EQ(root.className, "TMarkedForm");
        // With the file gone, opening can rely only on the record; the path passed along serves as
        // the document's name.
        ASSERT_TRUE(QFile::remove(path));
        // Created anew in each pass and gone at its end, so the failure cases below run with the
        // default factory.
        pr::DocumentFactoryScope scope(marked);
        const std::unique_ptr<pr::TIDesignForm> doc = pr::OpenDesignDocumentFile(root, path);
        EXPECT_TRUE(doc->designing());
        EXPECT_EQ(doc->documentPath(), path);
        EXPECT_EQ(doc->save(false, {}), text);
    }
    // The messages hold a place for the full path, which is known only once the temporary folder
    // exists. The first three cases fail while the file is read or parsed, the last one only while
    // the elements are created.
    const struct {
        const char *name;
        QByteArray bytes; // empty: no file
        const char *message;
    } cases[] = {
        {"missing.rpt", {}, "Не удалось открыть шаблон \"%1\""},
        {"cut.rpt", binary.left(40), "Шаблон \"%1\": "},
        {"damaged.txt", "object TMarkedForm\n  Caption = 'x\nend\n", "Шаблон \"%1\": Ошибка в тексте шаблона"},
        {"unknown.txt", "object TMarkedForm\n  object C: TDBChart\n  end\nend\n",
         "Шаблон \"%1\": Класс TDBChart не зарегистрирован"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // For the case without bytes the path is made up but no file is written.
        const QString path = c.bytes.isEmpty() ? dir.filePath(QString::fromLatin1(c.name)) : write(c.name, c.bytes);
        const QString message = QString::fromUtf8(c.message).arg(path);
        QString opened, loaded;
        try {
            pr::OpenDesignDocumentFile(pr::ReadFormFile(path), path);
        } catch (const mrl::Error &e) {
            loaded = e.message();
        }
        try {
            pr::OpenDesignDocumentFile(path);
        } catch (const mrl::Error &e) {
            opened = e.message();
        }
        // A load that succeeds leaves the message empty and fails here. Only the beginning is
        // fixed; the comparison after it holds both ways of opening to the same full text, detail
        // included.
        EXPECT_TRUE(loaded.startsWith(message)) << loaded.toStdString();
        EXPECT_EQ(loaded, opened);
    }
}

} // namespace

namespace {

// A report of the catalogue opens with every value as it was stored, each
// of its kind (whole numbers of each width, a ten-byte float, identifiers,
// a set, Windows-1251 text, a collection kept unread) and writes the same
// stream back; what does not load names the report.
TEST_F(FormDocumentTest, AStoredReportOpensWithTheValuesItWasStoredWith)
{
    // The whole numbers need different widths: 40 fits one byte, 1000 takes two, and 65280 is
    // above 32767 and takes four.
    const QByteArray text = mrl::codepage::toCp1251(QStringLiteral(
        "object TIDesignForm\n"
        "  Caption = 'Остатки'\n"
        "  object QuickReport1: TQuickReport\n    ReportTitle = 'Остатки по группам'\n    LeftMarginMM = 12.5\n"
        "    PaperSize = A4\n  end\n"
        "  object Band1: TQRBand\n    Height = 40\n    Width = 1000\n    Color = 65280\n    ForceNewPage = True\n"
        "    BandType = rbDetail\n    Font.Style = [fsBold, fsItalic]\n  end\n"
        "  object Query1: TQuery\n    SQL.Strings = ('select :ID')\n"
        "    ParamData = <\n      item\n        DataType = ftInteger\n        Name = 'ID'\n      end>\n  end\n"
        "end\n"));
    // One parsed record feeds both sides: the stored stream that is loaded and the resource the
    // saved document is compared with.
    const pr::FormObject root = pr::formFromText(text);
    const QString name = QStringLiteral("Остатки");
    const std::unique_ptr<pr::TIDesignForm> doc = pr::LoadStoredReportDocument(pr::writeStoredReport(root), true, name);
    auto *report = qobject_cast<pr::TQuickReport *>(doc->findElement(QStringLiteral("QuickReport1")));
    auto *band = qobject_cast<pr::TQRBand *>(doc->findElement(QStringLiteral("Band1")));
    ASSERT_TRUE(report && band);
    EXPECT_EQ(doc->Caption, name);
    EXPECT_EQ(report->ReportTitle, QStringLiteral("Остатки по группам"));
    EXPECT_DOUBLE_EQ(report->LeftMarginMM, 12.5);
    EXPECT_EQ(report->PaperSize, QVariant(QStringLiteral("A4")));
    EXPECT_EQ(band->Height, 40);
    EXPECT_EQ(band->Color, QVariant(qlonglong(65280)));
    EXPECT_TRUE(band->ForceNewPage);
    EXPECT_EQ(band->font()->Style, (QStringList{QStringLiteral("fsBold"), QStringLiteral("fsItalic")}));
    // Covers what the checks above do not name, such as the band's width and the query's parameter
    // collection: any value that changed its kind, place or content would alter the bytes.
    EXPECT_EQ(doc->save(true, "STORED"), pr::writeFormResource(root, "STORED"));

    // The cut stream loses its last eight bytes. Its message is fixed only up to the colon, the
    // reason after it being left open.
    const struct {
        const char *what;
        QByteArray blob;
        QString message;
    } cases[] = {
        {"an element of a class no one registered",
         pr::writeStoredReport(pr::formFromText("object TIDesignForm\n  object C: TDBChart\n  end\nend\n")),
         QStringLiteral("Отчет \"Остатки\" поврежден: Класс TDBChart не зарегистрирован")},
        {"a stream cut short", pr::writeStoredReport(root).chopped(8), QStringLiteral("Отчет \"Остатки\" поврежден: ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Stays empty if the load does not fail, and the check below then reports that case.
        QString message;
        try {
            pr::LoadStoredReportDocument(c.blob, true, name);
        } catch (const mrl::Error &e) {
            message = e.message();
        }
        EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
    }
}

// What the designer changes: values the stream lacked and new elements are
// written, in the kind of value the reader expects back.
TEST_F(FormDocumentTest, ChangedValuesTheStreamLackedAndNewElementsAreWritten)
{
    // L1 has only a caption, so the values set below have no entry of their own to go into and
    // have to be added.
    const QByteArray text = "object TIDesignForm\n"
                            "  object Band1: TQRBand\n"
                            "    Height = 40\n"
                            "    object L1: TProgLabel\n"
                            "      Caption = 'one'\n"
                            "    end\n"
                            "  end\n"
                            "end\n";
    auto doc = fromText(text);
    EXPECT_EQ(doc->save(false, {}), pr::formToText(pr::formFromText(text))) << "unchanged: as read";

    auto *label = qobject_cast<pr::TProgLabel *>(doc->findElement(QStringLiteral("L1")));
    // These values differ from the class's own, which is what gets them written although the
    // stream had no entry for them.
    label->Left = 16;
    label->Alignment = QStringLiteral("taCenter");
    label->font()->Style = QStringList{QStringLiteral("fsBold")};
    label->Transparent = true;
    label->Width = 65; // its class's own value: nothing to write
    auto *band = doc->findElement(QStringLiteral("Band1"));
    // The old class name is mapped here just as in loading, so the element reports the new name
    // and is saved under it.
    auto *added = qobject_cast<pr::TProgLabel *>(pr::CreateFormElement("TQRLabel"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->className(), QByteArray("TProgLabel"));
    // Named before it joins the document. L1 does not use the ProgLabel series, so the result is
    // ProgLabel1, the name looked up after reloading.
    added->setObjectName(doc->UniqueElementName(added->className()));
    // Puts the label under the band, which makes it part of what the document saves and hands its
    // deletion to the band.
    added->setParent(band);
    added->Top = 24;
    added->Caption = QStringLiteral("Итого: <<СУММА>>");
    // A reference set as a pointer; it is written as the name of the element it points to.
    added->TargetBand = band;
    // An unknown class gives null here, unlike in loading, where it is an error.
    EXPECT_EQ(pr::CreateFormElement("TNoSuchThing"), nullptr);

    const QByteArray saved = doc->save(false, {});
    EXPECT_TRUE(saved.contains("Alignment = taCenter")) << saved.constData();
    EXPECT_TRUE(saved.contains("Font.Style = [fsBold]")) << saved.constData();
    EXPECT_TRUE(saved.contains("TargetBand = Band1")) << saved.constData();
    EXPECT_TRUE(saved.contains("Transparent = True")) << saved.constData();
    // The width was assigned the value the class already has, so no entry for it may appear
    // anywhere in the text.
    EXPECT_FALSE(saved.contains("Width")) << saved.constData();
    EXPECT_FALSE(saved.contains("Font.Size")) << "the size is the height's other face";
    // The same flag chooses the form for saving and for reading, so the added entries are checked
    // in both.
    for (const bool binary : {true, false}) {
        auto back = pr::LoadRunDocument(doc->save(binary, "A.RPT"), binary);
        auto *l1 = qobject_cast<pr::TProgLabel *>(back->findElement(QStringLiteral("L1")));
        auto *l2 = qobject_cast<pr::TProgLabel *>(back->findElement(QStringLiteral("ProgLabel1")));
        ASSERT_TRUE(l1 && l2) << binary;
        EXPECT_EQ(l1->Left, 16);
        EXPECT_EQ(l1->Alignment, QStringLiteral("taCenter"));
        EXPECT_EQ(l1->font()->Style, QStringList{QStringLiteral("fsBold")});
        EXPECT_TRUE(l1->Transparent);
        EXPECT_EQ(l2->Top, 24);
        EXPECT_EQ(l2->Caption, QStringLiteral("Итого: <<СУММА>>"));
        // The reference and the parent have to be the band of the reloaded document, found by
        // name, not the one the label was given before saving.
        EXPECT_EQ(l2->TargetBand, back->findElement(QStringLiteral("Band1")));
        EXPECT_EQ(l2->parent(), back->findElement(QStringLiteral("Band1")));
    }
}

} // namespace
