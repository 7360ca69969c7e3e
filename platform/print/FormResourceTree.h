#pragma once
// A form description kept as a compiled-in template, read as a tree of
// components and their properties without creating any element, and the
// captions of the components of one class in it.
//
//   const FormObject root = ReadFormResourceTree("SCHET");
//   WalkComponentsOfClass(root, "TQRLabel", [](const QString &name, const QString &caption) { ... });
//
// The tree is the codec's own (FormStream.h): there is no second reader.

#include "platform/print/FormStream.h"

#include <QString>

#include <functional>

namespace mrl::print {

// The template Name (ReadTemplateResource); raises mrl::Error for a missing
// or damaged one.
FormObject ReadFormResourceTree(const QString &name);

// The first property named exactly "Caption": a string as stored, a wide
// string through the ANSI code page (what it cannot hold becomes "?");
// empty without one.
QString GetCaptionValue(const FormObject &component);

// Handler(name, caption) for every component below Root whose class is
// exactly ClassName (a derived class is not), depth first in stream order.
void WalkComponentsOfClass(const FormObject &root, const QByteArray &className,
                           const std::function<void(const QString &name, const QString &caption)> &handler);

} // namespace mrl::print
