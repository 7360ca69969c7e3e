/*
 * Runs one supplier price import with dialogs for its questions. UserPriceImportHooks supplies the
 * product, confirmation and message hooks; ExecutePriceImport adds two row counters tied to the
 * status window, then hands the add-in's reader and the row importer to RunPriceImport. The hooks
 * refer to the caller's picker pointer and to the status window, so both must outlive the import.
 */
#include "clientui/PriceImportRun.h"

#include "clientui/MessageDlg.h"
#include "clientui/ProductPicker.h"
#include "clientui/StatusMessage.h"

namespace tvrx {

TPriceImportHooks UserPriceImportHooks(mrl::db::Database db, std::unique_ptr<TSelectAnalog4Product> &picker,
                                       QWidget *parent)
{
    TPriceImportHooks hooks;
    hooks.askProduct = [db, &picker, parent](const QString &article, const QString &name, bool &stop) -> std::optional<int> {
        if (!picker)
            picker = std::make_unique<TSelectAnalog4Product>(db, parent);
        picker->SetSupplierProduct(article, name);
        picker->setWindowTitle(QStringLiteral("Выбор товара для поставщика [Артикул: %1, Наименование: %2]").arg(article, name));
        std::optional<int> chosen;
        // The subscription lives only for this call, so a product selection counts just while the
        // picker is up; accept() then ends the modal loop.
        const TEventSubscription listening(GetDataRegistration(), [&](TFTovarSelection &s) {
            chosen = s.productId;
            picker->accept();
        });
        const int result = ExecModal(*picker);
        stop = picker->Stopped();
        // Closing the picker without a choice gives nullopt, and so does an accept that no
        // selection event preceded.
        return result == QDialog::Accepted ? chosen : std::nullopt;
    };
    hooks.confirm = [](const QString &question) {
        return MessageDlg(question, TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    hooks.inform = [](const QString &text) { ShowInfo(text); };
    return hooks;
}

void ExecutePriceImport(mrl::db::Database db, const TFPPrice &price, const TAddInFolders &folders, IMrlAddInHostInfo *host,
                        QWidget *parent)
{
    std::unique_ptr<TSelectAnalog4Product> picker;
    TPriceImportHooks hooks = UserPriceImportHooks(db, picker, parent);
    TStatusMessage status(parent);
    status.SetCaption(QStringLiteral("Импорт прайс-листа"));
    status.SetStatus(price.sourceName);
    status.ShowStopButton(QStringLiteral("Прервать импорт"));
    status.Show();
    // Returns false once a stop has been requested; saveProgress below answers the same way.
    hooks.progress = [&status](int rows) {
        status.SetStatus1(QStringLiteral("Прочитано строк: %1").arg(rows));
        return !status.StopRequested();
    };
    hooks.saveProgress = [&status](int saved, int inAll) {
        status.SetStatus1(QStringLiteral("Сохранено строк: %1 из %2").arg(saved).arg(inAll));
        return !status.StopRequested();
    };
    TRowImporterSave importer(db, price.supplierName, hooks);
    TPriceOptions options(price);
    TaddInWrapper wrapper(price.libName, price.initData, folders, host);
    // Declared after the wrapper, so this reference is destroyed before the wrapper it came from.
    const auto reader = TAddInRef<IMrlUnknown>::Borrow(wrapper.AddIn()).As<IMrlPriceReader>(MRL_IID_PRICE_READER);
    RunPriceImport(reader.get(), wrapper.AddIn(), importer, options.Interface(), host);
}

} // namespace tvrx
