#pragma once
// The OLAP reports' shared cubes.
//
// A data module opens the rows of one data set (payments; goods documents
// with their payments) for the global filter in force, and opens them anew
// on every call:
//
//   RegisterCubeDataModule("TdmCubePlat1", [] { return std::make_unique<TdmCubePlat1>(...); });
//
// A provider owns one module and the cube over its rows; it lives while
// report windows link to it. A link is one report kind: its provider's
// class, its caption and its stored layout (Qt resource ":/olap/<name>").
//
//   std::unique_ptr<ACubeLink> link = CreateCubeLink("TLink1ToPlatCube");  // raises on a database error
//   PivotCube *cube = link->GetCube();
//   link->SetupSlice(slice);
//   link.reset();                      // the last link of a provider frees it
//
// A failure while the provider opens its module leaves the provider list
// as it was.

#include "platform/ui/model/PivotCube.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tvrx {

// A data set behind cube reports.
class ICubeDataModule {
public:
    virtual ~ICubeDataModule() = default;
    // The rows for the current global filter; raises on a database error.
    virtual mrl::db::ResultTable Open() = 0;
    // The fields' labels the pivot shows (by field name); none: the names.
    virtual QHash<QString, QString> Captions() const { return {}; }
};

using TCubeDataModuleFactory = std::function<std::unique_ptr<ICubeDataModule>()>;

// Registers (or replaces) the module of a class name ("TdmCubePlat1", "TdmMoveRpt").
void RegisterCubeDataModule(const QString &className, TCubeDataModuleFactory factory);
void UnregisterCubeDataModule(const QString &className);
bool IsCubeDataModuleRegistered(const QString &className);
// Raises mrl::Error naming the module when none is registered.
std::unique_ptr<ICubeDataModule> CreateCubeDataModule(const QString &className);

class ACubeLink;

class ACubeProvider {
public:
    virtual ~ACubeProvider();
    ACubeProvider(const ACubeProvider &) = delete;
    ACubeProvider &operator=(const ACubeProvider &) = delete;

    virtual QString ClassName() const = 0;
    mrl::pivot::PivotCube *cube() const { return m_cube.get(); }
    ICubeDataModule *module() const { return m_module.get(); }
    const QList<ACubeLink *> &links() const { return m_links; }
    bool isOpen() const { return m_open; }

    // Fetches the rows unless the cube is open.
    void Open();
    // Fetches the rows anew for the global filter in force; every slice over
    // the cube keeps its layout. On failure the cube keeps its rows.
    void Reload();

protected:
    explicit ACubeProvider(std::unique_ptr<ICubeDataModule> module);

private:
    friend class ACubeLink;
    std::unique_ptr<ICubeDataModule> m_module;
    std::unique_ptr<mrl::pivot::PivotCube> m_cube;
    QList<ACubeLink *> m_links;
    bool m_open = false;
};

// Payments: the cube opens the module when it is first needed.
class TRptPlatCubeProvider : public ACubeProvider {
public:
    TRptPlatCubeProvider();
    QString ClassName() const override { return QStringLiteral("TRptPlatCubeProvider"); }
};

// Goods documents and their payments: the module opens at once.
class TNaklPlatCubeProvider : public ACubeProvider {
public:
    TNaklPlatCubeProvider();
    QString ClassName() const override { return QStringLiteral("TNaklPlatCubeProvider"); }
};

// The program-wide list of live providers (owning).
const std::vector<std::unique_ptr<ACubeProvider>> &CubeProviders();

class ACubeLink {
public:
    virtual ~ACubeLink();
    ACubeLink(const ACubeLink &) = delete;
    ACubeLink &operator=(const ACubeLink &) = delete;

    virtual QString ProviderClass() const = 0;
    virtual std::unique_ptr<ACubeProvider> CreateProvider() const;
    // A stored slice layout; none in the base.
    virtual std::optional<QByteArray> GetLayoutStream() const { return std::nullopt; }
    virtual void SetupSlice(mrl::pivot::PivotSlice &slice) = 0;
    virtual QString GetCaption() const { return {}; }

    ACubeProvider *provider() const { return m_provider; }
    // The provider's cube, opened unless it was.
    mrl::pivot::PivotCube *GetCube();
    void ApplyLayout(mrl::pivot::PivotSlice &slice) const;

protected:
    ACubeLink() = default;
    // Takes the live provider of exactly ProviderClass, or makes one.
    void Attach();
    friend std::unique_ptr<ACubeLink> CreateCubeLink(const QString &className);

private:
    ACubeProvider *m_provider = nullptr;
};

// The seven stored reports.
struct TCubeLinkKind {
    const char *className; // "TLink1ToPlatCube"
    const char *provider;  // "TRptPlatCubeProvider"
    const char *caption;   // "Платежи по организациям"
    const char *layout;    // "Olaprpt1"
};
const std::vector<TCubeLinkKind> &CubeLinkKinds();

// A link of a report kind's class name, attached to its provider; null for
// an unknown name. Raises what the module raises when it opens.
std::unique_ptr<ACubeLink> CreateCubeLink(const QString &className);

// A stored layout by name (":/olap/<name>"); raises mrl::Error when absent.
QByteArray StoredCubeLayout(const QString &name);

} // namespace tvrx

namespace tvrx {

// What a cube report file (".cbf") holds: its SQL, its name and the slice
// layout. The file's reader is registered by the module that owns the
// format; the viewer reads through it.
struct TCubeReportContent {
    QString commandText;
    QString reportName;
    QByteArray sliceData;
};
using TCubeReportReader = std::function<TCubeReportContent(const QString &path)>;
void SetCubeReportReader(TCubeReportReader reader);
// Raises mrl::Error naming the file when it cannot be read.
TCubeReportContent ReadCubeReport(const QString &path);

} // namespace tvrx
