// libposmaster.so: a stand-in of the PosMaster point-of-sale software's
// library for the tests and the demo. Its data folder is
// $MAREL_POSMASTER_DATA, else "posmaster" beside the library:
//
//   <dep>/                    a department (exists when the folder does)
//   <dep>/products.txt        products added: PLU;bar code;name;unit;price;amount;section;tax group
//                             (price in kopecks, amount in hundredths)
//   <dep>/desk<desk>.txt      the desk's sale records, one a line:
//                             bar code;amount;returned;sold items;returned items;discount;extra charge;sum;returned sum
//                             (money in kopecks); an empty line is a record the library cannot read
//
// Texts are stored as the bytes given.

#include "drivers/cashlink/posmaster/PosMasterAbi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>

// Gives the functions unmangled C names and keeps them visible to a program that looks them up by
// name, even when the library is built with hidden symbols.
#define POSMASTER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string standInFolder()
{
    // A variable that is set but empty counts as unset.
    if (const char *dir = std::getenv("MAREL_POSMASTER_DATA"); dir && *dir)
        return dir;
    // Asks the loader which file holds this very function, which gives the library's path and not
    // the program's. For /opt/pos/libposmaster.so the result is /opt/pos/posmaster; a path without
    // a slash gives ./posmaster.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&standInFolder), &info) && info.dli_fname) {
        std::string path = info.dli_fname;
        const auto slash = path.rfind('/');
        return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/posmaster";
    }
    return "posmaster";
}

std::string department(std::int32_t dep)
{
    return standInFolder() + "/" + std::to_string(dep);
}

std::string deskFile(std::int32_t dep, std::int32_t desk)
{
    return department(dep) + "/desk" + std::to_string(desk) + ".txt";
}

// Reads the whole file at each call. A missing file gives an empty list, the same as a desk
// without sales.
std::vector<std::string> deskLines(std::int32_t dep, std::int32_t desk)
{
    std::vector<std::string> lines;
    std::ifstream in(deskFile(dep, desk), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // With CRLF line ends a blank record would arrive as a lone carriage return and no longer
        // pass for empty in IMPORTSALE.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines are kept, because a record's number is its place in the list; dropping one
        // would shift all later records.
        lines.push_back(line);
    }
    return lines;
}

// The product file left open between calls of ADDRECORDPROC, or null. Shared by the whole library
// without a lock.
std::FILE *g_adding = nullptr;
// The department g_adding belongs to; it means something only while that file is open.
std::int32_t g_addingDep = -1;

// Copies up to size bytes but stops at an earlier zero byte, so the text need not be terminated.
// Null, or a size of zero or less, gives an empty string.
std::string field(const char *text, std::int32_t size)
{
    return text ? std::string(text, strnlen(text, size_t(size > 0 ? size : 0))) : std::string();
}

} // namespace

POSMASTER_EXPORT std::uint8_t FINDDEPARTAMENTPROC(std::int32_t depNo)
{
    struct stat st {};
    return stat(department(depNo).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

POSMASTER_EXPORT void CLEARDEPARTAMENT(std::int32_t depNo)
{
    // The file is closed before its removal; otherwise later rows would go through the old handle
    // into a deleted file and be lost. The next ADDRECORDPROC finds null and opens a new one.
    if (g_adding && g_addingDep == depNo) {
        std::fclose(g_adding);
        g_adding = nullptr;
    }
    std::remove((department(depNo) + "/products.txt").c_str());
}

// Nothing to prepare: ADDRECORDPROC opens the file at the first product.
POSMASTER_EXPORT void BEGINADD() {}

POSMASTER_EXPORT void ENDADD()
{
    if (g_adding)
        std::fclose(g_adding);
    g_adding = nullptr;
    g_addingDep = -1;
}

// Refuses a product without a name or with a negative price.
POSMASTER_EXPORT std::uint8_t ADDRECORDPROC(std::int32_t depNo, std::int32_t plu, std::int32_t barCodeSize,
                                            const char *barCode, std::int32_t productSize, const char *product,
                                            double price, double amount, std::int16_t section, std::int16_t taxGroup,
                                            std::int32_t unitSize, const char *unit)
{
    const std::string name = field(product, productSize);
    // The folder has to exist already, as fopen creates files but not folders.
    if (name.empty() || price < 0 || !FINDDEPARTAMENTPROC(depNo))
        return 0;
    // Rows for one department share the open file. A change, say from 1 to 2, closes the first
    // file and opens the second.
    if (!g_adding || g_addingDep != depNo) {
        if (g_adding)
            std::fclose(g_adding);
        // Appends, so earlier products stay until CLEARDEPARTAMENT. If opening fails, g_adding is
        // null and the next call tries again.
        g_adding = std::fopen((department(depNo) + "/products.txt").c_str(), "ab");
        g_addingDep = depNo;
    }
    if (!g_adding)
        return 0;
    std::fprintf(g_adding, "%d;%s;%s;%s;%.0f;%.0f;%d;%d\r\n", plu, field(barCode, barCodeSize).c_str(), name.c_str(),
                 field(unit, unitSize).c_str(), price, amount, section, taxGroup);
    // Makes each row readable by others at once, without waiting for ENDADD.
    std::fflush(g_adding);
    return 1;
}

POSMASTER_EXPORT std::int32_t FINDDESKPROC(std::int32_t depNo, std::int32_t deskNo)
{
    // Counts unreadable blank records too, so the valid positions for IMPORTSALE run from 1 to
    // this number.
    return std::int32_t(deskLines(depNo, deskNo).size());
}

POSMASTER_EXPORT void DELETEDESKTABLE(std::int32_t, std::int32_t) {}

POSMASTER_EXPORT void DELETEDESKCHECKS(std::int32_t depNo, std::int32_t deskNo)
{
    std::remove(deskFile(depNo, deskNo).c_str());
}

POSMASTER_EXPORT std::int32_t IMPORTSALE(std::int32_t depNo, std::int32_t deskNo, std::int32_t posNo,
                                         std::int32_t barCodeSize, char *barCode, double *amount, double *retAmount,
                                         std::int32_t *saledItems, std::int32_t *retItems, std::int32_t *discontSum,
                                         std::int32_t *extraChargeSum, std::int32_t *saleSum, std::int32_t *retSum)
{
    const std::vector<std::string> lines = deskLines(depNo, deskNo);
    // Positions start at 1, so posNo 1 reads lines[0]. On a refusal the output arguments are left
    // untouched.
    if (posNo < 1 || posNo > std::int32_t(lines.size()) || lines[size_t(posNo - 1)].empty())
        return 0;
    std::istringstream in(lines[size_t(posNo - 1)]);
    std::string parts[9];
    // A short line leaves the remaining parts empty, and these convert to 0 below.
    for (std::string &p : parts)
        std::getline(in, p, ';');
    if (barCode && barCodeSize > 0) {
        // strncpy writes no terminator when the text fills the space, hence the next line. A
        // buffer of 14 takes 13 characters; longer codes are cut.
        std::strncpy(barCode, parts[0].c_str(), size_t(barCodeSize - 1));
        barCode[barCodeSize - 1] = '\0';
    }
    *amount = std::atof(parts[1].c_str());
    *retAmount = std::atof(parts[2].c_str());
    // The order must follow the file's fields: parts[3] goes to saledItems and parts[8] to retSum.
    std::int32_t *ints[] = {saledItems, retItems, discontSum, extraChargeSum, saleSum, retSum};
    for (int i = 0; i < 6; ++i)
        *ints[i] = std::atoi(parts[3 + i].c_str());
    return 1;
}
