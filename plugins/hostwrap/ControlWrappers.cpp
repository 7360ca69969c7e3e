/*
 * Lets report scripts work with a form's controls, data sets, fields and query parameters through
 * small wrapper objects. A wrapper looks up its element or field again at each use and treats a
 * missing one as empty, so reads give zero or empty values and writes do nothing. Data sets open
 * on demand: reading the fields or moving the cursor opens the rows first, while asking for the
 * state or the end of data does not. Fields and parameters reach the script as callable
 * collections whose items stand for their values. Errors raised on these ways are turned into
 * script errors by one guard.
 */
#include "plugins/hostwrap/ControlWrappers.h"

#include "client/ScriptHost.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/print/FormDocument.h"

#include <QJSEngine>

namespace hostwrap {

namespace pr = mrl::print;

namespace {

// A failure inside a member becomes the script's error, never a C++
// exception through the engine.
template <typename Run>
void hostWrapGuard(tvrx::ScriptHost &host, Run run)
{
    // The guard returns normally after a failure, with run stopped halfway. A caller that gives a
    // result therefore sets it to null before the call, and the script sees the error thrown on
    // the engine.
    try {
        run();
    } catch (const mrl::Error &e) {
        if (host.engine())
            host.engine()->throwError(e.message());
    } catch (const std::exception &e) {
        if (host.engine())
            host.engine()->throwError(QString::fromLocal8Bit(e.what()));
    }
}

// A collection as the script sees it: a function calling Item (its default
// member) that carries Item too; each item it gives answers its Value when
// used as a value, as a default member is used. The maker is compiled once
// an engine: a script reaches its collections at every line.
QJSValue hostWrapCollection(tvrx::ScriptHost &host, QObject *collection)
{
    // The caller hands over the collection for good: the engine takes it below, or it is deleted
    // here when there is no engine to own it.
    QJSEngine *engine = host.engine();
    if (!engine) {
        delete collection;
        return QJSValue(QJSValue::NullValue);
    }
    // With this proxy Fields('PRICE') * 2 asks for a primitive and gets the item's Value, while
    // Fields('PRICE').DisplayFormat still reaches the wrapper. Methods are bound to the real
    // object because they cannot run on the proxy. The set handler must return true, or
    // strict-mode code would raise a TypeError. A null from Item passes through unwrapped, since a
    // Proxy needs an object.
    static const QString factory = QStringLiteral(
        "(function (c) {\n"
        "  function item(i) {\n"
        "    var o = c.Item(i);\n"
        "    if (o === null || o === undefined) return o;\n"
        "    return new Proxy(o, {\n"
        "      get: function (t, k) {\n"
        "        if (k === 'valueOf' || k === Symbol.toPrimitive) return function () { return t.Value; };\n"
        "        if (k === 'toString') return function () { return String(t.Value); };\n"
        "        var v = t[k];\n"
        "        return typeof v === 'function' ? v.bind(t) : v;\n"
        "      },\n"
        "      set: function (t, k, v) { t[k] = v; return true; }\n"
        "    });\n"
        "  }\n"
        "  item.Item = item;\n"
        "  return item;\n"
        "})");
    return host.madeOnce(factory).call({engine->newQObject(collection)}); // the script owns the collection
}

} // namespace

// ---------------------------------------------------------------- controls

pr::FormControl *TControl_Wrp_Sceleton::control() const { return qobject_cast<pr::FormControl *>(element()); }

namespace {

// One helper serves all plain properties: the pointer to member picks the field and fixes the
// type. Without a control the answer is T{}, so 0 or false.
template <typename T>
T controlWrapGet(const pr::FormControl *c, T pr::FormControl::*member)
{
    return c ? c->*member : T{};
}

// T is deduced from both the member and the value, so a setter whose parameter type differs from
// the field's does not compile.
template <typename T>
void controlWrapSet(pr::FormControl *c, T pr::FormControl::*member, T value)
{
    if (c)
        c->*member = value;
}

} // namespace

// On an element that is not a FormControl these pairs read 0 or false and drop what is written,
// without a script error.
int TControl_Wrp_Sceleton::left() const { return controlWrapGet(control(), &pr::FormControl::Left); }
void TControl_Wrp_Sceleton::setLeft(int v) { controlWrapSet(control(), &pr::FormControl::Left, v); }
int TControl_Wrp_Sceleton::top() const { return controlWrapGet(control(), &pr::FormControl::Top); }
void TControl_Wrp_Sceleton::setTop(int v) { controlWrapSet(control(), &pr::FormControl::Top, v); }
int TControl_Wrp_Sceleton::width() const { return controlWrapGet(control(), &pr::FormControl::Width); }
void TControl_Wrp_Sceleton::setWidth(int v) { controlWrapSet(control(), &pr::FormControl::Width, v); }
int TControl_Wrp_Sceleton::height() const { return controlWrapGet(control(), &pr::FormControl::Height); }
void TControl_Wrp_Sceleton::setHeight(int v) { controlWrapSet(control(), &pr::FormControl::Height, v); }
bool TControl_Wrp_Sceleton::enabled() const { return controlWrapGet(control(), &pr::FormControl::Enabled); }
void TControl_Wrp_Sceleton::setEnabled(bool v) { controlWrapSet(control(), &pr::FormControl::Enabled, v); }
bool TControl_Wrp_Sceleton::visible() const { return controlWrapGet(control(), &pr::FormControl::Visible); }
void TControl_Wrp_Sceleton::setVisible(bool v) { controlWrapSet(control(), &pr::FormControl::Visible, v); }

// A Color that does not convert to a number, such as a colour name, reads as 0, the same as a
// missing control, so a script cannot tell either from a stored 0.
int TControl_Wrp_Sceleton::color() const
{
    if (!control())
        return 0;
    bool ok = false;
    const int v = control()->Color.toInt(&ok);
    return ok ? v : 0;
}

void TControl_Wrp_Sceleton::setColor(int v)
{
    // Replaces whatever form the colour had, a name included, with the plain number.
    if (control())
        control()->Color = v;
}

// The text lives in a different member for each kind of element: Caption for labels, Text for
// system data. Other kinds give an empty text. setCaption tests the same kinds in the same order,
// so a new kind belongs in both.
QString TControl_Wrp_Sceleton::caption() const
{
    if (auto *label = qobject_cast<pr::TProgLabel *>(element()))
        return label->Caption;
    if (auto *sys = qobject_cast<pr::TQRSysData *>(element()))
        return sys->Text;
    return {};
}

void TControl_Wrp_Sceleton::setCaption(const QString &text)
{
    if (auto *label = qobject_cast<pr::TProgLabel *>(element()))
        label->Caption = text;
    else if (auto *sys = qobject_cast<pr::TQRSysData *>(element()))
        sys->Text = text;
}

// ---------------------------------------------------------------- data sets

pr::FormDataSet *TDataSet_Wrapper::dataSetElement() const { return qobject_cast<pr::FormDataSet *>(element()); }

// Serves two kinds of element: a data source passes on the rows it is bound to, a data set gives
// its own. Null means neither kind, or no rows yet; nothing is opened here, so the state queries
// can use it freely.
mrl::data::DataSet *TDataSet_Wrapper::rows() const
{
    if (auto *source = qobject_cast<pr::TDataSource *>(element()))
        return source->rows();
    pr::FormDataSet *set = dataSetElement();
    return set ? set->rows() : nullptr;
}

// Throws when no rows can be had, so callers run it inside hostWrapGuard. A data source cannot be
// opened from here: its rows are used if they are already active, otherwise the script is told
// that the set is closed.
mrl::data::DataSet &TDataSet_Wrapper::openRows() const
{
    pr::FormDataSet *set = dataSetElement();
    if (!set) {
        if (mrl::data::DataSet *bound = rows(); bound && bound->isActive())
            return *bound;
        throw mrl::Error(QStringLiteral("Набор данных \"%1\" закрыт").arg(element() ? element()->objectName() : QString()));
    }
    // Active rows are used as they are, which keeps the cursor: two calls of Next move two records
    // on instead of starting again at the first.
    if (!set->rows() || !set->rows()->isActive())
        set->openRows();
    return *set->rows();
}

bool TDataSet_Wrapper::active() const { return rows() && rows()->isActive(); }

// Only True acts, by opening closed rows. After Active = False on an open set the script still
// reads True.
void TDataSet_Wrapper::setActive(bool on)
{
    // rows the program bound (a document's lines) stay as they are
    if (on)
        hostWrapGuard(host(), [this] { openRows(); });
}

// Reading Fields is enough to open a closed set. If that fails the result stays null and the
// script gets the error.
QJSValue TDataSet_Wrapper::fields()
{
    QJSValue out(QJSValue::NullValue);
    hostWrapGuard(host(), [&] { out = hostWrapCollection(host(), new TFields_Wrp_Sceleton(&openRows(), host())); });
    return out;
}

// Scripts compare these numbers, so they are spelled out here and do not depend on the order of
// the enum. A set without rows counts as inactive, 0.
int TDataSet_Wrapper::state() const
{
    if (!rows())
        return 0;
    switch (rows()->state()) {
    case mrl::data::DataSetState::Inactive:
        return 0;
    case mrl::data::DataSetState::Browse:
        return 1;
    case mrl::data::DataSetState::Edit:
        return 2;
    case mrl::data::DataSetState::Insert:
        return 3;
    }
    return 0;
}

// Answers true without rows, so a loop that runs until the end stops at once. It does not open the
// set: on a closed one First or Fields has to come before the loop.
bool TDataSet_Wrapper::eof() const { return !rows() || rows()->eof(); }

void TDataSet_Wrapper::First()
{
    hostWrapGuard(host(), [this] { openRows().first(); });
}
void TDataSet_Wrapper::Next()
{
    hostWrapGuard(host(), [this] { openRows().next(); });
}
void TDataSet_Wrapper::Prev()
{
    hostWrapGuard(host(), [this] { openRows().prior(); });
}
void TDataSet_Wrapper::Last()
{
    hostWrapGuard(host(), [this] { openRows().last(); });
}

pr::TQuery *TQuery_Wrapper::query() const { return qobject_cast<pr::TQuery *>(element()); }

// Does not open the query, so a script can fill in the parameters before the first reading of
// rows.
QJSValue TQuery_Wrapper::params()
{
    return query() ? hostWrapCollection(host(), new TParams_Wrapper(query(), host())) : QJSValue(QJSValue::NullValue);
}

// Lines are joined with CR LF and setText takes either line ending, so a text set with bare line
// feeds reads back with CR LF.
QString TQuery_Wrapper::text() const { return query() ? query()->sql()->Strings.join(QStringLiteral("\r\n")) : QString(); }

void TQuery_Wrapper::setText(const QString &sql)
{
    // the next opening reads the new text, still through the read-only gate
    if (query())
        query()->sql()->Strings = QString(sql).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
}

TFields_Wrp_Sceleton::TFields_Wrp_Sceleton(mrl::data::DataSet *rows, tvrx::ScriptHost &host)
    : m_rows(rows), m_host(host)
{
}

QObject *TFields_Wrp_Sceleton::Item(const QJSValue &index)
{
    QObject *out = nullptr;
    hostWrapGuard(m_host, [&] {
        if (!m_rows)
            throw mrl::Error(QStringLiteral("Набор данных закрыт"));
        int i = -1;
        // A string is always taken as a name: '0' looks for a field called 0, while the number 0
        // gives the first field.
        if (index.isString()) {
            const mrl::data::Field *field = m_rows->findField(index.toString());
            if (!field)
                throw mrl::Error(QStringLiteral("Поле \"%1\" не найдено").arg(index.toString()));
            i = field->index();
        } else {
            i = index.toInt();
        }
        // With three fields the numbers 0 to 2 pass, and 3 or -1 raises the error.
        if (i < 0 || i >= m_rows->fieldCount())
            throw mrl::Error(QStringLiteral("Нет поля с номером %1").arg(i));
        // Made without a parent, so the script's collector decides when it goes; its destructor
        // then takes back the text function.
        out = new TField_Wrp_Sceleton(m_rows, i, m_host);
    });
    return out;
}

TField_Wrp_Sceleton::TField_Wrp_Sceleton(mrl::data::DataSet *rows, int fieldIndex, tvrx::ScriptHost &host)
    : m_rows(rows), m_index(fieldIndex), m_host(host)
{
}

TField_Wrp_Sceleton::~TField_Wrp_Sceleton()
{
    // the text function lives only as long as this object; the collector
    // may destroy it after another field object set its own
    if (mrl::data::Field *f = field())
        f->removeOnGetText(this);
}

// The field is found by its number at each use instead of being kept as a pointer. If the rows
// later have fewer fields the answer is null; if they have others, the number means whichever
// field now stands there.
mrl::data::Field *TField_Wrp_Sceleton::field() const
{
    if (!m_rows || m_index < 0 || m_index >= m_rows->fieldCount())
        return nullptr;
    return &m_rows->field(m_index);
}

QVariant TField_Wrp_Sceleton::value() const
{
    mrl::data::Field *f = field();
    return f ? f->value() : QVariant();
}

void TField_Wrp_Sceleton::setValue(const QVariant &v)
{
    hostWrapGuard(m_host, [&] {
        if (mrl::data::Field *f = field())
            f->setValue(v);
    });
}

void TField_Wrp_Sceleton::setOnGetText(const QJSValue &function)
{
    mrl::data::Field *f = field();
    if (!f)
        return;
    // Stored before the test, so a null or any other non-function also replaces the old function,
    // and the field goes back to its own text.
    m_onGetText = function;
    if (!function.isCallable()) {
        f->removeOnGetText(this);
        return;
    }
    // The closing argument marks this object as the function's owner; the destructor passes the
    // same pointer to removeOnGetText. The lambda captures this, so it must not outlive the
    // object.
    f->setOnGetText([this](const mrl::data::Field &fd, const QVariant &value, bool display) {
        const QString text = fd.formatPlain(value);
        // The script is asked only for text to be shown and only while it runs; otherwise the
        // plain text is the answer.
        if (!display || !m_host.isRunning())
            return text;
        return tvrx::ScriptHost::answerText(
            m_host.call(m_onGetText, {m_host.engine()->newQObject(this), QJSValue(text)}));
    }, this);
}

// Fields that are not numeric give an empty format, which matches the setter ignoring them.
QString TField_Wrp_Sceleton::displayFormat() const
{
    mrl::data::Field *f = field();
    return f && mrl::data::isNumericType(f->type()) ? f->displayFormat() : QString();
}

void TField_Wrp_Sceleton::setDisplayFormat(const QString &format)
{
    // only numbers have a display format
    if (mrl::data::Field *f = field(); f && mrl::data::isNumericType(f->type()))
        f->setDisplayFormat(format);
}

QString TField_Wrp_Sceleton::displayText() const
{
    mrl::data::Field *f = field();
    return f ? f->displayText() : QString();
}

TParams_Wrapper::TParams_Wrapper(pr::TQuery *query, tvrx::ScriptHost &host) : m_query(query), m_host(host) {}

QObject *TParams_Wrapper::Item(const QJSValue &index)
{
    QObject *out = nullptr;
    hostWrapGuard(m_host, [&] {
        if (!m_query)
            throw mrl::Error(QStringLiteral("Запрос недоступен"));
        const QStringList names = m_query->paramNames();
        QString name;
        if (index.isString()) {
            // Names match in any case, but the query's own spelling is kept, because it is the key
            // under which the value is stored: asking for 'id' finds ID and sets ID. An empty name
            // after the loop means nothing matched.
            for (const QString &n : names)
                if (n.compare(index.toString(), Qt::CaseInsensitive) == 0)
                    name = n;
            if (name.isEmpty())
                throw mrl::Error(QStringLiteral("Параметр \"%1\" не найден").arg(index.toString()));
        } else {
            const int i = index.toInt();
            if (i < 0 || i >= names.size())
                throw mrl::Error(QStringLiteral("Нет параметра с номером %1").arg(i));
            name = names.at(i);
        }
        // The item carries the name and not the number, so it keeps to its parameter even if the
        // order of the names changes.
        out = new TParam_Wrapper(m_query, name);
    });
    return out;
}

TParam_Wrapper::TParam_Wrapper(pr::TQuery *query, QString name) : m_query(query), m_name(std::move(name)) {}

// A parameter that has no value yet reads as an empty variant, as it does when the query is gone.
QVariant TParam_Wrapper::value() const { return m_query ? m_query->ParamValues.value(m_name) : QVariant(); }

void TParam_Wrapper::setValue(const QVariant &v)
{
    if (m_query)
        m_query->ParamValues.insert(m_name, v);
}

} // namespace hostwrap
