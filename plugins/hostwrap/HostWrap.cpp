/*
 * Gives print-form elements their script wrappers and carries the engine's print events to them. A
 * registry, filled on first use, maps element classes to factories; CreateClassWrapper() lets the
 * resolvers swap the element first, then takes the first entry that fits. HostWrapEvents wraps a
 * document's named elements, remembers the wrappers by element and turns print events into calls
 * on the wrapper concerned, or into a default answer when there is none. Wrappers reach their
 * sinks through FireEvent(), which needs a script host by the time a handler is called.
 */
#include "plugins/hostwrap/HostWrap.h"

#include "plugins/hostwrap/ReportWrappers.h"

#include "client/ScriptHost.h"
#include "platform/base/Errors.h"
#include "platform/print/FormDocument.h"

#include <QJSEngine>
#include <QMetaClassInfo>

#include <QList>

namespace hostwrap {

TClassIntfWrapper::TClassIntfWrapper(mrl::print::FormElement *element, tvrx::ScriptHost *host, QObject *parent)
    : QObject(parent), m_element(element), m_host(host)
{
}

TClassIntfWrapper::~TClassIntfWrapper() = default;

// qjsEngine() knows the wrapper's engine only once a script engine has received the wrapper, so
// the lookup waits until a host is needed. The host found is kept and not looked up again.
tvrx::ScriptHost &TClassIntfWrapper::host() const
{
    if (!m_host)
        m_host = tvrx::ScriptHost::of(qjsEngine(this));
    if (!m_host)
        throw mrl::Error(QStringLiteral("Элемент \"%1\" не передан скрипту")
                             .arg(m_element ? m_element->objectName() : QString()));
    return *m_host;
}

// The Sender is settled at the first call and kept: a later setHostObject() changes hostObject()
// but not what the handlers receive.
QJSValue TClassIntfWrapper::sender()
{
    // one script object for every event: the wrapper lives as long as its engine
    if (m_sender.isUndefined())
        m_sender = host().toScript(m_hostObject ? m_hostObject.data() : static_cast<QObject *>(this));
    return m_sender;
}

QJSValue TClassIntfWrapper::callFunction(const QJSValue &function, const QJSValueList &args)
{
    // An unset property is answered before sender() and host() are touched, so a wrapper without
    // handlers needs no host.
    if (!function.isCallable())
        return QJSValue(QJSValue::UndefinedValue);
    QJSValueList all{sender()};
    all += args;
    return host().call(function, all);
}

// The caller keeps the running value and reaches it through the two callbacks: args() is asked
// anew for each sink that has the event, after answered() has dealt with the sink before it. An
// exception from a call leaves the loop, and the remaining sinks are not reached.
void TClassIntfWrapper::FireEvent(const char *event, const std::function<QJSValueList()> &args,
                                  const std::function<bool(const QJSValue &)> &answered)
{
    // most wrappers have no sink: a print fires several events a line
    if (m_sinks.isEmpty())
        return;
    // a copy: a sink may unadvise itself or another while it runs
    const QList<Sink> sinks = m_sinks;
    const QString name = QLatin1String(event);
    // Because of the copy, a sink unadvised during the event is still called in this round, and
    // one advised during it waits for the next event.
    for (const Sink &sink : sinks) {
        QJSValue function;
        if (sink.binding.isEmpty()) {
            // The member is read at every event, so a script may add or replace a handler on its
            // sink after advising it.
            function = sink.object.property(name);
            if (function.isCallable()) // the sink is its own "this"
                function = function.property(QStringLiteral("bind")).callWithInstance(function, {sink.object});
        } else {
            // Also looked up at every event, under the joined name: binding Band1 and event
            // BeforePrint give Band1_BeforePrint.
            function = host().global(sink.binding + u'_' + name);
        }
        if (!function.isCallable())
            continue; // a sink without the event does not stop the others
        QJSValueList all{sender()};
        all += args();
        if (!answered(host().call(function, all)))
            break;
    }
}

void TClassIntfWrapper::callSinks(const char *event, const QJSValueList &args)
{
    FireEvent(event, [&args] { return args; }, [](const QJSValue &) { return true; });
}

// The earlier binding is dropped first, so there is at most one. The new one goes to the end of
// the list with a cookie of its own and is called after the sinks already advised; those stay as
// they are.
void TClassIntfWrapper::setBinding(const QString &name)
{
    m_sinks.removeIf([](const Sink &s) { return !s.binding.isEmpty(); });
    m_binding = name;
    if (!name.isEmpty())
        m_sinks.append({m_nextCookie++, QJSValue(), name});
}

HostWrapClassInfo TClassIntfWrapper::GetClassInfo() const
{
    // metaObject() is virtual and indexOfClassInfo() searches from the most derived class upwards,
    // so a key repeated in a subclass hides the inherited one: a TQuery_Wrapper answers IQuery,
    // not the IDataSet of its base. A key found nowhere gives an empty string.
    const QMetaObject *meta = metaObject();
    const auto info = [meta](const char *key) {
        const int i = meta->indexOfClassInfo(key);
        return i < 0 ? QString() : QString::fromLatin1(meta->classInfo(i).value());
    };
    return {info("CoClass"), info("CLSID"), info("Interface"), info("IID"), info("SourceInterface"),
            info("SourceIID")};
}

quint32 TClassIntfWrapper::EnumConnectionPoints(std::unique_ptr<TEnumConnectionPoints> *out)
{
    if (!out)
        return HostWrapUnexpected;
    if (GetClassInfo().sourceIid.isEmpty()) {
        out->reset();
        return HostWrapFalse;
    }
    *out = std::make_unique<TEnumConnectionPoints>(this);
    return HostWrapOk;
}

quint32 TClassIntfWrapper::FindConnectionPoint(const QString &iid, QObject **point)
{
    // A wrapper without a source interface matches nothing, not even an empty iid. The wrapper is
    // its own connection point, hence the answer this.
    const QString source = GetClassInfo().sourceIid;
    const bool found = !source.isEmpty() && source.compare(iid, Qt::CaseInsensitive) == 0;
    if (point)
        *point = found ? this : nullptr;
    return found ? HostWrapOk : HostWrapNoConnection;
}

quint32 TClassIntfWrapper::Advise(const QJSValue &sink, quint32 *cookie)
{
    if (cookie)
        *cookie = 0;
    // The cookie is the only handle for Unadvise(), so a caller that gives no place for it is
    // refused. A refused sink leaves 0 in the cookie, a value no sink has because counting starts
    // at 1.
    if (!cookie || !sink.isObject() || GetClassInfo().sourceIid.isEmpty())
        return HostWrapCannotConnect;
    *cookie = m_nextCookie++;
    m_sinks.append({*cookie, sink, QString()});
    return HostWrapOk;
}

quint32 TClassIntfWrapper::Unadvise(quint32 cookie)
{
    for (qsizetype i = 0; i < m_sinks.size(); ++i)
        if (m_sinks[i].cookie == cookie) {
            // The binding is a sink like the others and can be removed by cookie; its name is
            // cleared with it so that binding() does not report a sink that is gone.
            if (!m_sinks[i].binding.isEmpty())
                m_binding.clear();
            m_sinks.removeAt(i);
            return HostWrapOk;
        }
    return HostWrapNoConnection;
}

// From position 0, Next(1) gives the wrapper and HostWrapOk; Next(2) gives the same single element
// with HostWrapFalse, since 1 is less than 2. At position 1 nothing is left, and only a count of 0
// still answers HostWrapOk.
quint32 TEnumConnectionPoints::Next(int count, QObject **elements, int *fetched)
{
    int given = 0;
    if (m_position == 0 && count > 0 && elements && m_wrapper) {
        elements[0] = m_wrapper;
        given = 1;
    }
    if (count > 0)
        m_position = 1;
    if (fetched)
        *fetched = given;
    return given == count ? HostWrapOk : HostWrapFalse;
}

quint32 TEnumConnectionPoints::Skip(int count)
{
    m_position += count;
    // The position stops at the end: from 0, Skip(1) reaches 1 and succeeds, while Skip(2) is cut
    // back to 1 and answers HostWrapFalse.
    if (m_position > 1) {
        m_position = 1;
        return HostWrapFalse;
    }
    return HostWrapOk;
}

quint32 TEnumConnectionPoints::Reset()
{
    m_position = 0;
    return HostWrapOk;
}

// The copy starts at the current position and then moves independently of this enumerator.
quint32 TEnumConnectionPoints::Clone(std::unique_ptr<TEnumConnectionPoints> *out) const
{
    if (!out)
        return HostWrapUnexpected;
    *out = std::make_unique<TEnumConnectionPoints>(m_wrapper, m_position);
    return HostWrapOk;
}

// ---------------------------------------------------------------- registry

namespace {

struct HostWrapEntry {
    const QMetaObject *elementClass;
    WrapperFactory factory;
};

// The order of both lists matters: entries keep derived classes ahead of their ancestors, and
// resolvers run in the order of registration.
struct HostWrapRegistry {
    QList<HostWrapEntry> entries;
    QList<ObjectResolver> resolvers;
};

// A class counts as its own ancestor here, and a null class inherits from nothing.
bool hostWrapInherits(const QMetaObject *cls, const QMetaObject *ancestor)
{
    for (const QMetaObject *m = cls; m; m = m->superClass())
        if (m == ancestor)
            return true;
    return false;
}

template <typename W>
WrapperFactory hostWrapFactory()
{
    return [](mrl::print::FormElement *e, tvrx::ScriptHost *host, QObject *parent) -> TClassIntfWrapper * {
        return new W(e, host, parent);
    };
}

void hostWrapRegisterDefaults();

// Filled with the program's wrappers on first use.
HostWrapRegistry &hostWrapRegistry()
{
    static HostWrapRegistry registry;
    static bool filled = false;
    if (!filled) {
        // Set before the defaults are registered: the register functions call hostWrapRegistry()
        // themselves and would otherwise start the filling again without end.
        filled = true;
        hostWrapRegisterDefaults();
    }
    return registry;
}

void hostWrapRegisterDefaults()
{
    namespace pr = mrl::print;
    RegisterObjectResolver([](pr::FormElement *e) -> pr::FormElement * {
        // a data source with rows bound from outside (a document's lines)
        // stands for those rows
        if (auto *source = qobject_cast<pr::TDataSource *>(e))
            return source->DataSet ? source->DataSet.data() : source->rows() ? e : nullptr;
        return e;
    });
    RegisterClassWrapper(&pr::FormDataSet::staticMetaObject, hostWrapFactory<TDataSet_Wrapper>());
    // The resolver above lets a data source through to this entry only when it has rows but no
    // data set; otherwise its data set is wrapped, or nothing.
    RegisterClassWrapper(&pr::TDataSource::staticMetaObject, hostWrapFactory<TDataSet_Wrapper>());
    RegisterClassWrapper(&pr::TQuery::staticMetaObject, hostWrapFactory<TQuery_Wrapper>());
    RegisterClassWrapper(&pr::TQRBand::staticMetaObject, hostWrapFactory<TQRBand_Wrapper>());
    RegisterClassWrapper(&pr::TQRGroup::staticMetaObject, hostWrapFactory<TQRGroup_Wrapper>());
    RegisterClassWrapper(&pr::TQuickReport::staticMetaObject, hostWrapFactory<TQReport_Wrapper>());
    RegisterClassWrapper(&pr::TProgLabel::staticMetaObject, hostWrapFactory<TQRLabel_Wrapper>());
    RegisterClassWrapper(&pr::TQRDBText::staticMetaObject, hostWrapFactory<TQRDBText_Wrapper>());
    RegisterClassWrapper(&pr::TQRDBCalc::staticMetaObject, hostWrapFactory<TQRDBCalc_Wrapper>());
    RegisterClassWrapper(&pr::TProgMemo::staticMetaObject, hostWrapFactory<TProgMemo_Wrapper>());
    RegisterClassWrapper(&pr::TQRDetailLink::staticMetaObject, hostWrapFactory<TQRController_Wrapper>());
    RegisterClassWrapper(&pr::FormControl::staticMetaObject, hostWrapFactory<TControl_Wrapper>());
    RegisterClassWrapper(&pr::TImage::staticMetaObject, hostWrapFactory<TQRImage_Wrapper>());
}

} // namespace

// Registering a class again puts the new entry before the old one, so the later registration wins.
// A class with no registered ancestor goes to the end.
void RegisterClassWrapper(const QMetaObject *elementClass, WrapperFactory factory)
{
    QList<HostWrapEntry> &entries = hostWrapRegistry().entries;
    // before the first entry of the same class or an ancestor of it, so the
    // most derived registration is found first
    qsizetype at = entries.size();
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (hostWrapInherits(elementClass, entries[i].elementClass)) {
            at = i;
            break;
        }
    entries.insert(at, {elementClass, std::move(factory)});
}

void RegisterObjectResolver(ObjectResolver resolver) { hostWrapRegistry().resolvers.append(std::move(resolver)); }

QObject *CreateClassWrapper(mrl::print::FormElement *element, tvrx::ScriptHost *host, QObject *parent)
{
    const HostWrapRegistry &registry = hostWrapRegistry();
    // Resolvers form a chain: each gets the answer of the one before, and a null ends it without a
    // wrapper. The wrapper is then made for the resolved element, so its element() may differ from
    // the one passed in.
    for (const ObjectResolver &resolve : registry.resolvers) {
        if (!element)
            break;
        element = resolve(element);
    }
    // the document itself is the parent of every element: never handed out
    if (!element || qobject_cast<mrl::print::TIDesignForm *>(element))
        return nullptr;
    for (const HostWrapEntry &entry : registry.entries)
        if (hostWrapInherits(element->metaObject(), entry.elementClass))
            return entry.factory(element, host, parent);
    return nullptr;
}

// ---------------------------------------------------------------- events

void HostWrapEvents::addWrapper(QObject *wrapper)
{
    auto *w = qobject_cast<TClassIntfWrapper *>(wrapper);
    if (!w || !w->element())
        return;
    // Two names can stand for one element, such as a data source and its data set. The first
    // wrapper then keeps receiving the events, and the entry stays until clearWrappers().
    if (!m_byElement.contains(w->element()))
        m_byElement.insert(w->element(), wrapper);
    if (qobject_cast<TQReport_Wrapper *>(wrapper) && !m_report)
        m_report = wrapper;
}

// Only the references are forgotten; the wrappers still belong to their owner.
void HostWrapEvents::clearWrappers()
{
    m_byElement.clear();
    m_report = nullptr;
}

TQReport_Wrapper *HostWrapEvents::report() const { return qobject_cast<TQReport_Wrapper *>(m_report.data()); }

template <typename W>
W *HostWrapEvents::wrapperOf(const QObject *element) const
{
    // Null comes back for an element without an entry, for a wrapper already deleted, and for one
    // of another class than W; fire() treats all three alike.
    const auto it = m_byElement.constFind(element);
    return it == m_byElement.constEnd() ? nullptr : qobject_cast<W *>(it->data());
}

// The wrapper's event, or Otherwise without one; an error of the script
// goes to eventFailed() before it passes on.
template <typename W, typename R, typename Fire>
R HostWrapEvents::fire(W *wrapper, R otherwise, Fire fire)
{
    if (!wrapper)
        return otherwise;
    try {
        return fire(*wrapper);
    } catch (...) {
        eventFailed();
        throw;
    }
}

void HostWrapEvents::wrapElements(mrl::print::TIDesignForm &document, tvrx::ScriptHost &host, QObject *owner,
                                  bool bindEvents)
{
    for (mrl::print::FormElement *e : document.allElements()) {
        // The name is taken from the element itself, before any resolving: a data source's wrapper
        // is bound and published under the data source's name even though it wraps the data set.
        const QString name = e->objectName();
        if (name.isEmpty())
            continue;
        QObject *wrapper = CreateClassWrapper(e, host, owner);
        if (!wrapper)
            continue;
        // The cast holds because every WrapperFactory returns a TClassIntfWrapper.
        if (bindEvents)
            static_cast<TClassIntfWrapper *>(wrapper)->setBinding(name);
        host.addObject(name, wrapper);
        addWrapper(wrapper);
    }
}

bool HostWrapEvents::beforeReport()
{
    return fire(report(), true, [](TQReport_Wrapper &r) { return r.fireBeforePrint(true); });
}

bool HostWrapEvents::beforeBand(mrl::print::TQRBand &band)
{
    return fire(wrapperOf<TQRBand_Wrapper>(&band), true, [](TQRBand_Wrapper &w) { return w.fireBeforePrint(true); });
}

void HostWrapEvents::afterBand(mrl::print::TQRBand &band, bool printed)
{
    // The comma with 0 gives the lambda an int to return, since fire() needs a result type even
    // for events that answer nothing.
    fire(wrapperOf<TQRBand_Wrapper>(&band), 0, [printed](TQRBand_Wrapper &w) { return w.fireAfterPrint(printed), 0; });
}

void HostWrapEvents::groupValue(mrl::print::TQRGroup &group, QVariant &value)
{
    fire(wrapperOf<TQRGroup_Wrapper>(&group), 0, [&value](TQRGroup_Wrapper &w) { return w.fireNeedData(value), 0; });
}

bool HostWrapEvents::filterRecord()
{
    return fire(report(), true, [](TQReport_Wrapper &r) { return r.fireFilterRecord(); });
}

bool HostWrapEvents::needData(bool more)
{
    // Without a report wrapper the engine's own answer passes through unchanged.
    return fire(report(), more, [more](TQReport_Wrapper &r) { return r.fireNeedData(more); });
}

void HostWrapEvents::beforeDetail()
{
    fire(report(), 0, [](TQReport_Wrapper &r) { return r.fireBeforeDetail(), 0; });
}

void HostWrapEvents::afterDetail()
{
    fire(report(), 0, [](TQReport_Wrapper &r) { return r.fireAfterDetail(), 0; });
}

void HostWrapEvents::startPage()
{
    fire(report(), 0, [](TQReport_Wrapper &r) { return r.fireStartPage(), 0; });
}

void HostWrapEvents::endPage()
{
    fire(report(), 0, [](TQReport_Wrapper &r) { return r.fireEndPage(), 0; });
}

void HostWrapEvents::printText(mrl::print::FormControl &element, QString &text)
{
    fire(wrapperOf<TQRControl_Wrp_Sceleton>(&element), 0,
         [&text](TQRControl_Wrp_Sceleton &w) { return w.firePrint(text), 0; });
}

bool HostWrapEvents::takeNewPage()
{
    // No script runs here, so the call does not go through fire(); without a report no page is
    // asked for.
    TQReport_Wrapper *r = report();
    return r && r->takeNewPage();
}

} // namespace hostwrap
