/*
 * Hands out the registers of a file driver and parses the numbers in their files. The list's
 * Locate sets a code, GetECR makes a register with it, and the register's GetSales chooses a path
 * and has a sales cursor made over it.
 */
#include "drivers/cashlink/FileRegisters.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>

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
        // Looked up at each call in the settings shared with the list, so an edited Ins item
        // counts for the next cursor.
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
    // The code is copied: a later Locate does not move a register already handed out.
    return ofl::makeFace<TFileEcr, ofl::IOFL_ECR>(driver(), m_files, m_makeCursor, m_settings, m_code);
}

QString FileOfItem(const TItemsCollection &items, int ident, const QString &description)
{
    // An item whose path is empty still wins over description.
    if (const auto item = items.FindItemForIdent(ident))
        return item->FilePath();
    return description;
}

std::optional<double> FileNumber(QStringView text)
{
    text = text.trimmed();
    // Read in place, without a copy: a sales file holds thousands of them.
    QVarLengthArray<char, 32> digits;
    for (QChar ch : text) {
        if (ch.unicode() > 127)
            return std::nullopt;
        digits.push_back(ch == u',' ? '.' : char(ch.unicode()));
    }
    const char *first = digits.begin();
    const char *last = digits.end();
    // A sign of its own before the number: "+" is taken, "+-" is not.
    if (first != last && *first == '+' && ++first != last && *first == '-')
        return std::nullopt;
    double v = 0;
    const auto [end, error] = std::from_chars(first, last, v);
    // Parsing stops at the first character that does not fit, so "1,234.5", turned into "1.234.5",
    // leaves ".5" over and is refused; "inf" and "nan" do parse, hence the finite check.
    if (error != std::errc() || end != last || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace cashlink
