// tests/support/save_failure_watch.h
// For tests of a user file that cannot be written: a report log in the current folder,
// the error boxes shown headless recorded, the log's lines counted, and the text the
// player is told ("%s のセーブに失敗！", or its English form) built apart from the code.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "shell/report_log.h"

class cSaveFailureWatch {
public:
    cSaveFailureWatch() {
        ReportLogInit("Report_Game.txt");
        Boxes().clear();
        SetHeadlessBoxSink([](const char* text, const char*) { Boxes().push_back(text); });
    }
    ~cSaveFailureWatch() { SetHeadlessBoxSink(nullptr); }
    cSaveFailureWatch(const cSaveFailureWatch&) = delete;
    cSaveFailureWatch& operator=(const cSaveFailureWatch&) = delete;

    static std::vector<std::string>& Boxes() {
        static std::vector<std::string> s_Boxes;
        return s_Boxes;
    }
    // The lines of the report log that are exactly the text.
    static int LogLines(const std::string& text) {
        std::ifstream in("Report_Game.txt", std::ios::binary);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            n += line == text;
        }
        return n;
    }
    // What the player is told for the program path (as "user_data\story\Story01.dat").
    static std::string Told(const std::string& path, bool bEnglish = false) {
        if (bEnglish) return "Could not save " + path;
        return path + " \x82\xCC\x83\x5A\x81\x5B\x83\x75\x82\xC9\x8E\xB8\x94\x73\x81\x49";
    }
};
