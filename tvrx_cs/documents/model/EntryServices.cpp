/*
 * Supplies document entry with one shared set of services, filled at first use with stubs and, for
 * printing, a TEntryPrinting.
 */
#include "tvrx_cs/documents/model/EntryServices.h"

#include "tvrx_cs/documents/model/EntryPrinting.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

namespace tvrx {

namespace {

void notAvailable()
{
    InformEntry(QString::fromUtf8(kNotAvailableYetText));
}

struct StubSaver final : IDocumentSaver {
    bool SaveDocument(TDocEntryModel &, int) override
    {
        notAvailable();
        // Nothing was written, so false keeps the page from counting as saved.
        return false;
    }
};

struct StubGoods final : IGoodsLineAdder {
    void TakeGoodsListChoice(TDocEntryModel &, const mrl::data::DataSet &) override { notAvailable(); }
};

struct StubSideDialogs final : IDocSideDialogs {
    void EditRequisites(TDocEntryModel &, int, int) override { notAvailable(); }
    // Nothing to apply while there are no templates.
    void ApplyDocumentTemplate(TDocEntryModel &, int) override {}
};

struct StubPayments final : IPaymentEntryLink {
    void EnterPaymentFor(TDocEntryModel &, int, int) override { notAvailable(); }
};

} // namespace

TEntryServices &EntryServices()
{
    // Built once and returned by reference, so a service put into one of the members is the one
    // later callers find here.
    static TEntryServices services{std::make_shared<StubSaver>(), std::make_shared<StubGoods>(),
                                   std::make_shared<StubSideDialogs>(), std::make_shared<StubPayments>(),
                                   std::make_shared<TEntryPrinting>([] { return mrl::db::Database(); })};
    return services;
}

} // namespace tvrx
