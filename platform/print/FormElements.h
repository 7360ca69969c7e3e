#pragma once
// The elements of a print-form document: the report, its bands and print
// elements, the data sets and data sources that feed them. Each is a
// QObject whose stored values are Q_PROPERTYs under their stream names;
// a nested path ("Font.Style") is a property of a sub-object (FormPart).
//
// An element remembers the record it was read from: a property the class
// does not know is kept with its value type and place, and a known one the
// program did not change is written back with the bytes it was read with.

#include "platform/data/DataSet.h"
#include "platform/db/Procedure.h"
#include "platform/print/FormStream.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QColor;
class QImage;

namespace mrl::print {

class TIDesignForm;

// A sub-object of an element; its properties are written as "Part.Name".
class FormPart : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

class TFont : public FormPart {
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(int Height MEMBER Height)
    Q_PROPERTY(int Size READ size WRITE setSize STORED false)
    Q_PROPERTY(QStringList Style MEMBER Style)
    Q_PROPERTY(QVariant Color MEMBER Color)
    Q_PROPERTY(QVariant Charset MEMBER Charset)
public:
    using FormPart::FormPart;
    QString Name = QStringLiteral("Arial");
    int Height = -13; // pixels of the form, negative: the character height
    QStringList Style;
    QVariant Color = QStringLiteral("clBlack");
    QVariant Charset;
    int size() const;
    void setSize(int points);
};

class TQRFrame : public FormPart {
    Q_OBJECT
    Q_PROPERTY(bool DrawTop MEMBER DrawTop)
    Q_PROPERTY(bool DrawBottom MEMBER DrawBottom)
    Q_PROPERTY(bool DrawLeft MEMBER DrawLeft)
    Q_PROPERTY(bool DrawRight MEMBER DrawRight)
    Q_PROPERTY(int Width MEMBER Width)
    Q_PROPERTY(QVariant Color MEMBER Color)
    Q_PROPERTY(QString Style MEMBER Style)
public:
    using FormPart::FormPart;
    bool DrawTop = false, DrawBottom = false, DrawLeft = false, DrawRight = false;
    int Width = 1;
    QVariant Color = QStringLiteral("clBlack");
    QString Style = QStringLiteral("psSolid");
    bool any() const { return DrawTop || DrawBottom || DrawLeft || DrawRight; }
};

class TPen : public FormPart {
    Q_OBJECT
    Q_PROPERTY(int Width MEMBER Width)
    Q_PROPERTY(QVariant Color MEMBER Color)
    Q_PROPERTY(QString Style MEMBER Style)
public:
    using FormPart::FormPart;
    int Width = 1;
    QVariant Color = QStringLiteral("clBlack");
    QString Style = QStringLiteral("psSolid");
};

class TBrush : public FormPart {
    Q_OBJECT
    Q_PROPERTY(QVariant Color MEMBER Color)
    Q_PROPERTY(QString Style MEMBER Style)
public:
    using FormPart::FormPart;
    QVariant Color = QStringLiteral("clWhite");
    QString Style = QStringLiteral("bsClear");
};

class TStrings : public FormPart {
    Q_OBJECT
    Q_PROPERTY(QStringList Strings MEMBER Strings)
public:
    using FormPart::FormPart;
    QStringList Strings;
};

class TPicture : public FormPart {
    Q_OBJECT
    Q_PROPERTY(QByteArray Data MEMBER Data)
public:
    using FormPart::FormPart;
    QByteArray Data; // class name of the graphic, then its bytes
};

// The values an element's known properties had when they were read, by
// their upper-cased paths: a handful each, kept in the order read.
class FormLoadedValues {
public:
    void insert(const QByteArray &upper, QVariant value); // replaces one of the same path
    // Hint: where it is mostly (the paths are kept in the order read).
    const QVariant *find(const QByteArray &upper, qsizetype hint = 0) const;
    QVariant value(const QByteArray &upper) const;
    auto begin() const { return m_values.cbegin(); }
    auto end() const { return m_values.cend(); }

private:
    QList<std::pair<QByteArray, QVariant>> m_values;
};

// Any element of a document.
class FormElement : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    explicit FormElement(QObject *parent = nullptr) : QObject(parent) {}
    int Tag = 0;

    // The class name the element is written under.
    QByteArray className() const { return m_className; }
    void setClassName(const QByteArray &name) { m_className = name; }
    // The elements placed on this one, in stream order.
    QList<FormElement *> elements() const;
    TIDesignForm *document() const;

    // The record it was read from (properties as read), for writing back.
    FormObject stored;
    // The value each known property had when it was read.
    FormLoadedValues loaded;

private:
    QByteArray m_className;
};

// An element with a place on the form (form pixels, from its parent's edge).
class FormControl : public FormElement {
    Q_OBJECT
    Q_PROPERTY(int Left MEMBER Left)
    Q_PROPERTY(int Top MEMBER Top)
    Q_PROPERTY(int Width MEMBER Width)
    Q_PROPERTY(int Height MEMBER Height)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(bool Enabled MEMBER Enabled)
    Q_PROPERTY(QString Alignment MEMBER Alignment)
    Q_PROPERTY(QVariant Color MEMBER Color)
    Q_PROPERTY(bool ParentFont MEMBER ParentFont)
    Q_PROPERTY(bool Transparent MEMBER Transparent)
    Q_PROPERTY(mrl::print::TFont *Font READ font CONSTANT)
public:
    explicit FormControl(QObject *parent = nullptr);
    int Left = 0, Top = 0, Width = 65, Height = 17;
    bool Visible = true, Enabled = true;
    QString Alignment = QStringLiteral("taLeftJustify");
    QVariant Color;
    bool ParentFont = true;
    bool Transparent = false;
    TFont *font() const { return m_font; }
    // The font in effect: its own, or its parent control's when ParentFont.
    const TFont *effectiveFont() const;

private:
    TFont *m_font;
};

class TDataSource : public FormElement {
    Q_OBJECT
    Q_PROPERTY(mrl::print::FormElement *DataSet MEMBER DataSet)
    Q_PROPERTY(bool Enabled MEMBER Enabled)
public:
    using FormElement::FormElement;
    QPointer<FormElement> DataSet; // a TTable, TQuery or TStoredProc of the form
    bool Enabled = true;
    // The rows it gives: its data set element's, or one bound from outside
    // (the current print data set of a goods document).
    mrl::data::DataSet *rows() const;
    void bindRows(mrl::data::DataSet *rows) { m_rows = rows; }

private:
    QPointer<mrl::data::DataSet> m_rows;
};

// The data source a goods document brings itself; never written.
class TDummDataSource : public TDataSource {
    Q_OBJECT
public:
    using TDataSource::TDataSource;
};

// A data set of the form (TTable, TQuery, TStoredProc).
class FormDataSet : public FormElement {
    Q_OBJECT
    Q_PROPERTY(QString DatabaseName MEMBER DatabaseName)
    Q_PROPERTY(bool Active MEMBER Active)
    Q_PROPERTY(QByteArray ParamData MEMBER ParamData)
public:
    using FormElement::FormElement;
    QString DatabaseName;
    bool Active = false;
    QByteArray ParamData; // the stored parameter block, kept as read
    // Values of the parameters (":name" markers of a query), by name.
    QVariantMap ParamValues;
    mrl::data::DataSet *rows() const { return m_rows; }
    void bindRows(mrl::data::DataSet *rows) { m_rows = rows; }
    // Reads the rows through the read-only gate of the database
    // (mrl::db::ReportData) into a data set of its own; its TField children
    // give their columns' DisplayFormat. Raises mrl::Error naming the
    // element.
    void openRows();

protected:
    virtual mrl::db::ResultTable readRows() const = 0;

private:
    QPointer<mrl::data::DataSet> m_rows;
    std::unique_ptr<mrl::data::DataSet> m_own;
};

class TTable : public FormDataSet {
    Q_OBJECT
    Q_PROPERTY(QString TableName MEMBER TableName)
    Q_PROPERTY(QString IndexName MEMBER IndexName)
    Q_PROPERTY(QString IndexFieldNames MEMBER IndexFieldNames)
    Q_PROPERTY(QString MasterFields MEMBER MasterFields)
    Q_PROPERTY(mrl::print::FormElement *MasterSource MEMBER MasterSource)
public:
    using FormDataSet::FormDataSet;
    QString TableName, IndexName, IndexFieldNames, MasterFields;
    QPointer<FormElement> MasterSource;

protected:
    mrl::db::ResultTable readRows() const override;
};

class TQuery : public FormDataSet {
    Q_OBJECT
    Q_PROPERTY(mrl::print::TStrings *SQL READ sql CONSTANT)
    Q_PROPERTY(mrl::print::FormElement *DataSource MEMBER DataSource)
public:
    explicit TQuery(QObject *parent = nullptr);
    TStrings *sql() const { return m_sql; }
    QPointer<FormElement> DataSource;
    // The ":name" markers of the SQL, in order, each once.
    QStringList paramNames() const;

protected:
    mrl::db::ResultTable readRows() const override;

private:
    TStrings *m_sql;
};

class TStoredProc : public FormDataSet {
    Q_OBJECT
    Q_PROPERTY(QString StoredProcName MEMBER StoredProcName)
public:
    using FormDataSet::FormDataSet;
    QString StoredProcName;

protected:
    mrl::db::ResultTable readRows() const override;
};

class TField : public FormElement {
    Q_OBJECT
    Q_PROPERTY(QString FieldName MEMBER FieldName)
    Q_PROPERTY(QString DisplayLabel MEMBER DisplayLabel)
    Q_PROPERTY(QString DisplayFormat MEMBER DisplayFormat)
    Q_PROPERTY(int Size MEMBER Size)
    Q_PROPERTY(bool Calculated MEMBER Calculated)
public:
    using FormElement::FormElement;
    QString FieldName, DisplayLabel, DisplayFormat;
    int Size = 0;
    bool Calculated = false;
};

class TQuickReport : public FormControl {
    Q_OBJECT
    Q_PROPERTY(mrl::print::FormElement *DataSource MEMBER DataSource)
    Q_PROPERTY(int Columns MEMBER Columns)
    Q_PROPERTY(double ColumnMarginMM MEMBER ColumnMarginMM)
    Q_PROPERTY(double LeftMarginMM MEMBER LeftMarginMM)
    Q_PROPERTY(double LeftOffsetMM MEMBER LeftOffsetMM)
    Q_PROPERTY(double TopOffsetMM MEMBER TopOffsetMM)
    Q_PROPERTY(double RightOffsetMM MEMBER RightOffsetMM)
    Q_PROPERTY(double BottomOffsetMM MEMBER BottomOffsetMM)
    Q_PROPERTY(QString Orientation MEMBER Orientation)
    Q_PROPERTY(QVariant PaperSize MEMBER PaperSize)
    Q_PROPERTY(QString ReportTitle MEMBER ReportTitle)
    Q_PROPERTY(mrl::print::TQRFrame *PageFrame READ pageFrame CONSTANT)
public:
    explicit TQuickReport(QObject *parent = nullptr);
    QPointer<FormElement> DataSource;
    int Columns = 1;
    double ColumnMarginMM = 0, LeftMarginMM = 0;
    double LeftOffsetMM = 0, TopOffsetMM = 0, RightOffsetMM = 0, BottomOffsetMM = 0;
    QString Orientation = QStringLiteral("poPortrait");
    QVariant PaperSize = QStringLiteral("Default");
    QString ReportTitle;
    TQRFrame *pageFrame() const { return m_pageFrame; }
    // The report's own BeforePrint, a program's: false prints nothing. A
    // script's report wrapper holds it back while the wrapper lives.
    std::function<bool()> OnBeforePrint;

private:
    TQRFrame *m_pageFrame;
};

// A report with a script that runs while it prints (the script host runs
// it). The script's text is Lines; Script is the older name of the same.
class TQRScripter : public TQuickReport {
    Q_OBJECT
    Q_PROPERTY(QString ScriptLanguage MEMBER ScriptLanguage)
    Q_PROPERTY(bool ImplBinding MEMBER ImplBinding)
    Q_PROPERTY(mrl::print::TStrings *Lines READ lines CONSTANT)
    Q_PROPERTY(mrl::print::TStrings *Script READ lines CONSTANT STORED false)
public:
    explicit TQRScripter(QObject *parent = nullptr);
    QString ScriptLanguage = QStringLiteral("VBScript");
    bool ImplBinding = false;
    TStrings *lines() const { return m_lines; }
    TStrings *script() const { return m_lines; }

private:
    TStrings *m_lines;
};

class TQRBand : public FormControl {
    Q_OBJECT
    Q_PROPERTY(QString BandType MEMBER BandType)
    Q_PROPERTY(QString Ruler MEMBER Ruler)
    Q_PROPERTY(mrl::print::FormElement *LinkBand MEMBER LinkBand)
    Q_PROPERTY(bool ForceNewPage MEMBER ForceNewPage)
    Q_PROPERTY(mrl::print::TQRFrame *Frame READ frame CONSTANT)
public:
    explicit TQRBand(QObject *parent = nullptr);
    QString BandType = QStringLiteral("rbTitle");
    QString Ruler = QStringLiteral("qrrNone");
    QPointer<FormElement> LinkBand;
    bool ForceNewPage = false;
    TQRFrame *frame() const { return m_frame; }

private:
    TQRFrame *m_frame;
};

class TQRGroup : public FormControl {
    Q_OBJECT
    Q_PROPERTY(mrl::print::FormElement *DataSource MEMBER DataSource)
    Q_PROPERTY(QString DataField MEMBER DataField)
    Q_PROPERTY(mrl::print::FormElement *FooterBand MEMBER FooterBand)
    Q_PROPERTY(mrl::print::FormElement *HeaderBand MEMBER HeaderBand)
    Q_PROPERTY(int Level MEMBER Level)
public:
    using FormControl::FormControl;
    QPointer<FormElement> DataSource, FooterBand, HeaderBand;
    QString DataField;
    int Level = 0;
};

class TQRDetailLink : public FormControl {
    Q_OBJECT
    Q_PROPERTY(mrl::print::FormElement *DataSource MEMBER DataSource)
    Q_PROPERTY(mrl::print::FormElement *DetailBand MEMBER DetailBand)
    Q_PROPERTY(mrl::print::FormElement *FooterBand MEMBER FooterBand)
    Q_PROPERTY(mrl::print::FormElement *HeaderBand MEMBER HeaderBand)
    Q_PROPERTY(mrl::print::FormElement *Master MEMBER Master)
    Q_PROPERTY(bool PrintBefore MEMBER PrintBefore)
public:
    using FormControl::FormControl;
    QPointer<FormElement> DataSource, DetailBand, FooterBand, HeaderBand, Master;
    bool PrintBefore = false;
};

// A print element with text on a band.
class FormPrintable : public FormControl {
    Q_OBJECT
    Q_PROPERTY(bool AutoSize MEMBER AutoSize)
    Q_PROPERTY(bool AlignToBand MEMBER AlignToBand)
public:
    using FormControl::FormControl;
    bool AutoSize = true;
    bool AlignToBand = false;
};

class TQRDBText : public FormPrintable {
    Q_OBJECT
    Q_PROPERTY(mrl::print::FormElement *DataSource MEMBER DataSource)
    Q_PROPERTY(QString DataField MEMBER DataField)
    Q_PROPERTY(bool AutoStretch MEMBER AutoStretch)
public:
    using FormPrintable::FormPrintable;
    QPointer<FormElement> DataSource;
    QString DataField;
    bool AutoStretch = false;
};

class TQRDBCalc : public TQRDBText {
    Q_OBJECT
    Q_PROPERTY(QString Operation MEMBER Operation)
    Q_PROPERTY(QString PrintMask MEMBER PrintMask)
    Q_PROPERTY(mrl::print::FormElement *ResetBand MEMBER ResetBand)
public:
    using TQRDBText::TQRDBText;
    QString Operation = QStringLiteral("qrcSum");
    QString PrintMask;
    QPointer<FormElement> ResetBand;
    // What it shows at the moment of printing (sum, count, ...).
    double Value = 0;
};

class TQRSysData : public FormPrintable {
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER Text)
    Q_PROPERTY(QString Data MEMBER Data)
public:
    using FormPrintable::FormPrintable;
    QString Text;
    QString Data = QStringLiteral("qrsTime");
};

class TQRShape : public FormControl {
    Q_OBJECT
    Q_PROPERTY(QString Shape MEMBER Shape)
    Q_PROPERTY(mrl::print::TPen *Pen READ pen CONSTANT)
    Q_PROPERTY(mrl::print::TBrush *Brush READ brush CONSTANT)
public:
    explicit TQRShape(QObject *parent = nullptr);
    QString Shape = QStringLiteral("qrsRectangle");
    TPen *pen() const { return m_pen; }
    TBrush *brush() const { return m_brush; }

private:
    TPen *m_pen;
    TBrush *m_brush;
};

// The moment an element's markers are worked out.
enum class PrintEvent { BeforeReport = 0, BeforeBand = 1, BeforePrint = 2, AfterBand = 3 };

// A label or memo whose text may hold markers between "<<" and ">>".
class FormProgElement : public FormPrintable {
    Q_OBJECT
    Q_PROPERTY(QString PrintEvent MEMBER PrintEvent)
    Q_PROPERTY(mrl::print::FormElement *TargetBand MEMBER TargetBand)
public:
    using FormPrintable::FormPrintable;
    QString PrintEvent = QStringLiteral("peBeforePrint");
    QPointer<FormElement> TargetBand;
    mrl::print::PrintEvent printEvent() const;
    // The text as it prints (the markers worked out) and whether it prints;
    // set by CalcElementLine(s).
    QStringList printLines;
    bool printIt = true;
};

class TProgLabel : public FormProgElement {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
public:
    using FormProgElement::FormProgElement;
    QString Caption;
};

class TProgMemo : public FormProgElement {
    Q_OBJECT
    Q_PROPERTY(mrl::print::TStrings *Lines READ lines CONSTANT)
    Q_PROPERTY(bool DisableBand MEMBER DisableBand)
    Q_PROPERTY(bool StretchBand MEMBER StretchBand)
    Q_PROPERTY(bool WordWrap MEMBER WordWrap)
public:
    explicit TProgMemo(QObject *parent = nullptr);
    TStrings *lines() const { return m_lines; }
    bool DisableBand = false, StretchBand = false, WordWrap = true;

private:
    TStrings *m_lines;
};

class TImage : public FormControl {
    Q_OBJECT
    Q_PROPERTY(bool AutoSize MEMBER AutoSize)
    Q_PROPERTY(bool Center MEMBER Center)
    Q_PROPERTY(bool Stretch MEMBER Stretch)
    Q_PROPERTY(mrl::print::TPicture *Picture READ picture CONSTANT)
public:
    explicit TImage(QObject *parent = nullptr);
    bool AutoSize = false, Center = false, Stretch = false;
    TPicture *picture() const { return m_picture; }
    // The picture when it is a bitmap or a JPEG; null otherwise (kept, not drawn).
    QImage image() const;

private:
    TPicture *m_picture;
};

// The colour a stored Color stands for: a name ("clRed") or a number with
// red in the low byte; Fallback for none and for system colours.
QColor FormColorOf(const QVariant &color, const QColor &fallback);
QVariant FormColorValue(const QColor &color);

} // namespace mrl::print
