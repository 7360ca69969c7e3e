/*
 * Supplies the print-form document that carries its own data source, and the factories that choose
 * which document class a load creates. The constructor makes DataSource1 and binds it at once to
 * the rows of CurrentPrintDataSet(), so that data set has to be the intended one before a document
 * is made. The selectors return a factory function, not a document.
 */
#include "tvrx_cs/printforms/ScladDocument.h"

#include "tvrx_cs/printforms/CellNaklDocument.h"
#include "tvrx_cs/printforms/PrintForms.h"

namespace tvrx {

TScladDocument::TScladDocument(QObject *parent)
    : mrl::print::TIDesignForm(parent), DataSource1(new mrl::print::TDummDataSource(this))
{
    // The same spelling is compared in StoredClassFactory, so the two must change together.
    setClassName("TScladDocument");
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->setClassName("TDataSource");
    DataSource1->bindRows(CurrentPrintDataSet());
}

QList<mrl::print::FormElement *> TScladDocument::GetDesignComponents() const
{
    QList<mrl::print::FormElement *> list = TIDesignForm::GetDesignComponents();
    // The constructor supplies the data source itself, so it is not listed among the form's design
    // components.
    list.removeAll(DataSource1);
    return list;
}

std::unique_ptr<mrl::print::TIDesignForm> CreateScladDocument(int mode)
{
    // Modes other than 0 and 1 give no document, so a caller has to expect null.
    if (mode != 0 && mode != 1)
        return nullptr;
    auto doc = std::make_unique<TScladDocument>();
    // Only mode 0 runs CreateWithDesigner; mode 1 returns the document as constructed.
    if (mode == 0)
        doc->CreateWithDesigner();
    return doc;
}

mrl::print::DocumentFactory SelectDocumentFactory(bool sclad)
{
    // False yields an empty factory object, which stands for the default choice.
    return sclad ? mrl::print::DocumentFactory(CreateScladDocument) : mrl::print::DocumentFactory();
}

mrl::print::DocumentFactory StoredClassFactory(const QByteArray &className, mrl::print::DocumentFactory otherwise)
{
    if (className == "TScladDocument")
        return CreateScladDocument;
    if (className == "TCellNaklDocument")
        return CreateCellNaklDocument;
    return otherwise;
}

} // namespace tvrx
