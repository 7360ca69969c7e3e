/*
 * Keeps the data module factories and the live cube providers, and makes the links that join
 * report windows to them. CreateCubeLink looks a kind up in a fixed table and attaches the link to
 * the listed provider of its class, or builds one, which gets its module from the factory map. A
 * link's destructor takes it off the provider and erases the provider when no link is left. A
 * factory must therefore be registered before the first link that needs it. Nothing here locks the
 * shared lists, so calls must come from one thread.
 */
#include "tvrx_cs/printforms/olap/cubes/model/CubeLinks.h"

#include "platform/base/Errors.h"

#include <QFile>
#include <QHash>

#include <algorithm>

namespace tvrx {

namespace {

QHash<QString, TCubeDataModuleFactory> &cubeModuleFactories()
{
    static QHash<QString, TCubeDataModuleFactory> factories;
    return factories;
}

std::vector<std::unique_ptr<ACubeProvider>> &providerList()
{
    static std::vector<std::unique_ptr<ACubeProvider>> list;
    return list;
}

// One stored report: its kind's provider, caption and layout.
class TStoredCubeLink : public ACubeLink {
public:
    explicit TStoredCubeLink(const TCubeLinkKind &kind) : m_kind(kind) {}
    QString ProviderClass() const override { return QString::fromLatin1(m_kind.provider); }
    std::optional<QByteArray> GetLayoutStream() const override
    {
        return StoredCubeLayout(QString::fromLatin1(m_kind.layout));
    }
    void SetupSlice(mrl::pivot::PivotSlice &slice) override { ApplyLayout(slice); }
    // Captions are Cyrillic UTF-8 text; fromLatin1, enough for the ASCII class names, would garble
    // them.
    QString GetCaption() const override { return QString::fromUtf8(m_kind.caption); }

private:
    TCubeLinkKind m_kind;
};

} // namespace

void RegisterCubeDataModule(const QString &className, TCubeDataModuleFactory factory)
{
    cubeModuleFactories().insert(className, std::move(factory));
}

// Affects later creations; a provider that already owns a module of this class keeps it.
void UnregisterCubeDataModule(const QString &className)
{
    cubeModuleFactories().remove(className);
}

bool IsCubeDataModuleRegistered(const QString &className)
{
    return cubeModuleFactories().contains(className);
}

std::unique_ptr<ICubeDataModule> CreateCubeDataModule(const QString &className)
{
    // A lookup with operator[] would insert an empty factory for an unknown name, and
    // IsCubeDataModuleRegistered would then report it as registered.
    const auto it = cubeModuleFactories().constFind(className);
    if (it == cubeModuleFactories().cend())
        throw mrl::Error(QStringLiteral("Нет модуля данных %1 для OLAP отчета").arg(className));
    return (*it)();
}

// --- providers ---------------------------------------------------------------------

ACubeProvider::ACubeProvider(std::unique_ptr<ICubeDataModule> module)
    : m_module(std::move(module)), m_cube(std::make_unique<mrl::pivot::PivotCube>())
{
}

// Members are destroyed in reverse order of declaration, so without the explicit reset m_cube
// would go before m_module.
ACubeProvider::~ACubeProvider()
{
    // The module goes before the cube it feeds.
    m_module.reset();
}

void ACubeProvider::Open()
{
    if (!m_open)
        Reload();
}

void ACubeProvider::Reload()
{
    // The fetch comes before the cube is touched: if it throws, captions, rows and m_open stay as
    // they were. After a failed first fetch m_open is still false, so the next Open tries again.
    mrl::db::ResultTable rows = m_module->Open();
    // Labels go in ahead of the rows, so whatever reacts to the new rows finds them in place.
    m_cube->setCaptions(m_module->Captions());
    m_cube->setRows(std::move(rows));
    m_open = true;
}

TRptPlatCubeProvider::TRptPlatCubeProvider() : ACubeProvider(CreateCubeDataModule(QStringLiteral("TdmCubePlat1"))) {}

// Opening in the constructor makes a failed fetch fail the construction: the base part is unwound,
// which frees module and cube, and Attach never lists the provider.
TNaklPlatCubeProvider::TNaklPlatCubeProvider() : ACubeProvider(CreateCubeDataModule(QStringLiteral("TdmMoveRpt")))
{
    Open();
}

const std::vector<std::unique_ptr<ACubeProvider>> &CubeProviders()
{
    return providerList();
}

// --- links ---------------------------------------------------------------------------

ACubeLink::~ACubeLink()
{
    // The provider is null when Attach threw inside CreateCubeLink; such a link was never listed
    // anywhere.
    if (!m_provider)
        return;
    m_provider->m_links.removeAll(this);
    // With two links on one provider, the first to go leaves one in the list and the cube stays;
    // the second empties the list and the erase frees module and cube. Grids over the cube must be
    // gone by then.
    if (m_provider->m_links.isEmpty()) {
        auto &list = providerList();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const std::unique_ptr<ACubeProvider> &p) { return p.get() == m_provider; }),
                   list.end());
    }
}

// Each name tested here must equal the ClassName of the type it makes. Attach compares the two, so
// a mismatch would give every link a provider of its own instead of a shared one.
std::unique_ptr<ACubeProvider> ACubeLink::CreateProvider() const
{
    const QString name = ProviderClass();
    if (name == QLatin1String("TRptPlatCubeProvider"))
        return std::make_unique<TRptPlatCubeProvider>();
    if (name == QLatin1String("TNaklPlatCubeProvider"))
        return std::make_unique<TNaklPlatCubeProvider>();
    throw mrl::InternalError(QStringLiteral("Нет поставщика куба %1").arg(name));
}

// Called by CreateCubeLink on the finished object, because ProviderClass is virtual and its
// override would not be reached from the ACubeLink constructor.
void ACubeLink::Attach()
{
    auto &list = providerList();
    const QString name = ProviderClass();
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const std::unique_ptr<ACubeProvider> &p) { return p->ClassName() == name; });
    ACubeProvider *provider = nullptr;
    if (found != list.end()) {
        provider = found->get();
    } else {
        // Listed only once it stands: a module that fails to open leaves
        // the list as it was.
        list.push_back(CreateProvider());
        provider = list.back().get();
    }
    // Both sides are joined after the step that opens data, so a failure there leaves m_provider
    // null for the destructor.
    provider->m_links.append(this);
    m_provider = provider;
}

// Needs an attached link, since m_provider is used without a test.
mrl::pivot::PivotCube *ACubeLink::GetCube()
{
    m_provider->Open();
    return m_provider->cube();
}

void ACubeLink::ApplyLayout(mrl::pivot::PivotSlice &slice) const
{
    if (const std::optional<QByteArray> layout = GetLayoutStream())
        slice.loadLayout(*layout);
}

const std::vector<TCubeLinkKind> &CubeLinkKinds()
{
    // The provider column must hold names that CreateProvider knows. Layout numbers do not follow
    // the row order: the fourth payments report uses Olaprpt7, while Olaprpt4 to Olaprpt6 belong
    // to the goods reports.
    static const std::vector<TCubeLinkKind> kinds = {
        {"TLink1ToPlatCube", "TRptPlatCubeProvider", "Платежи по организациям", "Olaprpt1"},
        {"TLink2ToPlatCube", "TRptPlatCubeProvider", "Платежи по способу оплаты", "Olaprpt2"},
        {"TLink3ToPlatCube", "TRptPlatCubeProvider", "Налоги в платежах", "Olaprpt3"},
        {"TLink4ToPlatCube", "TRptPlatCubeProvider", "Платежи по типам операции", "Olaprpt7"},
        {"TLink1ToMoveCube", "TNaklPlatCubeProvider", "Оплата товаров по кварталам", "Olaprpt4"},
        {"TLink2ToMoveCube", "TNaklPlatCubeProvider", "Текущие долги покупателей", "Olaprpt5"},
        {"TLink3ToMoveCube", "TNaklPlatCubeProvider", "Текущие долги поставщикам", "Olaprpt6"},
    };
    return kinds;
}

// For "TLink1ToMoveCube" the fifth row matches, its provider is TNaklPlatCubeProvider, and Attach
// fetches the rows at once if no such provider is listed. For "TLink1ToPlatCube" nothing is
// fetched until GetCube.
std::unique_ptr<ACubeLink> CreateCubeLink(const QString &className)
{
    for (const TCubeLinkKind &kind : CubeLinkKinds()) {
        if (className == QLatin1String(kind.className)) {
            std::unique_ptr<ACubeLink> link = std::make_unique<TStoredCubeLink>(kind);
            link->Attach();
            return link;
        }
    }
    return nullptr;
}

namespace {

TCubeReportReader &cubeReportReader()
{
    static TCubeReportReader reader;
    return reader;
}

} // namespace

void SetCubeReportReader(TCubeReportReader reader)
{
    cubeReportReader() = std::move(reader);
}

TCubeReportContent ReadCubeReport(const QString &path)
{
    if (!cubeReportReader())
        throw mrl::Error(QStringLiteral("Файл отчета \"%1\" нельзя прочитать: нет чтения файлов OLAP отчетов")
                             .arg(path));
    return cubeReportReader()(path);
}

QByteArray StoredCubeLayout(const QString &name)
{
    // Olaprpt1 is read from ":/olap/Olaprpt1", without a file extension.
    QFile file(QStringLiteral(":/olap/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Нет макета OLAP отчета %1").arg(name));
    return file.readAll();
}

} // namespace tvrx
