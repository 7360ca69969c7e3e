#pragma once
// Wrappers of controls and data sets: the common properties of a placed
// element, and cursor-style access to a data set, its fields and a query's
// parameters. Each forwards to the element it was made for; none owns it.

#include "plugins/hostwrap/HostWrap.h"

#include <QString>
#include <QVariant>

namespace mrl::data {
class DataSet;
class Field;
}
namespace mrl::print {
class FormControl;
class FormDataSet;
class TQuery;
}

namespace hostwrap {

class TComponent_Wrp_Sceleton : public TClassIntfWrapper {
    Q_OBJECT
    Q_CLASSINFO("Interface", "IComponent")
    Q_CLASSINFO("IID", "{761696A1-A0D1-11D3-8E55-204C4F4F5020}")
public:
    using TClassIntfWrapper::TClassIntfWrapper;
};

class TControl_Wrp_Sceleton : public TComponent_Wrp_Sceleton {
    Q_OBJECT
    Q_CLASSINFO("Interface", "IControl")
    Q_CLASSINFO("IID", "{761696A2-A0D1-11D3-8E55-204C4F4F5020}")
    Q_PROPERTY(int Left READ left WRITE setLeft)
    Q_PROPERTY(int Top READ top WRITE setTop)
    Q_PROPERTY(int Width READ width WRITE setWidth)
    Q_PROPERTY(int Height READ height WRITE setHeight)
    Q_PROPERTY(QJSValue Font READ font WRITE setFont)
    Q_PROPERTY(bool Enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool Visible READ visible WRITE setVisible)
    Q_PROPERTY(int Color READ color WRITE setColor)
public:
    using TComponent_Wrp_Sceleton::TComponent_Wrp_Sceleton;
    mrl::print::FormControl *control() const;
    int left() const;
    void setLeft(int v);
    int top() const;
    void setTop(int v);
    int width() const;
    void setWidth(int v);
    int height() const;
    void setHeight(int v);
    // Fonts are not reached: nothing is read, a value set is dropped.
    QJSValue font() const { return QJSValue(QJSValue::NullValue); }
    void setFont(const QJSValue &) {}
    bool enabled() const;
    void setEnabled(bool v);
    virtual QString caption() const;
    virtual void setCaption(const QString &text);
    bool visible() const;
    void setVisible(bool v);
    int color() const;
    void setColor(int v);
};

class TControl_Wrapper : public TControl_Wrp_Sceleton {
    Q_OBJECT
    Q_CLASSINFO("CoClass", "CoControl")
    Q_CLASSINFO("CLSID", "{761696A5-A0D1-11D3-8E55-204C4F4F5020}")
public:
    using TControl_Wrp_Sceleton::TControl_Wrp_Sceleton;
};

// DataSetState of a data set: 0 inactive, 1 browse, 2 edit, 3 insert.
class TDataSet_Wrapper : public TComponent_Wrp_Sceleton {
    Q_OBJECT
    Q_CLASSINFO("Interface", "IDataSet")
    Q_CLASSINFO("IID", "{761696A6-A0D1-11D3-8E55-204C4F4F5020}")
    Q_PROPERTY(bool Active READ active WRITE setActive)
    Q_PROPERTY(QJSValue Fields READ fields)
    Q_PROPERTY(int State READ state)
    Q_PROPERTY(bool Eof READ eof)
public:
    using TComponent_Wrp_Sceleton::TComponent_Wrp_Sceleton;
    mrl::print::FormDataSet *dataSetElement() const;
    mrl::data::DataSet *rows() const;
    bool active() const;
    // Opening reads through the read-only gate of the database.
    void setActive(bool on);
    // Callable as its default member Item: Fields("NAME"), Fields(0).Value;
    // a field object stands for its Value where a value is wanted.
    QJSValue fields();
    int state() const;
    bool eof() const;
    Q_INVOKABLE void First();
    Q_INVOKABLE void Next();
    Q_INVOKABLE void Prev();
    Q_INVOKABLE void Last();

protected:
    // The data set's rows, or raises naming the element.
    mrl::data::DataSet &openRows() const;
};

class TQuery_Wrapper : public TDataSet_Wrapper {
    Q_OBJECT
    Q_CLASSINFO("CoClass", "CoQuery")
    Q_CLASSINFO("CLSID", "{761696A7-A0D1-11D3-8E55-204C4F4F5020}")
    Q_CLASSINFO("Interface", "IQuery")
    Q_CLASSINFO("IID", "{761696A8-A0D1-11D3-8E55-204C4F4F5020}")
    Q_PROPERTY(QJSValue Params READ params)
    Q_PROPERTY(QString Text READ text WRITE setText)
public:
    using TDataSet_Wrapper::TDataSet_Wrapper;
    mrl::print::TQuery *query() const;
    // Callable as its default member Item, as Fields.
    QJSValue params();
    QString text() const;
    void setText(const QString &sql);
};

// The fields of a data set; Item makes a new field object each call.
class TFields_Wrp_Sceleton : public QObject {
    Q_OBJECT
    Q_CLASSINFO("Interface", "IFields")
    Q_CLASSINFO("IID", "{761696AD-A0D1-11D3-8E55-204C4F4F5020}")
public:
    TFields_Wrp_Sceleton(mrl::data::DataSet *rows, tvrx::ScriptHost &host);
    // A text finds the field by name (a missing name fails), anything else
    // is a position.
    Q_INVOKABLE QObject *Item(const QJSValue &index);

private:
    QPointer<mrl::data::DataSet> m_rows;
    tvrx::ScriptHost &m_host;
};

class TField_Wrp_Sceleton : public QObject {
    Q_OBJECT
    Q_CLASSINFO("Interface", "IField")
    Q_CLASSINFO("IID", "{761696AC-A0D1-11D3-8E55-204C4F4F5020}")
    Q_PROPERTY(QVariant Value READ value WRITE setValue)
    Q_PROPERTY(QJSValue OnGetText READ onGetText WRITE setOnGetText)
    Q_PROPERTY(QString DisplayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(QString DisplayText READ displayText)
public:
    TField_Wrp_Sceleton(mrl::data::DataSet *rows, int fieldIndex, tvrx::ScriptHost &host);
    ~TField_Wrp_Sceleton() override;
    QVariant value() const;
    void setValue(const QVariant &v);
    QJSValue onGetText() const { return m_onGetText; }
    // A function becomes the field's display-text hook while this object
    // lives: it is called with (field, text) and answers the text shown.
    void setOnGetText(const QJSValue &function);
    QString displayFormat() const;
    void setDisplayFormat(const QString &format);
    QString displayText() const;

private:
    mrl::data::Field *field() const;
    QPointer<mrl::data::DataSet> m_rows;
    int m_index;
    tvrx::ScriptHost &m_host;
    QJSValue m_onGetText;
};

// A query's parameters by name or position; a new object each call.
class TParams_Wrapper : public QObject {
    Q_OBJECT
    Q_CLASSINFO("Interface", "IParams")
    Q_CLASSINFO("IID", "{761696AF-A0D1-11D3-8E55-204C4F4F5020}")
public:
    TParams_Wrapper(mrl::print::TQuery *query, tvrx::ScriptHost &host);
    Q_INVOKABLE QObject *Item(const QJSValue &index);

private:
    QPointer<mrl::print::TQuery> m_query;
    tvrx::ScriptHost &m_host;
};

class TParam_Wrapper : public QObject {
    Q_OBJECT
    Q_CLASSINFO("Interface", "IParam")
    Q_CLASSINFO("IID", "{761696AE-A0D1-11D3-8E55-204C4F4F5020}")
    Q_PROPERTY(QVariant Value READ value WRITE setValue)
public:
    TParam_Wrapper(mrl::print::TQuery *query, QString name);
    QVariant value() const;
    void setValue(const QVariant &v);

private:
    QPointer<mrl::print::TQuery> m_query;
    QString m_name;
};

} // namespace hostwrap
