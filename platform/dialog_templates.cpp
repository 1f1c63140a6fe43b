// platform/dialog_templates.cpp
#include "platform/dialog_templates.h"

#include <map>
#include <mutex>
#include <string>

namespace {
std::mutex s_Mutex;
std::map<int, const DIALOGTEMPLATE*> s_Templates;
}  // namespace

void RegisterDialogTemplate(const DIALOGTEMPLATE* t) {
    if (!t) return;
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Templates[t->wId] = t;
}

const DIALOGTEMPLATE* FindDialogTemplate(int id) {
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto it = s_Templates.find(id);
    return it == s_Templates.end() ? nullptr : it->second;
}

int DialogUnitsToDotsX(int units) {
    return (units * 6 + 2) / 4;
}

int DialogUnitsToDotsY(int units) {
    return (units * 12 + 4) / 8;
}

int DefaultButtonOf(const DIALOGTEMPLATE* t) {
    for (int i = 0; t && i < t->nItems; ++i) {
        const DIALOGITEM& item = t->lpItems[i];
        if (std::string(item.lpszClass) == "button" && (item.dwStyle & 0xF) == BS_DEFPUSHBUTTON)
            return item.wId;
    }
    return IDOK;
}
