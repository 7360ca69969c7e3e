#pragma once
// The display names of MarelOrder's main tables and their fields, shared by
// every user: one SCL_CONFIG row "SCM_FLD_NAMES" in the component text form,
// loaded once per run. Stored names win over the defaults; items and
// properties this program does not know are kept and written back.

#include "Schema/ComponentText.h"
#include "platform/db/Database.h"

#include <QString>

#include <vector>

namespace orders {

inline constexpr int kFieldNamesConfigType = 2;
inline constexpr const char *kFieldNamesDescription = "SCM_FLD_NAMES";

struct TFieldInfo {
    QString PhisName;
    bool Visible = false;
    QString DisplayName;
    int DisplayIndex = -1;
    std::vector<schema::CtProperty> unknown; // written back after the known ones
};

struct TableInfo {
    QString PhisName;
    std::vector<TFieldInfo> Fields;
    QString EditName;
    std::vector<schema::CtProperty> unknown;

    // The known format with the edit name for "%s", trimmed; empty for a
    // table this program does not know.
    QString DisplayName() const;
    // The four line tables keep their names: they read an empty edit name.
    bool IsNameFixed() const;
    QString GetEditName() const { return IsNameFixed() ? QString() : EditName; }
};

class TDataTableFieldMap {
public:
    std::vector<TableInfo> Tables;
    std::vector<schema::CtProperty> unknown;

    // Compared without regard to case; null when absent.
    TableInfo *FindTable(const QString &phisName);
    // Every known table and default field the map lacks, with its default name.
    void AddDefaults();

    QByteArray ToText() const; // cp1251 component text
    // Replaces the map by Text; raises mrl::Error when it cannot be read.
    void ReadText(const QByteArray &text);

    // Stores the whole map, replacing the previous row.
    void SaveToConfig(mrl::db::Database db) const;
};

TFieldInfo *FindFieldInfo(TableInfo *table, const QString &fieldName);

// The stored map with the defaults added. An unreadable row gives the
// defaults alone and Message says why; the row itself is left as it is.
TDataTableFieldMap LoadDataTableFieldMap(mrl::db::Database db, QString *message = nullptr);

// The program's map, loaded on first use from Db and kept until exit.
TDataTableFieldMap &GetDataTableFieldMap(mrl::db::Database db, QString *message = nullptr);

} // namespace orders
