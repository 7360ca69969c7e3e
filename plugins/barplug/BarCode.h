#pragma once
// The bar-code elements of print forms: TQRBarCode draws its Text,
// TQRDBBarCode the value of a data-set field. libzint encodes; the bars are
// laid out as filled areas with the page, so every property (colours too)
// shows at the next print. Typ names the kit's bar-code types (bcCodeEAN13,
// bcCode39...; the table is in BarCode.cpp).

#include "platform/print/BandReport.h"
#include "platform/print/FormElements.h"

namespace barplug {

class TQRCustomBarCode : public mrl::print::TImage, public mrl::print::SelfLaidElement {
    Q_OBJECT
    Q_PROPERTY(double Angle MEMBER Angle)
    Q_PROPERTY(bool Checksum MEMBER Checksum)
    Q_PROPERTY(QString CheckSumMethod MEMBER CheckSumMethod)
    Q_PROPERTY(QVariant ColorBar MEMBER ColorBar)
    Q_PROPERTY(int Modul MEMBER Modul)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(bool ShowText MEMBER ShowText)
    Q_PROPERTY(QString Typ MEMBER Typ)
public:
    using TImage::TImage;
    double Angle = 0;     // degrees counter-clockwise, in steps of 90
    bool Checksum = false; // add the symbology's optional check character
    QString CheckSumMethod = QStringLiteral("csmModulo10");
    QVariant ColorBar;    // the bars; Color is the ground
    int Modul = 1;        // the narrowest bar, in form pixels
    double Ratio = 2.0;   // wide to narrow, for two-width symbologies
    bool ShowText = false;
    QString Typ = QStringLiteral("bcCode_2_5_interleaved");

    // The text the element codes now.
    virtual QString codedText() = 0;
    // Raises mrl::Error naming the element and the text when the symbology
    // cannot encode it.
    void layItems(QList<mrl::print::PageItem> &items, const QRectF &rect, qreal pixel) override;
};

class TQRBarCode : public TQRCustomBarCode {
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER Text)
public:
    using TQRCustomBarCode::TQRCustomBarCode;
    QString Text;
    QString codedText() override { return Text; }
};

class TQRDBBarCode : public TQRCustomBarCode {
    Q_OBJECT
    Q_PROPERTY(mrl::print::FormElement *DataSource MEMBER DataSource)
    Q_PROPERTY(QString DataField MEMBER DataField)
public:
    using TQRCustomBarCode::TQRCustomBarCode;
    QPointer<mrl::print::FormElement> DataSource;
    QString DataField;
    // The field's text on the current record; a number gives its digits
    // without the thousands separator. A field not found keeps the last text.
    QString codedText() override;

private:
    QString m_last;
};

// The libzint symbology of a Typ name; 0 for a name it does not know.
int BarSymbology(const QString &typ);

} // namespace barplug
