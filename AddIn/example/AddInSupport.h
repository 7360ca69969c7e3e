#pragma once
// What the add-in libraries that come with the programs share: one object
// behind several interfaces (each an AddInFace: its table, then the object), its
// reference count and error text, and text helpers. The standard library
// alone, as the libraries use nothing but MarelAddIn.h. An Owner has
// refs, lastError and face(iid).

#include "AddIn/MarelAddIn.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

inline bool sameGuid(const MrlGuid *a, const MrlGuid &b)
{
    return a && std::memcmp(a, &b, sizeof b) == 0;
}

template <class Owner, class I>
struct AddInFace {
    I iface;
    Owner *owner;
};

template <class Owner, class I>
Owner *ownerOf(I *p)
{
    return reinterpret_cast<AddInFace<Owner, I> *>(p)->owner;
}

template <class Owner, class I>
MRL_HRESULT queryInterface(I *p, const MrlGuid *iid, void **out)
{
    if (!out)
        return MRL_E_POINTER;
    *out = ownerOf<Owner>(p)->face(iid);
    if (!*out)
        return MRL_E_NOINTERFACE;
    ++ownerOf<Owner>(p)->refs;
    return MRL_S_OK;
}

template <class Owner, class I>
uint32_t addRef(I *p)
{
    return uint32_t(++ownerOf<Owner>(p)->refs);
}

template <class Owner, class I>
uint32_t release(I *p)
{
    Owner *o = ownerOf<Owner>(p);
    const int left = --o->refs;
    if (left == 0)
        delete o;
    return uint32_t(left);
}

inline MRL_HRESULT errorReserved(IMrlAddInError *)
{
    return MRL_E_NOTIMPL;
}

template <class Owner>
MRL_HRESULT errorText(IMrlAddInError *p, char *buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return MRL_E_POINTER;
    const std::string &text = ownerOf<Owner>(p)->lastError;
    const size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return MRL_S_OK;
}

template <class Owner>
constexpr IMrlAddInErrorVtbl errorVtbl()
{
    return {&queryInterface<Owner, IMrlAddInError>, &addRef<Owner, IMrlAddInError>, &release<Owner, IMrlAddInError>,
            &errorReserved, &errorText<Owner>};
}

inline std::string cp1251ToUtf8(const std::string &in)
{
    // Windows-1251 from 0x80 to 0xBF; 0x98 has no character.
    static const unsigned short upper[64] = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
        0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, '?',    0x2122,
        0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
        0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
        0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};
    std::string out;
    for (unsigned char c : in) {
        const unsigned code = c >= 0xC0 ? 0x410 + (c - 0xC0) : c >= 0x80 ? upper[c - 0x80] : c;
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    return out;
}

inline std::string trim(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Roubles with up to four decimals, "." or "," before them; with Round,
// more decimals round to the fourth, ties to even.
inline bool parseSum(const std::string &text, int64_t &value, bool round = false)
{
    const std::string s = trim(text);
    if (s.empty())
        return false;
    int64_t whole = 0, fraction = 0;
    int decimals = -1;
    int next = -1;       // the fifth decimal, when rounding
    bool beyond = false; // any non-zero decimal after it
    bool negative = false;
    std::string digits = s;
    if (round && !digits.empty() && digits[0] == '-') {
        negative = true;
        digits.erase(0, 1);
    }
    if (digits.empty())
        return false;
    for (char c : digits) {
        if (c == '.' || c == ',') {
            if (decimals >= 0)
                return false;
            decimals = 0;
        } else if (c >= '0' && c <= '9') {
            if (decimals < 0) {
                if (whole > 99999999999LL)
                    return false;
                whole = whole * 10 + (c - '0');
            } else if (++decimals <= 4) {
                fraction = fraction * 10 + (c - '0');
            } else if (!round) {
                return false;
            } else if (decimals == 5) {
                next = c - '0';
            } else if (c != '0') {
                beyond = true;
            }
        } else {
            return false;
        }
    }
    for (int i = decimals < 0 ? 0 : decimals; i < 4; ++i)
        fraction *= 10;
    value = whole * 10000 + fraction;
    if (next > 5 || (next == 5 && (beyond || value % 2 != 0)))
        ++value;
    if (negative)
        value = -value;
    return true;
}

// The body of a library's DllGetClassObject: a new Owner of one
// reference behind the interface Iid, for the class Library serves.
template <class Owner>
MRL_HRESULT newLibraryObject(const MrlGuid *clsid, const MrlGuid *iid, void **out,
                             const MrlGuid &library = MRL_CLSID_ADDIN_LIBRARY)
{
    if (!out)
        return MRL_E_POINTER;
    *out = nullptr;
    if (!sameGuid(clsid, library))
        return MRL_E_NOINTERFACE;
    auto *object = new Owner;
    void *face = object->face(iid);
    if (!face) {
        delete object;
        return MRL_E_NOINTERFACE;
    }
    *out = face;
    return MRL_S_OK;
}

} // namespace
