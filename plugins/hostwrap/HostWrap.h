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
// (Band1.BeforePrint = function (Sender) { return true; }) or, when the
// form binds its elements (ImplBinding), defines a global
// <element>_<event> function, called after the property's function with
// (Sender, value); its answer, when not undefined, becomes the value. The
// engine's print events reach the wrappers through HostWrapEvents.

#include "platform/print/BandReport.h"
#include "platform/print/FormElements.h"

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPointer>

#include <functional>

namespace tvrx {
class ScriptHost;
}

// Event properties hold the script's functions; a property changes when
// another function is stored.
inline bool operator!=(const QJSValue &a, const QJSValue &b) { return !a.strictlyEquals(b); }

namespace hostwrap {

// The base of every wrapper: the element (not owned), the host that calls
// the script, and the name the script knows it by.
class TClassIntfWrapper : public QObject {
    Q_OBJECT
public:
    TClassIntfWrapper(mrl::print::FormElement *element, tvrx::ScriptHost &host, QObject *parent = nullptr);
    mrl::print::FormElement *element() const { return m_element; }
    tvrx::ScriptHost &host() const { return m_host; }
    // The global name of bound event functions (<Binding>_<event>); empty:
    // the element is not an event source.
    void setBinding(const QString &name) { m_binding = name; }
    const QString &binding() const { return m_binding; }

protected:
    // The wrapper as the script sees it: the Sender of its events.
    QJSValue sender();
    // The property's function with (Sender, Args...); undefined when unset.
    QJSValue callFunction(const QJSValue &function, const QJSValueList &args = {});
    // The bound global <binding>_<Event> with (Sender, Args...); undefined
    // when the element is not bound or the script has no such function.
    QJSValue callSink(const char *event, const QJSValueList &args = {});

private:
    QPointer<mrl::print::FormElement> m_element;
    tvrx::ScriptHost &m_host;
    QString m_binding;
    QJSValue m_sender;
};

// A wrapper for Element, owned by Parent, or null when its class has none. A
// data source stands for its data set (null without one).
QObject *CreateClassWrapper(mrl::print::FormElement *element, tvrx::ScriptHost &host, QObject *parent);

// The class registry: a class gets the wrapper of its own registration or
// of its nearest registered ancestor (more derived classes are found first).
using WrapperFactory = std::function<TClassIntfWrapper *(mrl::print::FormElement *, tvrx::ScriptHost &, QObject *)>;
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
