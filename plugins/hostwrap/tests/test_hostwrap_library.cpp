// libhostwrap.so in a host of its own, loaded by absolute path: the wrapper
// each element class gets (from this host's one registry), the connection
// points' codes, sinks in the order of advising with the chain rules of each
// print event, the report's own BeforePrint held back while its wrapper
// lives, the default members of fields and parameters, and a dropped field
// object that takes only its own text function with it.

#include "client/ScriptHost.h"
#include "platform/base/CodePage.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormFixture.h"
#include "plugins/hostwrap/ReportWrappers.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QLibrary>
#include <gtest/gtest.h>

namespace {

namespace pr = mrl::print;
using hostwrap::TClassIntfWrapper;

using CreateClassWrapperFn = void (*)(QObject **, int, pr::FormElement *, QObject *);

// The element names are the keys the tests use to look elements up and to expose wrappers to
// scripts. DS names no data set here and gets its rows from the fixture's [DS] section, while
// Empty stays without one and ByGoods points to Goods. Renaming or retyping an object changes what
// the class table and the chain cases expect.
const char *const HostWrapForm = "object TIDesignForm\n"
                                 "  object Report: TQuickReport\n"
                                 "    DataSource = DS\n"
                                 "  end\n"
                                 "  object DS: TDataSource\n"
                                 "  end\n"
                                 "  object Empty: TDataSource\n"
                                 "  end\n"
                                 "  object Goods: TTable\n"
                                 "  end\n"
                                 "  object ByGoods: TDataSource\n"
                                 "    DataSet = Goods\n"
                                 "  end\n"
                                 "  object Q: TQuery\n"
                                 "  end\n"
                                 "  object Detail: TQRBand\n"
                                 "    BandType = rbDetail\n"
                                 "    object Lbl: TProgLabel\n"
                                 "      Caption = 'текст'\n"
                                 "    end\n"
                                 "    object Memo: TProgMemo\n"
                                 "    end\n"
                                 "    object Name: TQRDBText\n"
                                 "      DataSource = DS\n"
                                 "      DataField = 'NAME'\n"
                                 "    end\n"
                                 "    object Sum: TQRDBCalc\n"
                                 "    end\n"
                                 "    object Box: TQRShape\n"
                                 "    end\n"
                                 "    object Pic: TImage\n"
                                 "    end\n"
                                 "  end\n"
                                 "  object Grp: TQRGroup\n"
                                 "  end\n"
                                 "  object Link: TQRDetailLink\n"
                                 "  end\n"
                                 "end\n";

// Each test gets a fresh document, row set and script host. The wrapper registry belongs to the
// process, so a class registered in one test remains registered for the tests that run after it.
class HostWrapLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pr::RegisterElementClasses();
        m_library.setFileName(QStringLiteral(HOSTWRAP_LIBRARY));
        // A fatal assertion here ends SetUp, and gtest then skips the test body, so no test calls
        // through a null m_create.
        ASSERT_TRUE(m_library.load()) << m_library.errorString().toStdString();
        // The plain name resolves because the export is extern "C". The cast is not checked by the
        // compiler, so CreateClassWrapperFn has to be kept in step with the exported signature by
        // hand.
        m_create = reinterpret_cast<CreateClassWrapperFn>(m_library.resolve("CreateClassWrapper"));
        ASSERT_TRUE(m_create);
        // The form text is UTF-8 in this source and holds a Cyrillic caption, so it is converted
        // to code page 1251 before loading.
        m_doc = pr::LoadRunDocument(mrl::codepage::toCp1251(QString::fromUtf8(HostWrapForm)), false);
        // The tests read the first row, Молоко with 10.5. NAME is column 0 and PRICE is column 1,
        // which the lookups by index rely on.
        m_rows = std::make_unique<pr::FormFixture>("[DS]\nNAME:S\tPRICE:F\nМолоко\t10.5\nХлеб\t20\n");
        m_rows->bind(*m_doc);
        m_host.setTimeout(5000);
    }

    // The library's wrapper of the element Name, given to the script under
    // that name; the test owns it.
    TClassIntfWrapper *wrap(const char *name, QObject *hostObject = nullptr)
    {
        // The pointer starts as a non-null dummy, so a null seen afterwards can only have been
        // written by the library. It must never be dereferenced before the call has replaced it.
        QObject *out = reinterpret_cast<QObject *>(1);
        m_create(&out, 0, m_doc->findElement(QLatin1String(name)), hostObject);
        // qobject_cast passes null through, so an element without a wrapper makes this method
        // answer null, and nothing is stored or given to the script.
        auto *w = qobject_cast<TClassIntfWrapper *>(out);
        if (w) {
            // Wrapping the same element twice adds a second entry and leaves the first pointer
            // valid until the fixture goes. This relies on the library answering a new object on
            // each call, since two owners of one object would delete it twice.
            m_owned.emplace_back(w);
            m_host.addObject(QLatin1String(name), w);
        }
        return w;
    }

    QJSValue run(const QString &code)
    {
        // The script hands its answer back through the global variable result. Scripts run only
        // for their side effects leave it unset, and their callers ignore what is returned.
        m_host.load(code);
        return m_host.global(QStringLiteral("result"));
    }

    // The collector frees dropped objects later, as deferred deletes.
    void collect()
    {
        // No event loop runs in these tests, so the deferred deletes are delivered by hand. The
        // null receiver means those of every object, and both steps are needed before a dropped
        // object's destructor has run.
        m_host.engine()->collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Members are destroyed in reverse order, so the wrappers in m_owned go first, while the
    // script host, the rows and the document they refer to still exist. Keep m_owned last.
    QLibrary m_library;
    CreateClassWrapperFn m_create = nullptr;
    std::unique_ptr<pr::TIDesignForm> m_doc;
    std::unique_ptr<pr::FormFixture> m_rows;
    tvrx::ScriptHost m_host{QStringLiteral("тест")};
    std::vector<std::unique_ptr<QObject>> m_owned;
};

// One row of the class table. The element and wrapped names differ only where a wrapper stands for
// another element, as ByGoods does for Goods.
struct HostWrapClassCase {
    const char *element;
    const char *coClass;   // "" none
    const char *interfaceName;
    const char *wrapped;   // the element the wrapper stands for
};

TEST_F(HostWrapLibraryTest, EachClassGetsItsWrapperFromTheHostsRegistry)
{
    const HostWrapClassCase cases[] = {
        {"Q", "CoQuery", "IQuery", "Q"}, // TQuery before TDataSet, registered first
        {"Goods", "", "IDataSet", "Goods"},
        {"ByGoods", "", "IDataSet", "Goods"}, // a data source stands for its data set
        {"Pic", "QRImage", "IQRImage", "Pic"},
        {"Box", "CoControl", "IControl", "Box"}, // any other control
        {"Detail", "QRBand", "IQRBand", "Detail"},
        {"Report", "QReport", "IQReport", "Report"},
        {"Lbl", "QRLabel", "IQRLabel", "Lbl"},
        {"Memo", "QRMemo", "IQRMemo", "Memo"},
        {"Name", "QRDBText", "IQRDBText", "Name"},
        {"Sum", "QRDBCalc", "IQRDBCalc", "Sum"},
        {"Grp", "QRGroup", "IQRGroup", "Grp"},
        {"Link", "QRController", "IQRController", "Link"},
    };
    for (const HostWrapClassCase &c : cases) {
        SCOPED_TRACE(c.element);
        TClassIntfWrapper *w = wrap(c.element);
        // Fatal on purpose of the lines below, which dereference w; a missing wrapper ends the
        // whole test, and the trace names the element.
        ASSERT_TRUE(w);
        const hostwrap::HostWrapClassInfo info = w->GetClassInfo();
        EXPECT_EQ(info.coClass, QLatin1String(c.coClass));
        EXPECT_EQ(info.interfaceName, QLatin1String(c.interfaceName));
        // Compares pointers, so the wrapper must refer to the very element in this document and
        // not to an equal one.
        EXPECT_EQ(w->element(), m_doc->findElement(QLatin1String(c.wrapped)));
    }
    // These ids must match the CLSID and SourceIID class infos declared on TQRBand_Wrapper.
    EXPECT_EQ(wrap("Detail")->GetClassInfo().clsid, "{6D16BF72-0482-11D4-9323-00C0DFF32DB4}");
    EXPECT_EQ(wrap("Detail")->GetClassInfo().sourceIid, "{6D16BF71-0482-11D4-9323-00C0DFF32DB4}");

    // no wrapper: an element of no registered class, a data source without a
    // data set, nothing
    QObject *out = reinterpret_cast<QObject *>(1);
    // The form itself is passed as an element here. Before each of these calls the pointer is set
    // to the dummy again, so a null left by the previous call cannot satisfy the check.
    m_create(&out, 0, m_doc.get(), nullptr);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<QObject *>(1);
    m_create(&out, 0, m_doc->findElement(QStringLiteral("Empty")), nullptr);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<QObject *>(1);
    m_create(&out, 0, nullptr, nullptr);
    EXPECT_EQ(out, nullptr);
    m_create(nullptr, 0, m_doc->findElement(QStringLiteral("Q")), nullptr); // no out pointer: nothing happens

    // a class the host registers later is found by the library too, before
    // its ancestor's entry (the registration stays for the process)
    hostwrap::RegisterClassWrapper(&pr::TQRShape::staticMetaObject,
                                   [](pr::FormElement *e, tvrx::ScriptHost *host, QObject *parent) {
                                       return new hostwrap::TQRImage_Wrapper(e, host, parent);
                                   });
    // Box answered CoControl in the table above and QRImage now. The table has to be checked
    // before the registration, because afterwards the more specific entry wins for any TQRShape.
    EXPECT_EQ(wrap("Box")->GetClassInfo().coClass, "QRImage");
}

TEST_F(HostWrapLibraryTest, ConnectionPointsAnswerTheirCodes)
{
    // The two wrappers show both sides: TQRBand_Wrapper declares a source interface, so it is a
    // connection point, while TQRImage_Wrapper declares none and refuses each connection request
    // below.
    TClassIntfWrapper *band = wrap("Detail");
    TClassIntfWrapper *control = wrap("Pic");
    QObject *point = reinterpret_cast<QObject *>(1);
    EXPECT_EQ(control->FindConnectionPoint(QStringLiteral("{6D16BF71-0482-11D4-9323-00C0DFF32DB4}"), &point),
              hostwrap::HostWrapNoConnection);
    EXPECT_EQ(point, nullptr);
    std::unique_ptr<hostwrap::TEnumConnectionPoints> points;
    EXPECT_EQ(control->EnumConnectionPoints(&points), hostwrap::HostWrapFalse);
    EXPECT_FALSE(points);

    // The id is given in lower case here, so the match must ignore case. On success the wrapper
    // itself is the connection point.
    EXPECT_EQ(band->FindConnectionPoint(QStringLiteral("{6d16bf71-0482-11d4-9323-00c0dff32db4}"), &point),
              hostwrap::HostWrapOk);
    EXPECT_EQ(point, band);
    // This is the label's sink interface, a valid id that the band does not offer.
    EXPECT_EQ(band->FindConnectionPoint(QStringLiteral("{6D16BF79-0482-11D4-9323-00C0DFF32DB4}"), &point),
              hostwrap::HostWrapNoConnection);
    EXPECT_EQ(band->GetConnectionInterface(), "{6D16BF71-0482-11D4-9323-00C0DFF32DB4}");
    // Starts non-null so that the check below proves the call clears it even though it is not
    // implemented.
    void *connections = &point;
    EXPECT_EQ(band->EnumConnections(&connections), hostwrap::HostWrapNotImplemented);
    EXPECT_EQ(connections, nullptr);

    ASSERT_EQ(band->EnumConnectionPoints(&points), hostwrap::HostWrapOk);
    QObject *got[2] = {nullptr, nullptr};
    int fetched = -1;
    // Asking for two when one exists still delivers that one and reports the real number in
    // fetched; the answer is HostWrapFalse because the request was not met in full.
    EXPECT_EQ(points->Next(2, got, &fetched), hostwrap::HostWrapFalse); // one of two
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(got[0], band);
    EXPECT_EQ(points->Next(1, got, &fetched), hostwrap::HostWrapFalse);
    EXPECT_EQ(fetched, 0);
    EXPECT_EQ(points->Reset(), hostwrap::HostWrapOk);
    std::unique_ptr<hostwrap::TEnumConnectionPoints> clone;
    EXPECT_EQ(points->Clone(&clone), hostwrap::HostWrapOk);
    // The clone keeps its own position. Its Next moves only the clone, so the original is still at
    // 0, the first Skip takes it to 1 and the second has nowhere to go.
    EXPECT_EQ(clone->Next(1, got, &fetched), hostwrap::HostWrapOk);
    EXPECT_EQ(points->Skip(1), hostwrap::HostWrapOk);
    EXPECT_EQ(points->Skip(1), hostwrap::HostWrapFalse); // clamped at 1
    EXPECT_EQ(points->position(), 1);

    run(QStringLiteral("var sink = {};"));
    // A non-zero start shows that a refused Advise resets the cookie to 0, the value no successful
    // connection gets.
    quint32 cookie = 7;
    EXPECT_EQ(band->Advise(QJSValue(3), &cookie), hostwrap::HostWrapCannotConnect);
    EXPECT_EQ(cookie, 0u);
    // The sink is a proper object this time; the refusal comes from the control, which has no
    // source interface.
    EXPECT_EQ(control->Advise(m_host.global(QStringLiteral("sink")), &cookie), hostwrap::HostWrapCannotConnect);
    ASSERT_EQ(band->Advise(m_host.global(QStringLiteral("sink")), &cookie), hostwrap::HostWrapOk);
    EXPECT_NE(cookie, 0u);
    EXPECT_EQ(band->sinkCount(), 1);
    // An unknown cookie is refused and leaves the real connection in place, so the next call still
    // succeeds. A cookie works once, and repeating it finds nothing.
    EXPECT_EQ(band->Unadvise(cookie + 1), hostwrap::HostWrapNoConnection);
    EXPECT_EQ(band->Unadvise(cookie), hostwrap::HostWrapOk);
    EXPECT_EQ(band->Unadvise(cookie), hostwrap::HostWrapNoConnection);
    EXPECT_EQ(band->sinkCount(), 0);
}

TEST_F(HostWrapLibraryTest, SinksRunInOrderAndTheFirstThatStopsIsTheLast)
{
    QObject sender;
    sender.setObjectName(QStringLiteral("ХОСТ"));
    // static_cast checks nothing at run time; it is valid only while Detail is a TQRBand, whose
    // wrapper is TQRBand_Wrapper.
    auto *band = static_cast<hostwrap::TQRBand_Wrapper *>(wrap("Detail", &sender));
    run(QStringLiteral("var log = [];\n"
                       "var none = {};\n" // no BeforePrint: skipped
                       "var first = { BeforePrint: function (S, v) { log.push('1:' + S.objectName + ':' + v); return false; } };\n"
                       "var second = { BeforePrint: function () { log.push('2'); } };\n"
                       "function Detail_BeforePrint(S, v) { log.push('bound'); }\n"
                       "function Detail_AfterPrint(S, v) { log.push('after:' + v); }\n"));
    // Each pass overwrites the cookie, so after the loop it belongs to the last sink, second. The
    // Unadvise further down depends on that order.
    quint32 cookie = 0;
    for (const char *sink : {"none", "first", "second"})
        ASSERT_EQ(band->Advise(m_host.global(QLatin1String(sink)), &cookie), hostwrap::HostWrapOk);
    // Joins the log into result before emptying it, so each check sees only the calls made since
    // the previous one.
    const auto log = [this] { return run(QStringLiteral("var result = log.join(','); log = [];")).toString(); };

    EXPECT_FALSE(band->fireBeforePrint(true));
    // The logged ХОСТ shows that the sink's first argument is the host object passed to the
    // library, not the band wrapper.
    EXPECT_EQ(log(), "1:ХОСТ:true"); // the second and the binding are not asked

    band->setBinding(QStringLiteral("Detail")); // the implicit binding: one more sink, last
    ASSERT_EQ(band->Unadvise(cookie), hostwrap::HostWrapOk); // the second goes
    band->fireAfterPrint(true);
    EXPECT_EQ(log(), "after:true"); // sinks without AfterPrint are skipped
    // The function is replaced on an object that is already advised, and the next event uses the
    // new one, so a sink's functions are looked up when the event fires. This one returns nothing,
    // which leaves the value true and lets the chain go on to the binding.
    m_host.load(QStringLiteral("first.BeforePrint = function () { log.push('1'); };"));
    EXPECT_TRUE(band->fireBeforePrint(true));
    EXPECT_EQ(log(), "1,bound");
    m_host.load(QStringLiteral("Detail.BeforePrint = function () { log.push('fn'); return false; };"));
    EXPECT_FALSE(band->fireBeforePrint(true));
    EXPECT_EQ(log(), "fn"); // a band the function refuses asks no sink
}

// One event's chain: the script (functions set, sinks advised in order),
// the event fired from C++, and what comes out.
struct HostWrapChainCase {
    const char *name;
    const char *element;
    const char *script;
    // Casts the wrapper to a concrete class without a check, so the element named in the same row
    // must be one that gets that class.
    std::function<QString(TClassIntfWrapper &, tvrx::ScriptHost &)> fire;
    QString expected;
};

TEST_F(HostWrapLibraryTest, EachEventFollowsItsChainRule)
{
    using namespace hostwrap;
    const HostWrapChainCase cases[] = {
        {"FilterRecordTrueUnlessAnAnswerIsFalse", "Report", "var sinks = [{ OnFilterRecord: function (S, v) { return v; } }];",
         [](TClassIntfWrapper &w, tvrx::ScriptHost &) { return QString::number(static_cast<TQReport_Wrapper &>(w).fireFilterRecord()); },
         "1"},
        {"FilterRecordStopsAtTheFirstFalse", "Report",
         "var n = 0; var sinks = [{ OnFilterRecord: function () { n++; return false; } },"
         " { OnFilterRecord: function () { n++; return true; } }];",
         [](TClassIntfWrapper &w, tvrx::ScriptHost &host) {
             // The event is fired in a statement of its own because n must be read after the sinks
             // have run. The expected 01 is the answer false followed by one sink called.
             const bool answer = static_cast<TQReport_Wrapper &>(w).fireFilterRecord();
             return QString::number(answer) + host.global(QStringLiteral("n")).toString();
         },
         "01"},
        {"NeedDataStopsAtTheFirstTrue", "Link",
         "var n = 0; var sinks = [{ OnNeedData: function (S, v) { n++; return !v; } },"
         " { OnNeedData: function () { n++; return false; } }];",
         [](TClassIntfWrapper &w, tvrx::ScriptHost &host) {
             // The incoming value is false, so the first sink answers !false, which is true, and
             // ends the chain: answer 1, one call, hence 11.
             const bool answer = static_cast<TQRController_Wrapper &>(w).fireNeedData(false);
             return QString::number(answer) + host.global(QStringLiteral("n")).toString();
         },
         "11"},
        {"ReportPrintReportFalseSkipsTheSinks", "Report",
         "var n = 0; Report.BeforePrint = function (S) { S.PrintReport = false; };"
         " var sinks = [{ BeforePrint: function () { n++; } }];",
         [](TClassIntfWrapper &w, tvrx::ScriptHost &host) {
             // The function clears PrintReport, so the answer is 0 and n stays 0.
             const bool answer = static_cast<TQReport_Wrapper &>(w).fireBeforePrint(true);
             return QString::number(answer) + host.global(QStringLiteral("n")).toString();
         },
         "00"},
        {"ReportSinkCancelsThroughPrintReport", "Report",
         "var sinks = [{ BeforePrint: function (S) { S.PrintReport = false; } }];",
         [](TClassIntfWrapper &w, tvrx::ScriptHost &) { return QString::number(static_cast<TQReport_Wrapper &>(w).fireBeforePrint(true)); },
         "0"},
        {"LabelSinksSeeTheTextAsChangedBefore", "Lbl",
         "Lbl.OnPrint = function (S, t) { return t + '-f'; };"
         " var sinks = [{ OnPrint: function (S, t) { return t + '-1'; } }, { OnPrint: function (S, t) { return t + '-2'; } }];",
         [](TClassIntfWrapper &w, tvrx::ScriptHost &) {
             // The text grows step by step: т, then т-f from the label's own function, т-f-1 from
             // the first sink and т-f-1-2 from the second.
             QString text = QStringLiteral("т");
             static_cast<TQRLabel_Wrapper &>(w).firePrint(text);
             return text;
         },
         "т-f-1-2"},
        {"GroupValueCarriedFromSinkToSink", "Grp",
         "var sinks = [{ OnNeedData: function (S, v) { return v + 'a'; } }, {}, { OnNeedData: function (S, v) { return v + 'b'; } }];",
         [](TClassIntfWrapper &w, tvrx::ScriptHost &) {
             // The value goes from g to ga, passes the empty sink unchanged and becomes gab.
             QVariant value = QStringLiteral("g");
             static_cast<TQRGroup_Wrapper &>(w).fireNeedData(value);
             return value.toString();
         },
         "gab"},
    };
    for (const HostWrapChainCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A host per case keeps globals such as n and sinks from leaking into the next one. It is
        // declared before the wrapper's owner, so the wrapper is destroyed first.
        tvrx::ScriptHost host(QStringLiteral("тест"));
        QObject *out = nullptr;
        m_create(&out, 0, m_doc->findElement(QLatin1String(c.element)), nullptr);
        std::unique_ptr<QObject> owned(out);
        auto *w = qobject_cast<TClassIntfWrapper *>(out);
        ASSERT_TRUE(w);
        host.addObject(QLatin1String(c.element), w);
        host.load(QString::fromUtf8(c.script));
        const QJSValue sinks = host.global(QStringLiteral("sinks"));
        // Sinks are advised in array order, which is the order the events call them in.
        for (int i = 0; i < sinks.property(QStringLiteral("length")).toInt(); ++i) {
            quint32 cookie = 0;
            ASSERT_EQ(w->Advise(sinks.property(quint32(i)), &cookie), HostWrapOk);
        }
        EXPECT_EQ(c.fire(*w, host), c.expected);
    }
}

TEST_F(HostWrapLibraryTest, TheReportsOwnBeforePrintComesBackWhenItsWrapperGoes)
{
    pr::TQuickReport *report = m_doc->FindReport();
    int calls = 0;
    // Answering false cancels the print, so the page count below tells whether this function was
    // called, and calls confirms it.
    report->OnBeforePrint = [&calls] {
        ++calls;
        return false;
    };
    {
        QObject *out = nullptr;
        m_create(&out, 0, report, nullptr);
        // The inner block sets the wrapper's lifetime: its destructor runs at the closing brace
        // and puts the function back into the report.
        const std::unique_ptr<QObject> wrapper(out);
        ASSERT_TRUE(wrapper);
        pr::BandReport layout(*m_doc);
        EXPECT_GT(layout.layoutOnPage(), 0); // held back while the wrapper lives
        EXPECT_EQ(calls, 0);
    }
    // A new layout is made once the wrapper is gone, so the result cannot come from the earlier
    // run.
    pr::BandReport layout(*m_doc);
    EXPECT_EQ(layout.layoutOnPage(), 0); // back: it cancels the print again
    EXPECT_EQ(calls, 1);
}

TEST_F(HostWrapLibraryTest, FieldsAndParamsAnswerThroughTheirDefaultMembers)
{
    wrap("DS");
    // Covers lookup by name, by zero-based index and through Item, then conversion to text and
    // number: 10.5 * 2 gives 21. The last entry is the message thrown for an unknown field. The
    // array is compared as its comma-joined text.
    const QJSValue result = run(QStringLiteral(
        "var f = DS.Fields;\n"
        "var result = [f('NAME').Value, f(1).Value, f.Item(0).Value, DS.Fields('NAME') + '',\n"
        "              f('PRICE') * 2, typeof f('NAME').DisplayText, String(f('NAME')), `${f('PRICE')}`,\n"
        "              'Value' in f('NAME'), 'Nope' in f('NAME'), Object.keys(f('NAME')).indexOf('Value') >= 0];\n"
        "try { f('NOPE'); result.push('found'); } catch (e) { result.push(String(e.message)); }\n"));
    EXPECT_EQ(result.toString(), "Молоко,10.5,Молоко,Молоко,21,string,Молоко,10.5,true,false,true,"
                                 "Поле \"NOPE\" не найдено");
}

TEST_F(HostWrapLibraryTest, DroppedFieldObjectTakesOnlyItsOwnTextFunction)
{
    wrap("DS");
    // The field is read from C++ while the script sets functions on its wrappers, so the checks
    // see the effect on the shared field itself.
    mrl::data::Field *name = m_rows->dataSet(QStringLiteral("DS"))->findField(QStringLiteral("NAME"));
    ASSERT_TRUE(name);
    // Each DS.Fields('NAME') call gives a separate script object over the same field. Both set a
    // text function, and the one set last, b's, is in force.
    run(QStringLiteral("var a = DS.Fields('NAME'); a.OnGetText = function (F, t) { return 'a:' + t; };\n"
                       "var b = DS.Fields('NAME'); b.OnGetText = function (F, t) { return 'b:' + t; };\n"));
    EXPECT_EQ(name->displayText(), "b:Молоко");
    m_host.load(QStringLiteral("a = null;"));
    // Clearing the variable only makes the object collectable; without this call its destructor
    // would not have run and the next check would prove nothing.
    collect();
    EXPECT_EQ(name->displayText(), "b:Молоко"); // a's going leaves b's function
    m_host.load(QStringLiteral("b = null;"));
    collect();
    EXPECT_EQ(name->displayText(), "Молоко"); // nothing left behind
}

} // namespace
