#pragma once
// The wrappers that give a print form's script its elements: for each
// element a QObject with exactly the members a script may use (Caption,
// Value, DataField, BeforePrint, OnPrint, OnNeedData, OnStartPage...),
// chosen by the element's class. A script never gets the element itself or
// its parent; an element of a class without a wrapper gets none.
//
//   QObject *w = CreateClassWrapper(element, host, owner);  // null: no wrapper
//   host.addObject(element->objectName(), w);
//
// Events: a script assigns a function to an event property
// (Band1.BeforePrint = function (Sender) { return true; }); then every sink
// advised on the wrapper's connection point is called in the order of
// advising with (Sender, value), its answer, when not undefined, becoming
// the value. A sink is a script object with members named after the events;
// when the form binds its elements (ImplBinding) the script's global
// <element>_<event> functions are one more sink. The engine's print events
// reach the wrappers through HostWrapEvents.
//
// Each wrapper's meta-object carries the type library's names and GUIDs as
// class info (CoClass, CLSID, Interface, IID, SourceInterface, SourceIID).
// Other programs get the same wrappers through libhostwrap.so's
// CreateClassWrapper.

#include "platform/print/BandReport.h"
#include "platform/print/FormElements.h"

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace tvrx {
class ScriptHost;
}

// Event properties hold the script's functions; a property changes when
// another function is stored.
inline bool operator!=(const QJSValue &a, const QJSValue &b) { return !a.strictlyEquals(b); }

namespace hostwrap {

// Result codes of the connection points, as the automation interfaces
// give them.
enum HostWrapResult : quint32 {
    HostWrapOk = 0,
    HostWrapFalse = 1,
    HostWrapNotImplemented = 0x80004001u,
    HostWrapUnexpected = 0x8000FFFFu,
    HostWrapNoConnection = 0x80040200u,   // no such connection point, or cookie
    HostWrapCannotConnect = 0x80040202u,  // the sink cannot be advised
};

// What a wrapper's meta-object says of it: the type library's coclass with
// its default interface and its default source (event) interface. A wrapper
// registered by an interface alone has no coclass and no source.
struct HostWrapClassInfo {
    QString coClass, clsid;
    QString interfaceName, iid;
    QString sourceInterface, sourceIid;
};

class TClassIntfWrapper;

// The enumerator over a wrapper's single connection point: position 0 or 1.
class TEnumConnectionPoints {
public:
    explicit TEnumConnectionPoints(TClassIntfWrapper *wrapper, int position = 0)
        : m_wrapper(wrapper), m_position(position) {}
    // Hands out the connection point into Elements[0] at position 0;
    // Fetched gets 0 or 1; HostWrapOk when as many as Count were given.
    quint32 Next(int count, QObject **elements, int *fetched);
    quint32 Skip(int count);
    quint32 Reset();
    quint32 Clone(std::unique_ptr<TEnumConnectionPoints> *out) const;
    int position() const { return m_position; }

private:
    QPointer<TClassIntfWrapper> m_wrapper;
    int m_position;
};

// The base of every wrapper: the element (not owned), the script host that
// calls the script (given, or the one whose engine the wrapper was handed
// to), the host object that is the Sender of events when given, and the
// event sinks advised on its connection point.
class TClassIntfWrapper : public QObject {
    Q_OBJECT
    Q_CLASSINFO("TypeLibrary", "vcl")
    Q_CLASSINFO("LIBID", "{761696A0-A0D1-11D3-8E55-204C4F4F5020}")
public:
    TClassIntfWrapper(mrl::print::FormElement *element, tvrx::ScriptHost *host, QObject *parent = nullptr);
    TClassIntfWrapper(mrl::print::FormElement *element, tvrx::ScriptHost &host, QObject *parent = nullptr)
        : TClassIntfWrapper(element, &host, parent) {}
    ~TClassIntfWrapper() override;
    mrl::print::FormElement *element() const { return m_element; }
    // Raises mrl::Error when the wrapper was made without a host and has not
    // been handed to a script yet.
    tvrx::ScriptHost &host() const;
    void setHostObject(QObject *object) { m_hostObject = object; }
    QObject *hostObject() const { return m_hostObject; }

    // The implicit binding of a form's elements: the script's global
    // functions <Name>_<event> as one sink. Empty removes it.
    void setBinding(const QString &name);
    const QString &binding() const { return m_binding; }

    // IProvideClassInfo.
    HostWrapClassInfo GetClassInfo() const;
    // IConnectionPointContainer.
    quint32 EnumConnectionPoints(std::unique_ptr<TEnumConnectionPoints> *out);
    quint32 FindConnectionPoint(const QString &iid, QObject **point);
    // IConnectionPoint: a sink is a script object whose members are named
    // after the events; its cookie is never 0.
    QString GetConnectionInterface() const { return GetClassInfo().sourceIid; }
    QObject *GetConnectionPointContainer() { return this; }
    quint32 Advise(const QJSValue &sink, quint32 *cookie);
    quint32 Unadvise(quint32 cookie);
    quint32 EnumConnections(void **out)
    {
        if (out)
            *out = nullptr;
        return HostWrapNotImplemented;
    }
    int sinkCount() const { return int(m_sinks.size()); }

protected:
    // The Sender of its events: the host object, else the wrapper itself.
    QJSValue sender();
    // The property's function with (Sender, Args...); undefined when unset.
    QJSValue callFunction(const QJSValue &function, const QJSValueList &args = {});
    // Event of every sink in the order of advising, with (Sender, Args());
    // Answered takes each sink's answer (undefined: none) and says whether
    // the chain goes on. A sink without the event is skipped.
    void FireEvent(const char *event, const std::function<QJSValueList()> &args,
                   const std::function<bool(const QJSValue &)> &answered);
    // Event of every sink with (Sender, Args...); their answers are not used.
    void callSinks(const char *event, const QJSValueList &args = {});

private:
    struct Sink {
        quint32 cookie;
        QJSValue object;  // an advised script object
        QString binding;  // or the implicit binding's name
    };
    QPointer<mrl::print::FormElement> m_element;
    mutable tvrx::ScriptHost *m_host;
    QPointer<QObject> m_hostObject;
    QString m_binding;
    QJSValue m_sender;
    QList<Sink> m_sinks;
    quint32 m_nextCookie = 1;
};

// A wrapper for Element, owned by Parent, or null when its class has none. A
// data source stands for its data set (null without one). Without a host the
// wrapper finds the host of the script it is handed to.
QObject *CreateClassWrapper(mrl::print::FormElement *element, tvrx::ScriptHost *host, QObject *parent);
inline QObject *CreateClassWrapper(mrl::print::FormElement *element, tvrx::ScriptHost &host, QObject *parent)
{
    return CreateClassWrapper(element, &host, parent);
}

// The class registry: a class gets the wrapper of its own registration or
// of its nearest registered ancestor (more derived classes are found first).
using WrapperFactory = std::function<TClassIntfWrapper *(mrl::print::FormElement *, tvrx::ScriptHost *, QObject *)>;
void RegisterClassWrapper(const QMetaObject *elementClass, WrapperFactory factory);
// An element standing for another (a data source for its data set).
using ObjectResolver = std::function<mrl::print::FormElement *(mrl::print::FormElement *)>;
void RegisterObjectResolver(ObjectResolver resolver);

// The engine's print events handed to the wrappers of the elements they
// concern. An error of the script in an event goes to eventFailed() first.
class HostWrapEvents : public mrl::print::PrintEvents {
public:
    // A wrapper (owned by Owner) for each named element of Document, given
    // to Host under the element's name; BindEvents makes each an event
    // source of <name>_<event> globals.
    void wrapElements(mrl::print::TIDesignForm &document, tvrx::ScriptHost &host, QObject *owner, bool bindEvents);
    void addWrapper(QObject *wrapper);
    void clearWrappers();
    // The report's BeforePrint: false cancels the print.
    bool beforeReport() override;
    bool beforeBand(mrl::print::TQRBand &band) override;
    void afterBand(mrl::print::TQRBand &band, bool printed) override;
    void groupValue(mrl::print::TQRGroup &group, QVariant &value) override;
    bool filterRecord() override;
    bool needData(bool more) override;
    void beforeDetail() override;
    void afterDetail() override;
    void startPage() override;
    void endPage() override;
    void printText(mrl::print::FormControl &element, QString &text) override;
    bool takeNewPage() override;

protected:
    virtual void eventFailed() {}

private:
    class TQReport_Wrapper *report() const;
    template <typename W>
    W *wrapperOf(const QObject *element) const;
    template <typename W, typename R, typename Fire>
    R fire(W *wrapper, R otherwise, Fire fire);
    QHash<const QObject *, QPointer<QObject>> m_byElement;
    QPointer<QObject> m_report;
};

} // namespace hostwrap
