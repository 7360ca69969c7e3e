#pragma once
// The message of the mrl::Error a piece of test code raises, for tests of
// bad input: an internal error, or no error at all, fails the test.

#include "platform/base/Errors.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace schema::test {

inline QString UserErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const mrl::InternalError &e) {
        ADD_FAILURE() << "internal error: " << e.what();
        return {};
    } catch (const mrl::Error &e) {
        return e.message();
    }
    ADD_FAILURE() << "no error raised";
    return {};
}

} // namespace schema::test
