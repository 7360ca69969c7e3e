#pragma once
// The print-form document of the goods-document register's own forms: its
// elements read "NaklDataSource" (the register's documents, positioned on
// the current one) and "MoveDataSource" (that document's lines). Both come
// with the document and never enter a saved form.
//
//   SetCellNaklSource(source);                 // what the register shows now
//   DocumentFactoryScope f(CreateCellNaklDocument);

#include "platform/print/FormDocument.h"

#include <QVariantMap>

namespace mrl::print {
class TQuery;
}

namespace tvrx {

// The register's documents as one SELECT with its values bound, the lines'
// SELECT with the parameter :unicum_num, the connection they read and the
// current document.
struct TCellNaklSource {
    QString connection; // a connection's name
    QString headerSql;
    QVariantMap params;
    QString linesSql;
    int current = 0;
};
void SetCellNaklSource(const TCellNaklSource &source);

class TCellNaklDocument : public mrl::print::TIDesignForm {
public:
    // Running: the two queries opened; Design: neither.
    explicit TCellNaklDocument(bool running, QObject *parent = nullptr);
    mrl::print::TDummDataSource *NaklDataSource = nullptr;
    mrl::print::TDummDataSource *MoveDataSource = nullptr;
    mrl::print::TQuery *QueryNakl = nullptr;
    mrl::print::TQuery *QueryMove = nullptr;
    QList<mrl::print::FormElement *> GetDesignComponents() const override;
};

// Runs a register form file over the source set last: previewed once, or
// printed in Copies copies (none for 0).
void PrintCellNaklForm(const QString &file, bool preview, int copies);

// Mode 0 for the designer, 1 for running, any other nothing.
std::unique_ptr<mrl::print::TIDesignForm> CreateCellNaklDocument(int mode);

} // namespace tvrx
