#pragma once

// Qt's own texts (standard buttons, the print preview, the file dialog, context menus) in Portuguese,
// from the translations the system's Qt brings (Debian: qt6-translations-l10n). Installed once while the
// plug-in is loaded, and taken off before it is unloaded: the host's application must never keep a
// translator that lived in the plug-in. Without the file, Qt's texts stay as they are.
bool instalaTraducaoQt();
void removeTraducaoQt();
