#pragma once
// What the file drivers share beyond the file cursor: the device base
// (settings blob, exchange folder) and the register list whose registers
// read the file of their Ins item, or the file the host's description names.

#include "drivers/cashlink/DriverSettings.h"
#include "drivers/cashlink/SharedRoutines.h"

#include "platform/db/Money.h"

#include <functional>
#include <limits>
#include <optional>

namespace cashlink {

// The base of a device that keeps TKatranFileSettings and works with files.
class TFileDeviceBase : public ofl::OflObject,
                        public TOflDeviceBase,
                        public TSettingsPersist,
                        public TFileExchangeFace {
public:
    explicit TFileDeviceBase(const QUuid &classId)
        : TSettingsPersist(classId, std::make_shared<TKatranFileSettings>())
    {
    }
    TKatranFileSettings &fileSettings() const { return static_cast<TKatranFileSettings &>(*settings()); }
    std::shared_ptr<TKatranFileSettings> sharedFileSettings() const
    {
        return std::static_pointer_cast<TKatranFileSettings>(settings());
    }
    std::shared_ptr<ofl::IOFLDevice> self() { return std::static_pointer_cast<ofl::IOFLDevice>(face<ofl::IOFLDevice>(this)); }
};

// Makes the sales cursor of a register over Path.
using TMakeSalesCursor = std::function<std::shared_ptr<ofl::IOFLSales>(
    const std::shared_ptr<ofl::IOFLDevice> &device, const std::shared_ptr<TExchangeFiles> &files, const QString &path)>;

// The registers of a file device: each reads the file of its Ins item.
class TFileEcrList final : public TAbstractListWrapper, public ofl::IOFL_ECRList, public ofl::IOFL_List2 {
public:
    TFileEcrList(std::shared_ptr<ofl::IOFLDevice> driver, std::shared_ptr<TKatranFileSettings> settings,
                 std::shared_ptr<TExchangeFiles> files, TMakeSalesCursor makeCursor)
        : TAbstractListWrapper(std::move(driver)), m_settings(std::move(settings)), m_files(std::move(files)),
          m_makeCursor(std::move(makeCursor))
    {
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        return answerFaces<ofl::IOFL_ECRList, ofl::IOFL_List2>(this, iid);
    }
    bool Locate(int code) override
    {
        m_code = code;
        return true;
    }
    std::shared_ptr<ofl::IOFL_ECR> GetECR() override;
    void Add(int, const QString &) override {}
    void Delete(int) override {}
    std::shared_ptr<ofl::IOFL_PointProps> GetItemProps(int ident) override
    {
        return MakeFileSetting(m_settings, false, ident);
    }
    void DeleteItem(int ident) override { m_settings->Ins().DeleteItem(ident); }

private:
    std::shared_ptr<TKatranFileSettings> m_settings;
    std::shared_ptr<TExchangeFiles> m_files;
    TMakeSalesCursor m_makeCursor;
    int m_code = 0;
};

// The file of the first item of Items with Ident, else Description.
QString FileOfItem(const TItemsCollection &items, int ident, const QString &description);

// A number of a sales or terminal file: "," or "." as the decimal separator.
std::optional<double> FileNumber(QStringView text);

enum class TFileValue { Money, Quantity };

// Text, a field of the cursor's current line, as money or a quantity with
// the signs the field allows; else the cursor's BadLine "<label> «<text>»
// <why>" (Label() gives "поле 5", made only then).
template <class Label>
double FileValue(const TFileSalesWrapper &cursor, QStringView text, TFileValue kind, mrl::db::Sign sign, Label label)
{
    const double v = FileNumber(text).value_or(std::numeric_limits<double>::quiet_NaN());
    const mrl::db::CheckedNumber c =
        kind == TFileValue::Money ? mrl::db::OutsideMoney(v, sign) : mrl::db::OutsideQuantity(v, sign);
    if (!c)
        cursor.BadLine(QStringLiteral("%1 «%2» %3").arg(label(), mrl::db::ShownValue(text.trimmed().toString()), c.why()));
    return c.value;
}

} // namespace cashlink
