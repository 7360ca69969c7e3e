#pragma once
// A company database for the books' tests, with the message a write fails with.

#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"

#include <functional>

namespace tvrx::testing {

class BooksDbTest : public marel::testing::CompanyDbTest {
protected:
    // The message of the mrl::Error Write raises; "no error" when none.
    static QString failure(const std::function<void()> &write)
    {
        try {
            write();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return QStringLiteral("no error");
    }
};

} // namespace tvrx::testing
