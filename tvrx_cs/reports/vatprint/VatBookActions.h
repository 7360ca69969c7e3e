#pragma once
// The statutory print's answers to the VAT book window's buttons, in the
// form the window asks for them (owner: the window, whose grid shows the
// book): "Печать", "В Excel", "Установки печати" and "Нумерац.". The period
// is the global filter's (its date range, else the whole book).
//
//   SetVatBookActions({PrintVatBookAction, ExportVatBookAction,
//                      PrintSettingsVatBookAction, NumberVatBookAction});

#include "tvrx_cs/reports/vatprint/model/VatBookPrint.h"

class QWidget;

namespace tvrx {

// The period of the global filter.
TVatBookPeriod SessionVatBookPeriod();

void PrintVatBookAction(QWidget *owner, TVatBook &book, TVatBookSettings &settings);
// Without the right "ExpExcel" the owner's export button ("BitBtn2") is
// disabled and nothing happens.
void ExportVatBookAction(QWidget *owner, TVatBook &book, TVatBookSettings &settings);
// Writes the five print texts to the book's section ("BuyB", "OplB", "OtgrB").
void PrintSettingsVatBookAction(QWidget *owner, TVatBook &book, TVatBookSettings &settings);
// The owner shows the rows again when their numbers changed (its slot
// "refreshRows", when it has one).
void NumberVatBookAction(QWidget *owner, TVatBook &book, TVatBookSettings &settings);

} // namespace tvrx
