#include "drivers/cashlink/FileRegisters.h"

namespace cashlink {

namespace {

class TFileEcr final : public TAbstractListWrapper, public ofl::IOFL_ECR {
public:
    TFileEcr(std::shared_ptr<ofl::IOFLDevice> driver, std::shared_ptr<TExchangeFiles> files, TMakeSalesCursor makeCursor,
             std::shared_ptr<TKatranFileSettings> settings, int code)
        : TAbstractListWrapper(std::move(driver)), m_files(std::move(files)), m_makeCursor(std::move(makeCursor)),
          m_settings(std::move(settings)), m_code(code)
    {
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override { return answerFaces<ofl::IOFL_ECR>(this, iid); }
    std::shared_ptr<ofl::IOFLProducts> GetProducts(const QString &) override { return nullptr; }
    std::shared_ptr<ofl::IOFLSales> GetSales(const QString &description) override
    {
        return m_makeCursor(driver(), m_files, FileOfItem(m_settings->Ins(), m_code, description));
    }
    std::shared_ptr<ofl::IOFLDevice> Get_Driver() override { return driver(); }

private:
    std::shared_ptr<TExchangeFiles> m_files;
    TMakeSalesCursor m_makeCursor;
    std::shared_ptr<TKatranFileSettings> m_settings;
    int m_code;
};

} // namespace

std::shared_ptr<ofl::IOFL_ECR> TFileEcrList::GetECR()
{
    return ofl::makeFace<TFileEcr, ofl::IOFL_ECR>(driver(), m_files, m_makeCursor, m_settings, m_code);
}

QString FileOfItem(const TItemsCollection &items, int ident, const QString &description)
{
    if (const auto item = items.FindItemForIdent(ident))
        return item->FilePath();
    return description;
}

std::optional<double> FileNumber(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace cashlink
