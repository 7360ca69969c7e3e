#pragma once
// Print-form documents: a form that owns one report with its bands and
// elements, loaded from a template (".rpt" binary, ".txt" text, or a
// compiled-in resource) and written back as it was read.
//
//   RegisterElementClasses();                       // once, at start
//   std::unique_ptr<TIDesignForm> doc = LoadRunDocument(bytes, true);
//   TQuickReport *report = doc->FindReport();
//
// A template names classes; the document creates each through the class
// registry (with the old label and memo classes mapped to the program
// elements). Element references are resolved once the whole stream is
// read; a name that matches nothing fails the load with its name.

#include "platform/print/FormElements.h"

#include <functional>
#include <memory>

namespace mrl::print {

class TIDesignForm : public FormControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(int PixelsPerInch MEMBER PixelsPerInch)
public:
    static constexpr int DocumentTag = 65792;

    // Run mode: no designer.
    explicit TIDesignForm(QObject *parent = nullptr);
    ~TIDesignForm() override;
    // Editing mode: the program's design window takes the document; the
    // document itself only knows it is being designed (printing refuses).
    virtual void CreateWithDesigner();
    bool designing() const { return m_designing; }

    QString Caption;
    int PixelsPerInch = 96;

    // The first report of the form; raises "Нет элемента "Отчет" на форме".
    TQuickReport *FindReport() const;
    // Every element of the form, depth first in stream order.
    QList<FormElement *> allElements() const;
    // The registered elements with a name (what the designer lists).
    virtual QList<FormElement *> GetDesignComponents() const;
    FormElement *findElement(const QString &name) const; // without regard to case
    // Class name without its first letter and the lowest free number.
    QString UniqueElementName(const QByteArray &className) const;

    // Reads a template into this (empty) document: Binary with its
    // resource header, else the text form. Raises mrl::Error.
    void load(const QByteArray &bytes, bool binary);
    // The same from a template already parsed (ReadFormFile).
    void load(const FormObject &root);
    // Writes the document: Binary with a header naming ResName, else text.
    QByteArray save(bool binary, const QByteArray &resName) const;
    // Text exactly when the extension is ".txt" (any case). The old file is
    // replaced only once the new one is whole. Raises mrl::Error.
    void SaveToFile(const QString &path) const;

    // Recorded while designing; the designer window shows it as its title
    // ("Без имени" for none), apart from the form's stored Caption.
    void SetDocumentPath(const QString &path);
    QString documentPath() const { return m_path; }
    QString windowCaption() const { return m_windowCaption; }

    std::function<void(TIDesignForm &)> OnLoaded;

protected:
    // An element the document supplies itself, found by a reference the
    // form has no element for ("DataSource1" of goods documents).
    virtual FormElement *outsideElement(const QString &name) const;

private:
    bool m_designing = false;
    QString m_path;
    QString m_windowCaption;
};

// Classes a template may name: the registry that creates elements.
using FormElementFactory = std::function<FormElement *()>;
void RegisterFormClass(const QByteArray &name, FormElementFactory factory);
void UnregisterFormClass(const QByteArray &name);
bool IsFormClassRegistered(const QByteArray &name);
// A new element of a registered class (the old names mapped), or null. Its
// properties are written once they differ from the class's own values.
FormElement *CreateFormElement(const QByteArray &className);
// The element classes of print forms (33), then TQRLabel and
// TStretchMemo are unregistered.
void RegisterElementClasses();
// The class created for a name of a stream: the old classes map to the
// program elements.
QByteArray MappedFormClass(const QByteArray &name);
bool IsDesignComponent(const FormElement &element);

// The process-wide document factory: mode 0 editing, 1 running, other nil.
using DocumentFactory = std::function<std::unique_ptr<TIDesignForm>(int mode)>;
void SetDocumentFactory(DocumentFactory factory); // empty: the default
std::unique_ptr<TIDesignForm> CreateIDesignDocument(int mode);
std::unique_ptr<TIDesignForm> CreateDesignDocument(int mode);

// Installs a factory for its lifetime and puts the default back on every
// way out, the silent abort included.
class DocumentFactoryScope {
public:
    explicit DocumentFactoryScope(DocumentFactory factory) { SetDocumentFactory(std::move(factory)); }
    ~DocumentFactoryScope() { SetDocumentFactory({}); }
    DocumentFactoryScope(const DocumentFactoryScope &) = delete;
    DocumentFactoryScope &operator=(const DocumentFactoryScope &) = delete;
};

// Loaders: a document from the factory, read from Bytes. On an error the
// half-built document is freed and the error names Source.
std::unique_ptr<TIDesignForm> LoadRunDocument(const QByteArray &bytes, bool binary,
                                              const QString &source = {});
std::unique_ptr<TIDesignForm> LoadDesignDocument(const QByteArray &bytes, bool binary,
                                                 const QString &source = {});
// A file; Binary unless the extension is ".txt" (any case).
std::unique_ptr<TIDesignForm> OpenRunDocumentFile(const QString &path);
std::unique_ptr<TIDesignForm> OpenDesignDocumentFile(const QString &path);
bool IsTextTemplatePath(const QString &path);
// A form file read and parsed, for a caller that chooses the factory by
// the class it was saved from (Root's className, "TScladDocument") before
// it loads it with the one below. Raises mrl::Error as the loaders do.
FormObject ReadFormFile(const QString &path);
std::unique_ptr<TIDesignForm> OpenDesignDocumentFile(const FormObject &root, const QString &path);

// A compiled-in template (":/forms/<NAME>.rpt" or ".txt"), found without
// regard to case; raises mrl::Error naming it when there is none.
QByteArray ReadTemplateResource(const QString &name, bool *binary);

} // namespace mrl::print
