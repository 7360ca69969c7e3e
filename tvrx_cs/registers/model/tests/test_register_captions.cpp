// The goods-document register's caption, archive item and archive button
// by page, mode and the filters that are on.

#include "tvrx_cs/registers/model/DocRegister.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Sets the page and the archive mode and leaves the other switches at their defaults. By the
// captions expected below, page 0 is all documents, 1 outgoing invoices, 2 bills, 3 incoming
// invoices and 4 assemblies.
TRegisterCaptionInputs on(int page, bool archive = false)
{
    TRegisterCaptionInputs in;
    in.page = page;
    in.archive = archive;
    return in;
}

// Each input is built by switching on a few flags, some of which must have no effect on that page,
// and the four texts are compared whole. Spaces count: the customer orders title ends with one,
// and the returns title has a double space before its last part.
TEST(RegisterCaptions, PagesModesAndFilters)
{
    struct Case {
        const char *what;
        TRegisterCaptionInputs in;
        const char *window, *item, *button, *hint;
    };
    TRegisterCaptionInputs orders = on(2, true);
    orders.customerOrders = true;
    // The same switch in live mode gives a different title and button from the archive, so both
    // modes are listed.
    TRegisterCaptionInputs liveOrders = on(2);
    liveOrders.customerOrders = true;
    TRegisterCaptionInputs ttn = on(1, true);
    ttn.archiveTtn = true;
    TRegisterCaptionInputs ship = on(1);
    ship.invoicesShipControl = true;
    ship.billsShipControl = true; // not the outgoing invoices' switch
    // Three additions meet on one page, which fixes their order: returns, then the excluded
    // outgoing ones, then the accounted-only mark.
    TRegisterCaptionInputs returns = on(3);
    returns.onlyReturns = true;
    returns.noDopRash = true;
    returns.accountedForced = true;
    // Copied after the switches are set, so only the mode differs. In the archive the noDopRash
    // text drops out of the title although the switch is still on.
    TRegisterCaptionInputs returnsArchive = returns;
    returnsArchive.archive = true;
    TRegisterCaptionInputs deleted = on(0, true);
    // With archiveView at 1 the sentence about deleted and corrected documents goes after the
    // archive mark, at the very end of the title.
    deleted.archiveView = 1;
    deleted.accountedForced = true;
    TRegisterCaptionInputs quick = on(2);
    quick.billsShipControl = true;
    // The quick choice counts here because the strip is on: value 2 adds "неучитываемые".
    quick.accountedStrip = true;
    quick.accountedQuick = 2;
    // The quick filters are set in the order in which the title names them, each part after a
    // comma, with the shipment control text ahead of them all.
    quick.quick.OtbWhoCorr = QStringLiteral("Иванов");
    quick.quick.OtbBuhSchetPl = QStringLiteral("62");
    quick.quick.OtbNPlat0 = true;
    quick.quick.OtbDgNumberText = QStringLiteral("7/Б");
    quick.quick.OtbDatOpl = true;
    quick.quick.OtbDatOplFrom = QDate(2026, 12, 1);
    quick.quick.OtbDatOplTo = QDate(2026, 12, 31);
    quick.quick.OtbNumDoc = true;
    quick.quick.OtbNumDocText = QStringLiteral("12");
    TRegisterCaptionInputs oneDay = on(4);
    oneDay.accountedForced = true; // assemblies have no accounted-only right
    oneDay.quick.OtbDatOpl = true;
    // Equal ends of the period are shown as one day, "опл. 31.12.2026", where different ends give
    // "опл.с 01.12.2026 по 31.12.2026".
    oneDay.quick.OtbDatOplFrom = oneDay.quick.OtbDatOplTo = QDate(2026, 12, 31);
    oneDay.accountedStrip = false;
    oneDay.accountedQuick = 1; // the strip is off

    const Case cases[] = {
        {"all, live", on(0), "Реестр всех накладных и счетов", "Архивные накладные и счета", "Архив",
         "Выбор реестра архивных накладных"},
        {"all, archive", on(0, true), "Реестр всех накладных и счетов(архивных)", "Архивные накладные и счета",
         "Наклад", "Возврат к реестру обычных накладных от архивных"},
        {"bills, live", on(2), "Реестр счетов по неполученным товарам", "Счета по полученным товарам", "Получен",
         "Выбор счетов по полученным товарам"},
        {"bills, archive", on(2, true), "Реестр счетов по полученным товарам", "Счета по полученным товарам",
         "НеПолуч", "Выбор счетов по неполученным товарам"},
        {"customer orders, archive", orders, "Реестр Бланков Заказов покупателей ",
         "Заказы по необработанным товарам", "Заказ", "Выбор Счетов в заказ"},
        {"customer orders, live", liveOrders, "Счета в Заказ", "Заказы по необработанным товарам", "БлнЗак",
         "Выбор бланков заказов покупателей"},
        {"archived waybills", ttn, "Реестр расходных накладных с типом операции ТТН(архивных)",
         "Архивные накладные", "Наклад", "Возврат к реестру обычных накладных от архивных"},
        {"shipment control", ship, "Реестр расходных накладных по контрольной дате отгрузки меньше даты отгрузки",
         "Архивные накладные", "Архив", "Выбор реестра архивных накладных"},
        {"returns only", returns,
         "Реестр приходных накладных (только возвратных) (Иск. доп.расходные накл.)  (Зпр.-ПН учит.)",
         "Архивные накладные", "Архив", "Выбор реестра архивных накладных"},
        {"returns only, archive", returnsArchive, "Реестр приходных накладных (только возвратных)(Зпр.-ПН учит.)(архивных)",
         "Архивные накладные", "Наклад", "Возврат к реестру обычных накладных от архивных"},
        {"deleted and corrected", deleted,
         "Реестр всех накладных и счетов(Зпр.-Н учит.)(архивных). Удаленные и исправленные.",
         "Архивные накладные и счета", "Наклад", "Возврат к реестру обычных накладных от архивных"},
        {"quick filters", quick,
         "Реестр счетов по неполученным товарам по контрольной дате отгрузки меньше текущей даты, неучитываемые"
         ", кто корр.(Иванов), бух.счёт (62), НЕ нулевые док, ном.дог (7/Б), опл.с 01.12.2026 по 31.12.2026, ном. 12",
         "Счета по полученным товарам", "Получен", "Выбор счетов по полученным товарам"},
        {"one payment day", oneDay, "Реестр накладных сборки(приходно-расходных), опл. 31.12.2026",
         "Архивные накладные", "Архив", "Выбор реестра архивных накладных"},
    };
    for (const Case &c : cases) {
        // Names the case in a failure message, since the four comparisons below are the same for
        // each.
        SCOPED_TRACE(c.what);
        const TRegisterCaptions got = RegisterCaptions(c.in);
        EXPECT_EQ(got.window, QString::fromUtf8(c.window));
        EXPECT_EQ(got.archiveItem, QString::fromUtf8(c.item));
        EXPECT_EQ(got.archiveButton, QString::fromUtf8(c.button));
        EXPECT_EQ(got.archiveHint, QString::fromUtf8(c.hint));
    }
}

// Accounted documents are forced when a right belonging to the page is missing. On page 1 the
// outgoing right decides and a missing bill right changes nothing; page 4 is not forced even with
// all three missing.
TEST(RegisterCaptions, AccountedOnlyRightsByPage)
{
    // Builds a rights check that grants everything except the listed names, so an empty list means
    // a login with every right. The list is captured by value because the returned function
    // outlives the argument.
    const auto without = [](QStringList missing) {
        return [missing](const QString &r) { return !missing.contains(r); };
    };
    EXPECT_FALSE(RegisterAccountedForced(0, without({})));
    EXPECT_TRUE(RegisterAccountedForced(0, without({"N86_only_uch_prh"})));
    EXPECT_TRUE(RegisterAccountedForced(1, without({"N86_only_uch_rsh"})));
    EXPECT_FALSE(RegisterAccountedForced(1, without({"N86_only_uch_sch"})));
    EXPECT_TRUE(RegisterAccountedForced(2, without({"N86_only_uch_sch"})));
    EXPECT_TRUE(RegisterAccountedForced(3, without({"N86_only_uch_prh"})));
    EXPECT_FALSE(RegisterAccountedForced(4, without({"N86_only_uch_rsh", "N86_only_uch_sch", "N86_only_uch_prh"})));
}

} // namespace
