/*
 * Reads goods counted on a terminal from text files and presents each line as a sale with a bar
 * code and a quantity. The wrapper gives the shared register list a factory, which makes a
 * TTerminalSales for a file's path; its cursor base supplies the lines that ParseSalesLine takes
 * apart. There is no products list, so data only comes in.
 */
#include "drivers/cashlink/terminal/TerminalFile.h"

#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/FileRegisters.h"

#include <QMessageBox>

namespace cashlink {

namespace {

class TTerminalSales final : public TFileSalesCursor<ofl::IOFLSales> {
public:
    TTerminalSales(std::shared_ptr<ofl::IOFLDevice> driver, std::shared_ptr<TExchangeFiles> files, QString path)
        : TFileSalesCursor(std::move(driver), std::move(files), std::move(path))
    {
        // Called here and not in the base constructor, because ParseSalesLine is virtual and
        // reaches this class only once the base is built.
        First();
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        return answerFaces<ofl::IOFLSales, ofl::IOflSalesClaim>(this, iid);
    }
    bool ParseSalesLine(const QString &line) override
    {
        if (line.isEmpty())
            return false;
        // Reset for each line, so nothing carries over from the one before. A line with just a bar
        // code counts as one piece.
        m_quantity = 1.0;
        m_barCode = 0;
        QStringList words;
        if (!String2Words(line, words))
            BadLine(QStringLiteral("слово длиннее %1 знаков").arg(kMaxWordLength));
        for (const QString &word : words) {
            // Tested first, since a bar code would also pass as a number. The words 4600000000008
            // and 3 give that code and quantity 3, in either order.
            if (IsValidEAN13(word)) {
                m_barCode = word.toLongLong() * ofl::CurrencyScale;
                continue;
            }
            if (!FileNumber(word))
                BadLine(QStringLiteral("«%1» не штрихкод EAN-13 и не количество").arg(mrl::db::ShownValue(word)));
            // Goods counted: no quantity below zero.
            m_quantity = FileValue(*this, word, TFileValue::Quantity, mrl::db::Sign::NotNegative,
                                   [] { return QStringLiteral("количество"); });
        }
        // Zero marks a missing code. A line without any words is skipped quietly, but a quantity
        // without a code is reported.
        if (m_barCode == 0 && !words.isEmpty())
            BadLine(QStringLiteral("нет верного штрихкода EAN-13"));
        return m_barCode != 0;
    }
    int GetPLU() override { return 0; }
    ofl::Currency GetBarCode() override { return m_barCode; }
    double GetQuantity() override { return m_quantity; }
    ofl::Currency GetFreeMoney() override { return 0; }

private:
    double m_quantity = 1.0;
    ofl::Currency m_barCode = 0;
};

class TTerminalFileWrapper final : public TFileDeviceBase {
public:
    TTerminalFileWrapper() : TFileDeviceBase(CLSID_TTerminalFileWrapper) {}
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        return answerFaces<ofl::IOFLDevice, ofl::IOflPersistStream, ofl::IOflFileExchange>(this, iid);
    }
    std::shared_ptr<ofl::IOFL_ProductsList> GetProductsList() override { return nullptr; }
    std::shared_ptr<ofl::IOFL_ECRList> GetECRList() override
    {
        // The factory captures nothing and works from its arguments alone, so it does not tie the
        // list to this object.
        return ofl::makeFace<TFileEcrList, ofl::IOFL_ECRList>(
            self(), sharedFileSettings(), files(),
            [](const std::shared_ptr<ofl::IOFLDevice> &device, const std::shared_ptr<TExchangeFiles> &files,
               const QString &path) { return ofl::makeFace<TTerminalSales, ofl::IOFLSales>(device, files, path); });
    }
    ofl::ofld_Caps GetCaps() override { return TerminalFileCaps; }
    bool GetActive() override { return true; }
    void SetActive(bool) override {}
    void ShowInfo() override { QMessageBox::information(nullptr, QString(), QStringLiteral("Терминал сбора данных v1")); }
};

} // namespace

std::shared_ptr<ofl::IOflUnknown> CreateTerminalFileWrapper()
{
    return ofl::makeObject<TTerminalFileWrapper, ofl::IOFLDevice>();
}

} // namespace cashlink
