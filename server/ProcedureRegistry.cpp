/*
 * Keeps the table of stored procedures that are written in C++ and finds them by a normalised
 * name. installProcedures fills the process-wide registry group by group and then hands it to the
 * database layer as its procedure library. From then on a call looks up the function and its
 * transaction mode here, and runProcedure carries it out. Two hashes hold the state, both keyed by
 * what keyOf returns, so a lookup that skipped keyOf would miss entries.
 */
#include "server/ProcedureRegistry.h"

#include "server/MainProcedures.h"
#include "server/accounting/EntryQueueProcedures.h"
#include "server/crm/ContractProcedures.h"
#include "server/crm/MailTemplateProcedures.h"
#include "server/crm/TaskProcedures.h"
#include "server/crm/PhoneProcedures.h"
#include "server/currency/CurrencyProcedures.h"
#include "server/discounts/DiscountProcedures.h"
#include "server/ecr/EcrProcedures.h"
#include "server/ecr/SalesHallProcedures.h"
#include "server/documents/AdditionalCosts.h"
#include "server/documents/CustodyProcedures.h"
#include "server/documents/DocumentProcedures.h"
#include "server/documents/DeleteProcedures.h"
#include "server/documents/HeaderProcedures.h"
#include "server/documents/LoadProcedures.h"
#include "server/documents/NsfProcedures.h"
#include "server/documents/MarkProcedures.h"
#include "server/documents/FollowUpProcedures.h"
#include "server/documents/SaveProcedures.h"
#include "server/documents/SettlementProcedures.h"
#include "server/documents/SplitProcedures.h"
#include "server/documents/TransferProcedures.h"
#include "server/exchange/PaymentDocImport.h"
#include "server/exchange/PosInvoices.h"
#include "server/exchange/SentRows.h"
#include "server/taxes/TaxProcedures.h"
#include "server/goods/AccountingPrices.h"
#include "server/goods/BarcodeProcedures.h"
#include "server/goods/BatchProcedures.h"
#include "server/goods/GoodsGeneration.h"
#include "server/goods/GoodsProcedures.h"
#include "server/goods/GroupProcedures.h"
#include "server/goods/PriceRecalcProcedures.h"
#include "server/goods/KitProcedures.h"
#include "server/goods/CellProcedures.h"
#include "server/goods/CatalogueLines.h"
#include "server/goods/ChainArticles.h"
#include "server/goods/CrmProductTake.h"
#include "server/goods/OpeningBalance.h"
#include "server/goods/StorageTariffs.h"
#include "server/goods/EmptyLots.h"
#include "server/config/PersonalSettingsProcedures.h"
#include "server/orders/DocumentWriteProcedures.h"
#include "server/orders/ConfirmationProcedures.h"
#include "server/orders/CatalogIntake.h"
#include "server/orders/ProformaProcedures.h"
#include "server/orders/PaymentLinkProcedures.h"
#include "server/orders/ClientAggregation.h"
#include "server/crm/GroupTreeProcedures.h"
#include "server/orders/InvoiceClosing.h"
#include "server/orders/RouteProcedures.h"
#include "server/orders/StationProcedures.h"
#include "server/orders/WaybillProcedures.h"
#include "server/orders/ShipmentLinkProcedures.h"
#include "server/orders/UrgencyProcedures.h"
#include "server/reports/PaymentTerms.h"
#include "server/payments/BankImportProcedures.h"
#include "server/payments/PaymentNumberingProcedures.h"
#include "server/payments/PaymentProcedures.h"
#include "server/payments/AutoChoiceProcedures.h"
#include "server/payments/SupplierPaymentProcedures.h"
#include "server/reports/PriceListProcedures.h"
#include "server/reports/CatalogueProcedures.h"
#include "server/partners/DebtProcedures.h"
#include "server/partners/PartnerProcedures.h"
#include "server/period/MultiProcedure.h"
#include "server/reservation/ReservationProcedures.h"
#include "server/warehouses/CoefficientProcedures.h"
#include "server/warehouses/WarehouseProcedures.h"

#include "platform/db/Dialect.h"
#include "platform/db/SqlError.h"

#include "platform/base/Errors.h"

#include <algorithm>

namespace srv {

namespace {

// Both registration and lookup pass names through here, which is what makes them match: "
// dbo.b_parent " and "B_PARENT" both give "B_PARENT". Only one leading "dbo." is taken off, and
// blanks are trimmed before that test, not after it.
QString keyOf(const QString &name)
{
    QString n = name.trimmed();
    if (n.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        n.remove(0, 4);
    return n.toUpper();
}

} // namespace

ProcedureRegistry &ProcedureRegistry::instance()
{
    // Built at the first call and kept until the process ends, so the pointer given to
    // installProcedureLibrary stays good. The language makes this first construction happen once
    // even when threads race for it; later changes to the hashes have no lock here.
    static ProcedureRegistry registry;
    return registry;
}

// Every check comes before the first insert, so a refused registration leaves both hashes as they
// were. The messages quote the name as the caller wrote it, not the normalised key.
void ProcedureRegistry::registerProcedure(const QString &name, mrl::db::ProcedureFn fn, mrl::db::ProcTx tx)
{
    const QString key = keyOf(name);
    // The key is tested rather than the raw name, so a "dbo." prefix doesn't count against it.
    if (!mrl::db::Dialect::isValidIdentifier(key))
        throw mrl::InternalError(QStringLiteral("Недопустимое имя процедуры «%1»").arg(name));
    if (!fn)
        throw mrl::InternalError(QStringLiteral("Процедуре %1 не задана функция").arg(name));
    // QHash::insert would silently replace the earlier function; this check turns a name used by
    // two groups into an error at registration.
    if (m_procedures.contains(key))
        throw mrl::InternalError(QStringLiteral("Процедура %1 уже зарегистрирована").arg(name));
    m_procedures.insert(key, std::move(fn));
    // Write is the default and isn't stored; transactionOf supplies it for a key that is absent
    // from this hash.
    if (tx != mrl::db::ProcTx::Write)
        m_transactions.insert(key, tx);
}

// Gives null for an unknown name. The pointer leads into the hash itself, so it must not be kept
// across a later registerProcedure, which may move the entries.
const mrl::db::ProcedureFn *ProcedureRegistry::find(const QString &name) const
{
    auto it = m_procedures.constFind(keyOf(name));
    return it == m_procedures.constEnd() ? nullptr : &it.value();
}

mrl::db::ProcTx ProcedureRegistry::transactionOf(const QString &name) const
{
    // With no exceptions stored the answer is Write whatever the name, so the normalising of the
    // name is spared. An unknown name also reads as Write; existence is for find to tell.
    return m_transactions.isEmpty() ? mrl::db::ProcTx::Write : m_transactions.value(keyOf(name), mrl::db::ProcTx::Write);
}

QStringList ProcedureRegistry::names() const
{
    QStringList list = m_procedures.keys();
    // QHash keeps its keys in no particular order, so the sort is what makes the result
    // repeatable.
    std::sort(list.begin(), list.end());
    return list;
}

// The function is looked up in this object, not in the installed library, so a separately built
// registry can run its own procedures without being installed.
mrl::db::ProcResult ProcedureRegistry::call(mrl::db::Database db, const QString &name,
                                            const mrl::db::Params &params) const
{
    const mrl::db::ProcedureFn *fn = find(name);
    if (!fn) {
        // The error carries two texts: the one in Details is in the language of the program's
        // other messages, the one passed beside it is a technical wording in English.
        mrl::db::SqlError::Details d;
        d.message = QStringLiteral("В базе данных нет процедуры %1").arg(name);
        throw mrl::db::SqlError(mrl::db::SqlError::Kind::UnknownObject,
                                QStringLiteral("procedure %1 does not exist").arg(name), d);
    }
    // The database handle is taken by value and moved on, since it isn't used here again. The name
    // goes along as the caller spelled it.
    return mrl::db::runProcedure(*fn, std::move(db), name, params, transactionOf(name));
}

void installProcedures()
{
    ProcedureRegistry &registry = ProcedureRegistry::instance();
    // Installing twice (a test, a second login) must not register twice:
    // each group is known by one of its procedures.
    const struct {
        // Must be a name that the group's own function registers. With any other name a second
        // install would run that function again, and registerProcedure would throw on the first
        // repeated name. Case doesn't matter, as find normalises it: "scm_save_route" is found
        // under "SCM_SAVE_ROUTE".
        const char *marker;
        void (*add)(ProcedureRegistry &);
    } groups[] = {
        {"B_CHECK_SCLAD", &RegisterMainProcedures},
        {"B_VIEW_SCLAD_GRP1", &RegisterWarehouseProcedures},
        {"A_TR_GET_NR", &RegisterReservationProcedures},
        {"MRL_PARTNER_SAVE", &RegisterPartnerProcedures},
        {"I_DOLG_HIS", &RegisterDebtProcedures},
        {"VALUTCOD_CHECK", &RegisterCurrencyProcedures},
        {"I_GET_TOVAR_INFO", &RegisterGoodsProcedures},
        {"I_GET_GROUPS_TVR_INFO", &RegisterGroupProcedures},
        {"I_RECALC_VALT_PRICES", &RegisterPriceRecalcProcedures},
        {"A_POTBOR_PARTIA", &RegisterBatchProcedures},
        {"I_GET_ART_BY_CODE", &RegisterBarcodeProcedures},
        {"I_GEN_GOODS", &RegisterGoodsGeneration},
        {"IMT_APP_ARTC", &RegisterCatalogueLineProcedures},
        {"CRMPRODTOARTC", &RegisterCrmProductTake},
        {"CRM_DOGOVOR_SAVE", &RegisterCrmContractProcedures},
        {"CRM_MAIL_TEMPLATE_SAVE", &RegisterCrmMailTemplateProcedures},
        {"CRM_TASK_SAVE", &RegisterCrmTaskProcedures},
        {"CRM_FIND_BY_PHONE", &RegisterCrmPhoneProcedures},
        {"EXT_ART_SAVE", &RegisterChainArticleProcedures},
        {"PMX_I_GET_FROM_ARTC_TO_NAKL", &RegisterStorageTariffProcedures},
        {"PMX_DELETE_EMPTY_LOTS", &RegisterEmptyLotProcedures},
        {"MRL_BANK_PAYMENT_INSERT", &RegisterBankImportProcedures},
        {"INSERT_PLAT", &RegisterPaymentProcedures},
        {"I_SET_PLAT_NUMBERING", &RegisterPaymentNumberingProcedures},
        {"B_AUTOPOTBOR_PREP", &RegisterAutoChoiceProcedures},
        {"B_AVTO_MSC", &RegisterSupplierPaymentProcedures},
        {"I_GET_FROM_ARTC_TO_NAKL", &RegisterDocumentProcedures},
        {"INSERT_NAKL2", &RegisterSaveProcedures},
        {"MRL_CUSTODY_SAVE", &RegisterCustodyProcedures},
        {"I_SAVE_ZAGR", &RegisterFollowUpProcedures},
        {"I_DELETE_PLAT", &RegisterDeleteProcedures},
        {"I_ZAGRUZ_NAKL", &RegisterLoadProcedures},
        {"I_MULTI2MONO", &RegisterSplitProcedures},
        {"I_NSF_GET_NEW", &RegisterNsfProcedures},
        {"I_SET_OTMETKA", &RegisterMarkProcedures},
        {"IG_GEN_PEREM", &RegisterTransferProcedures},
        {"A_SEL_PRIC_TV", &RegisterPriceListProcedures},
        {"MRL_FR_NODE_NEW", &RegisterCatalogueProcedures},
        {"I_CALC_NALG", &RegisterTaxProcedures},
        {"I_CALC_SKID", &RegisterDiscountProcedures},
        {"sp_ManageArtc2Cell2", &RegisterCellProcedures},
        {"I_LINK_SCM_TOMOVE", &RegisterShipmentLinkProcedures},
        {"scm_set_invoice_complited", &RegisterInvoiceClosing},
        {"scm_save_route", &RegisterRouteProcedures},
        {"scm_add_departure", &RegisterStationProcedures},
        {"scm_save_waybill", &RegisterWaybillProcedures},
        {"SCL_PERSONAL_PARAM_SAVE", &RegisterPersonalSettingsProcedures},
        {"SCM_URGENCY_SAVE", &RegisterUrgencyProcedures},
        {"SCM_OFFER_SAVE", &RegisterDocumentWriteProcedures},
        {"SCM_ACCEPTED_SAVE", &RegisterConfirmationProcedures},
        {"scm_save_proforma", &RegisterProformaProcedures},
        {"scm_save_payment", &RegisterPaymentLinkProcedures},
        {"SCM_CLIENT_AGGREGATE", &RegisterClientAggregation},
        {"SCM_CATALOG_INTAKE", &RegisterCatalogIntake},
        {"scm_delete_GroupTree", &RegisterGroupTreeProcedures},
        {"I_SET_SCLAD_COEFF", &RegisterCoefficientProcedures},
        {"I_KIT_RENAME", &RegisterKitProcedures},
        {"I_CORR_HEAD", &RegisterHeaderProcedures},
        {"I_DOP_RASH", &RegisterAdditionalCostProcedures},
        {"I_GET_NACH_OST", &RegisterOpeningBalanceProcedure},
        {"I_UCHET_TOVAR", &RegisterAccountingPriceProcedures},
        {"I_REPLACE_NAL", &RegisterSettlementProcedures},
        {"R_TOMBELIOPLATA_SROK", &RegisterPaymentTermProcedures},
        {"B_MULTI", &RegisterPeriodProcedures},
        {"MRL_BMP_REMOVE", &RegisterEntryQueueProcedures},
        {"MRL_POS_INVOICES", &RegisterPosProcedures},
        {"MRL_PLATDOC_INSERT", &RegisterPaymentDocImport},
        {"I_FINISH_SENT", &RegisterSentRowsProcedures},
        {"I_FROM_KTRN", &RegisterEcrProcedures},
        {"MRL_KTRN_HALL_SAVE", &RegisterSalesHallProcedures},
    };
    // The marker stands for the whole group: if it is present already, none of the group's
    // procedures are added, even when someone registered just that one name beforehand. A new
    // group therefore needs a marker that no other group registers.
    for (const auto &group : groups)
        if (!registry.find(QString::fromLatin1(group.marker)))
            group.add(registry);
    // Comes after the loop, so the library is installed only once all groups are in; if a
    // registration throws, this line isn't reached.
    mrl::db::installProcedureLibrary(&registry);
}

} // namespace srv
