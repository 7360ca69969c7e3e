#pragma once
// Wrappers of the report, its bands, groups and printable elements, with
// their print events. An event first calls the function a script stored in
// the property of the same name, then the bound global function
// <element>_<event> when the form binds its elements.

#include "plugins/hostwrap/ControlWrappers.h"

namespace hostwrap {

class TQRBand_Wrapper : public TControl_Wrp_Sceleton {
    Q_OBJECT
    Q_CLASSINFO("CoClass", "QRBand")
    Q_CLASSINFO("CLSID", "{6D16BF72-0482-11D4-9323-00C0DFF32DB4}")
    Q_CLASSINFO("Interface", "IQRBand")
    Q_CLASSINFO("IID", "{761696B2-A0D1-11D3-8E55-204C4F4F5020}")
    Q_CLASSINFO("SourceInterface", "IQRBandSink")
    Q_CLASSINFO("SourceIID", "{6D16BF71-0482-11D4-9323-00C0DFF32DB4}")
    Q_PROPERTY(QJSValue BeforePrint MEMBER BeforePrint)
    Q_PROPERTY(QJSValue AfterPrint MEMBER AfterPrint)
public:
    using TControl_Wrp_Sceleton::TControl_Wrp_Sceleton;
    QJSValue BeforePrint, AfterPrint;
    // Whether the band prints: the function's answer (or the incoming
    // value without one), then the sink while it stays true.
    bool fireBeforePrint(bool print);
    void fireAfterPrint(bool printed);
};

class TQRGroup_Wrapper : public TComponent_Wrp_Sceleton {
    Q_OBJECT
    Q_CLASSINFO("CoClass", "QRGroup")
    Q_CLASSINFO("CLSID", "{6D16BF74-0482-11D4-9323-00C0DFF32DB4}")
    Q_CLASSINFO("Interface", "IQRGroup")
    Q_CLASSINFO("IID", "{761696B4-A0D1-11D3-8E55-204C4F4F5020}")
    Q_CLASSINFO("SourceInterface", "IQRGroupSink")
    Q_CLASSINFO("SourceIID", "{6D16BF73-0482-11D4-9323-00C0DFF32DB4}")
    Q_PROPERTY(QJSValue OnNeedData MEMBER OnNeedData)
public:
    using TComponent_Wrp_Sceleton::TComponent_Wrp_Sceleton;
    QJSValue OnNeedData;
    void fireNeedData(QVariant &value);
};

class TQRController_Wrp_Sceleton : public TComponent_Wrp_Sceleton {
    Q_OBJECT
    Q_CLASSINFO("Interface", "IQRController")
    Q_CLASSINFO("IID", "{761696B8-A0D1-11D3-8E55-204C4F4F5020}")
    Q_CLASSINFO("SourceInterface", "IQRControllerSink")
    Q_CLASSINFO("SourceIID", "{6D16BF75-0482-11D4-9323-00C0DFF32DB4}")
    Q_PROPERTY(QJSValue OnNeedData MEMBER OnNeedData)
    Q_PROPERTY(QJSValue OnFilterRecord MEMBER OnFilterRecord)
public:
    using TComponent_Wrp_Sceleton::TComponent_Wrp_Sceleton;
    QJSValue OnNeedData, OnFilterRecord;
    bool fireNeedData(bool more);
    // True unless the function or a sink answers false.
    bool fireFilterRecord();
};

class TQRController_Wrapper : public TQRController_Wrp_Sceleton {
    Q_OBJECT
    Q_CLASSINFO("CoClass", "QRController")
    Q_CLASSINFO("CLSID", "{6D16BF76-0482-11D4-9323-00C0DFF32DB4}")
public:
    using TQRController_Wrp_Sceleton::TQRController_Wrp_Sceleton;
};

class TQReport_Wrapper : public TQRController_Wrp_Sceleton {
    Q_OBJECT
    Q_CLASSINFO("CoClass", "QReport")
    Q_CLASSINFO("CLSID", "{6D16BF78-0482-11D4-9323-00C0DFF32DB4}")
    Q_CLASSINFO("Interface", "IQReport")
    Q_CLASSINFO("IID", "{761696B6-A0D1-11D3-8E55-204C4F4F5020}")
    Q_CLASSINFO("SourceInterface", "IQReportSink")
    Q_CLASSINFO("SourceIID", "{6D16BF77-0482-11D4-9323-00C0DFF32DB4}")
    Q_PROPERTY(QJSValue BeforeDetail MEMBER BeforeDetail)
    Q_PROPERTY(QJSValue AfterDetail MEMBER AfterDetail)
    Q_PROPERTY(QJSValue BeforePrint MEMBER BeforePrint)
    Q_PROPERTY(QJSValue OnEndPage MEMBER OnEndPage)
    Q_PROPERTY(QJSValue OnStartPage MEMBER OnStartPage)
    Q_PROPERTY(bool PrintReport MEMBER PrintReport)
public:
    // The report's own BeforePrint is not called while the wrapper lives;
    // it comes back when the wrapper goes.
    TQReport_Wrapper(mrl::print::FormElement *element, tvrx::ScriptHost *host, QObject *parent = nullptr);
    TQReport_Wrapper(mrl::print::FormElement *element, tvrx::ScriptHost &host, QObject *parent = nullptr)
        : TQReport_Wrapper(element, &host, parent) {}
    ~TQReport_Wrapper() override;
    QJSValue BeforeDetail, AfterDetail, BeforePrint, OnEndPage, OnStartPage;
    // The print flag; a BeforePrint function clears it to cancel the print.
    bool PrintReport = true;
    Q_INVOKABLE void NewPage() { m_newPage = true; }
    bool takeNewPage();
    bool fireBeforePrint(bool print);
    void fireBeforeDetail();
    void fireAfterDetail();
    void fireStartPage();
    void fireEndPage();

private:
    void fireSimple(const QJSValue &function, const char *event);
    bool m_newPage = false;
    std::function<bool()> m_keptBeforePrint;
};

// A printable element whose text a script may replace as it prints.
class TQRControl_Wrp_Sceleton : public TControl_Wrp_Sceleton {
    Q_OBJECT
    Q_CLASSINFO("Interface", "IQRLabel")
    Q_CLASSINFO("IID", "{761696B9-A0D1-11D3-8E55-204C4F4F5020}")
    Q_CLASSINFO("SourceInterface", "IQRLabelSink")
    Q_CLASSINFO("SourceIID", "{6D16BF79-0482-11D4-9323-00C0DFF32DB4}")
    Q_PROPERTY(QJSValue OnPrint MEMBER OnPrint)
public:
    using TControl_Wrp_Sceleton::TControl_Wrp_Sceleton;
    QJSValue OnPrint;
    void firePrint(QString &text);
};

class TQRLabel_Wrapper : public TQRControl_Wrp_Sceleton {
    Q_OBJECT
    Q_CLASSINFO("CoClass", "QRLabel")
    Q_CLASSINFO("CLSID", "{6D16BF7A-0482-11D4-9323-00C0DFF32DB4}")
public:
    using TQRControl_Wrp_Sceleton::TQRControl_Wrp_Sceleton;
};

// A memo: Caption is all its lines as one text.
class TProgMemo_Wrapper : public TQRControl_Wrp_Sceleton {
    Q_OBJECT
    Q_CLASSINFO("CoClass", "QRMemo")
    Q_CLASSINFO("CLSID", "{6D16BF7D-0482-11D4-9323-00C0DFF32DB4}")
    Q_CLASSINFO("Interface", "IQRMemo")
    Q_CLASSINFO("IID", "{25F132D3-A19C-11D3-8E57-204C4F4F5020}")
public:
    using TQRControl_Wrp_Sceleton::TQRControl_Wrp_Sceleton;
    QString caption() const override;
    void setCaption(const QString &text) override;
};

class TQRDBText_Wrp_Sceleton : public TQRControl_Wrp_Sceleton {
    Q_OBJECT
    Q_CLASSINFO("Interface", "IQRDBText")
    Q_CLASSINFO("IID", "{25F132D1-A19C-11D3-8E57-204C4F4F5020}")
    Q_PROPERTY(QObject *DataSet READ dataSet WRITE setDataSet)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
public:
    using TQRControl_Wrp_Sceleton::TQRControl_Wrp_Sceleton;
    // The wrapper of the data set of the element's data source; null
    // without one. Setting it does nothing.
    QObject *dataSet();
    void setDataSet(QObject *) {}
    QString dataField() const;
    void setDataField(const QString &name);
};

class TQRDBText_Wrapper : public TQRDBText_Wrp_Sceleton {
    Q_OBJECT
    Q_CLASSINFO("CoClass", "QRDBText")
    Q_CLASSINFO("CLSID", "{6D16BF7B-0482-11D4-9323-00C0DFF32DB4}")
public:
    using TQRDBText_Wrp_Sceleton::TQRDBText_Wrp_Sceleton;
};

class TQRDBCalc_Wrapper : public TQRDBText_Wrp_Sceleton {
    Q_OBJECT
    Q_CLASSINFO("CoClass", "QRDBCalc")
    Q_CLASSINFO("CLSID", "{6D16BF7C-0482-11D4-9323-00C0DFF32DB4}")
    Q_CLASSINFO("Interface", "IQRDBCalc")
    Q_CLASSINFO("IID", "{25F132D2-A19C-11D3-8E57-204C4F4F5020}")
    Q_PROPERTY(double Value READ value)
public:
    using TQRDBText_Wrp_Sceleton::TQRDBText_Wrp_Sceleton;
    double value() const;
};

class TQRImage_Wrapper : public TControl_Wrp_Sceleton {
    Q_OBJECT
    Q_CLASSINFO("CoClass", "QRImage")
    Q_CLASSINFO("CLSID", "{9E04B2BD-814B-11D3-8E2C-204C4F4F5020}")
    Q_CLASSINFO("Interface", "IQRImage")
    Q_CLASSINFO("IID", "{9E04B2BC-814B-11D3-8E2C-204C4F4F5020}")
public:
    using TControl_Wrp_Sceleton::TControl_Wrp_Sceleton;
    // Only a file inside the report folder (links resolved) is read.
    Q_INVOKABLE void LoadFromFile(const QString &fileName);
};

} // namespace hostwrap
