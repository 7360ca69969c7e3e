#pragma once
// What the PostgreSQL engine and the data sets' direct reader share of
// libpq: the type oids of the built-in types, and a result that frees itself.
// Internal to the platform layers.

#include <libpq-fe.h>

namespace mrl::db::pg {

enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    CharOid = 18,
    NameOid = 19,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    MoneyOid = 790,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestamptzOid = 1184,
    NumericOid = 1700,
    UuidOid = 2950,
};

// The length header of a varchar type modifier.
constexpr int VarHeader = 4;

class Result {
public:
    explicit Result(PGresult *r = nullptr) : m_r(r) {}
    ~Result() { PQclear(m_r); }
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;
    void reset(PGresult *r)
    {
        PQclear(m_r);
        m_r = r;
    }
    PGresult *get() const { return m_r; }
    // Hands the result over to its new owner.
    PGresult *release()
    {
        PGresult *r = m_r;
        m_r = nullptr;
        return r;
    }

private:
    PGresult *m_r;
};

} // namespace mrl::db::pg
