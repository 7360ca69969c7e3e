// The payment line tables arranged by the entry's default: the common
// columns first, then the payment's own, the batch and expiry offered by the
// column chooser and only number, name, quantity, price and sum shown.

#include "tvrx_cs/documents/model/LineColumns.h"
#include "tvrx_cs/payments/model/PaymentPage.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(PaymentLineColumns, ArrangedByThePaymentVariant)
{
    mrl::data::DataSet t;
    tvrx::DefinePaymentLineFields(t);
    for (const char *n : {"PARTIA", "SROK_GODN"})
        t.fieldByName(QLatin1String(n)).setTag(mrl::data::FieldTag::Hidden);
    t.open();
    tvrx::ArrangeLineFields(t, true, true);
    QStringList shown;
    for (const mrl::data::Field *f : t.fields())
        if (f->isVisible())
            shown << f->name().toUpper();
    EXPECT_EQ(shown, (QStringList{"NUM_PREDM", "NAMETOVAR", "KOLC_PREDM", "CENA_PREDM", "SUM_PREDM"}));
    const char *tail[] = {"RecNo_MOVE", "UNICUM_NUM", "NDS_TORGN", "UCH_CENA", "UCH_VALT",
                          "PARTIA",     "SROK_GODN",  "ID_SCLAD",  "NAME_SCLAD", "DEPARTAMENT"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(t.fieldByName(QLatin1String(tail[i])).index(), 40 + i) << tail[i];
    EXPECT_EQ(t.fieldByName("PARTIA").tag(), 0);
    EXPECT_EQ(t.fieldByName("SROK_GODN").tag(), 0);
    EXPECT_EQ(t.fieldByName("NALOG1_PROC").tag(), 11) << "the tax fields keep their tags";
}

} // namespace
