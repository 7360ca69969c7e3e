#pragma once
// Two article property types on a company database of either engine: 1
// "Цвет" (text) with a value, 2 "Вес" (integer) without, in a session of
// its own (the mask lists are kept per session).

#include "client/ClientSession.h"
#include "testing/CompanyDb.h"

namespace marel::testing {

class PropTypesFixture : public CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("INSERT INTO ArtcPropTypes (CODE, Description, ValueType) VALUES (1, 'Цвет', 'C'), (2, 'Вес', 'I')");
        db().exec("INSERT INTO ArtcPropValues (COD_ARTIC, PropCode, ValueChar) VALUES ('A1', 1, 'красный')");
    }
    // The stored types as "code name letter | ...".
    QString types() { return rowsOf("SELECT CODE, Description, ValueType FROM ArtcPropTypes ORDER BY CODE"); }

    tvrx::TClientSession session;
    tvrx::TCurrentSessionScope current{session};
};

} // namespace marel::testing
