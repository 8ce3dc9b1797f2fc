#pragma once
// A message box, input box or modal form that needs an answer would wait forever where no
// person can see it: without a window system, or drawn offscreen (a display that does not
// answer falls back there). There the question raises a VB error of its own instead, which
// the caller's error routine handles as any other failure.
#include <QString>

#include <cstdint>

namespace ui {

inline constexpr int32_t CannotAskWithoutDisplay = 32100;

// Whether a person could see a window now and answer it.
bool personCanAnswer();

// Raises CannotAskWithoutDisplay, "cannot ask without a display: <prompt>".
[[noreturn]] void raiseCannotAsk(const QString& prompt);

} // namespace ui
