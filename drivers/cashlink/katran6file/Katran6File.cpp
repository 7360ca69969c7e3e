/*
 * Exchanges goods and sales with the register software through text files, one per products list
 * or register. On export a list turns the located number into a path and makes an exporter that
 * writes one formatted line per product. On import a register's cursor splits lines into fields
 * and keeps the values of the current sale, which the getters return until another line is parsed.
 * The settings object, shared by the device, its lists and its exporters, supplies the paths, the
 * separator and the check digit choice, while the handling of the files themselves is left to the
 * shared file classes.
 */
#include "drivers/cashlink/katran6file/Katran6File.h"

#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/FileRegisters.h"

#include <QMessageBox>
#include <QStringTokenizer>
#include <QVarLengthArray>

#include <cmath>

namespace cashlink {

namespace {

// A number written with the picture of digit places only: no leading or
// trailing zeros, nothing at all for 0 (as the register software reads it).
QString k6Picture(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // Counting in whole places first settles the rounding before any digit is written: 12.5 with 2
    // decimals is 1250 places, becomes 12.50 and ends as 12.5.
    const double places = std::round(value * scale);
    const double rounded = places / scale;
    QString text;
    // Below this limit a double holds a whole number exactly and it fits qint64; larger values
    // take the slower text conversion.
    if (std::abs(places) < 1e15) {
        // The whole number of places, the point put in: the digits the
        // double's own text would have, without its conversion.
        text = QString::number(qint64(std::abs(places)));
        if (decimals > 0) {
            // Pads to one digit more than the decimals, so that the point has a place to go: 0.05
            // gives 5, then 005, then 0.05, and leaves the function as .05.
            if (text.size() <= decimals)
                text.prepend(QString(decimals + 1 - text.size(), QLatin1Char('0')));
            text.insert(text.size() - decimals, QLatin1Char('.'));
        }
    } else {
        text = QString::number(std::abs(rounded), 'f', decimals);
    }
    // Only a text with a point may lose its trailing zeros; with 0 decimals, 100 has to stay 100.
    if (decimals > 0) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // This also removes the single 0 left of a zero value, which is how 0 becomes an empty text.
    while (text.startsWith(QLatin1Char('0')))
        text.remove(0, 1);
    // A small negative value that rounds to 0 has no digits left and so gets no lone minus.
    if (!text.isEmpty() && rounded < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

class TK6Products final : public TFileProductsWrapper, public ofl::IOFLProducts {
public:
    TK6Products(std::shared_ptr<ofl::IOFLDevice> driver, std::shared_ptr<TExchangeFiles> files, QString path,
                std::shared_ptr<TKatranFileSettings> settings)
        : TFileProductsWrapper(std::move(driver), std::move(files), std::move(path)), m_settings(std::move(settings))
    {
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override { return answerFaces<ofl::IOFLProducts>(this, iid); }
    // A method of one base does not implement that of a sibling interface, so the interface's
    // calls are forwarded to the file wrapper by hand.
    void StartExport() override { TFileProductsWrapper::StartExport(); }
    void CommitExport() override { TFileProductsWrapper::CommitExport(); }
    // Products are only ever added to the file: a deletion does nothing, and AddProduct reports 0
    // for every line it hands over.
    void DeleteProduct(int) override {}
    int AddProduct(int plu, const QString &name, ofl::Currency barCode, ofl::Currency price, double quantity,
                   int section, int taxGroup, bool) override
    {
        // Separator and cut are read from the settings again for each line, so a change in the
        // course of an export would mix two formats in one file.
        OutputString(Katran6ProductLine(plu, barCode, name, price, quantity, taxGroup, section, m_settings->Separator(),
                                        m_settings->CutControlDigit()));
        return 0;
    }

private:
    std::shared_ptr<TKatranFileSettings> m_settings;
};

class TK6ProductsList final : public TAbstractListWrapper, public ofl::IOFL_ProductsList, public ofl::IOFL_List2 {
public:
    TK6ProductsList(std::shared_ptr<ofl::IOFLDevice> driver, std::shared_ptr<TKatranFileSettings> settings,
                    std::shared_ptr<TExchangeFiles> files)
        : TAbstractListWrapper(std::move(driver)), m_settings(std::move(settings)), m_files(std::move(files))
    {
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        return answerFaces<ofl::IOFL_ProductsList, ofl::IOFL_List2>(this, iid);
    }
    // Any number is accepted, as nothing is looked up. It is kept for GetProducts, which works
    // with 0 when Locate was not called.
    bool Locate(int number) override
    {
        m_number = number;
        return true;
    }
    std::shared_ptr<ofl::IOFLProducts> GetProducts(const QString &description) override
    {
        // The path is settled here, so a later Locate does not move an exporter already made.
        return ofl::makeFace<TK6Products, ofl::IOFLProducts>(driver(), m_files,
                                                            FileOfItem(m_settings->Outs(), m_number, description),
                                                            m_settings);
    }
    void Add(int, const QString &) override {}
    void Delete(int) override {}
    std::shared_ptr<ofl::IOFL_PointProps> GetItemProps(int ident) override
    {
        return MakeFileSetting(m_settings, true, ident);
    }
    void DeleteItem(int ident) override { m_settings->Outs().DeleteItem(ident); }

private:
    std::shared_ptr<TKatranFileSettings> m_settings;
    std::shared_ptr<TExchangeFiles> m_files;
    int m_number = 0;
};

// A register's sales file: PLU in field 0, quantity in 4, discount in 5,
// the line's amount in 7; lines of fewer fields are not sales lines.
class TK6Sales final : public TFileSalesCursor<ofl::IOFLSales2> {
public:
    // First() runs in this body, once m_separator is set, because ParseSalesLine splits by it;
    // from the base's constructor that override could not be reached yet.
    TK6Sales(std::shared_ptr<ofl::IOFLDevice> driver, std::shared_ptr<TExchangeFiles> files, QString path,
             QChar separator)
        : TFileSalesCursor(std::move(driver), std::move(files), std::move(path)), m_separator(separator)
    {
        First();
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        if (iid == ofl::IOFLSales::IID)
            return face<ofl::IOFLSales>(this);
        return answerFaces<ofl::IOFLSales2, ofl::IOflSalesClaim>(this, iid);
    }
    // False means that the line is no sale, while a sales line with a bad value goes to BadLine.
    // For example, "101;;;;2;0;;25.50" has exactly the 8 fields needed and gives PLU 101, quantity
    // 2, no discount, amount 25.50 and a price of 12.75.
    bool ParseSalesLine(const QString &line) override
    {
        if (line.isEmpty())
            return false;
        // Views into the line: the fields are read once, never kept.
        QVarLengthArray<QStringView, 12> fields;
        // Empty fields are kept by tokenize, which the fixed positions below depend on.
        for (QStringView field : QStringView(line).tokenize(m_separator))
            fields.push_back(field);
        if (fields.size() < 8)
            return false;
        bool ok = false;
        m_plu = fields[0].trimmed().toInt(&ok);
        if (!ok)
            BadLine(QStringLiteral("ПЛУ «%1» не целое число").arg(fields[0]));
        // The format has no returns: quantity and amount are never negative;
        // a negative discount is an extra charge.
        const auto value = [&](int i, TFileValue kind, mrl::db::Sign sign) {
            // Messages count fields from 1 and the index from 0, so fields[4] is reported as field
            // 5.
            return FileValue(*this, fields[i], kind, sign, [i] { return QStringLiteral("поле %1").arg(i + 1); });
        };
        m_quantity = value(4, TFileValue::Quantity, mrl::db::Sign::NotNegative);
        m_decSum = std::llround(value(5, TFileValue::Money, mrl::db::Sign::Any) * double(ofl::CurrencyScale));
        m_sum = std::llround(value(7, TFileValue::Money, mrl::db::Sign::NotNegative) * double(ofl::CurrencyScale));
        // Reset for each line, as the members outlive it: a line with quantity 0 would otherwise
        // show the price of the sale before, and it cannot be divided by.
        m_price = 0;
        if (m_quantity != 0) {
            // The price of a whole unit of a fraction sold may pass any sum.
            const double units = double(m_sum) / m_quantity;
            // A price finer than the unit is only rounded: it comes of the
            // file's own sum and quantity.
            const mrl::db::CheckedNumber price = mrl::db::OutsideMoney(units / double(ofl::CurrencyScale));
            // Tested before the rounding below, since llround has no defined result for a value
            // beyond 64 bits.
            if (price.fault == mrl::db::NumberFault::OutOfRange)
                BadLine(QStringLiteral("цена «%1» (поле 8 на единицу поля 5) %2")
                            .arg(QString::number(units / double(ofl::CurrencyScale), 'g', 15), price.why()));
            m_price = std::llround(units);
        }
        return true;
    }
    int GetPLU() override { return m_plu; }
    ofl::Currency GetBarCode() override { return 0; }
    double GetQuantity() override { return m_quantity; }
    ofl::Currency GetFreeMoney() override { return 0; }
    double GetRetQuantity() override { return 0; }
    ofl::Currency GetSum() override { return m_sum; }
    ofl::Currency GetRetSum() override { return 0; }
    ofl::Currency GetDecSum() override { return m_decSum; }
    ofl::Currency GetPrice() override { return m_price; }

private:
    QChar m_separator;
    int m_plu = 0;
    double m_quantity = 0;
    ofl::Currency m_sum = 0;
    ofl::Currency m_decSum = 0;
    ofl::Currency m_price = 0;
};

class TKatran60FileWrapper : public TFileDeviceBase, public ofl::ISpecifyPropertyPages {
public:
    // The class id is a parameter so that the same class can serve the АМС100 variant, which
    // differs by its id and one default.
    explicit TKatran60FileWrapper(const QUuid &classId = CLSID_TKatran60FileWrapper) : TFileDeviceBase(classId) {}
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        if (auto page = sharedFileSettings()->QueryPropertyPageInterface(iid))
            return std::shared_ptr<void>(page, static_cast<void *>(page.get()));
        return answerFaces<ofl::IOFLDevice, ofl::IOflPersistStream, ofl::IOflFileExchange, ofl::ISpecifyPropertyPages>(
            this, iid);
    }
    std::shared_ptr<ofl::IOFL_ProductsList> GetProductsList() override
    {
        return ofl::makeFace<TK6ProductsList, ofl::IOFL_ProductsList>(self(), sharedFileSettings(), files());
    }
    std::shared_ptr<ofl::IOFL_ECRList> GetECRList() override
    {
        // Copied when the list is made, so cursors opened from this list keep that separator even
        // if the setting changes, unlike the exporter, which reads it anew for each line.
        const QChar separator = fileSettings().Separator();
        return ofl::makeFace<TFileEcrList, ofl::IOFL_ECRList>(
            self(), sharedFileSettings(), files(),
            [separator](const std::shared_ptr<ofl::IOFLDevice> &device, const std::shared_ptr<TExchangeFiles> &files,
                        const QString &path) {
                return ofl::makeFace<TK6Sales, ofl::IOFLSales>(device, files, path, separator);
            });
    }
    ofl::ofld_Caps GetCaps() override { return Katran6FileCaps; }
    bool GetActive() override { return m_active; }
    void SetActive(bool value) override { m_active = value; }
    void ShowInfo() override
    {
        QMessageBox::information(nullptr, QString(), QStringLiteral("Катран 6 обмен через файл"));
    }
    QList<QUuid> GetPages() override { return {CLSID_TControlDigitPage, CLSID_TFileKatranSeparators}; }

private:
    // There is no link to open, so the device starts active and SetActive only stores the flag.
    bool m_active = true;
};

} // namespace

// PLU 5, a bar code 4600000000015 that is cut, name Milk, price 12.5, quantity 3, tax group 1 and
// section 2 give "5;460000000001;Milk;12.5;12.5;3;0;0;1;2" and the line end. The order of the
// appends below is the file's format.
QString Katran6ProductLine(int plu, ofl::Currency barCode, const QString &name, ofl::Currency price, double quantity,
                           int taxGroup, int section, QChar separator, bool cutControlDigit)
{
    QString code = k6Picture(double(barCode / ofl::CurrencyScale), 0);
    // Keeps the first 12 digits, so a 13-digit code loses its last one and a code of 12 digits or
    // fewer stays whole.
    if (cutControlDigit)
        code.truncate(12);
    QString cleanName = name;
    // Works on a copy and replaces one character by one, so the name keeps its length.
    for (QChar &ch : cleanName)
        if (ch == separator || ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
            ch = QLatin1Char(' ');
    const QString priceText = k6Picture(double(price) / double(ofl::CurrencyScale), 2);
    // Written into one string: a products file holds thousands of lines.
    QString line;
    // The 48 leaves room for the other numbers, nine separators, two zeros and the line end; a
    // longer line would only cost another allocation.
    line.reserve(cleanName.size() + code.size() + 2 * priceText.size() + 48);
    line += QString::number(plu);
    // The quantity is rounded to a whole number. A bar code, price or quantity of 0 leaves its
    // field empty, but the separator is still written, so the fields after it keep their places.
    for (const QString &field : {code, cleanName, priceText, priceText, k6Picture(quantity, 0)}) {
        line += separator;
        line += field;
    }
    line += separator;
    line += u'0';
    line += separator;
    line += u'0';
    line += separator;
    line += QString::number(taxGroup);
    line += separator;
    line += QString::number(section);
    line += QStringLiteral("\r\n");
    return line;
}

std::shared_ptr<ofl::IOflUnknown> CreateKatran60FileWrapper()
{
    return ofl::makeObject<TKatran60FileWrapper, ofl::IOFLDevice>();
}

std::shared_ptr<ofl::IOflUnknown> CreateKatran60FileWrapperAMC100()
{
    auto device = std::make_shared<TKatran60FileWrapper>(CLSID_TKatran60FileWrapperAMC100);
    // Stored settings loaded later override it.
    device->fileSettings().SetCutControlDigit(true);
    // Going through IOFLDevice names one path to IOflUnknown, which the device could otherwise
    // reach through several of its interfaces.
    return std::shared_ptr<ofl::IOflUnknown>(device, static_cast<ofl::IOFLDevice *>(device.get()));
}

} // namespace cashlink
