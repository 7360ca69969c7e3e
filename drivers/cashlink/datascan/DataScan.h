#pragma once
// "POS \"Аккорд\"": the Datascan point-of-sale program's dBASE tables in
// one data folder (Dir, inside the workstation's exchange folder). Each
// register N gets its goods in "tov_N.dbf" and leaves its sales in
// "rep_N.dbf":
//
//   tov_N:  NAMT C30, KODT C18, PR F, ART C18, KODV C3 ("rur"), KOL_OST F, PNDS F, DATA D
//   rep_N:  KODT C18, KOL F, KODV C3, DATA D, CENA F, NCHEK F, KODK C3, KODOP C1 ("1": a return), ...
//
// The products table stays open from the first product until the export is
// committed. A sales cursor claims the register's sales: under rep_N's lock
// its rows move to "rep_N.dbf.<token>.claimed" in Dir and rep_N stays empty
// for the register; the host records the claim with the batch, and
// DeleteAll removes the claim after the commit. A claim an earlier pass
// left is read again unless it was recorded.

#include "drivers/cashlink/DriverSettings.h"

#include <QList>
#include <QString>

#include <memory>

namespace cashlink {

// 0x00AE: a products table and a sales table per register, found by bar code.
constexpr ofl::ofld_Caps DataScanCaps = 0x00AE;

// The settings: the data folder.
class TDataScanProps final : public TSettings {
public:
    QByteArray ClassName() const override { return QByteArrayLiteral("TDataScanProps"); }
    const QString &Dir() const { return m_dir; }
    // Marks the settings changed when the value changes.
    void SetDir(const QString &value);

protected:
    void writeProperties(mrl::print::FormObject &object) const override;
    std::unique_ptr<TSettings> blank() const override { return std::make_unique<TDataScanProps>(); }
    bool readProperty(const QByteArray &name, const mrl::print::FormValue &value) override;
    void assignFrom(TSettings &other) override;

private:
    QString m_dir;
};

std::shared_ptr<ofl::IOflUnknown> CreateDataScanPosDevice();

// The file names of register Code's tables in the data folder.
QString DataScanProductsTable(int code);
QString DataScanSalesTable(int code);

} // namespace cashlink
