#pragma once
// An entries generator for the tests of its callers: it records each call's
// mode and number and answers a fixed count.

#include "client/AccountingEntries.h"

#include <QList>

#include <utility>

namespace marel::testing {

struct RecordingAccountingEntries : tvrx::IAccountingEntries {
    explicit RecordingAccountingEntries(int answer = 0) : answer(answer) {}
    int MakeEntries(mrl::db::Database &, const QString &, int mode, int number) override
    {
        calls << std::pair{mode, number};
        return answer;
    }
    int answer;
    QList<std::pair<int, int>> calls;
};

} // namespace marel::testing
