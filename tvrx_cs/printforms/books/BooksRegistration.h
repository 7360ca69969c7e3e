#pragma once
// The report framework's small windows in the main menu: "Группы",
// "Атрибуты товаров", "Расчётные поля реестра", "Статусы договора",
// "Типы договора" and "Анализатор". Once per run, from main().

namespace tvrx {

void RegisterPrintFormBooks();

} // namespace tvrx
