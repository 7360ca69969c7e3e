#pragma once
// The window "Регистрация модулей расширения": the add-ins the libraries of
// a program's folders offer above, the configured ones below; "Сохранить"
// stores them. Every program hands its own folders, registered types and
// stored row.

#include "AddIn/AddInCollection.h"
#include "client/AddInTypes.h"

#include <QDialog>

#include <functional>

class QTreeWidget;
class QPushButton;

namespace tvrx {

struct TAddInConfigSource {
    const TAddInTypeRegistry *types = nullptr;
    // Adds what the libraries offer; a library that fails goes to Report.
    std::function<void(TAddInCollection &, const std::function<void(const QString &)> &report)> scan;
    TAddInConfigStore store;
    QString description;
};

// Appends Item to Configured unless an add-in with the same description
// (letter case ignored) and type is there already; false then.
bool AddConfiguredAddIn(TAddInCollection &configured, const TAddInCollectionItem &item);

class TfAddInConfig : public QDialog {
    Q_OBJECT

public:
    // Fills the upper list from the libraries Source scans and the lower
    // one from its stored configuration.
    explicit TfAddInConfig(TAddInConfigSource source, QWidget *parent = nullptr);

    // Stores the configured add-ins ("Сохранить").
    void SaveConfiguration();
    const TAddInCollection &Offered() const { return m_offered; }
    const TAddInCollection &Configured() const { return m_configured; }
    // Library failures met while filling the upper list.
    const QStringList &LoadReports() const { return m_reports; }

    QTreeWidget *lv1 = nullptr;
    QTreeWidget *lv2 = nullptr;
    QPushButton *AddButton = nullptr;
    QPushButton *DeleteButton = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *CloseButton = nullptr;

    void AddClick();
    void DeleteClick();

private:
    TAddInConfigSource m_source;
    void fillList(QTreeWidget *list, const TAddInCollection &collection);

    TAddInCollection m_offered;
    TAddInCollection m_configured;
    QStringList m_reports;
};

} // namespace tvrx
