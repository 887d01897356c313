// SPDX-License-Identifier: GPL-3.0-or-later
// The main of a folder's Qt Test executable: `<folder>_tests tst_name [Qt Test options]`
// runs the test object of tst_name.cpp; without a name, every one in turn.

#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/qtest_registry.h"

namespace support {

namespace {

std::map<std::string, QtTestRun>& Registry() {
    static std::map<std::string, QtTestRun> runs;
    return runs;
}

std::string g_current;

}  // namespace

bool RegisterQtTest(const char* file, QtTestRun run) {
    Registry()[QFileInfo(QString::fromLocal8Bit(file)).completeBaseName().toStdString()] = run;
    return true;
}

QString CurrentQtTestFile() {
    return QString::fromStdString(g_current);
}

}  // namespace support

int main(int argc, char* argv[]) {
    const auto& runs = support::Registry();
    if (argc >= 2 && argv[1][0] != '-') {
        const auto it = runs.find(argv[1]);
        if (it == runs.end()) {
            std::fprintf(stderr, "%s: no test file named %s\n", argv[0], argv[1]);
            return 2;
        }
        std::vector<char*> rest{argv[0]};
        rest.insert(rest.end(), argv + 2, argv + argc);
        rest.push_back(nullptr);
        support::g_current = it->first;
        return it->second(argc - 1, rest.data());
    }
    int failed = 0;
    for (const auto& [name, run] : runs) {
        std::printf("--- %s\n", name.c_str());
        support::g_current = name;
        failed += run(argc, argv) != 0 ? 1 : 0;
    }
    return failed;
}
