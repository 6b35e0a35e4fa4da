// Presses and actions as the toolkit's event dispatch runs them: a callback
// that destroys its own widget (a button that closes its window) then frees
// it only once the widget's own code has finished with it. For tests that
// build the program's toolkit themselves as well as for the widget harness.
#pragma once

#include <X11/Intrinsic.h>

// Presses a button as the pointer does (arm and activate).
void Press(Widget button);
// Calls a widget's action, e.g. "activate" on a text field (the Return key).
void CallAction(Widget w, const char* action);
