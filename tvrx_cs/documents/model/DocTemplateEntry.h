#pragma once
// A document template in goods document entry: its preset values put into
// a page's header, and the names the entry window gives the captions of its
// header fields, so that the template's label captions find them.

#include <QString>
#include <QVariant>

namespace tvrx {

class TDocEntryModel;

// Puts the value of a template column (as ReadDocTemplateApplication gives
// it: text, or a radio group's item index) into Page's header; false for a
// column that presets no header value.
bool PutTemplateValue(TDocEntryModel &entry, int page, const QString &column, const QVariant &value);

// The name of the caption beside the entry window's control Control (its
// object name, letter case ignored), as the template control map names it;
// empty when the map names none.
QString TemplateCaptionName(const QString &control);

} // namespace tvrx
