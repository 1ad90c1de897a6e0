// Registration of each of the layer's own window classes; RegisterSystemClasses() calls them.
#pragma once

namespace win32::user {

void RegisterButtonClass();  // "Button"
void RegisterStaticClass();  // "Static"
void RegisterDialogClass();  // "#32770", dialogs and message boxes

}  // namespace win32::user
