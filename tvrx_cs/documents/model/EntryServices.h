#pragma once
// What the entry window asks of steps and neighbours that come later:
// saving, goods taken from the goods list, the side dialogs, payment entry
// and printing, each one small interface. The installed services replace
// the stubs without touching a caller.

#include <QString>

#include <memory>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TDocEntryModel;

// "Сохрн": saves the page's document; true when it was saved (the page
// then counts as saved).
class IDocumentSaver {
public:
    virtual ~IDocumentSaver() = default;
    virtual bool SaveDocument(TDocEntryModel &entry, int page) = 0;
};

// Goods the goods list hands over, added to the current page's lines.
class IGoodsLineAdder {
public:
    virtual ~IGoodsLineAdder() = default;
    virtual void TakeGoodsListChoice(TDocEntryModel &entry, const mrl::data::DataSet &goods) = 0;
};

// The document side dialogs: requisites and document templates.
class IDocSideDialogs {
public:
    virtual ~IDocSideDialogs() = default;
    virtual void EditRequisites(TDocEntryModel &entry, int page, int mode) = 0;
    virtual void ApplyDocumentTemplate(TDocEntryModel &entry, int page) = 0;
};

// Payment entry, opened after a save when the user asks for it.
class IPaymentEntryLink {
public:
    virtual ~IPaymentEntryLink() = default;
    virtual void EnterPaymentFor(TDocEntryModel &entry, int page, int docId) = 0;
};

// Printing from the entry window.
class IDocPrinting {
public:
    virtual ~IDocPrinting() = default;
    virtual void PrintDocument(TDocEntryModel &entry, int page, bool preview) = 0;
};

struct TEntryServices {
    std::shared_ptr<IDocumentSaver> saver;
    std::shared_ptr<IGoodsLineAdder> goods;
    std::shared_ptr<IDocSideDialogs> sideDialogs;
    std::shared_ptr<IPaymentEntryLink> payments;
    std::shared_ptr<IDocPrinting> printing;
};
// The services of the run: the stubs until the later steps install theirs.
// A stub tells the user that the function is not available yet.
TEntryServices &EntryServices();
// The message of a stub.
inline constexpr const char *kNotAvailableYetText = "Эта функция программы пока недоступна";

} // namespace tvrx
