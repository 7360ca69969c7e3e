#pragma once
// The example add-ins of the program actions (ORDER_ADDIN, the build
// tree's library) in an add-in folder of the test's, and the session's
// calls pointed at it, their texts kept in Told. Gone with the object.

#include "orders/frame/model/OrderAddIns.h"

#include "testing/BuildTree.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orders::testing {

class TExampleAddInFolder {
public:
    TExampleAddInFolder()
    {
        Folder = m_dir.path() + QStringLiteral("/exp");
        QDir().mkpath(Folder);
        EXPECT_TRUE(QFile::copy(marel::testing::BuildTreePath(ORDER_ADDIN), Folder + QStringLiteral("/") + Library));
        TOrderAddInSession &s = OrderAddInSession();
        s.connection = {QStringLiteral("server"), QStringLiteral("company"), QStringLiteral("buyer")};
        s.extraFolder = Folder;
        s.inform = [this](const QString &text) { Told << text; };
    }
    ~TExampleAddInFolder() { OrderAddInSession() = {}; }
    TExampleAddInFolder(const TExampleAddInFolder &) = delete;
    TExampleAddInFolder &operator=(const TExampleAddInFolder &) = delete;

    // A module of the example library configured with Data.
    tvrx::TAddInCollectionItem Module(const QByteArray &data, const MrlGuid &type, const QString &library = {}) const
    {
        return tvrx::TAddInCollectionItem::Create(data, tvrx::ToQUuid(type), QString::fromUtf8(data),
                                                  library.isEmpty() ? Library : library);
    }
    QString FilePath(const QString &name) const { return m_dir.filePath(name); }

    const QString Library = QStringLiteral("liborder_example_addin.so");
    QString Folder;
    QStringList Told;

private:
    QTemporaryDir m_dir;
};

} // namespace orders::testing
