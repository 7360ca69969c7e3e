/*
 * Runs the script handlers of report elements and works out what the engine gets back. The fire
 * methods share one order: the function stored in the event property comes first, then the sinks
 * through FireEvent(), each seeing the value as left so far. They differ in when the chain stops
 * and in what an answer may change. The remaining methods pass captions, fields and pictures
 * between script and element, and do nothing or give an empty value once the element is gone.
 */
#include "plugins/hostwrap/ReportWrappers.h"

#include "client/ScriptHost.h"
#include "platform/base/Errors.h"
#include "platform/print/FormDocument.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QJSEngine>
#include <QtEndian>

#include <utility>

namespace hostwrap {

namespace pr = mrl::print;
using tvrx::ScriptHost;

namespace {

// A sink's answer replaces the value only when it gives one.
bool reportWrapAnswered(const QJSValue &answer) { return !answer.isUndefined(); }

} // namespace

// ---------------------------------------------------------------- band

bool TQRBand_Wrapper::fireBeforePrint(bool print)
{
    // The property function's answer is taken even when undefined, as answerBool() reads it; only
    // for sinks does undefined mean no change.
    if (BeforePrint.isCallable())
        print = ScriptHost::answerBool(callFunction(BeforePrint));
    if (!print)
        return false; // no sink is asked
    // Only a true value gets this far. With sinks answering undefined, false and true in turn, the
    // value stays true, becomes false, and the third sink is not called.
    bool v = true;
    FireEvent(
        "BeforePrint", [&v] { return QJSValueList{QJSValue(v)}; },
        [&v](const QJSValue &answer) {
            if (reportWrapAnswered(answer))
                v = ScriptHost::answerBool(answer);
            return v; // the first sink that leaves it false is the last
        });
    return v;
}

void TQRBand_Wrapper::fireAfterPrint(bool printed)
{
    callFunction(AfterPrint, {QJSValue(printed)});
    callSinks("AfterPrint", {QJSValue(printed)});
}

// ---------------------------------------------------------------- group

void TQRGroup_Wrapper::fireNeedData(QVariant &value)
{
    if (OnNeedData.isCallable())
        value = ScriptHost::answerText(callFunction(OnNeedData, {host().toScript(value)}));
    // The list is built when a sink is about to be called, so it carries the value left by the
    // function and by earlier sinks.
    FireEvent(
        "OnNeedData", [&] { return QJSValueList{host().toScript(value)}; },
        [&value](const QJSValue &answer) {
            if (reportWrapAnswered(answer))
                value = ScriptHost::answerText(answer);
            return true;
        });
}

// ---------------------------------------------------------------- controller

bool TQRController_Wrp_Sceleton::fireNeedData(bool more)
{
    if (OnNeedData.isCallable())
        more = ScriptHost::answerBool(callFunction(OnNeedData));
    // Sinks are asked even when the value is already true: the first may turn it to false, and the
    // chain then goes on to the next. If it answers undefined, true stands and the chain ends
    // there.
    FireEvent(
        "OnNeedData", [&more] { return QJSValueList{QJSValue(more)}; },
        [&more](const QJSValue &answer) {
            if (reportWrapAnswered(answer))
                more = ScriptHost::answerBool(answer);
            return !more; // the first sink that leaves it true is the last
        });
    return more;
}

bool TQRController_Wrp_Sceleton::fireFilterRecord()
{
    bool print = true; // what the engine brings is not asked
    if (OnFilterRecord.isCallable())
        print = ScriptHost::answerBool(callFunction(OnFilterRecord));
    // Unlike a band's BeforePrint, a false from the function does not skip the sinks: the first is
    // still asked and may turn it back to true. The chain ends at the first sink that leaves it
    // false.
    FireEvent(
        "OnFilterRecord", [&print] { return QJSValueList{QJSValue(print)}; },
        [&print](const QJSValue &answer) {
            if (reportWrapAnswered(answer))
                print = ScriptHost::answerBool(answer);
            return print;
        });
    return print;
}

// ---------------------------------------------------------------- report

TQReport_Wrapper::TQReport_Wrapper(pr::FormElement *element, ScriptHost *host, QObject *parent)
    : TQRController_Wrp_Sceleton(element, host, parent)
{
    // The element's own hook is put aside for as long as the wrapper lives and is empty meanwhile.
    if (auto *report = qobject_cast<pr::TQuickReport *>(element))
        m_keptBeforePrint = std::exchange(report->OnBeforePrint, nullptr);
}

TQReport_Wrapper::~TQReport_Wrapper()
{
    // element() is null when the report was deleted first; there is then nothing to give the hook
    // back to.
    if (auto *report = qobject_cast<pr::TQuickReport *>(element()))
        report->OnBeforePrint = std::move(m_keptBeforePrint);
}

bool TQReport_Wrapper::fireBeforePrint(bool print)
{
    // PrintReport must be set before the function runs, because the function decides by changing
    // it; what it returns is ignored.
    PrintReport = print;
    callFunction(BeforePrint);
    if (!PrintReport)
        return false; // no sink is asked
    // sinks cancel through Sender.PrintReport, or by answering false
    FireEvent("BeforePrint", [] { return QJSValueList{}; }, [this](const QJSValue &answer) {
        // Only a real boolean false cancels; undefined or 0 does not. The chain still goes on, so
        // a later sink can set PrintReport to true again.
        if (answer.isBool() && !answer.toBool())
            PrintReport = false;
        return true;
    });
    return PrintReport;
}

void TQReport_Wrapper::fireSimple(const QJSValue &function, const char *event)
{
    callFunction(function);
    callSinks(event);
}

void TQReport_Wrapper::fireBeforeDetail() { fireSimple(BeforeDetail, "BeforeDetail"); }
void TQReport_Wrapper::fireAfterDetail() { fireSimple(AfterDetail, "AfterDetail"); }
void TQReport_Wrapper::fireStartPage() { fireSimple(OnStartPage, "OnStartPage"); }
void TQReport_Wrapper::fireEndPage() { fireSimple(OnEndPage, "OnEndPage"); }

// Reading clears the request, so requests made between two calls yield one page, however many
// there were.
bool TQReport_Wrapper::takeNewPage()
{
    const bool asked = m_newPage;
    m_newPage = false;
    return asked;
}

// ---------------------------------------------------------------- printable elements

void TQRControl_Wrp_Sceleton::firePrint(QString &text)
{
    // With text "5", a function answering "5.00" and a first sink answering undefined, the second
    // sink receives "5.00".
    if (OnPrint.isCallable())
        text = ScriptHost::answerText(callFunction(OnPrint, {QJSValue(text)}));
    // each sink sees the text as the function and the sinks before it left it
    FireEvent(
        "OnPrint", [&text] { return QJSValueList{QJSValue(text)}; },
        [&text](const QJSValue &answer) {
            if (reportWrapAnswered(answer))
                text = ScriptHost::answerText(answer);
            return true;
        });
}

QString TProgMemo_Wrapper::caption() const
{
    auto *memo = qobject_cast<pr::TProgMemo *>(element());
    return memo ? memo->lines()->Strings.join(QStringLiteral("\r\n")) : QString();
}

void TProgMemo_Wrapper::setCaption(const QString &text)
{
    // Both line endings are accepted: "a\r\nb\nc" becomes three lines and reads back with "\r\n"
    // between them. An empty text leaves one empty line, not an empty list.
    if (auto *memo = qobject_cast<pr::TProgMemo *>(element()))
        memo->lines()->Strings = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
}

// Each call makes a new wrapper that this one owns. The resolvers turn the data source into its
// data set, so the answer can be null even when a source is set.
QObject *TQRDBText_Wrp_Sceleton::dataSet()
{
    auto *text = qobject_cast<pr::TQRDBText *>(element());
    if (!text || !text->DataSource)
        return nullptr;
    return CreateClassWrapper(text->DataSource, host(), this);
}

QString TQRDBText_Wrp_Sceleton::dataField() const
{
    auto *text = qobject_cast<pr::TQRDBText *>(element());
    return text ? text->DataField : QString();
}

void TQRDBText_Wrp_Sceleton::setDataField(const QString &name)
{
    if (auto *text = qobject_cast<pr::TQRDBText *>(element()))
        text->DataField = name;
}

double TQRDBCalc_Wrapper::value() const
{
    auto *calc = qobject_cast<pr::TQRDBCalc *>(element());
    return calc ? calc->Value : 0;
}

void TQRImage_Wrapper::LoadFromFile(const QString &fileName)
{
    auto *image = qobject_cast<pr::TImage *>(element());
    if (!image)
        return;
    try {
        const QString path = host().checkedReportPath(fileName);
        QImageReader reader(path);
        const QImage picture = reader.read();
        // Thrown before the element is touched, so a file that cannot be read as a picture leaves
        // the old one in place.
        if (picture.isNull())
            throw mrl::Error(QStringLiteral("Файл \"%1\" не является рисунком").arg(fileName));
        // kept as the form keeps a bitmap: class name, length, BMP file
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "BMP");
        QByteArray data;
        const QByteArray cls("TBitmap");
        // One length byte, the name, then four length bytes, low byte first: 7, "TBitmap" and, for
        // a BMP of 1078 bytes, 36 04 00 00 in hex, which makes 12 bytes ahead of the BMP.
        data.append(char(cls.size())).append(cls);
        char length[4];
        qToLittleEndian<quint32>(quint32(bmp.size()), length);
        data.append(length, 4).append(bmp);
        image->picture()->Data = data;
    } catch (const mrl::Error &e) {
        // The error becomes a script exception, which the calling script can catch, instead of a
        // C++ exception passing through the engine.
        if (host().engine())
            host().engine()->throwError(e.message());
    }
}

} // namespace hostwrap
