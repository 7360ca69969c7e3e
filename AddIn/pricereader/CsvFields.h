#pragma once
// One CSV record split into its fields: apart by Separator, quotes as in
// RFC 4180 ("" inside quotes is one quote), line-end characters outside
// quotes dropped. The standard library alone: our readers take nothing else
// but MarelAddIn.h besides their source.

#include <string>
#include <vector>

namespace mrl::addin {

inline std::vector<std::string> SplitCsvFields(const std::string &record, char separator)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        if (quoted) {
            if (c == '"' && i + 1 < record.size() && record[i + 1] == '"')
                fields.back() += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            fields.emplace_back();
        } else if (c != '\r' && c != '\n') {
            fields.back() += c;
        }
    }
    return fields;
}

} // namespace mrl::addin
