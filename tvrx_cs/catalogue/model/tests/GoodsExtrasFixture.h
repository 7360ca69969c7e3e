#pragma once
// The goods fixture on a fresh company database, for the tests of
// compositions, marks, supplier articles and categories.

#include "tvrx_cs/catalogue/model/tests/GoodsFixture.h"

namespace goodstest {

class GoodsExtrasDbTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        ids = fillGoodsFixture(db());
        fill();
    }
    // What a test adds to the goods fixture.
    virtual void fill() {}

    GoodsFixtureIds ids;
};

} // namespace goodstest
