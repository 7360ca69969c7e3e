#pragma once
// The drivers' settings and their blob: a settings object written as a
// component in the text form of the template streams (FormStream),
// Windows-1251, CR LF, two blanks a level:
//
//   object TKatranFileSettings
//     CutControlDigit = False
//     Outs = <
//       item
//         Ident = 1
//         FilePath = 'goods.txt'
//       end>
//     Ins = <>
//     StringDelimeter = #0
//   end
//
// Load reads leniently as the component reader does (missing properties
// keep their values) but refuses an unknown class or property, and a
// damaged text changes nothing. TFileSetting is the item setting object
// the host edits one products list or register through.

#include "drivers/cashlink/OflObject.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace mrl::print {
struct FormObject;
struct FormValue;
} // namespace mrl::print

namespace cashlink {

enum class TKtrnPeriod : quint8 { tkp_All, tkp_Today, tkp_Week, tkp_Month };

class TItemsCollection;

// One products list (Outs) or register (Ins): its number and its file.
class TFileCollectionItem {
public:
    int Ident() const { return m_ident; }
    // An unchanged value does nothing; a value another item of its
    // collection holds abandons the change silently (mrl::Abort). Does not
    // mark the settings changed.
    void SetIdent(int value);
    const QString &FilePath() const { return m_filePath; }
    // Marks the settings changed when the value changes.
    void SetFilePath(const QString &value);
    TItemsCollection *Collection() const { return m_collection; }

private:
    friend class TItemsCollection;
    int m_ident = 0;
    QString m_filePath;
    TItemsCollection *m_collection = nullptr;
};

class TItemsCollection {
public:
    TItemsCollection() = default;
    ~TItemsCollection();
    TItemsCollection(const TItemsCollection &) = delete;
    TItemsCollection &operator=(const TItemsCollection &) = delete;

    // Called on every change of the collection (not streamed).
    std::function<void()> OnUpdate;

    // Moves Item in; an item whose Ident is held already abandons silently (mrl::Abort).
    void PutItem(std::shared_ptr<TFileCollectionItem> item);
    // Removes the first item with Ident; nothing when there is none.
    void DeleteItem(int ident);
    // The first item with Ident, or a new item outside any collection (Ident 0).
    std::shared_ptr<TFileCollectionItem> GetItem(int ident) const;
    std::shared_ptr<TFileCollectionItem> FindItemForIdent(int ident) const;
    // The largest Ident plus 1 (negative ones count as 0); 1 when empty.
    int GetUnusedIdent() const;
    int Count() const { return int(m_items.size()); }
    const std::shared_ptr<TFileCollectionItem> &Item(int i) const { return m_items[i]; }
    void Clear();

private:
    friend class TFileCollectionItem;
    void changed() const;
    QList<std::shared_ptr<TFileCollectionItem>> m_items;
};

// The settings of a driver.
class TSettings {
public:
    virtual ~TSettings() = default;
    bool Dirty() const { return m_dirty; }
    // The text form; clears the dirty mark.
    QByteArray Save();
    // mrl::Error on a damaged or foreign text, nothing changed then; clears
    // the dirty mark.
    void Load(const QByteArray &text);
    virtual QByteArray ClassName() const = 0;

protected:
    void setDirty() { m_dirty = true; }
    virtual void writeProperties(mrl::print::FormObject &object) const = 0;
    // A fresh object of the same class, for reading into.
    virtual std::unique_ptr<TSettings> blank() const = 0;
    // False for a property the class does not have.
    virtual bool readProperty(const QByteArray &name, const mrl::print::FormValue &value) = 0;
    // Takes the values of Other (read by Load) as its own.
    virtual void assignFrom(TSettings &other) = 0;

private:
    bool m_dirty = false;
};

class TKatranSettings : public TSettings {
public:
    QByteArray ClassName() const override { return QByteArrayLiteral("TKatranSettings"); }
    bool CutControlDigit() const { return m_cutControlDigit; }
    // Marks the settings changed even when the value stays.
    void SetCutControlDigit(bool value);
    TKtrnPeriod Period() const { return m_period; }
    void SetPeriod(TKtrnPeriod value);

    // A new page of Iid bound to these settings (the check-digit and
    // period pages); null for other ids.
    virtual std::shared_ptr<ofl::IOflPropertyPage> QueryPropertyPageInterface(const QUuid &iid);

protected:
    void writeProperties(mrl::print::FormObject &object) const override;
    std::unique_ptr<TSettings> blank() const override { return std::make_unique<TKatranSettings>(); }
    bool readProperty(const QByteArray &name, const mrl::print::FormValue &value) override;
    void assignFrom(TSettings &other) override;

private:
    bool m_cutControlDigit = false;
    TKtrnPeriod m_period = TKtrnPeriod::tkp_All;
};

class TKatranFileSettings : public TKatranSettings {
public:
    TKatranFileSettings();
    QByteArray ClassName() const override { return QByteArrayLiteral("TKatranFileSettings"); }
    TItemsCollection &Outs() { return *m_outs; }
    TItemsCollection &Ins() { return *m_ins; }
    const TItemsCollection &Outs() const { return *m_outs; }
    const TItemsCollection &Ins() const { return *m_ins; }
    QChar Separator() const { return m_separator; }
    void SetSeparator(QChar value);
    QChar StringDelimeter() const { return m_stringDelimeter; }
    void SetStringDelimeter(QChar value);
    // Low byte Separator, high byte StringDelimeter (Windows-1251 codes);
    // marks the settings changed only when a character changes.
    quint16 GetSeparators() const;
    void SetSeparators(quint16 value);

    // Adds the separators page.
    std::shared_ptr<ofl::IOflPropertyPage> QueryPropertyPageInterface(const QUuid &iid) override;

protected:
    void writeProperties(mrl::print::FormObject &object) const override;
    std::unique_ptr<TSettings> blank() const override { return std::make_unique<TKatranFileSettings>(); }
    bool readProperty(const QByteArray &name, const mrl::print::FormValue &value) override;
    void assignFrom(TSettings &other) override;

private:
    void hook(TItemsCollection &collection);
    // Shared so that item objects the host holds keep their collection.
    std::shared_ptr<TItemsCollection> m_outs = std::make_shared<TItemsCollection>();
    std::shared_ptr<TItemsCollection> m_ins = std::make_shared<TItemsCollection>();
    QChar m_separator = u';';
    QChar m_stringDelimeter = QChar(0);
    friend class TFileSetting;
    friend std::shared_ptr<ofl::IOFL_PointProps> MakeFileSetting(const std::shared_ptr<TKatranFileSettings> &,
                                                                 bool, int);
};

// The item setting object over Outs (Outputs true) or Ins of Settings for
// item Ident (-1: a new item).
std::shared_ptr<ofl::IOFL_PointProps> MakeFileSetting(const std::shared_ptr<TKatranFileSettings> &settings,
                                                      bool outputs, int ident);
// The class registered for TFileSetting's id: an object without an item.
std::shared_ptr<ofl::IOflUnknown> CreateBareFileSetting();

// The text of the string property Name of a settings text; mrl::Error
// naming the property when it is no string.
QString SettingsStringValue(const QByteArray &name, const mrl::print::FormValue &value);

// The driver side of the settings blob and of the pages for a driver with
// settings Settings and class ClassId (answers IOflPersistStream).
class TSettingsPersist : public ofl::IOflPersistStream {
public:
    TSettingsPersist(QUuid classId, std::shared_ptr<TSettings> settings)
        : m_classId(classId), m_settings(std::move(settings))
    {
    }
    QUuid GetClassID() override { return m_classId; }
    bool IsDirty() override { return m_settings->Dirty(); }
    void Load(const QByteArray &blob) override { m_settings->Load(blob); }
    QByteArray Save(bool) override { return m_settings->Save(); }
    const std::shared_ptr<TSettings> &settings() const { return m_settings; }

protected:
    ~TSettingsPersist() = default;

private:
    QUuid m_classId;
    std::shared_ptr<TSettings> m_settings;
};

} // namespace cashlink
