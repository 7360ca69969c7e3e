#pragma once
// The print-form document of goods and payment documents: its report and
// data-aware elements name "DataSource1", the data source the document
// brings itself, bound to the current print data set when it is made.

#include "platform/print/FormDocument.h"

namespace tvrx {

class TScladDocument : public mrl::print::TIDesignForm {
    Q_OBJECT
public:
    explicit TScladDocument(QObject *parent = nullptr);
    mrl::print::TDummDataSource *DataSource1;
    QList<mrl::print::FormElement *> GetDesignComponents() const override;
};

std::unique_ptr<mrl::print::TIDesignForm> CreateScladDocument(int mode);
// The factory for a load: TScladDocument when Sclad, else the default.
mrl::print::DocumentFactory SelectDocumentFactory(bool sclad);
// The factory of a form saved from one of the program's document classes
// (goods documents, the register's), else Otherwise.
mrl::print::DocumentFactory StoredClassFactory(const QByteArray &className, mrl::print::DocumentFactory otherwise);

} // namespace tvrx
