#pragma once
// Grid layouts of the counterparty windows: RestoreStoredLayout of the
// program's grid layouts.

#include "clientui/GridLayout.h"
